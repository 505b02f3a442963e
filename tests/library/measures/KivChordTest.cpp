// Chord symbols: copied from measure to measure within a document, compared by their kind bits, and refused
// between documents.
#include "library/measures/KivChord.h"

#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_chord_test {

namespace tags = standin::tags;

// Writes chord records as raw bytes and reads them back straight from the document's record store,
// so the expected texts don't depend on KivChord's own loading.
class KivChordTest : public kivtest::RecordTest {
 protected:
  static standin::Bytes Chord(uint16_t bits, uint16_t bits2, uint16_t position, uint16_t root = 0) {
    // Zero-initialised, so fields that a test doesn't name are equal in all chords.
    EDTChord2010 chord{};
    chord.bits = bits;
    chord.bits2 = bits2;
    chord.position = position;
    chord.root = root;
    return standin::ToBytes(chord);
  }
  // The chords of a staff's measure as "bits@position" in inci order.
  static std::string Chords(const standin::Document& doc, int16_t staff, int16_t measure) {
    std::string text;
    for (const standin::RecordKey& key : doc.Records().Keys(tags::kChord)) {
      if (key.cmper1 != staff || key.cmper2 != measure) continue;
      // Dereferenced below without a check, since the key was just listed by the same record
      // store.
      auto chord = standin::ReadRecord<EDTChord2010>(doc.Records(), tags::kChord, key);
      if (!text.empty()) text += " ";
      text += std::to_string(chord->bits) + "@" + std::to_string(chord->position);
    }
    return text;
  }
};

// Measure 1 holds two chords in staff 2 and one in staff 1. The regions cover staff 2, so the
// chord 7@1024 must not reach measure 3.
TEST_F(KivChordTest, ChordsCopiedWithinADocument) {
  standin::Document& doc = standin::Score()
                               .Staves(2)
                               .Measures(3)
                               .Item(tags::kChord, 1, Chord(3, 0, 0, 0x0102), 2)
                               .Item(tags::kChord, 1, Chord(5, 0, 2048), 2)
                               .Item(tags::kChord, 1, Chord(7, 0, 1024), 1)
                               .Build(host);
  KivRegion source(2, 1);
  KivRegion target(2, 3);
  KivChord sourceChord(2, 1, 0, &source);
  // Inci -1, because the target measure has no chord yet that could be named.
  KivChord targetChord(2, 3, -1, &target);
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(targetChord, sourceChord, KivMeas(1), KivMeas(3), 0));
  EXPECT_EQ(Chords(doc, 2, 3), "3@0 5@2048") << "the region's staff only";
  EXPECT_EQ(Chords(doc, 1, 3), "");
  EXPECT_EQ(KivMeas(3).Record().flags20 & 0x0008, 0x0008);
  // A second copy that appended instead of matching would leave four chords in measure 3.
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(targetChord, sourceChord, KivMeas(1), KivMeas(3), 0));
  EXPECT_EQ(Chords(doc, 2, 3), "3@0 5@2048") << "copied again, the chords are matched";
  // Chords() shows only bits and position, so the root is read through a fresh KivChord to prove
  // that it was copied too.
  KivChord copied(2, 3, 0);
  ASSERT_EQ(copied.Load(), 1);
  EXPECT_EQ(copied.Root(), 0x0102);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  EXPECT_EQ(PendingText(), "");
}

// Some bits don't count in the comparison. 0x81E3 differs from 0x0103 in 0x80E0 and 0x02FF from
// 0x0200 in the low byte, and the chords are still alike. A difference in the lowest three bits of
// bits, in its 0x0300 bits, or in 0x0100 of bits2 makes them unlike.
TEST_F(KivChordTest, ChordsAreAlikeByTheirKindBits) {
  standin::Score().Staves(1).Measures(1).Build(host);
  const struct {
    uint16_t bits, bits2;
    bool same;
  } cases[] = {{0x0103, 0x0200, true}, {0x81E3, 0x02FF, true}, {0x0104, 0x0200, false}, {0x0203, 0x0200, false},
               {0x0103, 0x0300, false}};
  // Both chords exist only in memory and have the same staff, measure and inci, so the outcome
  // rests on the two bit fields.
  KivChord mine(1, 1, -1);
  mine.Record().bits = 0x0103;
  mine.Record().bits2 = 0x0200;
  for (const auto& c : cases) {
    KivChord theirs(1, 1, -1);
    theirs.Record().bits = c.bits;
    theirs.Record().bits2 = c.bits2;
    EXPECT_EQ(mine.IsSameMeasOther(theirs, 0), c.same) << std::hex << c.bits << " " << c.bits2;
  }
}

// The order of steps matters: the chord goes into a cache tied to the first document before the
// second one is built. The source then loads from that cache, while the target belongs to the
// second document, which has no chords.
TEST_F(KivChordTest, ChordsStayInTheirDocument) {
  standin::Document& other = standin::Score().Staves(1).Measures(1).Item(tags::kChord, 1, Chord(3, 0, 0), 1).Build(host);
  KivEnigmaCache cache(other.Id(), 0, 0);
  ASSERT_EQ(KivChord(1, 1, 0).CacheDetail(cache), 1);
  KivRegion source(1, 1);
  standin::Document& doc = standin::Score().Staves(1).Measures(1).Build(host);
  KivRegion target(1, 1);
  KivChord sourceChord(1, 1, 0, &source, &cache);
  ASSERT_EQ(sourceChord.Load(), 1);
  KivChord targetChord(1, 1, -1, &target);
  EXPECT_FALSE(targetChord.IsSameMeasOther(sourceChord, 0));
  EXPECT_NE(PendingText().find("Copying chords from one document to another is not supported."), std::string::npos);
  // Empties the pending text so that the next check can't be met by this first message.
  KivException::DiscardPending();
  // The copy fails in the comparison of source and target, as the name in the message shows,
  // before anything is written.
  EXPECT_FALSE(targetChord.CopyMeasOtherAttributes(sourceChord, 0, false, 0));
  EXPECT_NE(PendingText().find("KivChord::IsSame"), std::string::npos);
  KivException::DiscardPending();
  // A refused copy must leave no partial chord record in the target document.
  EXPECT_EQ(doc.Records().Keys(tags::kChord).size(), 0u);
}

}  // namespace
