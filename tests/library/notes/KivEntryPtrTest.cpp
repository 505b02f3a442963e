// Entry and note pointers: times on the score's time line, walking across measures and within one voice,
// grace runs, and the entry-detail calls.
#include "library/host/KivTag.h"
#include "library/notes/KivEntryPtr.h"

#include <vector>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/notes/KivNotePtr.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_entry_ptr_test {

using kivtest::EntryTest;

constexpr uint32_t kArticulation = KivTag("MIde");
constexpr uint32_t kV = 0x1B400000;

// The tests reach an entry in two ways. One taken from a KivTGFPtr by index borrows that frame, so
// the frame has to outlive it; one found by its number loads a frame of its own and owns it. Walk
// takes the step as a callable, so the same loop serves both directions, with or without crossing
// measures.
class KivEntryPtrTest : public EntryTest {
 protected:
  // The entry numbers met by walking from an entry with a step until the walk ends.
  template <typename Step>
  static std::vector<uint32_t> Walk(KivEntryPtr entry, Step step) {
    std::vector<uint32_t> numbers;
    // The starting entry is recorded before the first step, and an empty one gives an empty list.
    // The guard stops after 50 entries, so a step that goes in circles fails the comparison and
    // doesn't hang the test.
    for (int guard = 0; !entry.IsEmpty() && guard < 50; ++guard) {
      numbers.push_back(entry.EntryNumber());
      entry = step(entry);
    }
    return numbers;
  }
};

TEST_F(KivEntryPtrTest, EntriesOfAStaffWithItsOwnTimeAreOnTheScoresTimeLine) {
  Build(standin::Score().Staves(2).Measures(1).Time(3, 4).StaffTime(2, 1, 4, 4).Music(2, 1, "4 4 4 4"));
  KivTGFPtr frame(2, 1, 0);
  // Four quarters of 1024 fill the staff's 4/4 measure, 4096 long, while the score's 3/4 measure
  // is 3072 long. Times shrink by 3/4: the second entry moves from 1024 to 768, the fourth from
  // 3072 to 2304.
  const int32_t expected[] = {0, 768, 1536, 2304};
  for (int16_t i = 0; i < 4; ++i) {
    KivEntryPtr entry = frame.EntryAt(i);
    EXPECT_EQ(entry.GlobalElapsed(), expected[i]);
    EXPECT_EQ(entry.GlobalSecondTime(), 768) << "the second time value is rescaled the same way";
    EXPECT_EQ(entry.Owns(), 0);
    EXPECT_EQ(entry.Frame(), frame.Frame());
  }
  EXPECT_TRUE(frame.EntryAt(4).IsEmpty());
  EXPECT_TRUE(frame.EntryAt(-1).IsEmpty());
  // An index that names no entry drops the frame as well, although a loaded one was handed in.
  EXPECT_EQ(KivEntryPtr(-1, frame).Frame(), nullptr);
}

TEST_F(KivEntryPtrTest, WalksAcrossMeasuresUnlessToldToStay) {
  Build(standin::Score().Staves(1).Measures(3).Music(1, 1, "2@1 2@2").Music(1, 2, "1@3").Music(1, 3, "1@4"));
  KivTGFPtr frame(1, 1, 0);
  const auto next = [](const KivEntryPtr& e) { return e.Next(0); };
  const auto nextHere = [](const KivEntryPtr& e) { return e.Next(1); };
  const auto previous = [](const KivEntryPtr& e) { return e.Previous(0); };
  EXPECT_EQ(Walk(frame.EntryAt(0), next), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Walk(frame.EntryAt(0), nextHere), (std::vector<uint32_t>{1, 2}));
  // The frame above holds measure 1 only, so the backward walk starts from an entry looked up by
  // number in measure 3. The unsigned literal marks 4 as an entry number, not an index.
  EXPECT_EQ(Walk(KivEntryPtr(4u, 1, 3), previous), (std::vector<uint32_t>{4, 3, 2, 1}));
  KivEntryPtr third = frame.EntryAt(1).Next(0);
  EXPECT_EQ(third.Owns(), 1) << "the next measure's frame belongs to the pointer";
  EXPECT_EQ(third.MeasureNumber(), 2);
}

