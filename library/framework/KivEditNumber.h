// Number edits: an edit box that holds a whole number in the user's measurement unit, and its variants.
// - KivEditNumber: the number (FX_GetDlgItemUser with flag 1, truncated toward zero). Setting it keeps a
//   selection the user made in the box. The box keeps the value last stored (Initialize, SetValue,
//   CheckValueChanged) and may be linked to another control of the dialog, which CheckValueChanged sets to
//   this box's IsActive when the number changes: a replicate count linked to its check box ticks the box for
//   a count above 1 and clears it for 1 (and, with link-on-zero, for 0 too).
// - KivEditTextSpaceZero: the base of the replicate count.
// - KivEditReplicateNumber: a count; 0 shows as an empty box; active above 1.
// - KivEditPositiveNumber: a number above 0 (the nth of something): Validate accepts what the box shows
//   when it is above 0 and puts the last accepted number back otherwise; it never holds less than 1.
#pragma once

#include "library/framework/KivEditText.h"

class KivEditNumber : public KivEditText {
 public:
  using KivEditText::KivEditText;

  // Binds the control and stores the value.
  void Initialize(HWND dialog, int32_t value, uint16_t enable) override;
  // Stores the value, then shows it.
  void SetValue(int32_t value) override;
  int32_t GetControlValue() override;
  // Shows the number, keeping the box's selection (EM_GETSEL before, EM_SETSEL after when it was not empty).
  void SetControlValue(int32_t value) override;
  // What a linked control is set to when the number changes.
  virtual uint16_t IsActive();

  // Called when the user edited the box: whether its number differs from the one stored; when it does (and
  // is not 0, or link-on-zero is set) the linked control gets IsActive. The number is stored in any case.
  uint16_t CheckValueChanged();
  // The control to set (not owned; none unlinks) and whether a change to 0 sets it too.
  void SetLink(KivGenericControl* linked, uint16_t linkOnZero = 0) {
    linked_ = linked;
    linkOnZero_ = linkOnZero;
  }
  int32_t StoredValue() const { return stored_; }

 protected:
  KivGenericControl* linked_ = nullptr;
  uint16_t linkOnZero_ = 0;
  int32_t stored_ = 0;
};

class KivEditTextSpaceZero : public KivEditNumber {
 public:
  using KivEditNumber::KivEditNumber;
};

class KivEditReplicateNumber : public KivEditTextSpaceZero {
 public:
  using KivEditTextSpaceZero::KivEditTextSpaceZero;

  // 0 empties the box; other numbers as KivEditNumber.
  void SetControlValue(int32_t value) override;
  // Value() > 1.
  uint16_t IsActive() override;
};

class KivEditPositiveNumber : public KivEditNumber {
 public:
  using KivEditNumber::KivEditNumber;

  // A value below 1 is shown (and stored) as 1.
  void Initialize(HWND dialog, int32_t value, uint16_t enable) override;
  void SetValue(int32_t value) override;
  // Takes the box's number when it is above 0, else shows the stored one again; answers the stored number.
  int32_t Validate();
};
