// KivArticulationDefinition: how an articulation looks and is placed ("XI\4O", keyed by the definition
// number): a character of a music font, or a shape, for the main and for the flipped position. Articulations
// on entries (KivArticulation) name one. Copying one into another document finds or creates a definition
// there that looks the same, with its shapes (through the KivEnigmaCache) and its fonts (by name).
#pragma once

#include <cstdint>

#include "library/shapes/KivShapeRecordWrappers.h"

class KivArticulationDefinition : public KivArticulationDefinitionBase {
 public:
  // The dependent structures of the serialized image.
  static constexpr int16_t kMainShapeDependent = 2;
  static constexpr int16_t kFlippedShapeDependent = 3;
  static constexpr int16_t kMainFontDependent = 4;
  static constexpr int16_t kFlippedFontDependent = 5;

  explicit KivArticulationDefinition(int16_t number = -1) : KivArticulationDefinitionBase(number) {}

  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override {
    return Compare(other, cache, 0);
  }
  uint16_t IsSameExact(const KivEnigmaData& other, KivEnigmaCache& cache) const override {
    return Compare(other, cache, 1);
  }
  // Caches the shapes the definition draws with.
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  // Copies the shapes into this document and maps both fonts by name.
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;

  // Loose: the word at 10, the shape flags, and the two symbols (characters, or shapes compared through the
  // cache across documents); exact: also every placement word and both fonts (by name across documents).
  uint16_t Compare(const KivEnigmaData& other, KivEnigmaCache& cache, uint16_t exact) const;

  // The shape of each position (0 when that symbol is a character).
  uint16_t MainShape() const;
  uint16_t FlippedShape() const;
};
