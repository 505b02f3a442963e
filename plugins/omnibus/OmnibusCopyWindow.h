// OmnibusCopyWindow: what the windows of Copy System Layout / Copy System Baselines and Copy Page Layout
// share: a source document and view with a range of systems or pages (All, Single, Range), a target
// document, view and first system or page, Replicate n times, how staves are matched between documents, and
// Go's undoable edit in the target document. The settings last until the host quits.
#pragma once

#include <cstdint>
#include <string>

#include "library/framework/KivCheckBox.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivRadioButton.h"
#include "library/layout/KivPartView.h"
#include "plugins/omnibus/OmnibusModelessDialog.h"
#include "plugins/omnibus/OmnibusViewChooser.h"

// Which systems or pages of the source a copy takes.
enum OmnibusRangeChoice : uint16_t { kOmnibusAll = 0, kOmnibusSingle = 1, kOmnibusRange = 2 };

// The source, the target and the range of a copy.
struct OmnibusCopyRange {
  uint16_t sourceDocument = 0;  // 0, or a document no longer open: the current document and view
  int16_t sourcePart = 0;
  uint16_t targetDocument = 0;
  int16_t targetPart = 0;
  uint16_t choice = kOmnibusAll;
  int16_t first = 1;  // Single's number or Range's first
  int16_t last = 0;   // Range's last; Single's number; the source's count for All
  int16_t targetFirst = 1;
  uint16_t replicate = 0;
  int16_t times = 0;
  uint16_t match = 0;  // enumInstMatchOption: by name, by position, by number
};

// A group of the window's plain radio buttons: a click only tells the window, which checks the button itself,
// so the window knows which one is checked and never asks.
class OmnibusChoice : public KivRadioButton {
 public:
  using KivRadioButton::KivRadioButton;

  // The window was just made, every button clear: checks the one at the position (clamped to the group).
  void InitializeFresh(HWND window, int32_t position);
  // The position of the button checked (-1: none).
  int32_t Value() override { return position_; }
  int32_t ValueShort() override { return position_; }
  // Clears the button checked and checks the one at the position, unless it is checked.
  void SetControlValue(int32_t position) override;

 private:
  int32_t position_ = -1;
};

// A number box that Go reads once: the check of what was typed, just before Go takes the boxes (KivDialog::
// TypedValuesTaken), reads its number, and Go takes that reading (TakenValue) in the same message.
template <class Box>
class OmnibusGoBox : public Box {
 public:
  using Box::Box;

  // One reading of the box: whether its field takes what it holds, and the number.
  int32_t Value() override {
    inValue_ = true;
    const int32_t value = Box::Value();
    inValue_ = false;
    return value;
  }
  // The check's question: the box is read as Value reads it, and the number kept for Go.
  bool TakesTypedValue() override {
    if (inValue_) return taken_ = Box::TakesTypedValue();
    const int32_t value = Value();
    checked_ = taken_;
    checkedValue_ = value;
    return taken_;
  }
  // The number the check just read, else the box read now.
  int32_t TakenValue() {
    if (checked_) {
      checked_ = false;
      return checkedValue_;
    }
    return Value();
  }
  void ForgetCheck() { checked_ = false; }

 private:
  bool inValue_ = false;
  bool taken_ = false;
  bool checked_ = false;
  int32_t checkedValue_ = 0;
};
using OmnibusGoNumber = OmnibusGoBox<KivEditNumber>;

class OmnibusCopyWindow : public OmnibusModelessDialog {
 public:
  // The window's control ids.
  struct Controls {
    uint16_t sourceDocument, sourcePart, all, single, range, singleNumber, rangeFirst, rangeLast;
    uint16_t sourceRangeText, targetDocument, targetPart, targetFirst, replicate, times;
    uint16_t byName, byNumber, matchLabel;
  };

  OmnibusCopyWindow(Omnibus& owner, uint16_t dialogId, const char16_t* title, const char16_t* undoText,
                    uint16_t setTitle, const Controls& controls, OmnibusCopyRange& range);

  void OnOpenDocumentsChanged(HWND window) override;

 protected:
  // The number of systems or pages of a view.
  virtual int32_t CountOf(const KivPartView& view) = 0;
  // The controls that depend on others, after a side's refresh (the staff matching here).
  virtual void EnableControls();

  // Replaces remembered documents that are no longer open by the current document and view.
  void ForgetClosedDocuments();
  // Binds the shared controls to the settings, refreshes both sides, puts the focus into the Single edit
  // (the Range first edit for Range) and starts the host timer.
  void InitializeRange(HWND window);
  // A command of one of the shared controls (Go and Close among them): true when it was one.
  bool RangeCommand(HWND window, uint16_t controlId, uint8_t* handled);
  void CopyRangeToSettings();
  // Go takes the Single number only with Single chosen, Range's numbers only with Range.
  uint16_t TakesField(uint16_t button, uint16_t field) override;
  uint16_t ActsOnTypedValues(HWND window, uint16_t controlId) override;

  // Go's run in the target view: made current, and an undoable edit opened named by the undo text; false
  // (the view that was current made current again, `pastEndId` shown) when the target's first system or
  // page lies past its last. `count` gets the target's count.
  bool BeginInTarget(uint32_t pastEndId, int32_t* count);
  // Makes the document current at Go current again and ends the edit (redrawing when the target was
  // another document), or cancels it when the run failed or left an error with a message; then the view.
  uint16_t EndInTarget(bool failed);
  KivPartView SourceView() const { return KivPartView(range_.sourceDocument, range_.sourcePart); }
  KivPartView TargetView() const { return KivPartView(range_.targetDocument, range_.targetPart); }

  OmnibusCopyRange& range_;
  std::u16string undoText_;
  Controls ids_;
  OmnibusViewChooser source_;
  OmnibusViewChooser target_;
  OmnibusChoice choice_;
  OmnibusGoNumber single_;
  OmnibusGoNumber rangeFirst_;
  OmnibusGoNumber rangeLast_;
  OmnibusGoNumber targetFirst_;
  KivCheckBox replicate_;
  OmnibusGoBox<KivEditReplicateNumber> times_;
  OmnibusChoice match_;

 private:
  // A side's pop-ups and boxes after its view changed; then, with `enable`, the controls that depend on both
  // sides (a caller that refreshes both enables them once, after the second).
  void RefreshSource(bool enable = true);
  void RefreshTarget(bool enable = true);
  // The boxes' ranges for the source's count of systems or pages, and the target's.
  void SetSourceRanges(int32_t count);
  void SetTargetRange(int32_t count);
  // The boxes' numbers read by a check are no longer Go's (ForgetCheck).
  void ForgetChecks();
  // The message that filled or read the pop-ups ends (OmnibusViewChooser::Settle).
  void SettleViews() {
    source_.Settle();
    target_.Settle();
  }

  uint16_t startDocument_ = 0;
  int16_t startPart_ = 0;
};
