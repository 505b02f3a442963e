// Note details: the record of a note found among the entry's incis, committing with the note's id and the
// note's own presence bits kept in step, the sizes that count as no change, copies that keep note ids and
// translate staves and fonts, and a create that the host refuses, alone and in a copy.
#include "library/notes/KivNoteDetail.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

#include "library/base/KivFx.h"
#include "library/notes/KivCrossStaff.h"
#include "library/notes/KivNoteAlts.h"
#include "library/notes/KivNoteCodes.h"
#include "library/notes/KivNoteMods.h"
#include "library/notes/KivNotePtr.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_note_detail_test {

using kivtest::EntryTest;

constexpr uint32_t kV = 0x1B400000;
constexpr uint32_t kNotehead = KivNoteheadModsBase::kTag;
constexpr uint32_t kCross = KivCrossStaffBase::kTag;

// Tests look in two places that can disagree: the host's stored records, read with Stored, and the
// flag bits in the frame held in memory, read with NoteFlags or EntryRecord. Note indexes count
// from 0 while the ids in this score count from 1, so index 1 is the note with id 2.
class KivNoteDetailTest : public EntryTest {
 protected:
  // Entry 7: a chord of three notes (ids 1, 2, 3); entry 8 a single note.
  standin::Document& Score(int staves = 2) {
    // EntryAt counts positions in the frame, not entry numbers: EntryAt(0) is entry 7 and
    // EntryAt(1) is entry 8.
    return Build(standin::Score().Staves(staves).Measures(1).Music(1, 1, "4:c4+e4+g4@7 4:c4@8 2r@9"));
  }
  // A record of a tag for the note with an id, at the next inci the host gives.
  static void AddRecord(const KivEntryPtr& entry, uint32_t tag, uint16_t noteId, uint8_t value,
                        uint32_t size) {
    // The buffer is laid out by hand: the note id's low byte goes first and the value lands in the
    // second word, which a notehead record reads back as its percent. Ids and values must
    // therefore fit in a byte, and size must be at least 3.
    std::vector<uint8_t> record(size, 0);
    record[0] = static_cast<uint8_t>(noteId);
    record[2] = value;
    // A failed ASSERT here leaves just this helper; the calling test carries on with the record
    // not made.
    ASSERT_EQ(entry.CreateEntryDetail(tag, record.data(), static_cast<int32_t>(size), -1, kV), 1);
  }
  // Reads the frame's own copy of its first entry, so bits changed by a commit show up here
  // without the frame being saved.
  static uint32_t NoteFlags(const KivTGFPtr& frame, int16_t note) {
    return frame.EntryRecord(0)->notes[note].flags;
  }
};

TEST_F(KivNoteDetailTest, ARecordIsFoundByItsNoteIdAmongTheIncis) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  // Gives incis 0 to 3 the ids 1, 2, 3, 2 and the values 10, 20, 30, 20. Both records of note 2
  // hold 20, so the inci, not the percent, tells them apart below.
  for (uint16_t id : {1, 2, 3, 2}) AddRecord(entry, kNotehead, id, static_cast<uint8_t>(10 * id), 20);
  KivNoteheadMods mods(entry);
  const KivNotePtr second(entry, 1);
  ASSERT_EQ(mods.LoadForNote(second), 1);
  EXPECT_EQ(mods.Inci(), 1) << "inci 0 belongs to the first note";
  EXPECT_EQ(mods.Record().percent, 20);
  // The second argument counts from 0 among the note's own records: for id 2, occurrence 0 is inci
  // 1, occurrence 1 is inci 3, and occurrence 2 doesn't exist.
  ASSERT_EQ(mods.LoadForNote(second, 1), 1);
  EXPECT_EQ(mods.Inci(), 3) << "the second record of the note";
  EXPECT_EQ(mods.LoadForNote(second, 2), 0);
  EXPECT_EQ(mods.IsLoaded(), 0) << "never a record of another note";
  EXPECT_EQ(KivNoteheadMods(frame.EntryAt(1)).LoadForNote(KivNotePtr(frame.EntryAt(1), 0)), 0);
  EXPECT_EQ(mods.LoadForNote(KivNotePtr(entry, 5)), 0) << "no such note";
}

