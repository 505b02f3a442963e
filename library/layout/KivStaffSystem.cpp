#include "library/layout/KivStaffSystem.h"

#include <deque>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/layout/KivFreezeSystem.h"
#include "library/layout/KivInstrumentUsed.h"
#include "library/layout/KivStaffEnduction.h"
#include "library/measures/KivStaff.h"

namespace {

constexpr const char* kCopyContext =
    "short __cdecl KivStaffSystem::CopySystemLayout(const class KivStaffSystem &,const short,const enum "
    "enumInstMatchOption)";
constexpr const char* kTransferContext =
    "short __cdecl KivStaffSystem::TransferSystemLayout(const class KivStaffView &,const short,const "
    "short,const "
    "class KivStaffView &,const short,const short,const enum enumInstMatchOption)";
constexpr const char* kCacheContext =
    "short __cdecl KivStaffSystem::CacheSystems(const short,const short,class KivStaffSystemCachedDocInfo &)";
constexpr const char* kApplyContext =
    "short __cdecl KivStaffSystem::ApplyCachedSystems(const class KivStaffSystemCachedDocInfo &,const "
    "short,const "
    "short,const short)";

// Copies the layout fields of a system record: always 10 (flags), 18, 22, 24, 26; with the margins also 0,
// 2, 4, 6 and 20. Never the measure range or bytes 14-17.
void CopyLayout(EDTStaffSystemSpec2005& to, const EDTStaffSystemSpec2005& from, bool margins) {
  to.flags = from.flags;
  to.percent = from.percent;
  to.staffHeight = from.staffHeight;
  to.layout24 = from.layout24;
  to.layout26 = from.layout26;
  if (!margins) return;
  to.top = from.top;
  to.leftMargin = from.leftMargin;
  to.rightMargin = from.rightMargin;
  to.bottom = from.bottom;
  to.distance = from.distance;
}

}  // namespace

KivStaffSystem::KivStaffSystem(uint16_t number) : KivStaffSystemBase(static_cast<int16_t>(number), 0) {
  if (number != kNone) LoadOrRaise();
}

KivStaffSystem::KivStaffSystem(int16_t measure, uint16_t update, uint16_t first)
    : KivStaffSystemBase(static_cast<int16_t>(FindSystemOfMeasure(measure, update, first)), 0) {
  if (Number() == kNone) return;
  LoadOrRaise();
  // A system the search couldn't read answers for it: one read now that doesn't hold the measure is not
  // its system.
  if (IsLoaded() && (measure < FirstMeasure() || measure >= EndMeasure())) {
    SetLoaded(0);
    KivException::Raise(KivLoadEDataFailed("KivStaffSystem::KivStaffSystem", Tag()));
  }
}

void KivStaffSystem::LoadOrRaise() {
  if (!Load()) KivException::Raise(KivLoadEDataFailed("KivStaffSystem::KivStaffSystem", Tag()));
}

int16_t KivStaffSystem::FirstMeasure() const {
  return Record().firstMeasure;
}

int16_t KivStaffSystem::EndMeasure() const {
  return Record().endMeasure;
}

