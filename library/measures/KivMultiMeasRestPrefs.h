// KivMultiMeasRestPrefs: the document's multimeasure-rest preferences ("eOfp"), with the shape that a rest
// is drawn with (a record of its own, KivShape) carried in the serialized image: dependent field 2 is the
// shape's stored item, and putting the image back finds an equal shape in the document or makes one (an
// item that names a shape but can't be put fails the put).
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordWrappers.h"

class KivMultiMeasRestPrefs : public KivMultiMeasRestPrefsBase {
 public:
  static constexpr int16_t kShapeDependent = 2;

  KivMultiMeasRestPrefs() : KivMultiMeasRestPrefsBase(0) {}

  // The record's bytes (zeros for none); the shape keeps its number.
  void PutDataBlock(const void* data, uint32_t size) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
};
