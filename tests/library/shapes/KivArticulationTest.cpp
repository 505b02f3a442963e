// Articulations on entries and their definitions: the same definition is the same articulation, the record's
// own word, the empty articulation, a delete the host refuses, and the copy into another document that
// finds or creates the definition and its shapes there through the cache.
#include "library/shapes/KivArticulation.h"

#include "library/enigma/KivEnigmaCache.h"
#include "library/shapes/KivArticulationDefinition.h"
#include "library/measures/KivShape.h"
#include "library/base/KivModule.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Shapes.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_articulation_test {

using standin::ArticulationDefinition;
using standin::Bytes;

constexpr uint32_t kDefinitionTag = KivTag("XI\4O");
constexpr uint32_t kArticulationTag = KivTag("MIde");

// Source shape 3 and, in two tests, target shape 5 are made of these same bytes, so a match
// between the documents can only come from the content and not from the shape's number.
const Bytes kMark = standin::ShapeData({{2, 0, 1, 1}}, {{0.25, 3, 1}}, 0x40);

class KivArticulationTest : public kivtest::EntryTest {
 protected:
  // A score whose entries 7 and 8 take articulations; definition 1 is a character of Maestro (font 1), 2 a
  // shape (3) with a flipped character of Maestro.
  standin::Document& Source() {
    // Build leaves the new document current, so a frame made right after Source() or Target()
    // reads that document. Two half notes put entry 8 on beat 3, which the location test relies
    // on.
    standin::Document& doc = Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "2@7 2@8"));
    standin::PutShape(doc, 3, kMark);
    standin::Records(doc)
        .Put(kDefinitionTag, {1, 0},
             ArticulationDefinition({.mainChar = 0xE4A0, .mainFont = 1, .placement = 4}))
        .Put(kDefinitionTag, {2, 0},
             ArticulationDefinition(
                 {.mainShape = 3, .flippedChar = 0xE4A1, .flippedFont = 1, .placement = 4}));
    return doc;
  }
  // A second score, whose fonts are numbered otherwise (Maestro is 2).
  standin::Document& Target() {
    standin::Document& doc = Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "2@20 2@21"));
    // Font numbers count from 1 in this list, so font 1 is Arial here while it is Maestro in the
    // source. A font number carried over unchanged would name the wrong font.
    doc.Fonts() = {u"Arial", u"Maestro"};
    return doc;
  }
  // An articulation of a definition, committed on the entry.
  static KivArticulation Committed(KivEntryPtr& entry, uint16_t definition) {
    // The articulation is given no inci, so the commit finds a free one: a first call on entry 7
    // stores {7, 0}, a second {7, 1}. The check is an EXPECT because a fatal ASSERT can't be used
    // in a function that returns a value.
    KivArticulation articulation(entry);
    articulation.SetDefinition(definition);
    EXPECT_EQ(articulation.Commit(entry), 1);
    return articulation;
  }
  // Reads the entry's flags from the frame in memory, where commits and deletes change them, and
  // not from the stored document. The index counts the frame's entries from 0, so index 0 is entry
  // 7 in the source.
  static uint32_t Flags(const KivTGFPtr& frame, int index) { return frame.EntryRecord(index)->flags; }
  // Counts the records under a tag whatever their numbers, which shows whether a copy reused a
  // record or added one.
  static std::size_t Count(const standin::Document& doc, uint32_t tag) {
    return doc.Records().Keys(tag).size();
  }
};

