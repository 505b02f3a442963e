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

}  // namespace standin
