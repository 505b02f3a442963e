// The walk over a region's entries: which entries take part (bounds on the score's time line, staves with a
// time of their own, layers), its order, stopping, saving changed frames, and the entries' rectangle.
#include <map>
#include <string>

#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/layout/KivMetricsCache.h"
#include "library/regions/KivRegion.h"
#include "tests/library/notes/EntryTestSupport.h"

namespace kiv_region_iteration_test {

using kivtest::EntryTest;

// Checks which entries ForEachEntry and ForEachEntryWithBounds reach, in what order, and what they
// leave behind. Region builds the range from plain numbers, and Visits records a walk as text, so
// one string comparison covers choice, order and position together. Callbacks steer the walk
// through their result and, in ForEachEntry, through a flag that marks the frame as changed. The
// remaining tests compare stored frames, host calls and pending errors after a walk that was
// stopped, moved to another document or refused a cell.
class KivRegionIteration : public EntryTest {
 protected:
  // A region of the current document over slots and measures with its positions.
  static KivRegion Region(uint16_t firstSlot, uint16_t lastSlot, uint16_t firstMeasure, int32_t startPosition,
                          uint16_t lastMeasure, int32_t endPosition) {
    EREGION record{0, firstSlot, firstMeasure, startPosition, 0, lastSlot, lastMeasure, endPosition};
    KivRegion region;
    region.Assign(&record);
    return region;
  }
  // The entries a walk visits: "entry@position" (measure.staff/layer before each new frame).
  static std::string Visits(const KivRegion& region) {
    std::string text;
    const EXTGF2005a* last = nullptr;
    region.ForEachEntry([&](KivEntryPtr& entry, int16_t&, const KivRegion&) -> int16_t {
      // A new frame pointer means the walk has entered another cell, so the heading is written
      // once for each run of entries from one frame.
      if (entry.Frame() != last) {
        text += (text.empty() ? "" : " ") + std::to_string(entry.MeasureNumber()) + "." +
                std::to_string(entry.StaffId()) + "/" + std::to_string(entry.LayerIndex()) + ":";
        last = entry.Frame();
      }
      text += " " + std::to_string(entry.EntryNumber()) + "@" + std::to_string(entry.GlobalElapsed());
      // 1 goes on to the next entry; 0 would end the walk.
      return 1;
    });
    return text;
  }
};

TEST_F(KivRegionIteration, VisitsTheEntriesInsideTheBoundsFromTheStartToTheEndPosition) {
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "d480@1 d479@2 d1@3 d3136@4"));
  // The durations put the entries at 0, 480, 959 and 960. Both bounds are inclusive: 480 and 959
  // take part, while 960, one unit past the end, does not.
  EXPECT_EQ(Visits(Region(1, 1, 1, 480, 1, 959)), "1.1/0: 2@480 3@959");
  EXPECT_EQ(Visits(Region(1, 1, 1, 480, 1, KivRegion::kToMeasureEnd)), "1.1/0: 2@480 3@959 4@960");
  EXPECT_EQ(Visits(Region(1, 1, 2, 0, 1, KivRegion::kToMeasureEnd)), "") << "an end before the start";
}

TEST_F(KivRegionIteration, WalksMeasuresSlotsAndLayersOnTheScoresTimeLine) {
  // Staff 2 counts its first measure in 4/4 where the score counts 3/4.
  Build(standin::Score()
            .Staves(3)
            .Measures(3)
            .Time(3, 4)
            .StaffTime(2, 1, 4, 4)
            .Music(1, 1, "2.@1")
            .Music(2, 1, "4@2 4@3 4@4 4@5")
            .Music(2, 1, 2, "2.@6")
            .Music(1, 2, "4@7 2@8")
            .Music(2, 2, "2.@9")
            .Music(3, 2, "2.@10")
            .Music(1, 3, "2.@11"));
  // Measure comes before slot in the order. Entries 1, 2 and 6 start at 0, before 500; entry 8
  // starts at 1024, just past 1023; entries 10 and 11 lie outside the slots and measures.
  EXPECT_EQ(Visits(Region(1, 2, 1, 500, 2, 1023)), "1.2/0: 3@768 4@1536 5@2304 2.1/0: 7@0 2.2/0: 9@0")
      << "measure 1 from 500 on (on staff 2's own time line: 1024 x 3 / 4 = 768), measure 2 up to 1023";
}

