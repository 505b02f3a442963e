// The entry-level copy by kind mask: each kind alone copies its records and entry bits and nothing else,
// all kinds copy everything, and a second copy adds nothing; onto another staff, another part and another
// document (the dependents carried or reused); clear and relink per kind with their out-flags; the cache of a
// source entry read after its document stopped being current; the host calls a copy makes per entry.
#include "library/copy/KivEntryDetailsCopy.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/notes/KivStemDetails.h"
#include "standin/host/RecordStore.h"
#include "tests/library/copy/EntryDetailsTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_entry_details_copy_test {

using kivtest::EntryDetailsTest;
using kivtest::kAllKinds;
using standin::Bytes;

// What a kind writes: a record of each tag named (twice when named twice: a smart shape's two marks), and
// the entry's and the notes' flag bits.
struct KindRow {
  // Goes to the copy alone as its mask, so any effect seen belongs to this one kind.
  uint64_t bit;
  // A repeated tag counts twice: the smart-shape rows name their mark tag two times because a
  // copied shape must add a mark at each end.
  std::vector<uint32_t> tags;
  // Compared with the XOR of the target's flags before and after the copy. The target must
  // therefore start without these bits, and a bit that changes without being listed fails the test
  // just as a missing one does.
  uint32_t entryBits = 0;
  uint32_t noteBits = 0;
  // Entry 1 carries a record for each tag in the table except "TSde", which sits on entry 3. That
  // row therefore copies 3 onto 13, the entry in the same place on staff 2.
  uint32_t source = 1;  // the entries copied
  uint32_t target = 11;
};

// Several kinds share one entry bit: six rows expect kEntryBeamAlterations, four
// kEntryNoteAlterations and two kEntryTieDotAlterations. Each is still the whole expected change,
// because every row is tried on a fresh score. Note values and position adjustments have no row
// here; other tests cover them.
std::vector<KindRow> KindRows() {
  return {
      {kEntryDetailTuplets, {KivTag("PT\3E")}, kEntryTupletStart},
      {kEntryDetailArticulations, {KivTag("MIde")}, kEntryArticulations},
      {kEntryDetailLyrics, {KivTag("EvdS"), KivTag("ELde")}, 0x100000},
      {kEntryDetailPrimaryBeamBreaks, {}, kEntryBeamBreak},
      {kEntryDetailCrossStaff, {KivTag("DCde")}, kEntryCrossStaff, kNoteCrossStaff},
      {kEntryDetailPrimaryBeamAlterations, {KivTag("HB\2E")}, kEntryBeamAlterations},
      {kEntryDetailSecondaryBeamAlterations, {KivTag("Hb\2E")}, kEntryBeamAlterations},
      {kEntryDetailSecondaryBeamBreaks, {KivTag("Bsde")}, 0x400},
      {kEntryDetailBeamExtensions, {KivTag("EUde")}, 0x4000},
      {kEntryDetailStemAlterations, {KivTag("TSde")}, kEntryBeamAlterations, 0, 3, 13},
      {kEntryDetailBeamedStemAlterations, {KivTag("tSde")}, kEntryBeamAlterations},
      {kEntryDetailCustomStems, {KivTag("USde")}, kEntryBeamAlterations},
      {kEntryDetailBeamStubDirections, {KivTag("bude")}, kEntryBeamAlterations},
      {kEntryDetailFrozenStems, {}, kEntryStemFrozen | kEntryStemUp},
      {kEntryDetailStemReversals, {}, 0x18},
      {kEntryDetailAccidentals, {KivTag("hA\2E")}, kEntryNoteAlterations},
      {kEntryDetailNoteheads, {KivTag("nc\2E")}, kEntryNoteAlterations},
      {kEntryDetailSmartShapes, {KivTag("xEde"), KivTag("xEde"), KivTag("xS\10O"), KivTag("xMto")}},
      {kEntryDetailTieStarts, {KivTag("sT\3E")}, kEntryTieDotAlterations, kNoteTieStart},
      {kEntryDetailTieEnds, {}, 0, kNoteTieEnd},
      {kEntryDetailDots, {KivTag("odde")}, kEntryTieDotAlterations},
      {kEntryDetailLyricSmartShapes, {KivTag("xLde"), KivTag("xLde"), KivTag("xS\10O"), KivTag("xMto")}},
      {kEntryDetailPercussionCodes, {KivTag("Cnde")}, kEntryNoteAlterations},
      {kEntryDetailNoteSizes, {KivTag("SAde")}, kEntryNoteAlterations},
  };
}

// Wraps a copy inside one document in what it needs around it: finding both frames, giving each
// entry a region, and saving the target. Tests that change the document or the part between
// reading and writing can't use it and set up the entries themselves.
class KivEntryDetailsCopyTest : public EntryDetailsTest {
 protected:
  // Copies entry `from` onto entry `to` (staff 1 and staff 2 of measure 1 in one document, or any two
  // entries), in regions of their staves' first measures, and saves the target's frame when it changed.
  uint16_t Copy(uint64_t kinds, uint32_t from, uint32_t to, uint16_t createMissing = 1,
                uint16_t* rebeam = nullptr, uint16_t* changed = nullptr, uint16_t clearIfMissing = 0) {
    // Both entries are looked up in the current document, so this helper can't copy from one
    // document to another.
    const standin::FrameKey at = Where(from);
    const standin::FrameKey on = Where(to);
    // The regions are handed over by address, so they are declared before the entry pointers and
    // outlive them.
    KivRegion sourceRegion(at.staff, at.measure);
    KivRegion targetRegion(on.staff, on.measure);
    KivEntryPtr source(from, at.staff, at.measure);
    KivEntryPtr target(to, on.staff, on.measure);
    source.SetRegion(&sourceRegion);
    target.SetRegion(&targetRegion);
    // The save below depends on this flag, so a caller that passes no pointer still gets one here.
    // Without it the new entry bits would never reach the stored frame that the tests read.
    uint16_t localChanged = 0;
    if (changed == nullptr) changed = &localChanged;
    const uint16_t result =
        CopyEntryDetails(target, kinds, source, createMissing, 0, rebeam, changed, clearIfMissing);
    // Only a changed target is saved. Records are written by the copy itself, but the flags and
    // fields of the entry stay in the loaded frame until SaveTGF stores them.
    if (*changed) {
      EXPECT_EQ(target.SaveTGF(), 1);
    }
    return result;
  }
  // The frame of an entry of the current document.
  standin::FrameKey Where(uint32_t entry) {
    // Searches all frames, so a test can name an entry by its number alone. A number that isn't
    // found records a test failure and gives back a default key; the caller isn't stopped.
    for (const auto& [key, frame] : host.CurrentDocument()->Frames().All())
      for (const EXENTRY& e : frame.entries)
        if (e.entryNumber == entry) return key;
    ADD_FAILURE() << "no entry " << entry;
    return {};
  }

