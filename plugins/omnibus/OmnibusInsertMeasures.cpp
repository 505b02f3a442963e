// Insert Measures and Insert Systems: a dialog asks how many, the region's insert does the rest.
#include "library/base/KivAlertMessage.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivDoc.h"
#include "library/framework/KivDialogItems.h"
#include "library/host/KivLayoutRecords.h"
#include "library/regions/KivRegion.h"
#include "platform/windows.h"
#include "plugins/omnibus/Omnibus.h"
#include "plugins/omnibus/OmnibusInsertDialogs.h"
#include "plugins/omnibus/OmnibusModelessDialog.h"
#include "plugins/omnibus/OmnibusStrings.h"

namespace {

// The top of an item in the dialog's client area.
int32_t ItemTop(HWND dialog, uint16_t item) {
  // GetWindowRect answers in screen coordinates, so the rectangle is mapped, as two points, from
  // the screen (the null window) to the dialog. A missing control counts as top 0.
  RECT rect{};
  HWND control = GetDlgItem(dialog, item);
  if (!control || !GetWindowRect(control, &rect)) return 0;
  MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&rect), 2);
  return rect.top;
}

// Hides the unused check box and moves the buttons and the window's bottom up by its spacing from the box
// above it.
void HideLowerCheckBox(HWND dialog, uint16_t kept, uint16_t hidden) {
  // With the kept box at 60 and the hidden one at 80, d is 20: a button at 110 goes to 90 and a
  // client area 150 high becomes 130.
  const int32_t d = ItemTop(dialog, hidden) - ItemTop(dialog, kept);
  ShowWindow(GetDlgItem(dialog, hidden), SW_HIDE);
  for (uint16_t button : {uint16_t{IDCANCEL}, uint16_t{IDOK}}) {
    HWND control = GetDlgItem(dialog, button);
    RECT rect{};
    if (!control || !GetWindowRect(control, &rect)) continue;
    MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&rect), 2);
    // SWP_NOSIZE has the two zeros for width and height ignored; SWP_NOZORDER keeps the button's
    // place in the tab order.
    SetWindowPos(control, nullptr, rect.left, rect.top - d, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  RECT client{};
  GetClientRect(dialog, &client);
  SetWindowClientSize(dialog, client.right - client.left, client.bottom - client.top - d);
}

// Whether the document has room for a measure; one that holds as many as a document can is told so.
bool RoomForMeasures(HWND hostWindow) {
  if (OmnibusInsertDlg::Room() >= 1) return true;
  ShowAlertMessageId(hostWindow, 0, IDS_OMNIBUS_DOCUMENT_FULL, static_cast<int>(kKivMostMeasures));
  return false;
}

}  // namespace

// One object, made at the first call and handed out by reference: what OK writes here is what the
// command reads after its dialog and what the next opening shows.
OmnibusInsertAnswers& OmnibusRememberedInsertAnswers() {
  static OmnibusInsertAnswers answers;
  return answers;
}

OmnibusInsertDlg::OmnibusInsertDlg(Kiv* owner, uint16_t resourceId, const char16_t* dialogName,
                                   uint16_t afterBox, uint16_t hiddenBox)
    : KivDialog(owner, resourceId, dialogName), after_(afterBox), hiddenBox_(hiddenBox) {}

// Only Accepted tells OK from Cancel; the run's own result is not used. Count() means something
// only after a true answer, since OK alone sets it.
bool OmnibusInsertDlg::Ask(HWND hostWindow) {
  Run(hostWindow, 1);
  return Accepted() != 0;
}

// Worked out anew at each call from the current document's last measure. It can be 0, so both
// commands ask RoomForMeasures before they make a dialog.
int32_t OmnibusInsertDlg::Room() {
  return kKivMostMeasures - KivDoc(FX_GetCurrentEnigmaDocument()).LastMeasure();
}

void OmnibusInsertDlg::Open(HWND window, uint16_t after) {
  HideLowerCheckBox(window, after_.ControlId(), hiddenBox_);
  // The field was built with a lower limit only; the upper one depends on the document and is set
  // at each opening. The commands have checked that Room() is at least 1, so the range is not
  // empty.
  countEdit_.SetRange(1, Room());
  countEdit_.Initialize(window, 1, 1);
  after_.Initialize(window, after, 1);
  countEdit_.SetFocus();
}

