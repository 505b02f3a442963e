#include "library/framework/KivEditUnits.h"

#include "library/base/KivFx.h"

namespace {

// Flag 0: the host converts between EVPU and the user's unit.
constexpr uint16_t kInEvpu = 0;

// The distance in EVPU; false when the host can't read the box's number.
bool ReadEvpu(HWND dialog, uint16_t control, double* evpu) {
  *evpu = 0;
  return FX_GetDlgItemUser(dialog, control, kInEvpu, evpu) != 0;
}

}  // namespace

int32_t KivEditEVPUUnits::GetControlValue() {
  double evpu = 0;
  return ReadEvpu(dialog_, controlId_, &evpu) ? KivRoundToInt32(evpu) : stored_;
}

void KivEditEVPUUnits::SetControlValue(int32_t evpu) {
  FX_SetDlgItemUser(dialog_, controlId_, kInEvpu, static_cast<double>(evpu));
}

int32_t KivEditEFIXUnits::GetControlValue() {
  double evpu = 0;
  return ReadEvpu(dialog_, controlId_, &evpu) ? KivRoundToInt32(evpu * kEfixPerEvpu) : stored_;
}

void KivEditEFIXUnits::SetControlValue(int32_t efix) {
  FX_SetDlgItemUser(dialog_, controlId_, kInEvpu, static_cast<double>(efix) / kEfixPerEvpu);
}