TEST_F(KivEntryPtrTest, WalksWithinOneVoice) {
  // Voice 1: 1, 4, 5 (and 6 in the next measure); voice 2, launched by entry 1: 2, 3.
  Build(standin::Score().Staves(1).Measures(2).Music(1, 1, "^4@1 _4@2 _4@3 4@4 2@5").Music(1, 2, "1@6"));
  KivTGFPtr frame(1, 1, 0);
  // The 0 allows the step into the next measure, as from 5 to 6. It does not carry the second
  // voice on: from 3 the walk ends.
  const auto next = [](const KivEntryPtr& e) { return e.NextSkippingBit28(0); };
  const auto previous = [](const KivEntryPtr& e) { return e.PreviousSkippingBit28(0); };
  EXPECT_EQ(Walk(frame.EntryAt(0), next), (std::vector<uint32_t>{1, 4, 5, 6}));
  EXPECT_EQ(Walk(frame.EntryAt(1), next), (std::vector<uint32_t>{2, 3})) << "the second voice ends";
  EXPECT_EQ(Walk(KivEntryPtr(6u, 1, 2), previous), (std::vector<uint32_t>{6, 5, 4, 1}));
  // Going back, the second voice stops at its own first entry, 2, and does not go on to entry 1,
  // which launched it.
  EXPECT_EQ(Walk(frame.EntryAt(2), previous), (std::vector<uint32_t>{3, 2}));
}

TEST_F(KivEntryPtrTest, GraceNotesKnowTheirOffsetAndPosition) {
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "g16 g16 g16 4 2."));
  KivTGFPtr frame(1, 1, 0);
  const struct {
    int16_t index;
    int32_t offset;
    int16_t position;
  } cases[] = {{0, -768, 1}, {1, -512, 2}, {2, -256, 3}, {3, 0, 0}};
  for (const auto& c : cases) {
    KivEntryPtr entry = frame.EntryAt(c.index);
    EXPECT_EQ(entry.Bit23RunValue(), c.offset) << c.index;
    EXPECT_EQ(entry.Bit23RunPosition(), c.position) << c.index;
    EXPECT_EQ(entry.IsGrace(), c.position > 0 ? 1 : 0);
  }
}

TEST_F(KivEntryPtrTest, FindsAnEntryByNumberInAnyLayer) {
  standin::Document& first =
      Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "1@10").Music(1, 1, 3, "2@20 2@21"));
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "1@21"));
  // Entry 21 is in both documents, and the second one is current here. The document's id has to
  // lead the search to the first, where the entry is the second of layer index 2; without an id
  // the lookup below finds the other one in layer index 0.
  KivEntryPtr entry(21u, 1, 1, first.Id());
  EXPECT_EQ(entry.Index(), 1);
  EXPECT_EQ(entry.LayerIndex(), 2);
  EXPECT_EQ(entry.Owns(), 1);
  EXPECT_EQ(entry.DocumentId(), first.Id());
  EXPECT_TRUE(KivEntryPtr(21u, 1, 1, first.Id(), 0).IsEmpty()) << "not in layer 1";
  EXPECT_EQ(KivEntryPtr(21u, 1, 1).LayerIndex(), 0) << "the current document's";
  EXPECT_TRUE(KivEntryPtr(99u, 1, 1).IsEmpty());
  FX_SetCurrentEnigmaDocument(first.Id());

  // The frame is still owned by entry, which must stay alive while the pointers below use it.
  EXTGF2005a* frame = entry.Frame();
  EXENTRY wanted{};
  // This record is not one of the frame's own and has nothing but its number filled in, so it can
  // be matched by number only, not by address.
  wanted.entryNumber = 21;
  KivEntryPtr byRecord(&wanted, frame);
  EXPECT_EQ(byRecord.Index(), 1);
  EXPECT_EQ(byRecord.Owns(), 0);
  KivNotePtr note(0, 1, frame);
  EXPECT_EQ(note.NoteIndex(), 0);
  EXPECT_EQ(KivNotePtr(0, &wanted, frame).EntryNumber(), 21u) << "a note of the callback's entry";
  EXPECT_NE(note.Note(), nullptr);
  EXPECT_EQ(KivNotePtr(1, 1, frame).NoteIndex(), -1) << "the entry has one note";
  EXPECT_TRUE(KivNotePtr(0, -1, frame).IsEmpty());
}

