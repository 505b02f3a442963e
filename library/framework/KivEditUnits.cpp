#include "library/framework/KivEditUnits.h"

#include "library/base/KivFx.h"

namespace {

// Flag 0: the host converts between EVPU and the user's unit.
constexpr uint16_t kInEvpu = 0;

double ReadEvpu(HWND dialog, uint16_t control) {
  double evpu = 0;
  FX_GetDlgItemUser(dialog, control, kInEvpu, &evpu);
  return evpu;
}

}  // namespace

int32_t KivEditEVPUUnits::GetControlValue() {
  return KivRoundToInt32(ReadEvpu(dialog_, controlId_));
}

void KivEditEVPUUnits::SetControlValue(int32_t evpu) {
  FX_SetDlgItemUser(dialog_, controlId_, kInEvpu, static_cast<double>(evpu));
}

int32_t KivEditEFIXUnits::GetControlValue() {
  return KivRoundToInt32(ReadEvpu(dialog_, controlId_) * kEfixPerEvpu);
}

void KivEditEFIXUnits::SetControlValue(int32_t efix) {
  FX_SetDlgItemUser(dialog_, controlId_, kInEvpu, static_cast<double>(efix) / kEfixPerEvpu);
}
