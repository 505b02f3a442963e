#include "plugins/omnibus/OmnibusCopyWindow.h"

#include <algorithm>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"

namespace {

// The settings keep system and page numbers in 16 bits; systems and pages count from 1 (a last of 0, below
// the first, copies nothing).
constexpr KivFieldRange kNumber = KivFieldRange::From<int16_t>(1);
constexpr KivFieldRange kLastNumber = KivFieldRange::From<int16_t>(0);

constexpr uint16_t kRadioButton = 2;  // FX_SetDlgItemVal: a radio button's check

}  // namespace

void OmnibusChoice::InitializeFresh(HWND window, int32_t position) {
  Bind(window);
  const int32_t last = LastId() - controlId_;
  const int32_t chosen = std::clamp(position, 0, last);
  FX_SetDlgItemVal(dialog_, static_cast<uint32_t>(controlId_ + chosen), kRadioButton, 1);
  position_ = chosen;
}

void OmnibusChoice::SetControlValue(int32_t position) {
  const int32_t last = LastId() - controlId_;
  const int32_t chosen = std::clamp(position, 0, last);
  if (chosen == position_) return;
  if (position_ >= 0)
    FX_SetDlgItemVal(dialog_, static_cast<uint32_t>(controlId_ + position_), kRadioButton, 0);
  FX_SetDlgItemVal(dialog_, static_cast<uint32_t>(controlId_ + chosen), kRadioButton, 1);
  position_ = chosen;
}

OmnibusCopyWindow::OmnibusCopyWindow(Omnibus& owner, uint16_t dialogId, const char16_t* title,
                                     const char16_t* undoText, uint16_t setTitle, const Controls& controls,
                                     OmnibusCopyRange& range)
    : OmnibusModelessDialog(owner, dialogId, title, 1, setTitle),
      range_(range),
      undoText_(undoText ? undoText : u""),
      ids_(controls),
      source_(controls.sourceDocument, controls.sourcePart),
      target_(controls.targetDocument, controls.targetPart),
      choice_(controls.all, controls.range),
      single_(controls.singleNumber, kNumber),
      rangeFirst_(controls.rangeFirst, kNumber),
      rangeLast_(controls.rangeLast, kLastNumber),
      targetFirst_(controls.targetFirst, kNumber),
      replicate_(controls.replicate),
      times_(controls.times, KivFieldRange::From<int16_t>(0)),
      match_(controls.byName, controls.byNumber) {
  times_.SetLink(&replicate_);
}

void OmnibusCopyWindow::ForgetClosedDocuments() {
  // The documents the window's run found open as it opened the window: none can open or close before it
  // has opened.
  const auto closed = [this](uint16_t document) { return OpenDocuments().count(document) == 0; };
  if (closed(range_.sourceDocument)) {
    range_.sourceDocument = FX_GetCurrentEnigmaDocument();
    range_.sourcePart = FX_GetCurrentPartID();
  }
  if (closed(range_.targetDocument)) {
    range_.targetDocument = FX_GetCurrentEnigmaDocument();
    range_.targetPart = FX_GetCurrentPartID();
  }
}

