// What a measure says about one staff: whether the staff shows a key signature there and whether its
// measure counts as empty (may lie inside a multimeasure rest).
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/enigma/KivRecordWrappers.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaff.h"

namespace {

constexpr const char* kKeySigContext = "short __cdecl KivMeas::InstHasVisibleKeySig(const short) const";
// Hosts from this version have the barline preferences' option that shows every key.
constexpr uint32_t kKeyOverrideVersion = 0x12050000;
constexpr std::size_t kKeyOverrideOffset = 14;
constexpr uint16_t kMeasureHidesKey = 0x0020;      // flags12
constexpr uint16_t kMeasureAlwaysShowsKey = 0x0800;  // flags14
constexpr uint16_t kStaffHidesKey = 0x0020;        // staff flags22
constexpr uint32_t kToTheEnd = 0x7FFFFFFF;

// The key of a staff in a measure as a number of sharps (negative: flats); 0 for a keyless measure (unless
// the override shows every key) and for a key value with bits 0xC000.
int KeyOf(const KivMeas& measure, int16_t staff, uint16_t concert, bool override) {
  if (!override && measure.GetKeylessAttributes(staff)) return 0;
  const uint16_t key = measure.GetKeySig(staff, concert);
  if (key & 0xC000) return 0;
  return static_cast<int8_t>(key & 0xFF);
}

}  // namespace

bool KivMeas::InstHasVisibleKeySig(int16_t staff) const {
  bool override = false;
  if (KivModule::HostVersion() >= kKeyOverrideVersion) {
    KivBarlinePrefsRecord prefs;
    if (prefs.Load()) {
      uint16_t value;
      std::memcpy(&value, prefs.Record().bytes + kKeyOverrideOffset, sizeof value);
      override = value != 0;
    } else {
      KivException::Raise(KivLoadEDataFailed(kKeySigContext, prefs.Tag()));
    }
  }
  const auto number = static_cast<int16_t>(Cmper1());
  KivStaff record(static_cast<uint16_t>(staff), number, 0);
  if (!override && ((Record().flags12 & kMeasureHidesKey) || (record.Record().flags22 & kStaffHidesKey) ||
                    (record.Record().flags132 & kStaffKeyless)))
    return false;
  const bool alwaysShown = number == 1 || (Record().flags14 & kMeasureAlwaysShowsKey);
  const auto concert = static_cast<uint16_t>(record.ShownAtConcertPitch());
  const int key = KeyOf(*this, staff, concert, override);
  if (alwaysShown && key != 0) return true;
  if (number < 2) return false;
  const KivMeas previous(static_cast<int16_t>(number - 1));
  const bool previousKeyless = !override && previous.GetKeylessAttributes(staff);
  if (previousKeyless) return key != 0;
  return KeyOf(previous, staff, concert, override) != key;
}

bool KivMeas::StaffMeasureCountsAsEmpty(int16_t staff) const {
  const auto number = static_cast<int16_t>(Cmper1());
  const bool inPart = FX_GetCurrentPartID() != 0;
  bool showsMusic = false;
  for (uint32_t position = 0;;) {
    const KivStaff range(static_cast<uint16_t>(staff), number, position);
    const EDTStaffSpec2014& r = range.Record();
    const uint16_t kind = r.notation & 0x000F;
    if (kind == 1 || kind == 3 || kind == 4) return false;
    const uint16_t display = r.display & 0xC000;
    if (kind != 5 && (display == 0 || (display == 0x4000 && inPart))) showsMusic = true;
    // The walk ends with the range that runs to the end of the measure (or one that doesn't move on).
    if (r.styleRangeEnd >= kToTheEnd || r.styleRangeEnd < position) break;
    position = r.styleRangeEnd + 1;
  }
  return showsMusic ? !StaffHasMusic(staff) : true;
}
