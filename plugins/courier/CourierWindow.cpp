// Courier's window: the FROM and TO pop-ups with the pages of the chosen views, the controls from the
// settings and back, their states, collapse and expand, and its buttons.
#include <algorithm>
#include <cstdint>

#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivDialogItems.h"
#include "library/layout/KivPartView.h"
#include "plugins/courier/Courier.h"

namespace {

// The number of pages of a view (0 when the document isn't open).
int32_t PagesOf(int16_t document, int16_t part) {
  if (document <= 0) return 0;
  return KivPartView(static_cast<uint16_t>(document), part).PageCount();
}

// An item's top and bottom in the window's client coordinates.
bool ItemRect(HWND window, uint16_t item, RECT* rect) {
  HWND control = GetDlgItem(window, item);
  if (control == nullptr || !GetWindowRect(control, rect)) return false;
  MapWindowPoints(nullptr, window, reinterpret_cast<LPPOINT>(rect), 2);
  return true;
}

}  // namespace

// The full height has to be measured before ApplyCollapsed resizes the window, because nothing
// else records it. Collapsed, the window ends where the FROM group begins: with the group's top at
// 60 in a client area 300 high, the two heights are 60 and 300. Without that group both are the
// full height, and collapsing changes no more than the button's text.
void Courier::OnPreInitializeWindow(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  fullHeight_ = client.bottom - client.top;
  RECT group{};
  collapsedHeight_ = ItemRect(window, IDC_COURIER_FROM_GROUP, &group) ? group.top : fullHeight_;
  ApplyCollapsed(window);
}

// The width is read back from the window and kept, so just the height switches. The button's text
// names what the next press does, hence Expand while collapsed.
void Courier::ApplyCollapsed(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  SetWindowClientSize(window, client.right - client.left, config_.collapsed ? collapsedHeight_ : fullHeight_);
  const KivVarStringUtf16 text(config_.collapsed ? IDS_COURIER_EXPAND : IDS_COURIER_COLLAPSE);
  FX_SetDlgString_UTF16(window, IDC_COURIER_COLLAPSE, text.Text());
}

// FROM restarts at the current document and part, while TO keeps the last window's choice as long
// as its document is still open and otherwise falls back to the current view too. The controls get
// their values before the change handlers run, since those read the pop-ups and cut the page
// numbers to the chosen views.
uint16_t Courier::OnInitializeWindow(HWND window) {
  Choices& chosen = Chosen();
  const auto current = static_cast<int16_t>(FX_GetCurrentEnigmaDocument());
  const auto currentPart = static_cast<int16_t>(FX_GetCurrentPartID());
  chosen.fromDocument = current;
  chosen.fromPart = currentPart;
  bool toOpen = false;
  for (uint16_t d = FX_GetNextEnigmaDocument(0); d != 0 && chosen.toDocument > 0; d = FX_GetNextEnigmaDocument(d))
    toOpen = toOpen || d == static_cast<uint16_t>(chosen.toDocument);
  if (!toOpen) {
    chosen.toDocument = current;
    chosen.toPart = currentPart;
  }
  fromDocument_.Initialize(window, 0, 1);
  fromPart_.Initialize(window, 0, 1);
  toDocument_.Initialize(window, 0, 1);
  toPart_.Initialize(window, 0, 1);
  fromDocument_.Fill(static_cast<uint16_t>(chosen.fromDocument));
  toDocument_.Fill(static_cast<uint16_t>(chosen.toDocument));
  rangeTitles_.Initialize(window, config_.rangeTitles ? 1 : 0, 1);
  pageTitles_.Initialize(window, config_.pageTitles ? 1 : 0, 1);
  pageChoice_.Initialize(window, config_.pageChoice, 1);
  singlePage_.Initialize(window, config_.firstPage, 1);
  rangeFirst_.Initialize(window, config_.firstPage, 1);
  rangeLast_.Initialize(window, config_.lastPage, 1);
  startPage_.Initialize(window, config_.startPage, 1);
  replicate_.Initialize(window, config_.replicate ? 1 : 0, 1);
  times_.Initialize(window, config_.times, 1);
  times_.SetLink(&replicate_);
  ignoreHidden_.Initialize(window, config_.ignoreHidden ? 1 : 0, 1);
  closeOnGo_.Initialize(window, config_.closeOnGo ? 1 : 0, 1);
  pasteToAll_.Initialize(window, config_.pasteToAll ? 1 : 0, 1);
  // -1 marks the part lists as filled for no document, so the handlers below fill them instead of
  // taking them for up to date.
  fromPartsFilledFor_ = toPartsFilledFor_ = -1;
  if (current != 0) {
    // The controls are enabled once, after the TO view's change; the FROM view's change enables them first
    // only when Paste to All may change the TO view there.
    OnFromDocumentChanged(window, config_.pasteToAll != 0);
    OnToDocumentChanged(window);
  } else {
    UpdateEnabling(window);
  }
  if (config_.pageChoice == 2)
    rangeFirst_.SetFocus();
  else
    singlePage_.SetFocus();
  StartHostTimer(window);
  return 1;
}

