#include "library/layout/KivFreezeSystem.h"

KivFreezeSystem::KivFreezeSystem(int16_t firstMeasure) : KivFreezeSystemBase(firstMeasure, 0) {
  Record().loadFlag = 1;
}

void KivFreezeSystem::DeleteRecordsOf(int16_t first, int16_t end) {
  for (int32_t measure = first; measure < end; ++measure) {
    KivFreezeSystemBase inner(static_cast<int16_t>(measure), 0);
    if (inner.Load()) inner.Delete();
  }
}

uint16_t KivFreezeSystem::Commit() {
  DeleteRecordsOf(static_cast<int16_t>(FirstMeasure() + 1), EndMeasure());
  return KivEnigmaData::Commit();
}