  // The lines of the differences between two stores that don't name one of the tags.
  static std::vector<std::string> Unexpected(const standin::RecordStore& before,
                                             const standin::RecordStore& after,
                                             const std::vector<uint32_t>& tags) {
    // Walks the text of the difference line by line and keeps the lines that name no allowed tag.
    // An empty result means that nothing outside the list was touched.
    std::vector<std::string> lines;
    const std::string diff = standin::DiffStores(before, after);
    std::size_t at = 0;
    while (at < diff.size()) {
      // The last line may have no newline; find then gives npos, and the minimum turns that into
      // the end of the text. The next start lies past the size, which ends the loop.
      const std::size_t end = std::min(diff.find('\n', at), diff.size());
      const std::string line = diff.substr(at, end - at);
      at = end + 1;
      bool named = false;
      // A tag counts only with a space on each side, so its letters inside other text of the line
      // don't excuse that line.
      for (uint32_t tag : tags)
        if (line.find(" " + standin::TagText(tag) + " ") != std::string::npos) named = true;
      if (!named && !line.empty()) lines.push_back(line);
    }
    return lines;
  }
};

// Takes the state before and after one copy and checks both directions: the listed tags grow by
// the listed number, and nothing else in the records, flags, position or duration moves. The score
// is built anew for each row, so no kind profits from what an earlier row copied.
TEST_F(KivEntryDetailsCopyTest, EachKindAloneCopiesItselfAndNothingElse) {
  for (const KindRow& row : KindRows()) {
    SCOPED_TRACE("bit " + std::to_string(row.bit));
    standin::Document& doc = Rich();
    // A copy of the whole store, since the copy under test writes into the document's own. The
    // entry below is taken by value for the same reason: saving the frame may replace what the
    // pointer refers to.
    const standin::RecordStore before = doc.Records();
    const EXENTRY was = *StoredEntry(doc, row.target);
    ASSERT_EQ(Copy(row.bit, row.source, row.target), 1) << PendingText();
    EXPECT_EQ(PendingText(), "");
    std::vector<uint32_t> allowed = row.tags;
    allowed.push_back(KivTag("SMOS"));  // a measure's bit for its smart-shape links
    EXPECT_EQ(Unexpected(before, doc.Records(), allowed), std::vector<std::string>());
    // The expected growth is how often the row names the tag. For smart shapes "xEde" is named
    // twice, so its count must rise by 2, while "xMto" must rise by 1.
    for (uint32_t tag : row.tags)
      EXPECT_EQ(doc.Records().Keys(tag).size(),
                before.Keys(tag).size() + std::count(row.tags.begin(), row.tags.end(), tag))
          << standin::TagText(tag);
    const EXENTRY& is = *StoredEntry(doc, row.target);
    EXPECT_EQ(is.flags ^ was.flags, row.entryBits);
    uint32_t notes = 0;
    // Collects the changed bits of all notes into one value. This shows which bits moved, not on
    // which note; the test that copies all kinds compares the notes one by one.
    for (int k = 0; k < is.noteCount; ++k) notes |= is.notes[k].flags ^ was.notes[k].flags;
    EXPECT_EQ(notes, row.noteBits);
    EXPECT_EQ(is.positionAdjust, was.positionAdjust);
    EXPECT_EQ(is.duration, was.duration);
    // Drops any error left over by this row, so that it can't show up in the next row's
    // PendingText.
    KivException::DiscardPending();
  }
}

// Runs the same masks through copy, clear, relink and cache, since each of them reads the mask
// itself. The last value holds bits 30 to 63, all above the range 0x3FFFFFFF that kAllKinds is cut
// from, so unknown bits must be ignored as well.
TEST_F(KivEntryDetailsCopyTest, OptionsAloneAndAnEmptyMaskChangeNothing) {
  for (uint64_t kinds : {uint64_t{0}, uint64_t{0x4}, uint64_t{kEntryDetailTieAlterationsOnly},
                         uint64_t{kEntryDetailSingleNoteValues}, uint64_t{kEntryDetailMatchByPitch},
                         uint64_t{0xFFFFFFFFC0000000ull}}) {
    SCOPED_TRACE(kinds);
    standin::Document& doc = Rich();
    // Keeps the frames beside the records, because a stray entry bit or field would not show in a
    // comparison of records alone.
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    uint16_t rebeam = 0, changed = 0, deleted = 0;
    EXPECT_EQ(Copy(kinds, 1, 11, 1, &rebeam, &changed), 1);
    KivEntryPtr entry(11, 2, 1);
    EXPECT_EQ(ClearEntryDetails(entry, kinds, &deleted, &rebeam, &changed), 1);
    EXPECT_EQ(RelinkEntryDetails(entry, kinds, 0), 1);
    KivEnigmaCache cache(doc.Id(), 0, 0);
    KivEntryPtr source(1, 1, 1);
    EXPECT_EQ(CacheEntryDetails(source, kinds, cache), 1);
    EXPECT_FALSE(cache.HasItems());
    // The three flags are unsigned, so their sum is 0 only when each of them is.
    EXPECT_EQ(rebeam + changed + deleted, 0);
    EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "");
    EXPECT_TRUE(before.frames == doc.Frames());
  }
}

