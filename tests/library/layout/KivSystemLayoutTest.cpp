// Staff lists copied between views, system layouts copied, transferred, cached and applied, frozen systems,
// and regions widened to whole systems, on the parts fixture.
#include <string>
#include <vector>

#include "library/layout/KivFreezeSystem.h"
#include "library/layout/KivInstrumentUsed.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivStaffEnduction.h"
#include "library/layout/KivStaffSystem.h"
#include "library/regions/KivRegion.h"
#include "standin/host/Staves.h"
#include "tests/library/layout/PartsFixture.h"

namespace kiv_system_layout_test {

using kivtest::PartsTest;
// These tests run the library on one document seen through three views: the score (part 0) and
// parts 1 and 2, each with its own systems, staff lists and enductions. FX_SetCurrentPartID picks
// the view that library objects made afterwards work in, so the order of those calls and the
// constructions matters. Results are then read straight from the records of a named view,
// whichever one is current. Calls that fail answer 0 and leave a pending error, which is checked
// by its id.
constexpr uint32_t kSystemTag = standin::Tag("SSOS");
constexpr uint32_t kEnductionTag = standin::Tag("PLtd");

class SystemLayout : public PartsTest {
 protected:
  // Writes only the enduction record, keyed by system and staff. The system's kSystemHasEnduction
  // flag stays as it was, so a test that needs the two to agree must see to the flag itself.
  void SetEnduction(int16_t part, int16_t system, int16_t staff, uint16_t percent) {
    standin::WriteRecord(doc->ViewRecords(part), kEnductionTag, {system, staff, 0}, EDTStaffEnduction{percent, {}});
  }
  // Gives one entry per staff, in the order of the system's staff list, with 0 where a staff has
  // no record: {0, 70} means nothing for the first staff and 70 for the second.
  std::vector<uint16_t> Enductions(int16_t part, int16_t system) const {
    std::vector<uint16_t> percents;
    for (uint16_t staff : standin::StaffList(*doc, static_cast<uint16_t>(system), part)) {
      auto record = standin::ReadRecord<EDTStaffEnduction>(doc->ViewRecords(part), kEnductionTag,
                                                           {system, static_cast<int16_t>(staff), 0});
      percents.push_back(record ? record->percent : 0);
    }
    return percents;
  }
};

TEST_F(SystemLayout, AStaffListIsCopiedIntoAnotherViewWithItsEnductions) {
  SetEnduction(0, 1, 2, 80);
  const KivStaffView scoreView = KivPartView(doc->Id(), 0);
  FX_SetCurrentPartID(2);
  // Kept to show that the failed copy, which involves a second view, leaves the same view current.
  const std::string before = CurrentView();
  KivInstrumentUsed target(1, 1, 0);
  // The score's system has the flute, which part 2 lacks: nothing changes.
  EXPECT_EQ(target.DuplicateThisView(1, scoreView, kInstMatchByName, 0), 0);
  EXPECT_EQ(PendingId(), 29984u);
  EXPECT_EQ(standin::StaffList(*doc, 1, 2), (std::vector<uint16_t>{2, 3})) << "the target is untouched";
  KivException::DiscardPending();
  EXPECT_EQ(CurrentView(), before);

  // Part 2's system 3 (staves 2, 3; staff 3 at 70 %) into the score's system 1.
  SetEnduction(2, 3, 3, 70);
  const KivStaffView horns = KivPartView(doc->Id(), 2);
  FX_SetCurrentPartID(0);
  KivInstrumentUsed scoreList(1, 1, 0);
  EXPECT_EQ(scoreList.DuplicateThisView(3, horns, kInstMatchByName, 0), 1);
  // Slots decide here and not names, although kInstMatchByName is passed: staves 2 and 3 fill
  // slots 1 and 2 of the part, and those slots are staves 1 and 2 in the score. The 70 of staff 3
  // therefore lands on staff 2.
  EXPECT_EQ(standin::StaffList(*doc, 1, 0), (std::vector<uint16_t>{1, 2})) << "two parts of one document: by slot";
  EXPECT_EQ(Enductions(0, 1), (std::vector<uint16_t>{0, 70})) << "staff 2 (formerly 80) has staff 3's";
  const KivInstrumentUsed entry(1, 2, 1);
  EXPECT_EQ(entry.Record().endMeasure, 32767) << "whole-piece range";
  EXPECT_EQ(scoreList.DuplicateThisView(1, scoreView, kInstMatchByName, 0), 1) << "onto itself: nothing";

  // A refused write leaves its error pending, so that the command cancels its edit.
  host.RefuseNext("FX_CreateEData");
  KivInstrumentUsed again(2, 1, 0);
  EXPECT_EQ(again.DuplicateThisView(3, horns, kInstMatchByName, 0), 0);
  EXPECT_EQ(PendingId(), 29997u) << "the refused create";
}

TEST_F(SystemLayout, AStaffListThatCannotBeReadLeavesTheTargetsAlone) {
  const KivStaffView scoreView = KivPartView(doc->Id(), 0);
  const std::vector<uint16_t> before = standin::StaffList(*doc, 2, 0);
  // An empty list would make the comparison at the end pass without showing anything.
  ASSERT_FALSE(before.empty());
  KivInstrumentUsed target(2, 1, 0);
  // Armed only after the target is made and the list noted, so that the refusal falls on a read
  // made by the copy itself.
  host.RefuseNext("FX_LoadEData");
  EXPECT_EQ(target.DuplicateThisView(1, scoreView, kInstMatchByName, 0), 0);
  EXPECT_EQ(PendingId(), 29998u);
  EXPECT_EQ(standin::StaffList(*doc, 2, 0), before);
}

TEST_F(SystemLayout, CopiedAndTransferredLayoutsKeepTheTargetsMeasures) {
  auto system = ViewRecord<EDTStaffSystemSpec2005>(1, kSystemTag, {2, -1, 0});
  system.leftMargin = 11;
  system.rightMargin = -33;
  system.top = -22;
  system.percent = 75;
  system.staffHeight = 5000;
  standin::WriteRecord(doc->ViewRecords(1), kSystemTag, {2, -1, 0}, system);
  // Keeping the margins has to come first: that pass expects the score's original 0, 0 and -960,
  // which the second pass overwrites with 11, -33 and -22.
  for (int16_t keepMargins : {1, 0}) {
    FX_SetCurrentPartID(1);
    // A view made without arguments takes the document and part current at that moment, hence the
    // switch of part before each one.
    const KivStaffView flute;
    FX_SetCurrentPartID(0);
    const KivStaffView scoreView;
    // The score has six systems, so 2 goes to 5 and 3 to 6, and 4 would need a system 7. Running
    // out of targets ends the transfer but still counts as success.
    EXPECT_EQ(KivStaffSystem::TransferSystemLayout(flute, 2, 9, scoreView, 5, keepMargins, kInstMatchByName), 1)
        << "systems 2-3 of part 1 onto 5-6 of the score, which runs out of systems there";
    EXPECT_EQ(FX_GetCurrentPartID(), 0);
    const auto copied = ViewRecord<EDTStaffSystemSpec2005>(0, kSystemTag, {5, -1, 0});
    EXPECT_EQ(copied.percent, 75);
    EXPECT_EQ(copied.staffHeight, 5000);
    EXPECT_EQ(copied.leftMargin, keepMargins ? 0 : 11);
    EXPECT_EQ(copied.rightMargin, keepMargins ? 0 : -33);
    EXPECT_EQ(copied.top, keepMargins ? -960 : -22);
    // System 5 of the score holds measures 17 to 20, and its exclusive end is 21.
    EXPECT_EQ(copied.firstMeasure, 17) << "the measure range stays";
    EXPECT_EQ(copied.endMeasure, 21);
    EXPECT_EQ(standin::StaffList(*doc, 5, 0), std::vector<uint16_t>{1}) << "the flute's slot";
  }
  const KivStaffSystem same(2);
  KivStaffSystem target(2);
  EXPECT_EQ(target.CopySystemLayout(same, 0, kInstMatchByName), 1) << "onto itself: nothing";
  // The score's systems have staves that part 1 lacks.
  FX_SetCurrentPartID(1);
  const KivStaffView flute;
  FX_SetCurrentPartID(0);
  const KivStaffView scoreView;
  EXPECT_EQ(KivStaffSystem::TransferSystemLayout(scoreView, 1, 1, flute, 1, 0, kInstMatchByName), 0);
  EXPECT_EQ(PendingId(), 29984u);
  EXPECT_EQ(FX_GetCurrentPartID(), 0);
}

TEST_F(SystemLayout, CachedLayoutsAreAppliedWithTheirStaffListsAndEnductions) {
  FX_SetCurrentPartID(2);
  SetEnduction(2, 2, 3, 60);
  auto second = ViewRecord<EDTStaffSystemSpec2005>(2, kSystemTag, {2, -1, 0});
  // Set by hand because SetEnduction doesn't touch the system record.
  second.flags |= kSystemHasEnduction;
  second.percent = 90;
  standin::WriteRecord(doc->ViewRecords(2), kSystemTag, {2, -1, 0}, second);
  KivStaffSystemCachedDocInfo info;
  // A last system of 0 means no limit: part 2 has four systems, so 2, 3 and 4 are cached.
  ASSERT_EQ(KivStaffSystem::CacheSystems(2, 0, info), 1) << "up to the last system";
  EXPECT_EQ(info.First(), 2);
  EXPECT_EQ(info.Last(), 4);
  ASSERT_EQ(info.Systems().size(), 3u);
  EXPECT_EQ(info.System(2).staves.size(), 2u);
  EXPECT_EQ(info.System(2).staves[1].enduction, 60);
  EXPECT_EQ(KivStaffSystem::CacheSystems(3, 2, info), 0) << "first after last";
  EXPECT_EQ(info.First(), 2) << "the info untouched";

  // From system 1 (not cached) onto systems 3 on: cached system 2 goes to 4, 3 to 5 (none: stop).
  SetEnduction(2, 4, 2, 40);
  EXPECT_EQ(KivStaffSystem::ApplyCachedSystems(info, 1, 3, 0), 1);
  const auto applied = ViewRecord<EDTStaffSystemSpec2005>(2, kSystemTag, {4, -1, 0});
  EXPECT_EQ(applied.percent, 90);
  EXPECT_EQ(applied.firstMeasure, 19) << "the measure range stays";
  // The entries are for staves 2 and 3. Staff 2 had been given 40 in the target, so the 0 shows a
  // deletion and not a record that was never there.
  EXPECT_EQ(Enductions(2, 4), (std::vector<uint16_t>{0, 60})) << "a cached 0 deletes the target's enduction";
  EXPECT_EQ(ViewRecord<EDTStaffSystemSpec2005>(2, kSystemTag, {3, -1, 0}).percent, 100) << "k = 0 skipped";
  EXPECT_FALSE(KivException::IsPending());

  // Onto itself, with the second staff of its list gone (what already stands as cached is not written).
  standin::SetStaffList(*doc, 2, {standin::StaffList(*doc, 2, 2).front()}, 2);
  // Taking staff 3 out of system 2's list is what gives the host a create to refuse, as putting
  // the cached list back must add that entry again.
  host.RefuseNext("FX_CreateEData", 2);
  EXPECT_EQ(KivStaffSystem::ApplyCachedSystems(info, 2, 0, 1), 0);
  EXPECT_EQ(PendingId(), 29997u) << "the refused create";
}

TEST_F(SystemLayout, FreezeRecordsMeasureCountsAndEnductionFlags) {
  FX_SetCurrentPartID(1);
  KivFreezeSystem frozen(3);
  frozen.SetEndMeasure(7);
  // These are committed before the outer record, whose commit clears what lies inside measures 3
  // to 6. The records at 4 and 5 go; the one at 7 stays because the outer end is exclusive.
  for (int16_t measure : {4, 5, 7}) {
    KivFreezeSystem inner(measure);
    inner.SetEndMeasure(static_cast<int16_t>(measure + 1));
    ASSERT_EQ(inner.Commit(), 1);
  }
  ASSERT_EQ(frozen.Commit(), 1);
  auto keys = doc->ViewRecords(1).Keys(standin::Tag("MFto"));
  ASSERT_EQ(keys.size(), 2u) << "the records inside the frozen system are gone";
  EXPECT_EQ(keys[0].cmper1, 3);
  EXPECT_EQ(keys[1].cmper1, 7);

  // System 2 of part 1 (measures 3-4) made 4 measures long: the systems beginning at 5 and 7 lose theirs.
  KivStaffSystem system(2);
  KivFreezeSystem at5(5);
  at5.SetEndMeasure(7);
  ASSERT_EQ(at5.Commit(), 1);
  // Starting at measure 3, four measures give an end of 7. Unlike the commit above, this also
  // drops the record at 7, since system 4 began there and its layout is affected too.
  system.SetMeasureCount(4);
  EXPECT_EQ(system.EndMeasure(), 7);
  keys = doc->ViewRecords(1).Keys(standin::Tag("MFto"));
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].cmper1, 3) << "the system's own stays; those of systems 3 (5) and 4 (7) are gone";

  EXPECT_EQ(system.Record().flags & kSystemHasEnduction, 0);
  // The record is written behind the loaded object's back, so its flag changes only once
  // SyncEnductionFlag has looked at the enductions.
  SetEnduction(1, 2, 1, 90);
  system.SyncEnductionFlag();
  EXPECT_NE(system.Record().flags & kSystemHasEnduction, 0);
}

