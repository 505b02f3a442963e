// Frames of entries through FX_LoadTGF, FX_SaveTGF and FX_FreeTGF; the host's times; the frame holders that
// agree with the frames; undo of frames.
#include <cstring>
#include <limits>

#include "standin/host/MusicTags.h"
#include "standin/host/Staves.h"
#include "tests/standin/host/MusicTestSupport.h"
#include "tests/support/StrictHost.h"

namespace frames_test {

using kivtest::kV;
using standin::RecordKey;
namespace tags = standin::tags;

// Fixture for frames as a plug-in handles them: load a copy, change it, save it, then free it. The
// helpers shorten the load and read a frame holder's layers.
class Frames : public kivtest::MusicTest {
 protected:
  // Puts the slot first and lets layer and list default to 0, while the host's call wants the list
  // first. Layers count from 0 here but from 1 in the builder's Music. The caller must give a
  // returned frame back with FX_FreeTGF.
  EXTGF2005a* Load(uint16_t slot, uint16_t measure, uint16_t layer = 0, uint16_t list = 0) {
    return static_cast<EXTGF2005a*>(FX_LoadTGF(list, slot, measure, layer, 1, kV));
  }
  // The frame numbers of a frame holder's layers, as a plug-in loads it.
  std::vector<uint16_t> HolderLayers(uint16_t staff, uint16_t measure, uint16_t* flags = nullptr) {
    // Filled with 0xEEEE, so a layer the host fails to write shows up instead of passing for 0,
    // which means no frame.
    std::vector<uint16_t> layers(static_cast<std::size_t>(host.MaxLayers()), 0xEEEE);
    EDTGfhold2004 holder{};
    // The host writes the numbers through this pointer, so the array must have room for all the
    // host's layers before the load.
    holder.frames = layers.data();
    uint16_t key[3] = {staff, measure, 0};
    uint32_t size = sizeof holder;
    EXPECT_EQ(FX_LoadEData(tags::kFrameHolder, key, &holder, &size, kV), 1);
    // The unary plus makes a copy of the field, so EXPECT_EQ binds no reference into the record.
    // The same is done for the other record fields in these tests.
    EXPECT_EQ(+holder.frames, +layers.data()) << "the caller's pointer stays";
    if (flags) *flags = holder.flags;
    return layers;
  }
};

TEST_F(Frames, ALoadedFrameIsAFreshCopyOfTheHostsEntries) {
  standin::Score().Staves(2).Measures(2).Music(2, 1, "4:c4+e4 4r 2").Music(2, 1, 3, "1").Build(host);
  EXTGF2005a* frame = Load(2, 1);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(+frame->staff, 2);
  EXPECT_EQ(+frame->measure, 1);
  EXPECT_EQ(+frame->layer, 0);
  ASSERT_EQ(+frame->entryCount, 3);
  EXPECT_EQ(+frame->entries[0].noteCount, 2);
  EXPECT_EQ(+frame->entries[0].flags, kEntryNote);
  EXPECT_EQ(+frame->entries[1].flags, kEntryPlaceholder);
  // A rest still carries one note, marked as a placeholder, so code that reads notes[0] of a rest
  // finds something there.
  EXPECT_EQ(+frame->entries[1].notes[0].flags, kNotePlaceholder | 0x10000);
  // The chord and the rest are a quarter each, 1024 + 1024, so the half note starts at 2048.
  EXPECT_EQ(+frame->entries[2].elapsed, 2048u);
  EXPECT_EQ(+frame->entries[2].entryNumber, 3u);
  EXTGF2005a* again = Load(2, 1);
  EXPECT_NE(static_cast<const void*>(again->entries), static_cast<const void*>(frame->entries))
      << "two loads, two buffers";
  FX_FreeTGF(again, kV);
  FX_FreeTGF(frame, kV);
  // An empty staff measure gives a frame with no entries, which must be freed like any other; null
  // is kept for a slot or measure that doesn't exist.
  EXTGF2005a* none = Load(1, 1);
  ASSERT_NE(none, nullptr) << "a staff measure without music";
  EXPECT_EQ(+none->entryCount, 0);
  FX_FreeTGF(none, kV);
  EXPECT_EQ(Load(3, 1), nullptr) << "no such slot";
  EXPECT_EQ(Load(2, 3), nullptr) << "no such measure";
  EXTGF2005a* third = Load(2, 1, 1);
  ASSERT_NE(third, nullptr) << "layer 2 has no music";
  EXPECT_EQ(+third->entryCount, 0);
  FX_FreeTGF(third, kV);
  // Index 2 is the layer that the builder filled as layer 3.
  EXTGF2005a* fourth = Load(2, 1, 2);
  ASSERT_NE(fourth, nullptr);
  FX_FreeTGF(fourth, kV);
}

TEST_F(Frames, AFrameLoadsThroughTheListOfItsSystem) {
  standin::Document& doc = standin::Score().Staves(3).Measures(8).Music(3, 5, "1").Build(host);
  standin::SetStaffList(doc, 2, {3});  // system 2 (measures 5-8) shows staff 3 alone
  // Slot 1 is a place in list 2, and staff 3 is the only staff there, so the slot leads to staff
  // 3's music and not to staff 1's.
  EXTGF2005a* frame = Load(1, 5, 0, 2);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(+frame->list, 2) << "the first load key";
  EXPECT_EQ(+frame->slot, 1);
  EXPECT_EQ(+frame->staff, 3);
  FX_FreeTGF(frame, kV);
}

TEST_F(Frames, SavingWritesTheEntriesAndTheHostsNumbersAndTimes) {
  standin::Document& doc = standin::Score().Measures(1).Music(1, 1, "2 2").Build(host);
  EXTGF2005a* frame = Load(1, 1);
  ASSERT_NE(frame, nullptr);
  // The plug-in shortens the first half to a quarter and puts a new quarter after it, in an array of its
  // own (the host frees what it allocated).
  EXENTRY entries[3] = {frame->entries[0], frame->entries[0], frame->entries[1]};
  // Kept so that the frame can be given back with the host's own array.
  EXENTRY* hosts = frame->entries;
  // Both copies of the first half become quarters: 1024 + 1024 + 2048 still fills the 4096 of the
  // measure.
  entries[0].duration = entries[1].duration = 1024;
  // The copy carries the first entry's number. Zero asks the save for a new one; without it two
  // entries would share a number.
  entries[1].entryNumber = 0;
  frame->entries = entries;
  frame->entryCount = 3;
  ASSERT_EQ(FX_SaveTGF(frame, kV), 1);
  EXPECT_EQ(+entries[1].entryNumber, 3u) << "a new entry number, written back";
  // The save also works out the start times and writes them into the caller's array: 1024 + 1024 =
  // 2048.
  EXPECT_EQ(+entries[2].elapsed, 2048u);
  // Must come before the free: the plug-in's array is on the stack, and the host would otherwise
  // be given memory it didn't allocate.
  frame->entries = hosts;
  FX_FreeTGF(frame, kV);
  EXPECT_EQ(Music(doc, 1, 1), "4 4 2");
}

TEST_F(Frames, ASavedChordKeepsItsNotesInPitchOrder) {
  standin::Document& doc = standin::Score().Measures(1).Music(1, 1, "4:c4+e4+g4").Build(host);
  EXTGF2005a* frame = Load(1, 1);
  ASSERT_NE(frame, nullptr);
  // Displacements count steps up from c4: e4 is 2, g4 is 4, so 5 puts this note last.
  frame->entries[0].notes[0].displacement = 5;  // c4 becomes a4, above the others
  frame->entries[0].notes[2].alteration = -1;
  ASSERT_EQ(FX_SaveTGF(frame, kV), 1);
  FX_FreeTGF(frame, kV);
  // The ids were 1, 2 and 3 from the lowest note up. The save sorts by pitch and moves each id
  // with its note, so 1 now comes last.
  EXPECT_EQ(Music(doc, 1, 1), "4:e4=2+gb4=3+a4=1") << "each note with its id";
}

TEST_F(Frames, ARefusedSaveChangesNothing) {
  standin::Document& doc = standin::Score().Measures(1).Music(1, 1, "2 2").Build(host);
  EXTGF2005a* frame = Load(1, 1);
  frame->entries[0].duration = 1024;
  // Refuses one call of the named function; the same frame, with its change, can then be saved
  // again.
  host.RefuseNext("FX_SaveTGF");
  EXPECT_EQ(FX_SaveTGF(frame, kV), 0);
  EXPECT_EQ(Music(doc, 1, 1), "2 2");
  EXPECT_EQ(FX_SaveTGF(frame, kV), 1) << "only the next save was refused";
  FX_FreeTGF(frame, kV);
  EXPECT_EQ(Music(doc, 1, 1), "4 2");
}

TEST_F(Frames, TheHostsTimesFollowGraceNotesVoicesAndTuplets) {
  kivtest::LeavesUnsoundDocuments("the host's times shown on a frame built entry by entry, voices apart");
  standin::Document& doc =
      standin::Score().Measures(1).Music(1, 1, "g16:d5 g16:c5 4:b4 (3:2 ^8 8 8) _2 _4 8 8 4").Build(host);
  const auto& entries = doc.Frames().Find({1, 1, 0})->entries;
  // Start and length of each entry. Grace notes take no time. Each triplet eighth gets 1024 / 3 =
  // 341, rounded down, so they start at 1024, 1365 and 1706. The second voice starts again at
  // 1024, where the entry marked ^ began, and runs to 4096. The first voice then goes on from 1706
  // + 341 = 2047, one short of the beat.
  const uint32_t expected[][2] = {{0, 0},      {0, 0},      {0, 1024},    {1024, 341},
                                  {1365, 341}, {1706, 341}, {1024, 2048}, {3072, 1024},
                                  {2047, 512}, {2559, 512}, {3071, 1024}};
  // An ASSERT, because the loop below indexes expected by the number of entries.
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(+entries[i].elapsed, expected[i][0]) << "entry " << i;
    EXPECT_EQ(+entries[i].actualDuration, expected[i][1]) << "entry " << i;
  }
}

