// The single-detail operations of the copy engine on the classes that show each rule: equal records told
// apart by their occurrence, what may be created where only existing records are to be updated, notes and
// rests, the target emptied where the source lacks a one-record kind, the flag-only kinds, a clear the host
// refuses half-way, a relink counted before it runs, the cache of one kind.
#include "library/notes/KivEntryDetail.h"

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/notes/KivBeamDetails.h"
#include "library/notes/KivFlagOnlyDetail.h"
#include "library/notes/KivNoteMods.h"
#include "library/notes/KivStemDetails.h"
#include "library/notes/KivTieRaw.h"
#include "library/notes/KivTuplet.h"
#include "library/shapes/KivArticulation.h"
#include "tests/library/copy/EntryDetailsTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_entry_detail_copy_test {

using kivtest::Words;
// The tag is written out here because Definitions and Articulate work on the stored records
// directly, not through the detail classes under test.
constexpr uint32_t kArticulation = KivTag("MIde");

class KivEntryDetailCopyTest : public kivtest::EntryTest {
 protected:
  // Entries 1-4 and 11-14 as two beamed eighths, a quarter and a half; 5 and 15 a rest of a quarter and
  // 6, 16 a whole note (of the next measure).
  standin::Document& Score() {
    // Each entry number on staff 2 is that of its counterpart on staff 1 plus 10, and Articulate
    // relies on this. In frame order the rest, entry 5, stands before entry 4, so index 2 of a
    // frame of measure 1 is the quarter (3 or 13) and index 3 the rest.
    return Build(standin::Score()
                     .Staves(2)
                     .Measures(2)
                     .Music(1, 1, "8:c4+e4@1 8:d4@2 4:e4@3 4r@5 4:f4@4")
                     .Music(1, 2, "1:g4@6")
                     .Music(2, 1, "8:c4+e4@11 8:d4@12 4:e4@13 4r@15 4:f4@14")
                     .Music(2, 2, "1:g4@16"));
  }
  // The articulations' definitions on an entry, in inci order.
  static std::vector<int> Definitions(const standin::Document& doc, uint32_t entry) {
    std::vector<int> out;
    // Incis are read from 0 up to the first one without a record. A result such as {2, 3}
    // therefore also proves that the records stand at incis 0 and 1, with no gap before them.
    for (int16_t inci = 0;; ++inci) {
      const standin::Bytes bytes = kivtest::Stored(doc, kArticulation, {static_cast<int32_t>(entry), inci});
      if (bytes.empty()) return out;
      // Only the first byte of the definition is taken, so the tests keep to definitions below
      // 256.
      out.push_back(bytes[0]);
    }
  }
  // Writes the records straight into the store and then sets the presence bit in the stored frame,
  // since the record layer alone would leave the two out of step. The tests call it before they
  // open the frame or entry pointers that read this frame.
  static void Articulate(standin::Document& doc, uint32_t entry,
                         std::initializer_list<uint16_t> definitions) {
    int16_t inci = 0;
    for (uint16_t definition : definitions)
      standin::Records(doc).Put(kArticulation, {static_cast<int32_t>(entry), inci++},
                                Words(14, {definition}));
    standin::FrameKey key;
    std::size_t index = 0;
    // Staff and measure are worked out from the entry number. Entry 11 gives staff 2 and measure
    // 1, entry 16 gives staff 2 and measure 2. An entry numbered outside this scheme would be
    // looked for in the wrong frame.
    const standin::Frame* frame =
        doc.Frames().FindEntry(entry > 10 ? 2 : 1, entry % 10 == 6 ? 2 : 1, entry, &key, &index);
    // The stored frame is const, so its entries are copied, changed and put back under the same
    // key and frame number.
    std::vector<EXENTRY> entries = frame->entries;
    entries[index].flags |= kEntryArticulations;
    doc.Frames().Put(key, std::move(entries), frame->number);
  }
};

