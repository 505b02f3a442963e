// Tally's settings record (324 bytes): the attributes of the numbers, the mode, and what the range modes
// work on. It is the "VLCF" record of the plug-in in the settings store and the block of its saved settings.
// Records written by older versions are shorter (42, 104, 120 or 126 bytes): Tally::LoadConfig brings them
// up to date. All fields are 16-bit little-endian words (signed where they hold numbers) but the texts.
#pragma once

#include <cstddef>
#include <cstdint>

// The modes (the window's first combo box, from 1).
enum TallyMode : int16_t {
  kTallyCreateOrExtend = 1,
  kTallyCreate = 2,
  kTallyCopyPrevious = 3,
  kTallyNumberRepeated = 4,
  kTallyDeleteRange = 5,
  kTallyModifyRange = 6,
  kTallyShiftRange = 7,
  kTallyScoreToParts = 8,
};

// Justification (the "Justify" combo box, from 1).
enum TallyJustification : int16_t {
  kTallySystemLeft = 1,
  kTallyMeasureLeft = 2,
  kTallyMeasureCenter = 3,
  kTallyMeasureRight = 4,
};

// What the range modes work on.
enum TallyRegionChoice : int16_t {
  kTallyAllRegions = 0,
  kTallyMostRecent = 1,
  kTallyIdRange = 2,
};

struct TallyConfig {
  static constexpr std::size_t kTextUnits = 48;
  static constexpr std::size_t kOldPrefixBytes = 24;
  static constexpr std::size_t kOldSuffixBytes = 38;

  uint16_t fontNumber;
  uint16_t fontSize;
  uint16_t fontEffects;
  int16_t firstNumber;
  int16_t topStaff;
  int16_t bottomStaff;
  int16_t x;
  int16_t y;
  int16_t showEvery;
  int16_t beginningWith;
  int16_t justification;
  int16_t reserved22[4];  // written as 1 with the defaults, never read
  int16_t extendRegardless;
  int16_t hideFirstNumber;
  int16_t alwaysShowLast;
  char oldPrefix[kOldPrefixBytes];  // 8-bit texts of records up to 126 bytes
  char oldSuffix[kOldSuffixBytes];
  int16_t regionChoice;
  int16_t fromId;
  int16_t toId;
  int16_t mode;
  int16_t firstNumberGiven;  // mode 6: whether "First Number:" held a number
  int16_t fromMeasureOn;
  int16_t fromMeasure;
  int16_t toMeasureOn;
  int16_t toMeasure;
  int16_t shiftBy;
  int16_t numberWhenMoreThan;
  int16_t closeOnGo;
  int16_t shiftVisibleNumbers;
  int16_t separateStaves;
  int16_t preserveFonts;
  int16_t preservePositions;
  int16_t preserveEnclosures;
  char16_t prefix[kTextUnits];
  char16_t suffix[kTextUnits];
};
static_assert(sizeof(TallyConfig) == 324);
static_assert(offsetof(TallyConfig, justification) == 20);
static_assert(offsetof(TallyConfig, extendRegardless) == 30);
static_assert(offsetof(TallyConfig, alwaysShowLast) == 34);
static_assert(offsetof(TallyConfig, oldPrefix) == 36);
static_assert(offsetof(TallyConfig, oldSuffix) == 60);
static_assert(offsetof(TallyConfig, regionChoice) == 98);
static_assert(offsetof(TallyConfig, mode) == 104);
static_assert(offsetof(TallyConfig, firstNumberGiven) == 106);
static_assert(offsetof(TallyConfig, shiftBy) == 116);
static_assert(offsetof(TallyConfig, numberWhenMoreThan) == 118);
static_assert(offsetof(TallyConfig, separateStaves) == 124);
static_assert(offsetof(TallyConfig, preserveFonts) == 126);
static_assert(offsetof(TallyConfig, prefix) == 132);
static_assert(offsetof(TallyConfig, suffix) == 228);

// The sizes of the older records, as LoadConfig tells them apart.
constexpr uint32_t kTallyRecordWithoutTexts = 42;
constexpr uint32_t kTallyRecordWithoutMode = 104;
constexpr uint32_t kTallyRecordWithNarrowTexts = 126;

// Brings a record of `size` bytes read from the store up to date (size 0: nothing stored); `menuIndex` is
// the item the window was opened from, which gives the mode of a record that has none.
void UpgradeTallyConfig(TallyConfig& config, uint32_t size, uint16_t menuIndex);