TEST_F(Frames, FrameHoldersAgreeWithTheFrames) {
  standin::Document& doc =
      standin::Score().Staves(2).Measures(2).Music(1, 2, 2, "1").Music(1, 2, 4, "1").Build(host);
  // Only layers 2 and 4 have music. Their frames are numbered 1 and 2, and 0 stands for a layer
  // without a frame.
  EXPECT_EQ(HolderLayers(1, 2), (std::vector<uint16_t>{0, 1, 0, 2}));
  EXPECT_EQ(HolderLayers(2, 1), (std::vector<uint16_t>{0, 0, 0, 0})) << "every staff and measure has one";
  // Saving a frame without entries removes it.
  EXTGF2005a* frame = Load(1, 2, 1);
  frame->entryCount = 0;
  ASSERT_EQ(FX_SaveTGF(frame, kV), 1);
  FX_FreeTGF(frame, kV);
  EXPECT_EQ(HolderLayers(1, 2), (std::vector<uint16_t>{0, 0, 0, 2}));
  // The holder's own words are stored; its layers stay the host's.
  std::vector<uint16_t> layers = {9, 9, 9, 9};
  EDTGfhold2004 holder{};
  holder.clef = 3;
  holder.flags = kGfholdSkip;
  holder.frames = layers.data();
  uint16_t key[3] = {1, 2, 0};
  // The nines in layers must be ignored: a plug-in can set the clef and flags through the holder,
  // but only saving frames changes which frames it names.
  ASSERT_EQ(FX_SaveEData(tags::kFrameHolder, key, &holder, sizeof holder, kV), 1);
  uint16_t flags = 0;
  EXPECT_EQ(HolderLayers(1, 2, &flags), (std::vector<uint16_t>{0, 0, 0, 2}));
  EXPECT_EQ(flags, kGfholdSkip);
  // From byte 6 on, the stored record has 8 zero bytes in place of the pointer, since an address
  // from the plug-in's memory would mean nothing in a document.
  const standin::Bytes* stored = standin::RecordOf(doc, tags::kFrameHolder, {1, 2, 0});
  EXPECT_EQ(std::vector<uint8_t>(stored->begin() + 6, stored->end()), std::vector<uint8_t>(8, 0))
      << "no pointer in the document";
}