// The third argument of CopyDetail decides whether missing records may be created (1) or only
// existing ones updated (0). The source holds 1, 2, 1, so its two equal records can be told apart
// only by which comes first.
TEST_F(KivEntryDetailCopyTest, EqualSourceRecordsUpdateTheEqualTargetRecordsInOrder) {
  standin::Document& doc = Score();
  Articulate(doc, 1, {1, 2, 1});
  Articulate(doc, 11, {1});
  // Replaces the record Articulate has just put at inci 0 with one whose second word is 7. The
  // copy has to turn that 7 into the source's 0, which shows that the existing record was really
  // updated.
  standin::Records(doc).Put(kArticulation, {11, 0}, Words(14, {1, 7}));
  KivEntryPtr source(1, 1, 1);
  KivEntryPtr target(11, 2, 1);
  uint16_t changed = 0;
  KivArticulation from(source);
  ASSERT_EQ(KivArticulation(target).CopyDetail(from, target, 0, 1, 0, &changed, 0), 1);
  EXPECT_EQ(Definitions(doc, 11), std::vector<int>{1}) << "only the existing one is updated";
  EXPECT_EQ(kivtest::Stored(doc, kArticulation, {11, 0})[2], 0) << "with the first source's offsets";
  EXPECT_EQ(changed, 0) << "the entry's record stays";
  // The target's single 1 is taken as the match of the source's first 1. The 2 and the second 1
  // have no match, so they are created and the target becomes 1, 2, 1.
  ASSERT_EQ(KivArticulation(target).CopyDetail(from, target, 1, 1, 0, &changed, 0), 1);
  EXPECT_EQ(Definitions(doc, 11), (std::vector<int>{1, 2, 1})) << "the second equal one is created";
  EXPECT_EQ(changed, 1);
  // Each source record now has a match, the second 1 pairing with the target's second 1. If equal
  // records were matched without counting occurrences, a repeated copy could add to the list.
  ASSERT_EQ(KivArticulation(target).CopyDetail(from, target, 1, 1, 0, &changed, 0), 1);
  EXPECT_EQ(Definitions(doc, 11), (std::vector<int>{1, 2, 1})) << "again: nothing added";
}

