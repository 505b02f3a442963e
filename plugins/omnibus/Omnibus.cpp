// The Omnibus command object and its dispatcher.
#include "plugins/omnibus/Omnibus.h"

#include "library/base/KivException.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivGeneralPrefs.h"
#include "library/regions/KivRegion.h"
#include "library/framework/KivModeless.h"
#include "plugins/omnibus/OmnibusBookmarksDlg.h"
#include "plugins/omnibus/OmnibusCopyLyrNumDlg.h"
#include "plugins/omnibus/OmnibusMoveExpsDlg.h"
#include "plugins/omnibus/OmnibusCopyPageLayoutDlg.h"
#include "plugins/omnibus/OmnibusCopySysLayout.h"
#include "plugins/omnibus/OmnibusModelessDialog.h"
#include "plugins/omnibus/OmnibusResizeStavesDlg.h"
#include "plugins/omnibus/OmnibusStrings.h"

namespace {

// The items whose command opens a modeless window.
constexpr uint32_t kWindowItems = 1u << Omnibus::kCopySystemLayout | 1u << Omnibus::kChangeLyricNumber |
                                  1u << Omnibus::kCopySystemBaselines | 1u << Omnibus::kCopyPageLayout |
                                  1u << Omnibus::kMoveExpressions | 1u << Omnibus::kResizeStaves |
                                  1u << Omnibus::kBookmarks;

}  // namespace

Omnibus::Omnibus(HWND hostWindow, uint16_t menuIndex)
    : Kiv(hostWindow, IDS_OMNIBUS_NAME, menuIndex, nullptr, 0), name_(IDS_OMNIBUS_NAME) {}

Omnibus::~Omnibus() = default;

// A null text from name_ becomes an empty string here, so callers never receive a null pointer.
const char16_t* Omnibus::Name() {
  return name_.Text() ? name_.Text() : u"";
}

// The range check comes first because shifting a 32-bit value by 32 or more is undefined. Index 16
// (Bookmarks) moves its set bit down to bit 0 and gives true; index 17 (Insert Measures) gives
// false, although kOpensWindow has it, since its dialog isn't modeless.
bool Omnibus::IsWindowItem(uint16_t index) {
  return index < kItemCount && (kWindowItems >> index & 1) != 0;
}

uint16_t Omnibus::WholeDocumentPromptId() {
  if (menuIndex_ == kQuintelFill) return IDS_OMNIBUS_FILL_WHOLE_DOCUMENT;
  // Only a quick run without a selection skips the prompt; a quick run with a selection still gets
  // it.
  if (menuIndex_ == kPositionPageOriented)
    return quickRun_ && NoSelection() ? 0 : IDS_OMNIBUS_POSITION_WHOLE_DOCUMENT;
  return 0;
}

// Writes one of three texts: the name with the selection's first measure, the name with the whole
// region, or the bare name. The buffer must hold kUndoTextUnits units.
void Omnibus::BuildUndoText(char16_t* buffer) {
  const uint32_t name = IDS_OMNIBUS_COMMAND + menuIndex_;
  switch (menuIndex_) {
    case kSplitGroups:
    case kJoinGroups: {
      KivRegion region;
      region.Assign(&region_);
      // This constructor takes a staff number, so the start slot is converted first. The result
      // covers one staff and one measure: a selection over measures 12 to 20 is described by
      // measure 12 alone.
      const KivRegion first(region.SlotToInst(region.startSlot), region.startMeas);
      SettingsDescription(buffer, kUndoTextUnits, first.Record(), name);
      return;
    }
    case kRestoreSystemLayout:
      if (!NoSelection()) {
        SettingsDescription(buffer, kUndoTextUnits, region_, name);
        return;
      }
      break;
    case kQuintelFill:
    case kPositionPageOriented:
      SettingsDescription(buffer, kUndoTextUnits, region_, name);
      return;
    default:
      break;
  }
  GetString(buffer, kUndoTextUnits, name);
}

// The 0 returned here discards nothing: DoPlugIn opens no edit for these items, so it has none to
// end or cancel.
uint16_t Omnibus::OpenWindow(OmnibusModelessDialog* window) {
  window->RunOnCurrentSelection();
  return 0;
}