TEST_F(Frames, FramesTheHostDidNotHandOutAreRefused) {
  standin::Score().Measures(1).Music(1, 1, "1").Build(host);
  EXTGF2005a stranger{};
  EXPECT_EQ(FX_SaveTGF(&stranger, kV), 0);
  FX_FreeTGF(&stranger, kV);
  EXTGF2005a* frame = Load(1, 1);
  // Two entries announced but no array to read them from: the save has to refuse before it touches
  // the entries, and the frame can still be freed.
  frame->entryCount = 2;
  frame->entries = nullptr;
  EXPECT_EQ(FX_SaveTGF(frame, kV), 0);
  FX_FreeTGF(frame, kV);
  // The second free of one frame is the fourth violation, after the stranger's save and free and
  // the save without entries.
  FX_FreeTGF(frame, kV);
  const auto violations = host.TakeViolations();
  ASSERT_EQ(violations.size(), 4u);
  EXPECT_NE(violations[1].find("FX_FreeTGF"), std::string::npos);
  EXPECT_NE(violations[2].find("entry count"), std::string::npos);
}

TEST_F(Frames, TheHostInsertsAndDeletesEntriesOfAFrameItHandedOut) {
  standin::Document& doc = standin::Score().Measures(1).Music(1, 1, "4 4 2").Build(host);
  EXTGF2005a* frame = Load(1, 1);
  EXPECT_EQ(FX_GetTGFDuration(frame, kV), 4096);
  // Two blank entries go in before index 1. The three existing entries hold numbers 1 to 3, so the
  // new ones get 4 and 5.
  ASSERT_EQ(FX_InsertEXENTRY(frame, 1, 2, kV), 1);
  ASSERT_EQ(+frame->entryCount, 5);
  EXPECT_EQ(+frame->entries[1].entryNumber, 4u) << "numbers of the host's";
  EXPECT_EQ(+frame->entries[2].entryNumber, 5u);
  EXPECT_EQ(+frame->entries[2].duration, 0);
  for (int16_t i : {1, 2}) {  // eighths, as the first quarter is
    // Copying the whole first entry would overwrite the new number too, so it is kept aside and
    // put back.
    const uint32_t number = frame->entries[i].entryNumber;
    frame->entries[i] = frame->entries[0];
    frame->entries[i].entryNumber = number;
    frame->entries[i].duration = 512;
  }
  // 1024 + 512 + 512 + 1024 + 2048 = 5120, more than the measure holds; the host adds up what is
  // there and doesn't limit it.
  EXPECT_EQ(FX_GetTGFDuration(frame, kV), 5120) << "as the entries stand";
  // An index equal to the count appends.
  ASSERT_EQ(FX_InsertEXENTRY(frame, 5, 1, kV), 1) << "at the end";
  EXPECT_EQ(+frame->entries[3].elapsed, 2048u) << "the host's times";
  // Takes out the first quarter, which moves the others down one, so the blank entry appended at 5
  // is at 4 for the next call.
  ASSERT_EQ(FX_DeleteEXENTRY(frame, 0, 1, kV), 1);
  ASSERT_EQ(FX_DeleteEXENTRY(frame, 4, 1, kV), 1);
  ASSERT_EQ(FX_ReduceEntries(frame, kV), 1);
  EXPECT_EQ(+frame->entries[2].elapsed, 1024u);
  EXPECT_EQ(Music(doc, 1, 1), "4 4 2") << "nothing reaches the document before the save";
  ASSERT_EQ(FX_SaveTGF(frame, kV), 1);
  FX_FreeTGF(frame, kV);
  EXPECT_EQ(Music(doc, 1, 1), "8 8 4 2");

  EXTGF2005a* empty = Load(1, 1, 1);
  ASSERT_EQ(FX_InsertEXENTRY(empty, 0, 1, kV), 1) << "into a layer without music";
  EXPECT_EQ(FX_GetTGFDuration(empty, kV), 0);
  // From here each call is refused and adds a violation: an index past the end, more entries than
  // there are, a count of zero, and two calls on a frame the host never gave out, five in all.
  EXPECT_EQ(FX_InsertEXENTRY(empty, 2, 1, kV), 0);
  EXPECT_EQ(FX_DeleteEXENTRY(empty, 0, 2, kV), 0);
  EXPECT_EQ(FX_InsertEXENTRY(empty, 0, 0, kV), 0);
  EXTGF2005a stranger{};
  EXPECT_EQ(FX_DeleteEXENTRY(&stranger, 0, 1, kV), 0);
  EXPECT_EQ(FX_GetTGFDuration(&stranger, kV), 0);
  FX_FreeTGF(empty, kV);
  EXPECT_EQ(host.TakeViolations().size(), 5u);
}

