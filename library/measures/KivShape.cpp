#include "library/measures/KivShape.h"

#include <cstddef>
#include <cstring>

#include "library/measures/KivRawShape.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"

namespace {

constexpr uint64_t kShapeHeaderBytes = sizeof(EDTShape2014b);
constexpr uint64_t kFirstComparedByte = offsetof(EDTShape2014b, header);
constexpr uint64_t kFilledWord = offsetof(EDTShape2014b, filled);
constexpr uint64_t kAfterFilledWord = kFilledWord + 2;
// A value element larger than this also compares the word after it, as zero or not.
constexpr uint64_t kValueWithFlag = kShapeValueBytes + 2;

uint16_t U16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}
uint32_t U32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}
double F64(const uint8_t* at) {
  double value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// One array of a shape's data: where it starts, its element size and count.
struct ShapeArray {
  uint64_t start = 0;
  uint64_t element = 0;
  uint64_t count = 0;
};

// The array from start to end holding `count` elements of at least `minimum` bytes each. A count of 0 or
// less is an empty array; false when the array does not lie within the data or its elements are too small
// to hold what is compared.
bool FindArray(uint64_t start, uint64_t end, int32_t count, uint64_t size, uint64_t minimum,
               ShapeArray& array) {
  array = ShapeArray{};
  if (count <= 0) return true;
  if (start > end || end > size) return false;
  const uint64_t element = (end - start) / static_cast<uint64_t>(count);
  if (element < minimum) return false;
  array = {start, element, static_cast<uint64_t>(count)};
  return true;
}

bool SameInstruction(const uint8_t* a, const uint8_t* b) {
  return U16(a) == U16(b) && a[3] == b[3] && U16(a + 4) == U16(b + 4);
}

bool SameValue(const uint8_t* a, const uint8_t* b, uint64_t element) {
  if (!(F64(a) == F64(b)) || U32(a + 8) != U32(b + 8))
    return false;  // a value that is not a number never equals
  if (element >= kValueWithFlag) return (U16(a + 12) != 0) == (U16(b + 12) != 0);
  if (element > kShapeValueBytes)
    return (a[12] != 0) == (b[12] != 0);  // only one byte of it is the element's
  return true;
}

}  // namespace

KivShape::KivShape(int16_t number)
    : KivEnigmaVarLenTemplate<EDTShape2014b, sizeof(EDTShape2014b)>(kTag, number, -1) {
  Reset(0);
}

uint16_t KivShape::Load() {
  if (IsLoaded()) return 1;
  KivRawShape raw(static_cast<int16_t>(Cmper1()));
  if (!raw.Load()) return 0;
  if (!raw.HoldsDrawing()) {
    if (!SetSize(kShapeHeaderBytes)) return 0;
    Clear();
    SetLoaded(1);
    SetDocumentId(FX_GetCurrentEnigmaDocument());
    return 1;
  }
  return KivEnigmaVarLen::Load();
}

uint16_t KivShape::IsSame(const KivEnigmaData& other, KivEnigmaCache&) const {
  const auto* shape = KivCastOrRaise<KivShape>(
      other, "short __cdecl KivShape::IsSame(const class KivEnigmaData &,class KivEnigmaCache &) const");
  if (shape == nullptr) return 0;
  return SameShapeData(Data(), Size(), shape->Data(), shape->Size());
}

uint16_t KivShape::SameShapeData(const void* first, uint64_t sizeA, const void* second, uint64_t sizeB) {
  if (sizeA != sizeB) return 0;
  const uint64_t size = sizeA;
  if (size < 1) return 1;
  if (first == nullptr || second == nullptr) return 0;
  const auto* a = static_cast<const uint8_t*>(first);
  const auto* b = static_cast<const uint8_t*>(second);
  if (size >= kAfterFilledWord && (U16(a + kFilledWord) != 0) != (U16(b + kFilledWord) != 0)) return 0;
  // The header byte for byte, but for the word compared as zero or not.
  const uint64_t headerEnd = size < kShapeHeaderBytes ? size : kShapeHeaderBytes;
  for (uint64_t i = kFirstComparedByte; i < headerEnd; ++i)
    if ((i < kFilledWord || i >= kAfterFilledWord) && a[i] != b[i]) return 0;
  if (size < kShapeHeaderBytes) return 1;  // no arrays without a whole header

  // The headers are equal, so both shapes have the same arrays.
  const uint32_t instructionStart = U32(a + offsetof(EDTShape2014b, instructionOffset));
  const uint32_t valueStart = U32(a + offsetof(EDTShape2014b, valueOffset));
  const auto instructionCount = static_cast<int32_t>(U32(a + offsetof(EDTShape2014b, instructionCount)));
  const auto valueCount = static_cast<int32_t>(U32(a + offsetof(EDTShape2014b, valueCount)));
  ShapeArray instructions, values;
  if (!FindArray(instructionStart, valueStart, instructionCount, size, kShapeInstructionBytes,
                 instructions) ||
      !FindArray(valueStart, size, valueCount, size, kShapeValueBytes, values))
    return 0;
  for (uint64_t i = 0; i < instructions.count; ++i) {
    const uint64_t at = instructions.start + i * instructions.element;
    if (!SameInstruction(a + at, b + at)) return 0;
  }
  for (uint64_t j = 0; j < values.count; ++j) {
    const uint64_t at = values.start + j * values.element;
    if (!SameValue(a + at, b + at, values.element)) return 0;
  }
  return 1;
}
