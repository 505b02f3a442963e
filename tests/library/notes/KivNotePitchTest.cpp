// Notes and pitch: steps and alterations in major and minor keys, written steps on transposing staves, staff
// positions under every clef and for percussion, rests, the second notation style and cross-staffed notes
// (the host draws them where the library says they are), the entry that shows a cross-staffed note, tie
// searches across measures and seconds in a chord.
#include "library/notes/KivNotePtr.h"

#include "library/notes/KivCrossStaff.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/StaffPositions.h"
#include "standin/host/Staves.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_note_pitch_test {

using kivtest::EntryTest;
using standin::ReadRecord;
using standin::RecordKey;
using standin::WriteRecord;
namespace tags = standin::tags;

class KivNotePitchTest : public EntryTest {
 protected:
  // The library's staff position of a note (or rest) of a frame's entry; the host must draw it there.
  int Position(const standin::Document& doc, uint16_t staff, uint16_t measure, int16_t entry, int16_t note,
               uint16_t layer = 0) {
    KivTGFPtr frame(staff, measure, layer);
    uint16_t position = 0, reference = 0;
    EXPECT_EQ(KivNotePtr(frame.EntryAt(entry), note).GetStaffInfo(&position, nullptr, &reference), 1);
    EXPECT_EQ(
        static_cast<int16_t>(position),
        standin::StaffPosition(doc, staff, measure, layer, *frame.EntryRecord(entry), note < 0 ? 0 : note))
        << "the host draws staff " << staff << ", entry " << entry << ", note " << note << " elsewhere";
    return static_cast<int16_t>(position);
  }
};

TEST_F(KivNotePitchTest, StepsAndAlterationsInMajorAndMinorKeys) {
  Build(standin::Score().KeyFormat(2, 5).Music(1, 1, "4:c4+d4+e4+f4+g4+a4+b4@1 4:f#4@2"));
  KivTGFPtr frame(1, 1, 0);
  const struct {
    uint16_t key;
    int16_t entry, note;
    int32_t step;
    int16_t alteration;
  } cases[] = {
      {0x0001, 0, 0, 4, 0},   // G major: the tonic G
      {0x0001, 0, 6, 10, 1},  // its seventh, F sharp
      {0x0001, 0, 3, 7, 0},   // C
      {0x00FF, 0, 3, 6, -1},  // F major: B flat
      {0x0002, 0, 2, 3, 1},   // D major: F sharp
      {0x00FE, 0, 0, 6, -1},  // B flat major: the tonic
      {0x0100, 0, 0, 5, 0},   // A minor: the tonic A
      {0x0100, 0, 6, 11, 0},  // G
      {0x0101, 0, 1, 3, 1},   // E minor: F sharp
      {0x01FF, 0, 5, 6, -1},  // D minor: B flat
      {0x0104, 0, 0, 0, 1},   // C sharp minor: the tonic
      {0x0104, 0, 6, 6, 0},   // B
      {0x0000, 1, 0, 3, 1},   // C major: a note's own sharp
      {0x4000, 0, 6, 6, 0},   // a key without a format: a scale of seven steps
      {0x0200, 0, 6, 6, 0},   // a key of format 2: a scale of five steps
  };
  for (const auto& c : cases) {
    uint16_t alteration = 99;
    EXPECT_EQ(
        KivNotePtr(frame.EntryAt(c.entry), c.note).KeyStepInKey(static_cast<int16_t>(c.key), &alteration),
        c.step)
        << "key " << std::hex << c.key << std::dec << ", note " << c.note;
    EXPECT_EQ(static_cast<int16_t>(alteration), c.alteration) << "key " << std::hex << c.key;
  }
}

TEST_F(KivNotePitchTest, WrittenStepsOnTransposingStaves) {
  standin::Document& doc = Build(
      standin::Score().Staves(3).Key(2).Music(1, 1, "4:d4@1").Music(2, 1, "4:d4@2").Music(3, 1, "4:d4@3"));
  // Staff 2: a clarinet in B flat (a step up, two sharps more); staff 3 keeps its key, a fifth up.
  standin::EditStaff(doc, 2, [](EDTStaffSpec2014& s) { s.transposition = 1 << 6 | 2; });
  standin::EditStaff(doc, 3, [](EDTStaffSpec2014& s) { s.transposition = kStaffTransposeKeepsKey | 4; });
  const int32_t step = 2;  // E in D major
  KivTGFPtr plain(1, 1, 0), clarinet(2, 1, 0), horn(3, 1, 0);
  for (const KivTGFPtr* frame : {&plain, &clarinet, &horn})
    EXPECT_EQ(KivNotePtr(frame->EntryAt(0), 0).KeyStep(nullptr), step) << "at concert pitch";
  EXPECT_EQ(KivNotePtr(plain.EntryAt(0), 0).WrittenKeyStep(), step);
  EXPECT_EQ(KivNotePtr(clarinet.EntryAt(0), 0).WrittenKeyStep(), step + 1);
  EXPECT_EQ(KivNotePtr(horn.EntryAt(0), 0).WrittenKeyStep(), step + 4);
  EXPECT_EQ(Position(doc, 2, 1, 0, 0), -10 + step + 1);
  standin::Records(doc).Put(tags::kPartOptions, {-2, 0}, standin::Bytes(12, 0));  // concert pitch
  EXPECT_EQ(KivNotePtr(clarinet.EntryAt(0), 0).WrittenKeyStep(), step);
  EXPECT_EQ(Position(doc, 2, 1, 0, 0), -10 + step);
}

