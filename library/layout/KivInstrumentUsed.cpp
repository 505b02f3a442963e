#include "library/layout/KivInstrumentUsed.h"

#include <cstring>
#include <map>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivRunCache.h"
#include "library/layout/KivStaffEnduction.h"

namespace {

constexpr const char* kDuplicateContext = "KivInstrumentUsed::DuplicateThisView";

}  // namespace

KivInstrumentUsed::KivInstrumentUsed(uint16_t list, uint32_t position, int16_t load)
    : KivInstrumentUsedBase(static_cast<int16_t>(list), static_cast<int16_t>(position - 1)) {
  KivInstrumentUsed::Reset(static_cast<int16_t>(position - 1));
  if (load && !Load()) KivException::Raise(KivLoadEDataFailed("KivInstrumentUsed::KivInstrumentUsed", Tag()));
}

void KivInstrumentUsed::Reset(int16_t inci) {
  KivInstrumentUsedBase::Reset(inci);
  EDTInstrumentUsed& r = Record();
  r.startMeasure = 1;
  r.startPosition = 0;
  r.endMeasure = 32767;
  r.endPosition = 0x7FFFFFFF;
}

uint16_t KivInstrumentUsed::Delete() {
  KivInstrumentUsedBase stored(static_cast<int16_t>(Cmper1()), Inci());
  if (!stored.Load()) return 0;
  KivEnigmaKey key;
  FillKey(key);
  if (!FX_DeleteEData(Tag(), key.bytes, Version())) return 0;
  Reset(-1);
  return 1;
}

int32_t KivInstrumentUsed::GetFieldSize(int16_t field, uint16_t) {
  return field == 1 || field == 2 ? 2 : 0;
}

uint16_t KivInstrumentUsed::GetField(int16_t field, uint16_t, void* buffer, uint32_t size) {
  if ((field != 1 && field != 2) || buffer == nullptr || size < 2) return 0;
  const uint16_t value = field == 1 ? Record().staff : static_cast<uint16_t>(Record().distance);
  std::memcpy(buffer, &value, 2);
  return 1;
}

uint16_t KivInstrumentUsed::PutField(int16_t field, uint16_t, const void* data, uint32_t size) {
  if (field != 1 && field != 2) return 0;
  if (size < 2 || data == nullptr) return 1;
  uint16_t value;
  std::memcpy(&value, data, 2);
  if (field == 1)
    Record().staff = value;
  else
    Record().distance = static_cast<int16_t>(value);
  return 1;
}

bool KivInstrumentUsed::ListStaves(uint16_t list, std::vector<uint16_t>& staves) {
  staves.clear();
  for (uint16_t slot = 1; slot != 0; ++slot) {
    // The list's end as the run found it: the slot without an entry, kept below.
    int32_t kept = 0;
    if (KivRunCache::Answer(KivRunCache::Question::kSlotToInst, &kept, slot, list) && kept == 0) return true;
    const uint16_t staff = FX_SlotToInst(slot, list);
    if (staff != 0) {
      staves.push_back(staff);
      continue;
    }
    if (KivInstrumentUsed(list, slot, 0).IsStored()) {
      KivException::Raise(KivStaffMappingError("KivInstrumentUsed::ListStaves"));
      return false;
    }
    // The host's none is the list's end (the list holds no entry there): the run keeps it, until the list
    // is written. A none alone may be the host failing to answer, and isn't kept (FX_SlotToInst).
    KivRunCache::Keep(KivRunCache::Question::kSlotToInst, 0, slot, list);
    return true;
  }
  return true;
}

