// KivSmartShapePrefs: the document's smart-shape preferences ("hOfp"), with the four custom lines they name
// (KivCustomLineDefinition) carried in the serialized image: dependent fields 2 to 5 are the stored items of
// the lines named at host positions 72, 74, 76 and 78; putting the image back finds an equal line in the
// document for each, or makes one (an item that names a line but can't be put fails the put).
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordWrappers.h"

class KivSmartShapePrefs : public KivSmartShapePrefsBase {
 public:
  static constexpr int16_t kFirstLineDependent = 2;
  static constexpr int kLines = 4;

  KivSmartShapePrefs() : KivSmartShapePrefsBase(0) {}

  // The record's bytes (zeros for none); the lines keep their numbers.
  void PutDataBlock(const void* data, uint32_t size) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;

 private:
  // The line of a dependent field 2-5; none for another field.
  uint16_t* LineOfDependent(int16_t id);
};
