#include "plugins/tether/TetherOptions.h"

#include <cstring>

namespace {

// The earlier layouts: offsets 0-33 as now, then the over and the under group of offsets, the system-break
// switch, the twelve switches of the system-break dialog, its four offsets, avoid staff lines, set height,
// height, inset, the two slur words, chase slurs, except whole notes and the slur filter.
constexpr std::size_t kOldOver = 34;
constexpr std::size_t kOldUnder = 42;
constexpr std::size_t kOldSystemBreaks = 50;  // through the four offsets, 17 words up to offset 82
constexpr std::size_t kOldAvoidStaffLines = 84;
constexpr std::size_t kOldSetHeight = 86;  // set height, height, inset
constexpr std::size_t kOldSlurFlags = 92;
constexpr std::size_t kOldTiesAffected = 94;
constexpr std::size_t kOldChaseSlurs = 96;
constexpr std::size_t kOldExceptWholeNotes = 98;
constexpr std::size_t kOldSlurFilter = 100;
constexpr uint32_t kOldLayoutLast = 102;
// The older records stored the two slur words as switches, before the slur flags came.
constexpr uint32_t kOldSlurFlagsFrom = 99;
constexpr uint32_t kOldAvoidStaffLinesFrom = 85;
// Fields from this offset on were missing from the shortest records.
constexpr std::size_t kOldDefaultsFrom = 22;

int16_t WordAt(const uint8_t* bytes, std::size_t offset) {
  int16_t word = 0;
  std::memcpy(&word, bytes + offset, sizeof word);
  return word;
}

void PutWord(uint8_t* bytes, std::size_t offset, int16_t word) {
  std::memcpy(bytes + offset, &word, sizeof word);
}

// The earlier layout as a fresh installation would have written it.
void OldDefaults(uint8_t* old) {
  const TetherOptions defaults = TetherDefaults();
  std::memcpy(old, &defaults, kOldOver);
  std::memcpy(old + kOldSystemBreaks, &defaults.systemBreaks, 2 * 17);
  PutWord(old, kOldAvoidStaffLines, static_cast<int16_t>(defaults.avoidStaffLines));
  std::memcpy(old + kOldSetHeight, &defaults.setHeight, 2 * 3);
}

}  // namespace

TetherOptions TetherDefaults() {
  TetherOptions o{};
  o.size = sizeof(TetherOptions);
  for (uint16_t& layer : o.layers) layer = 1;
  o.staffPosition = 2;
  o.insideStavesOnly = 1;
  o.direction = 1;
  o.setOuterPlacement = 1;
  o.outerPlacement = 3;
  o.directionFilter = 1;
  o.tieType = kAllTies;
  o.shownPlacementType = 1;
  o.addAccidentals = 1;
  o.parenthesize = 1;
  o.offsetTieEnds = 1;
  o.shownBreakOffset = 1;
  o.outerNotesOnly = 1;
  o.breakPlacement = 1;
  o.removeAccidentals = 1;
  o.parenthesizedOnly = 1;
  o.defaultPosition = 1;
  o.defaultPlacement = 1;
  o.breakOffsets[0] = 12;
  o.breakOffsets[1] = -12;
  o.breakOffsets[2] = 24;
  o.breakOffsets[3] = 0;
  o.avoidStaffLines = 2;
  o.tiesAffected = 2;
  o.noteheadFilter = 1;
  return o;
}

TetherOptions TetherOptionsFromStored(const uint8_t (&stored)[sizeof(TetherOptions)], uint32_t read) {
  // Nothing stored: the defaults as they are (they are no record of an earlier layout).
  if (read == 0) return TetherDefaults();
  TetherOptions o{};
  std::memcpy(&o, stored, sizeof o);
  if (read > kOldLayoutLast) {
    o.size = sizeof o;
    return o;
  }
  // An earlier layout: what the record didn't reach takes the defaults, each at its place in that layout.
  uint8_t old[sizeof(TetherOptions)] = {};
  std::memcpy(old, stored, sizeof old);
  if (read <= kOldDefaultsFrom) {
    uint8_t defaults[sizeof(TetherOptions)] = {};
    OldDefaults(defaults);
    std::memcpy(old + kOldDefaultsFrom, defaults + kOldDefaultsFrom, sizeof old - kOldDefaultsFrom);
  }
  std::memcpy(&o, old, kOldOver);
  for (int type = 0; type < kTetherPlacementTypes; ++type)
    for (int i = 0; i < 4; ++i)
      o.offsets[type][i] = WordAt(old, (type % 2 == 0 ? kOldOver : kOldUnder) + 2 * static_cast<std::size_t>(i));
  std::memcpy(&o.systemBreaks, old + kOldSystemBreaks, 2 * 17);
  o.avoidStaffLines = read < kOldAvoidStaffLinesFrom ? 2 : static_cast<uint16_t>(WordAt(old, kOldAvoidStaffLines));
  std::memcpy(&o.setHeight, old + kOldSetHeight, 2 * 3);
  if (read >= kOldSlurFlagsFrom) {
    o.slurFlags = static_cast<uint16_t>(WordAt(old, kOldSlurFlags));
    o.tiesAffected = static_cast<uint16_t>(WordAt(old, kOldTiesAffected));
    o.exceptWholeNotes = static_cast<uint16_t>(WordAt(old, kOldExceptWholeNotes));
  } else {
    o.slurFlags = static_cast<uint16_t>((WordAt(old, kOldSlurFlags) != 0 ? kStartingWithSlur : 0) |
                                        (WordAt(old, kOldTiesAffected) != 0 ? kEndingWithSlur : 0));
    o.tiesAffected = 2;
    o.exceptWholeNotes = 0;
  }
  o.chaseSlurs = static_cast<uint16_t>(WordAt(old, kOldChaseSlurs));
  o.slurFilter = static_cast<uint16_t>(WordAt(stored, kOldSlurFilter));
  o.noteheadFilter = 1;
  o.size = sizeof o;
  return o;
}
