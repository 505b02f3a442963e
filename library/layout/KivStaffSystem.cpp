#include "library/layout/KivStaffSystem.h"

#include "library/enigma/KivRecordWords.h"
#include "library/framework/KivErrors.h"
#include "library/framework/KivFx.h"

namespace {
constexpr std::size_t kFirstMeasure = 8;
constexpr std::size_t kEndMeasure = 12;
}  // namespace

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
  return static_cast<int16_t>(KivDataWord(*this, kFirstMeasure));
}

int16_t KivStaffSystem::EndMeasure() const {
  return static_cast<int16_t>(KivDataWord(*this, kEndMeasure));
}

uint16_t KivStaffSystem::FindSystemOfMeasure(int16_t measure, uint16_t update, uint16_t first) {
  if (update) FX_UpdateLayout(1, 0);
  KivStaffSystemBase system(static_cast<int16_t>(first), 0);
  if (!system.Load()) return first;
  for (uint16_t number = first;;) {
    auto firstMeasure = static_cast<int16_t>(KivDataWord(system, kFirstMeasure));
    auto endMeasure = static_cast<int16_t>(KivDataWord(system, kEndMeasure));
    if (firstMeasure == 0 || endMeasure == 0) {
      // A system without a measure range: the host lays it out, and the system is read again.
      FX_UpdateLayout(static_cast<uint16_t>(firstMeasure < 1 ? 1 : firstMeasure), 0);
      system.Reset(0);
      if (!system.Load()) return number;
      firstMeasure = static_cast<int16_t>(KivDataWord(system, kFirstMeasure));
      endMeasure = static_cast<int16_t>(KivDataWord(system, kEndMeasure));
    }
    if (firstMeasure <= measure && measure < endMeasure) return number;
    ++number;
    system.SetCmper1(static_cast<int16_t>(number));
    system.Reset(0);
    if (!system.Load() || number == kNone) return number;
  }
}
