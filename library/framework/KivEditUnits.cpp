/*
 * Reads and writes boxes that show a distance in the user's unit while the program holds whole
 * EVPU, EVPU with the sign turned, or EFIX. The host converts the unit; the code here rounds,
 * scales or negates. A typed number must first fit 32 bits, then lie within the field's range.
 */
#include "library/framework/KivEditUnits.h"

#include <cmath>
#include <cstdint>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivFx.h"
#include "resources/KivLibraryStrings.h"

namespace {

// Flag 0: the host converts between EVPU and the user's unit.
constexpr uint16_t kInEvpu = 0;

// Whether a distance in EVPU (scaled to the kept unit) is a number a 32-bit number holds.
bool HoldsDistance(double evpu, double scale) {
  if (!std::isfinite(evpu)) return false;
  // Checked after scaling, because a distance that fits as EVPU can be too large once multiplied.
  const double kept = evpu * scale;
  return kept >= INT32_MIN && kept <= INT32_MAX;
}

}  // namespace

// The boxes are read through ReadNumber: while Value reads one, the host is asked once.
int32_t KivEditEVPUUnits::GetControlValue() {
  double evpu = 0;
  return ReadNumber(&evpu, kInEvpu) ? KivRoundToInt32(evpu) : stored_;
}

void KivEditEVPUUnits::SetControlValue(int32_t evpu) {
  FX_SetDlgItemUser(dialog_, controlId_, kInEvpu, static_cast<double>(evpu));
}

int32_t KivEditEVPUUnitsNegative::GetControlValue() {
  const int32_t shown = KivEditEVPUUnits::GetControlValue();
  // Negating INT32_MIN overflows a 32-bit integer, so the largest value takes its place; a shown
  // -12 reads as 12.
  return shown == INT32_MIN ? INT32_MAX : -shown;
}

void KivEditEVPUUnitsNegative::SetControlValue(int32_t evpu) {
  KivEditEVPUUnits::SetControlValue(evpu == INT32_MIN ? INT32_MAX : -evpu);
}

int32_t KivEditEFIXUnits::GetControlValue() {
  double evpu = 0;
  return ReadNumber(&evpu, kInEvpu) ? KivRoundToInt32(evpu * kEfixPerEvpu) : stored_;
}

void KivEditEFIXUnits::SetControlValue(int32_t efix) {
  // Made a double before dividing, so a fraction of an EVPU reaches the host.
  FX_SetDlgItemUser(dialog_, controlId_, kInEvpu, static_cast<double>(efix) / kEfixPerEvpu);
}

bool KivEditEVPUUnits::TakesTypedValue() {
  double evpu = 0;
  if (!Item() || !ReadNumber(&evpu, kInEvpu) || !HoldsDistance(evpu, 1)) return false;
  // Converted only once the number is known to fit; a derived box's override gives the value
  // compared with the range.
  const int32_t value = GetControlValue();
  return value >= Lowest() && value <= Highest();
}

void KivEditEVPUUnits::ShownRange(int32_t* lowest, int32_t* highest) {
  *lowest = Lowest();
  *highest = Highest();
}

void KivEditEVPUUnits::ShowRefusal(const char* name) {
  int32_t lowest = 0;
  int32_t highest = 0;
  ShownRange(&lowest, &highest);
  ShowAlertMessageId(dialog_, 0, IDS_KIV_FIELD_TAKES_DISTANCE, name, static_cast<int>(lowest),
                     static_cast<int>(highest));
}

// Negation swaps the ends: a held range of 0 to 100 is shown as -100 to 0.
void KivEditEVPUUnitsNegative::ShownRange(int32_t* lowest, int32_t* highest) {
  *lowest = Highest() == INT32_MIN ? INT32_MAX : -Highest();
  *highest = Lowest() == INT32_MIN ? INT32_MAX : -Lowest();
}

bool KivEditEFIXUnits::TakesTypedValue() {
  double evpu = 0;
  if (!Item() || !ReadNumber(&evpu, kInEvpu) || !HoldsDistance(evpu, kEfixPerEvpu)) return false;
  const int32_t value = GetControlValue();
  return value >= Lowest() && value <= Highest();
}

void KivEditEFIXUnits::ShowRefusal(const char* name) {
  // The whole EVPU within the range.
  const auto lowest = static_cast<int>(std::ceil(Lowest() / static_cast<double>(kEfixPerEvpu)));
  // Rounded inward, since a limit rounded outward could be one the range check refuses.
  const auto highest = static_cast<int>(std::floor(Highest() / static_cast<double>(kEfixPerEvpu)));
  ShowAlertMessageId(dialog_, 0, IDS_KIV_FIELD_TAKES_DISTANCE, name, lowest, highest);
}
