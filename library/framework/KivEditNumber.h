// Number edits: an edit box that holds a whole number in the user's measurement unit, and its variants.
// - KivEditNumber: the number (FX_GetDlgItemUser with flag 1, truncated toward zero). Setting it keeps a
//   selection the user made in the box. The box keeps the value last stored (Initialize, SetValue,
//   CheckValueChanged) and may be linked to another control of the dialog, which CheckValueChanged sets to
//   this box's IsActive when the number changes: a replicate count linked to its check box ticks the box for
//   a count above 1 and clears it for 1 (and, with link-on-zero, for 0 too).
// - KivEditTextSpaceZero: the base of the replicate count.
// - KivEditReplicateNumber: a count; 0 shows as an empty box; active above 1.
// - KivEditPositiveNumber: a number above 0 (the nth of something): Validate takes what the box shows
//   when its field takes it; it never holds less than 1.
//
// What the user types is checked before the dialog acts on it: when OK (or Go, the dialog's IDOK) is
// pressed, each number box of the dialog that is shown and enabled must hold what its field takes (a
// whole number within its range, for a distance or a beat a number, for a measure one of the document's).
// The first that doesn't is named to the user with what it takes, gets the focus with its text selected,
// and the dialog stays open: a value is never read as 0 or silently brought into range (KivDialog). The
// field is named by the text of the label before it in the dialog.
#pragma once

#include <cstdint>
#include <string>

#include "library/framework/KivEditText.h"

class KivEditNumber : public KivEditText {
 public:
  explicit KivEditNumber(uint16_t controlId);
  ~KivEditNumber() override;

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

  // The numbers the field takes: every 32-bit whole number unless the plug-in narrows them.
  void SetRange(int32_t lowest, int32_t highest) {
    lowest_ = lowest;
    highest_ = highest;
  }
  int32_t Lowest() const { return lowest_; }
  int32_t Highest() const { return highest_; }
  // Whether the box holds what its field takes: here a whole number within the range.
  virtual bool TakesTypedValue();
  // Tells the user the field and what it takes, and puts the focus into the box with its text selected.
  void RefuseTypedValue();
  // The field's name as the user sees it: the text of the label before the box (without "&" and the
  // closing ":"), or none.
  std::u16string FieldName() const;

  // The first number box of the dialog (in the dialog's order), shown and enabled, whose field can't take
  // what it holds; none when each can.
  static KivEditNumber* FirstRefused(HWND dialog);

 protected:
  // What the refusal tells: a string of the library (a format with the field's name, and with the range
  // for whole numbers).
  virtual uint32_t RefusalStringId() const;
  // Whether the number the box holds is a whole number within the range (no number: false).
  bool HoldsWholeNumberInRange();

  KivGenericControl* linked_ = nullptr;
  uint16_t linkOnZero_ = 0;
  int32_t stored_ = 0;
  int32_t lowest_ = INT32_MIN;
  int32_t highest_ = INT32_MAX;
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
  // An empty box is 0.
  bool TakesTypedValue() override;
};

class KivEditPositiveNumber : public KivEditNumber {
 public:
  // Its range begins at 1.
  explicit KivEditPositiveNumber(uint16_t controlId);

  // A value below 1 is shown (and stored) as 1.
  void Initialize(HWND dialog, int32_t value, uint16_t enable) override;
  void SetValue(int32_t value) override;
  // Takes the box's number when its field takes it (the box keeps what the user typed otherwise, for the
  // dialog's OK to refuse); answers the number last taken.
  int32_t Validate();
};
