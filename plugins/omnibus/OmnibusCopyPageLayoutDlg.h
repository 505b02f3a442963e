// OmnibusCopyPageLayoutDlg: the window of Copy Page Layout. Go copies each source page's layout (the page
// record and, by option, the measure layout with its page breaks, the system baselines, the music spacing,
// the multimeasure-rest records and the staff styles) onto consecutive target pages, once or repeatedly
// (no count: until the target's last page), in one undoable edit of the target document
// (KivPage::CopyPageRangeLayout).
#pragma once

#include <cstdint>

#include "library/framework/KivCheckBox.h"
#include "plugins/omnibus/OmnibusCopyWindow.h"
#include "plugins/omnibus/OmnibusStrings.h"

struct OmnibusPageCopySettings : OmnibusCopyRange {
  uint16_t measureLayout = 1;
  uint16_t baselines = 1;
  uint16_t spacing = 1;
  uint16_t multimeasureRests = 1;
  uint16_t staffStyles = 1;

  // The option bits handed to the page copy: spacing, rests and staff styles only with the measure layout.
  uint16_t Options() const;
};

class OmnibusCopyPageLayoutDlg : public OmnibusCopyWindow {
 public:
  OmnibusCopyPageLayoutDlg(Omnibus& owner, const char16_t* title, const char16_t* undoText);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;

  static OmnibusPageCopySettings& Settings();

 protected:
  int32_t CountOf(const KivPartView& view) override { return view.PageCount(); }
  // Music spacing, multimeasure rests and staff styles only with the measure layout.
  void EnableControls() override;

 private:
  KivCheckBox measureLayout_{IDC_OMNIBUS_PAGE_MEASURE_LAYOUT};
  KivCheckBox baselines_{IDC_OMNIBUS_PAGE_BASELINES};
  KivCheckBox spacing_{IDC_OMNIBUS_PAGE_SPACING};
  KivCheckBox multimeasureRests_{IDC_OMNIBUS_PAGE_MULTIMEASURE_RESTS};
  KivCheckBox staffStyles_{IDC_OMNIBUS_PAGE_STAFF_STYLES};
};
