// The records a score at random holds beside its music (RandomScore.h adds them once its music is built):
// details on entries (articulations, lyric syllables, note and tie details, slurs attached to entries with
// their marks), shape expressions, several measure-number regions with numbers placed separately, page texts
// and titles (on pages a part lacks too, and a part's own version), staff styles assigned in the score and
// in a part, and staves with a key of their own. Each kind comes from the stand-in's builders; every record
// names what exists, so the document stays sound.
#pragma once

#include <vector>

#include "standin/host/Document.h"
#include "tests/support/Choices.h"

namespace kivtest {

// Adds records at random to a built score of `staves` staves and `measures` measures; `durations` is each
// staff's measure duration (index staff - 1, measure - 1).
void AddRandomRecords(standin::Document& document, Choices& choices,
                      const std::vector<std::vector<int>>& durations);

// A staff's own key (a key value as the host keeps it) in every measure, beside the measures' keys.
void PutStaffKey(standin::Document& document, uint16_t staff, uint16_t key);

}  // namespace kivtest
