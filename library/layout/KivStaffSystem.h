// KivStaffSystem: a staff system ("SSOS", cmper1 the system number from 1): a run of measures with its own
// list of staves (the staff list whose id is the system number).
#pragma once

#include <cstdint>

#include "library/layout/KivLayoutRecordWrappers.h"

class KivStaffSystem : public KivStaffSystemBase {
 public:
  static constexpr uint16_t kNone = 65535;

  // System `number` of the current document, loaded unless it is 65535; one that can't be loaded leaves a
  // load error pending.
  explicit KivStaffSystem(uint16_t number);
  // The system that holds a measure (FindSystemOfMeasure), loaded as above.
  KivStaffSystem(int16_t measure, uint16_t update, uint16_t first);

  uint16_t Number() const { return Cmper1(); }
  int16_t FirstMeasure() const;
  // One past the system's last measure.
  int16_t EndMeasure() const;

  // The number of the system that holds the measure, searching from system `first` (after a layout update
  // when `update` is set); a system without a measure range has the layout updated from its first measure
  // once. Answers `first` when that system doesn't exist, and one past the last system when none holds the
  // measure.
  static uint16_t FindSystemOfMeasure(int16_t measure, uint16_t update, uint16_t first);

 private:
  void LoadOrRaise();
};
