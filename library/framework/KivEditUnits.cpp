#include "library/framework/KivEditUnits.h"

#include <cmath>
#include <cstdint>

#include "library/base/KivFx.h"
#include "resources/KivLibraryStrings.h"

namespace {

// Flag 0: the host converts between EVPU and the user's unit.
constexpr uint16_t kInEvpu = 0;

// The distance in EVPU; false when the host can't read the box's number.
bool ReadEvpu(HWND dialog, uint16_t control, double* evpu) {
  *evpu = 0;
  return FX_GetDlgItemUser(dialog, control, kInEvpu, evpu) != 0;
}

// Whether the box holds a distance: a number whose value (scaled to the kept unit) a 32-bit number holds.
bool HoldsDistance(HWND dialog, uint16_t control, double scale) {
  double evpu = 0;
  if (!FX_GetDlgItemUser(dialog, control, kInEvpu, &evpu) || !std::isfinite(evpu)) return false;
  const double kept = evpu * scale;
  return kept >= INT32_MIN && kept <= INT32_MAX;
}

}  // namespace

int32_t KivEditEVPUUnits::GetControlValue() {
  double evpu = 0;
  return ReadEvpu(dialog_, controlId_, &evpu) ? KivRoundToInt32(evpu) : stored_;
}

void KivEditEVPUUnits::SetControlValue(int32_t evpu) {
  FX_SetDlgItemUser(dialog_, controlId_, kInEvpu, static_cast<double>(evpu));
}

int32_t KivEditEVPUUnitsNegative::GetControlValue() {
  const int32_t shown = KivEditEVPUUnits::GetControlValue();
  return shown == INT32_MIN ? INT32_MAX : -shown;
}

void KivEditEVPUUnitsNegative::SetControlValue(int32_t evpu) {
  KivEditEVPUUnits::SetControlValue(evpu == INT32_MIN ? INT32_MAX : -evpu);
}

int32_t KivEditEFIXUnits::GetControlValue() {
  double evpu = 0;
  return ReadEvpu(dialog_, controlId_, &evpu) ? KivRoundToInt32(evpu * kEfixPerEvpu) : stored_;
}

void KivEditEFIXUnits::SetControlValue(int32_t efix) {
  FX_SetDlgItemUser(dialog_, controlId_, kInEvpu, static_cast<double>(efix) / kEfixPerEvpu);
}

bool KivEditEVPUUnits::TakesTypedValue() {
  if (!Item() || !HoldsDistance(dialog_, controlId_, 1)) return false;
  const int32_t value = GetControlValue();
  return value >= Lowest() && value <= Highest();
}

uint32_t KivEditEVPUUnits::RefusalStringId() const {
  return IDS_KIV_FIELD_TAKES_NUMBER;
}

bool KivEditEFIXUnits::TakesTypedValue() {
  return Item() && HoldsDistance(dialog_, controlId_, kEfixPerEvpu);
}

uint32_t KivEditEFIXUnits::RefusalStringId() const {
  return IDS_KIV_FIELD_TAKES_NUMBER;
}
