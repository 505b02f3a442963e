// The page-layout window and its opener: its controls from the settings and back, the refresh of each side,
// and Go.
#include "plugins/omnibus/OmnibusCopyPageLayoutDlg.h"

#include <algorithm>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/copy/KivPageSourceReads.h"
#include "library/enigma/KivGeneralPrefs.h"
#include "library/framework/KivAlert.h"
#include "library/layout/KivPage.h"
#include "plugins/omnibus/Omnibus.h"

namespace {

constexpr uint16_t kAnswerNo = 7;
constexpr OmnibusCopyWindow::Controls kControls = {
    IDC_OMNIBUS_PAGE_SOURCE_DOC,  IDC_OMNIBUS_PAGE_SOURCE_PART, IDC_OMNIBUS_PAGE_ALL,
    IDC_OMNIBUS_PAGE_SINGLE,      IDC_OMNIBUS_PAGE_RANGE,       IDC_OMNIBUS_PAGE_SINGLE_NUMBER,
    IDC_OMNIBUS_PAGE_RANGE_FIRST, IDC_OMNIBUS_PAGE_RANGE_LAST,  IDC_OMNIBUS_PAGE_SOURCE_RANGE,
    IDC_OMNIBUS_PAGE_TARGET_DOC,  IDC_OMNIBUS_PAGE_TARGET_PART, IDC_OMNIBUS_PAGE_TARGET_FIRST,
    IDC_OMNIBUS_PAGE_REPLICATE,   IDC_OMNIBUS_PAGE_TIMES,       IDC_OMNIBUS_PAGE_BY_NAME,
    IDC_OMNIBUS_PAGE_BY_NUMBER,   IDC_OMNIBUS_PAGE_MATCH_LABEL};

}  // namespace

uint16_t OmnibusPageCopySettings::Options() const {
  uint16_t options = 0;
  if (measureLayout) {
    options |= KivPage::kCopyMeasureLayout;
    if (spacing) options |= KivPage::kCopySpacing;
    if (multimeasureRests) options |= KivPage::kCopyMultimeasureRests;
    if (staffStyles) options |= KivPage::kCopyStaffStyles;
  }
  if (baselines) options |= KivPage::kCopyBaselines;
  return options;
}

OmnibusPageCopySettings& OmnibusCopyPageLayoutDlg::Settings() {
  static OmnibusPageCopySettings settings;
  return settings;
}

uint16_t Omnibus::OpenCopyPageLayout(const char16_t* undoText) {
  if ((KivModule::HostVersion() & 0xFF000000) < kPageLayoutVersion) {
    ShowAlertMessageId(hostWindow_, 0, IDS_OMNIBUS_PAGE_LAYOUT_VERSION);
    return 0;
  }
  KivGeneralPrefs prefs;
  if (prefs.Load() && prefs.AutoUpdateLayout()) {
    if (ShowAlertMessageId(hostWindow_, KivAlert::kYesNo, IDS_OMNIBUS_DISABLE_AUTO_UPDATE) == kAnswerNo)
      return 0;
    // Switched off, then read again: the host may keep it on.
    KivGeneralPrefs again;
    bool off = again.Load() && again.SetAutoUpdateLayout(0) == 1;
    if (off) {
      KivGeneralPrefs check;
      off = !check.Load() || !check.AutoUpdateLayout();
    }
    KivException::DiscardPending();
    if (!off) {
      ShowAlertMessageId(hostWindow_, 0, IDS_OMNIBUS_AUTO_UPDATE_STILL_ON);
      return 0;
    }
    ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kMessage, IDS_OMNIBUS_AUTO_UPDATE_DISABLED);
  }
  const std::u16string title = OmnibusString(IDS_OMNIBUS_COPY_PAGE_LAYOUT);
  (new OmnibusCopyPageLayoutDlg(*this, title.c_str(), undoText))->RunOnCurrentSelection();
  return 0;
}

