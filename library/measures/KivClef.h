// KivClef: a clef's definition ("fcbg", keyed by the clef index from 0): where it puts middle C on the staff,
// and the shape or font it is drawn from; and the search for the clef change in force at a position.
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"

class KivClefChange;

class KivClef : public KivClefBase {
 public:
  // The clef's definition in the current document, not loaded.
  explicit KivClef(uint16_t clef = 0) : KivClefBase(static_cast<int16_t>(clef)) {}

  int16_t MiddleCPosition() const { return Record().middleCPosition; }

  // The record from a data block (zeros without one); the shape number it names stays this clef's.
  void PutDataBlock(const void* data, uint32_t size) override;
  // The clef's dependents in a serialized image: 2 its shape (when it is drawn from one; else shape 0), 3
  // its font's name, 4 one zero byte.
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  // Puts them back in this document: the shape found or made here, the font's number here. A record whose
  // version word is older than 0x11000000 takes none (error 29988).
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;

  // Loads into a clef change the item in force at a position in the staff's own time (the end of the
  // measure: the last item); a single clef is the measure's. 0 when the measure has no item there (with a
  // load error pending when the item found can't be loaded again). The position is rescaled to the
  // measure's time as the score counts it in 64 bits; the end of the measure and a measure without a
  // duration are not rescaled.
  static uint16_t SearchMidMeasure(KivClefChange& change, int32_t position);
};