// Four kinds are copied with creation switched off onto an entry that has none of them. Each call
// returns 1 whether or not it made a record, so only the stored records show the difference.
TEST_F(KivEntryDetailCopyTest, OnlyTheEntrysOwnAttributesAreCreatedWhereOnlyExistingRecordsAreUpdated) {
  kivtest::LeavesUnsoundDocuments(
      "details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  standin::Records(doc)
      .Put(KivTag("bude"), {1, 0}, Words(10, {2}))
      .Put(KivTag("USde"), {1, 0}, Words(10, {4}))
      .Put(KivTag("hA\2E"), {1, 0}, Words(20, {1, 80}))
      .Put(KivTag("sT\3E"), {1, 0}, Words(30, {1, 5}));
  KivTGFPtr frame(1, 1, 0);
  // Records put through the record layer set no bits, so the source entry's presence bits are set
  // by hand in the loaded frame.
  frame.EntryRecord(0)->flags |= kEntryBeamAlterations | kEntryNoteAlterations | kEntryTieDotAlterations;
  // The source's note really starts a tie. Without this bit, the last check could not show that
  // the copy held back from making one on the target.
  frame.EntryRecord(0)->notes[0].flags |= kNoteTieStart;
  KivEntryPtr source = frame.EntryAt(0);
  KivEntryPtr target(11, 2, 1);
  KivBeamStubDirection stub(source);
  EXPECT_EQ(KivBeamStubDirection(target).CopyDetail(stub, target, 0, 1, 0, nullptr, 0), 1);
  KivCustomStem stem(source);
  EXPECT_EQ(KivCustomStem(target).CopyDetail(stem, target, 0, 1, 0, nullptr, 0), 1);
  KivAccidentalMods accidental(source);
  EXPECT_EQ(KivAccidentalMods(target).CopyNoteDetail(accidental, target, 0, 0, 0, nullptr), 1);
  KivTieStartRaw tie(source);
  EXPECT_EQ(KivTieStartRaw(target).CopyNoteDetail(tie, target, 0, 0, 0, nullptr), 1);
  // The target's flags change in its loaded frame. Saving brings them into the document, where the
  // tie check below reads them.
  ASSERT_EQ(target.SaveTGF(), 1);
  EXPECT_FALSE(kivtest::Stored(doc, KivTag("bude"), {11, 0}).empty());
  EXPECT_FALSE(kivtest::Stored(doc, KivTag("hA\2E"), {11, 0}).empty());
  EXPECT_TRUE(kivtest::Stored(doc, KivTag("USde"), {11, 0}).empty());
  EXPECT_TRUE(kivtest::Stored(doc, KivTag("sT\3E"), {11, 0}).empty());
  EXPECT_FALSE(StoredEntries(doc, 2, 1)->at(0).notes[0].flags & kNoteTieStart) << "no tie made";
}

// The articulation and the tuplet are copied to the same rest with creation allowed, so the kind
// alone decides whether a record appears there. Both calls return 1.
TEST_F(KivEntryDetailCopyTest, NotesAndRestsAndTheKindsThatPassBetweenThem) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  Articulate(doc, 1, {3});
  // The tuplet puts 3 notes of 256 in the place of 2 of 256, so its reference span is 2 * 256 =
  // 512, the value of an eighth.
  standin::Records(doc).Put(KivTag("PT\3E"), {1, 0}, Words(30, {3, 256, 2, 256}));
  KivTGFPtr frame(1, 1, 0);
  frame.EntryRecord(0)->flags |= kEntryTupletStart;
  KivEntryPtr source = frame.EntryAt(0);
  KivEntryPtr rest(15, 2, 1);
  KivArticulation articulation(source);
  ASSERT_EQ(KivArticulation(rest.Sharing()).CopyDetail(articulation, rest, 1, 1, 0, nullptr, 0), 1);
  EXPECT_TRUE(Definitions(doc, 15).empty()) << "from a note to a rest: nothing";
  KivTuplet tuplet(source);
  ASSERT_EQ(KivTuplet(rest.Sharing()).CopyDetail(tuplet, rest, 1, 0, 0, nullptr, 0), 1);
  EXPECT_FALSE(kivtest::Stored(doc, KivTag("PT\3E"), {15, 0}).empty()) << "tuplets pass";

  // A tuplet whose reference span (512) fits the target's value, with the single-note option, brings the
  // source's note value along.
  KivEntryPtr quarter(13, 2, 1);
  uint16_t changed = 0;
  ASSERT_EQ(KivTuplet(quarter.Sharing(), 1).CopyDetail(tuplet, quarter, 1, 0, 0, &changed, 0), 1);
  // The quarter takes the value of the source, an eighth. The unary plus hands EXPECT_EQ a copy of
  // the field, because the macro binds its arguments by reference and a field of a packed
  // structure would not allow that.
  EXPECT_EQ(+quarter.Entry()->duration, 512);
  EXPECT_EQ(changed, 1);
  KivEntryPtr eighth(12, 2, 1);
  ASSERT_EQ(KivTuplet(eighth.Sharing(), 0).CopyDetail(tuplet, eighth, 1, 0, 0, &changed, 0), 1);
  EXPECT_EQ(+eighth.Entry()->duration, 512) << "without the option the value stays";
}