// The copy of the source entry (cached in its document; then `afterCaching` runs) onto entry 11 of another
// document.
uint16_t CopyAcross(standin::Host& host, standin::Document& source, standin::Document& target, uint64_t kinds,
                    uint64_t cachedKinds, const std::function<void()>& afterCaching = {}) {
  // The order matters: the entry is read and cached while the source document is current, and only
  // then does the target become current. From there on the source entry has to answer from its
  // cache. Giving fewer cachedKinds than kinds makes a copy that lacks some of its data.
  host.SetCurrentDocument(source.Id());
  KivRegion sourceRegion(1, 1);
  KivEntryPtr from(1, 1, 1);
  from.SetRegion(&sourceRegion);
  KivEnigmaCache cache(source.Id(), 0, 0);
  EXPECT_EQ(CacheEntryDetails(from, cachedKinds, cache), 1);
  // Applies when custom stems are to be copied but were left out of the cached kinds. The cache
  // then holds a stem record that names a shape, but not that shape, so the copy gets as far as
  // the stem and fails on what it depends on.
  if (kinds & ~cachedKinds & kEntryDetailCustomStems) {
    // The stem's record alone, without its shape.
    KivCustomStem stem(from);
    stem.Clear(0);
    EXPECT_EQ(stem.Load(), 1);
    EXPECT_EQ(stem.CacheRecord(cache), 1);
  }
  // Runs between caching and copying, so a caller can alter the source document and see whether
  // the copy still depends on it.
  if (afterCaching) afterCaching();
  host.SetCurrentDocument(target.Id());
  // Must come before CopyEntryDetails: it ties the source entry to the data read from its own
  // document, which is no longer the current one.
  from.SetCache(&cache);
  KivRegion targetRegion(2, 1);
  KivEntryPtr to(11, 2, 1);
  to.SetRegion(&targetRegion);
  uint16_t changed = 0;
  const uint16_t result = CopyEntryDetails(to, kinds, from, 1, 0, nullptr, &changed, 0);
  // Depends on the changed flag and not on the result. A failed copy that still reports a change
  // is saved too, so leftovers of it would show in the stored entry.
  if (changed) {
    EXPECT_EQ(to.SaveTGF(), 1);
  }
  return result;
}

// Copies every kind at once, then repeats the same copy and expects no difference in records or
// frames. The repeat is what catches smart shapes, which could otherwise gain a second shape and
// further marks each time.
TEST_F(KivEntryDetailsCopyTest, AllKindsCopyEverythingAndASecondCopyAddsNothing) {
  standin::Document& doc = Rich();
  const standin::RecordStore before = doc.Records();
  uint16_t rebeam = 0, changed = 0;
  ASSERT_EQ(Copy(kAllKinds, 1, 11, 1, &rebeam, &changed), 1) << PendingText();
  EXPECT_EQ(rebeam, 1);
  // Rows copied from entry 3 give no tags here, since only entry 1 is copied. The check asks for
  // growth and not for an exact number because tags are shared: both smart-shape kinds add to
  // "xS\10O" and "xMto".
  for (const KindRow& row : KindRows())
    for (uint32_t tag : row.source == 1 ? row.tags : std::vector<uint32_t>())
      EXPECT_GT(doc.Records().Keys(tag).size(), before.Keys(tag).size()) << standin::TagText(tag);
  const EXENTRY source = *StoredEntry(doc, 1);
  const EXENTRY target = *StoredEntry(doc, 11);
  // The unary plus passes a plain value, where gtest would otherwise take a reference to the
  // member itself.
  EXPECT_EQ(+target.flags, +source.flags)
      << "every kind's bit, the stem frozen up and reversed, the beam break";
  EXPECT_EQ(+target.positionAdjust, 36);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(+target.notes[k].flags, +source.notes[k].flags) << k;

  // Taken after the first copy, so it is the state that the second one has to leave alone.
  const standin::Document::Snapshot once = doc.TakeSnapshot();
  ASSERT_EQ(Copy(kAllKinds, 1, 11), 1) << PendingText();
  EXPECT_EQ(standin::DiffStores(once.records, doc.Records()), "");
  EXPECT_TRUE(once.frames == doc.Frames());
}

