// From a grace note to the note it belongs to, how far a note lies outside the staff's lines, the extent of
// noteheads on ledger lines, and the entry details put back as a plain entry has them (custom stems without
// a shape, no notehead modifications).
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "library/host/KivTag.h"
#include "library/layout/KivMetricsCache.h"
#include "library/measures/KivStaff.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivEntryPtr.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_entry_navigation_test {

using kivtest::EntryTest;
using kivtest::Stored;
namespace tags = standin::tags;

constexpr uint32_t kUpStem = KivTag("USde");
constexpr uint32_t kDownStem = KivTag("lsde");
constexpr uint32_t kNoteheads = KivTag("nc\2E");

class KivEntryNavigationTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    KivMetricsCache::Clear();
  }
  // The entry numbers from an entry on, one step at a time.
  static std::vector<uint32_t> VoiceFrom(KivEntryPtr entry) {
    std::vector<uint32_t> numbers;
    for (int guard = 0; !entry.IsEmpty() && guard < 20; ++guard) {
      numbers.push_back(entry.EntryNumber());
      entry = entry.NextInMeasureVoice();
    }
    return numbers;
  }
  // The ledger-line extensions of the document's line preferences (bytes 18 and 20 of "lOfp").
  static void LedgerExtensions(standin::Document& doc, int16_t left, int16_t right) {
    standin::Bytes prefs = Stored(doc, KivTag("lOfp"), {0});
    prefs = standin::WithWord(prefs, 18, static_cast<uint16_t>(left));
    prefs = standin::WithWord(prefs, 20, static_cast<uint16_t>(right));
    standin::Records(doc).Put(KivTag("lOfp"), {0}, prefs);
  }
};

TEST_F(KivEntryNavigationTest, AGraceNoteBelongsToTheFirstNoteAfterItInItsVoice) {
  const struct {
    const char* music;
    int16_t grace;     // the index of the grace note asked
    uint32_t main;     // the main entry's number; 0 for none
  } cases[] = {
      {"g8:d5@1 4:c5@2 2.@3", 0, 2},
      {"g16@1 g16@2 g16@3 4@4 2.@5", 0, 4},
      {"g8@1 4r@2 2.@3", 0, 2},                     // a rest: the caller decides
      {"2.@1 4@2 g8@3", 2, 0},                     // nothing after it in the measure
      {"^2@1 _g8@2 _2@3 2@4", 1, 3},               // in the second voice
      {"^2@1 _2@2 _g8@3 2@4", 2, 4},               // the second voice ends: the frame's next entry
      {"2@1 g8@2 g8@3", 1, 0},
  };
  for (const auto& c : cases) {
    Build(standin::Score().Staves(1).Measures(2).Music(1, 1, c.music).Music(1, 2, "1@9"));
    KivTGFPtr frame(1, 1, 0);
    const KivEntryPtr main = frame.EntryAt(c.grace).FindMainEntry();
    EXPECT_EQ(main.IsEmpty() ? 0u : main.EntryNumber(), c.main) << c.music;
  }
  KivTGFPtr frame(1, 1, 0);
  EXPECT_EQ(frame.EntryAt(0).FindMainEntry().EntryNumber(), frame.EntryAt(0).EntryNumber())
      << "an entry that is not a grace note is its own";
  EXPECT_TRUE(KivEntryPtr().FindMainEntry().IsEmpty());
}

TEST_F(KivEntryNavigationTest, TheVoiceGoesOnFromOneSecondVoiceRunToTheNext) {
  // Voice 2: entries 2 and 4, launched by 1 and by 3.
  Build(standin::Score().Staves(1).Measures(2).Music(1, 1, "^4@1 _4@2 ^4@3 _4@4 2@5").Music(1, 2, "1@9"));
  KivTGFPtr frame(1, 1, 0);
  EXPECT_EQ(VoiceFrom(frame.EntryAt(1)), (std::vector<uint32_t>{2, 4}));
  EXPECT_EQ(VoiceFrom(frame.EntryAt(0)), (std::vector<uint32_t>{1, 3, 5})) << "never into the next measure";
}

