// The note-by-note copy of a note detail: the source note each target note takes (by index, by pitch, the
// first note of a chord whose notes are uniform), ties that are a note's bits alone, the records-only ties,
// a repeated copy between notes whose ids differ, the record of a note's occurrence, and the written
// alteration the match by pitch compares.
#include "library/notes/KivNoteDetail.h"

#include "library/notes/KivNoteMods.h"
#include "library/notes/KivNotePtr.h"
#include "library/notes/KivTieRaw.h"
#include "standin/host/MusicTags.h"
#include "standin/host/Staves.h"
#include "tests/library/copy/EntryDetailsTestSupport.h"

namespace kiv_note_detail_copy_test {

using kivtest::Words;
constexpr uint32_t kAccidental = KivTag("hA\2E");

class KivNoteDetailCopyTest : public kivtest::EntryTest {
 protected:
  // Staff 1 holds the source entry (1), staff 2 the target (11), in measure 1.
  standin::Document& Pair(const std::string& source, const std::string& target) {
    return Build(
        standin::Score().Staves(2).Measures(1).Music(1, 1, source + "@1").Music(2, 1, target + "@11"));
  }
  // The note id and second word of each accidental alteration of an entry, in inci order.
  static std::vector<std::pair<int, int>> Accidentals(const standin::Document& doc, int32_t entry) {
    std::vector<std::pair<int, int>> out;
    for (int16_t inci = 0;; ++inci) {
      const standin::Bytes bytes = kivtest::Stored(doc, kAccidental, {entry, inci});
      if (bytes.empty()) return out;
      out.emplace_back(bytes[0], bytes[2]);
    }
  }
  template <typename Detail>
  uint16_t CopyNotes(uint16_t matchByPitch, uint16_t createMissing = 1, uint16_t recordsOnly = 2) {
    KivEntryPtr source(1, 1, 1);
    KivEntryPtr target(11, 2, 1);
    Detail from(source.Sharing());
    Detail to(target.Sharing());
    if (recordsOnly != 2) {
      from.SetNoteFlagsUnmanaged(recordsOnly);
      to.SetNoteFlagsUnmanaged(recordsOnly);
    }
    uint16_t changed = 0;
    const uint16_t result = to.CopyNoteDetail(from, target, createMissing, matchByPitch, 0, &changed);
    if (changed) {
      EXPECT_EQ(target.SaveTGF(), 1);
    }
    return result;
  }
  static uint32_t NoteFlags(const standin::Document& doc, int note) {
    return (*StoredEntries(doc, 2, 1))[0].notes[note].flags;
  }
};

TEST_F(KivNoteDetailCopyTest, TargetNotesTakeTheSourceNoteAtTheirIndexOrOfTheirPitch) {
  standin::Document& doc = Pair("4:c4+e4+g4{400000}", "4:g4+c5+d5");
  standin::Records(doc)
      .Put(kAccidental, {1, 0}, Words(20, {1, 81}))
      .Put(kAccidental, {1, 1}, Words(20, {3, 83}));
  ASSERT_EQ(CopyNotes<KivAccidentalMods>(0), 1);
  EXPECT_EQ(Accidentals(doc, 11), (std::vector<std::pair<int, int>>{{1, 81}, {3, 83}})) << "by index";

  standin::Document& other = Pair("4:c4+e4+g4{400000}", "4:g4+c5+d4");
  standin::Records(other)
      .Put(kAccidental, {1, 0}, Words(20, {1, 81}))
      .Put(kAccidental, {1, 1}, Words(20, {3, 83}));
  ASSERT_EQ(CopyNotes<KivAccidentalMods>(1), 1);
  // The target's notes in pitch order: d4 (id 3), g4 (id 1), c5 (id 2); g4 takes g4's, the others none.
  EXPECT_EQ(Accidentals(other, 11), (std::vector<std::pair<int, int>>{{1, 83}}));

  standin::Document& longer = Pair("4:c4+e4{400000}", "4:c4+e4+g4");
  standin::Records(longer).Put(kAccidental, {1, 0}, Words(20, {2, 82}));
  ASSERT_EQ(CopyNotes<KivAccidentalMods>(0), 1);
  EXPECT_EQ(Accidentals(longer, 11), (std::vector<std::pair<int, int>>{{2, 82}}))
      << "the third note takes none";
}

TEST_F(KivNoteDetailCopyTest, TiesThatAreNoteBitsAloneAndAChordTiedThroughout) {
  standin::Document& doc = Pair("4:c4~+e4~+g4~", "4:d4+f4+a4+c5");
  ASSERT_EQ(CopyNotes<KivTieStartRaw>(0), 1);
  for (int note = 0; note < 4; ++note) EXPECT_TRUE(NoteFlags(doc, note) & kNoteTieStart) << note;
  EXPECT_TRUE(doc.Records().Keys(KivTag("sT\3E")).empty()) << "no alteration made";

  // With a record on one note the chord is not uniform: each note takes its own.
  standin::Document& mixed = Pair("4:c4~+e4+g4~{1000}", "4:d4+f4+a4+c5");
  standin::Records(mixed).Put(KivTag("sT\3E"), {1, 0}, Words(30, {3, 5}));
  ASSERT_EQ(CopyNotes<KivTieStartRaw>(0), 1);
  EXPECT_TRUE(NoteFlags(mixed, 0) & kNoteTieStart);
  EXPECT_FALSE(NoteFlags(mixed, 1) & kNoteTieStart);
  EXPECT_TRUE(NoteFlags(mixed, 2) & kNoteTieStart);
  EXPECT_FALSE(NoteFlags(mixed, 3) & kNoteTieStart);
  EXPECT_EQ(kivtest::Stored(mixed, KivTag("sT\3E"), {11, 0})[0], 3) << "the third note's alteration";

  // Records only: untied target notes take no alteration and stay untied.
  standin::Document& only = Pair("4:c4~+e4~{1000}", "4:d4~+f4");
  standin::Records(only)
      .Put(KivTag("sT\3E"), {1, 0}, Words(30, {1, 5}))
      .Put(KivTag("sT\3E"), {1, 1}, Words(30, {2, 6}));
  ASSERT_EQ(CopyNotes<KivTieStartRaw>(0, 1, 1), 1);
  EXPECT_EQ(only.Records().Keys(KivTag("sT\3E")).size(), 3u);
  EXPECT_EQ(kivtest::Stored(only, KivTag("sT\3E"), {11, 0})[0], 1);
  EXPECT_FALSE(NoteFlags(only, 1) & kNoteTieStart);
}

TEST_F(KivNoteDetailCopyTest, ARepeatedCopyBetweenNotesOfOtherIdsAddsNothing) {
  // The source's notes are ids 1 and 3 (its second note was deleted once), the target's 1 and 2.
  standin::Document& doc = Pair("4:c4=1+e4=3{400000}", "4:c4+e4");
  standin::Records(doc).Put(kAccidental, {1, 0}, Words(20, {3, 83}));
  for (int copy = 0; copy < 2; ++copy) ASSERT_EQ(CopyNotes<KivAccidentalMods>(0), 1);
  EXPECT_EQ(Accidentals(doc, 11), (std::vector<std::pair<int, int>>{{2, 83}})) << "one alteration of note 2";
  for (int copy = 0; copy < 2; ++copy) ASSERT_EQ(CopyNotes<KivAccidentalMods>(1), 1);
  EXPECT_EQ(Accidentals(doc, 11), (std::vector<std::pair<int, int>>{{2, 83}})) << "by pitch too";
}

TEST_F(KivNoteDetailCopyTest, ANotesOccurrenceIsCountedAmongItsOwnRecords) {
  standin::Document& doc = Pair("4:c4+e4{400000}", "4:c4");
  standin::Records(doc)
      .Put(kAccidental, {1, 0}, Words(20, {1, 80}))
      .Put(kAccidental, {1, 1}, Words(20, {2, 81}))
      .Put(kAccidental, {1, 2}, Words(20, {2, 82}))
      .Put(kAccidental, {1, 3}, Words(20, {1, 83}));
  KivEntryPtr entry(1, 1, 1);
  KivAccidentalMods detail(entry);
  ASSERT_EQ(detail.LoadForNote(KivNotePtr(entry, 0), 1), 1);
  EXPECT_EQ(detail.Inci(), 3);
  EXPECT_EQ(detail.LoadForNote(KivNotePtr(entry, 0), 2), 0);
}

TEST_F(KivNoteDetailCopyTest, TheWrittenAlterationAsTheStaffShowsIt) {
  standin::Document& doc = Build(standin::Score()
                                     .Staves(3)
                                     .Measures(2)
                                     .KeyFormat(3, 0)
                                     .KeyValue(2, 0x0300)
                                     .Music(1, 1, "4:b#4@1")
                                     .Music(2, 1, "4:b4@2")
                                     .Music(3, 2, "4:b4@3"));
  // Staff 2 keeps its key, a step up with a flat more; staff 3 is keyless.
  standin::EditStaff(doc, 2,
                     [](EDTStaffSpec2014& s) { s.transposition = kStaffTransposeKeepsKey | 0x0F00 | 1; });
  standin::EditStaff(doc, 3, [](EDTStaffSpec2014& s) {
    s.transposition = kStaffTransposeKeepsKey | 1;
    s.flags132 |= kStaffKeyless;
  });
  KivTGFPtr plain(1, 1, 0), transposing(2, 1, 0), keyless(3, 2, 0);
  EXPECT_EQ(KivNotePtr(plain.EntryAt(0), 0).WrittenAlteration(), 1) << "the stored alteration";
  // B in the key a step up (D major, two sharps) is C sharp: a sharp, less the transposition's flat.
  EXPECT_EQ(KivNotePtr(transposing.EntryAt(0), 0).WrittenAlteration(), 0);
  EXPECT_EQ(KivNotePtr(keyless.EntryAt(0), 0).KeylessInfoAtNote(), 1);
  EXPECT_EQ(KivNotePtr(plain.EntryAt(0), 0).KeylessInfoAtNote(), 0);
  // At concert pitch the keyless staff is read in the key of its measure (2): one of format 3, which names
  // no steps (a scale of seven).
  standin::Records(doc).Put(standin::tags::kPartOptions, {-2, 0}, standin::Bytes(12, 0));
  EXPECT_EQ(KivNotePtr(keyless.EntryAt(0), 0).WrittenAlteration(), 0);
  EXPECT_EQ(PendingText(), "");
}

}  // namespace
