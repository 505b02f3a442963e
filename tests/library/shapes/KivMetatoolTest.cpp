// Metatools: one item bound to one key when committed, compared by what they point at (within a document and
// across documents), declined when their item is missing, and carried into another document with their
// items (a definition, an expression, a key format, a custom line, composite time lists) under the numbers
// those get there.
#include "library/shapes/KivMetatool.h"

#include <cstring>
#include <string>
#include <vector>

#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/measures/KivTextExpression.h"
#include "library/measures/KivTimeSig.h"
#include "standin/host/Expressions.h"
#include "standin/host/Measures.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_metatool_test {

using standin::Bytes;
using standin::Tag;

constexpr uint32_t kArticulationTool = Tag("a&to");
constexpr uint32_t kArticulation = Tag("XI\4O");
constexpr uint32_t kExpressionTool = Tag("d&to");
constexpr uint32_t kKeyTool = Tag("k&to");
constexpr uint32_t kTimeTool = Tag("t&to");
constexpr uint32_t kNumerator = Tag("UTto");
constexpr uint32_t kAttributes = Tag("AKto");

Bytes Tool(uint16_t item, uint16_t detail = 0, uint8_t rest = 0) {
  EDTMetatoolStandard tool{};
  tool.item = item;
  tool.detail = detail;
  std::memset(tool.reserved4, rest, sizeof tool.reserved4);
  return standin::ToBytes(tool);
}

Bytes Articulation(uint32_t character) {
  EDTArticulationDefinition25_6 definition{};
  definition.mainChar = character;
  return standin::ToBytes(definition);
}