TEST_F(KivEntryDetailCopyTest, WhereTheSourceLacksAOneRecordKindTheTargetsIsEmptied) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  // Entry 11 begins a beamed pair and entry 13 is a lone quarter. Both get the same record and
  // flags, so only their place in a beam can make the results differ.
  for (int32_t entry : {11, 13})
    standin::Records(doc).Put(KivTag("EUde"), {entry, 0}, Words(10, {40, 0, 0, 0, 1}));
  KivTGFPtr target(2, 1, 0);
  // 0x4000 is the presence bit that belongs to the up-stem tag EUde. Stem up and frozen keeps the
  // direction fixed, so that the extension is looked for under that tag.
  for (int16_t i : {0, 2}) target.EntryRecord(i)->flags |= 0x4000 | kEntryStemUp | kEntryStemFrozen;
  KivTGFPtr frame(1, 1, 0);
  frame.EntryRecord(0)->flags |= kEntryStemUp | kEntryStemFrozen;
  KivEntryPtr source = frame.EntryAt(0);
  KivBeamExtension none(source);
  // Each target is copied to twice, with the last argument 0 and then 1. Entry 13 keeps its record
  // through both, so even the option does not empty an entry outside a beam.
  for (int16_t i : {0, 2}) {
    KivEntryPtr to = target.EntryAt(i);
    KivBeamExtension extension(to);
    ASSERT_EQ(extension.CopyDetail(none, to, 0, 1, 0, nullptr, 0), 1);
    ASSERT_EQ(KivBeamExtension(to).CopyDetail(none, to, 0, 1, 0, nullptr, 1), 1);
  }
  EXPECT_TRUE(kivtest::Stored(doc, KivTag("EUde"), {11, 0}).empty()) << "a group's first entry: removed";
  EXPECT_FALSE(target.EntryRecord(0)->flags & 0x4000);
  EXPECT_FALSE(kivtest::Stored(doc, KivTag("EUde"), {13, 0}).empty()) << "no group: kept";

  // A stem reversal is only added by a copy; with the option the target's goes too.
  target.EntryRecord(1)->flags |= 0x10;
  KivEntryPtr to = target.EntryAt(1);
  KivStemReversal10 reversal(source);
  ASSERT_EQ(KivStemReversal10(to).CopyDetail(reversal, to, 0, 1, 0, nullptr, 0), 1);
  EXPECT_TRUE(to.Entry()->flags & 0x10);
  ASSERT_EQ(KivStemReversal10(to).CopyDetail(reversal, to, 0, 1, 0, nullptr, 1), 1);
  EXPECT_FALSE(to.Entry()->flags & 0x10);
}

TEST_F(KivEntryDetailCopyTest, APrimaryBeamBreakTakesTheSourcesStateExceptOnLongEntries) {
  Score();
  KivTGFPtr source(1, 1, 0);
  KivTGFPtr target(2, 1, 0);
  KivTGFPtr whole(2, 2, 0);
  source.EntryRecord(0)->flags |= kEntryBeamBreak;
  // The rows run in order on shared frames. The first sets the break on entry 12, the second
  // clears it again from a source without one, and the third offers a set break to a whole note,
  // which does not take it.
  struct Case {
    KivEntryPtr from, to;
    bool after;
  };
  for (Case c :
       {Case{source.EntryAt(0), target.EntryAt(1), true}, Case{source.EntryAt(1), target.EntryAt(1), false},
        Case{source.EntryAt(0), whole.EntryAt(0), false}}) {
    KivPrimaryBeamBreak from(c.from);
    uint16_t changed = 0;
    ASSERT_EQ(KivPrimaryBeamBreak(c.to).CopyDetail(from, c.to, 0, 0, 0, &changed, 0), 1);
    EXPECT_EQ((c.to.Entry()->flags & kEntryBeamBreak) != 0, c.after);
  }
  // A clear deletes it and sets the bit again.
  KivEntryPtr entry = target.EntryAt(1);
  uint16_t changed = 0, deleted = 0;
  // The second row left the bit off, so finding it set afterwards is the work of the clear. For
  // this kind a cleared state means the bit is on, and it still counts as one deletion.
  ASSERT_EQ(KivPrimaryBeamBreak(entry).ClearDetail(entry, &changed, &deleted), 1);
  EXPECT_TRUE(entry.Entry()->flags & kEntryBeamBreak);
  EXPECT_EQ(deleted, 1);
}

