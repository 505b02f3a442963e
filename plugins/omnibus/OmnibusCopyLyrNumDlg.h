// OmnibusCopyLyrNumDlg: the window of Change Lyric Number. Go moves a whole lyric (a verse, chorus or section
// and its number) to another kind and number: its text (added to the end of the other lyric's text when that
// one has syllables, after the user agrees), every syllable of it on the entries, and with Move Baselines its
// baselines (the document-wide one and each staff's are copied, each system's moved). The window's choices
// outlive it until the host quits.
//
// Every write of a Go is kept and taken back when a later one is refused: a Go changes the whole lyric or
// nothing.
#pragma once

#include <cstdint>

#include "library/framework/KivCheckBox.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivPopupList.h"
#include "plugins/omnibus/OmnibusModelessDialog.h"
#include "plugins/omnibus/OmnibusStrings.h"

class KivRecordUndo;

class OmnibusCopyLyrNumDlg : public OmnibusModelessDialog {
 public:
  // The lyric numbers the fields take.
  static constexpr int32_t kHighestLyricNumber = 32767;

  OmnibusCopyLyrNumDlg(Omnibus& owner, const char16_t* title);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;

 private:
  // Whether the lyric can move, told to the user when not: numbers in range naming another lyric, a From
  // lyric with syllables; when the To lyric has syllables (their count given back), the user's leave to add
  // the lyric to its end, asked with `ask`, else the answer given last.
  uint16_t CheckLyrics(uint16_t ask, uint32_t& syllablesBefore);
  // The steps of a Go after its checks, in the score; 0 with the error pending when the lyric is to stay
  // as it was. Every write goes into `undo`.
  uint16_t MoveLyric(KivRecordUndo& undo, uint32_t syllablesBefore);
  uint16_t MoveSyllables(KivRecordUndo& undo, uint16_t syllablesBefore);
  uint16_t MoveBaselines(KivRecordUndo& undo);

  KivLyricKindPopup fromType_{IDC_OMNIBUS_LYRIC_FROM_TYPE};
  KivEditNumber fromNumber_{IDC_OMNIBUS_LYRIC_FROM_NUMBER, {0, kHighestLyricNumber}};
  KivLyricKindPopup toType_{IDC_OMNIBUS_LYRIC_TO_TYPE};
  KivEditNumber toNumber_{IDC_OMNIBUS_LYRIC_TO_NUMBER, {0, kHighestLyricNumber}};
  KivCheckBox moveBaselines_{IDC_OMNIBUS_LYRIC_MOVE_BASELINES};
  uint16_t agreedToAppend_ = 0;
};