TEST_F(KivNoteDetailTest, CommittingForANoteWritesItsIdAndKeepsTheBitsInStep) {
  standin::Document& doc = Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  // Indexes 1 and 2 are the notes with ids 2 and 3. A new detail is made on each pass, so neither
  // commit rewrites a loaded record: id 2 gets inci 0 and id 3 gets inci 1.
  for (int16_t note : {1, 2}) {
    KivNotePtr pointer(entry, note);
    KivCrossStaff cross(entry);
    cross.Record().staff = 2;
    ASSERT_EQ(cross.CommitForNote(pointer), 1);
    EXPECT_EQ(cross.NoteId(), note + 1);
  }
  EXPECT_EQ(kivtest::Stored(doc, kCross, {7, 1})[0], 3);
  EXPECT_TRUE(frame.EntryRecord(0)->flags & kEntryCrossStaff);
  EXPECT_EQ(NoteFlags(frame, 0) & kNoteCrossStaff, 0u);
  EXPECT_TRUE(NoteFlags(frame, 1) & kNoteCrossStaff);
  EXPECT_EQ(KivNotePtr(entry, 2).DisplayStaff(), 2);
  // Emptied, the second note's record goes with its bit; the entry's bit stays for the third note's.
  KivNotePtr second(entry, 1);
  KivCrossStaff cross(entry);
  ASSERT_EQ(cross.LoadForNote(second), 1);
  // With staff 0 nothing but the note id is left in the record, so the commit deletes it instead
  // of storing it. The load before it matters: it ties the detail to the stored record that has to
  // go.
  cross.Record().staff = 0;
  ASSERT_EQ(cross.CommitForNote(second), 1);
  EXPECT_EQ(NoteFlags(frame, 1) & kNoteCrossStaff, 0u);
  EXPECT_TRUE(frame.EntryRecord(0)->flags & kEntryCrossStaff);
  // Without a record the note falls back to its entry's own staff, 1.
  EXPECT_EQ(KivNotePtr(entry, 1).DisplayStaff(), 1);
  KivNotePtr third(entry, 2);
  ASSERT_EQ(cross.LoadForNote(third), 1);
  cross.Record().staff = 0;
  ASSERT_EQ(cross.CommitForNote(third), 1);
  EXPECT_EQ(frame.EntryRecord(0)->flags & kEntryCrossStaff, 0u) << "the last record went";
  EXPECT_TRUE(kivtest::Stored(doc, kCross, {7, 0}).empty());
}

// The entry has one alteration bit for several kinds of record. Deleting a record of one kind must
// not clear the bit while a record of another kind remains, so noteheads and note alterations are
// removed in turn here.
TEST_F(KivNoteDetailTest, TheAlterationBitStaysWhileAnyAlterationRecordDoes) {
  Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivNotePtr first(entry, 0);
  KivNoteheadMods head(entry);
  head.Record().percent = 50;
  ASSERT_EQ(head.CommitForNote(first), 1);
  KivNoteAlts alts(entry);
  // A non-zero byte is needed for a record to be stored. These alterations are committed with the
  // entry rather than with a note.
  alts.Record().bytes[2] = 1;
  ASSERT_EQ(alts.Commit(entry), 1);
  head.Record().percent = 100;
  EXPECT_EQ(head.IsDataZero(), 1) << "a size of 100 % is no change";
  ASSERT_EQ(head.CommitForNote(first), 1);
  EXPECT_EQ(head.IsLoaded(), 0);
  EXPECT_TRUE(frame.EntryRecord(0)->flags & kEntryNoteAlterations) << "the note alterations keep the bit";
  std::fill(std::begin(alts.Record().bytes), std::end(alts.Record().bytes), uint8_t{0});
  ASSERT_EQ(alts.Commit(entry), 1);
  EXPECT_EQ(frame.EntryRecord(0)->flags & kEntryNoteAlterations, 0u);

  // A newly made detail starts with a percent of 0, whereas Clear sets the neutral 100. Code that
  // wants a size of no change has to call Clear or set 100 itself.
  KivAccidentalMods accidental(entry);
  EXPECT_EQ(accidental.Record().percent, 0);
  accidental.Clear(0);
  EXPECT_EQ(accidental.Record().percent, 100);
  accidental.Record().noteId = 3;
  EXPECT_EQ(accidental.IsDataZero(), 1) << "the note id doesn't count";
  accidental.Record().flags = 1;
  EXPECT_EQ(accidental.IsDataZero(), 0);
}

