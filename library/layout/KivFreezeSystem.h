// KivFreezeSystem: a frozen staff system ("MFto", cmper1 the system's first measure): the host keeps the
// system's measures together, up to its end measure, whatever the layout.
#pragma once

#include <cstdint>

#include "library/layout/KivLayoutRecordWrappers.h"

class KivRecordUndo;

class KivFreezeSystem : public KivFreezeSystemBase {
 public:
  // The freeze record of a measure, not loaded; marked frozen.
  explicit KivFreezeSystem(int16_t firstMeasure = 0);

  int16_t FirstMeasure() const { return static_cast<int16_t>(Cmper1()); }
  // One past the last measure of the frozen system.
  int16_t EndMeasure() const { return Record().endMeasure; }
  void SetEndMeasure(int16_t end) { Record().endMeasure = end; }

  // Commits this record by the usual rule, then deletes the freeze records of the measures inside the system
  // (a frozen system keeps its record only at its first measure). As one: a refused write takes back the
  // writes before it and leaves this object as it was (0, the error pending).
  uint16_t Commit() override;
  // Deletes the freeze records of the measures first .. end - 1 that have one. As one: a refused delete
  // brings back those before it (0, the error pending). The undo form keeps its deletes in the caller's undo
  // and leaves their taking back to it.
  static uint16_t DeleteRecordsOf(int16_t first, int16_t end);
  static uint16_t DeleteRecordsOf(int16_t first, int16_t end, KivRecordUndo& undo);
};