TEST_F(KivNotePitchTest, StaffPositionsUnderEveryClef) {
  for (uint16_t clef = 0; clef < std::size(standin::kClefMiddleC); ++clef) {
    standin::Document& doc = Build(standin::Score().Measures(2).Music(1, 2, "4:c4+g4@1 4:c5@2 2@3"));
    standin::SetMeasureClef(doc, 1, 1, clef);
    doc.Records().Remove(tags::kFrameHolder, RecordKey{1, 2, 0});  // measure 2 goes on with measure 1's clef
    EXPECT_EQ(Position(doc, 1, 2, 0, 0), standin::kClefMiddleC[clef]) << "clef " << clef;
    EXPECT_EQ(Position(doc, 1, 2, 0, 1), standin::kClefMiddleC[clef] + 4);
    EXPECT_EQ(Position(doc, 1, 2, 1, 0), standin::kClefMiddleC[clef] + 7);
    uint16_t reference = 0;
    KivTGFPtr frame(1, 2, 0);
    KivNotePtr(frame.EntryAt(2), 0).GetStaffInfo(nullptr, nullptr, &reference);
    EXPECT_EQ(static_cast<int16_t>(reference), -4) << "the middle line";
  }
}

TEST_F(KivNotePitchTest, ClefChangesInsideAMeasureOnAStaffWithItsOwnTime) {
  standin::Document& doc =
      Build(standin::Score().Staves(2).StaffTime(2, 1, 3, 4).Music(2, 1, "4:c4@1 4:c4@2 4:c4@3"));
  standin::PutClefChanges(doc, 2, 1, {{0, 0}, {2048, 3}});  // bass from the score's half of the measure
  EXPECT_EQ(Position(doc, 2, 1, 1, 0), -10);
  EXPECT_EQ(Position(doc, 2, 1, 2, 0), 2) << "2048 of the staff's 3072 is the score's 2731";
}

TEST_F(KivNotePitchTest, PercussionRestsTheSecondStyleAndCrossStaffedNotes) {
  standin::Document& doc = Build(standin::Score()
                                     .Staves(4)
                                     .Measures(2)
                                     .Time(1, 7, 4)
                                     .Music(1, 1, "4:c4+g4@1 1r@2 2r@3")
                                     .Music(1, 2, "4r@4 4:c4+e4!10000000@5 2r@6")
                                     .Music(1, 2, 2, "1@7")
                                     .Music(3, 1, "4:c4+e4@8")
                                     .Music(4, 1, "4:c4+d4@9"));
  standin::SetMeasureClef(doc, 2, 2, 3);
  standin::PutCrossStaff(doc, 5, 2, 2);
  standin::EditStaff(doc, 3, [](EDTStaffSpec2014& s) {
    s.notation = kStaffOtherLayersShown | 2;
    s.reference = -6;
  });
  standin::MakePercussionStaff(doc, 4, 3);
  standin::PutPercussionNote(doc, 3, 41, 2);
  standin::PutPercussionCode(doc, 9, 2, 41);
  WriteRecord(doc.Records(), tags::kLayerPrefs, RecordKey{0, -1, 0},
              EDTLayerPrefs{4, kLayerRestOffset | kLayerOnlyWithSeveral});
  EXPECT_EQ(Position(doc, 1, 1, 1, 0), -2) << "a whole rest";
  EXPECT_EQ(Position(doc, 1, 1, 2, 0), -4) << "a half rest; layer 1 alone";
  EXPECT_EQ(Position(doc, 1, 2, 0, 0), 0) << "a quarter rest, moved while layer 2 is used";
  EXPECT_EQ(Position(doc, 1, 2, 1, 0), -10);
  EXPECT_EQ(Position(doc, 1, 2, 1, 1), 2 + 2) << "e4 shown on staff 2 under its bass clef";
  EXPECT_EQ(Position(doc, 3, 1, 0, 1), -6) << "every note at the fixed position";
  EXPECT_EQ(Position(doc, 4, 1, 0, 1), 2) << "the percussion map's 12 - 10";
  EXPECT_EQ(Position(doc, 4, 1, 0, 0), -10) << "a note without a code: by the clef";

  uint16_t position = 0;
  EXPECT_EQ(KivNotePtr().GetStaffInfo(&position, nullptr, nullptr), 0);
  EXPECT_EQ(PendingText(), "Internal Application Error at KivNotePtr::GetStaffInfo->m_pEntry is Null.");
  KivException::DiscardPending();
  KivTGFPtr frame(1, 1, 0);
  EXPECT_EQ(KivNotePtr(frame.EntryAt(0), -1).GetStaffInfo(&position, nullptr, nullptr), 0);
  EXPECT_EQ(PendingText(), "Internal Application Error at KivNotePtr::GetStaffInfo->KivNotePtr is Null.");
}