TEST_F(KivNoteDetailTest, TieBitsAreTheTieItself) {
  standin::Document& doc = Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(1);
  KivNotePtr note(entry, 0);
  KivTieBase tie(entry);
  // Taken before the commit, so that an unchanged count proves no record was created.
  const std::size_t creates = CallCount("FX_CreateEData");
  ASSERT_EQ(tie.CommitForNote(note), 1) << "an all-zero tie that was never loaded writes nothing";
  EXPECT_EQ(CallCount("FX_CreateEData"), creates);
  EXPECT_TRUE(frame.EntryRecord(1)->notes[0].flags & kNoteTieStart) << "but sets the note's bit";
  // A non-zero field makes the next commit store a record; setting it back to 0 makes the one
  // after delete it.
  tie.Record().endX = 5;
  ASSERT_EQ(tie.CommitForNote(note), 1);
  tie.Record().endX = 0;
  ASSERT_EQ(tie.CommitForNote(note), 1);
  EXPECT_TRUE(kivtest::Stored(doc, KivTieBase::kTag, {8, 0}).empty());
  EXPECT_TRUE(frame.EntryRecord(1)->notes[0].flags & kNoteTieStart) << "deleting an alteration keeps the tie";
  // A tie bit with no record is a valid tie, so there is nothing stale to clear. A cross-staff bit
  // in the same state is removed, as the next test shows.
  EXPECT_EQ(tie.ClearStaleNoteFlags(entry), 0);
}

TEST_F(KivNoteDetailTest, StaleNoteBitsGo) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivNotePtr third(entry, 2);
  KivCrossStaff kept(entry);
  kept.Record().staff = 2;
  ASSERT_EQ(kept.CommitForNote(third), 1);
  frame.EntryRecord(0)->notes[0].flags |= kNoteCrossStaff;  // a bit without a record
  KivCrossStaff cross(entry);
  // The result is 1 because a bit was cleared. Note index 0 has no record with its id 1, while
  // index 2 keeps its bit through the record with id 3.
  EXPECT_EQ(cross.ClearStaleNoteFlags(entry), 1);
  EXPECT_EQ(NoteFlags(frame, 0) & kNoteCrossStaff, 0u);
  EXPECT_TRUE(NoteFlags(frame, 2) & kNoteCrossStaff);
}

TEST_F(KivNoteDetailTest, ComparedAndCopiedDetailsKeepTheirNoteIds) {
  Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivNoteheadMods a(entry), b(entry);
  a.Record().noteId = 1;
  a.Record().percent = 70;
  b.Record().noteId = 2;
  EXPECT_EQ(a.IsSame(b), 0);
  b.Record().noteId = 1;
  EXPECT_EQ(a.IsSame(b), 1) << "only the note ids are compared";
  // The ids are made to differ again so that a copy which overwrote the target's id would be
  // noticed: the percent becomes 70 but the id stays 2.
  b.Record().noteId = 2;
  ASSERT_EQ(b.CopyAttributes(a, 0), 1);
  EXPECT_EQ(b.Record().percent, 70);
  EXPECT_EQ(b.NoteId(), 2);
  // The clone comes back as a base pointer that the caller owns; the cast checks that it kept its
  // concrete type.
  const std::unique_ptr<KivNoteDetail> copy(b.Clone());
  EXPECT_NE(dynamic_cast<KivNoteheadMods*>(copy.get()), nullptr);

  // Each case hands a method a detail of a type it can't take. The expected context is the full
  // signature of the method that refuses, and the lambdas use a and entry by reference, so they
  // must run within this test.
  const struct {
    std::function<uint16_t()> call;
    std::string context;
  } refusals[] = {
      {[&] { return a.IsSame(KivNoteAlts(entry)); },
       "short __cdecl KivNoteDetail::IsSame(const class KivEntryDetail &) const"},
      {[&] { return KivCrossStaff(entry).CopyAttributes(a, 0); },
       "short __cdecl KivCrossStaff::CopyAttributes(const class KivEntryDetail &,const short)"},
      {[&] { return KivAccidentalMods(entry).CopyAttributes(a, 0); },
       "short __cdecl KivAccidentalMods::CopyAttributes(const class KivEntryDetail &,const short)"},
      {[&] { return a.CopyAttributes(KivAccidentalMods(entry), 0); },
       "short __cdecl KivNoteheadMods::CopyAttributes(const class KivEntryDetail &,const short)"},
  };
  for (const auto& refusal : refusals) {
    EXPECT_EQ(refusal.call(), 0);
    // At most 99 characters of the signature are expected in the message. The longest one here has
    // 89, so none of these is shortened.
    EXPECT_EQ(PendingText(),
              "Internal Application Error at " + refusal.context.substr(0, 99) + "->dynamic_cast failed.");
    // Cleared on each pass, so the next case is judged by its own error text.
    KivException::DiscardPending();
  }
}