void OmnibusCopyWindow::InitializeRange(HWND window) {
  // The open documents listed once for both sides; each box given its value once, lowered to the count of
  // its view first; a value the window just made shows (a box cleared, an edit empty) is not set again.
  source_.Initialize(window, range_.sourceDocument, range_.sourcePart);
  target_.Initialize(window, range_.targetDocument, range_.targetPart, &source_);
  const KivPartView sourceView = source_.Refresh();
  const int32_t count = CountOf(sourceView);
  const KivPartView targetView = target_.Refresh();
  const int32_t targetCount = targetView.IsSameView(sourceView) ? count : CountOf(targetView);
  SetSourceRanges(count);
  const auto lowered = [count](int32_t value, int32_t none) {
    return count > 0 ? std::min(value, count) : none;
  };
  choice_.InitializeFresh(window, range_.choice);
  single_.Initialize(window, lowered(range_.first, 1), 1);
  rangeFirst_.Initialize(window, lowered(range_.first, 1), 1);
  rangeLast_.Initialize(window, lowered(range_.last, 0), 1);
  OmnibusShowRange(window, ids_.sourceRangeText, count);
  SetTargetRange(targetCount);
  targetFirst_.Initialize(window, std::min<int32_t>(range_.targetFirst, targetCount), 1);
  if (range_.replicate != 0)
    replicate_.Initialize(window, range_.replicate, 1);
  else
    replicate_.Bind(window);
  if (range_.times != 0)
    times_.Initialize(window, range_.times, 1);
  else
    times_.Bind(window);
  match_.InitializeFresh(window, range_.match);
  EnableControls();
  SettleViews();
  if (range_.choice == kOmnibusRange)
    rangeFirst_.SetFocus();
  else
    single_.SetFocus();
  StartHostTimer(window);
}

uint16_t OmnibusCopyWindow::TakesField(uint16_t, uint16_t field) {
  // Asked for every control of the window: the choice is read only for the boxes it decides.
  if (field == ids_.singleNumber) return choice_.Value() == kOmnibusSingle ? 1 : 0;
  if (field == ids_.rangeFirst || field == ids_.rangeLast) return choice_.Value() == kOmnibusRange ? 1 : 0;
  return 1;
}

void OmnibusCopyWindow::SetSourceRanges(int32_t count) {
  // The source view's systems or pages (a last of 0 copies nothing).
  if (count > 0) {
    single_.SetRange(1, count);
    rangeFirst_.SetRange(1, count);
    rangeLast_.SetRange(0, count);
  } else {
    for (KivEditNumber* box : {&single_, &rangeFirst_, &rangeLast_}) box->Widen();
  }
}

void OmnibusCopyWindow::SetTargetRange(int32_t count) {
  // A first system or page of the target view.
  if (count > 0)
    targetFirst_.SetRange(1, count);
  else
    targetFirst_.Widen();
}

void OmnibusCopyWindow::RefreshSource(bool enable) {
  const int32_t count = CountOf(source_.Refresh());
  SetSourceRanges(count);
  OmnibusClampToCount({&single_, &rangeFirst_, &rangeLast_}, count);
  OmnibusShowRange(Window(), ids_.sourceRangeText, count);
  if (enable) EnableControls();
}

void OmnibusCopyWindow::RefreshTarget(bool enable) {
  const int32_t count = CountOf(target_.Refresh());
  SetTargetRange(count);
  if (targetFirst_.Value() > count) targetFirst_.SetValue(count);
  if (enable) EnableControls();
}

void OmnibusCopyWindow::EnableControls() {
  const uint16_t apart = source_.ChosenDocument() != target_.ChosenDocument() ? 1 : 0;
  FX_EnableDlgItem(Window(), ids_.matchLabel, apart);
  match_.Enable(apart);
}

void OmnibusCopyWindow::OnOpenDocumentsChanged(HWND) {
  source_.RefillDocuments();
  target_.RefillDocuments(&source_);
  RefreshSource(false);
  RefreshTarget(false);
  EnableControls();
  SettleViews();
}

bool OmnibusCopyWindow::RangeCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const uint64_t notification = Notification();
  // What the pop-ups showed at an earlier message may have changed since: they are read again.
  SettleViews();
  if (source_.Holds(controlId)) {
    if (notification == CBN_SELENDOK) RefreshSource();
    SettleViews();
  } else if (target_.Holds(controlId)) {
    if (notification == CBN_SELENDOK) RefreshTarget();
    SettleViews();
  } else if (choice_.Contains(controlId)) {
    choice_.CheckControl(controlId);
  } else if (match_.Contains(controlId)) {
    match_.CheckControl(controlId);
  } else if (controlId == ids_.singleNumber) {
    if (notification == EN_CHANGE) choice_.CheckControl(ids_.single);
  } else if (controlId == ids_.rangeFirst || controlId == ids_.rangeLast) {
    if (notification == EN_CHANGE) choice_.CheckControl(ids_.range);
  } else if (controlId == ids_.times) {
    if (notification == EN_CHANGE) times_.CheckValueChanged();
  } else if (controlId == ids_.replicate) {
    if (replicate_.Toggle()) times_.SetFocus();
  } else if (controlId == IDOK) {
    // Go as a click had its boxes checked just now; any other way reads them.
    if (notification != BN_CLICKED) ForgetChecks();
    OnGo(window, handled, 0, 0);
  } else if (controlId == IDCANCEL) {
    *handled = 1;
    Close(window);
  } else {
    return false;
  }
  return true;
}