// For the items that run inside an edit, the result decides its fate in DoPlugIn: nonzero keeps
// the changes, 0 cancels them. The title is found by adding the menu index to IDS_OMNIBUS_COMMAND,
// so the string ids must stay in the order of the Item enum.
uint16_t Omnibus::RunCommand(const char16_t* undoText) {
  const std::u16string title = OmnibusString(IDS_OMNIBUS_COMMAND + menuIndex_);
  switch (menuIndex_) {
    case kCopySystemLayout:
      return OpenWindow(
          new OmnibusCopySysLayout(*this, title.c_str(), undoText, OmnibusCopySysLayout::kLayout));
    case kCopySystemBaselines:
      return OpenWindow(
          new OmnibusCopySysLayout(*this, title.c_str(), undoText, OmnibusCopySysLayout::kBaselines));
    case kRestoreSystemLayout:
      return SystemRestore();
    case kCopyPageLayout:
      return OpenCopyPageLayout(undoText);
    case kResizeStaves:
      return OpenWindow(new OmnibusResizeStavesDlg(*this, title.c_str()));
    case kSplitGroups:
      return SplitGroups();
    case kJoinGroups:
      return JoinGroups();
    case kInsertMeasures:
      return InsertMeasures();
    case kInsertSystems:
      return InsertSystems();
    case kDeleteMeasures:
    case kDeleteSystems: {
      KivRegion region;
      region.Assign(&region_);
      const int16_t done = menuIndex_ == kDeleteMeasures ? region.DeleteMeasures() : region.DeleteSystems();
      return done ? 1 : 0;
    }
    case kRolledChords:
      return RolledChords();
    case kBookmarks:
      return OpenWindow(new OmnibusBookmarksDlg(*this, title.c_str()));
    case kChangeLyricNumber:
      return OpenWindow(new OmnibusCopyLyrNumDlg(*this, title.c_str()));
    case kMoveExpressions:
      return OpenWindow(new OmnibusMoveExpsDlg(*this, title.c_str()));
    // Fill 5-Beat Bars, the ties, the page-oriented expressions.
    case kQuintelFill:
      return QuintelFill5();
    case kArpeggiatedTies:
      return ArpeggiatedTies();
    case kLaissezVibrerTies:
      return LaissezVibrerTies();
    case kPositionPageOriented: {
      // Automatic Update Layout is off while the expressions are placed (the layout updated once as it goes
      // off), and as it was afterwards, whatever the command's result.
      KivGeneralPrefs prefs;
      const bool wasOn = prefs.SetAutoUpdateLayout(0) != 0;
      uint16_t placed = PositionPageOrientedExpressions();
      // The setting is put back only if it was on, so a user who keeps it off finds it still off.
      // A failed restore turns the result into 0, and DoPlugIn then cancels the whole edit, placed
      // expressions included.
      if (wasOn && !KivGeneralPrefs().RestoreAutoUpdateLayout()) {
        KivException::Raise(KivSaveEDataFailed("Omnibus::DoPlugIn", KivGeneralPrefs::kTag));
        placed = 0;
      }
      return placed;
    }
    default:
      return 0;
  }
}

// Both region arguments are ignored; the commands work from region_. The cache and the finds
// return before any edit is opened. The other items either reuse or open a window, or run between
// the start of an edit and its end or cancellation.
uint16_t Omnibus::DoPlugIn(EREGION*, EREGION*) {
  if (menuIndex_ == kCacheSystemLayout) return SystemCache();
  // The finds change nothing: no edit of their own (the host's selection dialog opens one).
  if (menuIndex_ == kFindArticulation) return FindArticulation();
  if (menuIndex_ == kFindExpression) return FindExpression();
  const bool window = IsWindowItem(menuIndex_);
  if (window) {
    // Windows are matched by menu index, not by class: an open Copy System Layout window (2)
    // doesn't stand in for Copy System Baselines (6), though both are OmnibusCopySysLayout.
    for (KivModeless* open = KivModeless::FirstOpenWindow(); open; open = open->NextOpenWindow()) {
      if (open->MenuIndex() == menuIndex_) {
        open->Reinvoke();
        return 0;
      }
    }
  }
  // Built for window items too, because some of them receive the text through RunCommand.
  char16_t undoText[kUndoTextUnits] = {};
  BuildUndoText(undoText);
  // A command may leave another document current. The starting one is noted so that it can be made
  // current again before the edit is ended or cancelled.
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  if (!window) FX_StartFinaleEdit_UTF16(undoText);
  uint16_t result = RunCommand(undoText);
  if (OmnibusErrorWithMessagePending() && KivException::ReportPending()) result = 0;
  if (!window) {
    if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
    // The pending error is tested again because reporting may not have cleared it. A result of 1
    // with no error ends the edit; a cancelled Insert Measures returns 0, and its edit is
    // cancelled.
    if (result != 0 && !OmnibusErrorWithMessagePending())
      FX_EndFinaleEdit();
    else
      FX_CancelFinaleEdit();
  }
  return result;
}
