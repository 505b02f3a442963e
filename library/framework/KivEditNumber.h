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
// Every number box is made with the range its value can take where it goes (KivFieldRange: the record
// field's width and sign, a count from 1, the document's measures), and what the user types is checked
// before the dialog acts on it: when a button that acts on the dialog's values is pressed (KivDialog::
// ActsOnTypedValues: OK, Go and every push button but Cancel unless the dialog says otherwise), each number
// box of the dialog that is shown and enabled must hold what its field takes. The first that doesn't is
// named to the user with what it takes, gets the focus with its text selected, and the dialog stays open: a
// value is never read as 0 or silently brought into range. The field is named by its label (FieldName).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "library/framework/KivEditText.h"

// The numbers a field takes: from `lowest` to `highest`, or, for a field of measures, from `lowest` to the
// current document's last measure.
struct KivFieldRange {
  int32_t lowest = INT32_MIN;
  int32_t highest = INT32_MAX;
  bool toLastMeasure = false;

  // Every value of a record field of type T.
  template <class T>
  static constexpr KivFieldRange Of() {
    return {std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
  }
  // The values of a record field of type T from `lowest` (a count from 1, a page number).
  template <class T>
  static constexpr KivFieldRange From(int32_t lowest) {
    return {lowest, std::numeric_limits<T>::max()};
  }
  // The measures of the current document.
  static constexpr KivFieldRange Measures() { return {1, INT16_MAX, true}; }
};

class KivEditNumber : public KivEditText {
 public:
  explicit KivEditNumber(uint16_t controlId, KivFieldRange range = {});
  ~KivEditNumber() override;

  // Binds the control and stores the value.
  void Initialize(HWND dialog, int32_t value, uint16_t enable) override;
  // The box's value when its field takes what it holds; otherwise the value last stored (a field that holds
  // letters, a fraction or a number out of range is never read as 0 or brought into range).
  int32_t Value() override;
  // Value's one reading of the box, with whether its field takes what the box holds (false: *value is the
  // value last stored).
  bool Read(int32_t* value);
  // Stores the value, then shows it.
  void SetValue(int32_t value) override;
  int32_t GetControlValue() override;
  // Shows the number, keeping the box's selection (EM_GETSEL before, EM_SETSEL after when it was not empty).
  void SetControlValue(int32_t value) override;
  // What a linked control is set to when the number changes (IsActiveAt the box's value).
  uint16_t IsActive() { return IsActiveAt(Value()); }

  // Called when the user edited the box: whether its number differs from the one stored; when it does (and
  // is not 0, or link-on-zero is set) the linked control gets IsActive. The number is stored in any case.
  uint16_t CheckValueChanged();
  // The control to set (not owned; none unlinks) and whether a change to 0 sets it too.
  void SetLink(KivGenericControl* linked, uint16_t linkOnZero = 0) {
    linked_ = linked;
    linkOnZero_ = linkOnZero;
  }
  int32_t StoredValue() const { return stored_; }

  // Narrows the range the field was made with while the dialog runs (a value that must stay within what
  // another field allows); Widen gives it back.
  void SetRange(int32_t lowest, int32_t highest) {
    lowest_ = lowest;
    highest_ = highest;
  }
  void Widen() { SetRange(range_.lowest, range_.highest); }
  // The range now: a field of measures ends at the current document's last measure.
  int32_t Lowest() const { return lowest_; }
  int32_t Highest() const;
  // Whether the box holds what its field takes: here a whole number within the range.
  virtual bool TakesTypedValue();
  // Tells the user the field and what it takes, and puts the focus into the box with its text selected.
  void RefuseTypedValue();
  // The field's name as the user sees it, from where the box stands in the dialog: the label before it on its
  // row (a static text, a check box or radio button, or the choice a pop-up before it shows when no text
  // stands before the pop-up), without "&" and the closing ":"; for a box after another on its row, a
  // joining word ("to") after the row's first label or the heading above ("Range to"); for a box of a row of
  // several under column headings, the heading and the row's label ("Start H"). When another number box of
  // the dialog is named alike, or it has no name, the caption of the group box around it comes first
  // ("Start Point: Horizontal"). Empty when the dialog names it nowhere.
  std::u16string FieldName() const;