namespace {

// The measure range of a system: false when the host doesn't give the system or it has no range yet.
bool RangeOf(uint32_t number, int16_t& firstMeasure, int16_t& endMeasure, bool& loaded) {
  KivStaffSystemBase system(static_cast<int16_t>(number), 0);
  loaded = system.Load() != 0;
  if (!loaded) return false;
  firstMeasure = system.Record().firstMeasure;
  endMeasure = system.Record().endMeasure;
  return firstMeasure != 0 && endMeasure != 0;
}

// The system from `first` on that holds the measure, found in steps that double and then halve (the systems
// hold their measures in order), so that a measure far from `first` costs the reads of a few systems rather
// than of every system between. As the walk system by system: `first` when it can't be read, and the
// system after the last one read when that one ends before the measure and it can't be read. kNone when
// this finds nothing: a system without a range on the way, a measure before `first`'s or one that falls
// between two systems; the walk system by system then answers.
uint16_t BracketSystemOfMeasure(int16_t measure, uint16_t first) {
  constexpr uint16_t kNone = KivStaffSystem::kNone;
  int16_t firstMeasure = 0;
  int16_t endMeasure = 0;
  bool loaded = false;
  if (!RangeOf(first, firstMeasure, endMeasure, loaded)) return loaded ? kNone : first;
  if (measure < firstMeasure) return kNone;
  if (measure < endMeasure) return first;
  // low ends before the measure; high, once found, begins after it or can't be read (highMissing).
  uint32_t low = first;
  uint32_t high = 0;
  bool highMissing = false;
  // One system read: 1 when it holds the measure, 0 when it narrows the bracket, -1 for one without a range.
  const auto probe = [&](uint32_t at) -> int {
    if (!RangeOf(at, firstMeasure, endMeasure, loaded)) {
      if (loaded) return -1;
      high = at;
      highMissing = true;
    } else if (measure < firstMeasure) {
      high = at;
      highMissing = false;
    } else if (measure < endMeasure) {
      return 1;
    } else {
      low = at;
    }
    return 0;
  };
  for (uint32_t step = 1; high == 0; step *= 2) {
    const uint32_t at = low + step;
    if (at >= kNone) return kNone;
    const int found = probe(at);
    if (found != 0) return found > 0 ? static_cast<uint16_t>(at) : kNone;
  }
  while (high - low > 1) {
    const uint32_t at = low + (high - low) / 2;
    const int found = probe(at);
    if (found != 0) return found > 0 ? static_cast<uint16_t>(at) : kNone;
  }
  return highMissing ? static_cast<uint16_t>(high) : kNone;
}

}  // namespace

uint16_t KivStaffSystem::FindSystemOfMeasure(int16_t measure, uint16_t update, uint16_t first) {
  if (update) FX_UpdateLayout(1, 0);
  if (const uint16_t found = BracketSystemOfMeasure(measure, first); found != kNone) return found;
  KivStaffSystemBase system(static_cast<int16_t>(first), 0);
  if (!system.Load()) return first;
  for (uint16_t number = first;;) {
    int16_t firstMeasure = system.Record().firstMeasure;
    int16_t endMeasure = system.Record().endMeasure;
    if (firstMeasure == 0 || endMeasure == 0) {
      // A system without a measure range: the host lays it out, and the system is read again.
      FX_UpdateLayout(static_cast<uint16_t>(firstMeasure < 1 ? 1 : firstMeasure), 0);
      system.Reset(0);
      if (!system.Load()) return number;
      firstMeasure = system.Record().firstMeasure;
      endMeasure = system.Record().endMeasure;
    }
    if (firstMeasure <= measure && measure < endMeasure) return number;
    ++number;
    system.SetCmper1(static_cast<int16_t>(number));
    system.Reset(0);
    if (!system.Load() || number == kNone) return number;
  }
}

uint16_t KivStaffSystem::FindSystemOfMeasureNear(int16_t measure, uint16_t nearby) {
  uint16_t number = nearby == 0 || nearby == kNone ? 1 : nearby;
  for (; number > 1; --number) {
    KivStaffSystemBase system(static_cast<int16_t>(number), 0);
    if (!system.Load() || system.Record().firstMeasure == 0) return FindSystemOfMeasure(measure, 0, 1);
    if (system.Record().firstMeasure <= measure) break;
  }
  return FindSystemOfMeasure(measure, 0, number);
}