TEST_F(KivNotePitchTest, ACrossStaffedNoteIsShownByTheEntryAtItsStart) {
  kivtest::LeavesUnsoundDocuments("a cross-staff record removed through the record layer, its entry's bit left");
  // Staff 1's second entry starts at 1536 and lasts 512: the other staff's entry at 1536 shows its note.
  standin::Document& doc = Build(standin::Score()
                                     .Staves(2)
                                     .Music(1, 1, "4.@1 8:c4+e4!10000000@2 2@3")
                                     .Music(2, 1, "4.@4 8@5 2@6")
                                     .Music(2, 1, 2, "^4.@7 _8@8 2@9"));
  standin::PutCrossStaff(doc, 2, 2, 2);
  KivTGFPtr frame(1, 1, 0);
  const KivNotePtr crossed(frame.EntryAt(1), 1);
  EXPECT_EQ(crossed.DisplayStaff(), 2);
  EXPECT_EQ(KivNotePtr(frame.EntryAt(1), 0).DisplayStaff(), 1);
  KivEntryPtr shown;
  crossed.CrossStaffEntry(shown, 1);
  EXPECT_EQ(shown.EntryNumber(), 5u);
  crossed.CrossStaffEntry(shown, 0);
  EXPECT_EQ(shown.EntryNumber(), 2u) << "not followed: the note's own entry";
  // Without a cross-staff record the note stays on its staff.
  doc.Records().Remove(tags::kCrossStaff, RecordKey{2, -1, 0});
  EXPECT_EQ(crossed.DisplayStaff(), 1);
}

TEST_F(KivNotePitchTest, TiesAreFoundAcrossMeasures) {
  // Measure 1 in C ends with F sharp tied on; measure 2 in G major starts with a grace note, then the same
  // F sharp (written as its seventh) ending the tie, then another F sharp that doesn't.
  Build(standin::Score()
            .Measures(2)
            .Key(2, 1)
            .Music(1, 1, "2@1 4@2 4:f#4~+a4@3")
            .Music(1, 2, "g8:d5@4 4:~b3@5 4:b3@6 2@7"));
  KivTGFPtr first(1, 1, 0), second(1, 2, 0);
  KivNotePtr to;
  KivNotePtr(first.EntryAt(2), 0).FindTiedToNote(to, 0);
  ASSERT_TRUE(to.Note());
  EXPECT_EQ(to.EntryNumber(), 5u);
  EXPECT_EQ(to.NoteIndex(), 0);
  KivNotePtr(first.EntryAt(2), 1).FindTiedToNote(to, 0);
  EXPECT_FALSE(to.Note()) << "a5 has no partner";
  KivNotePtr(second.EntryAt(1), 0).FindTiedToNote(to, 0);
  EXPECT_FALSE(to.Note()) << "the next F sharp doesn't end a tie";
  KivNotePtr(second.EntryAt(1), 0).FindTiedToNote(to, 1);
  EXPECT_EQ(to.EntryNumber(), 6u) << "any note of the pitch with the search flag";
  KivNotePtr from;
  KivNotePtr(second.EntryAt(1), 0).FindTiedFromNote(from);
  ASSERT_TRUE(from.Note());
  EXPECT_EQ(from.EntryNumber(), 3u);
  EXPECT_EQ(from.NoteIndex(), 0);
}

TEST_F(KivNotePitchTest, SecondsOnTheStemSide) {
  Build(standin::Score().Music(1, 1, "4:c4+d4+g4@1 4:c4+e4@2 2@3"));
  KivTGFPtr frame(1, 1, 0);
  const KivEntryPtr chord = frame.EntryAt(0);
  EXPECT_EQ(KivNotePtr(chord, 1).IsInSecond(1), 1) << "d4 above c4";
  EXPECT_EQ(KivNotePtr(chord, 0).IsInSecond(2), 1) << "c4 below d4";
  EXPECT_EQ(KivNotePtr(chord, 2).IsInSecond(1), 0) << "g4 is a fourth above d4";
  EXPECT_EQ(KivNotePtr(chord, 2).IsInSecond(2), 0) << "nothing above the top note";
  EXPECT_EQ(chord.HasSecondOnStemSide(1), 1);
  EXPECT_EQ(frame.EntryAt(1).HasSecondOnStemSide(1), 0);
  EXPECT_EQ(frame.EntryAt(1).HasSecondOnStemSide(2), 0);
}

}  // namespace
