// What a user writes and does more often than the runner's choices alone would draw it, where faults hide
// that the runner met too seldom:
//   - second voices that run on past their launching entry: a short launcher (an eighth, a sixteenth) under a
//     voice that goes on to fill the measure, in the layers of RandomMusic.h and RandomScoreExtras.h, so that
//     the first voice's entries after the launcher start before the second voice's last ones, and those
//     entries articulated now and then;
//   - a transposition over a chord whose unison ties on: Capo's selection now and then ends right after such
//     a chord, or starts right after it, so that one end of the unison's ties moves and the other stays;
//   - a Ferry paste onto a target where the source's second voice runs past its end, which keeps the target's
//     times (RunnerPasteBias.h's SetPasteKinds with `keepTimes`);
//   - a staff now and then doubling the one above (colla parte: the same music on two staves);
//   - a slur from a lyric syllable copied whole by Ferry: a target whose entries stand at the times of both
//     its ends, the same measures' length (a doubling staff's most often), with Lyric Assignments ticked;
//   - a layout changed, then copied and the copy undone: after a command that moved systems, the copy of its
//     view's layout (SequenceBias's) comes before a window left open and before the host's own update; the
//     commands that move systems are drawn now and then among those that rewrite the document.
#pragma once

#include <optional>
#include <string>

#include "library/host/KivHostRecords.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Document.h"
#include "tests/support/Choices.h"
#include "tests/support/RandomScore.h"
#include "tests/support/RandomScoreExtras.h"

namespace kivtest {

// Whether a staff doubles the first layer of the staff above, colla parte (the same rhythms, so that a
// paste from one staff onto the other finds entries at the times of the source's).
bool DoublesStaffAbove(Choices& choices);

// The first voice's entries after a second voice articulated now and then (when the score defines
// articulations): what a paste that stops at the second voice's end would leave behind.
void ArticulateAfterSecondVoices(standin::Document& document, Choices& choices);

// The launching entry's value of a second voice: now and then a short one (an eighth or a sixteenth, within
// `left`) whose voice goes on until it fills the room (`runsOn` set), else `drawn`.
int SecondVoiceLauncher(Choices& choices, int drawn, int left, bool* runsOn);

// Capo's selection, now and then, at a chord whose unison (two notes of one pitch) starts a tie: it ends
// right after the chord, or starts right after it. Answers whether it picked one.
bool PickTransposedUnison(const standin::Document& document, const RandomScoreShape& shape, Choices& choices,
                          std::optional<EREGION>* selection, std::string* text);

// A target for a Ferry paste from `source` (whole measures of one staff) that holds a slur from a lyric
// syllable, both its ends inside: measures of another staff, or of the same staff after the source, of the
// same lengths, whose frames hold entries at the times of both ends. Answers whether it picked one.
bool PickLyricShapeTarget(const standin::Document& document, const RandomScoreShape& shape,
                          const EREGION& source, Choices& choices, std::optional<EREGION>* selection,
                          std::string* text);

// In Ferry's window, for a lyric shape's target: Lyric Assignments ticked (the lyric shapes go with them).
void TickLyricAssignments(standin::DialogUser& window, std::string* actions);

// Whether the next step copies the layout of the view the last command laid out (one that moved systems),
// before a window left open and before the host's own update; `bias` is told to pick the copy.
bool CopiesLayoutNext(SequenceBias& bias, Choices& choices);

// Whether the runner's draw of one item among those that rewrite the document takes one that moves systems.
bool DrawsLayoutChange(unsigned how, Choices& choices);

}  // namespace kivtest
