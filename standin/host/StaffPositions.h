// Where the host draws notes and rests on their staves: staff positions, in steps up from the staff's top
// line (library/host/KivMeasureRecords.h), from the clef in force, the key, the staff's transposition, its
// percussion map, its notation style and its rest positions. Metrics (Metrics.h) draw what this says.
//
// Clefs: a staff's measure starts with the clef of its frame holder ("FGDS" byte 0), or, with the holder's
// flag 0x400, with item 0 of the clef list that byte 0 numbers ("ECto", items in the order of their
// positions, which are in the measure's time as the score counts it). A measure without a holder of its
// own takes the clef in force at the end of the last measure that has one, else the staff's first clef. A
// clef definition ("fcbg" of the clef index) gives the staff position of middle C.
//
// A note's position (for the staff it is shown on, which is another staff for a cross-staffed note):
//   - on a percussion staff (flag 0x2000) whose note carries a percussion code ("Cnde") that the staff's
//     percussion map ("iDOS" under the drum staff's map number) holds: the map's position - 10;
//   - a rest (an entry with its placeholder note), or an entry without notes: the staff's rest position for
//     its duration, plus the layer's rest offset when the layer preferences ask for it;
//   - under notation style 2: the staff's reference position;
//   - otherwise middle C's position under the clef plus the note's written diatonic step: its step in the
//     key (the displacement counted from the key's tonic) plus, unless the document shows concert pitch,
//     the staff's transposition interval in steps. The key a staff reads is the same written or at concert
//     pitch: a transposition moves the notes, not the key the host reports.
#pragma once

#include <cstdint>

#include "standin/host/Document.h"

namespace standin {

// Middle C's staff position under each clef the host defines (0 treble, 1 alto, 2 tenor, 3 bass,
// 4 percussion, 5 treble an octave down, 6 bass an octave down, 7 baritone F): a new document's clef
// definitions.
constexpr int16_t kClefMiddleC[] = {-10, -4, -2, 2, -4, -3, 9, 0};

// The clef in force in a staff's measure at a position in the staff's own time (0x7FFFFFFF: the end of the
// measure).
uint16_t ClefAt(const Document& document, uint16_t staff, uint16_t measure, int32_t position);
// The staff a note of an entry is shown on: the cross-staff record's staff for a note with note flag
// 0x10000000, else the frame's.
uint16_t DisplayStaff(const Document& document, uint16_t frameStaff, const EXENTRY& entry, int note);
// The staff position of a note of an entry of a frame (staff, measure, layer 0-based), or of the rest.
int StaffPosition(const Document& document, uint16_t staff, uint16_t measure, uint16_t layer,
                  const EXENTRY& entry, int note);
// Whether the document shows its music at concert pitch (the part options' word 0 is 0).
bool ShowsConcertPitch(const Document& document);

// Makes a staff's measure start with one clef (its frame holder's).
void SetMeasureClef(Document& document, uint16_t staff, uint16_t measure, uint16_t clef);
// Makes a staff's measure start with a list of clef changes: (position, clef) pairs in the measure's time
// as the score counts it, the first at 0. Returns the list's number.
uint16_t PutClefChanges(Document& document, uint16_t staff, uint16_t measure,
                        const std::vector<std::pair<int16_t, uint16_t>>& clefs);

// Shows a note of an entry (by its id) on another staff (a cross-staff record; the note's flag 0x10000000 is
// the music's own).
void PutCrossStaff(Document& document, uint32_t entry, uint16_t noteId, uint16_t staff);
// Makes a staff a percussion staff drawn by a percussion map, and a note of its map: a code and where it is
// drawn (the staff position + 10, as maps keep it).
void MakePercussionStaff(Document& document, uint16_t staff, uint16_t map);
void PutPercussionNote(Document& document, uint16_t map, uint16_t code, int16_t staffPosition);
// Gives a note of an entry (by its id) a percussion code.
void PutPercussionCode(Document& document, uint32_t entry, uint16_t noteId, uint16_t code);

}  // namespace standin
