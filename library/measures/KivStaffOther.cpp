/*
 * Keeps one bit of a staff's flag word in step with whether the staff has a record of a given
 * kind, and reads that bit back. The reader looks at the raw staff record, while the updater loads
 * the full staff so that it can commit the change. Both choose between the copy cache and the
 * current document by the same test, and a mask of 0 ends either one before a staff is loaded.
 */
#include "library/measures/KivStaffOther.h"

#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivStaff.h"

namespace {
constexpr std::size_t kFlagsOffset = 10;  // of the staff record and its raw record
}

uint16_t KivStaffOther::MeasNum() const {
  KivException::Raise(
      KivAppError("KivStaffOther::MeasNum", "MeasNum() not implemented for this StaffOther subclass."));
  return 0;
}

bool KivStaffOther::MeasHasThisOther(const KivMeas& /*measure*/) const {
  if (MeasureFlagMask() == 0) return true;
  KivStaffRaw raw(static_cast<int16_t>(StaffId()));
  const uint16_t loaded =
      ReadsThroughCache() ? raw.LoadFromCache(*CopyCache(), nullptr, nullptr) : raw.Load();
  if (!loaded) {
    // Through the cache a missing staff is simply a "no"; only the current document makes it an
    // error.
    if (!ReadsThroughCache())
      KivException::Raise(KivAppError("KivStaffOther::MeasHasThisOther", "Unable to load staff."));
    return false;
  }
  uint16_t flags;
  std::memcpy(&flags, raw.Record().bytes + kFlagsOffset, 2);
  return (flags & MeasureFlagMask()) != 0;
}

bool KivStaffOther::UpdateMeasureFlags() {
  if (MeasureFlagMask() == 0) return true;
  KivEnigmaKey key;
  key.SetWord(0, StaffId());
  key.SetWord(1, 0);
  uint32_t size = DataSizeRaw();
  const bool present = FX_LoadEData(Tag(), key.bytes, nullptr, &size, Version()) != 0;
  constexpr const char* kContext = "KivStaffOther::UpdateMeasureFlags";
  KivStaff staff(StaffId());
  const uint16_t loaded =
      ReadsThroughCache() ? staff.LoadFromCache(*CopyCache(), nullptr, nullptr) : staff.Load();
  if (!loaded) {
    KivException::Raise(KivLoadEDataFailed(kContext, staff.Tag()));
    return false;
  }
  uint16_t& flags = staff.Record().flags10;
  const uint16_t before = flags;
  // Only the kind's own bit moves: with mask 0x0004, flags 0x0011 become 0x0015 when a record is
  // present, and 0x0015 goes back to 0x0011 when none is.
  flags = present ? static_cast<uint16_t>(before | MeasureFlagMask())
                  : static_cast<uint16_t>(before & ~MeasureFlagMask());
  if (flags == before) return true;  // the staff says so already
  // Through an operation's undo only the staff record itself is written (and kept).
  if (WriteUndo() != nullptr) return WriteUndo()->Commit(staff, kContext, false) != 0;
  return staff.Commit() != 0;
}