uint16_t KivStaffSystem::SystemHolding(int32_t measure) {
  // The systems run on through the measures in their order: a halving search reads a few of them. A system
  // without a measure range, or one that doesn't load, sends it to the search from system 1, which lays
  // such a system out.
  KivStaffSystem last(kNone);
  if (last.LoadLastCmper1(0xFFFF) && last.Number() >= 1 && last.Number() < kNone) {
    uint16_t low = 1;
    uint16_t high = last.Number();
    while (low <= high) {
      const auto middle = static_cast<uint16_t>(low + (high - low) / 2);
      KivStaffSystemBase system(static_cast<int16_t>(middle), 0);
      if (middle == last.Number()) system = last;
      if (!system.Load() || system.Record().firstMeasure == 0 || system.Record().endMeasure == 0) break;
      if (measure < system.Record().firstMeasure) {
        if (middle == 1) return 0;
        high = static_cast<uint16_t>(middle - 1);
      } else if (measure >= system.Record().endMeasure) {
        low = static_cast<uint16_t>(middle + 1);
      } else {
        return middle;
      }
    }
    if (low > high) return 0;
  }
  const uint16_t number = FindSystemOfMeasure(static_cast<int16_t>(measure), 0, 1);
  KivStaffSystem system(kNone);
  system.SetCmper1(static_cast<int16_t>(number));
  if (number == 0 || number >= kNone || !system.Load()) return 0;
  return system.FirstMeasure() <= measure && measure < system.EndMeasure() ? number : 0;
}

uint16_t KivStaffSystem::StaffCount(uint16_t system) {
  uint16_t count = 0;
  while (FX_SlotToInst(static_cast<uint16_t>(count + 1), system) != 0) ++count;
  return count;
}

void KivStaffSystem::SyncEnductionFlag() {
  bool found = false;
  for (uint16_t slot = 1; !found; ++slot) {
    const uint16_t staff = FX_SlotToInst(slot, Number());
    if (static_cast<int16_t>(staff) <= 0) break;
    found = KivStaffEnduction(Number(), staff).Load() != 0;
  }
  if (found)
    Record().flags |= kSystemHasEnduction;
  else
    Record().flags &= static_cast<uint16_t>(~kSystemHasEnduction);
}

uint16_t KivStaffSystem::SetMeasureCount(uint16_t count) {
  const auto newEnd = static_cast<int16_t>(FirstMeasure() + count);
  // The freeze records of every system taken in go as one: a refused delete brings back those before it.
  const uint16_t deleted = KivRecordUndo::AsOne([&](KivRecordUndo& undo) -> uint16_t {
    for (uint16_t number = static_cast<uint16_t>(Number() + 1); number != kNone; ++number) {
      KivStaffSystemBase next(static_cast<int16_t>(number), 0);
      if (!next.Load() || next.Record().firstMeasure > newEnd) break;
      if (next.Record().firstMeasure > 0 &&
          !KivFreezeSystem::DeleteRecordsOf(next.Record().firstMeasure, next.Record().endMeasure, undo))
        return 0;
    }
    return 1;
  });
  if (!deleted) return 0;
  Record().endMeasure = newEnd;
  return 1;
}

int16_t KivStaffSystem::CopySystemLayout(const KivStaffSystem& source, int16_t keepMargins,
                                         enumInstMatchOption option) {
  if (view_.IsSameView(source.View()) && Number() == source.Number()) return 1;
  KivStaffListImage list;
  if (!KivInstrumentUsed::ReadList(source.Number(), source.View(), list)) return 0;
  return CopySystemLayout(source, list, keepMargins, option);
}

int16_t KivStaffSystem::CopySystemLayout(const KivStaffSystem& source, const KivStaffListImage& list,
                                         int16_t keepMargins, enumInstMatchOption option) {
  if (view_.IsSameView(source.View()) && Number() == source.Number()) return 1;
  // The staff list first, then the system, in the current view; a refusal takes back what was written.
  return KivRecordUndo::AsOneInView(*this, [&](KivRecordUndo& undo) -> uint16_t {
    return CopySystemLayoutKept(source, list, keepMargins, option, undo) ? 1 : 0;
  });
}

int16_t KivStaffSystem::CopySystemLayoutKept(const KivStaffSystem& source, const KivStaffListImage& list,
                                             int16_t keepMargins, enumInstMatchOption option,
                                             KivRecordUndo& undo) {
  if (view_.IsSameView(source.View()) && Number() == source.Number()) return 1;
  KivInstrumentUsed target(Number(), 1, 0);
  if (!target.PutList(list, source.View(), option, undo)) return 0;
  CopyLayout(Record(), source.Record(), keepMargins == 0);
  if (!undo.Commit(*this, kCopyContext)) {
    if (!KivException::IsPending())
      KivException::Raise(KivAppError(kCopyContext, "commit staff system failed"));
    return 0;
  }
  return 1;
}