TEST_F(SystemLayout, RegionsWidenToWholeSystemsOfTheirView) {
  struct Case {
    int16_t part;
    uint16_t start, end;
    uint16_t system, first, last;
  } cases[] = {{0, 6, 10, 2, 5, 12}, {1, 6, 10, 3, 5, 10}, {2, 6, 10, 1, 1, 12}};
  // Each row is part, start, end, then the expected system, first and last measure. In part 1,
  // with two measures a system, 6 lies in 5-6 and 10 in 9-10, giving 5 to 10; part 2, with six,
  // gives 1 to 12.
  for (const Case& c : cases) {
    FX_SetCurrentPartID(c.part);
    KivRegion region;
    region.startSlot = region.endSlot = 1;
    region.startMeas = c.start;
    // A start inside the measure, so that the reset to 0 can be seen.
    region.startPos = 512;
    region.endMeas = c.end;
    region.endPos = 0;
    EXPECT_EQ(region.StartSystem(), c.system) << "part " << c.part;
    EXPECT_EQ(region.ExtendToWholeSystems(), 1);
    EXPECT_EQ(uint16_t{region.startMeas}, c.first) << "part " << c.part;
    EXPECT_EQ(int32_t{region.startPos}, 0);
    EXPECT_EQ(uint16_t{region.endMeas}, c.last) << "part " << c.part;
    // The largest 32-bit value stands for the end of the last measure, however long it is.
    EXPECT_EQ(int32_t{region.endPos}, 0x7FFFFFFF);
  }
}

TEST_F(SystemLayout, ASystemKeepsThePartViewItWasMadeIn) {
  FX_SetCurrentPartID(1);
  // Counted before the system is made, so that a window query by the constructor or by the later
  // reads would show.
  const std::size_t windowAsked = host.CallsOf("FX_GetCurrentWindowInfo").size();
  const KivStaffSystem system(2);
  FX_SetCurrentPartID(0);
  EXPECT_EQ(system.View().DocumentId(), doc->Id());
  EXPECT_EQ(system.View().PartId(), 1);
  // The score is current by now, and its own second system would begin at measure 5.
  EXPECT_EQ(system.FirstMeasure(), 3) << "part 1's second system";
  EXPECT_EQ(host.CallsOf("FX_GetCurrentWindowInfo").size(), windowAsked) << "the view is the current one";
}

}  // namespace
