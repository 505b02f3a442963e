// The system-layout window: its own boxes, the defaults of layout mode, and Go.
#include "plugins/omnibus/OmnibusCopySysLayout.h"

#include <algorithm>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivStaffSystem.h"
#include "library/layout/KivSystemBaselines.h"
#include "plugins/omnibus/Omnibus.h"

namespace {

constexpr OmnibusCopyWindow::Controls kControls = {
    IDC_OMNIBUS_SYS_SOURCE_DOC,  IDC_OMNIBUS_SYS_SOURCE_PART, IDC_OMNIBUS_SYS_ALL,
    IDC_OMNIBUS_SYS_SINGLE,      IDC_OMNIBUS_SYS_RANGE,       IDC_OMNIBUS_SYS_SINGLE_NUMBER,
    IDC_OMNIBUS_SYS_RANGE_FIRST, IDC_OMNIBUS_SYS_RANGE_LAST,  IDC_OMNIBUS_SYS_SOURCE_RANGE,
    IDC_OMNIBUS_SYS_TARGET_DOC,  IDC_OMNIBUS_SYS_TARGET_PART, IDC_OMNIBUS_SYS_TARGET_FIRST,
    IDC_OMNIBUS_SYS_REPLICATE,   IDC_OMNIBUS_SYS_TIMES,       IDC_OMNIBUS_SYS_BY_NAME,
    IDC_OMNIBUS_SYS_BY_NUMBER,   IDC_OMNIBUS_SYS_MATCH_LABEL};

// A check box of the window just made shows cleared: it is given its state only when it is checked or is to
// be disabled.
void InitializeBox(KivCheckBox& box, HWND window, uint16_t value, uint16_t enable) {
  if (value != 0 || enable == 0)
    box.Initialize(window, value, enable);
  else
    box.Bind(window);
}

bool ChordsAllowed() {
  return (KivModule::HostVersion() & 0xFF000000) >= Omnibus::kPageLayoutVersion;
}

}  // namespace

OmnibusSystemCopySettings& OmnibusCopySysLayout::Settings() {
  static OmnibusSystemCopySettings settings;
  return settings;
}

OmnibusCopySysLayout::OmnibusCopySysLayout(Omnibus& owner, const char16_t* title, const char16_t* undoText,
                                           uint16_t mode)
    : OmnibusCopyWindow(owner, IDD_OMNIBUS_COPY_SYSTEMS, title, undoText, 1, kControls, Settings()),
      mode_(mode) {}

void OmnibusCopySysLayout::ProposeDefaults() {
  OmnibusSystemCopySettings& s = Settings();
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  const int16_t part = FX_GetCurrentPartID();
  if (s.sourceDocument != document || s.sourcePart != part || s.targetDocument != document ||
      s.targetPart != part)
    return;
  FXWindowInfo info{};
  if (FX_GetCurrentWindowInfo(&info) != 0 && info.pageView != 0 && info.page > 0) {
    const bool pending = KivException::IsPending();
    KivPage page(info.page);
    if (page.IsLoaded())
      s.targetFirst = static_cast<int16_t>(page.FirstSystem());
    else if (!pending)
      KivException::DiscardPending();  // no page shown: the remembered value stands
  }
  if (s.targetFirst < 1 && HasSelection())
    s.targetFirst = static_cast<int16_t>(KivStaffSystem::SystemHolding(SelectionRegion().startMeas));
  s.choice = kOmnibusSingle;
  s.replicate = 0;
  s.times = 0;
  s.first = s.last = static_cast<int16_t>(s.targetFirst - 1 > 0 ? s.targetFirst - 1 : 0);
}

uint16_t OmnibusCopySysLayout::OnInitializeWindow(HWND window) {
  OmnibusSystemCopySettings& s = Settings();
  ForgetClosedDocuments();
  if (mode_ == kLayout) ProposeDefaults();
  if (!ChordsAllowed()) s.chords = 0;
  InitializeBox(margins_, window, s.margins, 1);
  InitializeBox(lyrics_, window, s.lyrics, 1);
  InitializeBox(expressions_, window, s.expressions, 1);
  InitializeBox(chords_, window, s.chords, ChordsAllowed() ? 1 : 0);
  if (mode_ == kBaselines) margins_.Show(0);
  InitializeRange(window);
  return 1;
}

uint16_t OmnibusCopySysLayout::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  if (RangeCommand(window, controlId, handled)) return 1;
  for (KivCheckBox* box : {&margins_, &lyrics_, &expressions_, &chords_})
    if (controlId == box->ControlId()) box->Toggle();
  return 1;
}

uint16_t OmnibusCopySysLayout::CopyDialogToConfigData(HWND) {
  OmnibusSystemCopySettings& s = Settings();
  CopyRangeToSettings();
  // The boxes are plain check boxes: only the window checks or clears them, and each keeps the state it gave.
  s.margins = static_cast<uint16_t>(margins_.ValueShort());
  s.lyrics = static_cast<uint16_t>(lyrics_.ValueShort());
  s.expressions = static_cast<uint16_t>(expressions_.ValueShort());
  s.chords = static_cast<uint16_t>(chords_.ValueShort());
  return 1;
}

uint16_t OmnibusCopySysLayout::DoPlugIn(EREGION*, EREGION*) {
  const OmnibusSystemCopySettings s = Settings();
  if (s.first == 0) {
    ShowAlertMessageId(hostWindow_, 0, IDS_OMNIBUS_NO_SOURCE_SYSTEM);
    return 0;
  }
  int32_t n = 0;
  if (!BeginInTarget(IDS_OMNIBUS_SYSTEMS_PAST_END, &n)) return 0;
  const KivPartView source = SourceView();
  const KivPartView target = TargetView();
  const auto match = static_cast<enumInstMatchOption>(s.match);
  int32_t passes = s.replicate && s.times > 1 ? s.times : 1;
  int32_t at = s.targetFirst;
  // The systems copied from: the source's at first. Within one view a later pass may write over them (systems
  // 2-3 onto 3, twice): the passes after the first copy the first pass's targets, which then hold what the
  // source held.
  int32_t from = s.first;
  int32_t to = s.last;
  bool failed = false;
  // The kinds of baseline the source view holds none of, walked once for all the passes.
  KivSystemBaselinesSeen seen;
  while (passes > 0 && at <= n) {
    if (mode_ == kLayout && !failed)
      failed =
          !KivStaffSystem::TransferSystemLayout(source, static_cast<int16_t>(from), static_cast<int16_t>(to),
                                                target, static_cast<int16_t>(at), s.margins ? 0 : 1, match);
    if (!failed)
      failed =
          !TransferSystemBaselines(source, static_cast<uint16_t>(from), static_cast<uint16_t>(to), target,
                                   static_cast<uint16_t>(at), s.lyrics, s.expressions, s.chords, match,
                                   &seen);
    if (at == s.targetFirst && source.IsSameView(target) && s.first >= 1 && s.last >= s.first) {
      from = s.targetFirst;
      to = from + (std::min<int32_t>(s.last, n) - s.first);
    }
    at += s.last - s.first + 1;
    --passes;
  }
  if (mode_ == kLayout && !failed) {
    target.MakeCurrent();
    FX_UpdateLayout(1, 0);
  }
  return EndInTarget(failed);
}
