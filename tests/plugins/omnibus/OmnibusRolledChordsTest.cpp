// Position Rolled Chord Marks as the user meets it: a chord rolled across a piano's two staves keeps the mark
// of its upper staff, moved left of the chord and stretched over both; with Shift each staff's mark covers its
// own staff; a mark whose glyph has no height, and an entry drawn at no scale, are handled without a fault.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "standin/host/Host.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace omnibus_rolled_chords_test {

constexpr uint32_t kDefinitionTag = standin::Tag("XI\4O");
constexpr uint32_t kArticulationTag = standin::Tag("MIde");
constexpr uint8_t kStoodFor = 0x01;
constexpr uint32_t kSystemTag = standin::Tag("SSOS");

class OmnibusRolledChords : public PluginTest {
 protected:
  OmnibusRolledChords() : PluginTest("omnibus", u"Miscellaneous") {}

  // A piano's two staves with a rolled chord on beat 1 (entries 1 and 11) and a staccato-like mark on the
  // upper chord's beat 2 (entry 2), each carrying articulation 1 of definition `rolled` (and 2).
  standin::Document& Build(uint16_t points = 24) {
    standin::Document& doc = standin::Score()
                                 .Staves(2)
                                 .Measures(1)
                                 .Music(1, 1, "4:c5+e5+g5{200000}@1 4:c5{200000}@2 2r@3")
                                 .Music(2, 1, "4:c3+e3+g3{200000}@11 4r@12 2r@13")
                                 .Build(host);
    EDTArticulationDefinition25_6 rolled{};
    rolled.mainChar = 0xE4A0;
    rolled.mainFont = 1;
    rolled.word6 = points;
    rolled.word10 = 0x40;
    standin::WriteRecord(doc.Records(), kDefinitionTag, {1, -1, 0}, rolled);
    EDTArticulationDefinition25_6 other = rolled;
    other.word10 = 0x60;  // 0x20 set: not a rolled-chord mark
    standin::WriteRecord(doc.Records(), kDefinitionTag, {2, -1, 0}, other);
    for (int32_t entry : {1, 11}) standin::WriteRecord(doc.Records(), kArticulationTag, {entry, -1, 0}, Mark(1));
    standin::WriteRecord(doc.Records(), kArticulationTag, {2, -1, 0}, Mark(2));
    doc.Select(standin::ParseSelection(doc, "1:1.0-2:1.end"));
    return doc;
  }
  static EDTArticulation25_6 Mark(uint16_t definition) {
    EDTArticulation25_6 mark{};
    mark.definition = definition;
    return mark;
  }
  static EDTArticulation25_6 Read(standin::Document& doc, int32_t entry) {
    return standin::ReadRecord<EDTArticulation25_6>(doc.Records(), kArticulationTag, {entry, -1, 0}).value();
  }
  std::optional<uint16_t> Choose() {
    return PluginTest::Choose(u"Position Rolled Chord Marks");
  }
};

TEST_F(OmnibusRolledChords, TheUpperStaffsMarkStandsForTheRollAcrossBothStaves) {
  standin::Document& doc = Build();
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  const EDTArticulation25_6 upper = Read(doc, 1);
  const EDTArticulation25_6 lower = Read(doc, 11);
  EXPECT_LT(upper.horizontalOffset, 0) << "left of the chord";
  EXPECT_NE(upper.verticalExtent, 0) << "stretched";
  EXPECT_EQ(upper.flags & kStoodFor, 0);
  EXPECT_EQ(lower.flags & kStoodFor, kStoodFor) << "the upper staff's mark stands for it";
  EXPECT_EQ(lower.horizontalOffset, 0);
  EXPECT_EQ(Read(doc, 2).horizontalOffset, 0) << "not a rolled-chord mark";
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Position Rolled Chord Marks"});

  // Run again: the same place (the offsets are corrections of where the host drew the mark).
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  EXPECT_EQ(Read(doc, 1).verticalExtent, upper.verticalExtent);
  EXPECT_EQ(Read(doc, 11).horizontalOffset, 0);

  // With Shift, each staff's mark covers its own staff only: the lower chord's (flagged before) stays
  // flagged, a fresh one is positioned over its own staff.
  standin::WriteRecord(doc.Records(), kArticulationTag, {11, -1, 0}, Mark(1));
  host.TheUser().HoldShift(true);
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  host.TheUser().HoldShift(false);
  EXPECT_EQ(Read(doc, 11).flags & kStoodFor, 0);
  EXPECT_LT(Read(doc, 11).horizontalOffset, 0);
  EXPECT_GT(Read(doc, 1).verticalExtent, upper.verticalExtent) << "over its own staff: shorter";
}

// A mark in a font of size 0 has a glyph of no height: the span is not rounded to it. An entry drawn at a
// scale of 0 gives no usable metrics: its mark is left as it is.
TEST_F(OmnibusRolledChords, AGlyphWithoutHeightAndAStaffWithoutScaleAreHandled) {
  standin::Document& doc = Build(0);
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  EXPECT_LT(Read(doc, 1).horizontalOffset, 0);

  standin::Document& unscaled = Build();
  auto system = standin::ReadRecord<EDTStaffSystemSpec2005>(unscaled.Records(), kSystemTag, {1, -1, 0}).value();
  system.percent = 0;
  standin::WriteRecord(unscaled.Records(), kSystemTag, {1, -1, 0}, system);
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  EXPECT_EQ(Read(unscaled, 1).horizontalOffset, 0);
  EXPECT_EQ(Read(unscaled, 1).verticalExtent, 0);
}