// Numbers that point to other records can't be copied as they stand, since the target numbers its
// own. The checks therefore follow each reference: articulation definition 1 becomes 2, shape 4
// becomes 1, and the lyric is compared by its text.
TEST_F(KivEntryDetailsCopyTest, IntoAnotherDocumentTheDependentsComeAlongOrAreTakenWhenEqual) {
  kivtest::LeavesUnsoundDocuments(
      "the source's details dropped once cached, to show that the copy reads the cache");
  standin::Document& source = Rich();
  standin::Document& target = Rich(false);
  // The target has the source's articulation definition already (as number 2).
  standin::Records(target).Put(
      kArticulationDefinitionTag, {2, 0},
      standin::ArticulationDefinition({.mainChar = 0xE4A0, .mainFont = 1, .placement = 4}));
  // The copy reads the cache, not the source document: its entry details are gone by then.
  auto dropDetails = [&source] {
    // The smart-shape tags are left in place, so only the other kinds are shown here to come from
    // the cache.
    for (const KindRow& row : KindRows())
      for (uint32_t tag : row.tags)
        if (tag != KivTag("xEde") && tag != KivTag("xLde") && tag != KivTag("xS\10O") &&
            tag != KivTag("xMto"))
          for (const standin::RecordKey& key : source.Records().Keys(tag)) source.Records().Drop(tag, key);
  };
  ASSERT_EQ(CopyAcross(host, source, target, kAllKinds, kAllKinds, dropDetails), 1) << PendingText();

  // Reads one little-endian 16-bit word at a byte offset, so offset 2 is the second word. A
  // missing or short record gives -1, which no stored word can equal because the bytes are joined
  // without a sign.
  auto word = [&](uint32_t tag, std::initializer_list<int32_t> key, std::size_t at) {
    const Bytes bytes = kivtest::Stored(target, tag, key);
    return bytes.size() < at + 2 ? -1 : bytes[at] | bytes[at + 1] << 8;
  };
  EXPECT_EQ(word(KivTag("MIde"), {11, 0}, 0), 2) << "the equal definition taken";
  // The count stays at the one definition put in by hand. A copy that didn't compare definitions
  // by content would have added a second.
  EXPECT_EQ(target.Records().Keys(kArticulationDefinitionTag).size(), 1u) << "none made";
  // The source's stem names shape 4. The target has no shape yet, so the copied one gets number 1,
  // and the stem record must carry that new number.
  const int shape = word(KivTag("USde"), {11, 0}, 0);
  EXPECT_EQ(shape, 1) << "the stem's shape copied, numbered in the target";
  EXPECT_FALSE(kivtest::Stored(target, kShapeDefinitionTag, {shape, 0}).empty());
  // The text is looked up through the number stored in the copied record, so the check holds
  // whatever number the target gave the lyric.
  const int lyric = word(KivTag("EvdS"), {11, 0}, 0);
  EXPECT_EQ(standin::RawText(target, KivTag("evxt"), static_cast<uint16_t>(lyric)), u"la la");
  EXPECT_EQ(word(KivTag("EvdS"), {11, 0}, 2), 1) << "the syllable";
  // The source shows a note of staff 1 on staff 2. The copy keeps the distance and not the staff
  // number: the target entry is on staff 2, so 2 + 1 gives 3.
  EXPECT_EQ(word(KivTag("DCde"), {11, 0}, 2), 3) << "one slot below the entry's staff, as in the source";
  EXPECT_EQ(word(KivTag("HB\2E"), {11, 0}, 0), 10);
  EXPECT_EQ(word(KivTag("sT\3E"), {11, 0}, 2), 5);
  EXPECT_EQ(word(KivTag("nc\2E"), {11, 0}, 0), 2) << "the second note's";
  // The shape ran from entry 1 to entry 2, so its copy has to run from 11 to 12 and leave one mark
  // on each.
  EXPECT_EQ(standin::SmartShapeMarks(target, 11, KivTag("xEde")).size(), 1u);
  EXPECT_EQ(standin::SmartShapeMarks(target, 12, KivTag("xEde")).size(), 1u);
  EXPECT_EQ(standin::SmartShapeMarks(target, 11, KivTag("xLde")).size(), 1u);
  const EXENTRY entry = *StoredEntry(target, 11);
  // kEntryNote is masked out because kRichEntryFlags doesn't contain it.
  EXPECT_EQ(entry.flags & ~kEntryNote, kivtest::kRichEntryFlags);
  EXPECT_EQ(+entry.positionAdjust, 36);
}

// Source and target are the same document seen from two parts. The copy goes through a cache as it
// does between documents, yet it must keep the definition numbers, since they already mean the
// same thing on both sides.
TEST_F(KivEntryDetailsCopyTest, FromAnotherPartTheDefinitionsAreTheDocumentsOwn) {
  kivtest::LeavesUnsoundDocuments(
      "details copied onto an entry whose bits stay in a frame the test doesn't save");
  standin::Document& doc = Rich(true, {1});
  const standin::RecordStore before = doc.Records();
  // Part 1 has to be current while the entry is read and cached; the score is made current again
  // before the target entry is loaded.
  FX_SetCurrentPartID(1);
  KivRegion sourceRegion(1, 1);
  KivEntryPtr from(1, 1, 1);
  from.SetRegion(&sourceRegion);
  KivEnigmaCache cache(doc.Id(), 1, 1);
  ASSERT_EQ(CacheEntryDetails(from, kAllKinds, cache), 1) << PendingText();
  FX_SetCurrentPartID(0);
  from.SetCache(&cache);
  KivRegion targetRegion(2, 1);
  KivEntryPtr to(11, 2, 1);
  to.SetRegion(&targetRegion);
  ASSERT_EQ(CopyEntryDetails(to, kAllKinds, from, 1, 0, nullptr, nullptr, 0), 1) << PendingText();
  // Equal counts show that no articulation definition, shape or lyric text was duplicated within
  // the document.
  for (uint32_t tag : {kArticulationDefinitionTag, kShapeDefinitionTag, KivTag("evxt")})
    EXPECT_EQ(doc.Records().Keys(tag).size(), before.Keys(tag).size()) << standin::TagText(tag);
  EXPECT_EQ(kivtest::Stored(doc, KivTag("MIde"), {11, 0})[0],
            kivtest::Stored(doc, KivTag("MIde"), {1, 0})[0]);
  EXPECT_EQ(kivtest::Stored(doc, KivTag("USde"), {11, 0}), kivtest::Stored(doc, KivTag("USde"), {1, 0}));
  EXPECT_EQ(kivtest::Stored(doc, KivTag("EvdS"), {11, 0}), kivtest::Stored(doc, KivTag("EvdS"), {1, 0}));
}