// Paste needs a FROM document and at least one kind of title; Clear needs the kind but no FROM
// document. The page range, start page and replication controls follow the single-page titles, the
// kind they apply to. With Paste to All on and several documents open, the TO pop-ups are locked
// and their selection is set here.
void Courier::UpdateEnabling(HWND window) {
  const bool document = FX_GetCurrentEnigmaDocument() != 0;
  const bool kinds = rangeTitles_.Value() || pageTitles_.Value();
  FX_EnableDlgItem(window, IDOK, document && kinds && fromDocument_.Value() > 0 ? 1 : 0);
  FX_EnableDlgItem(window, IDC_COURIER_CLEAR, document && kinds ? 1 : 0);
  const uint16_t pages = pageTitles_.Value() ? 1 : 0;
  pageChoice_.Enable(pages);
  for (KivEditNumber* edit : {&singlePage_, &rangeFirst_, &rangeLast_, &startPage_}) edit->Enable(pages);
  for (const uint16_t item :
       {IDC_COURIER_PAGES_TEXT, IDC_COURIER_RANGE_TO, IDC_COURIER_START_LABEL, IDC_COURIER_TIMES_LABEL})
    FX_EnableDlgItem(window, item, pages);
  replicate_.Enable(pages);
  times_.Enable(pages);
  if (pasteToAll_.Value() && SeveralDocumentsOpen()) {
    toDocument_.Enable(0);
    toPart_.Enable(0);
    const uint16_t first = FX_GetNextEnigmaDocument(0);
    // The target shown is the first open document that isn't the FROM one: if the host lists 1, 2,
    // 3, FROM 1 gives 2 and FROM 2 gives 1.
    const uint16_t target =
        first == static_cast<uint16_t>(fromDocument_.SelectedDocument()) ? FX_GetNextEnigmaDocument(first) : first;
    toDocument_.SelectValue(static_cast<int16_t>(target));
    // OnToDocumentChanged calls back into UpdateEnabling. It records the document in
    // toPartsFilledFor_ before that, so the nested call finds this test false and the recursion
    // stops there.
    if (toPartsFilledFor_ != static_cast<int16_t>(target)) OnToDocumentChanged(window);
    toPart_.SelectValue(0);
  } else {
    toDocument_.Enable(1);
    toPart_.Enable(1);
  }
}

void Courier::OnFromDocumentChanged(HWND window, bool enable) {
  const auto document = static_cast<int16_t>(fromDocument_.SelectedDocument());
  // This runs for a new part as well as a new document. The list is refilled for a new document
  // only, because a refill goes by the part in Chosen() and could undo the one the user just
  // picked.
  if (document != fromPartsFilledFor_) {
    fromPartsFilledFor_ = document;
    const int32_t position =
        document > 0 ? fromPart_.Fill(KivPartView(static_cast<uint16_t>(document), Chosen().fromPart)) : 0;
    if (position > 0) fromPart_.SetValue(position);
  }
  const int32_t pages = PagesOf(document, fromPart_.SelectedPart());
  if (pages < 1) {
    for (KivEditNumber* edit : {&singlePage_, &rangeFirst_, &rangeLast_}) edit->Widen();
    singlePage_.SetValue(1);
    rangeFirst_.SetValue(1);
    rangeLast_.SetValue(0);
  } else {
    // The pages of the FROM view (a last page of 0 is its last).
    for (KivEditNumber* edit : {&singlePage_, &rangeFirst_, &rangeLast_}) {
      // 0 stays allowed as the lower bound so that a last page of 0 survives. A number left from a
      // longer view is cut to the new end: 20 becomes 12 in a view of 12 pages.
      edit->SetRange(0, pages);
      if (edit->Value() > pages) edit->SetValue(pages);
    }
  }
  const KivVarStringUtf16 range = KivVarStringUtf16::Format("%d - %d", 1, static_cast<int>(std::max(pages, 0)));
  FX_SetDlgString_UTF16(window, IDC_COURIER_PAGES_TEXT, range.Text());
  if (enable) UpdateEnabling(window);
}

