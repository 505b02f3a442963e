// The integrity check of a document, like a database's consistency check: it reads every record and frame
// of the score and of every linked part's view and lists each violation of what a sound document is, one
// line each, beginning with where it is: a record ("'SMOS' (3, 0)", "in part 2" for a part's own version or
// layout) or an entry ("staff 1, measure 2, layer 1, entry 5"). An empty list: the document is sound.
//
// The rules, by family:
//   music         each layer's voices (the first, and each second voice from the entry that launches it,
//                 tuplets scaled) end within the measure's duration on their staff; entry numbers are unique
//                 in the document and not 0; an entry holds 0 to 12 notes (a note at least one); note ids
//                 are unique within their entry; a second-voice entry follows an entry that launches it;
//                 a note whose tie ends has a note of its pitch that starts a tie in the entry before it in
//                 its voice, and a note whose tie starts, when the entry after it holds its pitch, ties to it
//                 (of two notes at one pitch in a chord, either may be the tie's end)
//   details       each entry or note detail names an entry (and a note id) that exists; an entry's "has
//                 this detail" flags agree with its detail records, both ways
//   smart shapes  ends in measures and on staves that exist, the start not after the end, positions inside
//                 their measures, entries and note ids that exist with marks naming the shape, a link in
//                 every measure the shape crosses and none outside it, centre shapes named by a link of
//                 their shape in a measure after its start
//   expressions   assignments name a definition, a staff (or a staff list) that exist; definitions name a
//                 category and a text block (or shape) that exist; text blocks name a raw text that exists,
//                 and every raw text of text blocks is named by one; a measure's "holds items" bits agree
//                 with its items
//   regions       multimeasure rests inside the document and not overlapping; measure-number regions
//                 inside the document, not overlapping, with unique ids; separately placed numbers name a
//                 region that exists; staff-style assignments, staff lists, pages, systems, enductions
//                 and baselines name staves and systems that exist; page texts name a text block that
//                 exists; a view's systems cover each measure once
//   records       every record's tag is one the host keeps, its key has the shape of its tag's family, its
//                 size is the size the host makes; a part's own version has a score record; measures are
//                 numbered from 1 without a gap
// Not checked: the chain of entries (a frame keeps its entries as an array, there is no chain to break); a
// centre shape for each middle piece of a shape (the layout makes no centre shapes when systems change, so
// only those that links name are checked); text blocks and definitions that nothing names (the host keeps
// unused definitions, and text blocks are named from many kinds of record: only raw texts are checked).
#pragma once

#include <string>
#include <vector>

#include "standin/host/Document.h"

namespace standin {

// The violations of a document, in the order of the families above; empty when it is sound.
std::vector<std::string> CheckIntegrity(const Document& document);

}  // namespace standin
