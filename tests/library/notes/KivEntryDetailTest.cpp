// Entry details: their records and the entry's presence bits kept in step (commit, delete, the all-zero rule
// and its exceptions, two tags chosen by the stem direction), records the host refuses, the refusal to write
// into a document that is not current, relinking and caching.
#include "library/host/KivTag.h"
#include "library/notes/KivEntryDetail.h"

#include <algorithm>
#include <iterator>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/notes/KivEntryRecordWrappers.h"
#include "library/notes/KivNoteAlts.h"
#include "library/shapes/KivSmartShapeAssignSimple.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_entry_detail_test {

using kivtest::EntryTest;

constexpr uint32_t kV = 0x1B400000;
constexpr uint32_t kArticulation = KivArticulationBase::kTag;
// kUp goes with kUpMask and kDown with kDownMask. A test that writes a record under one of these
// tags by hand has to use the matching bit if it wants record and flag in step.
constexpr uint32_t kUp = KivTag("EUde");
constexpr uint32_t kDown = KivTag("EDde");
constexpr uint32_t kUpMask = 0x4000;
constexpr uint32_t kDownMask = 0x2000;

// A detail kept under one tag for up stems and another for down stems, each with its own presence bit.
class TwoTagDetail : public KivEntryDetail {
 public:
  explicit TwoTagDetail(const KivEntryPtr& entry)
      : KivEntryDetail(entry, kUp, kDown, kUpMask, kDownMask, 0, 0, kV) {}
  void* GetDataBuffer() override { return data; }
  // Has to stay the size of data, because records are read and written through GetDataBuffer with
  // this length.
  uint32_t DataSize() const override { return sizeof data; }
  // Starts out as zeros, so a detail that no test fills counts as empty. The test with a current
  // part depends on this.
  uint8_t data[10] = {};
};

class KivEntryDetailTest : public EntryTest {
 protected:
  // A score whose first entry (number 7) the tests attach details to.
  standin::Document& Score(std::vector<int16_t> parts = {}) {
    // Entry 8 never gets a detail. It only gives the frame a second entry after number 7.
    return Build(standin::Score().Staves(1).Measures(1).Parts(parts).Music(1, 1, "2@7 2@8"));
  }
  bool Exists(const standin::Document& doc, uint32_t tag, int16_t inci) {
    return !kivtest::Stored(doc, tag, {7, inci}).empty();
  }
  // Reads the frame held in memory, so a changed bit shows here before SaveTGF has brought it to
  // the document.
  static uint32_t Flags(const KivTGFPtr& frame) { return frame.EntryRecord(0)->flags; }
};

TEST_F(KivEntryDetailTest, CommitWritesTheRecordAndSetsThePresenceBit) {
  standin::Document& doc = Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  for (uint8_t definition : {3, 4}) {
    // A new object is needed for each record. A committed one counts as loaded, and committing it
    // again would save over its own record instead of creating another.
    KivArticulationBase articulation(entry);
    articulation.Record().definition = definition;
    ASSERT_EQ(articulation.Commit(entry), 1);
    // Definition 3 becomes inci 0 and definition 4 becomes inci 1, hence the subtraction.
    EXPECT_EQ(articulation.Inci(), definition - 3) << "the host numbers each new articulation";
    EXPECT_EQ(articulation.IsLoaded(), 1);
  }
  EXPECT_EQ(kivtest::Stored(doc, kArticulation, {7, 1})[0], 4);
  EXPECT_TRUE(Flags(frame) & kEntryArticulations);
  // Commit sets the bit in the loaded frame only. The document's copy of the entry gets it with
  // this save.
  ASSERT_EQ(frame.SaveTGF(), 1);
  EXPECT_TRUE((*StoredEntries(doc, 1, 1))[0].flags & kEntryArticulations) << "the bit reaches the document";
}

