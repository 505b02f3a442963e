// Measures and systems inserted and deleted through a region, on a score with two linked parts: what the
// host leaves naming the old measure numbers is repaired (bookmarks, repeat targets, the parts' own
// widths, frozen systems and the systems' layout), and nothing is repaired when the host refuses.
#include "library/regions/KivRegion.h"

#include <string>

#include "library/base/KivFx.h"
#include "library/regions/KivBookmark.h"
#include "standin/host/Bookmarks.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/Measures.h"
#include "standin/host/Metrics.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/MeasureSpacing.h"
#include "library/measures/KivNoteSpacing.h"
#include "standin/host/PartSpacing.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Staves.h"
#include "tests/library/layout/PartsFixture.h"
#include "tests/support/StrictHost.h"

namespace kiv_region_measure_edits_test {

using standin::Tag;

constexpr uint32_t kBackward = Tag("RB\2O");
constexpr uint32_t kEnding = Tag("SEOS");
constexpr uint32_t kTextRepeat = Tag("UROS");

class KivRegionMeasureEditsTest : public kivtest::PartsTest {
 protected:
  // The region of whole measures first..last on every staff, in the score.
  static KivRegion Measures(uint16_t first, uint16_t last) {
    KivRegion region(0, first);
    region.endMeas = last;
    region.endPos = KivRegion::kToMeasureEnd;
    return region;
  }
  void PutRepeat(uint32_t tag, int16_t key, uint16_t target, uint8_t kind) {
    standin::Bytes bytes(tag == kBackward ? 16 : 24, 0);
    bytes[2] = static_cast<uint8_t>(target);
    bytes[3] = static_cast<uint8_t>(target >> 8);
    bytes[tag == kBackward ? 8 : 10] = kind;
    standin::Records(*doc).Put(tag, {key, 0}, bytes);
  }
  void PutTextRepeat(int16_t measure, uint16_t target, uint16_t flags) {
    EDTTextRepeat2005 repeat{};
    repeat.targetMeasure = target;
    repeat.flags = flags;
    standin::PutMeasureItem(*doc, kTextRepeat, static_cast<uint16_t>(measure), standin::ToBytes(repeat));
  }
  uint16_t PutNumberRegion(int16_t id, int16_t first, int16_t end) {
    return standin::PutNumberRegion(*doc, id, first, end);
  }
  // The number regions as "first-last" (inclusive) ranges.
  std::string NumberRegions() const {
    std::string text;
    for (const standin::RecordKey& key : doc->Records().Keys(Tag("NMOS"))) {
      auto region = *standin::ReadRecord<EDTMeasNumberRegion25_4>(doc->Records(), Tag("NMOS"), key);
      text += std::to_string(key.cmper1) + ":" + std::to_string(region.firstMeasure) + "-" +
              std::to_string(region.endMeasure - 1) + " ";
    }
    return text;
  }
  uint16_t Target(uint32_t tag, int16_t key) const {
    const standin::Bytes* bytes = doc->Records().Find(tag, {key, -1, 0});
    if (bytes == nullptr) return 0;
    return static_cast<uint16_t>((*bytes)[tag == kTextRepeat ? 4 : 2] | (*bytes)[tag == kTextRepeat ? 5 : 3]
                                                                            << 8);
  }
  // A bookmark's measure (or page); 0 when it has no record.
  uint16_t BookmarkPlace(int16_t id) const {
    auto record = standin::ReadRecord<EDTBookmark2012>(doc->Records(), Tag("KBOS"), {id, -1, 0});
    return record ? record->measureOrPage : 0;
  }
  EDTStaffSystemSpec2005 System(int16_t number, int16_t part = 0) const {
    return ViewRecord<EDTStaffSystemSpec2005>(part, Tag("SSOS"), {number, -1, 0});
  }
  void SetLeftMargin(int16_t system, int16_t margin) {
    EDTStaffSystemSpec2005 record = System(system);
    record.leftMargin = margin;
    standin::WriteRecord(doc->Records(), Tag("SSOS"), {system, -1, 0}, record);
  }
  std::string Freezes(int16_t part = 0) const {
    std::string text;
    for (const standin::RecordKey& key : doc->ViewRecords(part).Keys(Tag("MFto")))
      text += std::to_string(key.cmper1) + "-" +
              std::to_string(ViewRecord<EDTFreezeMeasures>(part, Tag("MFto"), key).endMeasure - 1) + " ";
    return text;
  }
  // The score's per-system expression baselines as "system:staff".
  std::string Baselines() const {
    std::string text;
    for (const standin::RecordKey& key : doc->Records().Keys(Tag("aXtd")))
      text += std::to_string(key.cmper1) + ":" + std::to_string(key.cmper2) + " ";
    return text;
  }
  void PutBaseline(int16_t system, int16_t staff) {
    standin::Records(*doc).Put(Tag("aXtd"), {system, staff, 0},
                               standin::Filled(10, static_cast<uint8_t>(system)));
  }
  std::string Ranges(int16_t part = 0) const {
    std::string text;
    for (const standin::RecordKey& key : doc->ViewRecords(part).Keys(Tag("SSOS"))) {
      const auto system = ViewRecord<EDTStaffSystemSpec2005>(part, Tag("SSOS"), key);
      text += std::to_string(system.firstMeasure) + "-" + std::to_string(system.endMeasure - 1) + " ";
    }
    return text;
  }
};

TEST_F(KivRegionMeasureEditsTest, InsertedMeasuresMoveWhatNamesTheMeasuresAfterThem) {
  standin::PutBookmark(*doc, 1, 3, u"Three");
  standin::PutBookmark(*doc, 2, 7, u"Seven");
  PutRepeat(kBackward, 1, 6, 0x10);
  PutRepeat(kBackward, 2, 9, 0x20);  // jumps to no measure
  PutRepeat(kEnding, 1, 4, 0x10);    // before the new measures
  PutTextRepeat(8, 12, 0);
  PutTextRepeat(10, 12, 0x80);  // jumps to no measure
  standin::SetPartMeasureWidth(*doc, 1, 6, 333);
  standin::SetPartMeasureWidth(*doc, 2, 4, 222);
  // Part 1 keeps its own chart of measure 7; the score's differs.
  standin::PutBeatChart(*doc, 7, 1000, {{0, 0, 500}, {512, 500, 1000}});
  standin::TakeOwnSpacing(*doc, 1, 7);
  standin::PutBeatChart(*doc, 7, 800, {{0, 0, 800}});
  PutNumberRegion(1, 1, 5);
  PutNumberRegion(2, 5, 9);
  PutNumberRegion(3, 9, 25);
  FX_SetCurrentPartID(2);

  ASSERT_EQ(Measures(5, 5).InsertMeasures(2, 0), 1);
  EXPECT_EQ(NumberRegions(), "1:1-4 2:5-10 3:11-26 ")
      << "the region that starts at the new measures holds them";
  EXPECT_EQ(standin::MeasureCount(*doc), 26);
  EXPECT_EQ(BookmarkPlace(1), 3);
  EXPECT_EQ(BookmarkPlace(2), 9);
  EXPECT_EQ(Target(kBackward, 1), 8);
  EXPECT_EQ(Target(kBackward, 2), 9);
  EXPECT_EQ(Target(kEnding, 1), 4);
  EXPECT_EQ(Target(kTextRepeat, 10), 14) << "the host moved the repeat of measure 8, the library its target";
  EXPECT_EQ(Target(kTextRepeat, 12), 12);
  EXPECT_EQ(standin::PartMeasureWidth(*doc, 1, 8), 333);
  EXPECT_EQ(standin::PartMeasureWidth(*doc, 1, 6), 0);
  EXPECT_EQ(standin::PartMeasureWidth(*doc, 2, 4), 222);
  EXPECT_EQ(standin::BeatChartText(*doc, 9), "w800 f1: 0[0-800]")
      << "the score's chart moved with its measure";
  EXPECT_EQ(CurrentView(), std::to_string(doc->Id()) + ":2");
  FX_SetCurrentPartID(1);
  KivNoteSpacing chart(9);
  ASSERT_EQ(chart.Load(), 1);
  EXPECT_EQ(chart.Elements().size(), 3u) << "the part's own chart, header and two elements";
  EXPECT_EQ(Ranges(), "1-4 5-8 9-12 13-16 17-20 21-24 25-26 ");
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivRegionMeasureEditsTest, InsertingAfterTheRegionOrAtTheEnd) {
  struct Case {
    uint16_t first, last;
    int16_t after;
    uint16_t bookmarkAt4, bookmarkAt24, partWidthAt24;
    const char* numberRegions;
  };
  // After measure 4 (a number region ends there and grows), before it (the region that holds it grows), and
  // after the last measure.
  for (const Case c : {Case{3, 4, 1, 4, 26, 0, "1:1-6 2:7-26 "}, Case{4, 4, 0, 6, 26, 0, "1:1-6 2:7-26 "},
                       Case{23, 24, 1, 4, 24, 555, "1:1-4 2:5-26 "}}) {
    SetUp();
    standin::PutBookmark(*doc, 1, 4, u"Four");
    standin::PutBookmark(*doc, 2, 24, u"End");
    standin::SetPartMeasureWidth(*doc, 1, 24, 555);
    PutNumberRegion(1, 1, 5);
    PutNumberRegion(2, 5, 25);
    ASSERT_EQ(Measures(c.first, c.last).InsertMeasures(2, c.after), 1);
    EXPECT_EQ(NumberRegions(), c.numberRegions) << c.first;
    EXPECT_EQ(BookmarkPlace(1), c.bookmarkAt4) << c.first;
    EXPECT_EQ(BookmarkPlace(2), c.bookmarkAt24) << c.first;
    EXPECT_EQ(standin::PartMeasureWidth(*doc, 1, 24), c.partWidthAt24) << c.first;
    EXPECT_EQ(standin::PartMeasureWidth(*doc, 1, 26), c.partWidthAt24 == 0 ? 555 : 0) << c.first;
  }
}

TEST_F(KivRegionMeasureEditsTest, DeletedMeasuresTakeTheirBookmarksAndMoveTheRest) {
  kivtest::LeavesUnsoundDocuments("number regions that overlap, to show in one edit how a region inside, across and after the deleted measures moves");
  standin::PutBookmark(*doc, 1, 3, u"Three");
  const uint16_t name = standin::PutBookmark(*doc, 2, 5, u"Five");
  standin::PutBookmark(*doc, 3, 8, u"Eight");
  PutRepeat(kBackward, 1, 10, 0x10);
  PutRepeat(kBackward, 2, 5, 0x10);  // inside the deleted measures: left alone
  PutRepeat(kEnding, 1, 3, 0x10);
  PutTextRepeat(9, 12, 0);
  standin::SetPartMeasureWidth(*doc, 1, 9, 444);
  PutNumberRegion(1, 1, 5);
  const uint16_t emptied = PutNumberRegion(2, 5, 7);  // only deleted measures: it goes
  standin::PutSeparateNumber(*doc, 1, 10, emptied);   // with its number placed on measure 10
  PutNumberRegion(3, 6, 10);  // starts in them: it starts at the first measure after them
  PutNumberRegion(4, 7, 25);
  PutNumberRegion(5, 30, 31);  // beyond the new last measure: it goes
  FX_SetCurrentPartID(1);

  ASSERT_EQ(Measures(5, 6).DeleteMeasures(), 1);
  EXPECT_EQ(NumberRegions(), "1:1-4 3:5-7 4:5-22 ");
  EXPECT_TRUE(doc->Records().Keys(Tag("IM\4D")).empty()) << "the emptied region's placed number went with it";
  EXPECT_EQ(standin::MeasureCount(*doc), 22);
  EXPECT_EQ(BookmarkPlace(1), 3);
  EXPECT_EQ(BookmarkPlace(2), 0) << "the bookmark of a deleted measure goes";
  EXPECT_NE(doc->Records().Find(Tag("mbxt"), {name, -1, 0}), nullptr) << "its name stays";
  EXPECT_EQ(BookmarkPlace(3), 6);
  EXPECT_EQ(Target(kBackward, 1), 8);
  EXPECT_EQ(Target(kBackward, 2), 5);
  EXPECT_EQ(Target(kEnding, 1), 3);
  EXPECT_EQ(Target(kTextRepeat, 7), 10);
  EXPECT_EQ(standin::PartMeasureWidth(*doc, 1, 7), 444);
  EXPECT_EQ(CurrentView(), std::to_string(doc->Id()) + ":1");
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivRegionMeasureEditsTest, ARefusedDeleteRepairsNothing) {
  standin::PutBookmark(*doc, 1, 5, u"Five");
  standin::PutBookmark(*doc, 2, 8, u"Eight");
  PutRepeat(kBackward, 1, 10, 0x10);
  PutTextRepeat(9, 12, 0);
  standin::SetPartMeasureWidth(*doc, 1, 9, 444);
  const standin::Document::Snapshot before = doc->TakeSnapshot();
  host.ArmFailure("FX_DeleteMeasures", 1);

  EXPECT_EQ(Measures(5, 6).DeleteMeasures(), 0);
  EXPECT_TRUE(host.Failed());
  EXPECT_EQ(standin::DiffStores(before.records, doc->Records()), "");
  EXPECT_TRUE(before.views == doc->TakeSnapshot().views);
  EXPECT_EQ(CurrentView(), std::to_string(doc->Id()) + ":0");
}

TEST_F(KivRegionMeasureEditsTest, ARegionOfAnotherDocumentHasItsOwnBookmarksAndRepeatsRepaired) {
  standin::PutBookmark(*doc, 1, 8, u"Eight");
  PutRepeat(kBackward, 1, 10, 0x10);
  const KivRegion region = Measures(5, 6);
  // Another document is current, with a bookmark and a repeat of its own at the same measures.
  standin::Document& other = standin::Score().Measures(12).Build(host);
  standin::PutBookmark(other, 1, 8, u"Eight");
  standin::Bytes backward(16, 0);
  backward[2] = 10;
  backward[8] = 0x10;
  standin::Records(other).Put(kBackward, {1, 0}, backward);
  const standin::Document::Snapshot untouched = other.TakeSnapshot();

  ASSERT_EQ(region.DeleteMeasures(), 1);
  EXPECT_EQ(standin::MeasureCount(*doc), 22);
  EXPECT_EQ(BookmarkPlace(1), 6);
  EXPECT_EQ(Target(kBackward, 1), 8);
  EXPECT_EQ(standin::DiffStores(untouched.records, other.Records()), "")
      << "the current document is left alone";
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), other.Id());
}

