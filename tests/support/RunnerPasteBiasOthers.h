// Courier pastes and Omnibus system-layout copies that the paste checks (RunnerPasteCheckCourier.h,
// RunnerPasteCheckOmnibus.h) can judge, drawn more often than the window's choices at random alone would:
// in Courier's window Titles On Single Pages ticked, All pages or page 1 chosen, the titles started at page 1
// or 2, Replicate mostly cleared and Paste to All Open Documents cleared; in Copy System Layout's window a
// Range of one or two systems from system 1 or 2, started on the next system (so that source and target
// overlap) or further on, Replicate now and then ticked for two or three passes, Include System Margins now
// and then ticked; and such a command picked now and then, Copy System Layout in page view. Back at such a window, its action is then pressed now and then.
#pragma once

#include <string>

#include "standin/host/DialogUser.h"
#include "tests/support/Choices.h"

namespace kivtest {

// Whether a new command is Courier's or Omnibus's Copy System Layout, beside the runner's own draws: its
// plug-in and the start of its item's text; `pageView`: whether the user works in page view for it (the item
// is enabled only there).
bool PicksCopy(Choices& choices, std::string* plugIn, std::u16string* item, bool* pageView);

// In Courier's or Copy System Layout's window: the choices above now and then, then (`act`) Paste or Go
// pressed now and then. Each action is a line of kivhost's script in `actions`.
void SetCopyChoices(standin::DialogUser& window, Choices& choices, bool act, std::string* actions);

}  // namespace kivtest
