#include "library/layout/KivStaffSystem.h"

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"

KivStaffSystem::KivStaffSystem(uint16_t number) : KivStaffSystemBase(static_cast<int16_t>(number), 0) {
  if (number != kNone) LoadOrRaise();
}

KivStaffSystem::KivStaffSystem(int16_t measure, uint16_t update, uint16_t first)
    : KivStaffSystemBase(static_cast<int16_t>(FindSystemOfMeasure(measure, update, first)), 0) {
  if (Number() != kNone) LoadOrRaise();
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

uint16_t KivStaffSystem::FindSystemOfMeasure(int16_t measure, uint16_t update, uint16_t first) {
  if (update) FX_UpdateLayout(1, 0);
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