// Each call of the host's record, frame and staff lookups refused in turn: the marks are placed as without
// the refusal, or the command stops, tells the user and leaves every mark as it was. A mark placed, flagged or
// left out from a read the host didn't give is a fault. The upper chord carries another mark before its
// rolled-chord mark: a refused read of the first of its two is no end of its marks.
TEST_F(OmnibusRolledChords, ARefusedReadStopsTheCommandWithEveryMarkAsItWas) {
  const auto same = [](const standin::Document::Snapshot& a, const standin::Document::Snapshot& b) {
    return a.records == b.records && a.frames == b.frames;
  };
  const auto build = [this]() -> standin::Document& {
    standin::Document& doc = Build();
    standin::WriteRecord(doc.Records(), kArticulationTag, {1, -1, 0}, Mark(2));
    standin::WriteRecord(doc.Records(), kArticulationTag, {1, -1, 1}, Mark(1));
    return doc;
  };
  standin::Document& first = build();
  host.ClearCalls();
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  const standin::Document::Snapshot clean = first.TakeSnapshot();
  const auto placed = standin::ReadRecord<EDTArticulation25_6>(first.Records(), kArticulationTag, {1, -1, 1});
  ASSERT_TRUE(placed && placed->horizontalOffset < 0) << "the upper chord's second mark is placed";
  std::map<std::string, std::size_t> calls;
  for (const char* function :
       {"FX_LoadEData", "FX_PreviousEData", "FX_NextEData", "FX_LoadTGF", "FX_SlotToInst", "FX_InstToSlot"})
    calls[function] = host.CallsOf(function).size();
  host.CloseDocument(first.Id());
  for (const auto& [function, count] : calls)
    for (uint64_t n = 1; n <= count; ++n) {
      const std::string what = function + " call " + std::to_string(n) + " refused";
      standin::Document& doc = build();
      const standin::Document::Snapshot before = doc.TakeSnapshot();
      const std::size_t alerts = host.Alerts().size();
      host.ArmFailure(function, n);
      Choose();
      const bool failed = host.Failed();
      host.ArmFailure(function, 0);
      const standin::Document::Snapshot after = doc.TakeSnapshot();
      host.CloseDocument(doc.Id());
      if (!failed || same(after, clean)) continue;
      EXPECT_TRUE(same(after, before)) << what << ": the marks are placed from what the host didn't give";
      EXPECT_GT(host.Alerts().size(), alerts) << what << ": the user is not told";
    }
}


// The host calls of a run stay near its floor, measure for measure (what a run costs whatever its region
// aside): each staff measure's frame holder and each frame (its load and its free) read once, and each mark
// written once (read once: the walk over its measure's read is what it is placed from; an entry's marks are
// read from the host's last one of them, nothing past it). Three staves, each measure with a chord rolled
// across all three and three other entries.
TEST_F(OmnibusRolledChords, HostCallsStayNearTheFloor) {
  constexpr int kStaves = 3;
  constexpr double kRolledCallsBound = 2.9;  // floors
  const auto callsAndFloor = [this](int measures) {
    standin::Score score;
    score.Staves(kStaves).Measures(measures);
    std::vector<int32_t> chords;
    for (int staff = 1; staff <= kStaves; ++staff)
      for (int m = 1; m <= measures; ++m) {
        const int32_t first = 1000 * staff + 10 * m;
        const auto id = [first](int k) { return "@" + std::to_string(first + k); };
        score.Music(staff, m,
                    "4:c4+e4+g4{200000}" + id(1) + " 4:d4" + id(2) + " 4:e4+g4" + id(3) + " 4r" + id(4));
        chords.push_back(first + 1);
      }
    standin::Document& doc = score.Build(host);
    EDTArticulationDefinition25_6 rolled{};
    rolled.mainChar = 0xE4A0;
    rolled.mainFont = 1;
    rolled.word6 = 24;
    rolled.word10 = 0x40;
    standin::WriteRecord(doc.Records(), kDefinitionTag, {1, -1, 0}, rolled);
    for (const int32_t entry : chords) standin::WriteRecord(doc.Records(), kArticulationTag, {entry, -1, 0}, Mark(1));
    doc.Select(standin::ParseSelection(doc, "1:1.0-" + std::to_string(kStaves) + ":" +
                                                std::to_string(measures) + ".end"));
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    EXPECT_EQ(Choose(), std::optional<uint16_t>(1));
    const auto calls = static_cast<int64_t>(host.CallCount());
    EXPECT_LT(Read(doc, 1000 + 10 + 1).horizontalOffset, 0) << "placed";
    EXPECT_EQ(Read(doc, 3000 + 10 + 1).flags & kStoodFor, kStoodFor);
    const int64_t written = WritesSince(doc, before);
    host.CloseDocument(doc.Id());
    const int64_t staffMeasures = kStaves * measures;
    return std::make_pair(calls, staffMeasures + 2 * staffMeasures + written);
  };
  const auto [calls2, floor2] = callsAndFloor(2);
  const auto [calls4, floor4] = callsAndFloor(4);
  EXPECT_LE(static_cast<double>(calls4 - calls2), kRolledCallsBound * static_cast<double>(floor4 - floor2))
      << "calls " << calls4 - calls2 << ", floor " << floor4 - floor2 << " for two measures more";
}

}  // namespace
}  // namespace kivtest
