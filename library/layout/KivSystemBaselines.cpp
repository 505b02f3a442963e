#include "library/layout/KivSystemBaselines.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivStaffSystem.h"

namespace {

using BaselineKey = std::tuple<int16_t, int16_t, int16_t>;  // system, staff, inci

}  // namespace

uint16_t CopySystemBaselinesOfKind(KivBaseline& kind, const KivStaffView& source, uint16_t first,
                                   uint16_t last, const KivStaffView& target, uint16_t targetFirst,
                                   enumInstMatchOption match, KivSystemBaselinesSeen* seen,
                                   KivRecordUndo* undo) {
  kind.SetCmper1(1);
  kind.SetCmper2(0);
  kind.ClearData(-1);
  KivRememberedView remembered;
  source.MakeCurrent();

  // The source's baselines of the range whose staves are in their systems, by key.
  std::map<BaselineKey, EDTBaseline> kept;
  KivStaffMap staves;
  constexpr const char* kContext = "CopySystemBaselinesOfKind";
  // The source is read whole before the target changes: a step of the walk the host refused stops the copy
  // (read as the walk's end, the target's baselines would be cleared and not copied).
  // Walked to the end of the kind's records: `latest` is the highest system it met (0: none).
  bool walkedToEnd = true;
  uint16_t latest = 0;
  const bool knownEmpty = seen != nullptr && seen->KnownEmpty(kind.Tag(), source);
  while (!knownEmpty && kind.LoadNextOrRaise(kContext)) {
    const uint16_t system = kind.Cmper1();
    const auto staff = static_cast<uint16_t>(kind.Cmper2());
    latest = std::max(latest, system);
    if (system > last) {
      walkedToEnd = false;
      break;
    }
    if (system < first) continue;
    if (FX_InstToSlot(staff, system) == 0) continue;
    kept[{static_cast<int16_t>(system), static_cast<int16_t>(staff), kind.Inci()}] = kind.Record();
    staves[staff] = FX_InstToSlot(staff, 0);
  }

  if (KivException::IsPending()) return 0;
  if (seen != nullptr && walkedToEnd && latest == 0) seen->SeenEmpty(kind.Tag(), source);
  target.MakeCurrent();
  if (!target.MapStaves(staves, source, match)) return 0;
  // The target's systems, counted when there is a baseline to copy. A document always has a system: none
  // counted is a refused read.
  uint16_t targetLimit = 0;
  if (!kept.empty()) {
    targetLimit = KivPartView(target.DocumentId(), target.PartId()).SystemCount();
    if (targetLimit == 0) {
      KivException::Raise(KivLoadEDataFailed(kContext, KivStaffSystem::kTag));
      return 0;
    }
  }

  // The target's baselines of the kind over the range go first: all found before the first delete, then
  // deleted from the last (the host closes up a list of incis after a delete, never the ones before it).
  const int32_t clearTo = static_cast<int32_t>(targetFirst) + (static_cast<int32_t>(last) - first);
  // Within one view, a walk of the source that went to the end without meeting the target's first system
  // has seen that the target holds none.
  std::vector<BaselineKey> cleared;
  if (!(source.IsSameView(target) && walkedToEnd && latest < targetFirst)) {
    std::unique_ptr<KivBaseline> clear = kind.NewWithKeys(static_cast<int16_t>(targetFirst), 0, 0);
    while (clear->LoadNextOrRaise(kContext) && clear->Cmper1() <= clearTo)
      cleared.emplace_back(static_cast<int16_t>(clear->Cmper1()), clear->Cmper2(), clear->Inci());
    if (KivException::IsPending()) return 0;
  }
  if (seen != nullptr && !(cleared.empty() && kept.empty())) seen->Written(kind.Tag(), target);
  // The writes as one: a refusal takes back the deletes and copies before it (the caller's undo, when it
  // keeps them, is the caller's to take back).
  const auto writes = [&](KivRecordUndo& undo) -> uint16_t {
    for (auto it = cleared.rbegin(); it != cleared.rend(); ++it) {
      const auto [system, staff, inci] = *it;
      std::unique_ptr<KivBaseline> gone = kind.NewWithKeys(system, staff, inci);
      if (!undo.Delete(*gone, kContext)) return 0;
    }
    for (const auto& [key, record] : kept) {
      const auto [system, staff, inci] = key;
      const auto found = staves.find(static_cast<uint16_t>(staff));
      const uint16_t targetStaff = found == staves.end() ? 0 : found->second;
      const int32_t targetSystem = system + (static_cast<int32_t>(targetFirst) - first);
      if (targetSystem > targetLimit) continue;
      std::unique_ptr<KivBaseline> copy = kind.NewWithKeys(
          static_cast<int16_t>(targetSystem), static_cast<int16_t>(targetStaff), kind.DefaultInci());
      copy->Record() = record;
      if (!undo.Commit(*copy, kContext, false)) return 0;
    }
    return 1;
  };
  return undo != nullptr ? writes(*undo) : KivRecordUndo::AsOne(writes);
}