int16_t KivStaffSystem::TransferSystemLayout(const KivStaffView& source, int16_t first, int16_t last,
                                             const KivStaffView& target, int16_t targetFirst,
                                             int16_t keepMargins, enumInstMatchOption option) {
  KivRememberedView remembered;
  // Every source system is read whole (its record and its staff list) before the first target is written:
  // within one view the targets may be sources of the same copy (systems 2-3 onto 3).
  struct Source {
    KivStaffSystem system;
    KivStaffListImage list;
  };
  std::vector<Source> sources;
  for (int32_t s = first; s <= last; ++s) {
    source.MakeCurrent();
    // The copy ends at the last system of either side; a system the host holds but didn't give stops it
    // with the read's error.
    KivStaffSystem from(kNone);
    from.SetCmper1(static_cast<int16_t>(s));
    if (!from.LoadOrRaiseIfStored(kTransferContext)) {
      if (KivException::IsPending()) return 0;
      break;
    }
    target.MakeCurrent();
    KivStaffSystem to(kNone);
    to.SetCmper1(static_cast<int16_t>(targetFirst + (s - first)));
    if (!to.LoadOrRaiseIfStored(kTransferContext)) {
      if (KivException::IsPending()) return 0;
      break;
    }
    Source read{from, {}};
    if (!KivInstrumentUsed::ReadList(static_cast<uint16_t>(s), source, read.list)) {
      KivException::Raise(KivAppError(kTransferContext, "Unable to Copy System Layout"));
      return 0;
    }
    sources.push_back(std::move(read));
  }
  target.MakeCurrent();
  // Every target as one: a refusal takes back the systems and lists written before it. The targets outlive
  // the undo (a system it takes back gets its bytes back).
  std::deque<KivStaffSystem> targets;
  KivRecordUndo undo{KivRecordUndo::InOneView{}};
  for (std::size_t k = 0; k < sources.size(); ++k) {
    KivStaffSystem& to = targets.emplace_back(kNone);
    to.SetCmper1(static_cast<int16_t>(targetFirst + static_cast<int32_t>(k)));
    if (!to.LoadOrRaiseIfStored(kTransferContext) ||
        !to.CopySystemLayoutKept(sources[k].system, sources[k].list, keepMargins, option, undo)) {
      KivException::Raise(KivAppError(kTransferContext, "Unable to Copy System Layout"));
      undo.Undo();
      return 0;
    }
  }
  return 1;
}

int16_t KivStaffSystem::CacheSystems(int16_t first, int16_t last, KivStaffSystemCachedDocInfo& info) {
  if (last < 1) {
    KivStaffSystem final(kNone);
    if (!final.LoadLastCmper1(0xFFFF)) {
      KivException::Raise(KivAppError(kCacheContext, "Unable to load last system."));
      return 0;
    }
    last = static_cast<int16_t>(final.Number());
  }
  if (first > last) return 0;
  info.Start(first, last);
  for (int16_t s = first; s <= last; ++s) {
    const KivStaffSystem system(static_cast<uint16_t>(s));
    if (!system.IsLoaded()) return 0;
    KivCachedSystem& cached = info.System(s);
    cached.record = system.Record();
    // Every staff of the list, each entry read once in slot order, and each enduction the host holds: a
    // refused read stops the cache (read as missing, the layout put back would lack the staff or its size).
    for (uint32_t slot = 1;; ++slot) {
      KivInstrumentUsed entry(static_cast<uint16_t>(s), slot, 0);
      if (!entry.LoadOrRaiseIfStored(kCacheContext)) {
        if (KivException::IsPending()) return 0;
        break;
      }
      KivCachedSystemStaff staff{0, entry.Staff(), entry.Distance(), entry.Record()};
      if (system.Record().flags & kSystemHasEnduction) {
        KivStaffEnduction enduction(static_cast<uint16_t>(s), entry.Staff());
        if (enduction.LoadOrRaiseIfStored(kCacheContext))
          staff.enduction = enduction.Percent();
        else if (KivException::IsPending())
          return 0;
      }
      cached.staves.push_back(staff);
    }
  }
  return 1;
}