TEST_F(KivRegionMeasureEditsTest, NoMeasuresOrSystemsToEditChangeNothing) {
  PutBaseline(2, 1);
  PutBaseline(4, 2);
  const standin::Document::Snapshot before = doc->TakeSnapshot();
  KivRegion backwards = Measures(9, 9);
  backwards.endMeas = 6;  // ends before it starts
  EXPECT_EQ(backwards.DeleteMeasures(), 0);
  EXPECT_NE(PendingId(), 0u);
  KivException::DiscardPending();
  EXPECT_EQ(Measures(40, 41).DeleteSystems(), 0) << "no system holds the measures";
  EXPECT_NE(PendingId(), 0u);
  KivException::DiscardPending();
  EXPECT_EQ(Measures(6, 6).InsertSystems(0, 3, 0), 0);
  EXPECT_EQ(standin::DiffStores(before.records, doc->Records()), "");
  EXPECT_TRUE(before.views == doc->TakeSnapshot().views);
}

TEST_F(KivRegionMeasureEditsTest, ARefusedInsertAnswersZero) {
  standin::PutBookmark(*doc, 1, 8, u"Eight");
  host.ArmFailure("FX_InsertMeasures", 1);
  EXPECT_EQ(Measures(5, 5).InsertMeasures(2, 0), 0);
  EXPECT_EQ(BookmarkPlace(1), 8);
  EXPECT_EQ(standin::MeasureCount(*doc), 24);
}

