// Keys. The host gives a measure's key on a staff as one 16-bit value: a standard key is below 0x4000 with
// a high byte of 0 (major) or 1 (minor) and the signed number of sharps (positive) or flats (negative) in
// its low byte. Any other value is a nonstandard key, described by records of a key format whose id is the
// high byte (a value below 0x4000) or the whole value: KivKeyFormat ("FKto": its divisions of the octave
// and its number of scale steps), its step map (KivKeyStepMap, "MKto": which divisions are scale steps),
// its attribute arrays (KivKeyAttributeArray, chained arrays of 16-bit elements keyed by the format id;
// "pTto" holds the tonal centre first), its clef placements (KivClefPlacements) and its accidental symbols
// (KivKeyAcciSymbolList). KivKeyNonStandard (KivKeyNonStandard.h) holds the whole family as one record.
//
// KivKeyScale reads what a pitch needs of a key once: its scale steps, its divisions of the octave and the
// position of each scale step in divisions; KeyStepDistance measures steps with it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "library/enigma/KivEnigmaVarArray.h"
#include "library/measures/KivMeasureRecordWrappers.h"

class KivKeyFormat : public KivKeyFormatBase {
 public:
  // The format of the current document, not loaded.
  explicit KivKeyFormat(uint16_t id) : KivKeyFormatBase(static_cast<int16_t>(id), 0) {}

  uint16_t Divisions() const { return Record().divisions; }
  uint16_t ScaleSteps() const { return Record().scaleSteps; }

  // Commits as every record does (KivEnigmaData::Commit); a format without a number (-1) is first given
  // the lowest free number from 1 below the limit (none free: 0, a create error pending).
  uint16_t Commit(uint16_t limit);
  using KivKeyFormatBase::Commit;
};

// Arrays of a key format: the elements in host records of 12 bytes; an array counts at most its maximum
// number of elements (MaximumCount; none by default), and two arrays are the same when they count as many
// elements and those are equal byte for byte (two empty arrays are the same).
template <typename T>
class KivKeyArray : public KivEnigmaVarArrayTemplate<T> {
 public:
  KivKeyArray(uint32_t tag, int16_t cmper1, int16_t cmper2) : KivEnigmaVarArrayTemplate<T>(tag, cmper1, cmper2) {
    this->Reset(0);
  }

  virtual uint64_t MaximumCount() const { return UINT64_MAX; }
  uint64_t Count() const {
    const uint64_t stored = this->ElementCount();
    return stored < MaximumCount() ? stored : MaximumCount();
  }
  uint16_t IsEmpty() const override { return Count() == 0; }
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  // Binds the array to another number (not loaded).
  virtual void Bind(int16_t cmper1) {
    this->SetCmper1(cmper1);
    this->Reset(0);
  }
};

template <uint32_t ExTag>
class KivKeyAttributeArray : public KivKeyArray<uint16_t> {
 public:
  static constexpr uint32_t kTag = ExTag;

  // The array of a key format in the current document, not loaded; a load keeps every element.
  explicit KivKeyAttributeArray(uint16_t formatId) : KivKeyArray<uint16_t>(ExTag, static_cast<int16_t>(formatId), -1) {
    SetTrim(1);
  }

  // Chains of detail tags are moved in 10-byte records, all others in 12-byte ones.
  uint32_t RecordSize() const override { return (ExTag >> 16) == 0x6474 ? 10 : 12; }
};

template <typename T>
uint16_t KivKeyArray<T>::IsSame(const KivEnigmaData& other, KivEnigmaCache&) const {
  const auto* array = dynamic_cast<const KivKeyArray<T>*>(&other);
  if (array == nullptr || array->Count() != Count()) return 0;
  const uint64_t bytes = Count() * sizeof(T);
  return bytes == 0 || std::memcmp(this->Data(), array->Data(), static_cast<std::size_t>(bytes)) == 0 ? 1 : 0;
}

using KivKeyTonalCenters = KivKeyAttributeArray<KivTag("pTto")>;

// The step map of a key format: one entry per division of its octave.
class KivKeyStepMap : public KivKeyArray<EDTKeyStep> {
 public:
  static constexpr uint32_t kTag = KivTag("MKto");

  explicit KivKeyStepMap(uint16_t formatId);

