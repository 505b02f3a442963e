#include "library/layout/KivFreezeSystem.h"

#include "library/base/KivErrors.h"

KivFreezeSystem::KivFreezeSystem(int16_t firstMeasure) : KivFreezeSystemBase(firstMeasure, 0) {
  Record().loadFlag = 1;
}

uint16_t KivFreezeSystem::DeleteRecordsOf(int16_t first, int16_t end) {
  for (int32_t measure = first; measure < end; ++measure) {
    KivFreezeSystemBase inner(static_cast<int16_t>(measure), 0);
    if (inner.Load() && !inner.Delete()) {
      KivException::Raise(KivDeleteEDataFailed("KivFreezeSystem::DeleteRecordsOf", inner.Tag()));
      return 0;
    }
  }
  return 1;
}

uint16_t KivFreezeSystem::Commit() {
  if (!DeleteRecordsOf(static_cast<int16_t>(FirstMeasure() + 1), EndMeasure())) return 0;
  return KivEnigmaData::Commit();
}