TEST_F(KivEntryDetailsCopyTest, WithinOneFrameAndBetweenNotesAndRests) {
  // The music fills 4 of the 5 quarters. The two value copies below that take effect each lengthen
  // an eighth to a quarter, which uses up exactly the remaining quarter, so the measure never
  // overflows.
  standin::Document& doc = Build(standin::Score().Staves(1).Measures(1).Time(5, 4).Music(
      1, 1, "8:c4{200000}@1 8:d4@2 4r@3 8r@4 8:e4@5 4:f4@6"));
  standin::Records(doc).Put(KivTag("MIde"), {1, 0}, kivtest::Words(14, {1}));
  ASSERT_EQ(Copy(kEntryDetailArticulations | kEntryDetailNoteValues, 1, 2), 1);
  EXPECT_EQ(kivtest::Stored(doc, KivTag("MIde"), {2, 0})[0], 1) << "the definition";
  EXPECT_TRUE(StoredEntry(doc, 2)->flags & kEntryArticulations);
  EXPECT_EQ(doc.Records().Keys(KivTag("MIde")).size(), 2u) << "the source keeps its own";

  struct Case {
    uint32_t from, to;
    int16_t value;
    uint16_t changed;
  };
  // Values are copied between notes or between rests, never across. Rest 3 onto note 5 leaves 512
  // and reports no change; rest 3 onto rest 4 and note 6 onto note 5 both turn 512 into 1024. A
  // change of value also asks for rebeaming, so both flags agree.
  for (const Case& c : {Case{3, 5, 512, 0}, Case{3, 4, 1024, 1}, Case{6, 5, 1024, 1}}) {
    uint16_t rebeam = 0, changed = 0;
    ASSERT_EQ(Copy(kEntryDetailNoteValues, c.from, c.to, 1, &rebeam, &changed), 1);
    EXPECT_EQ(+StoredEntry(doc, c.to)->duration, c.value) << c.from << " onto " << c.to;
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(rebeam, c.changed);
  }
}