TEST_F(Frames, AFrameNumberIsTakenWhileAFrameHoldsItHoweverOftenItIsSaved) {
  standin::FrameStore frames;
  EXENTRY entry{};
  entry.duration = 1024;
  // The last argument asks for a frame number, and the host grants it only while no other frame
  // has it.
  ASSERT_EQ(frames.Put({1, 1, 0}, {entry}, 7)->number, 7);
  // Saving under the same key again without asking keeps the number, so a frame doesn't use up a
  // new one at each save.
  for (int save = 0; save < 3; ++save) EXPECT_EQ(frames.Put({1, 1, 0}, {entry})->number, 7);
  EXPECT_EQ(frames.Put({1, 2, 0}, {entry}, 7)->number, 8) << "7 is in use";
  EXPECT_EQ(frames.Put({1, 2, 0}, {}), nullptr) << "no entries: removed";
  frames.Remove({1, 1, 0});
  // Removing the frame at measure 1 released 7. The frame that was given 8 instead is gone as
  // well.
  EXPECT_EQ(frames.Put({1, 3, 0}, {entry}, 7)->number, 7) << "free again";
}

TEST_F(Frames, ACancelledEditPutsTheFramesBack) {
  standin::Document& doc = standin::Score().Measures(2).Music(1, 1, "2 2").Music(1, 2, "1").Build(host);
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  FX_StartFinaleEdit_UTF16(u"Change", kV);
  EXTGF2005a* frame = Load(1, 1);
  frame->entries[0].notes[0].displacement = 0;
  FX_SaveTGF(frame, kV);
  FX_FreeTGF(frame, kV);
  frame = Load(1, 2);
  frame->entryCount = 0;
  FX_SaveTGF(frame, kV);
  FX_FreeTGF(frame, kV);
  // Shows that the edit did change the frames, so the empty difference after the cancel means
  // something.
  EXPECT_EQ(standin::DiffFrames(before.frames, doc.Frames()).substr(0, 1), "~");
  FX_CancelFinaleEdit(kV);
  EXPECT_EQ(standin::DiffFrames(before.frames, doc.Frames()), "");
  EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "");
}

}  // namespace frames_test