uint16_t OmnibusInsertDlg::HandleButtons(HWND window, uint16_t controlId, uint8_t* handled) {
  if (controlId == IDOK) {
    // Kept in a member because the command reads it through Count() once the modal run is over.
    count_ = static_cast<uint16_t>(countEdit_.Value());
    *handled = 1;
    Accept(window);
    return 1;
  }
  if (controlId == IDCANCEL) {
    *handled = 1;
    Close(window);
    return 1;
  }
  if (controlId == after_.ControlId()) {
    after_.Toggle();
    return 1;
  }
  return 0;
}

KivInsertMeasuresDlg::KivInsertMeasuresDlg(Kiv* owner, const char16_t* dialogName)
    : OmnibusInsertDlg(owner, kResourceId, dialogName, 5, 6) {}

uint16_t KivInsertMeasuresDlg::OnInitializeWindow(HWND window) {
  Open(window, OmnibusRememberedInsertAnswers().measuresAfter);
  return 1;
}

uint16_t KivInsertMeasuresDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  if (controlId == IDOK) OmnibusRememberedInsertAnswers().measuresAfter = after_.Value() ? 1 : 0;
  return HandleButtons(window, controlId, handled);
}

// Here 8 is the after box and 9 the hidden one; control 6, hidden in the other dialog, is the
// measures field in this template.
KivInsertSystemsDlg::KivInsertSystemsDlg(Kiv* owner, const char16_t* dialogName)
    : OmnibusInsertDlg(owner, kResourceId, dialogName, 8, 9) {}

uint16_t KivInsertSystemsDlg::OnInitializeWindow(HWND window) {
  const OmnibusInsertAnswers& answers = OmnibusRememberedInsertAnswers();
  Open(window, answers.systemsAfter);
  measuresEdit_.SetRange(1, Room());
  measuresEdit_.Initialize(window, answers.systemsMeasuresEach, 1);
  return 1;
}

uint16_t KivInsertSystemsDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  if (controlId == IDOK) {
    const int32_t each = measuresEdit_.Value();
    // Each number is in range (the dialog checked it); their product must be too: the count is refused
    // with the systems of that many measures the document has room for.
    if (static_cast<int64_t>(countEdit_.Value()) * each > Room()) {
      // With room for 100 measures and 30 in each system, 4 systems would need 120, so the count
      // is refused against 1 to 3. The full range then comes back, because a smaller number of
      // measures in each allows more systems at the next OK. Returning before HandleButtons keeps
      // the dialog open and the remembered answers unchanged.
      countEdit_.SetRange(1, Room() / each);
      countEdit_.RefuseTypedValue();
      countEdit_.SetRange(1, Room());
      return 1;
    }
    OmnibusInsertAnswers& answers = OmnibusRememberedInsertAnswers();
    answers.systemsMeasuresEach = static_cast<uint16_t>(each);
    answers.systemsAfter = after_.Value() ? 1 : 0;
  }
  return HandleButtons(window, controlId, handled);
}

uint16_t Omnibus::InsertMeasures() {
  if (!RoomForMeasures(hostWindow_)) return 0;
  KivRegion region;
  region.Assign(&region_);
  const std::u16string name = OmnibusString(IDS_OMNIBUS_COMMAND + kInsertMeasures);
  KivInsertMeasuresDlg dialog(this, name.c_str());
  if (!dialog.Ask(hostWindow_)) return 0;
  return region.InsertMeasures(dialog.Count(), OmnibusRememberedInsertAnswers().measuresAfter ? 1 : 0) ? 1 : 0;
}

uint16_t Omnibus::InsertSystems() {
  if (!RoomForMeasures(hostWindow_)) return 0;
  KivRegion region;
  region.Assign(&region_);
  const std::u16string name = OmnibusString(IDS_OMNIBUS_COMMAND + kInsertSystems);
  KivInsertSystemsDlg dialog(this, name.c_str());
  if (!dialog.Ask(hostWindow_)) return 0;
  // The number of systems comes from the dialog; the measures in each and the after flag come from
  // the answers OK has just stored.
  const OmnibusInsertAnswers& answers = OmnibusRememberedInsertAnswers();
  return region.InsertSystems(static_cast<int16_t>(dialog.Count()),
                              static_cast<int16_t>(answers.systemsMeasuresEach), answers.systemsAfter ? 1 : 0)
             ? 1
             : 0;
}
