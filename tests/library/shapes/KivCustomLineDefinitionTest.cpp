// Custom line definitions: compared byte for byte within a document and field by field across documents
// (caps, texts, the line's font by name), copied into another document with their caps and texts, and
// carried in a serialized image with their shapes, texts and font.
#include "library/shapes/KivCustomLineDefinition.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivRawText.h"
#include "library/measures/KivShape.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Shapes.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_custom_line_definition_test {

using standin::Bytes;
using standin::Tag;

constexpr uint32_t kDefinitionTag = Tag("slOS");
constexpr uint32_t kTextTag = Tag("ssxt");

// This is shape 2 in the source and, where a test adds it, shape 4 in the target, so a reused cap
// is recognized by its changed number.
const Bytes kCap = standin::ShapeData({{3, 0, 1, 2}}, {{4.0, 1, 1}}, 0x21);

class KivCustomLineDefinitionTest : public kivtest::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    // The list is numbered from 1, so font 2 is Maestro here, which a later case uses as the wrong
    // font.
    target.Fonts() = {u"Arial", u"Maestro", u"Times New Roman"};  // Arial is 3 in the source, 1 here
    standin::PutShape(source, 2, kCap);
    standin::Records(source)
        .Put(kTextTag, {1}, standin::TextUnits(u"start"))
        .Put(kTextTag, {3}, standin::TextUnits(u"end"))
        .Put(kDefinitionTag, {5, 0}, standin::ToBytes(Definition()));
  }

  // A line drawn with a character of Arial; a shape cap at the start, a cap of another kind at the end; two
  // of its five texts.
  static EDTCustomLineDefinition2012 Definition() {
    // The braces zero the whole record, including its reserved bytes and the three unused texts.
    // The comparison within a document looks at every byte, so leftover values would make equal
    // definitions differ.
    EDTCustomLineDefinition2012 definition{};
    definition.lineStyle = kLineStyleCharacter;
    definition.style2[0] = 1;
    definition.font = 3;
    definition.style10 = 0x12345;
    definition.startCapKind = kCapShape;
    definition.startCapValue = 2;
    definition.endCapKind = 1;
    definition.endCapValue = 7;
    definition.word28 = 4;
    definition.texts[0] = 1;
    definition.texts[2] = 3;
    std::fill(std::begin(definition.parameters40), std::end(definition.parameters40), 9);
    return definition;
  }
  // Caches the source's definition 5 with what it refers to, and makes the target current.
  void CacheSource(KivEnigmaCache& cache) {
    // Load reads from the current document, so the source has to be current while the cache is
    // filled. The switch to the target comes last, because the copies that follow write into the
    // current document.
    host.SetCurrentDocument(source.Id());
    KivCustomLineDefinition definition(5);
    ASSERT_EQ(definition.Load(), 1);
    ASSERT_EQ(definition.CacheThis(cache, 1, 1), 1);
    host.SetCurrentDocument(target.Id());
  }
  std::u16string TextOf(const standin::Document& doc, uint16_t number) {
    // A missing record gives "(none)", so it can't be mistaken for an empty text. The string is
    // read up to its first zero unit, so the stored text must end with one.
    const Bytes* units = standin::RecordOf(doc, kTextTag, {number});
    if (!units) return u"(none)";
    return std::u16string(reinterpret_cast<const char16_t*>(units->data()));
  }

  // These initializers run after the base class is constructed, so host exists, and before SetUp,
  // which fills both documents. They are references to the host's own documents, so what the
  // library writes is visible through them.
  standin::Document& source = host.NewDocument();
  standin::Document& target = host.NewDocument();
};

TEST_F(KivCustomLineDefinitionTest, WithinADocumentEveryByteCounts) {
  host.SetCurrentDocument(source.Id());
  KivEnigmaCache cache(source.Id(), 0, 0);
  KivCustomLineDefinition a(5), b(5);
  ASSERT_EQ(a.Load(), 1);
  ASSERT_EQ(b.Load(), 1);
  EXPECT_EQ(a.IsSame(b, cache), 1);
  // The same reserved area is ignored when the definitions belong to different documents, as a
  // case of the next test shows. The cache names the current document here, so the strict
  // comparison applies.
  b.Record().reserved70[0] = 1;
  EXPECT_EQ(a.IsSame(b, cache), 0);
  KivShape shape(2);
  EXPECT_EQ(a.IsSame(shape, cache), 0);
  EXPECT_NE(PendingText().find("dynamic_cast failed."), std::string::npos);
}

