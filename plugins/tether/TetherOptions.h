// Tether's settings: the record kept in the registry ("VLCF20300" in section "Tether", or a saved setting's
// block), 146 bytes, and the older layouts it is read from.
#pragma once

#include <cstddef>
#include <cstdint>

// The placement types of the offsets (the tie wrapper's placement types plus one), their four values each.
constexpr int kTetherPlacementTypes = 6;
enum TetherOffset : int { kStartH = 0, kStartV = 1, kEndH = 2, kEndV = 3 };

#pragma pack(push, 1)
struct TetherOptions {
  uint16_t size;                // 146
  uint16_t layers[4];           // layers 1 to 4 included
  uint16_t staffPosition;       // 1 All, 2 On Lines, 3 On Spaces
  uint16_t insideStavesOnly;
  uint16_t setDirection;
  uint16_t direction;           // 1 Automatic, 2 Over, 3 Under
  uint16_t setOuterPlacement;
  uint16_t outerPlacement;      // 1 Default, 2 On, 3 Off
  uint16_t directionFilter;     // 1 Any, 2 Over, 3 Under
  uint16_t tieType;             // 1 All ... 8 Continuing To (TetherTieType)
  uint16_t dottedOnly;
  uint16_t revertToDefault;
  uint16_t offsetTies;
  uint16_t shownPlacementType;  // 1-6: the type the window's offset edits show
  int16_t offsets[kTetherPlacementTypes][4];  // EVPU, by placement type: start h, start v, end h, end v
  uint16_t systemBreaks;        // "Process Tie Ends for System Breaks"
  uint16_t addAccidentals;
  uint16_t parenthesize;
  uint16_t includeNotesInKey;
  uint16_t offsetTieEnds;
  uint16_t shownBreakOffset;    // 1 Over/Line, 2 Under/Line, 3 Over/Space, 4 Under/Space
  uint16_t outerNotesOnly;
  uint16_t placeWithAccidentals;
  uint16_t breakPlacement;      // 1 Default, 2 Outer, 3 Inner
  uint16_t removeAccidentals;   // mid-system tie ends
  uint16_t parenthesizedOnly;
  uint16_t defaultPosition;
  uint16_t defaultPlacement;
  int16_t breakOffsets[4];      // EVPU: over/line, under/line, over/space, under/space
  uint16_t avoidStaffLines;     // 0 off, 1 on, 2 left as it is
  uint16_t setHeight;
  int16_t height;               // EVPU
  int16_t inset;                // 2048 = 100 %
  uint16_t slurFlags;           // TetherSlurFlag bits
  uint16_t tiesAffected;        // 0 All Ties, 1 Outer Ties, 2 Outer Ties Opposite Stems
  uint16_t chaseSlurs;
  uint16_t exceptWholeNotes;
  uint16_t slurFilter;          // "Filter On Slur Endpoints"
  uint16_t noteheadFilter;      // 1 Any Notehead, 2 Normal Notehead, 3 Whole Note, 4 Double Whole
  uint16_t resetOffsetsFirst;
  uint16_t closeOnGo;
  uint16_t allParts;
  uint16_t allDocuments;
  uint16_t revertOthers;        // "Revert All Other Ties To Default Settings"
};
#pragma pack(pop)
static_assert(sizeof(TetherOptions) == 146);
static_assert(offsetof(TetherOptions, staffPosition) == 10);
static_assert(offsetof(TetherOptions, shownPlacementType) == 32);
static_assert(offsetof(TetherOptions, offsets) == 34);
static_assert(offsetof(TetherOptions, systemBreaks) == 82);
static_assert(offsetof(TetherOptions, breakOffsets) == 108);
static_assert(offsetof(TetherOptions, avoidStaffLines) == 116);
static_assert(offsetof(TetherOptions, slurFlags) == 124);
static_assert(offsetof(TetherOptions, noteheadFilter) == 134);
static_assert(offsetof(TetherOptions, revertOthers) == 144);

enum TetherTieType : uint16_t {
  kAllTies = 1,
  kTiesOnly = 2,
  kTieEndsOnly = 3,
  kShortOnly = 4,
  kMediumOnly = 5,
  kLongOnly = 6,
  kContinuingFrom = 7,
  kContinuingTo = 8,
};

enum TetherSlurFlag : uint16_t {
  kStartingWithSlur = 0x1,
  kEndingWithSlur = 0x2,
  kConnectingToSlur = 0x4,
  kConnectingFromSlur = 0x8,
};

// The record as a fresh installation has it.
TetherOptions TetherDefaults();

// The record from the bytes stored (`read` of them; the rest of the buffer zero): a record of more than 102
// bytes is the present layout; a shorter one (the earlier layouts, whose fields from offset 22 on were
// written only as far as the record reached) is converted; nothing stored gives the defaults.
TetherOptions TetherOptionsFromStored(const uint8_t (&stored)[sizeof(TetherOptions)], uint32_t read);