TEST_F(KivEntryDetailTest, AnAllZeroDetailIsDeletedAndTheBitGoesWithTheLastRecord) {
  standin::Document& doc = Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  for (uint8_t definition : {3, 4}) {
    KivArticulationBase articulation(entry);
    articulation.Record().definition = definition;
    articulation.Commit(entry);
  }
  // Both rounds load inci 0. Deleting definition 3 moves definition 4 down to inci 0, so a record
  // is still found there after the first round, and the bit stays. The second round takes the last
  // record and the bit with it.
  for (int remaining : {1, 0}) {
    KivArticulationBase articulation(entry, 0);
    ASSERT_EQ(articulation.Load(), 1);
    articulation.Record() = EDTArticulation25_6{};
    ASSERT_EQ(articulation.Commit(entry), 1);
    EXPECT_EQ(articulation.Inci(), -1);
    EXPECT_EQ(articulation.IsLoaded(), 0);
    EXPECT_EQ(Exists(doc, kArticulation, 0), remaining == 1);
    EXPECT_EQ((Flags(frame) & kEntryArticulations) != 0, remaining == 1);
  }
  const std::size_t creates = CallCount("FX_CreateEData");
  // It is all zero like the records above but was never loaded, so there is nothing to delete
  // either. Commit succeeds without asking the host for a record.
  KivArticulationBase never(entry);
  EXPECT_EQ(never.Commit(entry), 1) << "never loaded: nothing to write";
  EXPECT_EQ(CallCount("FX_CreateEData"), creates);
}

TEST_F(KivEntryDetailTest, WhileAPartIsCurrentAnAllZeroDetailIsWrittenAsItIs) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score({1});
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  uint8_t up[10] = {1};
  // Made while the score is still current, so that the commit in the part meets a record under the
  // other tag.
  ASSERT_EQ(entry.CreateEntryDetail(kUp, up, sizeof up, 0, kV), 1);
  FX_SetCurrentPartID(1);
  TwoTagDetail detail(entry);
  // 2 stands for a down stem and 1 for an up stem. The data is left all zero, which in the score
  // would mean a delete. In a part the commit writes the zeros instead and leaves the up-stem
  // record alone.
  detail.SetStemDirection(2);
  ASSERT_EQ(detail.Commit(entry), 1);
  EXPECT_TRUE(Exists(doc, kDown, 0)) << "created although all zero";
  EXPECT_TRUE(Exists(doc, kUp, 0)) << "the other tag's record stays";
  FX_SetCurrentPartID(0);
}

TEST_F(KivEntryDetailTest, TheStemDirectionChoosesTheTagAndTheBit) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  uint8_t up[10] = {1};
  ASSERT_EQ(entry.CreateEntryDetail(kUp, up, sizeof up, 0, kV), 1);
  // CreateEntryDetail wrote the record without going through a detail's Commit, so the test sets
  // the matching bit itself.
  frame.EntryRecord(0)->flags |= kUpMask;

  TwoTagDetail down(entry);
  down.SetStemDirection(2);
  down.data[0] = 5;
  ASSERT_EQ(down.Commit(entry), 1);
  EXPECT_EQ(kivtest::Stored(doc, kDown, {7, 0})[0], 5);
  EXPECT_FALSE(Exists(doc, kUp, 0)) << "the up-stem records go";
  // Of the two bits, together 0x6000, only 0x2000 is left. The commit has removed the old tag's
  // record, cleared its bit and set the one for the new direction.
  EXPECT_EQ(Flags(frame) & (kUpMask | kDownMask), kDownMask);

  // The same change the other way round, so neither tag is favoured. The bits go from 0x2000 back
  // to 0x4000.
  TwoTagDetail upAgain(entry);
  upAgain.SetStemDirection(1);
  upAgain.data[0] = 6;
  ASSERT_EQ(upAgain.Commit(entry), 1);
  EXPECT_FALSE(Exists(doc, kDown, 0));
  EXPECT_EQ(Flags(frame) & (kUpMask | kDownMask), kUpMask);
}

