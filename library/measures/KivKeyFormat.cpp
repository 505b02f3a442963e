/*
 * Answers what a key value means in scale steps and octave divisions. A standard key is settled
 * from constants without reading a record; any other value is turned into a format id, under which
 * the format, step map and tonal centres are loaded from the current document, with
 * twelve-division defaults where they are missing. KivKeyScale gathers these once, and the free
 * functions at the end are one-off uses of it.
 */
#include "library/measures/KivKeyFormat.h"

#include <cmath>

#include "library/base/KivErrors.h"

namespace {
constexpr uint16_t kNonstandardFrom = 0x4000;
constexpr uint16_t kStepsOfAStandardKey = 7;
constexpr uint16_t kDivisionsOfAStandardKey = 12;
constexpr uint16_t kMinorTonalCenter = 5;
constexpr int16_t kMajorPositions[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int16_t kMinorPositions[] = {0, 2, 3, 5, 7, 8, 10};
// log2(3/2): the share of the octave that a fifth takes.
const double kFifthOfTheOctave = std::log(1.5) / std::log(2.0);
}  // namespace

// 0x01FD passes (high byte 1), while 0x0203 and 0x4000 don't.
bool IsStandardKey(uint16_t key) {
  return key < kNonstandardFrom && (key >> 8) <= 1;
}

uint16_t KeyFormatId(uint16_t key) {
  if (IsStandardKey(key)) return 0;
  // 0x0203 gives format 2 and 0x4005 gives 0x4005, so a nonstandard key's id is at least 2 and
  // can't be mistaken for the 0 of a standard key.
  return key < kNonstandardFrom ? static_cast<uint16_t>(key >> 8) : key;
}

uint16_t KeyScaleStepCount(uint16_t key) {
  if (IsStandardKey(key)) return kStepsOfAStandardKey;
  KivKeyFormat format(KeyFormatId(key));
  if (!format.Load() || format.ScaleSteps() == 0) return kStepsOfAStandardKey;
  return format.ScaleSteps();
}

uint16_t KeyTonalCenter(uint16_t key) {
  if (IsStandardKey(key)) return (key >> 8) == 1 ? kMinorTonalCenter : 0;
  KivKeyTonalCenters centers(KeyFormatId(key));
  if (!centers.Load() || centers.ElementCount() == 0) return 0;
  return centers.Elements()[0];
}

uint16_t KivKeyFormat::Commit(uint16_t limit) {
  if (Cmper1() == 0xFFFF) {
    uint16_t number = 1;
    // A number whose format doesn't load counts as free. The limit itself is excluded: with a
    // limit of 1 no number is tried and the commit fails.
    for (; number < limit; ++number) {
      KivKeyFormat probe(number);
      if (!probe.Load()) break;
    }
    if (number >= limit) {
      KivException::Raise(KivCreateEDataFailed("KivKeyFormat::Commit", Tag()));
      return 0;
    }
    SetCmper1(static_cast<int16_t>(number));
    SetInci(0);
  }
  return Commit();
}

KivKeyStepMap::KivKeyStepMap(uint16_t formatId) : KivKeyArray<EDTKeyStep>(kTag, static_cast<int16_t>(formatId), -1) {
  ReadStepsPerOctave();
}

void KivKeyStepMap::Bind(int16_t cmper1) {
  KivKeyArray<EDTKeyStep>::Bind(cmper1);
  ReadStepsPerOctave();
}

uint16_t KivKeyStepMap::Load() {
  if (IsLoaded()) return 1;
  if (!KivKeyArray<EDTKeyStep>::Load()) return 0;
  ReadStepsPerOctave();
  return 1;
}

void KivKeyStepMap::ReadStepsPerOctave() {
  stepsPerOctave_ = kDivisionsOfAStandardKey;
  // Ids below 2 belong to standard keys and 0xFFFF is a format without a number, so neither has a
  // format to ask.
  if (Cmper1() < 2 || Cmper1() == 0xFFFF) return;
  KivKeyFormat format(Cmper1());
  if (format.Load() && format.Divisions() != 0) stepsPerOctave_ = format.Divisions();
}

// Entries with a negative kind are the scale steps. For steps 0 to 6 at entries 0, 2, 4, 5, 7, 9
// and 11 and centre 5, the walk starts at entry 9 and gives 0, 2, 3, 5, 7, 8, 10, the minor scale.
std::vector<int16_t> KivKeyStepMap::StepPositions(uint16_t tonalCenter) const {
  const uint64_t n = Count();
  const EDTKeyStep* entries = Elements();
  std::vector<int16_t> positions;
  if (n == 0 || entries == nullptr) return positions;
  uint64_t start = 0;
  for (uint64_t i = 1; i < n; ++i)
    if (entries[i].kind < 0 && entries[i].step == static_cast<int16_t>(tonalCenter)) {
      start = i;
      break;
    }
  for (uint64_t walked = 0; walked < n; ++walked) {
    const EDTKeyStep& entry = entries[(start + walked) % n];
    if (entry.kind >= 0) continue;
    // The first scale step met is the centre: its position is 0, whichever entry it is.
    positions.push_back(positions.empty() ? int16_t{0} : static_cast<int16_t>(walked));
  }
  return positions;
}

KivKeyScale::KivKeyScale(uint16_t key) : key_(key) {
  if (IsStandardKey(key)) {
    const bool minor = (key >> 8) == 1;
    positions_.assign(std::begin(minor ? kMinorPositions : kMajorPositions),
                      std::end(minor ? kMinorPositions : kMajorPositions));
    return;
  }
  const uint16_t id = KeyFormatId(key);
  KivKeyFormat format(id);
  if (format.Load()) {
    if (format.ScaleSteps() != 0) steps_ = format.ScaleSteps();
    if (format.Divisions() != 0) divisions_ = format.Divisions();
  } else {
    unread_ = KivKeyFormat::kTag;
  }
  KivKeyStepMap map(id);
  if (map.Load()) {
    positions_ = map.StepPositions(KeyTonalCenter(key));
    if (map.Count() < divisions_) unread_ = KivKeyStepMap::kTag;
  } else {
    // Without a map the major positions stand in, which fit an octave of twelve only; for other
    // divisions the map is reported as unread.
    positions_.assign(std::begin(kMajorPositions), std::end(kMajorPositions));
    if (divisions_ != kDivisionsOfAStandardKey) unread_ = KivKeyStepMap::kTag;
  }
}

int32_t KivKeyScale::Fifth() const {
  // 12 divisions give 7.02, so 7; 19 give 11.11, so 11.
  return static_cast<int32_t>(std::lround(divisions_ * kFifthOfTheOctave));
}

int32_t KivKeyScale::StepDistance(int64_t a, int64_t b) const {
  if (!IsConsistent() || steps_ == 0 || divisions_ == 0) return 0;
  const int64_t s = steps_;
  // The double remainder brings negative displacements into range too: with 7 steps, -1 becomes 6.
  const int64_t i = ((a % s) + s) % s;
  const int64_t k = ((b % s) + s) % s;
  int32_t d = positions_[static_cast<std::size_t>(k)] - positions_[static_cast<std::size_t>(i)];
  // Makes the size the same in both directions. In C major, 4 to 7 gives 0 - 7 = -7, wrapped to 5;
  // 7 to 4 gives 7, negated and wrapped to 5 as well.
  if (b < a) d = -d;
  // Within one octave: positions that run past the octave still give a size below it.
  const int32_t o = divisions_;
  return ((d % o) + o) % o;
}

uint16_t KeyDivisionCount(uint16_t key) {
  // Each call builds a whole KivKeyScale, which loads records for a nonstandard key; keep one
  // scale when asking repeatedly.
  return KivKeyScale(key).Divisions();
}

std::vector<int16_t> KeyStepPositions(uint16_t key) {
  return KivKeyScale(key).Positions();
}

uint16_t KeyStepDistance(uint16_t key, int16_t a, int16_t b) {
  return static_cast<uint16_t>(KivKeyScale(key).StepDistance(a, b));
}
