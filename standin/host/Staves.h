// The staves of a document and its staff lists. A staff is a staff record ("SIOS"); a staff list is the
// "uIOS" records of one list id, slot n at inci n - 1. List 0 is the document's staff order (what the
// score shows, top to bottom); list n (1 and up) holds the staves of staff system n in page view; other ids
// are lists of their own (staff sets, lists that regions use). The linked parts show the score's staves.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/host/Document.h"

namespace standin {

// The staff at a slot of a list; 0 past the last slot.
uint16_t SlotToInst(const Document& document, uint16_t slot, uint16_t list);
// The slot of a staff in a list; 0 when the staff is not in it.
uint16_t InstToSlot(const Document& document, uint16_t staff, uint16_t list);
// The staves of a list, in slot order.
std::vector<uint16_t> StaffList(const Document& document, uint16_t list);
// Replaces a list by these staves (their distances 288 EVPU apart, whole-piece ranges).
void SetStaffList(Document& document, uint16_t list, const std::vector<uint16_t>& staves);
// A staff list entry with the host's defaults: the whole piece, `distance` below the first staff.
EDTInstrumentUsed StaffListEntry(uint16_t staff, int32_t distance);

// The staff record (a new staff: notation 0x2000, every layer shown; treble clef).
EDTStaffSpec2014 DefaultStaff();

}  // namespace standin