TEST_F(KivEntryNavigationTest, DistanceOutsideTheStaffLines) {
  EDTStaffSpec2014 five{};
  five.lines = 5;  // top line at step 0, bottom line at -8
  EDTStaffSpec2014 lower{};
  lower.lineFlags = 0x1;
  lower.lines = 0x6;  // custom lines at -2 and -4 only
  EDTStaffSpec2014 upperOnly{};
  upperOnly.lineFlags = 0x8001;  // one custom line at step 2
  EDTStaffSpec2014 none{};
  const struct {
    const EDTStaffSpec2014* staff;
    int32_t y;
    int32_t distance;
  } cases[] = {
      {&five, 12, 12},    {&five, 24, 24},   {&five, 0, 0},      {&five, -96, 0},  {&five, -120, -24},
      {&lower, 0, 24},    {&lower, -24, 0},  {&lower, -60, -12}, {&upperOnly, 24, 0}, {&upperOnly, 36, 12},
      {&upperOnly, 0, -24}, {&none, 5, INT32_MAX}, {&none, -5, -INT32_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KivStaff::DistanceOutsideStaffLines(*c.staff, c.y), c.distance) << c.y;
}

TEST_F(KivEntryNavigationTest, OnlyNoteheadsOnLedgerLinesGiveExtentsWidenedByTheLedgerLines) {
  standin::Document& doc = Build(standin::Score().Music(1, 1, "4:c4+e4+g5+a5@1 4:e4+g4@2 4:a5@3 4:a5@4"));
  LedgerExtensions(doc, 5, 7);
  std::vector<EXENTRY> entries = doc.Frames().Find({1, 1, 0})->entries;
  entries[3].flags2 |= kEntry2NoLedgerExtents;
  doc.Frames().Put({1, 1, 0}, entries);
  KivTGFPtr frame(1, 1, 0);
  const KivEntryPtr chord = frame.EntryAt(0);
  const KivEntryMetrics metrics(chord);
  ASSERT_EQ(metrics.IsLoaded(), 1);
  const int32_t x = metrics.Record().notes[0].x;
  const int32_t w = metrics.Record().notes[0].width;
  int32_t left = 0, right = 0;
  KivLedgerLines known;
  // c4 (a ledger line below) and a5 (one above); e4 lies on the bottom line, g5 in the space above the top.
  ASSERT_EQ(chord.GetExtentsForNoteheadsWithLedgerLines(metrics, left, right, 0, 3, &known), 1);
  EXPECT_EQ(left, x - 5);
  EXPECT_EQ(right, x + w + 7);
  EXPECT_EQ(chord.GetExtentsForNoteheadsWithLedgerLines(metrics, left, right, 1, 2, &known), 0) << "e4, g5";
  EXPECT_EQ(left, INT32_MAX);
  EXPECT_EQ(right, INT32_MIN);
  const KivEntryMetrics inside(frame.EntryAt(1));
  const auto loadsOf = [&](KivLedgerLines* facts) {
    const std::size_t before = CallCount("FX_LoadEData");
    EXPECT_EQ(frame.EntryAt(1).GetExtentsForNoteheadsWithLedgerLines(inside, left, right, 0, 1, facts), 0);
    return CallCount("FX_LoadEData") - before;
  };
  EXPECT_LT(loadsOf(&known), loadsOf(nullptr)) << "the preferences and the staff read once";
  const KivEntryMetrics leftOut(frame.EntryAt(3));
  EXPECT_EQ(frame.EntryAt(3).GetExtentsForNoteheadsWithLedgerLines(leftOut, left, right, 0, 0), 0);

  // A negative extension widens nothing.
  LedgerExtensions(doc, -5, -7);
  const KivEntryMetrics single(frame.EntryAt(2));
  ASSERT_EQ(frame.EntryAt(2).GetExtentsForNoteheadsWithLedgerLines(single, left, right, 0, 0), 1);
  EXPECT_EQ(left, single.Record().notes[0].x);
  EXPECT_EQ(right, single.Record().notes[0].x + single.Record().notes[0].width);

  host.ArmFailure("FX_LoadEData", 1);
  EXPECT_EQ(frame.EntryAt(2).GetExtentsForNoteheadsWithLedgerLines(single, left, right, 0, 0), 0);
  EXPECT_NE(PendingText().find("Unable to load Enigma Data. EXTAG is 'pfOl'"), std::string::npos) << PendingText();
}

TEST_F(KivEntryNavigationTest, CustomStemsAreWrittenWithoutAShapeInBothDirections) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Build(standin::Score().Music(1, 1, "4@1 4@2 2@3"));
  standin::Bytes shaped(10, 0);
  shaped[0] = 5;
  // Entry 2's flags don't tell of its up stem: the create the host refuses finds it, and it is saved.
  standin::Records(doc).Put(kUpStem, {2, 0}, shaped);
  KivTGFPtr frame(1, 1, 0);
  for (int16_t i : {0, 1}) {
    KivEntryPtr entry = frame.EntryAt(i);
    ASSERT_EQ(entry.ZeroCustomStems(), 1);
    const int32_t number = static_cast<int32_t>(entry.EntryNumber());
    EXPECT_EQ(Stored(doc, kUpStem, {number, 0}), standin::Bytes(10, 0)) << number;
    EXPECT_EQ(Stored(doc, kDownStem, {number, 0}), standin::Bytes(10, 0)) << number;
    EXPECT_TRUE(entry.Flags() & kEntryBeamAlterations) << number;
  }
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivEntryNavigationTest, NoteheadModificationsAreDeletedAndTheFlagWithThem) {
  kivtest::LeavesUnsoundDocuments(
      "details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Build(standin::Score().Music(1, 1, "4:c4+e4@1 4@2 2@3"));
  standin::Bytes mods(20, 0);
  mods[0] = 1;
  mods[2] = 80;
  standin::Records(doc).Put(kNoteheads, {1, 0}, mods).Put(kNoteheads, {1, 1}, standin::WithWord(mods, 0, 2));
  std::vector<EXENTRY> entries = doc.Frames().Find({1, 1, 0})->entries;
  entries[0].flags |= kEntryNoteAlterations;
  entries[1].flags |= kEntryNoteAlterations;  // the flag without a record
  doc.Frames().Put({1, 1, 0}, entries);
  KivTGFPtr frame(1, 1, 0);
  const struct {
    int16_t index;
    uint16_t deleted;
  } cases[] = {{0, 1}, {1, 0}, {2, 0}};
  for (const auto& c : cases) {
    KivEntryPtr entry = frame.EntryAt(c.index);
    uint16_t deleted = 9;
    ASSERT_EQ(entry.DeleteNoteheadMods(&deleted), 1) << c.index;
    EXPECT_EQ(deleted, c.deleted) << c.index;
    EXPECT_FALSE(entry.Flags() & kEntryNoteAlterations) << c.index;
  }
  EXPECT_TRUE(Stored(doc, kNoteheads, {1, 0}).empty());
  EXPECT_TRUE(Stored(doc, kNoteheads, {1, 1}).empty());
  EXPECT_EQ(PendingText(), "");
}

}  // namespace