// The records under the other tag go with a commit or a delete: a refused delete of one is never done, and a
// refused delete of the record itself takes nothing else.
TEST_F(KivEntryDetailTest, ARefusedDeleteOfTheOtherTagsRecordIsReported) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  uint8_t bytes[10] = {1};
  ASSERT_EQ(entry.CreateEntryDetail(kUp, bytes, sizeof bytes, 0, kV), 1);
  TwoTagDetail down(entry);
  down.SetStemDirection(2);
  down.data[0] = 5;
  // The first delete this commit asks for is the one of the up-stem record. The down-stem record
  // has been written by then, as the Load further down shows, yet the commit still reports
  // failure.
  host.RefuseNext("FX_DeleteEData");
  EXPECT_EQ(down.Commit(entry), 0) << "the up-stem record is still there";
  ASSERT_NE(KivException::Pending(), nullptr);
  EXPECT_EQ(KivException::Pending()->StringId(), 29995u);
  KivException::DiscardPending();
  EXPECT_TRUE(Exists(doc, kUp, 0));

  TwoTagDetail stored(entry);
  stored.SetStemDirection(2);
  // The constructor of TwoTagDetail takes no inci, so the record to load is chosen here.
  stored.Clear(0);
  ASSERT_EQ(stored.Load(), 1);
  // Delete removes the detail's own record first and the other tag's after it. With the first
  // refused both records stay, and the object can be used again for the second round. With the
  // second refused the down-stem record is gone and the up-stem one is left.
  for (const uint64_t refused : {1, 2}) {
    host.ArmFailure("FX_DeleteEData", refused);
    EXPECT_EQ(stored.Delete(entry), 0) << "delete " << refused << " refused";
    host.ArmFailure("FX_DeleteEData", 0);
    ASSERT_NE(KivException::Pending(), nullptr);
    EXPECT_EQ(KivException::Pending()->StringId(), 29995u);
    KivException::DiscardPending();
    EXPECT_TRUE(Exists(doc, kUp, 0)) << "delete " << refused << " refused: the up-stem record stays";
    EXPECT_EQ(Exists(doc, kDown, 0), refused == 1) << "delete " << refused << " refused";
  }
}

TEST_F(KivEntryDetailTest, LoadSaveAndCreateKeepTheirRules) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivArticulationBase articulation(entry);
  // Save only writes over a record that was loaded or created. Create is the opposite case and
  // refuses an object that already stands for a record, as the second error shows.
  EXPECT_EQ(articulation.Save(), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivEntryDetail::Save->Attempted to Save but never Loaded.");
  KivException::DiscardPending();
  articulation.Record().definition = 1;
  ASSERT_EQ(articulation.Create(), 1);
  EXPECT_EQ(articulation.Create(), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivEntryDetail::Create->Attempted to Create but already Loaded.");
  KivException::DiscardPending();

  // The number of host calls is kept here and compared below, to show that a kind made of flag
  // bits alone is handled wholly in the frame.
  const std::size_t calls = host.Calls().size();
  KivPrimaryBeamBreakBase flagOnly(entry);
  EXPECT_EQ(flagOnly.Load(), 0) << "the bit is not set";
  EXPECT_EQ(flagOnly.Create(), 1);
  EXPECT_EQ(flagOnly.Inci(), 0);
  // A detail without data would count as empty, and the commit would remove it. This setting makes
  // the commit set the bit instead. The object named again goes without it, and its commit clears
  // the bit.
  flagOnly.SetKeepWhenEmpty(1);
  ASSERT_EQ(flagOnly.Commit(entry), 1);
  EXPECT_TRUE(Flags(frame) & kEntryBeamBreak);
  KivPrimaryBeamBreakBase again(entry, 0, 0);
  EXPECT_EQ(again.Load(), 1) << "a flag-only detail is there when its bit is";
  EXPECT_EQ(host.Calls().size(), calls) << "flag-only details have no record to ask the host for";
  ASSERT_EQ(again.Commit(entry), 1);
  EXPECT_FALSE(Flags(frame) & kEntryBeamBreak) << "a detail without data is empty: committing removes it";

  // The braces matter: with parentheses the line would declare a function that takes a function
  // returning a KivEntryPtr.
  KivArticulationBase noEntry{KivEntryPtr()};
  // A result of 1 from Load is therefore no proof that a record was read. The presence flag, which
  // is 0 here, tells the two cases apart.
  EXPECT_EQ(noEntry.Load(), 1) << "an entry without frame data counts as loaded";
  EXPECT_EQ(noEntry.EntryHasDetailFlag(), 0);
}

TEST_F(KivEntryDetailTest, RecordsTheHostRefusesAreReported) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivArticulationBase articulation(entry);
  articulation.Record().definition = 1;
  host.RefuseNext("FX_CreateEData");
  EXPECT_EQ(articulation.Create(), 0);
  // The message spells the tag with its bytes reversed, so the articulations' MIde appears as
  // edIM.
  EXPECT_EQ(PendingText(), "KivEntryDetail::Create->Unable to create Enigma Data. EXTAG is 'edIM'.");
  KivException::DiscardPending();
  EXPECT_EQ(articulation.IsLoaded(), 0) << "the caller's data is not taken for a record";
  const std::size_t loads = CallCount("FX_LoadEData");
  // This second attempt works only because the refused one left the object unloaded. Create turns
  // down an object that counts as loaded.
  ASSERT_EQ(articulation.Create(), 1);
  EXPECT_EQ(CallCount("FX_LoadEData"), loads) << "the host keeps the detail as given: not read back";
  EXPECT_EQ(articulation.IsLoaded(), 1);
  EXPECT_EQ(kivtest::Stored(doc, kArticulation, {7, 0})[0], 1);

  KivArticulationBase stored(entry, 0);
  ASSERT_EQ(stored.Load(), 1);
  stored.Record().definition = 2;
  host.RefuseNext("FX_SaveEData");
  // The object now holds 2 while the document keeps 1. A refused save does not touch the stored
  // record.
  EXPECT_EQ(stored.Commit(entry), 0);
  EXPECT_EQ(PendingText(), "KivEntryDetail::Save->Unable to save Enigma Data. EXTAG is 'edIM'.");
  KivException::DiscardPending();
  EXPECT_EQ(kivtest::Stored(doc, kArticulation, {7, 0})[0], 1);

  // All zeros turn the commit into a delete, so this refusal is reported by Delete and not by
  // Save. The object stays loaded because its record is still there.
  stored.Record() = EDTArticulation25_6{};
  host.RefuseNext("FX_DeleteEData");
  EXPECT_EQ(stored.Commit(entry), 0);
  EXPECT_EQ(PendingText(), "KivEntryDetail::Delete->Unable to delete Enigma Data. EXTAG is 'edIM'.");
  KivException::DiscardPending();
  EXPECT_FALSE(kivtest::Stored(doc, kArticulation, {7, 0}).empty());
  EXPECT_EQ(stored.IsLoaded(), 1) << "nothing is cleared";
}