TEST_F(KivCustomLineDefinitionTest, ACopyReusesAnEqualCapShapeAndAlwaysMakesNewTexts) {
  standin::PutShape(target, 4, kCap);
  standin::Records(target).Put(kTextTag, {1}, standin::TextUnits(u"start"));
  KivEnigmaCache cache(source.Id(), 0, 0);
  CacheSource(cache);
  KivCustomLineDefinition copy, from(5);
  // The object numbered 5 is never loaded by the test, and the current document has no definition
  // 5: the contents come from the cache. The copy gets new numbers for whatever the definition
  // refers to.
  ASSERT_EQ(copy.CopyWithDependents(from, cache, 0, 1, 1), 1);
  EXPECT_EQ(copy.Record().startCapValue, 4u) << "the equal shape of the target";
  EXPECT_EQ(copy.Record().endCapValue, 7u) << "a cap that is not a shape keeps its value";
  EXPECT_EQ(copy.Record().texts[0], 2) << "a new text, though the target has an equal one";
  EXPECT_EQ(TextOf(target, 2), u"start");
  EXPECT_EQ(copy.Record().texts[1], 0);
  // The new text's number is read from the copy, since only its content matters.
  EXPECT_EQ(TextOf(target, copy.Record().texts[2]), u"end");
  EXPECT_EQ(copy.Record().font, 1) << "Arial by name";
  // Still one shape, so the cap was matched and not added a second time.
  EXPECT_EQ(target.Records().Keys(standin::tags::kShape).size(), 1u);

  // Across documents the two compare field by field, with caps and texts by content and the font by name.
  EXPECT_EQ(copy.IsSame(from, cache), 1);
  const struct {
    const char* what;
    void (*change)(EDTCustomLineDefinition2012&);
    uint16_t same;
  } cases[] = {
      {"the bytes that are never compared", [](EDTCustomLineDefinition2012& d) { d.reserved70[1] = 5; }, 1},
      {"the end cap's value", [](EDTCustomLineDefinition2012& d) { d.endCapValue = 8; }, 0},
      {"the start cap's shape", [](EDTCustomLineDefinition2012& d) { d.startCapValue = 9; }, 0},
      {"a text", [](EDTCustomLineDefinition2012& d) { d.texts[2] = 0; }, 0},
      {"the font", [](EDTCustomLineDefinition2012& d) { d.font = 2; }, 0},
      {"a style parameter", [](EDTCustomLineDefinition2012& d) { d.style14 = 1; }, 0},
      {"a parameter", [](EDTCustomLineDefinition2012& d) { d.parameters40[29] = 0; }, 0},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh object made from the unchanged copy, so one change can't carry
    // over into the next. Nothing is committed, and the target keeps the definition that the check
    // below finds again.
    KivCustomLineDefinition changed = copy;
    c.change(changed.Record());
    EXPECT_EQ(changed.IsSame(from, cache), c.same) << c.what;
  }

  // Copied again through another cache, the definition is the one the target has now.
  KivEnigmaCache later(source.Id(), 0, 0);
  CacheSource(later);
  KivCustomLineDefinition again, fromAgain(5);
  ASSERT_EQ(again.CopyWithDependents(fromAgain, later, 0, 1, 1), 1);
  EXPECT_EQ(again.Cmper1(), copy.Cmper1());
  EXPECT_EQ(target.Records().Keys(kDefinitionTag).size(), 1u);
}

TEST_F(KivCustomLineDefinitionTest, CachingSkipsWhatDoesNotLoad) {
  EDTCustomLineDefinition2012 definition = Definition();
  // Making the end cap a shape turns its value into a reference, which then leads nowhere.
  // Dangling references are passed over and caching still returns 1: the definition, shape 2 and
  // texts 1 and 3 make four items.
  definition.endCapKind = kCapShape;
  definition.endCapValue = 6;  // no such shape
  definition.texts[4] = 8;     // no such text
  standin::Records(source).Put(kDefinitionTag, {6, 0}, standin::ToBytes(definition));
  host.SetCurrentDocument(source.Id());
  KivEnigmaCache cache(source.Id(), 0, 0);
  KivCustomLineDefinition six(6);
  ASSERT_EQ(six.Load(), 1);
  ASSERT_EQ(six.CacheThis(cache, 1, 1), 1);
  EXPECT_EQ(cache.ItemCount(), 4u) << "the definition, its start cap and two texts";
}

TEST_F(KivCustomLineDefinitionTest, TheSerializedImageCarriesShapesTextsAndTheFont) {
  host.SetCurrentDocument(source.Id());
  KivCustomLineDefinition from(5);
  ASSERT_EQ(from.Load(), 1);
  Bytes image(SerializedSize(from));
  ASSERT_EQ(GetSerialized(from, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
  // The eight are two caps, five texts and one font. They are counted as slots, since three of the
  // texts are 0 and the end cap isn't a shape.
  EXPECT_EQ(image[10], 10) << "the record, the version word and eight dependent structures";

  host.SetCurrentDocument(target.Id());
  standin::PutShape(target, 4, kCap);
  KivCustomLineDefinition put;
  // Every reference is renumbered for the current document: cap shape 2 becomes 4 and font 3
  // becomes 1, while an unused text stays 0.
  ASSERT_EQ(PutSerialized(put, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(put.Record().startCapValue, 4u);
  EXPECT_EQ(TextOf(target, put.Record().texts[0]), u"start");
  EXPECT_EQ(TextOf(target, put.Record().texts[2]), u"end");
  EXPECT_EQ(put.Record().texts[1], 0);
  EXPECT_EQ(put.Record().font, 1);

  // A line whose font is 0 keeps 0.
  host.SetCurrentDocument(source.Id());
  EDTCustomLineDefinition2012 fontless = Definition();
  // 0 means that no font is set, so there is no name to look up in the target. It must not end up
  // as one of the target's fonts.
  fontless.font = 0;
  standin::Records(source).Put(kDefinitionTag, {7, 0}, standin::ToBytes(fontless));
  KivCustomLineDefinition seven(7);
  ASSERT_EQ(seven.Load(), 1);
  Bytes second(SerializedSize(seven));
  ASSERT_EQ(GetSerialized(seven, second.data(), static_cast<uint32_t>(second.size()), 0), 1);
  host.SetCurrentDocument(target.Id());
  KivCustomLineDefinition none;
  ASSERT_EQ(PutSerialized(none, second.data(), static_cast<uint32_t>(second.size())), 1);
  EXPECT_EQ(none.Record().font, 0);
}

}  // namespace
