// Shapes: loading through the raw shape (a shape without a drawing), and the comparison of their data, which
// comes from documents: empty arrays, and offsets, counts and elements that don't fit the data.
#include "library/measures/KivShape.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "library/enigma/KivEnigmaCache.h"
#include "standin/host/MusicTags.h"
#include "standin/host/Shapes.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_shape_test {

using standin::Bytes;
using standin::ShapeData;

// Compares two shapes' data.
uint16_t Same(const Bytes& a, const Bytes& b) {
  // Each buffer goes in with its own length, so empty, shortened and unequal buffers can be
  // compared too.
  return KivShape::SameShapeData(a.data(), a.size(), b.data(), b.size());
}

// Patches a copy, since the data comes in by value, and so kDrawing stays intact and calls can be
// nested. T decides how many bytes are overwritten, which is why callers name it. The offset plus
// that size must lie inside the data, as memcpy doesn't check.
template <typename T>
Bytes With(Bytes data, std::size_t offset, T value) {
  std::memcpy(data.data() + offset, &value, sizeof value);
  return data;
}

// The header takes 132 bytes. With two instructions and two values the drawing below is 132 + 2 *
// 8 + 2 * 16 = 180 bytes long.
constexpr std::size_t kFirstInstruction = 132;
// A drawing of two instructions (8 bytes each) and two values (16 bytes each).
const Bytes kDrawing = ShapeData({{1, 0, 2, 3}, {4, 0, 5, 6}}, {{1.5, 7, 1}, {-2.0, 8, 0}}, 0x10);
// Two instructions of 8 bytes come first, so the values start at 132 + 16 = 148 and the second one
// at 164.
constexpr std::size_t kFirstValue = kFirstInstruction + 16;

class KivShapeTest : public kivtest::RecordTest {};

TEST_F(KivShapeTest, AShapeWithoutADrawingLoadsAsAHeaderOfZeros) {
  standin::Document& doc = host.NewDocument();
  standin::PutShape(doc, 1, ShapeData({}, {}, 0x33));  // the raw shape says: no drawing
  standin::PutShape(doc, 2, kDrawing);
  KivShape empty(1), drawing(2), missing(3);
  ASSERT_EQ(empty.Load(), 1);
  // The stored 0x33 doesn't show up: for a shape without a drawing the loaded header is all zeros,
  // not the stored one.
  EXPECT_EQ(kivtest::BytesOf(empty), Bytes(132, 0));
  ASSERT_EQ(drawing.Load(), 1);
  EXPECT_EQ(kivtest::BytesOf(drawing), kDrawing);
  EXPECT_EQ(missing.Load(), 0);
  EXPECT_EQ(empty.IsEmpty(), 0) << "a shape is never deleted for being empty";

  KivShape alsoEmpty(1);
  ASSERT_EQ(alsoEmpty.Load(), 1);
  KivEnigmaCache cache(doc.Id(), 0, 0);
  EXPECT_EQ(empty.IsSame(alsoEmpty, cache), 1);
  EXPECT_EQ(empty.IsSame(drawing, cache), 0);
  EXPECT_EQ(KivShape().DataSizeRaw(), 132u) << "never less than the header";
}

