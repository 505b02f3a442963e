/*
 * Writes a frozen system's record and clears the freeze records of the measures it covers, with
 * each group of writes kept in one undo so that it succeeds or is taken back whole.
 */
#include "library/layout/KivFreezeSystem.h"

#include "library/base/KivErrors.h"
#include "library/enigma/KivRecordUndo.h"

KivFreezeSystem::KivFreezeSystem(int16_t firstMeasure) : KivFreezeSystemBase(firstMeasure, 0) {
  Record().loadFlag = 1;
}

uint16_t KivFreezeSystem::DeleteRecordsOf(int16_t first, int16_t end) {
  return KivRecordUndo::AsOne([&](KivRecordUndo& undo) { return DeleteRecordsOf(first, end, undo); });
}

uint16_t KivFreezeSystem::DeleteRecordsOf(int16_t first, int16_t end, KivRecordUndo& undo) {
  for (int32_t measure = first; measure < end; ++measure) {
    KivFreezeSystemBase inner(static_cast<int16_t>(measure), 0);
    // A measure without a freeze record is skipped and doesn't count as a failure.
    if (inner.Load() && !undo.DeleteLoaded(inner, "KivFreezeSystem::DeleteRecordsOf")) return 0;
  }
  return 1;
}

uint16_t KivFreezeSystem::Commit() {
  constexpr const char* kContext = "KivFreezeSystem::Commit";
  // The system's record first, then the records inside it go: a refused write takes back what went before.
  return KivRecordUndo::AsOne([this](KivRecordUndo& undo) -> uint16_t {
    if (!undo.Commit(*this, kContext)) return 0;
    // Starts after the first measure to spare the record just written: first 5 and end 9 clear 6,
    // 7 and 8.
    for (int32_t measure = FirstMeasure() + 1; measure < EndMeasure(); ++measure) {
      KivFreezeSystemBase inner(static_cast<int16_t>(measure), 0);
      if (inner.Load() && !undo.DeleteLoaded(inner, kContext)) return 0;
    }
    return 1;
  });
}
