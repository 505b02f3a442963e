// The beam and stem details as the copy engine sees them: when a record is empty, which secondary beam
// alteration stands for which, the target document's beam preference in a copy, where each kind means
// something, the shared entry bit 0x80, and a record kept when a linked part shows it otherwise.
#include "library/notes/KivBeamDetails.h"

#include "library/notes/KivStemDetails.h"
#include "tests/library/copy/EntryDetailsTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_beam_details_test {

using kivtest::Words;
// Checks the detail records that hang on an entry, using two staves with the same rhythm so that
// entry 1 can be copied onto entry 11. Records are put straight into the document, the entry's
// flag is set by hand to match, and the detail classes then load, copy, delete or commit them. The
// outcome is read from the stored bytes and from the entry's flags. Several kinds share one entry
// bit, so removing a record also depends on what other records the entry still has.
constexpr uint32_t kPrimary = KivBeamAlt::kPrimaryUp;
constexpr uint32_t kSecondary = KivBeamAlt::kSecondaryUp;

class KivBeamDetailsTest : public kivtest::EntryTest {
 protected:
  // Staff 1: two beamed eighths (1, 2) and a quarter (3); staff 2 the same (11-13).
  standin::Document& Score(std::vector<int16_t> parts = {}) {
    return Build(standin::Score()
                     .Staves(2)
                     .Measures(1)
                     .Parts(parts)
                     .Music(1, 1, "8:c4{101}@1 8:d4@2 4:e4@3 2@4")
                     .Music(2, 1, "8:c4{101}@11 8:d4@12 4:e4@13 2@14"));
  }
  // The secondary beams of an entry's alterations, in inci order.
  static std::vector<int> Beams(const standin::Document& doc, int32_t entry) {
    // Reads inci 0, 1, 2 and so on until nothing is stored, so a gap in the numbering would end
    // the list early. Byte 8 is the low byte of the record's fifth word, which holds the beam;
    // test values must therefore stay below 256.
    std::vector<int> out;
    for (int16_t inci = 0;; ++inci) {
      const standin::Bytes bytes = kivtest::Stored(doc, kSecondary, {entry, inci});
      if (bytes.empty()) return out;
      out.push_back(bytes[8]);
    }
  }
};

TEST_F(KivBeamDetailsTest, WhenARecordIsEmpty) {
  Score();
  // The score has to be built first, because a new record takes its preference from the current
  // document.
  KivBeamAlt alteration;
  EXPECT_EQ(alteration.Record().state, -1) << "a new record";
  EXPECT_EQ(alteration.Record().preference, 12) << "the document's beam preference";
  alteration.Record().secondary = 3;
  alteration.Record().preference = 40;
  EXPECT_EQ(alteration.IsDataZero(), 1) << "the beam and the preference don't count";
  // The empty state is -1, so a state of 0 already counts as data and a record of nothing but zero
  // bytes would not be empty.
  alteration.Record().state = 0;
  EXPECT_EQ(alteration.IsDataZero(), 0);
  alteration.Record().state = -1;
  alteration.Record().alterations[3] = 1;
  EXPECT_EQ(alteration.IsDataZero(), 0);

  // An extension needs both a beam and a distance: a beam with no distance is empty, and so is a
  // distance of 20 with no beam.
  KivBeamExtension extension;
  extension.Record().beams = 1;
  EXPECT_EQ(extension.IsDataZero(), 1) << "no extension either way";
  extension.Record().right = 20;
  EXPECT_EQ(extension.IsDataZero(), 0);
  extension.Record().beams = 0;
  EXPECT_EQ(extension.IsDataZero(), 1) << "no beam extended";

  KivStemAlt stem;
  EXPECT_EQ(stem.IsDataZero(), 1);
  stem.Record().horizontal = 1;
  EXPECT_EQ(stem.IsDataZero(), 0);
}

