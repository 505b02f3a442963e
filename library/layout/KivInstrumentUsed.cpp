#include "library/layout/KivInstrumentUsed.h"

#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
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
    const uint16_t staff = FX_SlotToInst(slot, list);
    if (staff != 0) {
      staves.push_back(staff);
      continue;
    }
    if (KivInstrumentUsed(list, slot, 0).IsStored()) {
      KivException::Raise(KivStaffMappingError("KivInstrumentUsed::ListStaves"));
      return false;
    }
    return true;
  }
  return true;
}

uint16_t KivInstrumentUsed::DeleteList(uint16_t list, KivRecordUndo& undo) {
  constexpr const char* kContext = "KivInstrumentUsed::DeleteList";
  for (;;) {
    KivInstrumentUsed first(list, 1, 0);
    if (!first.LoadOrRaiseIfStored(kContext)) return KivException::IsPending() ? 0 : 1;
    // Just read: deleted with the bytes read kept, without a second read.
    if (!undo.DeleteLoaded(first, kContext)) return 0;
  }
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
  for (uint32_t position = 1;; ++position) {
    // The source is read whole before the target changes: an entry or enduction the host holds but didn't
    // give stops the copy with the read's error (read as missing, it would be copied as missing).
    KivInstrumentUsed entry(list, position, 0);
    if (!entry.LoadOrRaiseIfStored(kDuplicateContext)) break;
    KivStaffEnduction enduction(list, entry.Staff());
    const bool hasEnduction = enduction.LoadOrRaiseIfStored(kDuplicateContext) != 0;
    if (KivException::IsPending()) break;
    image.entries.push_back({entry.Record(), hasEnduction ? enduction.Percent() : uint16_t{0}});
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

  // The target's list goes, then the copy is written; each write kept in the undo. The undo reads each
  // entry as it deletes it; where it deleted none, the entry is asked for once more, to tell the list's end
  // from a read or a delete the host refused.
  const uint16_t list = Cmper1();
  for (;;) {
    KivInstrumentUsed first(list, 1, 0);
    if (undo.DeleteStored(first, nullptr)) continue;
    if (first.LoadOrRaiseIfStored(kDuplicateContext)) {
      KivException::Raise(KivDeleteEDataFailed(kDuplicateContext, first.Tag()));
      return 0;
    }
    if (KivException::IsPending()) return 0;
    break;
  }
  for (const KivStaffListImage::Entry& entry : image.entries) {
    KivInstrumentUsed made(list, 1, 0);
    made.Reset(-1);
    made.Record().staff = staves[entry.record.staff];
    made.Record().distance = entry.record.distance;
    if (!undo.Commit(made, kDuplicateContext, false)) return 0;
    KivStaffEnduction enduction(list, made.Record().staff);
    if (!enduction.LoadOrRaiseIfStored(kDuplicateContext) && KivException::IsPending()) return 0;
    if (entry.enduction != 0) {
      enduction.SetPercent(entry.enduction);
      if (!undo.Commit(enduction, kDuplicateContext, false)) return 0;
    } else if (enduction.IsLoaded() && !undo.Delete(enduction, kDuplicateContext)) {
      return 0;
    }
  }
  SetCmper1(static_cast<int16_t>(list));
  return 1;
}
