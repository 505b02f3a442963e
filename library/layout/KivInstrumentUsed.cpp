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

uint16_t KivInstrumentUsed::DeleteList(uint16_t list) {
  for (;;) {
    KivInstrumentUsed first(list, 1, 0);
    if (!first.Load()) return 1;
    if (!first.Delete()) {
      KivException::Raise(KivDeleteEDataFailed("KivInstrumentUsed::DeleteList", first.Tag()));
      return 0;
    }
  }
}

uint16_t KivInstrumentUsed::DuplicateThisView(uint16_t sourceList, const KivStaffView& sourceView,
                                              enumInstMatchOption option, int16_t) {
  KivRememberedView remembered;
  if (remembered.View().IsSameView(sourceView) && sourceList == Cmper1()) return 1;
  struct Kept {
    EDTInstrumentUsed record;
    uint16_t enduction;
  };
  std::vector<Kept> kept;
  KivStaffMap staves;
  sourceView.MakeCurrent();
  for (uint32_t position = 1;; ++position) {
    KivInstrumentUsed entry(sourceList, position, 0);
    if (!entry.Load()) break;
    KivStaffEnduction enduction(sourceList, entry.Staff());
    kept.push_back({entry.Record(), enduction.Load() ? enduction.Percent() : uint16_t{0}});
    staves[entry.Staff()] = FX_InstToSlot(entry.Staff(), 0);
  }
  remembered.Restore();
  // A staff list always holds a staff: none read means the source couldn't be read, and copying it would
  // empty the target's list.
  if (kept.empty()) {
    KivException::Raise(KivLoadEDataFailed(kDuplicateContext, Tag()));
    return 0;
  }
  if (!remembered.View().MapStaves(staves, sourceView, option)) return 0;

  const uint16_t list = Cmper1();
  if (!DeleteList(list)) return 0;
  for (const Kept& entry : kept) {
    SetCmper1(static_cast<int16_t>(list));
    Reset(-1);
    Record().staff = staves[entry.record.staff];
    Record().distance = entry.record.distance;
    if (!KivEnigmaData::Commit()) {
      KivException::Raise(KivAppError(kDuplicateContext, "commit IUList failed"));
      return 0;
    }
    KivStaffEnduction enduction(list, Record().staff);
    enduction.Load();
    if (entry.enduction != 0) {
      enduction.SetPercent(entry.enduction);
      if (!enduction.Commit()) {
        KivException::Raise(KivAppError(kDuplicateContext, "commit staff enduction failed"));
        return 0;
      }
    } else if (enduction.IsLoaded() && !enduction.Delete()) {
      KivException::Raise(KivDeleteEDataFailed(kDuplicateContext, enduction.Tag()));
      return 0;
    }
  }
  return 1;
}
