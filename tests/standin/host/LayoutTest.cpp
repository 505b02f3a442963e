// The host's layout: measures into systems into pages by its rule, rebuilt by FX_UpdateLayout.
#include "standin/host/Layout.h"

#include "standin/host/MusicTags.h"
#include "standin/host/Staves.h"
#include "tests/standin/host/MusicTestSupport.h"

namespace layout_test {

using standin::ReadRecord;
using standin::RecordKey;
namespace tags = standin::tags;

// Each test builds a score, may change its records by hand, and compares the layout as short
// texts, so that one string comparison covers the number of systems or pages, their order and
// their bounds.
class Layout : public kivtest::MusicTest {
 protected:
  // The systems as "first-last" measure ranges, and the pages' first systems.
  static std::string Systems(const standin::Document& doc) {
    // A document without system records gives an empty text.
    std::string text;
    for (const RecordKey& key : doc.Records().Keys(tags::kSystem)) {
      // The keys come from the same store that is read here, so the result is dereferenced
      // unchecked.
      auto system = ReadRecord<EDTStaffSystemSpec2005>(doc.Records(), tags::kSystem, key);
      // endMeasure is the measure after the system's last, hence the minus one: a system of
      // measures 5 to 8 holds 5 and 9 and reads "5-8".
      text += (text.empty() ? "" : " ") + std::to_string(system->firstMeasure) + "-" +
              std::to_string(system->endMeasure - 1);
    }
    return text;
  }
  static std::string Pages(const standin::Document& doc) {
    std::string text;
    for (const RecordKey& key : doc.Records().Keys(tags::kPage)) {
      auto page = ReadRecord<EDTPageSpec>(doc.Records(), tags::kPage, key);
      // A page without systems holds kPageNoSystem instead of a system number and is written as
      // "none", so a blank page still shows in the text.
      text += (text.empty() ? "" : " ") +
              (page->firstSystem == kPageNoSystem ? std::string("none") : std::to_string(page->firstSystem));
    }
    return text;
  }
};

TEST_F(Layout, MeasuresFillSystemsAndSystemsFillPages) {
  // With no breaks a system takes four measures and the last one takes the rest: 10 measures give
  // 4, 4 and 2. Pages are named by their first system, so 40 measures on 3 staves make 10 systems,
  // and pages that begin at 1, 4, 7 and 10.
  const struct {
    int staves, measures;
    const char* systems;
    const char* pages;
  } cases[] = {
      {1, 1, "1-1", "1"},
      {1, 10, "1-4 5-8 9-10", "1"},
      {3, 40, "1-4 5-8 9-12 13-16 17-20 21-24 25-28 29-32 33-36 37-40", "1 4 7 10"},  // 3 systems a page
      {10, 9, "1-4 5-8 9-9", "1 2 3"},  // a tall system: one a page
  };
  for (const auto& c : cases) {
    standin::Document& doc = standin::Score().Staves(c.staves).Measures(c.measures).Build(host);
    EXPECT_EQ(Systems(doc), c.systems) << c.staves << " staves, " << c.measures << " measures";
    EXPECT_EQ(Pages(doc), c.pages) << c.staves << " staves, " << c.measures << " measures";
    // List 0 serves as the reference that the new system's list must equal.
    EXPECT_EQ(standin::StaffList(doc, 1), standin::StaffList(doc, 0)) << "a new system shows every staff";
  }
}

TEST_F(Layout, FrozenSystemsAndSystemBreaksAreKept) {
  standin::Document& doc = standin::Score().Measures(12).Build(host);
  auto record = *ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, RecordKey{3, -1, 0});
  // The flag is added to the flags already in the record, so the measure's other settings stay as
  // built.
  record.flags20 |= kMeasureBeginsSystem;
  standin::WriteRecord(doc.Records(), tags::kMeasure, RecordKey{3, -1, 0}, record);
  EDTFreezeMeasures frozen{};
  frozen.endMeasure = 11;  // 6 to 10 stay together
  standin::WriteRecord(doc.Records(), tags::kFrozenSystem, RecordKey{6, -1, 0}, frozen);
  FX_UpdateLayout(1, 0, kivtest::kV);
  // The break at 3 ends the first system after two measures. The next would run to 6, but the
  // frozen run begins there, so it stops at 5. The frozen system holds five measures, more than
  // the usual four, and 11-12 are left.
  EXPECT_EQ(Systems(doc), "1-2 3-5 6-10 11-12");
  // A single entry is expected: the update asked for above is logged, and the layout made while
  // building is not.
  EXPECT_EQ(host.LayoutUpdates(), std::vector<uint16_t>{1});
}

TEST_F(Layout, AScoreBuiltWithSystemBreaksBeginsSystemsThere) {
  standin::Document& doc = standin::Score().Measures(9).SystemBreak(2).SystemBreak(4).Build(host);
  // Counting to four starts again at each break: the system from 4 fills up to 7, and 8-9 remain.
  EXPECT_EQ(Systems(doc), "1-1 2-3 4-7 8-9");
  // A break at measure 3 of a score of two measures has no measure to sit on.
  EXPECT_THROW(standin::Score().Measures(2).SystemBreak(3).Build(host), std::invalid_argument);
}