void Courier::OnToDocumentChanged(HWND window) {
  const auto document = static_cast<int16_t>(toDocument_.SelectedDocument());
  if (document != toPartsFilledFor_) {
    toPartsFilledFor_ = document;
    int32_t position = 0;
    if (document > 0)
      position = toPart_.Fill(KivPartView(static_cast<uint16_t>(document), Chosen().toPart),
                              kKivListScore | kKivListAllParts | kKivListAllPartsAndScore);
    if (position > 0) toPart_.SetValue(position);
  }
  const int16_t part = toPart_.SelectedPart();
  // The choices that stand for several parts are negative (-100, -101) and have no page count of
  // their own, so the score's pages bound the start page for them.
  const int32_t pages = PagesOf(document, part < 0 ? int16_t{0} : part);
  // A start page of the TO view.
  if (pages > 0) {
    startPage_.SetRange(1, pages);
    if (startPage_.Value() > pages) startPage_.SetValue(pages);
  } else {
    startPage_.Widen();
  }
  UpdateEnabling(window);
}

// Both markers are reset after the refill, because the part lists would otherwise be kept whenever
// the selected document's id stays the same. The TO handler comes last, as when the window opens,
// and ends with the final enabling.
void Courier::OnOpenDocumentsChanged(HWND window) {
  fromDocument_.Fill(fromDocument_.SelectedDocument());
  toDocument_.Fill(toDocument_.SelectedDocument());
  fromPartsFilledFor_ = toPartsFilledFor_ = -1;
  OnFromDocumentChanged(window);
  OnToDocumentChanged(window);
}

// The window is read first, because the checks below need the settings and Chosen().toPart as they
// stand now. Either early return leaves the mode unchanged and the window open.
void Courier::Go(HWND window, uint8_t* handled, uint16_t mode) {
  // The fields it takes were checked when the button was pressed (KivDialog::TakesField).
  CopyDialogToConfigData(window);
  if (mode == kClear && AllOpenDocuments()) {
    if (ShowDontShowAgainAlert(this, window, KivAlert::kYesNo, IDS_COURIER_CLEAR_ALL) != IDYES) return;
  } else if (mode == kPaste && Chosen().toPart == kKivPartSeparator && !AllOpenDocuments()) {
    const KivVarStringUtf16 text(IDS_COURIER_NO_TARGET);
    FX_AlertMessage_UTF16(window, 0, 0, text.Text());
    return;
  }
  SetMode(mode);
  const KivRememberedView remembered;
  dialogTaken_ = 1;
  OnGo(window, handled, config_.closeOnGo, 0);
  if (*handled) return;  // the window closed: the object is gone
  // If OnGo didn't ask for the values, the flag would still be set here and the next real read of
  // the window would be skipped.
  dialogTaken_ = 0;
  remembered.Restore();
  if (redrawNeeded_) {
    EREGION region = Region();
    FX_RedrawMusic(&region);
    redrawNeeded_ = 0;
  }
}

uint16_t Courier::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  switch (controlId) {
    case IDOK:
      Go(window, handled, kPaste);
      return 1;
    case IDC_COURIER_CLEAR:
      Go(window, handled, kClear);
      return 1;
    case IDCANCEL:
      // Cancel keeps what the window shows: the values are read before Close, after which no
      // member may be touched.
      CopyDialogToConfigData(window);
      *handled = 1;
      Close(window);  // the window's end deletes this object
      return 1;
    case IDC_COURIER_COLLAPSE:
      config_.collapsed = config_.collapsed ? 0 : 1;
      ApplyCollapsed(window);
      return 1;
    case IDC_COURIER_FROM_DOCUMENT:
      if (fromDocument_.HandleSelectionChange(controlId, notification)) OnFromDocumentChanged(window);
      return 1;
    case IDC_COURIER_FROM_PART:
      if (fromPart_.HandleSelectionChange(controlId, notification)) OnFromDocumentChanged(window);
      return 1;
    case IDC_COURIER_TO_DOCUMENT:
      if (toDocument_.HandleSelectionChange(controlId, notification)) OnToDocumentChanged(window);
      return 1;
    case IDC_COURIER_TO_PART:
      if (toPart_.HandleSelectionChange(controlId, notification)) OnToDocumentChanged(window);
      return 1;
    case IDC_COURIER_RANGE_TITLES:
      rangeTitles_.Toggle();
      UpdateEnabling(window);
      return 1;
    case IDC_COURIER_PAGE_TITLES:
      pageTitles_.Toggle();
      UpdateEnabling(window);
      return 1;
    case IDC_COURIER_PASTE_TO_ALL:
      pasteToAll_.Toggle();
      UpdateEnabling(window);
      return 1;
    case IDC_COURIER_IGNORE_HIDDEN:
      ignoreHidden_.Toggle();
      return 1;
    case IDC_COURIER_CLOSE_ON_GO:
      closeOnGo_.Toggle();
      return 1;
    case IDC_COURIER_ALL:
    case IDC_COURIER_SINGLE:
    case IDC_COURIER_RANGE:
      pageChoice_.CheckControl(controlId);
      return 1;
    case IDC_COURIER_SINGLE_PAGE:
      // A typed page picks the radio button it belongs to, but just when CheckValueChanged reports
      // a change; other notifications of the box leave the choice alone.
      if (singlePage_.CheckValueChanged()) pageChoice_.CheckControl(IDC_COURIER_SINGLE);
      return 1;
    case IDC_COURIER_RANGE_FIRST:
      if (rangeFirst_.CheckValueChanged()) pageChoice_.CheckControl(IDC_COURIER_RANGE);
      return 1;
    case IDC_COURIER_RANGE_LAST:
      if (rangeLast_.CheckValueChanged()) pageChoice_.CheckControl(IDC_COURIER_RANGE);
      return 1;
    case IDC_COURIER_REPLICATE:
      if (replicate_.Toggle()) times_.SetFocus();
      return 1;
    case IDC_COURIER_TIMES:
      times_.CheckValueChanged();
      return 1;
    case IDC_COURIER_SAVE_SETTINGS:
      CopyDialogToConfigData(window);
      RunSaveSettingsDialog(window);
      return 1;
    default:
      return 0;
  }
}

