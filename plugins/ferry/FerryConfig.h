// Ferry's configuration: the record kept in the registry ("VLCF20500" in section "Ferry", or a saved
// setting's block), 112 bytes of 56 words, and how a record stored by an earlier version (shorter) is
// brought up to the present one.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct FerryConfig {
  uint16_t size;                      // 112 once loaded
  uint16_t closeAfterPasting;         // 1036
  uint16_t secondSelectionPastes;     // 1037
  uint16_t attributesOnly;            // 1033
  uint16_t tuplets;                   // 1024
  uint16_t articulations;             // 1016
  uint16_t noteExpressions;           // 1018
  uint16_t noteSmartShapes;           // 1022
  uint16_t lyrics;                    // 1019
  uint16_t chords;                    // 1017
  uint16_t measureSmartShapes;        // 1009
  uint16_t shiftSetsSource;           // 1038
  uint16_t matchWithin;               // 1039
  uint16_t matchWindow;               // 1040, EDU
  uint16_t stemBeam;                  // 1023: master of the stem, beam and note-size options
  uint16_t primaryBeamAlterations;    // 1049
  uint16_t secondaryBeamAlterations;  // 1051
  uint16_t stemAlterations;           // 1054
  uint16_t beamedStemAlterations;     // 1055
  uint16_t customStems;               // 1056
  uint16_t beamStubDirections;        // 1057
  uint16_t collapsed;                 // the window's collapse button
  uint16_t crossStaff;                // 1065
  uint16_t stemReversals;             // 1059
  uint16_t freezeStems;               // 1058
  uint16_t beamExtensions;            // 1053
  uint16_t positionAdjustments;       // 1020
  uint16_t secondaryBeamBreaks;       // 1052
  uint16_t noteheadRelated;           // 1021: master of the notehead options
  uint16_t accidentalMovers;          // 1064
  uint16_t noteheads;                 // 1067
  uint16_t createNewDefinitions;      // 1042
  uint16_t clefs;                     // 1007
  uint16_t measureExpressions;        // 1008
  uint16_t ties;                      // 1068
  uint16_t tieAlterationsOnly;        // 1069
  uint16_t dots;                      // 1066
  uint16_t texts;                     // 1012
  uint16_t skipEmptyMeasures;         // 1043
  uint16_t copyableStyles;            // 1010
  uint16_t otherStyles;               // 1011
  uint16_t noteExpressionsAnyTarget;  // 1044
  uint16_t primaryBeamBreaks;         // 1050
  uint16_t beatCharts;                // 1006
  uint16_t singleNoteValues;          // 1025
  uint16_t measureWidth;              // 1013
  uint16_t clearFirst;                // 1045
  uint16_t spacing;                   // 1014
  uint16_t relinkToScore;             // 1047 inverted: 0 relinks in the current part or score
  uint16_t rhythmicValues;            // 1031
  uint16_t rebeam;                    // 1048
  uint16_t hiatus;                    // 1032
  uint16_t noteSizes;                 // 1060
  uint16_t clearIfSourceMissing;      // 1061
  uint16_t extraSpace;                // 1034
  uint16_t stylesInAllViews;          // 1035: 1 "All Score and Parts", 0 "Current Part/Score"
};
#pragma pack(pop)
static_assert(sizeof(FerryConfig) == 112, "Ferry's configuration record is 112 bytes");
static_assert(offsetof(FerryConfig, stylesInAllViews) == 110, "the last field");

// The configuration read from `stored` bytes (the first min(n, 112) of them; missing bytes are zero), n the
// number of bytes the store holds (0: nothing): a fresh installation's defaults for n = 0, and for a shorter
// record the fields that the versions after it added, with their defaults.
FerryConfig FerryConfigFromStored(const uint8_t* stored, std::size_t n);