TEST_F(KivRegionIteration, ARestrictedRegionWalksItsOneLayer) {
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "1@1").Music(1, 1, 3, "1@2"));
  KivRegion region = Region(1, 1, 1, 0, 1, KivRegion::kToMeasureEnd);
  // Counted from 0, so this is the layer built as 3 above, and the heading reads "/2".
  region.RestrictToLayer(2);
  EXPECT_EQ(Visits(region), "1.1/2: 2@0");
}

TEST_F(KivRegionIteration, AStoppedWalkStillSavesTheFrameItChanged) {
  standin::Document& doc =
      Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "2@1 2@2").Music(1, 1, 2, "1@3"));
  int visits = 0;
  Region(1, 1, 1, 0, 1, KivRegion::kToMeasureEnd)
      .ForEachEntry([&](KivEntryPtr& entry, int16_t& modified, const KivRegion&) -> int16_t {
        ++visits;
        entry.Entry()->duration = 1024;
        // The flag reports the change to the walk, which saves the frame even though the next line
        // stops it.
        modified = 1;
        return 0;
      });
  EXPECT_EQ(visits, 1) << "nothing after the entry that stopped the walk";
  EXPECT_EQ(+(*StoredEntries(doc, 1, 1))[0].duration, 1024);
  // Layer 2 comes after the entry that stopped the walk, so it keeps its whole note of 4096.
  EXPECT_EQ(+(*StoredEntries(doc, 1, 1, 1))[0].duration, 4096);
}

TEST_F(KivRegionIteration, OnlyChangedFramesAreSavedAndOnlyInTheCurrentDocument) {
  standin::Document& doc =
      Build(standin::Score().Staves(2).Measures(1).Music(1, 1, "1@1").Music(2, 1, "1@2"));
  standin::Document& other = Build(standin::Score().Staves(1).Measures(1));
  // Building the second score made it current, so the first is selected again before the region is
  // made from the current document.
  host.SetCurrentDocument(doc.Id());
  const standin::FrameStore before = doc.Frames();
  Region(1, 2, 1, 0, 1, KivRegion::kToMeasureEnd)
      .ForEachEntry([&](KivEntryPtr& entry, int16_t& modified, const KivRegion&) -> int16_t {
        if (entry.StaffId() != 2) return 1;
        entry.Entry()->duration = 2048;
        modified = 1;
        // The changed frame belongs to the first document. With another one current, the save is
        // refused before it reaches the host and leaves an error pending.
        FX_SetCurrentEnigmaDocument(other.Id());  // and never back
        return 1;
      });
  EXPECT_EQ(host.CallsOf("FX_SaveTGF").size(), 0u);
  EXPECT_EQ(standin::DiffFrames(before, doc.Frames()), "");
  EXPECT_EQ(
      PendingText(),
      "Internal Application Error at short __cdecl KivTGFPtr::SaveTGF(void) const->Attempted to update a "
      "non-current document");
}