uint16_t Courier::ActsOnTypedValues(HWND window, uint16_t controlId) {
  return controlId == IDC_COURIER_COLLAPSE ? 0 : KivModeless::ActsOnTypedValues(window, controlId);
}

uint16_t Courier::TakesField(uint16_t button, uint16_t field) {
  // Clear takes the pages of the FROM view only.
  return button != IDC_COURIER_CLEAR || (field != IDC_COURIER_START && field != IDC_COURIER_TIMES) ? 1 : 0;
}

// Brings the controls' values into the ranges the settings can hold. dialogTaken_ turns a single
// call into a no-op: Go sets it and this method clears it, so the call after that reads the window
// again.
uint16_t Courier::CopyDialogToConfigData(HWND) {
  if (dialogTaken_) {
    dialogTaken_ = 0;
    return 1;
  }
  Choices& chosen = Chosen();
  chosen.fromDocument = static_cast<int16_t>(fromDocument_.SelectedDocument());
  chosen.fromPart = fromPart_.SelectedPart();
  chosen.toDocument = static_cast<int16_t>(toDocument_.SelectedDocument());
  chosen.toPart = toPart_.SelectedPart();
  config_.size = sizeof config_;
  config_.rangeTitles = rangeTitles_.Value() ? 1 : 0;
  config_.pageTitles = pageTitles_.Value() ? 1 : 0;
  config_.ignoreHidden = ignoreHidden_.Value() ? 1 : 0;
  const int32_t choice = pageChoice_.Value();
  config_.pageChoice = static_cast<uint16_t>(choice >= 0 && choice <= 2 ? choice : 0);
  if (config_.pageChoice == 1) {
    // One page is kept as a range of one: page 5 gives a first and a last page of 5.
    config_.firstPage = config_.lastPage = static_cast<int16_t>(std::clamp(singlePage_.Value(), 0, INT16_MAX));
  } else if (config_.pageChoice == 2) {
    config_.firstPage = static_cast<int16_t>(std::clamp(rangeFirst_.Value(), 0, INT16_MAX));
    config_.lastPage = static_cast<int16_t>(std::clamp(rangeLast_.Value(), 0, INT16_MAX));
  } else {
    // All is written out as numbers: a view of 12 pages gives 1 and 12, and the next window's page
    // boxes start from these. Without a FROM document the last page becomes 0.
    config_.firstPage = 1;
    config_.lastPage = static_cast<int16_t>(PagesOf(chosen.fromDocument, chosen.fromPart));
  }
  const int32_t start = startPage_.Value();
  // 0 or less becomes page 1, and 40000 becomes 32767, the largest number the field holds.
  config_.startPage = static_cast<int16_t>(start <= 0 ? 1 : std::min(start, INT32_C(INT16_MAX)));
  config_.replicate = replicate_.Value() ? 1 : 0;
  config_.times = static_cast<int16_t>(std::clamp(times_.Value(), 0, INT16_MAX));
  config_.closeOnGo = closeOnGo_.Value() ? 1 : 0;
  config_.pasteToAll = pasteToAll_.Value() ? 1 : 0;
  return 1;
}
