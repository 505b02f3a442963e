// Keys. The host gives a measure's key on a staff as one 16-bit value: a standard key is below 0x4000 with
// a high byte of 0 (major) or 1 (minor) and the signed number of sharps (positive) or flats (negative) in
// its low byte. Any other value is a nonstandard key, described by records of a key format whose id is the
// high byte (a value below 0x4000) or the whole value: KivKeyFormat ("FKto", its number of scale steps)
// and its attribute arrays (KivKeyAttributeArray, chained arrays of 16-bit elements keyed by the format id;
// "pTto" holds the tonal centre first).
#pragma once

#include <cstdint>

#include "library/enigma/KivEnigmaVarArray.h"
#include "library/measures/KivMeasureRecordWrappers.h"

class KivKeyFormat : public KivKeyFormatBase {
 public:
  // The format of the current document, not loaded.
  explicit KivKeyFormat(uint16_t id) : KivKeyFormatBase(static_cast<int16_t>(id), 0) {}

  uint16_t ScaleSteps() const { return Record().scaleSteps; }
};

template <uint32_t ExTag>
class KivKeyAttributeArray : public KivEnigmaVarArrayTemplate<uint16_t> {
 public:
  static constexpr uint32_t kTag = ExTag;

  // The array of a key format in the current document, not loaded; a load keeps every element.
  explicit KivKeyAttributeArray(uint16_t formatId)
      : KivEnigmaVarArrayTemplate<uint16_t>(ExTag, static_cast<int16_t>(formatId), -1) {
    SetTrim(1);
    Reset(0);
  }

  // Chains of detail tags are moved in 10-byte records, all others in 12-byte ones.
  uint32_t RecordSize() const override { return (ExTag >> 16) == 0x6474 ? 10 : 12; }
  uint16_t IsEmpty() const override { return ElementCount() == 0; }
};

using KivKeyTonalCenters = KivKeyAttributeArray<KivTag("pTto")>;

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