TEST_F(KivEntryDetailCopyTest, AClearTheHostRefusesHalfWayLeavesTheRestAndSaysSo) {
  standin::Document& doc = Score();
  Articulate(doc, 1, {1, 2, 3});
  KivEntryPtr entry(1, 1, 1);
  // The first delete succeeds and the second is refused. Of 1, 2, 3 the first record goes and the
  // others move down to incis 0 and 1, which is why 2, 3 is read back. Since records remain, the
  // presence bit has to stay and no change is reported.
  host.ArmFailure("FX_DeleteEData", 2);
  uint16_t changed = 0, deleted = 9;
  EXPECT_EQ(KivArticulation(entry.Sharing()).ClearDetail(entry, &changed, &deleted), 0);
  EXPECT_NE(PendingText(), "");
  EXPECT_EQ(Definitions(doc, 1), (std::vector<int>{2, 3}));
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(entry.Entry()->flags & kEntryArticulations);
}

// This score has a part, and the relink is started while that part is current, so it has to put
// the part back when it has finished.
TEST_F(KivEntryDetailCopyTest, ARelinkReachesEveryRecordOnceAndPutsTheViewBack) {
  standin::Document& doc = Build(standin::Score().Staves(1).Measures(1).Parts({1}).Music(1, 1, "2@1 2@2"));
  Articulate(doc, 1, {1, 2});
  FX_SetCurrentPartID(1);
  KivEntryPtr entry(1, 1, 1);
  const std::size_t creates = CallCount("FX_CreateEData");
  ASSERT_EQ(KivArticulation(entry.Sharing()).RelinkDetail(0), 1);
  // A relinked record goes to the end of its entry's list, so a loop that ran until no record was
  // left would not end. Two records give two creates: the order goes from 1, 2 to 2, 1 and back to
  // 1, 2.
  EXPECT_EQ(CallCount("FX_CreateEData") - creates, 2u);
  EXPECT_EQ(Definitions(doc, 1), (std::vector<int>{1, 2}));
  EXPECT_EQ(FX_GetCurrentPartID(), 1);
  // A kind that is flag bits only relinks without a change.
  entry.Entry()->flags |= 0x10;
  EXPECT_EQ(KivStemReversal10(entry.Sharing()).RelinkDetail(0), 1);
  EXPECT_TRUE(entry.Entry()->flags & 0x10);
}

TEST_F(KivEntryDetailCopyTest, CachingAKindTakesEveryRecordOfItAndTheEntrysDirection) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  Articulate(doc, 1, {1, 2});
  standin::Records(doc).Put(KivTag("EUde"), {1, 0}, Words(10, {40, 0, 0, 0, 1}));
  KivTGFPtr frame(1, 1, 0);
  frame.EntryRecord(0)->flags |= 0x4000 | kEntryStemUp | kEntryStemFrozen;
  KivEntryPtr entry = frame.EntryAt(0);
  // A cache belongs to one document. Given the id of another, CacheDetail refuses with an error
  // and puts nothing in, since entry numbers alone do not tell documents apart.
  KivEnigmaCache other(static_cast<uint16_t>(doc.Id() + 1), 0, 0);
  EXPECT_EQ(KivArticulation(entry).CacheDetail(other), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivEntryDetail::CacheDetail->Wrong Enigma Document for "
            "Enigma Cache.");
  EXPECT_FALSE(other.HasItems());
  KivException::DiscardPending();

  KivEnigmaCache cache(doc.Id(), 0, 0);
  ASSERT_EQ(KivArticulation(entry).CacheDetail(cache), 1);
  ASSERT_EQ(KivBeamExtension(entry).CacheDetail(cache), 1);
  // Two articulations and one beam extension make 3. The stem direction kept for the entry is not
  // counted as an item.
  EXPECT_EQ(cache.ItemCount(), 3u);
  EXPECT_EQ(cache.EntryBeamDirection(1), 1) << "the direction that chose the beam extension's tag";
  KivEntryPtr cached = frame.EntryAt(0);
  cached.SetCache(&cache);
  KivArticulation second(cached, 1);
  ASSERT_EQ(second.Load(), 1);
  EXPECT_EQ(second.Definition(), 2);
}

}  // namespace
