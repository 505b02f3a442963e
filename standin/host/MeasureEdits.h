// Inserting and deleting measure stacks as the host does it (FX_InsertMeasures, FX_DeleteMeasures). Every
// record keyed by a measure moves with its measure, in the score and in every part:
//   keyed by the measure (cmper1): measures ("SMOS"), smart-shape measure links, expression assignments,
//     multimeasure rests, the score's beat charts, text repeats, and each view's frozen systems ("MFto");
//   keyed by a staff and the measure (cmper2): measure floats, frame holders (with their frames), chords,
//     measure texts, separately placed measure numbers;
// and the measures named inside a few records follow: the end of a multimeasure rest and of a frozen
// system (a run that holds the place where measures are inserted grows), the two ends of a smart shape, the
// range of each view's staff-style assignments; a smart shape that crosses inserted measures gets a link in
// each of them. Records keyed by a deleted measure go; a rest, frozen system
// or staff-style assignment left without a measure goes; a smart shape with an end in deleted measures goes
// with its centre shapes, its links and its entry marks in the measures that stay (a measure or an entry left
// without any loses the flag that says it has some). The entries of the deleted measures go with every
// record keyed by their numbers (HostCommands.h, DropEntryRecords); a tie into the measure after them (in the
// first voice, or in a second voice that starts it) loses its end, its start gone with them, unless the entry
// now before it, or a grace note that leads into it, starts a tie of its pitch (TieLinks.h): the two then
// make one tie; a tie start there into a note of its pitch that ends none goes too. The selection follows
// its measures (one that holds the place of new measures grows by them) and keeps those of it that stay (a
// selection of deleted measures only is cleared): it never names a measure the document no longer has, nor
// a position in a measure that took another's number. Then every view's layout is updated (Layout.h).
//
// The host leaves alone what the plug-ins repair themselves: the ranges of measure-number regions, the
// measures and pages that bookmarks name, the targets of repeats, a linked part's own widths and beat
// charts (PartSpacing.h: not moved; dropped from the first measure that moves on), system layouts
// beyond the measure ranges that the layout update writes.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/host/Document.h"

namespace standin {

// Inserts `count` measures before measure `before` (1 .. the last measure + 1). A new measure takes the time
// signature and key of the measure before it (of measure 1 when inserted at the start), no beat chart and a
// default frame holder on every staff. False (nothing changed) for a count of 0 or a place outside the
// document, or when the document would have more than kKivMostMeasures measures (KivLayoutRecords.h).
bool InsertMeasures(Document& document, uint16_t before, uint16_t count);

// Deletes the measures first .. first + count - 1. False (nothing changed) for a count of 0, a first measure
// the document doesn't have, or a range that would leave the document without measures; a range that runs
// past the last measure stops there.
bool DeleteMeasures(Document& document, uint16_t first, uint16_t count);

// Takes smart shapes away with their centre shapes, their links and their entry marks (a measure or an entry
// left without any loses the flag that says it has some), as the host does with a shape whose entries go.
void DropSmartShapes(Document& document, const std::vector<int32_t>& shapes);

}  // namespace standin