TEST_F(KivBeamDetailsTest, SecondaryBeamAlterationsAreToldApartByTheirBeam) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  // In these words the first is an alteration, the fifth the beam, the sixth the preference and
  // the seventh the state, with 0xFFFF for -1. The source has beams 1 and 2 at inci 0 and 1, while
  // the target has beam 2 at inci 0, so matching by inci would overwrite the wrong record.
  standin::Records(doc)
      .Put(kSecondary, {1, 0}, Words(20, {5, 0, 0, 0, 1, 0, 0xFFFF}))
      .Put(kSecondary, {1, 1}, Words(20, {6, 0, 0, 0, 2, 0, 0xFFFF}))
      .Put(kSecondary, {11, 0}, Words(20, {9, 0, 0, 0, 2, 0, 0xFFFF}))
      .Put(kPrimary, {1, 0}, Words(20, {7, 0, 0, 0, 4, 0, 0xFFFF}))
      .Put(kPrimary, {11, 0}, Words(20, {8, 0, 0, 0, 5, 0, 0xFFFF}));
  KivTGFPtr source(1, 1, 0), target(2, 1, 0);
  // The records were stored without going through the detail classes, so nothing has set the bit
  // that announces them on either entry.
  for (KivTGFPtr* frame : {&source, &target}) frame->EntryRecord(0)->flags |= kEntryBeamAlterations;
  KivEntryPtr from = source.EntryAt(0), to = target.EntryAt(0);
  for (uint32_t tag : {kSecondary, kPrimary}) {
    KivBeamAlt alteration(from, tag);
    ASSERT_EQ(KivBeamAlt(to, tag).CopyDetail(alteration, to, 1, 1, 0, nullptr, 0), 1);
  }
  // The source's beam 2 sits at inci 1 but lands on the target's inci 0, changing its value from 9
  // to 6. Beam 1 has no counterpart there and is added at inci 1.
  EXPECT_EQ(Beams(doc, 11), (std::vector<int>{2, 1})) << "beam 2 updated, beam 1 made";
  EXPECT_EQ(kivtest::Stored(doc, kSecondary, {11, 0})[0], 6);
  // The two primary records name different beams, 4 and 5, and still count as the same one: 8
  // becomes 7 and no second record appears.
  EXPECT_EQ(kivtest::Stored(doc, kPrimary, {11, 0})[0], 7) << "a primary beam's is always the one";
  EXPECT_TRUE(kivtest::Stored(doc, kPrimary, {11, 1}).empty());
}

TEST_F(KivBeamDetailsTest, ACopyTakesTheTargetDocumentsBeamPreference) {
  standin::Document& target = Score();
  // The preference is the word at byte 8 of this record. It is stored before the alterations are
  // made, so a new one would start at 30; the source is set to 12 by hand to make the two differ.
  standin::Records(target).Put(KivTag("bOfp"), {0}, standin::WithWord(standin::Filled(16, 0), 8, 30));
  KivBeamAlt source;
  source.Record().alterations[0] = 4;
  source.Record().preference = 12;
  KivBeamAlt copy;
  ASSERT_EQ(copy.CopyAttributes(source, 0), 1);
  EXPECT_EQ(copy.Record().alterations[0], 4);
  EXPECT_EQ(copy.Record().preference, 30);
}

TEST_F(KivBeamDetailsTest, WhereEachKindMeansSomething) {
  Score();
  KivTGFPtr frame(1, 1, 0);
  // The three positions that matter: the start of a beam group, its last entry, and a quarter
  // outside any beam.
  const KivEntryPtr first = frame.EntryAt(0), second = frame.EntryAt(1), alone = frame.EntryAt(2);
  struct Case {
    const char* kind;
    uint16_t first, second, alone;
  };
  const Case cases[] = {
      {"beam alteration", KivBeamAlt(first).AppliesHere(), KivBeamAlt(second).AppliesHere(),
       KivBeamAlt(alone).AppliesHere()},
      {"beam extension", KivBeamExtension(first).AppliesHere(), KivBeamExtension(second).AppliesHere(),
       KivBeamExtension(alone).AppliesHere()},
      {"secondary beam break", KivSecondaryBeamBreak(first).AppliesHere(),
       KivSecondaryBeamBreak(second).AppliesHere(), KivSecondaryBeamBreak(alone).AppliesHere()},
      {"stub direction", KivBeamStubDirection(first).AppliesHere(),
       KivBeamStubDirection(second).AppliesHere(), KivBeamStubDirection(alone).AppliesHere()},
      {"stem alteration", KivStemAlt(first).AppliesHere(), KivStemAlt(second).AppliesHere(),
       KivStemAlt(alone).AppliesHere()},
      {"stem alteration under a beam", KivStemAlt(first, KivStemAlt::kBeamed).AppliesHere(),
       KivStemAlt(second, KivStemAlt::kBeamed).AppliesHere(),
       KivStemAlt(alone, KivStemAlt::kBeamed).AppliesHere()},
      {"custom stem", KivCustomStem(first).AppliesHere(), KivCustomStem(second).AppliesHere(),
       KivCustomStem(alone).AppliesHere()},
  };
  // Rows follow the order of the cases above, so a new kind needs its row at the same place. Beam
  // alterations and extensions belong to a group's first entry, breaks and stubs to either beamed
  // entry. A stem alteration applies to unbeamed entries by default and to beamed ones with
  // kBeamed, and a custom stem applies to all three.
  const uint16_t expected[][3] = {{1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0},
                                  {0, 0, 1}, {1, 1, 0}, {1, 1, 1}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].first, expected[i][0]) << cases[i].kind;
    EXPECT_EQ(cases[i].second, expected[i][1]) << cases[i].kind;
    EXPECT_EQ(cases[i].alone, expected[i][2]) << cases[i].kind;
  }
}

