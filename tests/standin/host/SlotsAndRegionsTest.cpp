// Staff lists and slots (the document's order and the per-system lists of page view), the selection and
// whole-document regions, and the window information.
#include "standin/host/IntegrityCheck.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/Measures.h"
#include "standin/host/Selection.h"
#include "standin/host/Staves.h"
#include "tests/standin/host/MusicTestSupport.h"

namespace slots_and_regions_test {

using kivtest::kV;

class SlotsAndRegions : public kivtest::MusicTest {};

TEST_F(SlotsAndRegions, SlotsOfTheStaffOrderAndOfEachSystem) {
  standin::Document& doc = standin::Score().Staves(4).Measures(8).Build(host);
  standin::SetStaffList(doc, 0, {3, 1, 4, 2});  // the score shows staff 3 first
  standin::SetStaffList(doc, 2, {3, 4});        // system 2 leaves staves 1 and 2 out
  const struct {
    uint16_t list, slot, staff;
  } slots[] = {{0, 1, 3}, {0, 4, 2}, {0, 5, 0}, {1, 1, 1}, {2, 1, 3},
               {2, 2, 4}, {2, 3, 0}, {9, 1, 0}, {0, 0, 0}};
  for (const auto& s : slots)
    EXPECT_EQ(FX_SlotToInst(s.slot, s.list, kV), s.staff) << s.list << "/" << s.slot;
  const struct {
    uint16_t list, staff, slot;
  } staves[] = {{0, 3, 1}, {0, 2, 4}, {2, 4, 2}, {2, 1, 0}, {0, 9, 0}};
  for (const auto& s : staves)
    EXPECT_EQ(FX_InstToSlot(s.staff, s.list, kV), s.slot) << s.list << "/" << s.staff;
}

TEST_F(SlotsAndRegions, TheWholeDocumentAndTheSelection) {
  standin::Document& doc = standin::Score().Staves(3).Measures(6).Build(host);
  uint64_t unused = 0;
  EREGION selection{}, whole{};
  EXPECT_EQ(FX_GetCurERegions(&unused, &selection, &whole, kV), 0) << "nothing selected";
  EXPECT_EQ(+whole.startSlot, 1);
  EXPECT_EQ(+whole.endSlot, 3);
  EXPECT_EQ(+whole.startMeas, 1);
  EXPECT_EQ(+whole.endMeas, 6);
  EXPECT_EQ(+whole.endPos, 0x7FFFFFFF);

  EREGION chosen = *standin::ParseSelection(doc, "2:2.512-3:4.end");
  EXPECT_EQ(FX_SetCurERegion(&chosen, kV), 1);
  EXPECT_EQ(FX_GetCurERegions(&unused, &selection, &whole, kV), 1);
  EXPECT_EQ(+selection.startSlot, 2);
  EXPECT_EQ(+selection.startMeas, 2);
  EXPECT_EQ(+selection.startPos, 512);
  EXPECT_EQ(+selection.endSlot, 3);
  EXPECT_EQ(+selection.endPos, 0x7FFFFFFF);
  EREGION empty{};
  EXPECT_EQ(FX_SetCurERegion(&empty, kV), 1);
  EXPECT_EQ(FX_GetCurERegions(&unused, &selection, &whole, kV), 0) << "an empty region clears the selection";
  for (const char* bad : {"", "1:1.0", "4:1.0-1:1.0", "1:1-1:1.0", "1:1.x-1:1.0", "1:1.-5-1:1.0"})
    EXPECT_FALSE(standin::ParseSelection(doc, bad)) << bad;
  // Measures the document doesn't have, and reversed selections, are refused with their reason.
  const std::pair<const char*, const char*> refused[] = {
      {"1:0.0-1:1.end", "the document has no measure 0 (it has 1 to 6)"},
      {"1:1.0-1:7.end", "the document has no measure 7 (it has 1 to 6)"},
      {"65537:1.0-1:1.end", "the document has no staff 65537"},
      {"3:1.0-2:2.end", "the selection is reversed: its first staff comes after its last in the score"},
      {"1:3.0-1:2.end", "the selection is reversed: it begins after it ends"},
      {"1:2.1024-1:2.512", "the selection is reversed: it begins after it ends"}};
  for (const auto& [text, reason] : refused) {
    std::string why;
    EXPECT_FALSE(standin::ParseSelection(doc, text, &why)) << text;
    EXPECT_EQ(why, reason) << text;
  }
  EXPECT_TRUE(standin::ParseSelection(doc, "1:2.512-1:2.512")) << "one position";
  FX_ScrollTo(4, 2, kV);
  ASSERT_EQ(host.Scrolls().size(), 1u);
  EXPECT_EQ(host.Scrolls()[0].measure, 4);
}

// The host holds the selection within the document: it refuses to select measures or staves the document
// lacks, and clears a selection on measures that a cancelled or undone edit took away; a selection left
// outside the document otherwise is named by the integrity check and not written to the file, which reads
// back.
TEST_F(SlotsAndRegions, TheSelectionStaysWithinTheDocument) {
  standin::Document& doc = standin::Score().Staves(2).Measures(4).Build(host);
  uint64_t unused = 0;
  EREGION selection{}, whole{};
  EREGION chosen = *standin::ParseSelection(doc, "1:2.0-2:3.end");
  ASSERT_EQ(FX_SetCurERegion(&chosen, kV), 1);
  for (const auto& [field, value] : {std::pair{&EREGION::endMeas, 5}, std::pair{&EREGION::endSlot, 3},
                                     std::pair{&EREGION::startMeas, 0x8000}}) {
    EREGION outside = chosen;
    outside.*field = static_cast<uint16_t>(value);
    EXPECT_EQ(FX_SetCurERegion(&outside, kV), 0) << value;
  }
  ASSERT_EQ(FX_GetCurERegions(&unused, &selection, &whole, kV), 1);
  EXPECT_EQ(standin::SelectionText(doc, selection), "1:2.0-2:3.end") << "a refused region changes nothing";

  // Measures inserted and selected in an edit that is cancelled, and in one that is undone.
  host.KeepUndo(true);
  for (const auto end : {standin::EditEvent::kCancel, standin::EditEvent::kEnd}) {
    host.RecordEdit({standin::EditEvent::kStart, u"Insert"});
    ASSERT_EQ(FX_InsertMeasures(5, 2, 1, kV), 1);
    EREGION added = *standin::ParseSelection(doc, "1:5.0-2:6.end");
    ASSERT_EQ(FX_SetCurERegion(&added, kV), 1);
    host.RecordEdit({end, {}});
    if (end == standin::EditEvent::kEnd) {
      EXPECT_TRUE(doc.Selection());
      EXPECT_EQ(host.Undo(), std::u16string(u"Insert"));
    }
    EXPECT_EQ(standin::MeasureCount(doc), 4);
    EXPECT_FALSE(doc.Selection()) << "the selection went with its measures";
    doc.Select(chosen);
    host.RecordEdit({standin::EditEvent::kStart, u"Unchanged"});
    host.RecordEdit({standin::EditEvent::kCancel, {}});
    ASSERT_TRUE(doc.Selection()) << "a selection that fits stays";
    EXPECT_EQ(standin::SelectionText(doc, *doc.Selection()), "1:2.0-2:3.end");
  }

  EREGION stale = chosen;
  stale.endMeas = 9;
  doc.Select(stale);
  EXPECT_EQ(standin::CheckIntegrity(doc),
            std::vector<std::string>{
                "the selection: 1:2.0-2:9.end: the document has no measure 9 (it has 1 to 4)"});
  const std::string text = standin::DocumentText(doc);
  EXPECT_EQ(text.find("\"selection\""), std::string::npos);
  std::string error;
  standin::Document* read = standin::OpenDocumentText(host, text, &error);
  ASSERT_NE(read, nullptr) << error;
  EXPECT_FALSE(read->Selection());
  doc.Select(std::nullopt);
}

// A position is within its measure on its staff, whose own time it takes where it has one: up to the
// measure's duration, or "end".
TEST_F(SlotsAndRegions, APositionPastItsMeasuresEndIsRefused) {
  standin::Document& doc =
      standin::Score().Staves(2).Measures(3).Time(4, 4).StaffTime(2, 2, 3, 4).Build(host);
  const struct {
    const char* text;
    const char* refusal;  // none: taken
  } cases[] = {
      {"1:2.5000-1:2.end",
       "position 5000 is past the end of measure 2 on staff 1: a position takes 0 to 4096 (EDU "
       "from the measure's start) or \"end\""},
      {"1:1.0-1:2.4097",
       "position 4097 is past the end of measure 2 on staff 1: a position takes 0 to 4096 (EDU "
       "from the measure's start) or \"end\""},
      {"2:2.3073-2:3.end",
       "position 3073 is past the end of measure 2 on staff 2: a position takes 0 to 3072 (EDU "
       "from the measure's start) or \"end\""},
      {"1:2.4096-1:3.0", nullptr},
      {"2:2.3072-2:2.end", nullptr},
      {"1:1.0-2:3.4096", nullptr},
  };
  for (const auto& c : cases) {
    std::string why;
    const auto region = standin::ParseSelection(doc, c.text, &why);
    EXPECT_EQ(region.has_value(), c.refusal == nullptr) << c.text;
    EXPECT_EQ(why, c.refusal ? c.refusal : "") << c.text;
  }
}

TEST_F(SlotsAndRegions, AStaffOrMeasureNumberBeyondThirtyTwoBitsIsRefusedNotWrapped) {
  standin::Document& doc = standin::Score().Staves(3).Measures(6).Build(host);
  // Each would name staff 1 or measure 2 if it were cut to 32 bits.
  for (const char* text : {"4294967297:1.0-1:1.end", "1:4294967298.0-1:3.end", "1:1.0--4294967295:1.end"})
    EXPECT_FALSE(standin::ParseSelection(doc, text)) << text;
  EXPECT_TRUE(standin::ParseSelection(doc, "3:6.0-3:6.end")) << "the last staff and measure";
}

TEST_F(SlotsAndRegions, TheWindowShowsTheCurrentDocumentInItsView) {
  FXWindowInfo info{};
  EXPECT_EQ(FX_GetCurrentWindowInfo(&info, kV), 0) << "no document";
  standin::Score().Build(host);
  standin::Document& second = standin::Score().Build(host);
  for (bool pageView : {false, true}) {
    host.SetPageView(pageView);
    info = {};
    ASSERT_EQ(FX_GetCurrentWindowInfo(&info, kV), 1);
    EXPECT_EQ(info.pageView != 0, pageView);
    EXPECT_EQ(+info.document, second.Id());
  }
}

}  // namespace slots_and_regions_test