int32_t TransferSystemBaselines(const KivStaffView& source, uint16_t first, uint16_t last,
                                const KivStaffView& target, uint16_t targetFirst, uint16_t lyrics,
                                uint16_t expressions, uint16_t chords, enumInstMatchOption match,
                                KivSystemBaselinesSeen* seen) {
  KivRememberedView remembered;
  source.MakeCurrent();
  // Every kind as one: a kind that fails takes back the kinds copied before it.
  KivRecordUndo undo;
  auto copy = [&](KivBaseline&& kind) {
    return CopySystemBaselinesOfKind(kind, source, first, last, target, targetFirst, match, seen, &undo) != 0;
  };
  const bool done = (!lyrics || (copy(KivLyricBaseline(KivBaseline::kSystemVerseTag)) &&
                                 copy(KivLyricBaseline(KivBaseline::kSystemChorusTag)) &&
                                 copy(KivLyricBaseline(KivBaseline::kSystemSectionTag)))) &&
                    (!expressions || (copy(KivExpBaseline(KivBaseline::kExpressionTag)) &&
                                      copy(KivExpBaseline(KivBaseline::kExpressionSecondTag)))) &&
                    (!chords || (copy(KivChordBaseline(KivBaseline::kChordTag)) &&
                                 copy(KivChordBaseline(KivBaseline::kChordSecondTag))));
  if (done) return 1;
  undo.Undo();
  return 0;
}

bool KivSystemBaselinesSeen::KnownEmpty(uint32_t tag, const KivStaffView& view) const {
  return std::any_of(empty_.begin(), empty_.end(), [&](const Empty& e) {
    return e.tag == tag && e.document == view.DocumentId() && e.part == view.PartId();
  });
}

void KivSystemBaselinesSeen::SeenEmpty(uint32_t tag, const KivStaffView& view) {
  if (!KnownEmpty(tag, view)) empty_.push_back({tag, view.DocumentId(), view.PartId()});
}

void KivSystemBaselinesSeen::Written(uint32_t tag, const KivStaffView& view) {
  empty_.erase(std::remove_if(empty_.begin(), empty_.end(),
                              [&](const Empty& e) {
                                return e.tag == tag && e.document == view.DocumentId() &&
                                       e.part == view.PartId();
                              }),
               empty_.end());
}

int32_t TransferAllSystemBaselines(const KivStaffView& source, uint16_t first, const KivStaffView& target,
                                   uint16_t targetFirst) {
  KivStaffSystem lastSystem(KivStaffSystem::kNone);
  if (!lastSystem.LoadLastCmper1(0xFFFF)) return 0;
  return TransferSystemBaselines(source, first, lastSystem.Number(), target, targetFirst, 1, 1, 1,
                                 kInstMatchSameStaff);
}

