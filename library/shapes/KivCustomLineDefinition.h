// KivCustomLineDefinition: how a custom line (a smart shape of the custom-line type) looks: its line style,
// two end caps (each possibly a shape) and five texts ("slOS", keyed by the definition number). Within one
// document two definitions are compared byte for byte; across documents field by field, with their cap
// shapes and texts compared by content and the line's font by name. Copying one into another document
// carries its shapes and texts along (the texts always as new ones), and its serialized image carries them
// as dependent structures.
#pragma once

#include <cstdint>

#include "library/shapes/KivShapeRecordWrappers.h"

class KivCustomLineDefinition : public KivCustomLineDefinitionBase {
 public:
  static constexpr int kTexts = 5;
  // The dependent structures of the serialized image.
  static constexpr int16_t kStartCapDependent = 2;
  static constexpr int16_t kEndCapDependent = 3;
  static constexpr int16_t kFirstTextDependent = 4;
  static constexpr int16_t kFontDependent = 9;

  explicit KivCustomLineDefinition(int16_t number = -1) : KivCustomLineDefinitionBase(number) {}

  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  // Caches the cap shapes (shape caps only) and the texts that load.
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  // Copies the cap shapes (reusing an equal shape of this document) and the texts (always new ones) into
  // this document, and maps the line's font by name.
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;
  // Stored as an item (a metatool's, the smart-shape options' lines), the definition goes as its image, with
  // what it names, so that it is made again whole in another document.
  uint16_t UsesSerializedImage() const override { return 1; }

  // The shape number of a cap (0 for a cap that is not a shape).
  uint16_t StartCapShape() const;
  uint16_t EndCapShape() const;
  // The font of a line drawn with a character (0 for other styles).
  uint16_t LineFont() const;
  // The definition's flags (the word at offset 28); bit 0 keeps the line level.
  uint16_t Flags() const { return Record().word28; }
};
