// The two small modal dialogs of Insert Measures ("How Many Measures", 20015) and Insert Systems ("Insert
// Staff Systems", 20016). Each template carries a lower check box ("Use Lowercase Letters") that these
// commands don't use: it is hidden on opening and the buttons and the window's bottom move up by the
// spacing between the two check boxes. The counts a user types are whole numbers from 1 (and, for systems,
// a product of systems and measures each), as many measures in all as the document has room for: OK with
// anything else keeps the dialog open. A document that has no room is told so, and no dialog opens.
#pragma once

#include <cstdint>

#include "library/framework/KivCheckBox.h"
#include "library/framework/KivDialog.h"
#include "library/framework/KivEditNumber.h"

// What the two share: the count on control 4, the after box, the lower box hidden on opening.
class OmnibusInsertDlg : public KivDialog {
 public:
  OmnibusInsertDlg(Kiv* owner, uint16_t resourceId, const char16_t* dialogName, uint16_t afterBox,
                   uint16_t hiddenBox);

  uint16_t Count() const { return count_; }
  // Runs the dialog modally over the host's window: whether the user confirmed it.
  bool Ask(HWND hostWindow);
  // How many measures the current document has room for (it numbers them in 16 bits).
  static int32_t Room();

 protected:
  // Hides the unused box, shows 1 in the count and the after flag, focuses the count.
  void Open(HWND window, uint16_t after);
  // OK, Cancel and the after box; 0 for another control.
  uint16_t HandleButtons(HWND window, uint16_t controlId, uint8_t* handled);

  // A count from 1, at most the measures the document has room for (Open).
  KivEditNumber countEdit_{4, KivFieldRange::From<int16_t>(1)};
  KivCheckBox after_;
  uint16_t hiddenBox_;
  uint16_t count_ = 0;
};

class KivInsertMeasuresDlg : public OmnibusInsertDlg {
 public:
  static constexpr uint16_t kResourceId = 20015;
  KivInsertMeasuresDlg(Kiv* owner, const char16_t* dialogName);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
};

class KivInsertSystemsDlg : public OmnibusInsertDlg {
 public:
  static constexpr uint16_t kResourceId = 20016;
  KivInsertSystemsDlg(Kiv* owner, const char16_t* dialogName);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;

 private:
  KivEditNumber measuresEdit_{6, KivFieldRange::From<int16_t>(1)};
};

// What the dialogs remember between openings (as long as the plug-in stays loaded).
struct OmnibusInsertAnswers {
  uint16_t measuresAfter = 0;
  uint16_t systemsMeasuresEach = 4;
  uint16_t systemsAfter = 0;
};
OmnibusInsertAnswers& OmnibusRememberedInsertAnswers();
