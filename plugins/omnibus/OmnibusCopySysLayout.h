// OmnibusCopySysLayout: the window of Copy System Layout (mode 0) and Copy System Baselines (mode 1). Go
// copies the source systems' layout (staff positions and sizes, the system's percentage and, when asked,
// its margins) and the chosen kinds of baselines onto consecutive target systems, once or several times in
// a row, in one undoable edit of the target document. Both items share the settings.
#pragma once

#include <cstdint>

#include "library/framework/KivCheckBox.h"
#include "plugins/omnibus/OmnibusCopyWindow.h"
#include "plugins/omnibus/OmnibusStrings.h"

struct OmnibusSystemCopySettings : OmnibusCopyRange {
  uint16_t margins = 0;
  uint16_t lyrics = 1;
  uint16_t expressions = 1;
  uint16_t chords = 1;  // forced to 0 on hosts before 0x12000000
};

class OmnibusCopySysLayout : public OmnibusCopyWindow {
 public:
  enum Mode : uint16_t { kLayout = 0, kBaselines = 1 };

  OmnibusCopySysLayout(Omnibus& owner, const char16_t* title, const char16_t* undoText, uint16_t mode);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;

  // The window's settings, one set for the module.
  static OmnibusSystemCopySettings& Settings();

 protected:
  int32_t CountOf(const KivPartView& view) override { return view.SystemCount(); }

 private:
  // Layout mode, source and target the current view: the target is the first system of the page shown (or
  // of the selection), the source the system before it.
  void ProposeDefaults();

  uint16_t mode_;
  KivCheckBox margins_{IDC_OMNIBUS_SYS_MARGINS};
  KivCheckBox lyrics_{IDC_OMNIBUS_SYS_LYRICS};
  KivCheckBox expressions_{IDC_OMNIBUS_SYS_EXPRESSIONS};
  KivCheckBox chords_{IDC_OMNIBUS_SYS_CHORDS};
};
