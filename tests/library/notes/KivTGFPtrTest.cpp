// Frames of entries: loading, owning copies, neighbouring measures, the normalisation every save makes, the
// score-time rescale and the searches by time.
#include "library/notes/KivTGFPtr.h"

#include <cstring>

#include "library/base/KivFx.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaff.h"
#include "library/notes/KivFrameSearch.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_tgf_ptr_test {

using kivtest::EntryTest;

// Adds nothing to EntryTest. Each Build call makes its score the current document, and the frames
// constructed afterwards load from that one.
class KivTGFPtrTest : public EntryTest {};

// Staff 2 counts 3/4 under a 4/4 score, so one frame has two measure durations: 4 x 1024 = 4096
// for the score and 3 x 1024 = 3072 for the staff.
TEST_F(KivTGFPtrTest, LoadsAStaffsFrameWithBothDurations) {
  Build(standin::Score().Staves(2).Measures(2).Time(4, 4).StaffTime(2, 1, 3, 4).Music(2, 1, "4 4 4"));
  KivTGFPtr frame(2, 1, 0);
  ASSERT_NE(frame.Frame(), nullptr);
  EXPECT_EQ(frame.Owns(), 1);
  EXPECT_EQ(frame.StaffId(), 2);
  EXPECT_EQ(frame.EntryCount(), 3);
  EXPECT_EQ(frame.GlobalMeasureDuration(), 4096);
  EXPECT_EQ(frame.StaffMeasureDuration(), 3072);
  // Staff time times the score's duration over the staff's: 1536 x 4096 / 3072 = 2048, so half of
  // the staff's measure falls on half of the score's.
  EXPECT_EQ(frame.GlobalTime(1536), 2048);
  EXPECT_EQ(KivTGFPtr(1, 1, 0).EntryCount(), 0) << "no music";
  EXPECT_EQ(KivTGFPtr(7, 1, 0).Frame(), nullptr) << "no such staff";
  KivTGFPtr empty;
  EXPECT_EQ(empty.GlobalMeasureDuration(), 0);
  EXPECT_EQ(empty.EntryRecord(0), nullptr);
}

// An owner frees its frame, so two owners must not hold the same one. Copying an owner therefore
// loads a second frame, copying a non-owner shares the pointer, and moving hands the ownership
// over.
TEST_F(KivTGFPtrTest, CopiesOfAnOwnedFrameOwnTheirOwn) {
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "2 2"));
  auto first = std::make_unique<KivTGFPtr>(1, 1, 0);
  // Counted before the copy is made, because constructing the first pointer has already loaded a
  // frame.
  const std::size_t loads = CallCount("FX_LoadTGF");
  KivTGFPtr copy(*first);
  EXPECT_EQ(CallCount("FX_LoadTGF"), loads + 1) << "an owned frame is loaded again";
  EXPECT_NE(copy.Frame(), first->Frame());
  // With the first owner gone, the reads below succeed only if the copy has a frame of its own.
  first.reset();
  ASSERT_EQ(copy.EntryCount(), 2);
  EXPECT_EQ(+copy.EntryRecord(1)->elapsed, 2048u);

  KivTGFPtr shared(copy.Frame(), 0);
  KivTGFPtr sharedCopy(shared);
  EXPECT_EQ(sharedCopy.Frame(), copy.Frame()) << "a frame nobody here owns is shared";
  EXPECT_EQ(sharedCopy.Owns(), 0);
  // The frame itself stays alive in the new owner, so the two sharing pointers remain valid. The
  // source has to end up null, or both destructors would free the same frame.
  KivTGFPtr moved(std::move(copy));
  EXPECT_EQ(moved.Owns(), 1);
  EXPECT_EQ(copy.Frame(), nullptr);
}

