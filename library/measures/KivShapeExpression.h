// KivShapeExpression: a shape expression definition ("OD\x03O", keyed by the definition number): a shape
// (KivShape) drawn as an expression, its category and its placement (EDTShapeExpression2004). A copy into
// another document brings its shape and its marking category along. The host can delete only the highest
// numbered definition.
//
// kShapeExpressionFlagged marks the definitions that copies from other documents made (and every fresh one);
// with the filter set, loads pass over the others. Serialized image: the record, then dependent structures 2
// (the shape), 3 (empty) and 4 (the category).
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"

class KivShapeExpression : public KivShapeExpressionBase {
 public:
  static constexpr uint16_t kNone = 0xFFFF;
  static constexpr int16_t kShapeDependent = 2;
  static constexpr int16_t kCategoryDependent = 4;

  // A definition of the current document, not loaded; kNone: one that Commit creates.
  explicit KivShapeExpression(uint16_t number = kNone)
      : KivShapeExpressionBase(static_cast<int16_t>(number), 0) {
    Reset(0);
  }

  uint16_t CategoryNumber() const { return Record().category & kExpressionCategoryNumber; }
  bool IsFlagged() const { return (Record().flags & kShapeExpressionFlagged) != 0; }
  // Loads pass over definitions without kShapeExpressionFlagged.
  void SetOnlyFlagged(uint16_t only) { onlyFlagged_ = only; }
  // A copy from another document sets it: Create then drops the category's font and position bits.
  void SetDropCategoryFlagsOnCreate(uint16_t drop) { dropCategoryFlagsOnCreate_ = drop; }

  // With the filter set, a definition without the flag does not load (the wrapper is reset).
  uint16_t Load() override;
  uint16_t LoadNext() override;
  // Refused (29999) unless no definition follows this one.
  uint16_t Delete() override;
  // The base reset, then kShapeExpressionFlagged.
  void Reset(int16_t inci) override;
  uint16_t Create() override;
  // Loose: the flag, placement, the category and the shape (the same references); exact also the words at
  // bytes 6 and 8, the whole flag word and the reference at byte 4.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override {
    return Compare(other, cache, 0);
  }
  uint16_t IsSameExact(const KivEnigmaData& other, KivEnigmaCache& cache) const override {
    return Compare(other, cache, 1);
  }
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  // The shape and the category, into this document; a copy across documents or parts is flagged.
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

  uint16_t Compare(const KivEnigmaData& other, KivEnigmaCache& cache, uint16_t exact) const;
  // Bits 0-13 of the category word, keeping bits 14 and 15.
  void SetCategoryNumber(uint16_t number);

 private:
  bool ReferenceInUse() const {
    return (Record().flags & kExpressionReferenceInUse) && Record().reference != 0;
  }

  uint16_t onlyFlagged_ = 0;
  uint16_t dropCategoryFlagsOnCreate_ = 0;
};