int16_t KivStaffSystem::ApplyCachedSystems(const KivStaffSystemCachedDocInfo& info, int16_t from,
                                           int16_t targetFirst, int16_t count,
                                           const KivStaffSystemCachedDocInfo* held) {
  // One step, in the current view: a refused write takes back every system, list entry and enduction
  // written before it. Each record the apply replaces or deletes is one it has just read, kept as read (no
  // second read); a record that already holds what the cache gives it is not written.
  const auto raise = [](const char* text) {
    if (!KivException::IsPending()) KivException::Raise(KivAppError(kApplyContext, text));
    return uint16_t{0};
  };
  return static_cast<int16_t>(KivRecordUndo::AsOneInView([&](KivRecordUndo& undo) -> uint16_t {
    const int32_t base = targetFirst >= 1 ? targetFirst : from;
    for (int32_t cur = from, k = 0;; ++cur, ++k) {
      if (count > 0 && k >= count) return 1;
      if (cur < info.First()) continue;
      if (cur > info.Last()) return 1;
      // The target runs out: the apply ends there. One the host holds but didn't give stops it.
      KivStaffSystem target(kNone);
      target.SetCmper1(static_cast<int16_t>(base + k));
      if (!target.LoadOrRaiseIfStored(kApplyContext)) return KivException::IsPending() ? 0 : 1;
      const KivCachedSystem& cached = info.System(static_cast<int16_t>(cur));
      std::vector<uint8_t> loaded = KivRecordUndo::BytesOf(target);
      CopyLayout(target.Record(), cached.record, true);
      if (loaded != KivRecordUndo::BytesOf(target) &&
          !undo.CommitLoaded(target, std::move(loaded), nullptr, false))
        return raise("commit system info failed");
      // The staff list as cached, each staff with its enduction when the cached system has them.
      std::vector<KivListEntryWanted> wanted;
      wanted.reserve(cached.staves.size());
      for (const KivCachedSystemStaff& staff : cached.staves)
        wanted.push_back({staff.staff, staff.distance,
                          (cached.record.flags & kSystemHasEnduction) ? staff.enduction : uint16_t{0}});
      // A target whose list the run holds is not read again.
      std::vector<EDTInstrumentUsed> list;
      const int32_t number = target.Number();
      const bool known = held != nullptr && number >= held->First() && number <= held->Last();
      if (known)
        for (const KivCachedSystemStaff& staff : held->System(static_cast<int16_t>(number)).staves)
          list.push_back(staff.entry);
      if (!KivInstrumentUsed::CommitList(static_cast<uint16_t>(target.Number()), wanted, false, kApplyContext,
                                         undo, known ? &list : nullptr))
        return raise("commit IUList failed");
    }
  }));
}

uint16_t KivStaffSystem::UnfreezeMeasures() const {
  if (FirstMeasure() < 1) return 0;
  KivRecordUndo undo;
  for (int32_t measure = FirstMeasure(); measure < EndMeasure(); ++measure) {
    KivFreezeSystemBase frozen(static_cast<int16_t>(measure), 0);
    if (frozen.Load() && !undo.Delete(frozen, "KivStaffSystem::UnfreezeMeasures")) {
      undo.Undo();
      return 0;
    }
  }
  return 1;
}

bool KivStaffSystem::HasSeveralShownStaves(int16_t measure) const {
  uint16_t shown = 0;
  for (uint16_t slot = 1; slot != 0; ++slot) {
    const uint16_t staff = FX_SlotToInst(slot, Number());
    if (staff == 0) break;
    const KivStaff record(staff, measure, 0);
    if (record.IsShownInCurrentView() && ++shown >= 2) return true;
  }
  return false;
}