// The score's Music calls count layers from 1, while the frame pointer counts them from 0: layer 2
// of the score is index 1 here.
TEST_F(KivTGFPtrTest, NeighbourMeasuresOfTheSameStaffAndLayer) {
  Build(standin::Score().Staves(1).Measures(3).Music(1, 1, 2, "1").Music(1, 2, 2, "2 2").Music(1, 3, "1"));
  KivTGFPtr second(1, 2, 1);
  KivTGFPtr first = second.PreviousMeasureFrame();
  EXPECT_EQ(first.MeasureNumber(), 1);
  EXPECT_EQ(first.LayerIndex(), 1);
  EXPECT_EQ(first.Owns(), 1);
  EXPECT_EQ(first.PreviousMeasureFrame().Frame(), nullptr) << "nothing before measure 1";
  // A neighbour that exists but is empty gives no entries, whereas a step outside the score,
  // before measure 1 or past measure 3, gives a null frame.
  EXPECT_EQ(second.NextMeasureFrame().EntryCount(), 0) << "measure 3 has no music in layer 2";
  EXPECT_EQ(KivTGFPtr(1, 3, 0).NextMeasureFrame().Frame(), nullptr) << "past the last measure";
}

// Note numbers must be nonzero and unique within an entry. Of two equal ones the later note keeps
// its number, and the others get new ones above the highest in use: 0, 5, 5 becomes 6, 7, 5. The 9
// lies outside the note count, so it doesn't raise that highest number.
TEST_F(KivTGFPtrTest, EverySaveNormalisesNoteIdsSlotsAndEmptyEntries) {
  standin::Document& doc = Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "4:c4+e4+g4 4 2"));
  KivTGFPtr frame(1, 1, 0);
  EXENTRY* chord = frame.EntryRecord(0);
  chord->notes[0].noteId = 0;
  chord->notes[1].noteId = 5;
  chord->notes[2].noteId = 5;
  chord->notes[3].noteId = 9;  // beyond the note count
  EXENTRY* empty = frame.EntryRecord(1);
  empty->noteCount = 0;
  ASSERT_EQ(frame.SaveTGF(), 1);

  const EXENTRY& saved = (*StoredEntries(doc, 1, 1))[0];
  const uint16_t ids[] = {6, 7, 5};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(+saved.notes[k].noteId, ids[k]) << k;
    // The flags repeat the note number in bits 16 to 20, so renumbering has to change both places;
    // number 6 shows there as 0x60000.
    EXPECT_EQ((saved.notes[k].flags >> 16) & 0x1F, ids[k]) << k;
  }
  const EXNOTE zero{};
  EXPECT_EQ(std::memcmp(&saved.notes[3], &zero, sizeof zero), 0) << "unused slots are zero";
  // An entry saved with no notes comes back with one placeholder note, so its count is 1 and not
  // 0.
  const EXENTRY& placeholder = (*StoredEntries(doc, 1, 1))[1];
  EXPECT_EQ(+placeholder.noteCount, 1);
  EXPECT_TRUE(placeholder.flags & kEntryPlaceholder);
  EXPECT_EQ(+placeholder.notes[0].flags, kNotePlaceholder);
}

TEST_F(KivTGFPtrTest, SavingIntoADocumentThatIsNotCurrentIsRefused) {
  standin::Document& first = Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "1"));
  KivTGFPtr frame(1, 1, 0);
  // Changed so that a save that got through would show up as a difference in the first document's
  // frames.
  frame.EntryRecord(0)->duration = 2048;
  Build(standin::Score().Staves(1).Measures(1));
  const standin::FrameStore before = first.Frames();
  // SaveTGF refuses before it calls the host. ReloadTGF differs: it saves such a frame in the
  // frame's own document.
  EXPECT_EQ(frame.SaveTGF(), 0);
  EXPECT_EQ(
      PendingText(),
      "Internal Application Error at short __cdecl KivTGFPtr::SaveTGF(void) const->Attempted to update a "
      "non-current document");
  EXPECT_EQ(standin::DiffFrames(before, first.Frames()), "");
  EXPECT_EQ(CallCount("FX_SaveTGF"), 0u);
}

