// Nonstandard keys as one record: the family of records of a key format read, serialized and put into
// another document under a number of its own (low numbers from 2, high ones from 16384), a symbol list shared
// with an equal one, the comparison across documents, empty members; the step map and its positions; the
// composite lists of a time signature record.
#include "library/measures/KivKeyNonStandard.h"

#include <vector>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/measures/KivAltTimeSig.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_key_non_standard_test {

using standin::Tag;

constexpr uint32_t kAttributes = Tag("AKto");
constexpr uint32_t kSymbols = Tag("SKtd");
// The gaps between the steps are 5, 5, 3, 5, 5, 5 and, from 28 up to the octave at 31, 3.
const std::vector<uint16_t> kMeantone = {0, 5, 10, 13, 18, 23, 28};  // 31 divisions

class KivKeyNonStandardTest : public kivtest::RecordTest {
 protected:
  // The key format `id` of the current document, with every member loaded.
  static KivKeyNonStandard Loaded(int16_t id) {
    KivKeyNonStandard key(id);
    // The helper returns a value, so it has to use EXPECT: googletest's ASSERT macros return
    // without one and only compile in void functions.
    EXPECT_EQ(key.Load(), 1) << id;
    EXPECT_EQ(key.LoadDependents(), 1) << id;
    return key;
  }
  static standin::Bytes ImageOf(KivKeyNonStandard& key) {
    // The first call measures the image, so the buffer has exactly the size that the second call
    // is told it may fill.
    standin::Bytes image(SerializedSize(key), 0);
    EXPECT_EQ(GetSerialized(key, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
    return image;
  }
  // Puts an image into a new key format of the current document and commits it; its number.
  static uint16_t Paste(const standin::Bytes& image) {
    // The key starts with -1 in place of a number. Its real number depends on what the target
    // already holds, so it is read back only after the commit.
    KivKeyNonStandard key(-1);
    EXPECT_EQ(PutSerialized(key, image.data(), static_cast<uint32_t>(image.size())), 1);
    EXPECT_EQ(key.Commit(), 1);
    return key.Cmper1();
  }
  // Twelve bytes of one value with the word at byte 10 cleared. Equal values therefore give equal
  // symbols, which is what the sharing test needs to build matching lists in two documents.
  static standin::Bytes Symbol(uint8_t value) { return standin::WithWord(standin::Filled(12, value), 10, 0); }
};

TEST_F(KivKeyNonStandardTest, APastedKeyFormatTakesTheFirstFreeNumberOfItsRange) {
  // The fourth argument of KeyScale is the step the key starts from, 2 here and 0 when left out.
  // 0x4005 is 16389, so it lies in the high range that begins at 0x4000, or 16384.
  standin::Document& source =
      standin::Score().KeyScale(3, 31, kMeantone, 2).KeyScale(0x4005, 19, {0, 3, 6, 8, 11, 14, 17}).Build(host);
  KivKeyNonStandard low = Loaded(3);
  KivKeyNonStandard high = Loaded(0x4005);
  EXPECT_EQ(low.IsLowNumber(), 1);
  EXPECT_EQ(high.IsLowNumber(), 0);
  const standin::Bytes lowImage = ImageOf(low);
  const standin::Bytes highImage = ImageOf(high);

  standin::Document& target = host.NewDocument();
  // An attributes record alone is enough to occupy a number. With 2 to 9 taken, the low key lands
  // on 10, while the high range is untouched and gives its first number, 16384.
  for (int16_t n = 2; n <= 9; ++n) standin::Records(target).Put(kAttributes, {n, 0}, standin::Filled(12, 0));
  EXPECT_EQ(Paste(lowImage), 10);
  EXPECT_EQ(Paste(highImage), 16384);
  // Every member lies under the new number, as in the source.
  for (uint32_t tag : {Tag("FKto"), Tag("MKto"), Tag("pTto")}) {
    EXPECT_EQ(kivtest::Stored(target, tag, {10, 0}), kivtest::Stored(source, tag, {3, 0})) << standin::TagText(tag);
    EXPECT_EQ(kivtest::Stored(target, tag, {16384, 0}), kivtest::Stored(source, tag, {0x4005, 0}));
  }
  // A low format number sits in the high byte of a key, hence the shift; a high one is passed as
  // the key itself, without a shift.
  EXPECT_EQ(KeyDivisionCount(10 << 8), 31);
  // Step 2 lies at 10 and becomes the zero point: 13, 18, 23 and 28 give 3, 8, 13 and 18, and the
  // two steps below it wrap by an octave, 0 + 31 - 10 = 21 and 5 + 31 - 10 = 26.
  EXPECT_EQ(KeyStepPositions(10 << 8), (std::vector<int16_t>{0, 3, 8, 13, 18, 21, 26})) << "from step 2";
  EXPECT_EQ(KeyStepPositions(16384), (std::vector<int16_t>{0, 3, 6, 8, 11, 14, 17}));
}

TEST_F(KivKeyNonStandardTest, ASymbolListEqualToOneOfTheTargetIsShared) {
  standin::Document& source = standin::Score().KeyScale(3, 31, kMeantone).Build(host);
  // The list is two records long, and the word at byte 8 of the attributes names it by its number,
  // 1.
  standin::Records(source)
      .Put(kSymbols, {1, 0, 0}, Symbol(0x21))
      .Put(kSymbols, {1, 0, 1}, Symbol(0x22))
      .Put(kAttributes, {3, 0}, standin::WithWord(standin::Filled(12, 0), 8, 1));
  KivKeyNonStandard key = Loaded(3);
  EXPECT_EQ(key.SymbolList().Count(), 2u);
  const standin::Bytes image = ImageOf(key);

  standin::Document& target = host.NewDocument();
  // List 4 differs and list 6 has the same two symbols under another number, so the pasted key
  // must be pointed at 6 and can't keep the source's 1.
  standin::Records(target)
      .Put(kSymbols, {4, 0, 0}, Symbol(0x11))
      .Put(kSymbols, {6, 0, 0}, Symbol(0x21))
      .Put(kSymbols, {6, 0, 1}, Symbol(0x22));
  const uint16_t number = Paste(image);
  KivKeyAttributes pasted(static_cast<int16_t>(number));
  ASSERT_EQ(pasted.Load(), 1);
  EXPECT_EQ(pasted.Record().symbolList, 6) << "the equal list of the target";
  EXPECT_EQ(target.Records().Keys(kSymbols).size(), 3u) << "no list added";

  standin::Document& bare = host.NewDocument();
  const uint16_t again = Paste(image);
  KivKeyAttributes own(static_cast<int16_t>(again));
  ASSERT_EQ(own.Load(), 1);
  EXPECT_NE(own.Record().symbolList, 0) << "without an equal list the key brings its own";
  EXPECT_EQ(bare.Records().Keys(kSymbols).size(), 2u);
}

TEST_F(KivKeyNonStandardTest, KeyFormatsOfTwoDocumentsThatDifferOnlyInTheirNumberAreTheSame) {
  standin::Document& first = standin::Score().KeyScale(3, 31, kMeantone).Build(host);
  KivKeyNonStandard a = Loaded(3);
  standin::Document& second = standin::Score().KeyScale(5, 31, kMeantone).KeyScale(6, 31, {0, 5, 10, 13, 18, 23, 27}).Build(host);
  KivKeyNonStandard b = Loaded(5);
  KivKeyNonStandard c = Loaded(6);
  // The cache carries the first document's number while the second is current, which makes this a
  // comparison across documents.
  KivEnigmaCache acrossDocuments(first.Id(), 0, 0);
  EXPECT_EQ(b.IsSame(a, acrossDocuments), 1);
  EXPECT_EQ(c.IsSame(a, acrossDocuments), 0) << "one step of the map differs";
  KivEnigmaCache sameDocument(second.Id(), 0, 0);
  EXPECT_EQ(c.IsSame(b, sameDocument), 0) << "within one document too, a differing map is another key";

  KivKeyNonStandard high(0x4005);
  EXPECT_EQ(high.IsSame(a, acrossDocuments), 0) << "low and high numbers differ";
  // Attributes are another kind of record, so the comparison answers 0 and also leaves an error
  // pending.
  KivKeyAttributes plain(3);
  EXPECT_EQ(a.IsSame(plain, acrossDocuments), 0);
  EXPECT_EQ(PendingText(), "Internal Application Error at short __cdecl KivKeyNonStandard::IsSame(const class "
                           "KivEnigmaData &,class KivEnigmaCache &) const->dynamic_cast failed.");
  // The comparison's error has to be cleared, or the next check would not see the message from
  // Delete by itself.
  KivException::DiscardPending();
  EXPECT_EQ(a.Delete(), 0);
  EXPECT_EQ(PendingText(), "Internal Application Error at short __cdecl KivKeyNonStandard::Delete(void)->Delete of "
                           "KivKeyNonStandard not currently supported.");
}

TEST_F(KivKeyNonStandardTest, AnEmptyMemberIsOneZeroByteAndIsNotPutBack) {
  standin::Document& source = standin::Score().KeyScale(3, 31, kMeantone).Build(host);
  KivKeyNonStandard key = Loaded(3);
  // With a null buffer the call only reports the size it needs.
  EXPECT_EQ(SerializeIndexedItemList(key.ClefPlacements(0), nullptr, 0), 1);
  // The byte starts as 0xFF so that the zero found afterwards must have been written by the call.
  uint8_t byte = 0xFF;
  EXPECT_EQ(SerializeIndexedItemList(key.ClefPlacements(0), &byte, 1), 1);
  EXPECT_EQ(byte, 0);
  EXPECT_GT(SerializeIndexedItemList(key.StepMap(), nullptr, 0), 12);
  const standin::Bytes image = ImageOf(key);

  standin::Document& target = host.NewDocument();
  KivKeyNonStandard pasted(-1);
  ASSERT_EQ(PutSerialized(pasted, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(pasted.ClefPlacements(0).IsEmpty(), 1);
  EXPECT_EQ(pasted.AttributeArray(0).IsEmpty(), 1);
  EXPECT_EQ(pasted.StepMap().Count(), 31u);
  ASSERT_EQ(pasted.Commit(), 1);
  EXPECT_TRUE(target.Records().Keys(Tag("pCtd")).empty()) << "nothing written for an empty member";
  EXPECT_TRUE(target.Records().Keys(Tag("pOto")).empty());
  EXPECT_EQ(target.Records().Keys(Tag("MKto")).size(), source.Records().Keys(Tag("MKto")).size());
}

TEST_F(KivKeyNonStandardTest, StepMapsAndTheirPositions) {
  // Format 4 is the major scale starting from its sixth step, so the checks below can compare the
  // map's own order with the order the key uses.
  standin::Score().KeyScale(3, 31, kMeantone, 0).KeyScale(4, 12, {0, 2, 4, 5, 7, 9, 11}, 5).Build(host);
  EXPECT_EQ(KivKeyStepMap(1).StepsPerOctave(), 12) << "a format number below 2 has twelve steps";
  KivKeyStepMap meantone(3);
  EXPECT_EQ(meantone.StepsPerOctave(), 31);
  ASSERT_EQ(meantone.Load(), 1);
  EXPECT_EQ(meantone.Count(), 31u) << "the padding of the last chained record doesn't count";
  EXPECT_EQ(meantone.IsValidStep(30), 1);
  EXPECT_EQ(meantone.IsValidStep(31), 0);
  EXPECT_EQ(meantone.StepPositions(0), std::vector<int16_t>(kMeantone.begin(), kMeantone.end()));
  KivKeyStepMap twelve(4);
  ASSERT_EQ(twelve.Load(), 1);
  EXPECT_EQ(twelve.StepPositions(0), (std::vector<int16_t>{0, 2, 4, 5, 7, 9, 11}));
  // The sixth step lies at 9, so 9 and 11 become 0 and 2, and the others wrap by an octave: 0 + 12
  // - 9 = 3, then 5, 7, 8 and 10.
  EXPECT_EQ(twelve.StepPositions(5), (std::vector<int16_t>{0, 2, 3, 5, 7, 8, 10})) << "from the sixth step";
  EXPECT_EQ(KeyStepPositions(4 << 8), (std::vector<int16_t>{0, 2, 3, 5, 7, 8, 10})) << "its tonal centre is 5";
  // Step -1 is the last step an octave lower, 10 - 12 = -2, which is two divisions from step 0.
  EXPECT_EQ(KeyStepDistance(4 << 8, 0, -1), 2);
  EXPECT_EQ(KeyDivisionCount(0x0102), 12);
}

TEST_F(KivKeyNonStandardTest, TheCompositeListsOfATimeSignatureRecord) {
  standin::Document& doc = host.NewDocument();
  standin::PutChain(doc, standin::tags::kCompositeBeats, 4, {3, 0, 0, 2, 0, 0});
  standin::PutChain(doc, standin::tags::kCompositeDurations, 5, {512, 0});
  // The flags turn both fields from plain values into list numbers: beats names list 4 and
  // beatDuration names list 5.
  EDTTimeSignature timeSig{4, 5, kMeasureCompositeBeats | kMeasureCompositeDuration};
  EXPECT_EQ(TimeSpecListsLoad(timeSig), 1);
  EXPECT_EQ(TimeSpecListsLoad(EDTTimeSignature{4, 9, kMeasureCompositeDuration}), 0) << "a list that isn't there";
  // The same 9 that failed one line above is not looked up here, because no flag marks it as a
  // list.
  EXPECT_EQ(TimeSpecListsLoad(EDTTimeSignature{4, 9, 0}), 1) << "no list named";
  KivRecordUndo undo;
  // Deleting also zeroes the two fields, so the record no longer names lists that are gone. The
  // deletes go into the undo object, and a single Undo brings both lists back.
  EXPECT_EQ(TimeSpecDeleteLists(timeSig, undo, "test"), 1);
  EXPECT_EQ(timeSig.beats, 0);
  EXPECT_EQ(timeSig.beatDuration, 0);
  EXPECT_TRUE(doc.Records().Keys(standin::tags::kCompositeBeats).empty());
  EXPECT_TRUE(doc.Records().Keys(standin::tags::kCompositeDurations).empty());
  EXPECT_EQ(undo.Undo(), 1) << "the deletes were kept";
  EXPECT_FALSE(doc.Records().Keys(standin::tags::kCompositeBeats).empty());
  EXPECT_FALSE(doc.Records().Keys(standin::tags::kCompositeDurations).empty());
}

}  // namespace