TEST_F(KivBeamDetailsTest, TheSharedBitStaysWhileAnyOfItsKindsHasARecord) {
  standin::Document& doc = Score();
  // Two kinds of record under the same entry bit, so the first deletion must leave the bit and
  // only the second may clear it.
  standin::Records(doc)
      .Put(kPrimary, {1, 0}, Words(20, {7, 0, 0, 0, 0, 0, 0xFFFF}))
      .Put(KivTag("bude"), {1, 0}, Words(10, {1}));
  KivTGFPtr frame(1, 1, 0);
  frame.EntryRecord(0)->flags |= kEntryBeamAlterations;
  KivEntryPtr entry = frame.EntryAt(0);
  KivBeamAlt alteration(entry, kPrimary, 0);
  ASSERT_EQ(alteration.Load(), 1);
  ASSERT_EQ(alteration.Delete(entry), 1);
  EXPECT_TRUE(entry.Entry()->flags & kEntryBeamAlterations) << "the stub direction keeps it";
  KivBeamStubDirection stub(entry);
  stub.Clear(0);
  ASSERT_EQ(stub.Load(), 1);
  ASSERT_EQ(stub.Delete(entry), 1);
  EXPECT_FALSE(entry.Entry()->flags & kEntryBeamAlterations);
  (void)doc;
}

TEST_F(KivBeamDetailsTest, ACustomStemUpdatedKeepsItsShape) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  // The target's first word, 9, is the shape that must survive. The source's second word, 1, is
  // copied over, so {4, 1} onto {9} gives {9, 1}.
  standin::Records(doc)
      .Put(KivTag("USde"), {1, 0}, Words(10, {4, 1}))
      .Put(KivTag("USde"), {11, 0}, Words(10, {9}));
  KivTGFPtr source(1, 1, 0), target(2, 1, 0);
  for (KivTGFPtr* frame : {&source, &target}) frame->EntryRecord(0)->flags |= kEntryBeamAlterations;
  KivEntryPtr from = source.EntryAt(0), to = target.EntryAt(0);
  KivCustomStem stem(from);
  ASSERT_EQ(KivCustomStem(to).CopyDetail(stem, to, 0, 1, 0, nullptr, 0), 1);
  EXPECT_EQ(kivtest::Stored(doc, KivTag("USde"), {11, 0}), Words(10, {9, 1}));
}

TEST_F(KivBeamDetailsTest, AnEmptyRecordStaysWhereALinkedPartShowsItOtherwise) {
  standin::Document& doc = Score({1});
  // The score's version holds 7 and the part's holds 3, so the part still shows an alteration once
  // the score's own is set to 0.
  standin::Records(doc).Put(kPrimary, {1, 0}, Words(20, {7, 0, 0, 0, 0, 12, 0xFFFF}));
  standin::Records(doc).InPart(1).Put(kPrimary, {1, 0}, Words(20, {3, 0, 0, 0, 0, 12, 0xFFFF}));
  KivTGFPtr frame(1, 1, 0);
  frame.EntryRecord(0)->flags |= kEntryBeamAlterations;
  KivEntryPtr entry = frame.EntryAt(0);
  KivBeamAlt alteration(entry, kPrimary, 0);
  ASSERT_EQ(alteration.Load(), 1);
  // With the state at -1 this was the only data in the record, so it is now empty and Commit would
  // normally delete it.
  alteration.Record().alterations[0] = 0;
  ASSERT_EQ(alteration.Commit(entry), 1);
  EXPECT_EQ(kivtest::Stored(doc, kPrimary, {1, 0}), Words(20, {0, 0, 0, 0, 0, 12, 0xFFFF}))
      << "saved, not deleted";

  // A part whose version differs only in the preference shows it the same: the empty record goes.
  standin::Records(doc).InPart(1).Put(kPrimary, {1, 0}, Words(20, {0, 0, 0, 0, 0, 30, 0xFFFF}));
  // A new object loads the empty record saved above and commits it unchanged. The part's
  // preference of 30 against 12 doesn't count as a difference, so nothing holds the record back
  // any longer.
  KivBeamAlt again(entry, kPrimary, 0);
  ASSERT_EQ(again.Load(), 1);
  ASSERT_EQ(again.Commit(entry), 1);
  EXPECT_TRUE(kivtest::Stored(doc, kPrimary, {1, 0}).empty());
}

}  // namespace
