// KivEditTimeEDU: an edit of a position or duration in EDU, shown as beats (mode 1: beat 1 is the start of
// the measure, "2.5" the middle of the second beat) in the time signature of a measure on a staff, or as EDU
// (mode 2). The mode is the control's own, or the 1-based choice of a linked pop-up ("Beat", "EDU"). A box
// whose number the host can't read (no number typed, or the host failing) reads as the position last stored;
// so does a position in beats whose measure can't be read, which shows as an empty box.
#pragma once

#include "library/framework/KivEditNumber.h"

class KivEditTimeEDU : public KivEditNumber {
 public:
  static constexpr uint32_t kBeats = 1;
  static constexpr uint32_t kEdu = 2;

  KivEditTimeEDU(uint16_t controlId, uint32_t mode, uint16_t measure = 1, uint16_t staff = 0);

  // The EDU of the box: mode 2 its number, mode 1 its beat converted in the measure's time signature
  // (0 when the measure does not load); another mode 0.
  int32_t GetControlValue() override;
  // Mode 1: the value's beat in the measure on the staff; mode 2: the number of EDU.
  void SetControlValue(int32_t edu) override;
  // Mode 1: a number (of beats); mode 2: a whole number of EDU within the range.
  bool TakesTypedValue() override;

  // The mode: the linked pop-up's choice when there is one, else the control's own.
  uint32_t Mode();
  void SetMode(uint32_t mode) { mode_ = mode; }
  // A pop-up whose choice is the mode (not owned; none: the control's own mode).
  void SetModeControl(KivGenericControl* modeControl) { modeControl_ = modeControl; }
  // The measure and staff whose time signature gives the beats.
  void SetMeasure(uint16_t measure, uint16_t staff) {
    measure_ = measure;
    staff_ = staff;
  }
  uint16_t Measure() const { return measure_; }
  uint16_t Staff() const { return staff_; }

 protected:
  uint32_t RefusalStringId() const override;

 private:
  uint32_t mode_;
  uint16_t measure_;
  uint16_t staff_;
  KivGenericControl* modeControl_ = nullptr;
};