void OmnibusCopyWindow::CopyRangeToSettings() {
  range_.sourceDocument = source_.ChosenDocument();
  range_.sourcePart = source_.ChosenPart();
  range_.targetDocument = target_.ChosenDocument();
  range_.targetPart = target_.ChosenPart();
  const int32_t choice = choice_.Value();
  range_.choice = static_cast<uint16_t>(choice < 0 ? kOmnibusAll : choice);
  if (range_.choice == kOmnibusSingle) {
    range_.first = range_.last = static_cast<int16_t>(single_.TakenValue());
  } else if (range_.choice == kOmnibusRange) {
    range_.first = static_cast<int16_t>(rangeFirst_.TakenValue());
    range_.last = static_cast<int16_t>(rangeLast_.TakenValue());
  } else {
    range_.first = 1;
    range_.last = static_cast<int16_t>(CountOf(source_.ChosenView()));
  }
  range_.targetFirst = static_cast<int16_t>(targetFirst_.TakenValue());
  range_.replicate = static_cast<uint16_t>(replicate_.ValueShort());
  range_.times = static_cast<int16_t>(std::max<int32_t>(times_.TakenValue(), 0));
  const int32_t match = match_.Value();
  range_.match = static_cast<uint16_t>(match < 0 ? 0 : match);
  ForgetChecks();
}

void OmnibusCopyWindow::ForgetChecks() {
  for (OmnibusGoNumber* box : {&single_, &rangeFirst_, &rangeLast_, &targetFirst_}) box->ForgetCheck();
  times_.ForgetCheck();
}

uint16_t OmnibusCopyWindow::ActsOnTypedValues(HWND window, uint16_t controlId) {
  // A button's check of the boxes reads each anew.
  ForgetChecks();
  return OmnibusModelessDialog::ActsOnTypedValues(window, controlId);
}

bool OmnibusCopyWindow::BeginInTarget(uint32_t pastEndId, int32_t* count) {
  startDocument_ = FX_GetCurrentEnigmaDocument();
  startPart_ = FX_GetCurrentPartID();
  const KivPartView target = TargetView();
  *count = CountOf(target);
  if (range_.targetFirst > *count) {
    FX_SetCurrentEnigmaDocument(startDocument_);
    FX_SetCurrentPartID(startPart_);
    ShowAlertMessageId(hostWindow_, 0, pastEndId);
    return false;
  }
  target.MakeCurrent();
  FX_StartFinaleEdit_UTF16(undoText_.c_str());
  return true;
}

uint16_t OmnibusCopyWindow::EndInTarget(bool failed) {
  // The copies make the view they started in current again: a target that is the view current at Go needs
  // nothing put back.
  const bool inStartView = range_.targetDocument == startDocument_ && range_.targetPart == startPart_;
  if (!inStartView) FX_SetCurrentEnigmaDocument(startDocument_);
  const bool kept = !failed && !OmnibusErrorWithMessagePending();
  if (kept) {
    FX_EndFinaleEdit();
    if (range_.targetDocument != startDocument_) FX_RedrawMusic(nullptr);
  } else {
    FX_CancelFinaleEdit();
  }
  if (!inStartView) FX_SetCurrentPartID(startPart_);
  return kept ? 1 : 0;
}