TEST_F(KivEntryPtrTest, EntryDetailsThroughThePointer) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "1@7"));
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  uint8_t data[14] = {3};
  ASSERT_EQ(entry.CreateEntryDetail(kArticulation, data, sizeof data, -1, kV), 1);
  // With -1 the host picks the next free number: the two creates make records 0 and 1 with the
  // same data.
  ASSERT_EQ(entry.CreateEntryDetail(kArticulation, data, sizeof data, -1, kV), 1);
  EXPECT_EQ(entry.LastInci(), 1) << "the host numbered the second record";
  uint8_t read[14] = {};
  EXPECT_EQ(entry.LoadEntryDetail(kArticulation, 1, read, sizeof read, kV), 1);
  EXPECT_EQ(read[0], 3);
  EXPECT_EQ(entry.LoadEntryDetail(kArticulation, 2, nullptr, 0, kV), 0);
  data[0] = 4;
  EXPECT_EQ(entry.SaveEntryDetail(kArticulation, 1, data, sizeof data, kV), 1);
  EXPECT_EQ(kivtest::Stored(doc, kArticulation, {7, 1})[0], 4);
  EXPECT_EQ(entry.DeleteEntryDetail(kArticulation, 0, kV), 1);
  EXPECT_EQ(KivEntryPtr().LoadEntryDetail(kArticulation, 0, nullptr, 0, kV), 0);

  // Another document current: writes are refused, reads still reach the entry's document.
  Build(standin::Score().Staves(1).Measures(1));
  // Record 0 was deleted above, yet 0 is found again: the one record left has moved down to that
  // number.
  EXPECT_EQ(entry.LoadEntryDetail(kArticulation, 0, read, sizeof read, kV), 1);
  EXPECT_EQ(entry.CreateEntryDetail(kArticulation, data, sizeof data, -1, kV), 0);
  const std::string context =
      "short __cdecl KivEntryPtr::CreateEntryDetail(const unsigned long,void *,const long,const short,const "
      "unsigned long) const";
  // The message keeps only the first 99 characters of the signature, which cuts it off inside the
  // last "const".
  EXPECT_EQ(PendingText(), "Internal Application Error at " + context.substr(0, 99) +
                               "->Attempted to update a non-current document");
  // The create's error is dropped so that the text read next is the delete's alone.
  KivException::DiscardPending();
  EXPECT_EQ(entry.DeleteEntryDetail(kArticulation, 0, kV), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivEntryPtr::DeleteEntryDetail->Attempted to update a non-current "
            "document");
}

TEST_F(KivEntryPtrTest, EntryDetailsFromACache) {
  standin::Document& doc = Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "1@7"));
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivEnigmaCache cache(doc.Id(), 0, 0);
  KivEnigmaKey key;
  key.SetWord(0, 7);
  const uint8_t cached[14] = {9, 8};
  // The detail is put in the cache only and never written to the document, so a load that succeeds
  // can't have come from the host. The key's first word is the entry's number, 7.
  ASSERT_EQ(cache.Add(doc.Id(), kArticulation, key, 7, 6, kV, cached, sizeof cached, 0), 1);
  entry.SetCache(&cache);
  const std::size_t loads = CallCount("FX_LoadEData");
  uint8_t read[4] = {};
  EXPECT_EQ(entry.LoadEntryDetail(kArticulation, 0, read, sizeof read, kV), 1);
  EXPECT_EQ(read[1], 8);
  // A record the cache lacks counts as missing; the load doesn't fall back on the host, as the
  // unchanged call count at the end shows.
  EXPECT_EQ(entry.LoadEntryDetail(kArticulation, 1, read, sizeof read, kV), 0);

  KivEnigmaCache other(static_cast<uint16_t>(doc.Id() + 1), 0, 0);
  entry.SetCache(&other);
  EXPECT_EQ(entry.LoadEntryDetail(kArticulation, 0, read, sizeof read, kV), 0) << "another document's cache";
  EXPECT_EQ(CallCount("FX_LoadEData"), loads) << "the host is never asked";
}

}  // namespace
