// The integrity check of a document, like a database's consistency check: it reads every record and frame
// of the score and of every linked part's view and lists each violation of what a sound document is, one
// line each, beginning with where it is: a record as a document file names it ("'SMOS' (3, 0)"; a tag whose
// bytes don't print with what the record is, "multimeasure rest 0x4F025849 (3, 0)"; "smart shape 1",
// "centre shape 2 of smart shape 1"; "in part 2" for a part's own version or layout) or an entry ("staff 1,
// measure 2, layer 1, entry 5"). An empty list: the document is sound.
//
// The rules, by family:
//   music         each layer's voices (the first, and each second voice from the entry that launches it,
//                 tuplets scaled) end within the measure's duration on their staff; entry numbers are unique
//                 in the document and not 0; an entry holds 0 to 12 notes (a note at least one); note ids
//                 are unique within their entry; a second-voice entry follows an entry that launches it
//   ties          in each voice (the first; each second voice; over a barline, the first voice from the
//                 staff's layer in the measure before, and the second voice where the measure before ends in
//                 one, launched by its last entry that takes time, and this one starts in one, launched by
//                 its first): a note whose tie ends has a note of its pitch that starts a tie in the entry
//                 before it in its voice or in a grace note between the two (the host's search for a tie's
//                 other end passes over grace notes, so a grace note ties into the next entry of its voice
//                 that takes time); a note whose tie starts, in that entry or such a grace note, when the
//                 entry after it holds its pitch, ties to it (of two notes at one pitch in a chord, either
//                 may be the tie's end); across a change of key pitches are not compared
//   details       each entry or note detail names an entry (and a note id) that exists; an entry's "has
//                 this detail" flags agree with its detail records, both ways
//   smart shapes  ends in measures and on staves that exist, the start not after the end, positions inside
//                 their measures, entries and note ids that exist with marks naming the shape, a link in
//                 every measure the shape crosses and none outside it, centre shapes named by a link of
//                 their shape in a measure after its start
//   expressions   assignments in a measure that exists, naming a definition, a staff (or a staff list) that
//                 exist; definitions name a category and a text block (or shape) that exist; text blocks
//                 name a raw text that exists, and every raw text of text blocks is named by one; a measure's
//                 "holds items" bits agree with its items
//   regions       multimeasure rests inside the document and not overlapping; measure-number regions
//                 inside the document, not overlapping, with unique ids; separately placed numbers name a
//                 region that exists; staff-style assignments, staff lists, pages, systems, enductions
//                 and baselines name staves and systems that exist; page texts name a text block that
//                 exists; a view's systems cover each measure once; the selection names staves and
//                 measures that exist, positions within their measures, and does not end before it starts;
//                 the part in view and the current part are the score or a linked part the document has
//   records       every record's tag is one the host keeps, its key has the shape of its tag's family, its
//                 size is the size the host makes; a part's own version has a score record, and only of a
//                 record a part may keep its own version of (so a part keeps no multimeasure rest of its
//                 own: the host shares them); measures are numbered from 1 without a gap
// and, of an edit rather than of a document:
//   definitions   an edit makes no definition equal to one the document held before it
//                 (DuplicateDefinitions below)
// Not checked: the chain of entries (a frame keeps its entries as an array, there is no chain to break); a
// centre shape for each middle piece of a shape (the layout makes no centre shapes when systems change, so
// only those that links name are checked); text blocks and definitions that nothing names (the host keeps
// unused definitions, and text blocks are named from many kinds of record: only raw texts are checked); a
// tie that ends on a grace note (the host's search ends no tie there).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "standin/host/Document.h"

namespace standin {

// The violations of a document, in the order of the families above; empty when it is sound.
std::vector<std::string> CheckIntegrity(const Document& document);

// The rule of definitions: a command makes no definition equal in every byte to one the document already
// holds, for it could reuse that one. The definitions are text expressions ("TDOS"), shape expressions
// ("OD\3O"), articulations ("XI\4O"), custom lines ("slOS") and marking categories ("CM\3O"). Two of one
// kind are equal when their records are, byte for byte, but for the numbers of the records they carry,
// which are compared by what those records hold, byte for byte: a text expression's text block (and the
// block's raw text and frame shape), category (its number; the word's flags are compared as bytes) and
// enclosure; a shape expression's shape and category; an articulation's main and flipped shapes where its
// flags say it draws them; a custom line's cap shapes where its caps are shapes, and its five texts; a
// category's name, and the staff list its expressions use (the score's and the parts' staves and the
// list's name). A shape is its record and its raw record; a record that isn't there is equal only to one
// that isn't there either.
// Each line names a definition for which `isNew` holds (one the command made) that equals one for which it
// doesn't (one the document held before), as a record is named above: "'TDOS' (5, 0): equal in every byte,
// with what it carries, to 'TDOS' (2, 0), which the document held before". Two new definitions equal to
// each other are not this rule's. The cost is that of the definitions of the kinds the command made.
// Exempt are only a command where the user asked for new definitions (Ferry's "Create New Definitions When
// Moving To Another Document") and a run in which the host refused a read of the command's search for an
// equal definition (the command could not see the one it would reuse): the host can't tell either, so
// whoever drives such a run takes what it made twice (Host::TakeDefinitionsMadeTwice) and checks it.
std::vector<std::string> DuplicateDefinitions(const RecordStore& records,
                                              const std::function<bool(uint32_t, const RecordKey&)>& isNew);
// The definitions of `after` that `before` lacks and that equal one that both hold (`before` and `after`:
// a document's records before and after commands, for example two snapshots).
std::vector<std::string> NewDuplicateDefinitions(const RecordStore& before, const RecordStore& after);
// The definitions that the document's open edit made (from its outermost start), as the host asks at the
// end of each kept edit (Host::DefinitionsMadeTwice).
std::vector<std::string> DuplicateDefinitionsOfEdit(const Document& document);

}  // namespace standin