template <typename Tool>
Bytes ImageOf(Tool& tool) {
  Bytes image(SerializedSize(tool));
  EXPECT_EQ(GetSerialized(tool, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
  return image;
}

// The image put into the metatool under `key` of the current document and committed, as a paste does.
template <typename Tool>
uint16_t Paste(const Bytes& image, int16_t key) {
  Tool tool(key);
  return tool.PutAndCommitSerialized(image.data(), static_cast<uint32_t>(image.size()), 1, 1, 1, nullptr, 0,
                                     0xFFFF, 0);
}

class KivMetatoolTest : public kivtest::RecordTest {
 protected:
  standin::Document& source = host.NewDocument();
};

TEST_F(KivMetatoolTest, OneItemIsBoundToOneKey) {
  standin::Records(source)
      .Put(kArticulation, {5, 0}, Articulation('>'))
      .Put(kArticulation, {6, 0}, Articulation('^'))
      .Put(kArticulationTool, {3, 0}, Tool(5))
      .Put(kArticulationTool, {4, 0}, Tool(6));
  KivArticulationMetatool moved(7);
  moved.Record().item = 5;
  ASSERT_EQ(moved.Commit(), 1);
  EXPECT_EQ(standin::RecordOf(source, kArticulationTool, {3, 0}), nullptr) << "its other key is let go";
  EXPECT_EQ(kivtest::Stored(source, kArticulationTool, {7, 0}), Tool(5));
  EXPECT_EQ(kivtest::Stored(source, kArticulationTool, {4, 0}), Tool(6));

  // The same item under its own key is saved over, whatever the wrapper knew.
  KivArticulationMetatool again(4);
  again.Record().item = 6;
  std::memset(again.Record().reserved4, 9, sizeof again.Record().reserved4);
  ASSERT_EQ(again.Commit(), 1);
  EXPECT_EQ(kivtest::Stored(source, kArticulationTool, {4, 0}), Tool(6, 0, 9));
  EXPECT_EQ(source.Records().Keys(kArticulationTool).size(), 2u);
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivMetatoolTest, AMetatoolWhoseItemIsMissingIsDeclined) {
  standin::Records(source).Put(kArticulationTool, {3, 0}, Tool(9));  // no definition 9
  KivArticulationMetatool tool(3);
  uint16_t declined = 0;
  EXPECT_EQ(tool.LoadAndGetSerialized(nullptr, 0, 0, &declined), 0u);
  EXPECT_EQ(declined, 1);
  standin::Records(source).Put(kArticulation, {9, 0}, Articulation('.'));
  tool.Reset(0);
  EXPECT_GT(tool.LoadAndGetSerialized(nullptr, 0, 0, &declined), 0u);
  EXPECT_EQ(declined, 0);
}

TEST_F(KivMetatoolTest, ComparedByWhatTheyPointAt) {
  KivEnigmaCache here(source.Id(), 0, 0);
  struct Case {
    const char* what;
    Bytes a;
    Bytes b;
    uint16_t same;
  };
  // Expressions of the two kinds never match; smart shapes of a custom type without a line match.
  KivExpressionMetatool text(1), shape(2);
  text.Record() = standin::FromBytes<EDTMetatoolStandard>(Tool(4, 1));
  shape.Record() = standin::FromBytes<EDTMetatoolStandard>(Tool(4, 0));
  EXPECT_EQ(text.IsSame(shape, here), 0);
  KivExpressionMetatool otherText(3);
  otherText.Record() = standin::FromBytes<EDTMetatoolStandard>(Tool(4, 7));
  EXPECT_EQ(text.IsSame(otherText, here), 1) << "within a document, the same expression number";

  KivSmartShapeMetatool line(1), noLine(2), otherType(3);
  line.Record() = standin::FromBytes<EDTMetatoolStandard>(Tool(15, 0));
  noLine.Record() = standin::FromBytes<EDTMetatoolStandard>(Tool(15, 0));
  otherType.Record() = standin::FromBytes<EDTMetatoolStandard>(Tool(16, 0));
  EXPECT_EQ(line.IsSame(noLine, here), 1);
  EXPECT_EQ(line.IsSame(otherType, here), 0);

  // Key signatures: the rest of the record too, and standard against nonstandard never.
  KivKeySigMetatool flats(1), flatsToo(2), format(3), other(4);
  flats.Record() = standin::FromBytes<EDTMetatoolStandard>(Tool(0x00FE));
  flatsToo.Record() = standin::FromBytes<EDTMetatoolStandard>(Tool(0x00FE, 0, 1));
  format.Record() = standin::FromBytes<EDTMetatoolStandard>(Tool(0x05FE));
  other.Record() = standin::FromBytes<EDTMetatoolStandard>(Tool(0x00FE));
  EXPECT_EQ(flats.IsSame(other, here), 1);
  EXPECT_EQ(flats.IsSame(flatsToo, here), 0);
  EXPECT_EQ(flats.IsSame(format, here), 0);
  EXPECT_TRUE(KivKeySigMetatool::IsStandardKey(0x01FE));
  EXPECT_EQ(KivKeySigMetatool::KeyFormatOf(0x05FE), 5);
  EXPECT_EQ(KivKeySigMetatool::KeyFormatOf(0x4005), 0x4005);
  EXPECT_EQ(KivKeySigMetatool::KeyFormatOf(0x0102), 0);

  // Clefs by number in one document; across documents the comparison is refused.
  KivClefMetatool treble(1), trebleToo(2);
  EXPECT_EQ(treble.IsSame(trebleToo, here), 1);
  standin::Document& elsewhere = host.NewDocument();
  host.SetCurrentDocument(source.Id());
  KivEnigmaCache across(elsewhere.Id(), 0, 0);
  EXPECT_EQ(treble.IsSame(trebleToo, across), 0);
  EXPECT_NE(PendingText().find("multidoc clef comparison not supported."), std::string::npos);
  KivException::DiscardPending();
  EXPECT_EQ(treble.IsSame(text, here), 0);
  EXPECT_NE(PendingText().find("dynamic_cast failed."), std::string::npos);
}

TEST_F(KivMetatoolTest, PastedItsItemComesAlongUnderItsNewNumber) {
  // An articulation metatool brings its definition, which the target numbers anew.
  standin::Records(source)
      .Put(kArticulation, {5, 0}, Articulation('>'))
      .Put(kArticulationTool, {3, 0}, Tool(5));
  KivArticulationMetatool stored(3);
  ASSERT_EQ(stored.Load(), 1);
  const Bytes image = ImageOf(stored);
  standin::Document& target = host.NewDocument();
  standin::Records(target).Put(kArticulation, {1, 0}, Articulation('o'));
  ASSERT_EQ(Paste<KivArticulationMetatool>(image, 3), 1);
  const auto pasted =
      standin::FromBytes<EDTMetatoolStandard>(kivtest::Stored(target, kArticulationTool, {3, 0}));
  EXPECT_EQ(pasted.item, 2);
  EXPECT_EQ(kivtest::Stored(target, kArticulation, {2, 0}), Articulation('>'));
  // Pasted again under another key, it finds its definition there: none is made twice.
  ASSERT_EQ(Paste<KivArticulationMetatool>(image, 4), 1);
  EXPECT_EQ(standin::FromBytes<EDTMetatoolStandard>(kivtest::Stored(target, kArticulationTool, {4, 0})).item, 2);
  EXPECT_EQ(target.Records().Keys(kArticulation).size(), 2u);
  EXPECT_FALSE(KivException::IsPending());
}

// A text expression carried by its metatool comes with its text and its category, and the category is made
// once: comparing the stored expression with the target's makes none.
TEST_F(KivMetatoolTest, AnExpressionComesWithItsTextAndOneCategory) {
  standin::CategoryLook dynamics;
  dynamics.type = 1;
  dynamics.name = u"Dynamics";
  standin::PutCategory(source, 1, dynamics);
  standin::PutText(source, 4, 4, u"poco");
  standin::PutTextExpression(source, 2, standin::TextExpression(4, 1), u"soft");
  standin::Records(source).Put(kExpressionTool, {3, 0}, Tool(2, 1));
  KivExpressionMetatool stored(3);
  ASSERT_EQ(stored.Load(), 1);
  const Bytes image = ImageOf(stored);

  standin::Document& target = host.NewDocument();
  ASSERT_EQ(Paste<KivExpressionMetatool>(image, 3), 1);
  const auto pasted = standin::FromBytes<EDTMetatoolStandard>(kivtest::Stored(target, kExpressionTool, {3, 0}));
  KivTextExpression expression(pasted.item);
  ASSERT_EQ(expression.Load(), 1);
  EXPECT_EQ(standin::ShownText(target, expression.Fixed().textBlock), u"poco");
  EXPECT_EQ(target.Records().Keys(standin::Tag("CM\3O")).size(), 1u);
  EXPECT_FALSE(KivException::IsPending());

  // Where its category can't be made, the expression isn't made without it, and no part of the category
  // stays.
  for (const uint64_t refused : {1, 2}) {
    standin::Document& other = host.NewDocument();
    host.ArmFailure("FX_CreateEData", refused);
    EXPECT_EQ(Paste<KivExpressionMetatool>(image, 3), 0) << refused;
    host.ArmFailure("FX_CreateEData", 0);
    EXPECT_TRUE(other.Records().Keys(standin::Tag("CM\3O")).empty()) << refused;
    EXPECT_TRUE(other.Records().Keys(standin::Tag("nmto")).empty()) << refused;
    EXPECT_TRUE(other.Records().Keys(standin::Tag("TDOS")).empty()) << refused;
    EXPECT_TRUE(KivException::IsPending());
    KivException::DiscardPending();
  }
}

TEST_F(KivMetatoolTest, AKeyFormatPastedKeepsItsSharpsAndFlats) {
  host.CloseDocument(source.Id());
  standin::Document& from = standin::Score().KeyScale(5, 31, {0, 5, 10, 13, 18, 23, 28}).Build(host);
  standin::Records(from).Put(kKeyTool, {1, 0}, Tool(0x05FE)).Put(kKeyTool, {2, 0}, Tool(0x00FE));
  KivKeySigMetatool nonstandard(1), standard(2);
  ASSERT_EQ(nonstandard.Load(), 1);
  ASSERT_EQ(standard.Load(), 1);
  const Bytes image = ImageOf(nonstandard);
  const Bytes standardImage = ImageOf(standard);
  EXPECT_EQ(standardImage.size(), 12u + 6u + 12u + 6u + 4u + 6u + 2u) << "no key format: one zero byte";

  standin::Document& target = host.NewDocument();
  for (int16_t n = 2; n <= 6; ++n) standin::Records(target).Put(kAttributes, {n, 0}, standin::Filled(12, 1));
  ASSERT_EQ(Paste<KivKeySigMetatool>(image, 1), 1);
  ASSERT_EQ(Paste<KivKeySigMetatool>(standardImage, 2), 1);
  EXPECT_EQ(standin::FromBytes<EDTMetatoolStandard>(kivtest::Stored(target, kKeyTool, {1, 0})).item, 0x07FE);
  EXPECT_EQ(standin::FromBytes<EDTMetatoolStandard>(kivtest::Stored(target, kKeyTool, {2, 0})).item, 0x00FE);
  EXPECT_NE(standin::RecordOf(target, kAttributes, {7, 0}), nullptr);
  // The whole key comes along: its format and step map under its new number.
  EXPECT_EQ(kivtest::Stored(target, Tag("FKto"), {7, 0}), kivtest::Stored(from, Tag("FKto"), {5, 0}));
  EXPECT_EQ(kivtest::Stored(target, Tag("MKto"), {7, 0}), kivtest::Stored(from, Tag("MKto"), {5, 0}));
}

TEST_F(KivMetatoolTest, TimeSignaturesCarryTheirCompositeLists) {
  EDTTimeSigMetatool plain{{{4, 1024, 0}, {3, 512, 0}}};
  standin::Records(source).Put(kTimeTool, {1, 0}, standin::ToBytes(plain));
  KivTimeSigMetatool simple(1);
  ASSERT_EQ(simple.Load(), 1);
  EXPECT_EQ(ImageOf(simple).size(), 12u + 6u + 12u + 6u + 4u + 4u * (6u + 2u))
      << "without composite sides no lists: four zero bytes";

  // 3+2 over eighths: a composite numerator (list 4).
  standin::Records(source).Put(kNumerator, {4, 0},
                               standin::WithWord(standin::WithWord(Bytes(12, 0), 0, 3), 6, 2));
  EDTTimeSigMetatool composite{{{4, 512, KivTimeSig::kCompositeBeats}, {6, 512, 0}}};
  standin::Records(source).Put(kTimeTool, {2, 0}, standin::ToBytes(composite));
  KivTimeSigMetatool stored(2);
  ASSERT_EQ(stored.Load(), 1);
  ASSERT_EQ(stored.HasValidDependents(), 1);
  const Bytes image = ImageOf(stored);

  standin::Document& target = host.NewDocument();
  standin::Records(target).Put(kNumerator, {1, 0}, Bytes(12, 7));
  ASSERT_EQ(Paste<KivTimeSigMetatool>(image, 2), 1);
  KivTimeSigMetatool pasted(2);
  ASSERT_EQ(pasted.Load(), 1);
  const EDTTimeSignature first = pasted.Signature(0);
  EXPECT_EQ(first.flags, KivTimeSig::kCompositeBeats);
  EXPECT_NE(first.beats, 1) << "a new list";
  EXPECT_EQ(kivtest::Stored(target, kNumerator, {static_cast<int16_t>(first.beats), 0}),
            kivtest::Stored(source, kNumerator, {4, 0}));
  EXPECT_EQ(pasted.Signature(1).beats, 6);

  // Across documents the two compare by their lists.
  host.SetCurrentDocument(source.Id());
  KivEnigmaCache cache(source.Id(), 0, 0);
  ASSERT_EQ(stored.CacheThis(cache, 1, 1), 1);
  host.SetCurrentDocument(target.Id());
  EXPECT_EQ(pasted.IsSame(stored, cache), 1);

  // Deleted, the record and its list go.
  ASSERT_EQ(pasted.Delete(), 1);
  EXPECT_EQ(standin::RecordOf(target, kTimeTool, {2, 0}), nullptr);
  EXPECT_EQ(standin::RecordOf(target, kNumerator, {static_cast<int16_t>(first.beats), 0}), nullptr);
  EXPECT_NE(standin::RecordOf(target, kNumerator, {1, 0}), nullptr);
}

}  // namespace
