// Tuplets on entries: the same tuplet by its two spans, a copy that keeps the ratio, the empty tuplet that a
// commit deletes with the entry's bit, and the duration test of the copy.
#include "library/notes/KivTuplet.h"

#include "library/shapes/KivArticulation.h"
#include "standin/host/MusicTags.h"
#include "tests/library/notes/EntryTestSupport.h"

namespace kiv_tuplet_test {

class KivTupletTest : public kivtest::EntryTest {
 protected:
  // Staff 1: a triplet of eighths (entry 7 carries it) and a quarter and a half; staff 2 a quintuplet of
  // sixteenths in the time of four (entry 20).
  standin::Document& Score() {
    return Build(standin::Score()
                     .Staves(2)
                     .Measures(1)
                     .Music(1, 1, "(3:2 8@7 8@8 8@9) 4@10 2@11")
                     .Music(2, 1, "(5:4 16@20 16 16 16 16) 4 2"));
  }
  static KivTuplet Loaded(const KivEntryPtr& entry) {
    KivTuplet tuplet(entry);
    tuplet.SetInci(0);
    EXPECT_EQ(tuplet.Load(), 1);
    return tuplet;
  }
};

TEST_F(KivTupletTest, LoadsTheRatioAndComparesBySpans) {
  Score();
  KivTGFPtr first(1, 1, 0), second(2, 1, 0);
  const KivTuplet triplet = Loaded(first.EntryAt(0));
  EXPECT_EQ(triplet.Number(), 3);
  EXPECT_EQ(triplet.Unit(), 512);
  EXPECT_EQ(triplet.ReferenceNumber(), 2);
  EXPECT_EQ(triplet.ReferenceSpan(), 1024u);
  const KivTuplet quintuplet = Loaded(second.EntryAt(0));
  EXPECT_EQ(triplet.IsSame(quintuplet), 0);

  // The same spans written with other numbers: 6 sixteenths in the time of 4.
  KivTuplet other(first.EntryAt(3));
  other.SetRatio(6, 256, 4, 256);
  EXPECT_EQ(triplet.IsSame(other), 1);
  other.SetRatio(6, 256, 3, 256);
  EXPECT_EQ(triplet.IsSame(other), 0);
}

TEST_F(KivTupletTest, CopyKeepsTheRatioWhenAskedAndRefusesAnotherKind) {
  Score();
  KivTGFPtr first(1, 1, 0), second(2, 1, 0);
  KivTuplet source = Loaded(second.EntryAt(0));
  source.Record().flags = 0x0042;
  KivTuplet target = Loaded(first.EntryAt(0));
  ASSERT_EQ(target.CopyAttributes(source, 1), 1);
  EXPECT_EQ(target.Number(), 3);
  EXPECT_EQ(target.ReferenceUnit(), 512);
  EXPECT_EQ(target.Record().flags, 0x0042);
  ASSERT_EQ(target.CopyAttributes(source, 0), 1);
  EXPECT_EQ(target.Number(), 5);
  EXPECT_EQ(target.ReferenceNumber(), 4);

  const KivArticulation articulation(first.EntryAt(0));
  EXPECT_EQ(target.IsSame(articulation), 0);
  EXPECT_NE(PendingText().find("KivTuplet::IsSame(const class KivEntryDetail &) const->dynamic_cast failed."),
            std::string::npos);
  KivException::DiscardPending();
  EXPECT_EQ(target.CopyAttributes(articulation, 0), 0);
  EXPECT_NE(PendingText().find("KivTuplet::CopyAttributes"), std::string::npos);
  EXPECT_EQ(target.Number(), 5) << "nothing copied";
}

TEST_F(KivTupletTest, AnEmptyTupletIsDeletedWithTheEntrysBit) {
  standin::Document& doc = Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivTuplet tuplet = Loaded(entry);
  EXPECT_EQ(tuplet.IsDataZero(), 0);
  tuplet.SetRatio(3, 0, 2, 512);
  EXPECT_EQ(tuplet.IsDataZero(), 1) << "no unit";
  tuplet.SetRatio(0, 512, 2, 512);
  EXPECT_EQ(tuplet.IsDataZero(), 1) << "no number";
  ASSERT_EQ(tuplet.Commit(entry), 1);
  EXPECT_TRUE(kivtest::Stored(doc, standin::tags::kTuplet, {7, 0}).empty());
  EXPECT_FALSE(frame.EntryRecord(0)->flags & kEntryTupletStart);
  EXPECT_EQ(tuplet.HasAnyRecord(), 0);

  KivTuplet again(entry);
  again.SetRatio(3, 512, 2, 512);
  ASSERT_EQ(again.Commit(entry), 1);
  EXPECT_TRUE(frame.EntryRecord(0)->flags & kEntryTupletStart);
  EXPECT_EQ(again.HasAnyRecord(), 1);
}

TEST_F(KivTupletTest, TakesTheSourceNoteValueOnlyWithTheOptionAndWhenTheReferenceSpanFits) {
  Score();
  KivTGFPtr frame(1, 1, 0);
  struct Case {
    int16_t entry;  // 3: a quarter, 4: a half
    uint16_t option;
    int16_t referenceNumber;
    uint16_t takes;
  } cases[] = {{3, 0, 2, 0}, {3, 1, 2, 1}, {3, 1, 3, 0}, {4, 1, 3, 1}, {4, 1, 4, 1}, {4, 1, 5, 0}};
  for (const Case& c : cases) {
    KivTuplet tuplet(frame.EntryAt(c.entry), nullptr, c.option);
    tuplet.SetRatio(3, 512, c.referenceNumber, 512);
    EXPECT_EQ(tuplet.TakesSourceNoteValue(), c.takes)
        << c.entry << " " << c.option << " " << c.referenceNumber;
  }
  EXPECT_EQ(KivTuplet(KivEntryPtr(), 1).TakesSourceNoteValue(), 0) << "no entry";
}

}  // namespace