TEST_F(KivRegionIteration, TheBoundsOfTheSelectedEntries) {
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "4:c4@1 4:c5@2 2@3"));
  // The metrics cache is cleared through a static call and so is not tied to this test's score; it
  // is emptied before anything is measured.
  KivMetricsCache::Clear();
  const KivRegion region = Region(1, 1, 1, 0, 1, KivRegion::kToMeasureEnd);
  KivRegion::Bounds none;
  // In this walk a result of 1 leaves the entry out of the rectangle and 0 takes it in. It does
  // not mean "go on" and "stop" as in ForEachEntry.
  region.ForEachEntryWithBounds(none, [](const KivEntryPtr&) -> int16_t { return 1; });
  EXPECT_EQ(none.found, 0);
  // With nothing found the edges keep their starting extremes, which the first entry taken in
  // would replace. Check found before using them.
  EXPECT_EQ(none.left, INT32_MAX);
  EXPECT_EQ(none.top, INT32_MIN);

  KivRegion::Bounds two;
  // Only entry 3 is left out, so this rectangle must be the union of the ones for entries 1 and 2
  // measured separately below.
  region.ForEachEntryWithBounds(two, [](const KivEntryPtr& e) -> int16_t { return e.EntryNumber() == 3; });
  KivRegion::Bounds first, second;
  region.ForEachEntryWithBounds(first, [](const KivEntryPtr& e) -> int16_t { return e.EntryNumber() != 1; });
  region.ForEachEntryWithBounds(second, [](const KivEntryPtr& e) -> int16_t { return e.EntryNumber() != 2; });
  ASSERT_EQ(two.found, 1);
  EXPECT_EQ(two.left, first.left);
  EXPECT_EQ(two.right, second.right);
  // Vertical positions grow upwards: the union takes the larger top and the smaller bottom.
  EXPECT_EQ(two.top, std::max(first.top, second.top));
  EXPECT_EQ(two.bottom, std::min(first.bottom, second.bottom));
  EXPECT_LT(first.right, second.right);

  host.ShowLayer(0, false);
  KivRegion::Bounds hidden;
  region.ForEachEntryWithBounds(hidden, [](const KivEntryPtr&) -> int16_t { return 0; });
  EXPECT_EQ(hidden.found, 0) << "the host draws no entry of a hidden layer";
  EXPECT_EQ(host.CallsOf("FX_SaveTGF").size(), 0u) << "a bounds walk never saves";
}

// A walk that must see every cell: a staff, frame holder or frame the host refuses ends it with an error
// (each call of the three refused in turn), where the plain walk passes the cell over without a word. A slot
// without a staff and a staff without music in the measure are no refusals.
TEST_F(KivRegionIteration, ACheckedWalkEndsAtARefusedCellAndPassesOverEmptyOnes) {
  Build(standin::Score().Staves(3).Measures(1).Music(1, 1, "1:c5@1").Music(3, 1, "1:c3@3"));
  KivMetricsCache::Clear();
  // Slot 4 is one more than the score has staves, which brings a slot without a staff into the
  // walk.
  const KivRegion region = Region(1, 4, 1, 0, 1, KivRegion::kToMeasureEnd);
  const auto entriesSeen = [&](KivRegion::Refusals refusals) {
    KivRegion::Bounds bounds;
    int seen = 0;
    region.ForEachEntryWithBounds(
        bounds,
        [&](const KivEntryPtr&) -> int16_t {
          ++seen;
          return 0;
        },
        refusals);
    return seen;
  };
  // The calls counted below must come from the one undisturbed walk that follows.
  host.ClearCalls();
  ASSERT_EQ(entriesSeen(KivRegion::kEndAtRefusal), 2);
  EXPECT_EQ(PendingText(), "") << "slot 4 has no staff, staff 2 no music: nothing refused";
  // The number of calls to each of the three functions in that walk tells the loop which calls it
  // can refuse, one at a time.
  std::map<std::string, std::size_t> calls;
  for (const char* function : {"FX_SlotToInst", "FX_LoadEData", "FX_LoadTGF"})
    calls[function] = host.CallsOf(function).size();
  int passedOver = 0;
  for (const auto& [function, count] : calls)
    for (uint64_t n = 1; n <= count; ++n) {
      const std::string what = function + " call " + std::to_string(n);
      host.ArmFailure(function, n);
      const int checked = entriesSeen(KivRegion::kEndAtRefusal);
      // Recorded while the failure is still armed; it is false when the walk never got as far as
      // call n.
      const bool failed = host.Failed();
      host.ArmFailure(function, 0);
      const std::string error = PendingText();
      // The checked walk's error is dropped so that it cannot be taken for one raised by the plain
      // walk below.
      KivException::DiscardPending();
      // A refusal that still leaves both entries seen needs no error; one that costs an entry
      // does.
      if (failed && checked < 2) {
        EXPECT_NE(error, "") << what << ": an entry was passed over without a word";
      }
      host.ArmFailure(function, n);
      // The same refusal in a plain walk counts when an entry is missing and no error is pending.
      if (entriesSeen(KivRegion::kPassOver) < 2 && PendingText().empty()) ++passedOver;
      host.ArmFailure(function, 0);
      KivException::DiscardPending();
    }
  // Guards against an empty proof: at least three refusals must really have cost the plain walk an
  // entry.
  EXPECT_GT(passedOver, 2) << "the plain walk passes refused staves, holders and frames over";
}

}  // namespace
