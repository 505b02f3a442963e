// Change Lyric Number: the window's controls and its Go, which moves one lyric's text, syllables and
// baselines to another kind and number as one set of writes.
#include "plugins/omnibus/OmnibusCopyLyrNumDlg.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivStaffView.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivHostMenu.h"
#include "library/layout/KivBaseline.h"
#include "library/layout/KivLyricText.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivStaffSystem.h"
#include "library/notes/KivEntryRecordWrappers.h"
#include "library/notes/KivLyricAssign.h"

namespace {

constexpr char kContext[] = "short __cdecl OmnibusCopyLyrNumDlg::DoPlugIn(struct EREGION *,struct EREGION *)";
constexpr uint16_t kAnswerYes = 6;
// The host's tool whose command ends the run (the lyrics tool's neighbour in the library's table).
constexpr uint32_t kClosingTool = 23;

// What the window remembers until the host quits.
struct Settings {
  uint32_t fromType = KivLyricAssign::kVerse;
  int32_t fromNumber = 1;
  uint32_t toType = KivLyricAssign::kVerse;
  int32_t toNumber = 1;
  int32_t moveBaselines = 1;
};
Settings settings;

// The record tags of one kind of lyric: its syllables on the entries, its text, its document-wide and
// per-staff baselines, its per-system baselines. A kind other than a chorus or a section is a verse.
struct LyricKind {
  uint32_t syllables;
  uint32_t text;
  uint32_t staffBaseline;
  uint32_t systemBaseline;
};

LyricKind KindOf(uint32_t type) {
  if (type == KivLyricAssign::kChorus)
    return {KivLyricAssign::kChorus, KivLyricText::kChorusTag, KivBaseline::kChorusTag,
            KivBaseline::kSystemChorusTag};
  if (type == KivLyricAssign::kSection)
    return {KivLyricAssign::kSection, KivLyricText::kSectionTag, KivBaseline::kSectionTag,
            KivBaseline::kSystemSectionTag};
  return {KivLyricAssign::kVerse, KivLyricText::kVerseTag, KivBaseline::kVerseTag,
          KivBaseline::kSystemVerseTag};
}

}  // namespace

OmnibusCopyLyrNumDlg::OmnibusCopyLyrNumDlg(Omnibus& owner, const char16_t* title)
    : OmnibusModelessDialog(owner, IDD_OMNIBUS_LYRIC_NUMBER, title, 0, 0) {}

uint16_t OmnibusCopyLyrNumDlg::OnInitializeWindow(HWND window) {
  fromType_.Initialize(window, 0, 1);
  fromType_.SelectValue(settings.fromType);
  fromNumber_.Initialize(window, settings.fromNumber, 1);
  toType_.Initialize(window, 0, 1);
  toType_.SelectValue(settings.toType);
  toNumber_.Initialize(window, settings.toNumber, 1);
  moveBaselines_.Initialize(window, settings.moveBaselines, 1);
  fromNumber_.SetFocus();
  StartHostTimer(window);
  return 1;
}

uint16_t OmnibusCopyLyrNumDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  switch (controlId) {
    case IDOK:
      settings.fromType = fromType_.SelectedValue();
      settings.fromNumber = fromNumber_.Value();
      settings.toType = toType_.SelectedValue();
      settings.toNumber = toNumber_.Value();
      settings.moveBaselines = moveBaselines_.ValueShort();
      // Told and asked before Go opens its undoable edit, so that nothing to move leaves no edit behind.
      {
        const KivRememberedView remembered;
        KivScoreView().MakeCurrent();
        uint32_t syllablesBefore = 0;
        agreedToAppend_ = 0;
        if (!CheckLyrics(1, syllablesBefore)) break;
      }
      OnGo(window, handled, 0, 0);
      break;
    case IDCANCEL:
      *handled = 1;
      Close(window);
      break;
    case IDC_OMNIBUS_LYRIC_MOVE_BASELINES:
      moveBaselines_.Toggle();
      break;
    case IDC_OMNIBUS_LYRIC_FROM_TYPE:
      fromType_.HandleSelectionChange(controlId, notification);
      break;
    case IDC_OMNIBUS_LYRIC_TO_TYPE:
      toType_.HandleSelectionChange(controlId, notification);
      break;
    default:
      break;
  }
  return 1;
}