TEST_F(KivNoteDetailTest, CopiesIntoAnotherDocumentKeepTheSlotDistanceAndTheFont) {
  standin::Document& source = Build(standin::Score().Staves(9).Music(3, 1, "4:c4@1"));
  KivTGFPtr from(3, 1, 0);
  KivCrossStaff cross(from.EntryAt(0));
  // One staff below the entry's staff 3. The copy keeps that distance rather than the number: 4 -
  // 3 = 1, and 7 + 1 gives staff 8 in the target.
  cross.Record().staff = 4;
  KivNoteheadMods head(from.EntryAt(0));
  head.Record().flags = 1;
  head.Record().font = 3;  // "Arial" in the source document
  standin::Document& target = Build(standin::Score().Staves(9).Music(7, 1, "4:c4@1"));
  // Font numbers count from 1 in this list, so Arial is 1 here though it is 3 in the source.
  // Copying the bare number would select Times New Roman.
  target.Fonts() = {u"Arial", u"Maestro", u"Times New Roman"};
  KivTGFPtr to(7, 1, 0);
  KivCrossStaff copied(to.EntryAt(0));
  copied.Record().noteId = 1;
  ASSERT_EQ(copied.CopyAttributes(cross, 0), 1);
  EXPECT_EQ(copied.Record().staff, 8) << "a slot below the entry's staff, as in the source";
  KivNoteheadMods font(to.EntryAt(0));
  ASSERT_EQ(font.CopyAttributes(head, 0), 1);
  EXPECT_EQ(font.Record().font, 1) << "the same font's number in this document";
  (void)source;
}

TEST_F(KivNoteDetailTest, ACreateTheHostRefusesLosesNothingAndSaysSo) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivNoteAlts stored(entry);
  stored.Record().bytes[2] = 1;
  ASSERT_EQ(stored.Commit(entry), 1);
  // A new detail at inci 0, never loaded: the host refuses to create a second record there.
  KivNoteAlts edit(entry);
  edit.Record().bytes[2] = 2;
  EXPECT_EQ(edit.Commit(entry), 0);
  EXPECT_EQ(PendingText(), "KivEntryDetail::Create->Unable to create Enigma Data. EXTAG is 'edAS'.");
  EXPECT_EQ(edit.Record().bytes[2], 2) << "the edit is still the caller's";
  EXPECT_EQ(edit.IsLoaded(), 0);
  EXPECT_EQ(kivtest::Stored(doc, KivNoteAltsBase::kTag, {7, 0})[2], 1);
  // The first error has to go before the next attempt: the last check just asks for some pending
  // text, which a leftover error would satisfy.
  KivException::DiscardPending();
  // Arms the next create to fail. The commit must then return 0 and leave the detail unloaded,
  // since no record stands behind it.
  host.ArmFailure("FX_CreateEData", 1);
  KivNoteheadMods head(entry);
  head.Record().percent = 50;
  KivNotePtr note(entry, 0);
  EXPECT_EQ(head.CommitForNote(note), 0);
  EXPECT_EQ(head.IsLoaded(), 0);
  EXPECT_FALSE(PendingText().empty());
}

// A copy note by note stops at the first write the host refuses: no later note is written past the error.
TEST_F(KivNoteDetailTest, ACopyStopsAtTheFirstWriteTheHostRefuses) {
  kivtest::LeavesUnsoundDocuments("the target's bits stay in a frame the test doesn't save");
  Build(standin::Score().Staves(2).Measures(1).Music(1, 1, "4:c4+e4+g4@7 2.r@8").Music(2, 1, "4:c4+e4+g4@17 2.r@18"));
  KivTGFPtr from(1, 1, 0);
  KivEntryPtr source = from.EntryAt(0);
  for (int16_t n = 0; n < 3; ++n) {
    KivNoteheadMods mods(source);
    // Percents of 50, 51 and 52 all differ from the neutral 100, so each source note really gets a
    // record to copy.
    mods.Record().percent = static_cast<uint16_t>(50 + n);
    KivNotePtr note(source, n);
    ASSERT_EQ(mods.CommitForNote(note), 1);
  }
  KivTGFPtr to(2, 1, 0);
  KivEntryPtr target = to.EntryAt(0);
  KivNoteheadMods sourceMods(source);
  KivNoteheadMods targetMods(target);
  // Armed after the source's three records are made, since those creates would otherwise use up
  // the count. The 2 lets the copy's first create through and refuses its second.
  host.ArmFailure("FX_CreateEData", 2);
  uint16_t changed = 0;
  EXPECT_EQ(targetMods.CopyNoteDetail(sourceMods, target, 1, 0, 0, &changed), 0);
  EXPECT_FALSE(PendingText().empty());
  std::vector<uint16_t> written;
  for (int16_t n = 0; n < 3; ++n) {
    // A new detail for each note reads what was stored, independently of the state the stopped
    // copy left in targetMods.
    KivNoteheadMods probe(target);
    written.push_back(probe.LoadForNote(KivNotePtr(target, n)));
  }
  EXPECT_EQ(written, (std::vector<uint16_t>{1, 0, 0})) << "note 1 copied; the refusal ends the copy";
}

}  // namespace
