// Regions of a document as the host hands them to plug-ins (EREGION): the whole document, and the user's
// selection written as text ("1:1.0-3:2.2047": staff 1, measure 1, position 0 to staff 3, measure 2,
// position 2047; "end" stands for 0x7FFFFFFF, the end of the measure).
#pragma once

#include <optional>
#include <string>

#include "standin/host/Document.h"

namespace standin {

// Staff list 0 from slot 1 to the last slot, measure 1 position 0 to the last measure's end (0x7FFFFFFF).
EREGION WholeDocumentRegion(const Document& document);

// The region that a selection text names in the document's staff order; none, with the reason in `error`,
// when the text doesn't parse, names a staff or measure that the document doesn't have, a position past its
// measure's end on its staff (0 to the measure's duration, or "end"), or is reversed (its start after its end:
// a later staff, measure or position).
std::optional<EREGION> ParseSelection(const Document& document, const std::string& text,
                                      std::string* error = nullptr);

// A region written as a selection text (the staves of its slots in its list), as ParseSelection reads it.
std::string SelectionText(const Document& document, const EREGION& region);

// Whether a region lies within the document as a selection must: its text reads back (ParseSelection), so
// its staves and measures are the document's and its positions within their measures; else the reason in
// `error`, after the text.
bool SelectionFits(const Document& document, const EREGION& region, std::string* error = nullptr);

// The host never leaves a selection on what the document no longer has: after an edit is cancelled or undone
// (the measures it inserted gone), a selection that no longer fits is cleared.
void ClearSelectionThatDoesNotFit(Document& document);

}  // namespace standin
