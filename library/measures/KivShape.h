// KivShape: a small vector drawing of the document ("DSOS", keyed by the shape number), used by shape
// expressions, text-block frames, articulations and the end caps of custom lines. Its data has a fixed
// header (EDTShape2014b) and then an array of drawing instructions and an array of values; the buffer never
// holds less than the header.
//
// Shapes travel between documents by their contents: two shapes are the same when their headers and the
// compared parts of their instructions and values are equal. The data comes from a document, so the
// comparison checks every offset and count against the data's size.
#pragma once

#include <cstdint>

#include "library/enigma/KivEnigmaVarLen.h"
#include "library/host/KivTag.h"
#include "library/host/KivMeasureRecords.h"

class KivShape : public KivEnigmaVarLenTemplate<EDTShape2014b, sizeof(EDTShape2014b)> {
 public:
  static constexpr uint32_t kTag = KivTag("DSOS");

  // Number -1: a shape that Commit creates.
  explicit KivShape(int16_t number = -1);

  // Reads the shape unless it is loaded: 0 when its raw shape doesn't load; a shape without a drawing loads
  // as a header of zeros; any other as its data.
  uint16_t Load() override;
  // A shape is never empty: committing one never deletes it.
  uint16_t IsEmpty() const override { return 0; }
  // Whether the two shapes draw the same (SameShapeData); the cache is not used. The other record must be
  // a shape.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;

  // Compares two shapes' data: equal sizes; the header from byte 2 on (the word at 114 as zero or not); each
  // instruction and value of the arrays the header describes. An array whose count is 0 or less is empty; a
  // shape whose offsets or elements run past its data compares as unequal.
  static uint16_t SameShapeData(const void* a, uint64_t sizeA, const void* b, uint64_t sizeB);
};