// A copy is all or nothing for the target entry. The custom stem is made to fail for want of its
// cached shape, and records of kinds other than the stem, together with the entry's own fields,
// must then be as they were.
TEST_F(KivEntryDetailsCopyTest, AKindThatFailsTakesBackTheKindsBeforeAndAfterIt) {
  standin::Document& source = Rich();
  standin::Document& target = Rich(false);
  const std::vector<uint32_t> tags = {KivTag("PT\3E"), KivTag("MIde"), KivTag("tSde"), KivTag("bude"),
                                      KivTag("hA\2E"), KivTag("xEde"), KivTag("sT\3E"), KivTag("odde"),
                                      KivTag("USde")};
  // Holds what the target had under each tag before the copy, in the order of tags, so the loop
  // below can compare by index.
  std::vector<Bytes> stored;
  for (uint32_t tag : tags) stored.push_back(kivtest::Stored(target, tag, {11, 0}));
  const EXENTRY was = *StoredEntry(target, 11);
  EXPECT_EQ(CopyAcross(host, source, target, kAllKinds, kAllKinds & ~kEntryDetailCustomStems), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivEnigmaData::CopyWithDependents->Source data not cached.");
  for (std::size_t k = 0; k < tags.size(); ++k)
    EXPECT_EQ(kivtest::Stored(target, tags[k], {11, 0}), stored[k]) << standin::TagText(tags[k]);
  const EXENTRY entry = *StoredEntry(target, 11);
  EXPECT_EQ(+entry.positionAdjust, +was.positionAdjust) << "the last step";
  EXPECT_EQ(+entry.flags, +was.flags);
  EXPECT_EQ(+entry.flags2, +was.flags2);
}

// Copies the same source entry into a score of 3 measures and into one of 40, and expects the same
// number of host calls. A search through all measures or records would make the larger one cost
// more.
TEST_F(KivEntryDetailsCopyTest, ACopysHostCallsDontGrowWithTheDocument) {
  standin::Document& source = Rich();
  // Targets whose stems are fixed: no metrics are asked for.
  auto target = [&](int measures) -> standin::Document& {
    standin::Score score;
    score.Staves(3).Measures(measures).Music(1, 1, "8:c4+e4@1 8:d4@2 4:e4@3 2:f4@4");
    score.Music(2, 1, "8:c4+e4{101}@11 8:d4{101}@12 4:e4@13 2:f4@14").Music(2, 2, "1:g4@15");
    // Fills the added measures of staff 2, the staff copied onto, so that the larger document
    // really has more entries and frames to look through.
    for (int measure = 3; measure <= measures; ++measure) score.Music(2, measure, "8:c4+e4 8:d4 4:e4 2:f4");
    return Build(score);
  };
  standin::Document& small = target(3);
  standin::Document& large = target(40);
  std::vector<uint64_t> calls;
  std::vector<std::map<std::string, int>> perFunction;
  for (standin::Document* target : {&small, &large}) {
    // Resets the record of calls, so that building the documents and the previous round don't
    // count.
    host.ClearCalls();
    ASSERT_EQ(CopyAcross(host, source, *target, kAllKinds, kAllKinds), 1) << PendingText();
    calls.push_back(host.CallCount());
    std::map<std::string, int> each;
    for (const auto& call : host.Calls()) ++each[call.name];
    perFunction.push_back(each);
  }
  EXPECT_EQ(calls[0], calls[1]);
  // Runs only to name the functions behind a differing total. Indexing the small document's map
  // adds a 0 for a function it never called, so such a function is listed as well.
  for (const auto& [function, n] : perFunction[1])
    if (perFunction[0][function] != n)
      ADD_FAILURE() << function << " " << perFunction[0][function] << " " << n;
}

// The records of an entry under a tag.
std::size_t RecordsOf(const standin::Document& doc, uint32_t tag, uint32_t entry) {
  // Counts the keys by their first number alone, so records of the entry are found whatever the
  // rest of their key is.
  std::size_t count = 0;
  for (const standin::RecordKey& key : doc.Records().Keys(tag))
    if (static_cast<uint32_t>(key.cmper1) == entry) ++count;
  return count;
}

// Each row starts from the full score, where entry 1 has several records behind every shared bit.
// Clearing "HB\2E" alone therefore leaves kEntryBeamAlterations on, while clearing "TSde" on entry
// 3, the only such record there, takes it off.
TEST_F(KivEntryDetailsCopyTest, ClearingAKindDeletesItsRecordsAndTheBitsNoOtherRecordKeeps) {
  // The records of entry 1 (3 for the stem alteration) that go, the entry bits that go and come, the note
  // bits that go; the bits other kinds share (0x80, 0x400000, 0x1000) stay with their records.
  struct Row {
    uint64_t kinds;
    std::vector<uint32_t> tags;
    // The expected flags are the old ones without cleared and with set. For the primary beam
    // break, set names a bit that entry 1 already has, so its flags end as they began although the
    // clear reports a change.
    uint32_t cleared = 0;
    uint32_t set = 0;
    uint32_t notesCleared = 0;
    uint32_t entry = 1;
  };
  const std::vector<Row> rows = {
      {kEntryDetailTuplets, {KivTag("PT\3E")}, kEntryTupletStart},
      {kEntryDetailArticulations, {KivTag("MIde")}, kEntryArticulations},
      {kEntryDetailLyrics, {KivTag("EvdS"), KivTag("ELde")}, 0x100000},
      {kEntryDetailPrimaryBeamBreaks, {}, 0, kEntryBeamBreak},
      {kEntryDetailCrossStaff, {KivTag("DCde")}, kEntryCrossStaff, 0, kNoteCrossStaff},
      {kEntryDetailPrimaryBeamAlterations, {KivTag("HB\2E")}},
      {kEntryDetailSecondaryBeamAlterations, {KivTag("Hb\2E")}},
      {kEntryDetailSecondaryBeamBreaks, {KivTag("Bsde")}, 0x400},
      {kEntryDetailBeamExtensions, {KivTag("EUde")}, 0x4000},
      {kEntryDetailStemAlterations, {KivTag("TSde")}, kEntryBeamAlterations, 0, 0, 3},
      {kEntryDetailBeamedStemAlterations, {KivTag("tSde")}},
      {kEntryDetailCustomStems, {KivTag("USde")}},
      {kEntryDetailBeamStubDirections, {KivTag("bude")}},
      {kEntryDetailFrozenStems, {}, kEntryStemFrozen | kEntryStemUp},
      {kEntryDetailStemReversals, {}, 0x18},
      {kEntryDetailAccidentals, {KivTag("hA\2E")}},
      {kEntryDetailNoteheads, {KivTag("nc\2E")}},
      {kEntryDetailSmartShapes, {KivTag("xEde")}},
      {kEntryDetailTieStarts, {KivTag("sT\3E")}, 0, 0, kNoteTieStart},
      {kEntryDetailTieStarts | kEntryDetailTieAlterationsOnly, {KivTag("sT\3E")}},
      {kEntryDetailTieEnds, {}, 0, 0, kNoteTieEnd},
      {kEntryDetailDots, {KivTag("odde")}},
      {kEntryDetailLyricSmartShapes, {KivTag("xLde")}},
      {kEntryDetailPercussionCodes, {KivTag("Cnde")}},
      {kEntryDetailNoteSizes, {KivTag("SAde")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("kinds " + std::to_string(row.kinds));
    standin::Document& doc = Rich();
    const standin::RecordStore before = doc.Records();
    const EXENTRY was = *StoredEntry(doc, row.entry);
    const standin::FrameKey at = Where(row.entry);
    KivRegion region(at.staff, at.measure);
    KivEntryPtr entry(row.entry, at.staff, at.measure);
    entry.SetRegion(&region);
    // The 9 shows that ClearEntryDetails writes this result itself: the tie-end row expects 0 and
    // would fail if the value were left as it came in.
    uint16_t deleted = 9, rebeam = 0, changed = 0;
    ASSERT_EQ(ClearEntryDetails(entry, row.kinds, &deleted, &rebeam, &changed), 1) << PendingText();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(deleted, row.kinds == kEntryDetailTieEnds ? 0 : 1) << "a flag-only kind's bits are its record";
    // Of all the kinds cleared here, only the tuplets ask for new beams.
    EXPECT_EQ(rebeam, row.kinds == kEntryDetailTuplets ? 1 : 0);
    ASSERT_EQ(entry.SaveTGF(), 1);
    std::vector<uint32_t> allowed = row.tags;
    // Clearing a mark deletes the whole shape, so its own record, its "xMto" record and the
    // measure's link bit may change too.
    if (row.kinds & (kEntryDetailSmartShapes | kEntryDetailLyricSmartShapes))
      allowed.insert(allowed.end(), {KivTag("xS\10O"), KivTag("xMto"), KivTag("xLde"), KivTag("SMOS")});
    EXPECT_EQ(Unexpected(before, doc.Records(), allowed), std::vector<std::string>());
    for (uint32_t tag : row.tags) EXPECT_EQ(RecordsOf(doc, tag, row.entry), 0u) << standin::TagText(tag);
    const EXENTRY is = *StoredEntry(doc, row.entry);
    EXPECT_EQ(+is.flags, (was.flags & ~row.cleared) | row.set);
    for (int k = 0; k < is.noteCount; ++k)
      EXPECT_EQ(+is.notes[k].flags, was.notes[k].flags & ~row.notesCleared);
    KivException::DiscardPending();
  }
}

// Both orders are tried, so the bit can't be tied to just one of the two kinds; clearing both at
// once must remove it.
TEST_F(KivEntryDetailsCopyTest, ASharedBitStaysWhileAnotherKindKeepsARecord) {
  // The note sizes and the percussion codes share the entry's bit 0x400000; entry 1 has one record of each.
  struct Row {
    uint64_t kinds;
    std::vector<uint32_t> left;
  };
  const std::vector<Row> rows = {
      {kEntryDetailNoteSizes, {KivTag("Cnde")}},
      {kEntryDetailPercussionCodes, {KivTag("SAde")}},
      {kEntryDetailNoteSizes | kEntryDetailPercussionCodes, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("kinds " + std::to_string(row.kinds));
    standin::Document& doc = Build(standin::Score().Measures(1).Music(1, 1, "4:c4{400000}@1 4@2 2@3"));
    standin::Records(doc)
        .Put(KivTag("SAde"), {1, 0}, kivtest::Words(10, {0, 90}))
        .Put(KivTag("Cnde"), {1, 0}, kivtest::Words(10, {1, 35}));
    KivEntryPtr entry(1, 1, 1);
    uint16_t deleted = 0;
    ASSERT_EQ(ClearEntryDetails(entry, row.kinds, &deleted, nullptr, nullptr), 1) << PendingText();
    ASSERT_EQ(entry.SaveTGF(), 1);
    for (uint32_t tag : {KivTag("SAde"), KivTag("Cnde")}) {
      const bool kept = std::count(row.left.begin(), row.left.end(), tag) != 0;
      EXPECT_EQ(RecordsOf(doc, tag, 1), kept ? 1u : 0u) << standin::TagText(tag);
    }
    EXPECT_EQ((StoredEntry(doc, 1)->flags & kEntryNoteAlterations) != 0, !row.left.empty());
  }
}

// Entry 3 ends its copied shape on entry 4 in the same frame, and entry 4 ends it on entry 5 in
// the next measure. The second case makes the copy reach an end entry outside the target's frame.
TEST_F(KivEntryDetailsCopyTest, ALyricShapesCopyMarksItsEndEntryWithoutTheEntryBit) {
  // A shape from the lyric on entry 1 to entry 2, marked under "xLde" at both ends, copied onto entry 3
  // (its end in the target's frame) and onto entry 4 (its end in the next measure's frame).
  for (uint32_t target : {3u, 4u}) {
    SCOPED_TRACE("onto " + std::to_string(target));
    standin::Document& doc =
        Build(standin::Score().Measures(2).Music(1, 1, "4@1 4@2 4@3 4@4").Music(1, 2, "1@5"));
    const auto shape =
        static_cast<uint16_t>(standin::PutSmartShape(doc, kivtest::NoteShape(1, 1, 1, 1, 1, 2)));
    standin::RecordStore& records = doc.Records();
    // PutSmartShape marks both ends under "xEde", so the marks are moved to the lyric tag by hand.
    // The bytes are copied before the key is removed, as Find only points into the store.
    for (int32_t number : {1, 2}) {
      const standin::RecordKey key = records.Under(KivTag("xEde"), number).front().first;
      const Bytes mark = *records.Find(KivTag("xEde"), key);
      records.Remove(KivTag("xEde"), key);
      standin::RecordKey at{number, -1, -1};
      records.Create(KivTag("xLde"), at, mark);
    }
    standin::FrameKey key;
    std::size_t index = 0;
    const standin::Frame* frame = doc.Frames().FindEntry(1, 1, 1, &key, &index);
    std::vector<EXENTRY> entries = frame->entries;
    // The entry bit goes with "xEde" marks, which are gone now. It has to be off at the start, or
    // the last check couldn't tell whether the copy had set it.
    for (EXENTRY& entry : entries) entry.flags2 &= static_cast<uint16_t>(~kEntry2SmartShapeMarks);
    doc.Frames().Put(key, std::move(entries), frame->number);

    KivRegion region(1, 1);
    // Entry 5 lies in measure 2, so the region has to take in that measure for the second case.
    region.endMeas = 2;
    KivEntryPtr from(1, 1, 1), to(target, 1, 1);
    from.SetRegion(&region);
    to.SetRegion(&region);
    ASSERT_EQ(CopyEntryDetails(to, kEntryDetailLyricSmartShapes, from, 1, 0, nullptr, nullptr, 0), 1)
        << PendingText();
    ASSERT_EQ(to.SaveTGF(), 1);
    // The source shape spans one entry, from 1 to 2, so the copy ends one entry after its target.
    const uint32_t end = target + 1;
    ASSERT_EQ(standin::SmartShapeMarks(doc, target, KivTag("xLde")).size(), 1u);
    // The copy has to be a shape of its own; marking the new entries with the source's number
    // would tie them to the old shape.
    EXPECT_NE(standin::SmartShapeMarks(doc, target, KivTag("xLde")).front(), shape);
    EXPECT_EQ(standin::SmartShapeMarks(doc, end, KivTag("xLde")),
              standin::SmartShapeMarks(doc, target, KivTag("xLde")));
    EXPECT_TRUE(standin::SmartShapeMarks(doc, end, KivTag("xEde")).empty());
    EXPECT_EQ(StoredEntry(doc, end)->flags2 & kEntry2SmartShapeMarks, 0);
  }
}

// Only entry 1 is cleared, but both shapes also end on entry 2. The marks and the entry bit there
// must go too, or entry 2 would point to shapes that no longer exist.
TEST_F(KivEntryDetailsCopyTest, ClearingASmartShapeMarkDeletesTheShapeWithBothMarks) {
  standin::Document& doc = Rich();
  KivRegion region(1, 1);
  KivEntryPtr entry(1, 1, 1);
  entry.SetRegion(&region);
  uint16_t deleted = 0;
  ASSERT_EQ(ClearEntryDetails(entry, kEntryDetailSmartShapes | kEntryDetailLyricSmartShapes, &deleted,
                              nullptr, nullptr),
            1)
      << PendingText();
  ASSERT_EQ(entry.SaveTGF(), 1);
  EXPECT_TRUE(doc.Records().Keys(KivTag("xS\10O")).empty());
  EXPECT_TRUE(doc.Records().Keys(KivTag("xMto")).empty());
  for (uint32_t number : {1u, 2u}) {
    EXPECT_TRUE(standin::SmartShapeMarks(doc, number, KivTag("xEde")).empty()) << number;
    EXPECT_TRUE(standin::SmartShapeMarks(doc, number, KivTag("xLde")).empty()) << number;
    EXPECT_FALSE(StoredEntry(doc, number)->flags2 & kEntry2SmartShapeMarks) << number;
  }
}

// Entry 2 has no records of these kinds, so this covers the fields and bits held in the entry
// itself. The results are read through the entry pointer because the frame isn't saved.
TEST_F(KivEntryDetailsCopyTest, ClearingThePositionAdjustmentAndFieldsWithoutRecords) {
  standin::Document& doc = Rich();
  KivEntryPtr entry(2, 1, 1);
  uint16_t deleted = 0, changed = 0;
  ASSERT_EQ(ClearEntryDetails(entry, kEntryDetailPositionAdjustments | kEntryDetailNoteValues, &deleted,
                              nullptr, &changed),
            1);
  EXPECT_EQ(changed, 1) << "the field set to 0, though it was 0";
  EXPECT_EQ(+entry.Entry()->positionAdjust, 0);
  EXPECT_EQ(+entry.Entry()->duration, 512) << "note values are not cleared";
  // An entry that carries a kind's bit without its record loses the bit.
  entry.Entry()->flags |= kEntryArticulations;
  changed = 0;
  ASSERT_EQ(ClearEntryDetails(entry, kEntryDetailArticulations, &deleted, nullptr, &changed), 1);
  EXPECT_FALSE(entry.Entry()->flags & kEntryArticulations);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(changed, 1);
  (void)doc;
}

// Gives part 1 versions of two records that differ from the score's and expects the relink to
// bring them back to the score's bytes. Position adjustments and frozen stems are left out of the
// mask; the next test covers them, as a part keeps those in a record of entry fields.
TEST_F(KivEntryDetailsCopyTest, RelinkingMakesThePartsFollowTheScore) {
  standin::Document& doc = Rich(true, {1});
  // Part 1 keeps its own versions of a beam alteration and of the slur.
  standin::Records(doc).InPart(1).Put(KivTag("HB\2E"), {1, 0}, kivtest::Words(20, {99}));
  // Starts from the score's own slur and changes one byte, so the part's version stays a valid
  // shape that differs in a single value.
  Bytes slur = kivtest::Stored(doc, KivTag("xS\10O"), {1, 0});
  slur[14] = 77;  // its start's horizontal adjustment
  standin::Records(doc).InPart(1).Put(KivTag("xS\10O"), {1, 0}, slur);
  const Bytes scoreAlteration = kivtest::Stored(doc, KivTag("HB\2E"), {1, 0});
  const Bytes scoreSlur = kivtest::Stored(doc, KivTag("xS\10O"), {1, 0});

  KivRegion region(1, 1);
  KivEntryPtr entry(1, 1, 1);
  entry.SetRegion(&region);
  ASSERT_EQ(
      RelinkEntryDetails(entry, kAllKinds & ~kEntryDetailPositionAdjustments & ~kEntryDetailFrozenStems, 0),
      1)
      << PendingText();
  EXPECT_EQ(kivtest::Stored(doc, KivTag("HB\2E"), {1, 0}, 1), scoreAlteration);
  EXPECT_EQ(kivtest::Stored(doc, KivTag("xS\10O"), {1, 0}, 1), scoreSlur);
  EXPECT_EQ(kivtest::Stored(doc, KivTag("HB\2E"), {1, 0}), scoreAlteration) << "the score's version stays";
  EXPECT_EQ(FX_GetCurrentPartID(), 0);
}

// In a part the relink works the other way round from the score: the part's own values are written
// to the score's entry and the part's record is deleted. Run in the score, it deletes the record
// without changing the stored entry.
TEST_F(KivEntryDetailsCopyTest, RelinkingInAPartGivesTheScoreThePartsOwnEntryFields) {
  standin::Document& doc = Rich(false, {1});
  // In part 1 entry 2 is frozen up and moved by 24 (its record of the part's fields).
  Bytes fields(10, 0);
  // The adjustment is the first word of the record and the low 16 bits of the flags are the
  // second, each with its low byte first.
  fields[0] = 24;
  fields[2] = static_cast<uint8_t>(kEntryStemFrozen | kEntryStemUp);
  fields[3] = static_cast<uint8_t>((kEntryStemFrozen | kEntryStemUp) >> 8);
  doc.ViewRecords(1).Put(KivTag("PEde"), standin::RecordKey{2, -1, 0}, fields);

  FX_SetCurrentPartID(1);
  KivEntryPtr inPart(2, 1, 1);
  ASSERT_EQ(+inPart.Entry()->positionAdjust, 24) << "the part shows its own fields";
  // The mask names only the position adjustments, yet the score is expected to gain the frozen
  // stem as well: one record holds both, and it goes over as a whole.
  ASSERT_EQ(RelinkEntryDetails(inPart, kEntryDetailPositionAdjustments, 1), 1) << PendingText();
  EXPECT_EQ(FX_GetCurrentPartID(), 1);
  EXPECT_EQ(doc.ViewRecords(1).Keys(KivTag("PEde")).size(), 0u) << "the part follows the score again";
  const EXENTRY score = *StoredEntry(doc, 2);
  EXPECT_EQ(+score.positionAdjust, 24);
  EXPECT_EQ(score.flags & (kEntryStemFrozen | kEntryStemUp), kEntryStemFrozen | kEntryStemUp);

  // In the score the relink only deletes the record.
  FX_SetCurrentPartID(0);
  doc.Records().Put(KivTag("PEde"), standin::RecordKey{2, -1, 0}, fields);
  KivEntryPtr inScore(2, 1, 1);
  // Changes only the loaded entry. The stored one must still read 24 at the end, which shows that
  // the relink in the score doesn't save the frame.
  inScore.Entry()->positionAdjust = 5;
  ASSERT_EQ(RelinkEntryDetails(inScore, kEntryDetailFrozenStems | kEntryDetailPositionAdjustments, 1), 1);
  EXPECT_EQ(doc.Records().Keys(KivTag("PEde")).size(), 0u);
  EXPECT_EQ(+StoredEntry(doc, 2)->positionAdjust, 24);
}

}  // namespace