namespace frames_test {

// Entry numbers are 32 bits: once an entry holds the largest, the next entry takes a number no entry holds,
// never 0 (which names no entry) nor one taken, and an undo puts the numbering back.
TEST(EntryNumbers, PastTheLargestTheHostHandsOutNumbersNoEntryHolds) {
  standin::FrameStore store;
  // An entry passed in with number 0 asks the store to give it one.
  const auto entry = [](uint32_t number) {
    EXENTRY made{};
    made.entryNumber = number;
    return made;
  };
  // 1, 2 and the largest value are taken, so counting on from the largest is impossible and the
  // first free numbers are 3 and 4.
  store.Put({1, 1, 0}, {entry(1), entry(2), entry(std::numeric_limits<uint32_t>::max())});
  // Opened after the first frame is in, so the roll back removes only what follows.
  store.BeginJournal();
  const standin::Frame* frame = store.Put({1, 2, 0}, {entry(0), entry(0)});
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->entries[0].entryNumber, 3u);
  EXPECT_EQ(frame->entries[1].entryNumber, 4u);
  store.RollBack();
  // The roll back removed the entries numbered 3 and 4 and put the numbering back, so 3 is given
  // again and not 5.
  EXPECT_EQ(store.Put({1, 2, 0}, {entry(0)})->entries[0].entryNumber, 3u)
      << "the numbering as before the edit";
}

}  // namespace frames_test