TEST_F(Layout, AnUpdateKeepsWhatSystemsAndPagesHoldAndRemovesWhatIsLeftOver) {
  standin::Document& doc = standin::Score().Staves(2).Measures(12).Build(host);
  auto system = *ReadRecord<EDTStaffSystemSpec2005>(doc.Records(), tags::kSystem, RecordKey{1, -1, 0});
  // An arbitrary margin that shows whether the update rewrites the record or only its measure
  // range.
  system.leftMargin = 77;
  standin::WriteRecord(doc.Records(), tags::kSystem, RecordKey{1, -1, 0}, system);
  standin::SetStaffList(doc, 2, {2});  // system 2 shows staff 2 only
  // Page 5 lies beyond the one page that three systems need, so its survival is not due to the
  // rule.
  EDTPageSpec blank{};
  blank.firstSystem = kPageNoSystem;
  standin::WriteRecord(doc.Records(), tags::kPage, RecordKey{5, -1, 0}, blank);
  // Only the measure records go. Systems 2 and 3 still claim 5-8 and 9-12 until the update
  // shortens the one and removes the other.
  for (int m = 12; m > 6; --m) doc.Records().Remove(tags::kMeasure, RecordKey{m, -1, 0});
  FX_UpdateLayout(1, 0, kivtest::kV);
  EXPECT_EQ(Systems(doc), "1-4 5-6");
  EXPECT_EQ(ReadRecord<EDTStaffSystemSpec2005>(doc.Records(), tags::kSystem, RecordKey{1, -1, 0})->leftMargin,
            77);
  EXPECT_EQ(standin::StaffList(doc, 2), std::vector<uint16_t>{2});
  EXPECT_TRUE(standin::StaffList(doc, 3).empty()) << "the list of a removed system goes with it";
  EXPECT_EQ(Pages(doc), "1 none") << "a blank page stays";
}

// An update places a system's top and bottom by the rule where it puts the system anew; a system that stays
// on its page at its place, as tall as before, keeps the distances an edit gave it.
TEST_F(Layout, AnUpdateKeepsTheTopAndBottomOfASystemThatStaysWhereItWas) {
  // The edited distances, -500 and -300, survive in the first case only. The others expect -672
  // and -384, the same values the build gave.
  const struct {
    const char* what;
    bool secondPageAtSystem2;  // the pages as an edit left them: page 2 begins at system 2
    bool fewerStaves;          // system 2 shows one staff of the two
    int16_t top, bottom;       // system 2's after the update
  } cases[] = {
      {"the system stays", false, false, -500, -300},
      {"the system moves up from page 2", true, false, -672, -384},
      {"the system is shorter than the rule's", false, true, -672, -384},
  };
  for (const auto& c : cases) {
    standin::Document& doc = standin::Score().Staves(2).Measures(12).Build(host);
    auto system = *ReadRecord<EDTStaffSystemSpec2005>(doc.Records(), tags::kSystem, RecordKey{2, -1, 0});
    // These two checks fix the rule's own values first, so that the edited ones below are sure to
    // differ from them.
    ASSERT_EQ(system.top, -672) << c.what;
    ASSERT_EQ(system.bottom, -384) << c.what;
    system.top = -500;
    system.bottom = -300;
    // The margin is no part of the placing, so it must survive in all three cases, even where top
    // and bottom are set anew.
    system.leftMargin = 55;
    standin::WriteRecord(doc.Records(), tags::kSystem, RecordKey{2, -1, 0}, system);
    if (c.secondPageAtSystem2) {
      // Page 2 starts as a copy of page 1's record, so the two differ in their first system only.
      auto page = *ReadRecord<EDTPageSpec>(doc.Records(), tags::kPage, RecordKey{1, -1, 0});
      page.firstSystem = 2;
      standin::WriteRecord(doc.Records(), tags::kPage, RecordKey{2, -1, 0}, page);
    }
    if (c.fewerStaves) standin::SetStaffList(doc, 2, {1});
    // Taken before the update, since the failure message below needs the pages as the edit left
    // them.
    const std::string pages = Pages(doc);
    FX_UpdateLayout(1, 0, kivtest::kV);
    auto after = *ReadRecord<EDTStaffSystemSpec2005>(doc.Records(), tags::kSystem, RecordKey{2, -1, 0});
    EXPECT_EQ(after.top, c.top) << c.what;
    EXPECT_EQ(after.bottom, c.bottom) << c.what;
    EXPECT_EQ(after.leftMargin, 55) << c.what;
    EXPECT_EQ(Systems(doc), "1-4 5-8 9-12") << c.what;
    // All three systems fit on one page, so the page added by the edit must be gone, which is what
    // moves system 2 back up.
    EXPECT_EQ(Pages(doc), "1") << c.what << " (pages before: " << pages << ")";
    auto first = *ReadRecord<EDTStaffSystemSpec2005>(doc.Records(), tags::kSystem, RecordKey{1, -1, 0});
    EXPECT_EQ(first.top, 0) << c.what;
  }
}

TEST_F(Layout, ADocumentMayHaveNoLayoutUntilAnUpdate) {
  standin::Document& doc = standin::Score().Measures(5).NoLayout().Build(host);
  EXPECT_EQ(Systems(doc), "");
  // Zero means that no system holds the measure.
  EXPECT_EQ(standin::SystemOfMeasure(doc, 1), 0);
  FX_UpdateLayout(1, 0, kivtest::kV);
  // Five measures make the systems 1-4 and 5-5, so measure 5 is in the second, and both fit on
  // page 1.
  EXPECT_EQ(standin::SystemOfMeasure(doc, 5), 2);
  EXPECT_EQ(standin::PageOfSystem(doc, 2), 1);
}

}  // namespace