OmnibusCopyPageLayoutDlg::OmnibusCopyPageLayoutDlg(Omnibus& owner, const char16_t* title,
                                                   const char16_t* undoText)
    : OmnibusCopyWindow(owner, IDD_OMNIBUS_COPY_PAGES, title, undoText, 0, kControls, Settings()) {}

uint16_t OmnibusCopyPageLayoutDlg::OnInitializeWindow(HWND window) {
  const OmnibusPageCopySettings& s = Settings();
  ForgetClosedDocuments();
  measureLayout_.Initialize(window, s.measureLayout, 1);
  baselines_.Initialize(window, s.baselines, 1);
  spacing_.Initialize(window, s.spacing, 1);
  multimeasureRests_.Initialize(window, s.multimeasureRests, 1);
  staffStyles_.Initialize(window, s.staffStyles, 1);
  InitializeRange(window);
  return 1;
}

void OmnibusCopyPageLayoutDlg::EnableControls() {
  OmnibusCopyWindow::EnableControls();
  const uint16_t measures = measureLayout_.Value() != 0 ? 1 : 0;
  for (KivCheckBox* box : {&spacing_, &multimeasureRests_, &staffStyles_}) box->Enable(measures);
}

uint16_t OmnibusCopyPageLayoutDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  if (RangeCommand(window, controlId, handled)) return 1;
  for (KivCheckBox* box : {&measureLayout_, &baselines_, &spacing_, &multimeasureRests_, &staffStyles_})
    if (controlId == box->ControlId()) box->Toggle();
  if (controlId == IDC_OMNIBUS_PAGE_MEASURE_LAYOUT) EnableControls();
  return 1;
}

uint16_t OmnibusCopyPageLayoutDlg::CopyDialogToConfigData(HWND) {
  OmnibusPageCopySettings& s = Settings();
  CopyRangeToSettings();
  s.measureLayout = static_cast<uint16_t>(measureLayout_.Value());
  s.baselines = static_cast<uint16_t>(baselines_.Value());
  s.spacing = static_cast<uint16_t>(spacing_.Value());
  s.multimeasureRests = static_cast<uint16_t>(multimeasureRests_.Value());
  s.staffStyles = static_cast<uint16_t>(staffStyles_.Value());
  return 1;
}

uint16_t OmnibusCopyPageLayoutDlg::DoPlugIn(EREGION*, EREGION*) {
  const OmnibusPageCopySettings s = Settings();
  int32_t n = 0;
  if (!BeginInTarget(IDS_OMNIBUS_PAGES_PAST_END, &n)) return 0;
  const KivPartView source = SourceView();
  const KivPartView target = TargetView();
  const auto match = static_cast<enumInstMatchOption>(s.match);
  // 0 passes: until the target runs out of pages.
  int32_t passes = s.replicate ? s.times : 1;
  const int32_t step = s.last - s.first + 1;
  int32_t at = s.targetFirst;
  // The pages copied from: the source's at first. Within one view a later pass may write over them (pages
  // 1-2 onto 2, twice): the passes after the first copy the first pass's targets, which then hold what the
  // source held.
  int32_t from = s.first;
  int32_t to = s.last;
  // What the passes read of the pages they copy from, kept while no pass can have changed it: a pass that
  // copies the same pages again reads them no more.
  KivPageSourceReads reads;
  bool failed = false;
  for (;;) {
    if (!KivPage::CopyPageRangeLayout(source, static_cast<int16_t>(from), static_cast<int16_t>(to), target,
                                      static_cast<uint16_t>(at), s.Options(), match, &reads)) {
      failed = true;
      break;
    }
    if (at == s.targetFirst && source.IsSameView(target) && s.first >= 1 && s.last >= s.first) {
      from = s.targetFirst;
      to = from + (std::min<int32_t>(s.last, n) - s.first);
    }
    n = target.PageCount();
    at += step;
    if (passes != 0 && --passes == 0) break;
    // An empty or reversed range never moves the target on: one pass is all it can do.
    if (step <= 0 || at > n) break;
  }
  target.MakeCurrent();
  FX_UpdateLayout(static_cast<uint16_t>(s.targetFirst), 0);
  return EndInTarget(failed);
}