TEST_F(KivEntryDetailTest, NothingIsWrittenIntoADocumentThatIsNotCurrent) {
  standin::Document& doc = Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  // Building a second score makes it the current document, while frame and entry still belong to
  // the first.
  Build(standin::Score().Staves(1).Measures(1));
  const standin::RecordStore before = doc.Records();
  KivArticulationBase articulation(entry);
  articulation.Record().definition = 2;
  EXPECT_EQ(articulation.Commit(entry), 0);
  // The function's signature is cut to its first 99 characters, so the expected text breaks off at
  // "const short,cons" just before the arrow.
  EXPECT_EQ(PendingText(),
            "Internal Application Error at " +
                std::string("short __cdecl KivEntryPtr::CreateEntryDetail(const unsigned long,void "
                            "*,const long,const short,const unsigned long) const")
                    .substr(0, 99) +
                "->Attempted to update a non-current document");
  // Compares the store with the copy taken before the commit, so a change to any record of the
  // first document would show. The presence bit has to stay off as well.
  EXPECT_EQ(standin::DiffStores(before, doc.Records()), "");
  EXPECT_FALSE(Flags(frame) & kEntryArticulations);
}

TEST_F(KivEntryDetailTest, RelinkMakesTheRecordTheScoresAgainAndComesBackToThePart) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score({1});
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivArticulationBase articulation(entry);
  articulation.Record().definition = 9;
  ASSERT_EQ(articulation.Commit(entry), 1);
  FX_SetCurrentPartID(1);
  EXPECT_EQ(articulation.Relink(), 1);
  EXPECT_EQ(FX_GetCurrentPartID(), 1);
  EXPECT_EQ(kivtest::Stored(doc, kArticulation, {7, 0})[0], 9);
  // The list of calls is taken before the test goes back to the score, so its own last switch is
  // not counted.
  const auto parts = host.CallsOf("FX_SetCurrentPartID");
  EXPECT_EQ(parts.size(), 3u) << "to the part, to the score, back to the part";
  FX_SetCurrentPartID(0);
}

