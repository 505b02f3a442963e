// The staves of a document and its staff lists. A staff is a staff record ("SIOS"); a staff list is the
// "uIOS" records of one list id, slot n at inci n - 1. List 0 is the document's staff order (what the
// view shows, top to bottom); list n (1 and up) holds the staves of staff system n in page view; other ids
// are lists of their own (staff sets, lists that regions use). Every view (the score, 0, or a linked part)
// keeps lists of its own: a part shows the staves of its own list 0.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "standin/host/Document.h"

namespace standin {

// The staff at a slot of a view's list; 0 past the last slot.
uint16_t SlotToInst(const Document& document, uint16_t slot, uint16_t list, int16_t part = 0);
// The slot of a staff in a view's list; 0 when the staff is not in it.
uint16_t InstToSlot(const Document& document, uint16_t staff, uint16_t list, int16_t part = 0);
// The staves of a view's list, in slot order.
std::vector<uint16_t> StaffList(const Document& document, uint16_t list, int16_t part = 0);
// Replaces a view's list by these staves (their distances 288 EVPU apart, whole-piece ranges).
void SetStaffList(Document& document, uint16_t list, const std::vector<uint16_t>& staves, int16_t part = 0);
// A staff list entry with the host's defaults: the whole piece, `distance` below the first staff.
EDTInstrumentUsed StaffListEntry(uint16_t staff, int32_t distance);

// The staff record (a new staff: notation 0x2000, every layer shown; five lines; its entries form beam
// groups; treble clef; rests on the middle line, a whole rest hanging from the fourth line; the middle line its reference
// position).
EDTStaffSpec2014 DefaultStaff();

// Changes a staff's record in place (a staff the document doesn't have gets one from the host's defaults).
void EditStaff(Document& document, uint16_t staff, const std::function<void(EDTStaffSpec2014&)>& edit);

// A staff's name: what its full-name text block shows (its abbreviated name's when it has no full name);
// empty for none.
std::u16string StaffName(const Document& document, uint16_t staff);
// Gives a staff a full name: a text block and raw text numbered like the staff, named by its record.
void NameStaff(Document& document, uint16_t staff, const std::u16string& name);

// The staff's automatic name as the host makes it from a name text block (0: none, an empty name): what
// the block shows, and when other staves of the view's staff order have the same name, a blank and the
// staff's place among them ("Horn 1", "Horn 2").
std::u16string AutoNumberedName(const Document& document, uint16_t textId, uint16_t staff, int16_t part);

// A raw staff record ("SI\x06O", 72 bytes) written by a plug-in is the first bytes of the staff's record:
// the host updates the staff ("SIOS"; a new one from the host's defaults) from it.
void ApplyRawStaff(Document& document, uint16_t staff, const Bytes& raw);

}  // namespace standin