  // The first number box of the dialog (in the dialog's order), shown and enabled, whose field can't take
  // what it holds; none when each can. Only the boxes whose control id `considered` accepts (none: all).
  static KivEditNumber* FirstRefused(HWND dialog, const std::function<bool(uint16_t)>& considered = {});

  // While one lives (a message to a window that keeps its boxes' readings for the message, KivDialog), each
  // box's first reading of its number serves its later ones until its text changes (TextChanged, or the box
  // set), and a field of measures asks the document's last measure once a document. Nothing but the
  // window's own code can change a box or the document's measures while the window handles one message; the
  // user may between two.
  class MessageReadings {
   public:
    explicit MessageReadings(bool keeps);
    ~MessageReadings();
    MessageReadings(const MessageReadings&) = delete;
    MessageReadings& operator=(const MessageReadings&) = delete;

   private:
    bool keeps_;
  };
  // The box of the dialog told that its text changed (EN_UPDATE, EN_CHANGE): what was kept of it is read
  // again.
  static void TextChanged(HWND dialog, uint16_t controlId);

 protected:
  // What a linked control is set to for a value of the box: here 1.
  virtual uint16_t IsActiveAt(int32_t value);
  // Tells the user what the field takes, its name given (UTF-8): here a whole number within the range.
  virtual void ShowRefusal(const char* name);
  // Whether the number the box holds is a whole number within the range (no number: false).
  bool HoldsWholeNumberInRange();

  // The number the box holds (FX_GetDlgItemUser with the flag: 1 in the user's unit, 0 in EVPU): the host's
  // answer, the number into `value`. While Value reads the box, the first reading serves every later one of
  // that read.
  uint16_t ReadNumber(double* value, uint16_t flag = 1);
  // Whether Value is reading the box now; then *read tells which of its reads it is (each a number of its
  // own), so that a box read as text can keep its first reading for the rest of that read.
  bool InValueRead(uint32_t* read) const {
    *read = valueReads_;
    return reading_;
  }
  // Within its life every read of the box answers the first (Value's reading); one opened inside another
  // is part of it.
  struct OneReading {
    explicit OneReading(KivEditNumber& box) : box(box), opened(!box.reading_) {
      if (!opened) return;
      box.reading_ = true, box.read_ = false;
      ++box.valueReads_;
    }
    ~OneReading() {
      if (opened) box.reading_ = false, box.read_ = false;
    }
    OneReading(const OneReading&) = delete;
    OneReading& operator=(const OneReading&) = delete;
    KivEditNumber& box;
    const bool opened;
  };

  KivGenericControl* linked_ = nullptr;
  uint16_t linkOnZero_ = 0;
  int32_t stored_ = 0;
  KivFieldRange range_;
  int32_t lowest_;
  int32_t highest_;

 private:
  // Value's one reading of the box: whether Value is reading it, whether the host was asked, and its answer.
  bool reading_ = false;
  bool read_ = false;
  uint16_t readFlag_ = 1;
  uint16_t readAnswer_ = 0;
  double readNumber_ = 0;
  uint32_t valueReads_ = 0;
  // The reading kept for the message (MessageReadings) it was made in (0: none kept).
  uint32_t keptMessage_ = 0;
  uint16_t keptFlag_ = 1;
  uint16_t keptAnswer_ = 0;
  double keptNumber_ = 0;

  // The host's answer for the box's number, kept for the message when one keeps readings.
  uint16_t AskNumber(double* value, uint16_t flag);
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
  // An empty box is 0.
  bool TakesTypedValue() override;

 protected:
  // A value above 1.
  uint16_t IsActiveAt(int32_t value) override;
};

class KivEditPositiveNumber : public KivEditNumber {
 public:
  // Its range begins at 1 (a range made lower begins at 1 too).
  explicit KivEditPositiveNumber(uint16_t controlId, KivFieldRange range = KivFieldRange::From<int32_t>(1));

  // A value below 1 is shown (and stored) as 1.
  void Initialize(HWND dialog, int32_t value, uint16_t enable) override;
  void SetValue(int32_t value) override;
  // Takes the box's number when its field takes it (the box keeps what the user typed otherwise, for the
  // dialog's OK to refuse); answers the number last taken.
  int32_t Validate();
};