TEST_F(KivEntryDetailTest, ARefusedRelinkLeavesTheRecordsAsTheyWere) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  // Each round builds a new score and refuses a different host call. The outcome has to be the
  // same: 3 and 4 in their places, and no half-made copy at inci 2.
  for (const char* refused : {"FX_CreateEData", "FX_DeleteEData"}) {
    standin::Document& doc = Score();
    KivTGFPtr frame(1, 1, 0);
    KivEntryPtr entry = frame.EntryAt(0);
    for (uint8_t definition : {3, 4}) {
      KivArticulationBase articulation(entry);
      articulation.Record().definition = definition;
      ASSERT_EQ(articulation.Commit(entry), 1);
    }
    KivArticulationBase first(entry, 0);
    ASSERT_EQ(first.Load(), 1);
    // Armed only now, because the commits above also create records and would have used up the
    // refusal.
    host.RefuseNext(refused);
    EXPECT_EQ(first.Relink(), 0) << refused;
    ASSERT_NE(KivException::Pending(), nullptr) << refused;
    KivException::DiscardPending();
    EXPECT_EQ(kivtest::Stored(doc, kArticulation, {7, 0})[0], 3) << refused;
    EXPECT_EQ(kivtest::Stored(doc, kArticulation, {7, 1})[0], 4) << refused;
    EXPECT_TRUE(kivtest::Stored(doc, kArticulation, {7, 2}).empty()) << refused;
    // The refusal held for one call, and the object is still loaded, so the same relink can be
    // tried again. It takes 3 from inci 0 to the end, which gives 4, 3 and moves the object's own
    // inci to 1.
    ASSERT_EQ(first.Relink(), 1);
    EXPECT_EQ(kivtest::Stored(doc, kArticulation, {7, 0})[0], 4) << "the relinked record comes last";
    EXPECT_EQ(kivtest::Stored(doc, kArticulation, {7, 1})[0], 3);
    EXPECT_EQ(first.Inci(), 1);
  }
}

TEST_F(KivEntryDetailTest, SharedPresenceBitsStayWhileAnotherKindRemains) {
  kivtest::LeavesUnsoundDocuments(
      "details written through the record layer, one a mark of a shape the test never makes; their entry's "
      "bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivNoteAlts alterations(entry);
  alterations.Record().bytes[0] = 1;
  ASSERT_EQ(alterations.Commit(entry), 1);
  EXPECT_EQ(alterations.Inci(), 0);
  // Noteheads and note alterations are different tags under one presence bit. Deleting the
  // alterations may clear it only when no notehead record is left on the entry.
  uint8_t notehead[20] = {1};
  ASSERT_EQ(entry.CreateEntryDetail(KivNoteheadModsBase::kTag, notehead, sizeof notehead, 0, kV), 1);
  ASSERT_EQ(alterations.Delete(entry), 1);
  EXPECT_FALSE(Exists(doc, KivNoteAltsBase::kTag, 0));
  EXPECT_TRUE(Flags(frame) & kEntryNoteAlterations) << "the notehead keeps the shared bit";

  KivSmartShapeAssignSimple mark(entry);
  mark.Record().shape = 4;
  ASSERT_EQ(mark.Commit(entry), 1);
  EXPECT_TRUE(frame.EntryRecord(0)->flags2 & kEntry2SmartShapeMarks) << "the second flag word";
  EXPECT_EQ(mark.HasAnyRecord(), 1);
}

TEST_F(KivEntryDetailTest, CachedDetailsAreKeyedByEntryNumberAndInci) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivArticulationBase articulation(entry);
  articulation.Record().definition = 6;
  ASSERT_EQ(articulation.Commit(entry), 1);
  KivEnigmaCache cache(doc.Id(), 0, 0);
  ASSERT_EQ(articulation.CacheDetail(cache), 1);
  // Set after the cache is filled and before fromCache is built from this entry. The lookup then
  // has to find the detail under entry 7 and inci 0.
  entry.SetCache(&cache);
  KivArticulationBase fromCache(entry, 0);
  ASSERT_EQ(fromCache.Load(), 1);
  EXPECT_EQ(fromCache.Record().definition, 6);
}

TEST_F(KivEntryDetailTest, CopyingTakesOnlyTheDataBothHave) {
  // Neither detail has an entry. CopyAttributes works on the two data buffers alone and needs no
  // host record.
  KivTupletBase tuplet;
  auto* bytes = static_cast<uint8_t*>(tuplet.GetDataBuffer());
  std::fill(bytes, bytes + tuplet.DataSize(), 7);
  KivNoteAlts alterations;
  std::fill(std::begin(alterations.Record().bytes), std::end(alterations.Record().bytes), 3);
  EXPECT_EQ(tuplet.CopyAttributes(alterations, 0), 1);
  // The alterations hold 10 bytes, so indexes 0 to 9 are copied and index 10 keeps its 7. Copying
  // the longer tuplet into the shorter alterations succeeds too, and has to stop at the end of the
  // shorter buffer.
  EXPECT_EQ(bytes[9], 3);
  EXPECT_EQ(bytes[10], 7) << "the rest stays: the other detail has no more";
  EXPECT_EQ(alterations.CopyAttributes(tuplet, 0), 1);
}

}  // namespace