TEST_F(KivRegionMeasureEditsTest, WhereBookmarksPoint) {
  // The score: four measures a system, systems 1-3 on page 1 and 4-6 on page 2.
  EDTBookmark2012 page{};
  page.measureOrPage = 2;
  KivBookmark bookmark(1);
  bookmark.Record() = page;
  EXPECT_EQ(bookmark.ResolveStaff(0), 13) << "a page bookmark without a place: the page's first system";
  EXPECT_EQ(bookmark.ResolveStaff(1), 1);

  // A place on page 2 at the top of staff 2 in system 5, and left of the third measure of that system.
  const standin::MeasurePlace staff2 = *standin::PlaceOf(*doc, 2, 19);
  bookmark.Record().listOrTop = static_cast<int16_t>(3168 - staff2.staffTop);
  bookmark.Record().staffOrLeft = static_cast<int16_t>(staff2.left - 1);
  bookmark.Record().placeFlags = 2;
  EXPECT_EQ(bookmark.ResolveStaff(1), 2);
  EXPECT_EQ(bookmark.ResolveStaff(0), 17) << "the system's first measure";
  bookmark.Record().placeFlags = 3;
  EXPECT_EQ(bookmark.ResolveStaff(0), 19) << "the first measure at or right of the place";
  bookmark.Record().staffOrLeft = 30000;
  EXPECT_EQ(bookmark.ResolveStaff(0), 20) << "none: the system's last measure";

  bookmark.SetMeasure(9);
  EXPECT_EQ(bookmark.Record().measureOrPage, 1) << "the page of the measure's system";
  bookmark.SetMeasure(40);
  EXPECT_EQ(bookmark.Record().measureOrPage, 1) << "no system holds it: unchanged";

  // A measure bookmark: its measure, and its staff by its flags.
  bookmark.Record() = EDTBookmark2012{};
  bookmark.Record().namesMeasure = 1;
  bookmark.Record().measureOrPage = 7;
  bookmark.Record().staffOrLeft = 3;
  EXPECT_EQ(bookmark.ResolveStaff(0), 7);
  EXPECT_EQ(bookmark.ResolveStaff(1), 1) << "no staff given: the first staff";
  bookmark.Record().placeFlags = 1;
  EXPECT_EQ(bookmark.ResolveStaff(1), 3);
  bookmark.SetMeasure(11);
  EXPECT_EQ(bookmark.Record().measureOrPage, 11);
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivRegionMeasureEditsTest, APageBookmarkFollowsItsMeasureToAnotherPage) {
  // A page bookmark of page 2 points at measure 13 (system 4): after three systems' worth of measures are
  // inserted before it, that measure lies on page 3 (systems 7-9).
  EDTBookmark2012 record{};
  record.measureOrPage = 2;
  standin::WriteRecord(doc->Records(), Tag("KBOS"), {1, -1, 0}, record);
  ASSERT_EQ(Measures(1, 1).InsertMeasures(12, 0), 1);
  EXPECT_EQ(BookmarkPlace(1), 3);
}