// Nothing is committed here: comparing and copying work on the records in memory. The offsets 5
// and -9 differ on purpose, to show that placement has no part in IsSame.
TEST_F(KivArticulationTest, TheSameDefinitionIsTheSameArticulationWhereverItIsPlaced) {
  Source();
  KivTGFPtr frame(1, 1, 0);
  KivArticulation a(frame.EntryAt(0)), b(frame.EntryAt(0));
  a.SetDefinition(2);
  a.SetHorizontalOffset(5);
  b.SetDefinition(2);
  b.SetVerticalOffset(-9);
  EXPECT_EQ(a.IsSame(b), 1);
  b.SetDefinition(1);
  EXPECT_EQ(a.IsSame(b), 0);
  // The tuplet sits on the same entry, so only its type differs. Comparing with another type
  // answers 0 and also leaves an error pending.
  KivTupletBase tuplet(frame.EntryAt(0));
  EXPECT_EQ(a.IsSame(tuplet), 0);
  EXPECT_NE(PendingText().find("dynamic_cast failed."), std::string::npos);
  KivException::DiscardPending();

  // A copy takes the placement; it may keep its own definition, and always keeps its own word.
  a.Record().ownWord = 0xFFFF;
  b.Record().ownWord = 0x1234;
  // The second argument decides about the definition: with 1, a keeps its 2 and takes only the
  // placement of b, and with 0 it takes the definition 1 as well. The own word stays 0xFFFF in
  // both cases and never becomes 0x1234.
  ASSERT_EQ(a.CopyAttributes(b, 1), 1);
  EXPECT_EQ(a.Definition(), 2);
  EXPECT_EQ(a.VerticalOffset(), -9);
  EXPECT_EQ(a.Record().ownWord, 0xFFFF);
  ASSERT_EQ(a.CopyAttributes(b, 0), 1);
  EXPECT_EQ(a.Definition(), 1);

  // 0x8001 read as a signed 16-bit number is -32767, and widening it to 32 bits fills the upper
  // half with ones. Numbers up to 0x7FFF come out unchanged, so only the upper half of the range
  // shows the sign extension.
  b.SetDefinition(0x8001);
  EXPECT_EQ(b.ReferencedNumber(), 0xFFFF8001u) << "a signed 16-bit number";
}

TEST_F(KivArticulationTest, CreatedRecordsCarryTheirOwnWordAndEmptyOnesAreDeleted) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Source();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  Committed(entry, 1);
  EXPECT_EQ(standin::FromBytes<EDTArticulation25_6>(kivtest::Stored(doc, kArticulationTag, {7, 0})).ownWord,
            0xFFFF);

  // The host version is static state of the module and would outlive this test, so it is saved and
  // put back right after the one commit that needs the older value. Committed can't end the test
  // early, so the restoring line is reached even when its check fails.
  const uint32_t version = KivModule::HostVersion();
  KivModule::SetHostVersion(0x19000000);
  Committed(entry, 1);
  KivModule::SetHostVersion(version);
  EXPECT_EQ(standin::FromBytes<EDTArticulation25_6>(kivtest::Stored(doc, kArticulationTag, {7, 1})).ownWord,
            0)
      << "older hosts have no such word";

  // Without a definition the articulation is empty, whatever its placement: committing deletes it.
  KivArticulation loaded(entry, 1);
  // Only the definition decides whether the record is empty: an offset of 12 doesn't keep it. The
  // commit still returns 1, because deleting an empty record is a success. Record {7, 0} remains,
  // so the entry must keep its articulation bit.
  ASSERT_EQ(loaded.Load(), 1);
  loaded.SetDefinition(0);
  loaded.SetHorizontalOffset(12);
  EXPECT_EQ(loaded.IsDataZero(), 1);
  ASSERT_EQ(loaded.Commit(entry), 1);
  EXPECT_TRUE(kivtest::Stored(doc, kArticulationTag, {7, 1}).empty());
  EXPECT_TRUE(Flags(frame, 0) & kEntryArticulations) << "another articulation is left";
}

TEST_F(KivArticulationTest, ADeleteTheHostRefusesIsReportedAsAFailure) {
  standin::Document& doc = Source();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivArticulation articulation = Committed(entry, 1);
  // The refusal covers a single call. After it the stored record, the entry's bit and the inci
  // must all be as before, so that the same object can still address its record and try again.
  host.RefuseNext("FX_DeleteEData");
  EXPECT_EQ(articulation.Delete(entry), 0);
  EXPECT_FALSE(kivtest::Stored(doc, kArticulationTag, {7, 0}).empty());
  EXPECT_TRUE(Flags(frame, 0) & kEntryArticulations);
  EXPECT_EQ(articulation.Inci(), 0) << "nothing is cleared";
  // The second attempt works because inci 0 was kept. This was the entry's only articulation, so
  // now the bit goes too, unlike in the test above where another one was left.
  EXPECT_EQ(articulation.Delete(entry), 1);
  EXPECT_FALSE(Flags(frame, 0) & kEntryArticulations);
}