uint16_t KivInstrumentUsed::CommitList(uint16_t list, const std::vector<KivListEntryWanted>& wanted,
                                       bool strict, const char* context, KivRecordUndo& undo,
                                       const std::vector<EDTInstrumentUsed>* held) {
  // The list's enductions, by staff, in one walk of the list's records.
  std::map<uint16_t, KivStaffEnduction> enductions;
  for (KivStaffEnduction walk(list, 0);;) {
    if (!(strict ? walk.LoadNextOrRaise(context) : walk.LoadNext()) || walk.Cmper1() != list) break;
    enductions.emplace(static_cast<uint16_t>(walk.Cmper2()), walk);
  }
  if (strict && KivException::IsPending()) return 0;

  // The entry at a position as the list holds it: from `held`, else read. False, with nothing pending, past
  // the list's end.
  const auto entryAt = [&](uint32_t position, KivInstrumentUsed& entry) -> bool {
    if (held == nullptr) return entry.LoadOrRaiseIfStored(context) != 0;
    if (position > held->size()) return false;
    entry.Record() = (*held)[position - 1];
    entry.SetLoaded(1);
    return true;
  };
  bool listEnded = false;  // the positions from here on hold no entry
  uint32_t position = 1;
  for (const KivListEntryWanted& want : wanted) {
    KivInstrumentUsed made(list, position, 0);
    made.Record().staff = want.staff;
    made.Record().distance = want.distance;
    KivInstrumentUsed entry(list, position, 0);
    if (!listEnded && !entryAt(position, entry)) {
      if (KivException::IsPending()) return 0;
      listEnded = true;
    }
    if (listEnded) {
      made.Reset(-1);  // appended
      made.Record().staff = want.staff;
      made.Record().distance = want.distance;
      if (!undo.Commit(made, context, false)) return 0;
    } else if (std::memcmp(&entry.Record(), &made.Record(), sizeof(EDTInstrumentUsed)) != 0) {
      std::vector<uint8_t> before = KivRecordUndo::BytesOf(entry);
      entry.Record() = made.Record();
      if (!undo.CommitLoaded(entry, std::move(before), context, false)) return 0;
    }
    ++position;

    const auto found = enductions.find(want.staff);
    if (want.enduction != 0) {
      if (found != enductions.end() && found->second.Percent() == want.enduction) continue;
      KivStaffEnduction fresh(list, want.staff);
      KivStaffEnduction& enduction = found != enductions.end() ? found->second : fresh;
      std::vector<uint8_t> before = KivRecordUndo::BytesOf(enduction);
      enduction.SetPercent(want.enduction);
      if (!undo.CommitLoaded(enduction, std::move(before), context, false)) return 0;
      if (found == enductions.end()) enductions.emplace(want.staff, enduction);
    } else if (found != enductions.end()) {
      if (!undo.DeleteLoaded(found->second, context)) return 0;
      enductions.erase(found);
    }
  }
  // The entries past the last one wanted, each at the same position: the host closes the gap after every
  // delete, so the next one stands where the one deleted stood.
  for (uint32_t next = position; !listEnded; ++next) {
    KivInstrumentUsed extra(list, position, 0);
    if (held != nullptr) {
      if (next > held->size()) return 1;
      extra.Record() = (*held)[next - 1];
      extra.SetLoaded(1);
    } else if (!extra.LoadOrRaiseIfStored(context)) {
      return KivException::IsPending() ? 0 : 1;
    }
    if (!undo.DeleteLoaded(extra, context)) return 0;
  }
  return 1;
}

uint16_t KivInstrumentUsed::DuplicateThisView(uint16_t sourceList, const KivStaffView& sourceView,
                                              enumInstMatchOption option, int16_t) {
  return KivRecordUndo::AsOne(
      [&](KivRecordUndo& undo) { return DuplicateThisView(sourceList, sourceView, option, undo); });
}

uint16_t KivInstrumentUsed::DuplicateThisView(uint16_t sourceList, const KivStaffView& sourceView,
                                              enumInstMatchOption option, KivRecordUndo& undo) {
  if (KivStaffView().IsSameView(sourceView) && sourceList == Cmper1()) return 1;
  KivStaffListImage image;
  if (!ReadList(sourceList, sourceView, image)) return 0;
  return PutList(image, sourceView, option, undo);
}

bool KivInstrumentUsed::ReadList(uint16_t list, const KivStaffView& view, KivStaffListImage& image) {
  image = KivStaffListImage{};
  KivRememberedView remembered;
  view.MakeCurrent();
  // The source is read whole before the target changes: an entry or enduction the host holds but didn't
  // give stops the copy with the read's error (read as missing, it would be copied as missing). The list's
  // enductions are read in one walk of its records, a refused step stopping it as a refused read.
  std::map<uint16_t, uint16_t> enductions;
  for (KivStaffEnduction walk(list, 0); walk.LoadNextOrRaise(kDuplicateContext) && walk.Cmper1() == list;)
    enductions[static_cast<uint16_t>(walk.Cmper2())] = walk.Percent();
  for (uint32_t position = 1; !KivException::IsPending(); ++position) {
    KivInstrumentUsed entry(list, position, 0);
    if (!entry.LoadOrRaiseIfStored(kDuplicateContext)) break;
    const auto enduction = enductions.find(entry.Staff());
    image.entries.push_back(
        {entry.Record(), enduction != enductions.end() ? enduction->second : uint16_t{0}});
    image.staves[entry.Staff()] = FX_InstToSlot(entry.Staff(), 0);
  }
  remembered.Restore();
  if (KivException::IsPending()) return false;
  // A staff list always holds a staff: none read means the source couldn't be read, and copying it would
  // empty the target's list.
  if (image.entries.empty()) {
    KivException::Raise(KivLoadEDataFailed(kDuplicateContext, KivInstrumentUsed(list, 1, 0).Tag()));
    return false;
  }
  return true;
}

uint16_t KivInstrumentUsed::PutList(const KivStaffListImage& image, const KivStaffView& sourceView,
                                    enumInstMatchOption option, KivRecordUndo& undo) {
  KivStaffMap staves = image.staves;
  if (!KivStaffView().MapStaves(staves, sourceView, option)) return 0;

  // The target's list made to hold the copy; each write kept in the undo.
  const uint16_t list = Cmper1();
  std::vector<KivListEntryWanted> wanted;
  wanted.reserve(image.entries.size());
  for (const KivStaffListImage::Entry& entry : image.entries)
    wanted.push_back({staves[entry.record.staff], entry.record.distance, entry.enduction});
  if (!CommitList(list, wanted, true, kDuplicateContext, undo)) return 0;
  SetCmper1(static_cast<int16_t>(list));
  return 1;
}