uint16_t OmnibusCopyLyrNumDlg::CheckLyrics(uint16_t ask, uint32_t& syllablesBefore) {
  const auto valid = [](int32_t number) { return number >= 1 && number <= kHighestLyricNumber; };
  if (!valid(settings.fromNumber) || !valid(settings.toNumber) ||
      (settings.fromNumber == settings.toNumber &&
       KindOf(settings.fromType).syllables == KindOf(settings.toType).syllables)) {
    ShowAlertMessageId(HostWindow(), 0, IDS_OMNIBUS_LYRIC_NUMBERS_INVALID);
    return 0;
  }
  const bool earlier = KivException::IsPending();
  KivLyricText from(KindOf(settings.fromType).text, static_cast<uint16_t>(settings.fromNumber));
  if (!from.Load() || from.SyllableCount() == 0) {
    if (!earlier) KivException::DiscardPending();
    ShowAlertMessageId(HostWindow(), 0, IDS_OMNIBUS_NO_LYRICS, static_cast<int>(settings.fromNumber));
    return 0;
  }
  KivLyricText to(KindOf(settings.toType).text, static_cast<uint16_t>(settings.toNumber));
  const bool toExists = to.Load() != 0;
  if (!toExists && !earlier) KivException::DiscardPending();
  syllablesBefore = toExists ? to.SyllableCount() : 0;
  if (syllablesBefore == 0) return 1;
  if (!ask) return agreedToAppend_;
  agreedToAppend_ =
      ShowDontShowAgainAlert(this, Window(), KivAlert::kYesNo, IDS_OMNIBUS_LYRICS_EXIST,
                             static_cast<int>(settings.toNumber), static_cast<int>(settings.fromNumber),
                             static_cast<int>(settings.toNumber)) == kAnswerYes;
  return agreedToAppend_;
}

uint16_t OmnibusCopyLyrNumDlg::DoPlugIn(EREGION*, EREGION*) {
  const KivRememberedView remembered;
  KivScoreView().MakeCurrent();
  uint32_t syllablesBefore = 0;
  if (!CheckLyrics(0, syllablesBefore)) return 0;
  KivRecordUndo undo;
  if (MoveLyric(undo, syllablesBefore)) {
    remembered.Restore();
    FX_ExecuteMenuItem(ToolMenuCommand(kClosingTool));
    return 1;
  }
  undo.Undo();
  return 0;
}

uint16_t OmnibusCopyLyrNumDlg::MoveLyric(KivRecordUndo& undo, uint32_t syllablesBefore) {
  const LyricKind from = KindOf(settings.fromType);
  const LyricKind to = KindOf(settings.toType);
  KivLyricText fromText(from.text, static_cast<uint16_t>(settings.fromNumber));
  KivLyricText toText(to.text, static_cast<uint16_t>(settings.toNumber));
  if (!fromText.Load()) return 0;
  std::u16string joined(fromText.Text());
  if (syllablesBefore > 0) {
    if (!toText.Load()) return 0;
    joined = std::u16string(toText.Text()) + u"\r\r" + joined;
  }
  if (!toText.SetText(joined.c_str()) || !undo.Commit(toText, kContext, false)) return 0;
  if (!MoveSyllables(undo, static_cast<uint16_t>(syllablesBefore))) return 0;
  if (settings.moveBaselines && !MoveBaselines(undo)) return 0;
  // An empty text is the lyric's removal.
  fromText.ClearText();
  return undo.Commit(fromText, kContext, false);
}

uint16_t OmnibusCopyLyrNumDlg::MoveSyllables(KivRecordUndo& undo, uint16_t syllablesBefore) {
  const LyricKind from = KindOf(settings.fromType);
  const LyricKind to = KindOf(settings.toType);
  const auto fromNumber = static_cast<uint16_t>(settings.fromNumber);
  // The lyric's syllables first, then the writes: the last first, so that a deletion never moves a
  // syllable still to come (the host closes up an entry's list behind a deleted one). A walk the host cut
  // short looks like the end of the syllables, so the walk is made again until a second or later walk finds
  // none left: the lyric's text goes only when no syllable names it any more.
  for (uint32_t walks = 0;; ++walks) {
    std::vector<KivLyricFloatRecord> found;
    KivLyricFloatRecord walk(from.syllables, 0, 0, 0);
    while (walk.LoadNext())
      if (walk.Record().lyric == fromNumber) found.push_back(walk);
    if (found.empty()) {
      if (walks > 0) return 1;
      continue;
    }
    for (auto syllable = found.rbegin(); syllable != found.rend(); ++syllable) {
      syllable->Record().lyric = static_cast<uint16_t>(settings.toNumber);
      syllable->Record().syllable = static_cast<uint16_t>(syllable->Record().syllable + syllablesBefore);
      if (from.syllables == to.syllables) {
        if (!undo.Commit(*syllable, kContext, false)) return 0;
        continue;
      }
      KivLyricFloatRecord moved(to.syllables, static_cast<int16_t>(syllable->Cmper1()),
                                static_cast<int16_t>(syllable->Cmper2()), -1);
      moved.Record() = syllable->Record();
      if (!undo.Commit(moved, kContext, false) || !undo.Delete(*syllable, kContext)) return 0;
    }
  }
}