TEST_F(KivRegionMeasureEditsTest, APageBookmarkStaysWhenTheFirstMeasuresOfItsPageAreDeleted) {
  // Page 2 holds systems 4-6 (measures 13-24); its bookmark resolves to measure 13, which goes.
  EDTBookmark2012 record{};
  record.measureOrPage = 2;
  standin::WriteRecord(doc->Records(), Tag("KBOS"), {1, -1, 0}, record);
  ASSERT_EQ(Measures(13, 16).DeleteMeasures(), 1);
  EXPECT_EQ(BookmarkPlace(1), 2) << "the page is still there, and so is its bookmark";
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivRegionMeasureEditsTest, InsertedSystemsAreFrozenAndTheOthersKeepTheirLayout) {
  struct Case {
    int16_t after;
    const char* ranges;
    const char* freezes;
    int16_t margins[5];
    const char* baselines;
  };
  // Systems 2 (measures 5-8) and 3 (9-12) have margins 50 and 70; two systems of three measures go before
  // system 2 (modelled on it) or after it (modelled on it too, being the system before them).
  // Systems 2 and 3 have baselines; the new systems have none.
  for (const Case c :
       {Case{0, "1-4 5-7 8-10 11-14 15-18 ", "5-7 8-10 ", {0, 50, 50, 50, 70}, "4:1 5:2 "},
        Case{1, "1-4 5-8 9-11 12-14 15-18 ", "9-11 12-14 ", {0, 50, 50, 50, 70}, "2:1 5:2 "}}) {
    SetUp();
    SetLeftMargin(2, 50);
    SetLeftMargin(3, 70);
    PutBaseline(2, 1);
    PutBaseline(3, 2);
    ASSERT_EQ(Measures(6, 6).InsertSystems(2, 3, c.after), 1);
    EXPECT_EQ(standin::MeasureCount(*doc), 30);
    EXPECT_EQ(Ranges().substr(0, std::string(c.ranges).size()), c.ranges) << c.after;
    EXPECT_EQ(Freezes(), c.freezes) << c.after;
    EXPECT_EQ(Freezes(1), "") << "the parts' layout is their own";
    for (int16_t s = 1; s <= 5; ++s) EXPECT_EQ(System(s).leftMargin, c.margins[s - 1]) << c.after << " " << s;
    EXPECT_EQ(Baselines(), c.baselines) << c.after;
    EXPECT_FALSE(KivException::IsPending());
  }
}