int32_t DeleteSystemBaselinesOfKind(const KivBaseline& kind, int16_t first, int16_t last) {
  int32_t result = 1;
  for (int32_t system = first; system <= last; ++system) {
    for (uint16_t slot = 1;; ++slot) {
      const uint16_t staff = FX_SlotToInst(slot, static_cast<uint16_t>(system));
      if (static_cast<int16_t>(staff) <= 0) break;
      // A staff's lyric baselines of one system are one record per verse; the host closes up their
      // numbering after each delete, so inci 0 is deleted until none is left (or the host refuses).
      for (int32_t left = 0x7FFF; left > 0; --left) {
        std::unique_ptr<KivBaseline> record =
            kind.NewWithKeys(static_cast<int16_t>(system), static_cast<int16_t>(staff), 0);
        if (!record->Load()) break;
        if (!record->Delete()) {
          result = 0;
          break;
        }
      }
    }
  }
  return result;
}

int32_t DeleteAllSystemBaselines(int16_t first, int16_t last) {
  int32_t result = 1;
  for (uint32_t tag :
       {KivBaseline::kSystemVerseTag, KivBaseline::kSystemChorusTag, KivBaseline::kSystemSectionTag})
    if (!DeleteSystemBaselinesOfKind(KivLyricBaseline(tag), first, last)) result = 0;
  for (uint32_t tag : {KivBaseline::kExpressionTag, KivBaseline::kExpressionSecondTag})
    if (!DeleteSystemBaselinesOfKind(KivExpBaseline(tag), first, last)) result = 0;
  for (uint32_t tag : {KivBaseline::kChordTag, KivBaseline::kChordSecondTag})
    if (!DeleteSystemBaselinesOfKind(KivChordBaseline(tag), first, last)) result = 0;
  return result;
}

namespace {

// An object of the kind of a per-system baseline tag.
std::unique_ptr<KivBaseline> KindOf(uint32_t tag) {
  if (tag == KivBaseline::kExpressionTag || tag == KivBaseline::kExpressionSecondTag)
    return std::make_unique<KivExpBaseline>(tag);
  if (tag == KivBaseline::kChordTag || tag == KivBaseline::kChordSecondTag)
    return std::make_unique<KivChordBaseline>(tag);
  return std::make_unique<KivLyricBaseline>(tag);
}

constexpr uint32_t kSystemKinds[] = {KivBaseline::kSystemVerseTag,      KivBaseline::kSystemChorusTag,
                                     KivBaseline::kSystemSectionTag,    KivBaseline::kExpressionTag,
                                     KivBaseline::kExpressionSecondTag, KivBaseline::kChordTag,
                                     KivBaseline::kChordSecondTag};

}  // namespace

bool KivSystemBaselinesMove::Read(int16_t first) {
  read_.clear();
  for (const uint32_t tag : kSystemKinds) {
    std::unique_ptr<KivBaseline> kind = KindOf(tag)->NewWithKeys(1, 0, -1);
    while (kind->LoadNextOrRaise("KivSystemBaselinesMove::Read")) {
      const auto system = static_cast<int16_t>(kind->Cmper1());
      if (system < first) continue;
      read_.push_back({tag, system, kind->Cmper2(), kind->Inci(), kind->Record()});
    }
    if (KivException::IsPending()) return false;
  }
  return true;
}

uint16_t KivSystemBaselinesMove::Apply(int16_t dropFirst, int16_t dropLast, int32_t delta) const {
  constexpr const char* kContext = "KivSystemBaselinesMove::Apply";
  uint16_t all = 1;
  // Every record read goes, each list of incis from its end (the host closes up a list after a delete).
  for (auto it = read_.rbegin(); it != read_.rend(); ++it) {
    std::unique_ptr<KivBaseline> record = KindOf(it->tag)->NewWithKeys(it->system, it->staff, it->inci);
    if (!record->KivEnigmaData::Delete()) {
      if (!KivException::IsPending()) KivException::Raise(KivDeleteEDataFailed(kContext, it->tag));
      all = 0;
    }
  }
  for (const Kept& read : read_) {
    if (read.system >= dropFirst && read.system <= dropLast) continue;
    std::unique_ptr<KivBaseline> record =
        KindOf(read.tag)->NewWithKeys(static_cast<int16_t>(read.system + delta), read.staff, read.inci);
    record->Record() = read.record;
    record->SetKeepWhenEmpty(1);
    if (!record->KivEnigmaData::Commit()) all = 0;  // the create leaves its error
  }
  return all;
}