TEST_F(KivArticulationTest, WhereAnArticulationIs) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  Source();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(1);
  KivArticulation articulation(entry);
  articulation.SetDefinition(1);
  KivVarStringUtf16 text;
  // The text starts out non-empty to show that an articulation without a stored record clears it
  // and doesn't leave the old words standing.
  text.Set(u"old");
  articulation.LocationText(text, nullptr);
  EXPECT_EQ(std::u16string(text.Text()), u"") << "not loaded";
  ASSERT_EQ(articulation.Commit(entry), 1);
  articulation.LocationText(text, nullptr);
  EXPECT_EQ(std::u16string(text.Text()), u"[Staff 1] - Bar 1 Beat 3");
  KivRegion region(1, 1);
  // Position 512 is half a quarter into the measure, at 1024 to the quarter, so a location taken
  // from the region would not come out as beat 3.
  region.startPos = 512;
  articulation.LocationText(text, &region);
  EXPECT_EQ(std::u16string(text.Text()), u"[Staff 1] - Bar 1 Beat 3")
      << "at the entry, not the region's start";
}

TEST_F(KivArticulationTest, ACopyIntoAnotherDocumentFindsOrCreatesTheDefinitionAndItsShape) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& source = Source();
  KivTGFPtr sourceFrame(1, 1, 0);
  KivEntryPtr sourceEntry = sourceFrame.EntryAt(0);
  KivArticulation marked(sourceEntry);
  marked.SetDefinition(2);
  marked.SetVerticalOffset(30);
  ASSERT_EQ(marked.Commit(sourceEntry), 1);
  KivEnigmaCache cache(source.Id(), 0, 0);
  // Caching follows the articulation to definition 2 and from there to shape 3. It is done before
  // Target() makes another document current. The font of the flipped character adds no item to the
  // count.
  ASSERT_EQ(marked.CacheDependentStructs(cache), 1);
  EXPECT_EQ(cache.ItemCount(), 2u) << "the definition and its shape";

  standin::Document& target = Target();
  KivTGFPtr targetFrame(1, 1, 0);
  for (int index : {0, 1}) {
    KivEntryPtr entry = targetFrame.EntryAt(index);
    KivArticulation copy(entry);
    // The order matters. CopyAttributes brings over the source's definition number 2, which has no
    // meaning in the target; CopyDependentStructs then replaces it with the target's number 1;
    // only after that may the commit store the record. The second round has to arrive at the same
    // definition and not make another.
    ASSERT_EQ(copy.CopyAttributes(marked, 0), 1);
    ASSERT_EQ(copy.CopyDependentStructs(marked, cache, 0), 1);
    ASSERT_EQ(copy.Commit(entry), 1);
    EXPECT_EQ(copy.Definition(), 1) << "the target's first definition, made once";
    EXPECT_EQ(copy.VerticalOffset(), 30);
  }
  EXPECT_EQ(Count(target, kDefinitionTag), 1u);
  EXPECT_EQ(Count(target, standin::tags::kShape), 1u);
  const auto definition =
      standin::ReadRecord<EDTArticulationDefinition25_6>(target.Records(), kDefinitionTag, {1, -1, 0});
  // The target had no shapes, so source shape 3 became its shape 1, and the definition must refer
  // to the new number.
  EXPECT_EQ(definition->mainShape, 1);
  EXPECT_EQ(definition->flippedFont, 2) << "Maestro by name";
  EXPECT_EQ(*standin::RecordOf(target, standin::tags::kShape, {1, 0}), kMark);

  // Across documents an articulation is the same as the source's when its definition stands for the
  // source's definition through the source's cache.
  KivArticulation copied(targetFrame.EntryAt(0), 0);
  ASSERT_EQ(copied.Load(), 1);
  // IsSame takes no cache argument, so the cache travels on the entry pointer of the source's
  // articulation. Through it definition 1 here and definition 2 there are recognized as equal,
  // although their numbers differ.
  marked.EntryPointer().SetCache(&cache);
  EXPECT_EQ(copied.IsSame(marked), 1);
  KivArticulation other(targetFrame.EntryAt(0));
  other.SetDefinition(7);
  EXPECT_EQ(other.IsSame(marked), 0);
  EXPECT_EQ(KivArticulation().CopyDependentStructs(KivArticulation(), cache, 0), 1) << "no definition";
}

