// A selection at random, drawn where the music is: whole measures, a stretch within measures whose ends
// fall on entries that matter (a tuplet's inner entry, a grace note, a second voice, a chord at the
// limit, a smart shape's end, a tie) so that a region's edge cuts through them, one place, the whole
// document, none, and now and then an empty stretch (its end at its start). The host hands a plug-in no
// reversed region (a selection dragged from right to left is one from left to right), so neither does this.
#pragma once

#include <optional>
#include <string>

#include "library/host/KivHostRecords.h"
#include "standin/host/Document.h"
#include "tests/support/Choices.h"
#include "tests/support/RandomScore.h"

namespace kivtest {

// A selection of the document; `text` tells it for the report.
std::optional<EREGION> PickSelection(const standin::Document& document, const RandomScoreShape& shape,
                                     Choices& choices, std::string* text);

}  // namespace kivtest
