// KivEditTimeEDU: an edit of a position or duration in EDU, shown as beats (mode 1: beat 1 is the start of
// the measure, "2.5" the middle of the second beat) in the time signature of a measure on a staff, or as EDU
// (mode 2). The mode is the control's own, or the 1-based choice of a linked pop-up ("Beat", "EDU"). A box
// whose number the host can't read (no number typed, or the host failing) reads as the position last stored;
// so does a position in beats whose measure can't be read, which shows as an empty box.
//
// The field takes a position of its measure: from its start (0 EDU, beat 1) to its end (the measure's
// duration on the staff; in 4/4 beat 5), a whole number of EDU or a beat. A field made to carry over
// (kCarriesOver) also takes a position beyond its measure's end, into the measures after it, up to the end
// of the document's last measure (and at most the largest 32-bit number). A plug-in may move the earliest
// position the field takes later while the dialog runs (SetRange: an end no earlier than its start).
#pragma once

#include "library/framework/KivEditNumber.h"

class KivEditTimeEDU : public KivEditNumber {
 public:
  static constexpr uint32_t kBeats = 1;
  static constexpr uint32_t kEdu = 2;

  static constexpr uint16_t kWithinMeasure = 0;
  static constexpr uint16_t kCarriesOver = 1;

  KivEditTimeEDU(uint16_t controlId, uint32_t mode, uint16_t measure = 1, uint16_t staff = 0,
                 uint16_t reach = kWithinMeasure);

  // The EDU of the box: mode 2 its number, mode 1 its beat converted in the measure's time signature
  // (0 when the measure does not load); another mode 0.
  int32_t GetControlValue() override;
  // Mode 1: the value's beat in the measure on the staff; mode 2: the number of EDU.
  void SetControlValue(int32_t edu) override;
  // A position the field takes: mode 1 a beat, mode 2 a whole number of EDU (a measure that can't be read
  // takes none).
  bool TakesTypedValue() override;
  // The last position the field takes, in EDU (-1 when its measure can't be read). A field that carries
  // over stops adding the durations of the measures after its own once they reach `enough`.
  int64_t LastPosition(int64_t enough = INT64_MAX);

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
  void ShowRefusal(const char* name) override;

 private:
  uint32_t mode_;
  uint16_t measure_;
  uint16_t staff_;
  uint16_t reach_;
  KivGenericControl* modeControl_ = nullptr;
};