TEST_F(KivArticulationTest, DefinitionsCompareAcrossDocumentsByShapeAndFontName) {
  standin::Document& source = Source();
  KivEnigmaCache cache(source.Id(), 0, 0);
  KivArticulationDefinition two(2);
  ASSERT_EQ(two.Load(), 1);
  ASSERT_EQ(two.CacheThis(cache, 1, 1), 1);

  standin::Document& target = Target();
  standin::PutShape(target, 5, kMark);
  const struct {
    const char* what;
    standin::ArticulationLook look;
    // The loose result is that of IsSame, the exact one that of IsSameExact. Only a different font
    // separates them: font 1 is Arial in the target, where the source has Maestro, so the pair is
    // 1 and 0. Shape, character and placement count in both.
    uint16_t loose, exact;
  } cases[] = {
      {"another shape number, another font number",
       {.mainShape = 5, .flippedChar = 0xE4A1, .flippedFont = 2, .placement = 4},
       1,
       1},
      {"another font", {.mainShape = 5, .flippedChar = 0xE4A1, .flippedFont = 1, .placement = 4}, 1, 0},
      {"another placement", {.mainShape = 5, .flippedChar = 0xE4A1, .flippedFont = 2, .placement = 3}, 0, 0},
      {"another flipped character",
       {.mainShape = 5, .flippedChar = 0xE4A2, .flippedFont = 2, .placement = 4},
       0,
       0},
      {"a character for the shape",
       {.mainChar = 0xE4A0, .flippedChar = 0xE4A1, .flippedFont = 2, .placement = 4},
       0,
       0},
  };
  for (const auto& c : cases) {
    // Each case overwrites definition 1 in the target, so the object must be made and loaded anew
    // inside the loop. The other side comes from the cache, since the current document has no
    // definition 2.
    standin::Records(target).Put(kDefinitionTag, {1, 0}, ArticulationDefinition(c.look));
    KivArticulationDefinition mine(1), theirs(2);
    ASSERT_EQ(mine.Load(), 1);
    ASSERT_EQ(theirs.LoadFromCache(cache, nullptr, nullptr), 1);
    EXPECT_EQ(mine.IsSame(theirs, cache), c.loose) << c.what;
    EXPECT_EQ(mine.IsSameExact(theirs, cache), c.exact) << c.what;
  }
  KivArticulationDefinition one(1);
  KivShape shape(5);
  EXPECT_EQ(one.IsSame(shape, cache), 0);
  EXPECT_NE(PendingText().find("dynamic_cast failed."), std::string::npos);
}

TEST_F(KivArticulationTest, TheSerializedImageCarriesTheShapeAndTheFonts) {
  Source();
  KivArticulationDefinition two(2);
  ASSERT_EQ(two.Load(), 1);
  Bytes image(SerializedSize(two));
  ASSERT_EQ(GetSerialized(two, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
  // The count covers slots, not used references: this definition has no flipped shape and no main
  // font, yet both are counted, giving 1 + 1 + 2 + 2 = 6.
  EXPECT_EQ(image[10], 6) << "the record, the version word, two shapes and two fonts";

  standin::Document& target = Target();
  standin::PutShape(target, 5, kMark);
  KivArticulationDefinition put;
  // The image is put into the current document, so its shape is matched by content against the
  // target's, and source number 3 turns into 5 without a new shape.
  ASSERT_EQ(PutSerialized(put, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(put.Record().mainShape, 5) << "the target's equal shape";
  EXPECT_EQ(put.Record().flippedShape, 0);
  EXPECT_EQ(put.Record().flippedFont, 2);
  EXPECT_EQ(put.Record().mainFont, 0) << "font 0 stays 0";

  // Into a cache of images, the font fields are taken as they are.
  KivEnigmaCache images(KivEnigmaCache::kImagesDocument, 0, 0);
  KivArticulationDefinition cached(2);
  EXPECT_EQ(PutSerializedToCache(cached, image.data(), static_cast<uint32_t>(image.size()), images), 1);
  EXPECT_EQ(images.ItemCount(), 2u) << "the definition and its shape";
}

}  // namespace