// Indexes and times: 0 and 1 start at 0, 2 at 512, the grace notes 3 and 4 and their main note 5
// all at 1024, and 6 at 2048. Time alone can't tell 3, 4 and 5 apart, which is what the grace
// offset is for.
TEST_F(KivTGFPtrTest, FindsEntriesByTimeVoiceAndGraceOffset) {
  // Layer 1: a quarter launching a second voice of two eighths, two grace notes before a quarter, a half.
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "^4 _8 _8 g16 g16 4 2"));
  KivTGFPtr frame(1, 1, 0);
  constexpr int32_t kAny = KivTGFPtr::kAnyGraceOffset;
  const struct {
    int32_t time, grace;
    uint16_t voiceCheck, voice, nearest, notesOnly;
    int16_t expected;
  } cases[] = {
      {0, kAny, 0, 0, 0, 0, 0},     // the first entry at 0
      {0, kAny, 1, 1, 0, 0, 1},     // the second voice at 0
      {512, kAny, 1, 0, 0, 0, 2},   // no first-voice entry at 512: the second voice's, on the second walk
      {1024, kAny, 0, 0, 0, 0, 3},  // the first grace note
      {1024, -256, 0, 0, 0, 0, 4},  // the grace note next to the main note
      {1024, 0, 0, 0, 0, 0, 5},     // the main note
      {1500, kAny, 0, 0, 1, 0, 5},  // nearest: the last entry before
      {1500, kAny, 0, 0, 0, 0, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(frame.FindEntry(c.time, c.grace, c.voiceCheck, c.voice, c.nearest, c.notesOnly), c.expected)
        << c.time << " " << c.grace;
  EXPECT_EQ(frame.FindCorrespondingEntry(0, kAny, 1, 0), 1);
  EXPECT_EQ(frame.FindCorrespondingEntry(512, kAny, 0, 0), 2) << "falls back to any voice";
  // The offset is minus the grace durations from this entry up to the main note: two sixteenths of
  // 256 give -512, the last one alone -256.
  EXPECT_EQ(frame.GraceOffset(3), -512);
  EXPECT_EQ(frame.GraceOffset(4), -256);
  EXPECT_EQ(frame.GraceOffset(5), 0);
  EXPECT_EQ(KivTGFPtr().FindCorrespondingEntry(0, kAny, 0, 0), -1);
}

TEST_F(KivTGFPtrTest, SeveralLayersAreSeenThroughTheFrameHolder) {
  Build(standin::Score().Staves(1).Measures(2).Music(1, 1, "1").Music(1, 1, 3, "1").Music(1, 2, "1"));
  EXPECT_TRUE(KivTGFPtr(1, 1, 0).MeasureUsesSeveralLayers());
  EXPECT_FALSE(KivTGFPtr(1, 2, 0).MeasureUsesSeveralLayers());
  EXPECT_FALSE(KivTGFPtr().MeasureUsesSeveralLayers());
}

// The time limit is exclusive: before 2048 in measure 3, the note at 0 is found and not the one
// starting at 2048. Rests are skipped, and layer -1 searches all layers for the latest note.
TEST_F(KivTGFPtrTest, FindsTheLastNoteBeforeATime) {
  Build(standin::Score()
            .Staves(1)
            .Measures(3)
            .Music(1, 1, "4:c4 4:d4 2r")
            .Music(1, 1, 2, "2r 2:e4")
            .Music(1, 2, "1r")
            .Music(1, 3, "2:c4 2:d4"));
  const struct {
    int16_t measure;
    uint32_t time;
    int16_t layer, lowest;
    uint16_t found;
    int16_t foundMeasure;
    int32_t foundTime;
  } cases[] = {
      {3, 2048, -1, 1, 1, 3, 0},  // before the second half of measure 3
      {3, 0, -1, 1, 1, 1, 2048},  // measure 2 has only a rest; measure 1's latest note is layer 2's
      {3, 0, 0, 1, 1, 1, 1024},   // layer 1 only
      {3, 0, -1, 2, 0, 0, -1},    // not below measure 2
      {1, 1024, 0, 0, 1, 1, 0},   // the lowest measure 0 stops at measure 1
  };
  for (const auto& c : cases) {
    KivMeas measure(c.measure);
    // Both results start at 99 because a search that finds nothing must still overwrite them, with
    // measure 0 and time -1.
    int16_t foundMeasure = 99;
    int32_t foundTime = 99;
    EXPECT_EQ(FindLastEntryBefore(measure, 1, c.time, c.layer, c.lowest, &foundMeasure, &foundTime), c.found)
        << c.measure << "/" << c.time;
    EXPECT_EQ(foundMeasure, c.foundMeasure) << c.measure << "/" << c.time;
    EXPECT_EQ(foundTime, c.foundTime) << c.measure << "/" << c.time;
  }
  // Index 1 is the score's layer 2. Without its note at 2048, the latest left in measure 1 is
  // layer 1's d4 at 1024.
  host.ShowLayer(1, false);
  KivMeas third(3);
  int16_t foundMeasure = 0;
  int32_t foundTime = 0;
  EXPECT_EQ(FindLastEntryBefore(third, 1, 0, -1, 1, &foundMeasure, &foundTime), 1);
  EXPECT_EQ(foundTime, 1024) << "a hidden layer is passed over";
}

TEST_F(KivTGFPtrTest, TimesOfLongMeasuresAndMeasuresWithoutDuration) {
  kivtest::LeavesUnsoundDocuments("a measure given no duration with its music left in it");
  // The score counts 128 quarters where staff 2 counts 64: 131072 x 36864 does not fit 32 bits.
  Build(standin::Score()
            .Staves(2)
            .Measures(2)
            .Time(128, 4)
            .StaffTime(2, 1, 64, 4)
            .Music(2, 1, "1 1 1 1 1 1 1 1 1 1"));
  KivTGFPtr frame(2, 1, 0);
  EXPECT_EQ(frame.EntryAt(9).GlobalElapsed(), 73728) << "(131072 x 36864 + 32768) / 65536";

  KivMeas second(2);
  // Both fields at zero give the measure a duration of 0. Scaling by that would put every entry at
  // time 0, so the staff's times are kept instead.
  second.Record().beats = 0;
  second.Record().beatDuration = 0;
  ASSERT_EQ(second.Commit(), 1);
  standin::PutMusic(*host.CurrentDocument(), {1, 2, 0}, "2 2");
  KivTGFPtr empty(1, 2, 0);
  EXPECT_EQ(empty.GlobalMeasureDuration(), 0);
  EXPECT_EQ(empty.EntryAt(1).GlobalElapsed(), 2048) << "a measure without duration keeps the staff's times";
  EXPECT_DOUBLE_EQ(KivMeas(2).BeatFromPosition(512, 0), 0.0) << "no beat without a beat duration";
}

// The second argument multiplies and the third divides: 1024 x 3072 / 4096 = 768. Swapped, they
// would give 1365. Half the divisor is added first to round, and a divisor of 0 returns the time
// unchanged.
TEST(KivScaleElapsed, PutsAStaffsTimeOnTheMeasuresTimeWithoutOverflow) {
  EXPECT_EQ(KivScaleElapsed(1024, 3072, 4096), 768);
  EXPECT_EQ(KivScaleElapsed(1000, 4096, 3072), 1333) << "(4096 x 1000 + 1536) / 3072, truncated";
  EXPECT_EQ(KivScaleElapsed(65536, 65536, 65536), 65536) << "the product needs more than 32 bits";
  EXPECT_EQ(KivScaleElapsed(100, 3072, 0), 100);
}

TEST_F(KivTGFPtrTest, GivesTheStaffInEffectAtAPlaceOfItsMeasure) {
  Build(standin::Score().Staves(3).Measures(2).Music(1, 2, "4 4 4 4"));
  const KivTGFPtr frame(1, 2, 0);
  const KivStaff staff = frame.Staff(512);
  EXPECT_EQ(staff.IsLoaded(), 1);
  EXPECT_TRUE(staff.IsVirtual());
  EXPECT_EQ(staff.StaffId(), 1);
  EXPECT_EQ(staff.Measure(), 2);
  EXPECT_EQ(staff.Position(), 512u);
  // With two arguments the first names the staff, overriding the frame's own staff 1.
  EXPECT_EQ(frame.Staff(3, 0).StaffId(), 3);

  // Without a frame the requested staff 2 is ignored: the result is an unloaded staff numbered 1,
  // and the error is left pending.
  const KivStaff none = KivTGFPtr().Staff(2, 0);
  EXPECT_EQ(none.IsLoaded(), 0);
  EXPECT_EQ(none.StaffId(), 1);
  EXPECT_EQ(PendingText(), "Internal Application Error at KivTGFPtr::Staff->TGF is null.");
}

}  // namespace
