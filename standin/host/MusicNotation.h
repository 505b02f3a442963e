// A compact text for the entries of a frame, used by the score builder and the document files. Entries are
// separated by blanks; each is
//
//   [marks] value [":" notes | "r"] ["{" flags "}"] ["@" entry number]
//
//   value   1 2 4 8 16 32 64 128 (whole to 128th) with "." per dot, or "d" and the duration in EDU
//   notes   note ("+" note)*, in ascending pitch; no notes and no "r": one note on the middle line (b4)
//   note    ["~"] letter accidentals octave ["~"] ["=" note id] ["!" note flags]
//           letter a-g, accidentals "#" or "b" (each one step of alteration), octave from -9 to 9; the
//           letter names the displacement as in C major (c4 = 0, d4 = 1, c5 = 7), accidentals its
//           alteration; "~" after the note: a tie starts on it, "~" before: a tie ends on it; note ids are
//           1, 2, ... unless given (0 to 65535); note flags are further bits in hexadecimal (0 to FFFFFFFF)
//   r       a rest (entry flag 0x1000000 and one placeholder note: id 1, note flags 0x80000000 and the
//           id's mirror, as a save leaves it); "r=0" and the like: its placeholder note has that id
//   marks   "g" grace note, "x" ignored (invisible), "^" launches the second voice, "_" second voice
//   flags   further entry flag bits in hexadecimal, 0 to FFFFFFFF (any bit the marks don't say, as the entry
//           holds it)
//   entry number   1 to 4294967295
//   "(" n ":" m entries ")"   a tuplet: n entries of the first entry's value in the time of m (the first
//           entry gets the tuplet flag and a tuplet record)
//   "[" 272 hex digits "]"    an entry as its bytes 0-135, for what the compact form can't say
//
// Entries without "@" get entry numbers from the document. Examples: "8 8 8 8 8 8 8 8" (eight eighths on
// b4), "4:c4+e4+g4 4r 2.:f#4~" (a chord, a rest, a dotted half with a tie), "g8:d5 4:c5" (a grace note
// before a quarter), "(3:2 8 8 8) 4 2".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/host/KivFrameRecords.h"

namespace standin {

// A tuplet that the text asked for: on the entry at `first`, n x unit in the time of m x unit.
struct NotatedTuplet {
  std::size_t first;
  int16_t n;
  int16_t m;
  int16_t unit;
};

struct NotatedFrame {
  std::vector<EXENTRY> entries;  // entry numbers 0 where the text gives none; times not set
  std::vector<NotatedTuplet> tuplets;
};

// The entries of a text; false (with the reason in `error`) when the text doesn't parse.
bool ParseMusic(const std::string& text, NotatedFrame* frame, std::string* error);

// The text of entries (with their entry numbers, where they have one); ParseMusic of it gives the same
// entries, apart from their times.
std::string FormatMusic(const std::vector<EXENTRY>& entries);

// The record bytes of a tuplet (EDTTuplet2005, 30 bytes: n, unit, m, unit as i16 at 0, 2, 4, 6).
std::vector<uint8_t> TupletRecord(const NotatedTuplet& tuplet);

}  // namespace standin
