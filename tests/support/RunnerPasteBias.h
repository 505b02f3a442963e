// Ferry pastes that the paste check (RunnerPasteCheck.h) can judge, drawn more often than the runner's
// choices alone would: a Ferry window opened on a source where the music asks most of a paste (a measure
// whose second voice runs on past entries of the first voice that come after it in the frame; a slur from a
// lyric syllable, both its ends inside), left open more often and gone back to more often; there a target
// apart from the source (another staff, or measures after it) whose start is shifted in its measure or whose
// end comes before the source's run does, so that some source entries land past the target's last measure
// while others of the frame land inside; and the kinds the check holds ticked (Articulations, the entries'
// Smart Shapes; Paste Attributes Only cleared; Tuplets and Rhythmic Values now and then cleared so that two
// voices can be judged), then Paste pressed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "library/host/KivHostRecords.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Document.h"
#include "tests/support/Choices.h"
#include "tests/support/RandomScore.h"

namespace kivtest {

// Whether a new command of `plugIn` leaves its window open (Ferry's more often, so that a paste elsewhere follows).
bool LeavesWindowOpen(const std::string& plugIn, Choices& choices);

// Whether a new command is Ferry's, beside the runner's own draws of it.
bool PicksFerry(Choices& choices);

// Whether the runner goes back to a window left open in this step (more often while Ferry's is open).
bool GoesBackToWindow(unsigned kind, bool ferryOpen);

// The source of a Ferry command: now and then a region over a measure whose second voice runs on past later
// entries of the first, or over a slur from a lyric syllable; answers whether it picked one.
bool PickPasteSource(const standin::Document& document, const RandomScoreShape& shape, Choices& choices,
                     std::optional<EREGION>* selection, std::string* text);

// The target of a paste from `source` in the same document, apart from it; answers whether it picked one,
// and (`splitDrawn`) whether it is one where the source's second voice runs past its end.
bool PickPasteTarget(const standin::Document& document, const RandomScoreShape& shape, const EREGION& source,
                     Choices& choices, std::optional<EREGION>* selection, std::string* text,
                     bool* splitDrawn = nullptr);

// In Ferry's window: the kinds the paste check holds ticked now and then, then (`paste`) Paste pressed now and
// then. With `keepTimes` (a target that asks the paste to keep its times), most often Articulations ticked
// and Rhythmic Values, Tuplets and Paste Attributes Only cleared. Each action is a line of kivhost's script
// in `actions`.
void SetPasteKinds(standin::DialogUser& window, Choices& choices, bool paste, std::string* actions,
                   bool keepTimes = false);

}  // namespace kivtest
