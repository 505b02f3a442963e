// Sound scores at random: several staves, some measures in a staff's own time signature, two layers, second
// voices, chords up to the host's limit, tuplets, grace notes, ties (across barlines and system breaks too)
// and rests; smart shapes, text expressions on a staff or a staff list, a multimeasure rest, a linked part, a
// second document, and the records of RandomRecords.h. Every score made passes the integrity check.
#pragma once

#include <string>

#include "standin/host/Host.h"
#include "tests/support/Choices.h"

namespace kivtest {

struct RandomScoreShape {
  int staves = 0;
  int measures = 0;
  int16_t part = 0;  // the linked part's id (0: none)
};

// Builds a score of the choices as a new document of the host (made current) and answers it; with
// `second`, a smaller second document is built first (the score is current afterwards), its shape in
// `secondShape` when given.
standin::Document& BuildRandomScore(standin::Host& host, Choices& choices, bool second = false,
                                    RandomScoreShape* shape = nullptr,
                                    RandomScoreShape* secondShape = nullptr);

}  // namespace kivtest
