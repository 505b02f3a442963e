// Staff styles and their assignments as the host applies them. A style ("YSOS") sets some of a staff's
// attributes over the ranges its assignments ("yS\x02O", per view: the score and each part keep their own)
// give; the staff at a position ("CSOS") is the staff record with the styles in force there applied, in the
// order of their assignments:
//   override 0x0004 (word 74): the notation word (offset 4), the fret instrument and drum-staff flags (word
//     10, 0x0200 and 0x2000) and the fret instrument (offset 46);
//   override 0x0040: where the music is shown (the display word's bits 0xC000, offset 44);
//   override 0x0100: the transposition word (offset 20).
// Its word 104 gives the last position of the range of the measure in which the same styles are in force
// (0x7FFFFFFF: to the end of the measure).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/Document.h"

namespace standin {

// The staff as it is at a measure and position of the view; none when the document has no such staff.
std::optional<EDTStaffSpec2014> StaffAtPosition(const Document& document, int16_t part, uint16_t staff,
                                                int16_t measure, uint32_t position);

// A style with a name and what it overrides; the other fields as the test sets them afterwards.
EDTStaffStyle2014 StaffStyle(const std::u16string& name, uint16_t mask74, uint16_t mask76 = 0,
                             uint16_t mask78 = 0);
// Writes a style under its id.
void PutStaffStyle(Document& document, uint16_t id, const EDTStaffStyle2014& style);
// Adds an assignment of a style to a staff of a view at the next inci, and sets the staff's flag of
// assignments (0x1000); answers the inci.
int16_t AssignStaffStyle(Document& document, uint16_t staff, uint16_t style, int16_t startMeasure,
                         int32_t startPosition, int16_t endMeasure, int32_t endPosition, int16_t part = 0);
// A view's assignments of a staff as "style:m/p-m/p" in inci order (an end at 0x7FFFFFFF written "end").
std::string StyleAssignments(const Document& document, uint16_t staff, int16_t part = 0);

}  // namespace standin