  // The divisions of the octave the map holds: 12, or for a format id of 2 and above the divisions of that
  // format as the current document has it (12 when it doesn't load or doesn't give them); read when the map
  // is made, bound to another number or loaded. The map counts at most that many entries.
  uint16_t StepsPerOctave() const { return stepsPerOctave_; }
  void SetStepsPerOctave(uint16_t steps) { stepsPerOctave_ = steps; }
  uint64_t MaximumCount() const override { return stepsPerOctave_; }
  uint16_t IsValidStep(uint64_t index) const { return index < stepsPerOctave_ ? 1 : 0; }
  void Bind(int16_t cmper1) override;
  uint16_t Load() override;

  // The position of each scale step in divisions from the tonal centre: the scale-step entries numbered
  // from the first one (at index 1 or later) that names the centre (from entry 0 when none does), the
  // entries walked around the octave; each step's position is the number of entries walked before it.
  std::vector<int16_t> StepPositions(uint16_t tonalCenter) const;

 private:
  void ReadStepsPerOctave();

  uint16_t stepsPerOctave_ = 12;
};

// The accidental symbols of a nonstandard key ("SKtd", under a number of their own).
class KivKeyAcciSymbolList : public KivKeyArray<EDTKeyAcciSymbol> {
 public:
  static constexpr uint32_t kTag = KivTag("SKtd");
  explicit KivKeyAcciSymbolList(int16_t list) : KivKeyArray<EDTKeyAcciSymbol>(kTag, list, 0) {}
};

// Where a nonstandard key's accidentals stand for each clef: "pCtd" (sharps) or "nCtd" (flats).
class KivClefPlacements : public KivKeyArray<EDTOtherChunk> {
 public:
  KivClefPlacements(uint32_t tag, uint16_t formatId) : KivKeyArray<EDTOtherChunk>(tag, static_cast<int16_t>(formatId), 0) {}
};

// The key format id of a key value; 0 for a standard key.
uint16_t KeyFormatId(uint16_t key);
// Whether a key value is a standard key (major or minor, with sharps or flats).
bool IsStandardKey(uint16_t key);
// The number of scale steps of a key: 7 for a standard key; a nonstandard key's format says, and a format
// that doesn't load or gives 0 means 7.
uint16_t KeyScaleStepCount(uint16_t key);
// The tonal centre of a key (the scale step of its tonic): 0 for major and 5 for minor; a nonstandard
// key's first tonal-centre element, and 0 when its array doesn't load.
uint16_t KeyTonalCenter(uint16_t key);

// What a pitch needs of a key, read once from the current document.
class KivKeyScale {
 public:
  KivKeyScale() = default;
  // Reads the key: its steps (KeyScaleStepCount), its divisions of the octave (12 for a standard key; a
  // nonstandard key's format's, 12 when it doesn't load or gives 0) and its step positions (a nonstandard
  // key's step map from its tonal centre when the map loads; else the minor scale's for a key below 0x4000
  // with a high byte of 1, the major scale's otherwise).
  explicit KivKeyScale(uint16_t key);

  uint16_t Key() const { return key_; }
  uint16_t Steps() const { return steps_; }
  uint16_t Divisions() const { return divisions_; }
  const std::vector<int16_t>& Positions() const { return positions_; }
  // The fifth in divisions: the divisions times log2(3/2), rounded half away from zero.
  int32_t Fifth() const;
  // Whether there is a position for every scale step (a step map may name fewer steps than its format).
  bool IsConsistent() const { return positions_.size() >= steps_; }
  // The tag of a record of a nonstandard key that could not be read (0 when nothing is missing): its format,
  // or its step map when the key's octave isn't divided in twelve (without a map only twelve divisions have
  // known steps), or a map with fewer entries than the octave's divisions (read only in part). Such a key's
  // steps can't be measured.
  uint32_t UnreadTag() const { return unread_; }
  // The size in divisions of the step from displacement a to b within one octave (0 to divisions - 1);
  // 0 when the positions are not consistent.
  int32_t StepDistance(int64_t a, int64_t b) const;

 private:
  uint16_t key_ = 0;
  uint16_t steps_ = 7;
  uint16_t divisions_ = 12;
  std::vector<int16_t> positions_;
  uint32_t unread_ = 0;
};

// The divisions of the octave, the step positions and the distance of a step of a key (KivKeyScale).
uint16_t KeyDivisionCount(uint16_t key);
std::vector<int16_t> KeyStepPositions(uint16_t key);
uint16_t KeyStepDistance(uint16_t key, int16_t a, int16_t b);