uint16_t OmnibusCopyLyrNumDlg::MoveBaselines(KivRecordUndo& undo) {
  const LyricKind from = KindOf(settings.fromType);
  const LyricKind to = KindOf(settings.toType);
  const auto fromNumber = static_cast<int16_t>(settings.fromNumber);
  const auto toNumber = static_cast<int16_t>(settings.toNumber);

  // The document-wide baseline: copied, the From record kept.
  KivLyricBaseline documentFrom(from.staffBaseline, 0, 0, -1);
  if (documentFrom.LoadForLyricNumber(static_cast<uint16_t>(fromNumber))) {
    KivLyricBaseline documentTo(to.staffBaseline, 0, 0, -1);
    if (!documentTo.LoadForLyricNumber(static_cast<uint16_t>(toNumber))) documentTo.Reset(-1);
    documentTo.SetValue(documentFrom.Value());
    documentTo.SetLyricNumber(static_cast<uint16_t>(toNumber));
    if (!undo.Commit(documentTo, kContext, false)) return 0;
  }
  // Each staff's: copied.
  for (uint16_t slot = 1;; ++slot) {
    const uint16_t staff = FX_SlotToInst(slot, 0);
    if (staff == 0) break;
    KivLyricBaseline staffFrom(from.staffBaseline, 0, static_cast<int16_t>(staff), -1);
    KivLyricBaseline staffTo(to.staffBaseline, 0, static_cast<int16_t>(staff), -1);
    if (!staffFrom.TransferBaseline(staffTo, fromNumber, toNumber, &undo)) return 0;
  }
  // Each system's, in the score and every part: moved. Only the staves of a system that hold a baseline of
  // either kind are visited (a system's staff without one has nothing to move): one walk over each kind's
  // records of the view finds them.
  KivPartView part(FX_GetCurrentEnigmaDocument(), -1);
  const KivRememberedView score;
  while (part.MoveToNextPart()) {
    if (!part.IsLoaded()) continue;
    part.MakeCurrent();
    std::set<std::pair<uint16_t, uint16_t>> held;  // (system, staff)
    for (const uint32_t tag : {from.systemBaseline, to.systemBaseline}) {
      const bool earlier = KivException::IsPending();
      KivLyricBaseline walk(tag, 0, 0, 0);
      while (walk.LoadNextOrRaise(kContext))
        held.emplace(static_cast<uint16_t>(walk.Cmper1()), static_cast<uint16_t>(walk.Cmper2()));
      if (!earlier && KivException::IsPending()) return 0;
    }
    // The systems from the first, while they load, up to the last that holds one.
    for (uint16_t number = 1; !held.empty() && number <= held.rbegin()->first; ++number) {
      const bool pending = KivException::IsPending();
      const KivStaffSystem system(number);
      if (!system.IsLoaded()) {
        if (!pending) KivException::DiscardPending();
        break;
      }
      // Its staves that hold one, in the order of its slots.
      std::vector<std::pair<uint16_t, uint16_t>> staves;  // (slot, staff)
      for (auto at = held.lower_bound({number, 0}); at != held.end() && at->first == number; ++at)
        if (const uint16_t slot = FX_InstToSlot(at->second, number); slot != 0) staves.emplace_back(slot, at->second);
      std::sort(staves.begin(), staves.end());
      for (const auto& [slot, staff] : staves) {
        KivLyricBaseline systemFrom(from.systemBaseline, static_cast<int16_t>(number),
                                    static_cast<int16_t>(staff), -1);
        KivLyricBaseline systemTo(to.systemBaseline, static_cast<int16_t>(number),
                                  static_cast<int16_t>(staff), -1);
        if (!systemFrom.TransferBaseline(systemTo, fromNumber, toNumber, &undo)) return 0;
      }
    }
  }
  return 1;
}