TEST_F(KivShapeTest, WhatTheComparisonReads) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each case but the last changes one field of kDrawing, so a result belongs to that field alone.
  // Of an instruction the code, byte 3 and the word at 4 count; byte 2 and the word at 6 don't.
  // The word at 114 and a value's flag count only as zero or nonzero.
  const struct {
    const char* what;
    Bytes other;
    uint16_t same;
  } cases[] = {
      {"the same data", kDrawing, 1},
      {"the first two bytes", With<uint16_t>(kDrawing, 0, 0xFFFF), 1},
      {"a header byte", With<uint8_t>(kDrawing, 50, 0x11), 0},
      {"the word at 114, both nonzero", With<uint16_t>(kDrawing, 114, 0x7777), 1},
      {"the word at 114, zero", With<uint16_t>(kDrawing, 114, 0), 0},
      {"an instruction's code", With<uint16_t>(kDrawing, kFirstInstruction + 8, 9), 0},
      {"an instruction's byte 2", With<uint8_t>(kDrawing, kFirstInstruction + 2, 9), 1},
      {"an instruction's byte 3", With<uint8_t>(kDrawing, kFirstInstruction + 3, 9), 0},
      {"an instruction's word at 4", With<uint16_t>(kDrawing, kFirstInstruction + 4, 9), 0},
      {"an instruction's word at 6", With<uint16_t>(kDrawing, kFirstInstruction + 6, 9), 1},
      {"a value", With<double>(kDrawing, kFirstValue + 16, -2.5), 0},
      {"a value's word at 8", With<uint32_t>(kDrawing, kFirstValue + 8, 9), 0},
      {"a value's flag, both nonzero", With<uint16_t>(kDrawing, kFirstValue + 12, 5), 1},
      {"a value's flag, zero", With<uint16_t>(kDrawing, kFirstValue + 12, 0), 0},
      {"a value's last bytes", With<uint16_t>(kDrawing, kFirstValue + 14, 5), 1},
      {"a longer drawing",
       ShapeData({{1, 0, 2, 3}, {4, 0, 5, 6}, {0, 0, 0, 0}}, {{1.5, 7, 1}, {-2.0, 8, 0}}, 0x10), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Same(kDrawing, c.other), c.same) << c.what;
  // The bytes are identical on both sides, so the 0 shows that values are compared as doubles and
  // not as memory.
  const Bytes notANumber = With<double>(kDrawing, kFirstValue, nan);
  EXPECT_EQ(Same(notANumber, notANumber), 0) << "a value that is not a number equals nothing";
  EXPECT_EQ(Same(Bytes(), Bytes()), 1) << "no data";
  EXPECT_EQ(Same(Bytes(60, 1), Bytes(60, 1)), 1) << "a header cut short compares as far as it goes";
  // Byte 59 is the last one of the shortened header and still counts.
  EXPECT_EQ(Same(Bytes(60, 1), With<uint8_t>(Bytes(60, 1), 59, 2)), 0);
}

TEST_F(KivShapeTest, ArraysThatDoNotFitTheDataCompareAsUnequal) {
  // Positions of the header fields that place the arrays. The instructions run from their offset
  // to the value offset and the values from theirs to the end of the data; the element size is
  // that span divided by the count.
  constexpr std::size_t kInstructionOffset = 116, kValueOffset = 120, kInstructionCount = 124,
                        kValueCount = 128;
  // Comparing data with itself rules out differing content, so a 0 comes from the bounds alone.
  // With 16 instructions in a span of 16 bytes each would have 1 byte, fewer than the comparison
  // reads. A count of zero or below leaves nothing to compare, and the offset is then ignored.
  const struct {
    const char* what;
    Bytes data;
    uint16_t same;  // the data compared with itself
  } cases[] = {
      {"no instructions, whatever the offsets say",
       With<uint32_t>(With<int32_t>(kDrawing, kInstructionCount, 0), kInstructionOffset, 0xFFFFFFF0), 1},
      {"a negative count", With<int32_t>(kDrawing, kValueCount, -3), 1},
      {"instructions that end past the data", With<uint32_t>(kDrawing, kValueOffset, 100000), 0},
      {"values that start past the data",
       With<uint32_t>(With<int32_t>(kDrawing, kInstructionCount, 0), kValueOffset, 100000), 0},
      {"instructions that end before they start", With<uint32_t>(kDrawing, kInstructionOffset, 170), 0},
      {"elements too small for what is compared", With<int32_t>(kDrawing, kInstructionCount, 16), 0},
      {"a huge count", With<int32_t>(kDrawing, kValueCount, 0x7FFFFFFF), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Same(c.data, c.data), c.same) << c.what;

  // A value element of 13 bytes compares the one byte of its flag that lies inside it.
  Bytes odd = ShapeData({}, {}, 0x10);
  // One value is counted and 13 bytes are appended, so the element size is 13 / 1 = 13. The flag
  // starts at byte 12 of the element, index 144, which is the last byte of the 145.
  odd = With<int32_t>(odd, kValueCount, 1);
  odd.resize(odd.size() + 13, 0);
  odd[132 + 12] = 1;
  // 1 and 2 are both nonzero and so equal, even when only half of the flag is there; 0 differs.
  EXPECT_EQ(Same(odd, With<uint8_t>(odd, 132 + 12, 2)), 1);
  EXPECT_EQ(Same(odd, With<uint8_t>(odd, 132 + 12, 0)), 0);
}

}  // namespace