TEST_F(KivRegionMeasureEditsTest, SystemsInsertedInALinkedPartAreFrozenThere) {
  // Part 1 lays out two measures a system: system 2 holds measures 3-4.
  FX_SetCurrentPartID(1);
  ASSERT_EQ(Measures(3, 3).InsertSystems(1, 3, 0), 1);
  EXPECT_EQ(Freezes(1), "3-5 ");
  EXPECT_EQ(Freezes(), "") << "the score's layout is its own";
  EXPECT_EQ(Ranges(1).substr(0, 16), "1-2 3-5 6-7 8-9 ");
  EXPECT_EQ(CurrentView(), std::to_string(doc->Id()) + ":1");
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivRegionMeasureEditsTest, SystemsInsertedAfterTheLastOneTakeItsLayout) {
  SetLeftMargin(6, 60);
  ASSERT_EQ(Measures(24, 24).InsertSystems(1, 2, 1), 1);
  EXPECT_EQ(Ranges(), "1-4 5-8 9-12 13-16 17-20 21-24 25-26 ");
  EXPECT_EQ(Freezes(), "25-26 ");
  EXPECT_EQ(System(7).leftMargin, 60);
  EXPECT_FALSE(KivException::IsPending());
}

// Later systems whose staff lists differ from one another each take their own list to their new number:
// entries saved over, added and taken out where the list at that number differs. System 3 shows the
// flute and the first horn, system 4 the second horn alone, the others all three staves.
TEST_F(KivRegionMeasureEditsTest, TheLaterSystemsTakeTheirOwnStaffListsToTheirNewNumbers) {
  struct Case {
    const char* name;
    bool insert;
    const char* lists;  // systems 2 to 7
  };
  for (const Case c : {Case{"insert", true, "2:1,2,3 3:1,2,3 4:1,2 5:3 6:1,2,3 7:1,2,3 "},
                       Case{"delete", false, "2:1,2 3:3 4:1,2,3 5:1,2,3 "}}) {
    SetUp();
    standin::SetStaffList(*doc, 3, {1, 2});
    standin::SetStaffList(*doc, 4, {3});
    ASSERT_EQ(c.insert ? Measures(6, 6).InsertSystems(1, 4, 0) : Measures(6, 6).DeleteSystems(), 1) << c.name;
    std::string lists;
    for (int16_t s = 2; s <= 7; ++s) {
      const std::vector<uint16_t> staves = standin::StaffList(*doc, static_cast<uint16_t>(s));
      if (staves.empty()) continue;
      lists += std::to_string(s) + ":";
      for (std::size_t k = 0; k < staves.size(); ++k) {
        lists += (k ? "," : "") + std::to_string(staves[k]);
        // Each entry at the distance its own list gave it.
        const auto entry = standin::ReadRecord<EDTInstrumentUsed>(
            doc->ViewRecords(0), Tag("uIOS"), {s, -1, static_cast<int16_t>(k)});
        EXPECT_EQ(entry->distance, -static_cast<int32_t>(k) * 288) << c.name << " system " << s;
      }
      lists += " ";
    }
    EXPECT_EQ(lists, c.lists);
    EXPECT_FALSE(KivException::IsPending());
  }
}

TEST_F(KivRegionMeasureEditsTest, DeletedSystemsLeaveTheLaterOnesTheirLayout) {
  SetLeftMargin(3, 70);
  SetLeftMargin(4, 90);
  PutBaseline(2, 3);
  PutBaseline(3, 1);
  PutBaseline(4, 2);
  PutBaseline(6, 1);  // the last system's: it moves up, and nothing stays under its old number
  standin::PutBookmark(*doc, 1, 14, u"Fourteen");
  ASSERT_EQ(Measures(6, 6).DeleteSystems(), 1);
  EXPECT_EQ(standin::MeasureCount(*doc), 20);
  EXPECT_EQ(Ranges(), "1-4 5-8 9-12 13-16 17-20 ");
  EXPECT_EQ(System(2).leftMargin, 70);
  EXPECT_EQ(System(3).leftMargin, 90);
  EXPECT_EQ(Baselines(), "2:1 3:2 5:1 ") << "the deleted system's baseline went, the later ones moved up";
  EXPECT_EQ(standin::RecordOf(*doc, Tag("aXtd"), {2, 1, 0})->at(0), 3);
  EXPECT_EQ(BookmarkPlace(1), 10);
  EXPECT_FALSE(KivException::IsPending());
}

}  // namespace
