// Capo's settings: the record kept in the registry ("VLCF22200" in section "Transpose", or a saved
// setting's block), and the intervals of the window's pop-up.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TransposeOptions {
  uint16_t size;          // 28
  int16_t interval;       // scale steps of the interval (0 unison ... 7 octave), negative for Down
  int16_t alteration;     // its quality in chromatic steps from major or perfect, negative for Down
  int16_t octaves;        // extra octaves, negative for Down
  uint16_t preserve;      // 1: the old notes stay beside the new ones
  uint16_t nthNote;       // 0: every note; else only the note counted from the top
  uint16_t opposite;      // 1: every note but the nth
  uint16_t chromatically; // 0: diatonically
  int16_t extraAlteration;  // negative for Down
  uint16_t down;          // 0 Up, 1 Down
  uint16_t simplify;      // 1: no accidental where a plain note spells the pitch
  uint16_t enharmonic;    // 1: the interval is "Enharmonic"
  uint16_t includeChords; // chord symbols are transposed
  uint16_t includeNotes;  // notes are transposed
};
#pragma pack(pop)
static_assert(sizeof(TransposeOptions) == 28);
static_assert(offsetof(TransposeOptions, octaves) == 6);
static_assert(offsetof(TransposeOptions, extraAlteration) == 16);
static_assert(offsetof(TransposeOptions, includeNotes) == 26);

// The size of a stored record from before notes could be left out.
constexpr uint32_t kTransposeOptionsWithoutNotes = 24;

// An interval of the pop-up: scale steps, quality and whether it is the enharmonic respelling.
struct TransposeData {
  int16_t interval = 0;
  int16_t alteration = 0;
  int16_t enharmonic = 0;
  bool operator==(const TransposeData&) const = default;
};

constexpr int16_t kDiatonicIntervals = 9;    // "Unison" ... "Octave", "Other..."
constexpr int16_t kChromaticIntervals = 28;  // "Perfect Unison" ... "Enharmonic", "Other..."
// The chromatic items before "Other...", in the order of their strings.
constexpr TransposeData kChromaticItems[kChromaticIntervals - 1] = {
    {0, 0, 0},  {0, 1, 0},  {1, -2, 0}, {1, -1, 0}, {1, 0, 0},  {1, 1, 0},  {2, -2, 0}, {2, -1, 0}, {2, 0, 0},
    {2, 1, 0},  {3, -1, 0}, {3, 0, 0},  {3, 1, 0},  {4, -1, 0}, {4, 0, 0},  {4, 1, 0},  {5, -2, 0}, {5, -1, 0},
    {5, 0, 0},  {5, 1, 0},  {6, -2, 0}, {6, -1, 0}, {6, 0, 0},  {6, 1, 0},  {7, -1, 0}, {7, 0, 0},  {0, 0, 1}};
