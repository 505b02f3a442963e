// Frame entry operations: entries inserted, deleted by number (the pitches of the others kept), found by
// number; the save and reload that gives a frame pointer the host's entries, and its refusals; an entry made
// a rest; an entry pointer on a host frame it doesn't own.
#include <set>
#include <vector>

#include "library/base/KivFx.h"
#include "library/notes/KivTGFPtr.h"
#include "tests/library/notes/EntryTestSupport.h"

namespace kiv_tgf_ptr_entries_test {

using kivtest::EntryTest;

class KivTGFPtrEntriesTest : public EntryTest {
 protected:
  std::string Music(const standin::Document& doc, uint16_t measure = 1, uint16_t layer = 0) {
    const standin::Frame* frame = doc.Frames().Find({1, measure, layer});
    return frame ? standin::FormatMusic(frame->entries) : "";
  }
};

TEST_F(KivTGFPtrEntriesTest, InsertsAndDeletesEntriesByNumber) {
  standin::Document& doc = Build(standin::Score().Measures(1).Music(1, 1, "8@1 8@2 4@3 4@4 4@5"));
  KivTGFPtr frame(1, 1, 0);
  EXPECT_EQ(frame.Duration(), 4096);
  EXPECT_EQ(frame.FindEntryIndex(4), 3);
  EXPECT_EQ(frame.FindEntryIndex(9), -1);
  ASSERT_EQ(frame.InsertEntries(5, 1), 1) << "at the end";
  EXPECT_EQ(+frame.EntryRecord(5)->entryNumber, 6u);
  frame.Entries()[1].entryNumber = 1;  // the same number twice: the first goes
  EXPECT_EQ(frame.FindEntryIndex(1), 0);
  ASSERT_EQ(frame.DeleteEntriesByNumber({1, 4, 6, 99}), 1);
  EXPECT_EQ(Music(doc), "8@1 4@3 4@5") << "saved";
  EXPECT_EQ(frame.EntryCount(), 3) << "and loaded again";
  EXPECT_EQ(+frame.EntryRecord(2)->elapsed, 1536u);

  const std::size_t saves = host.CallsOf("FX_SaveTGF").size();
  EXPECT_EQ(frame.DeleteEntriesByNumber({}), 1);
  EXPECT_EQ(host.CallsOf("FX_SaveTGF").size(), saves + 1)
      << "no numbers: reduced, saved and loaded all the same";
  EXPECT_EQ(KivTGFPtr().InsertEntries(0, 1), 0) << "no frame";
  EXPECT_EQ(KivTGFPtr().Duration(), 0);
}

TEST_F(KivTGFPtrEntriesTest, TheNotesOfTheEntriesThatStayKeepTheirPitches) {
  Build(standin::Score().Measures(1).Time(5, 4).Music(1, 1, "4:c4@1 4:d4@2 4:e4+g4@3 4:f4@4 4:a4@5"));
  // A host that deletes and then moves the notes of every entry after the deleted ones a step up.
  host.Intercept<FX_DeleteEXENTRY_t>(
      "FX_DeleteEXENTRY", [&](void* frame, int16_t index, int16_t count, uint32_t) -> uint16_t {
        auto* tgf = static_cast<EXTGF2005a*>(frame);
        std::vector<EXENTRY> left(tgf->entries, tgf->entries + tgf->entryCount);
        left.erase(left.begin() + index, left.begin() + index + count);
        for (std::size_t e = static_cast<std::size_t>(index); e < left.size(); ++e)
          for (EXNOTE& note : left[e].notes) note.displacement += 1;
        host.Loaded().Replace(tgf, left);
        return 1;
      });
  KivTGFPtr frame(1, 1, 0);
  ASSERT_EQ(DeleteFrameEntries(frame.Frame(), 2, 1), 1);
  ASSERT_EQ(frame.EntryCount(), 4);
  EXPECT_EQ(+frame.EntryRecord(1)->notes[0].displacement, 1) << "d4, before the deleted entry";
  EXPECT_EQ(+frame.EntryRecord(2)->notes[0].displacement, 3) << "f4 as it was";
  EXPECT_EQ(+frame.EntryRecord(3)->notes[0].displacement, 5) << "a4 as it was";
}

TEST_F(KivTGFPtrEntriesTest, ReloadingSavesTheFrameAndLoadsItAgain) {
  standin::Document& doc = Build(standin::Score().Measures(1).Music(1, 1, "2@1 2@2"));
  KivTGFPtr frame(1, 1, 0);
  frame.Entries()[0].duration = 1024;
  ASSERT_EQ(frame.InsertEntries(1, 1), 1);
  EXTGF2005a* before = frame.Frame();
  ASSERT_EQ(frame.ReloadTGF(), 1);
  EXPECT_NE(frame.Frame(), before) << "a frame of its own, the old one freed";
  EXPECT_EQ(frame.Owns(), 1);
  EXPECT_EQ(Music(doc), "4@1 d0r=0@3 2@2") << "the inserted entry saved as a rest";

  // Refusals: the frame stays the one held.
  const struct {
    const char* arrange;
    const char* error;
  } cases[] = {{"FX_SaveTGF", "KivTGFPtr::ReloadTGF->Unable to save Enigma Data. EXTAG is 'aTGF'."},
               {"FX_LoadTGF", "Internal Application Error at KivTGFPtr::ReloadTGF->Unable to reload."}};
  for (const auto& c : cases) {
    frame.Entries()[0].duration = 512;
    host.ArmFailure(c.arrange, 1);
    EXTGF2005a* held = frame.Frame();
    EXPECT_EQ(frame.ReloadTGF(), 0) << c.arrange;
    EXPECT_EQ(PendingText(), c.error);
    EXPECT_EQ(frame.Frame(), held);
    KivException::DiscardPending();
  }
  EXPECT_EQ(Music(doc), "8@1 d0r@3 2@2") << "the frame saved before its load failed";

  KivTGFPtr shared(frame.Frame(), 0);
  EXPECT_EQ(shared.ReloadTGF(), 0);
  EXPECT_EQ(PendingText(), "Internal Application Error at KivTGFPtr::ReloadTGF->TGFPtr is not self-destroy.");
  KivException::DiscardPending();
  EXPECT_EQ(KivTGFPtr().ReloadTGF(), 0);
  EXPECT_EQ(PendingText(), "Internal Application Error at KivTGFPtr::ReloadTGF->TGFPtr is NULL.");
  KivException::DiscardPending();

  // A frame of a document that is no longer current is saved in its own document.
  standin::Document& other = Build(standin::Score().Measures(1));
  frame.Entries()[0].duration = 1024;
  ASSERT_EQ(frame.ReloadTGF(), 1);
  EXPECT_EQ(Music(doc), "4@1 d0r@3 2@2");
  EXPECT_EQ(host.CurrentDocumentId(), other.Id()) << "the current document stays";
}

TEST_F(KivTGFPtrEntriesTest, MakesAnEntryARest) {
  standin::Document& doc = Build(standin::Score().Measures(1).Music(1, 1, "4:c4+e4@1 x4:d4@2 2@3"));
  KivTGFPtr frame(1, 1, 0);
  frame.EntryAt(0).MakeRest(512, 1);
  frame.EntryAt(1).MakeRest(1024, 0);
  const EXENTRY* first = frame.EntryRecord(0);
  EXPECT_EQ(+first->flags, kEntryMadeRest | kEntryPlaceholder | kEntryIgnored);
  EXPECT_EQ(+first->noteCount, 0);
  EXPECT_EQ(+first->notes[1].noteId, 0);
  EXPECT_EQ(+frame.EntryRecord(1)->flags & kEntryIgnored, kEntryIgnored) << "hidden 0 keeps the flag it had";
  KivEntryPtr().MakeRest(1024, 1);  // nothing to change
  ASSERT_EQ(frame.SaveTGF(), 1);
  EXPECT_EQ(Music(doc), "x8r=0{80000000}@1 x4r=0{80000000}@2 2@3");
}

TEST_F(KivTGFPtrEntriesTest, AnEntryPointerOnAHostFrameItDoesntOwn) {
  // The score counts 128 quarters where staff 2 counts 64: the products need more than 32 bits.
  Build(standin::Score()
            .Staves(2)
            .Measures(1)
            .Time(128, 4)
            .StaffTime(2, 1, 64, 4)
            .Music(2, 1, "1 1 1 1 1 1 1 1 1 1"));
  KivTGFPtr frame(2, 1, 0);
  const KivEntryPtr entry(9, frame.Frame());
  EXPECT_EQ(entry.Owns(), 0);
  EXPECT_EQ(entry.Frame(), frame.Frame());
  EXPECT_EQ(entry.GlobalElapsed(), 73728) << "(131072 x 36864 + 32768) / 65536";
  EXPECT_EQ(entry.GlobalSecondTime(), 8192);
  const KivEntryPtr none(-1, frame.Frame());
  EXPECT_EQ(none.Frame(), nullptr);
  EXPECT_EQ(none.GlobalElapsed(), 0);
  EXPECT_EQ(none.GlobalSecondTime(), 0);
  // A host that gives no measure durations: the staff's times stay.
  host.Hide("FX_GetMeasureDuration");
  KivHostBinding::Forget();
  const KivEntryPtr unscaled(9, frame.Frame());
  EXPECT_EQ(unscaled.GlobalElapsed(), 36864);
}

}  // namespace
