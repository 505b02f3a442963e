// What an entry carries that steers the plug-ins: the marker words of the expressions attached to it (the
// first of several entries at one place owning an expression, a grace note's and a second voice's own), and
// the slurs that begin or end on it (of any slur type, not other shapes, read in the entry's own document).
#include <string>

#include "library/base/KivFx.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/notes/KivEntryPtr.h"
#include "standin/host/Expressions.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace kiv_entry_marks_test {

constexpr uint32_t kAssignmentTag = standin::Tag("YDOS");
constexpr uint32_t kSkipTies = 0x20;
constexpr uint32_t kSkipTieEnds = 0x40;

// An assignment of definition 1 (attached to notes) on a staff at a position, in a layer (0: any) and at a
// grace note's place (0: the main note).
standin::Bytes Attached(int16_t staff, int32_t position, uint16_t layer = 0, uint16_t grace = 0) {
  EDTScoreExpression2009 record = standin::Assignment(1, staff, position, layer);
  record.gracePosition = grace;
  return standin::AssignmentRecord(record);
}

class KivEntryMarksTest : public kivtest::EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    EDTTextExpression2012 definition = standin::TextExpression(0, 0);
    definition.placement = 9;
    // Measure 1, staff 1: a quarter, a grace note, three quarters; measure 2: a second voice launched at 0;
    // staff 2 a whole note.
    doc = &Build(standin::Score()
                     .Staves(2)
                     .Measures(2)
                     .Music(1, 1, "4@1 g8@2 4@3 4@4 4@5")
                     .Music(1, 2, "^2:c5@10 _4@11 _4@12 2:d5@13")
                     .Music(2, 1, "1@20")
                     .Item(kAssignmentTag, 1, Attached(1, 1024))
                     .Item(kAssignmentTag, 1, Attached(1, 1024, 0, 1))
                     .Item(kAssignmentTag, 1, Attached(2, 0))
                     .Item(kAssignmentTag, 1, Attached(1, 2048, 2))
                     .Item(kAssignmentTag, 2, Attached(1, 0)));
    standin::PutTextExpression(*doc, 1, definition, u"Tether: skip ties");
  }
  standin::Document* doc = nullptr;
};

TEST_F(KivEntryMarksTest, AnEntryCarriesTheMarkersOfTheExpressionsAttachedToIt) {
  // Incis 0-3 of measure 1 and inci 0 of measure 2 as the walk would have collected them.
  const std::map<int16_t, uint32_t> first = {{0, kSkipTies}, {1, kSkipTieEnds}, {2, 0x80}, {3, 0x100}};
  const struct {
    uint16_t staff, measure;
    uint32_t entry;
    uint32_t flags;
    const char* what;
  } cases[] = {
      {1, 1, 1, 0, "nothing at 0 on staff 1"},
      {1, 1, 2, kSkipTieEnds, "the grace note's own"},
      {1, 1, 3, kSkipTies, "the main note after it"},
      {1, 1, 4, 0, "an expression of layer 2 only"},
      {2, 1, 20, 0x80, "the other staff's"},
      {1, 2, 10, kSkipTies, "the entry that launches a second voice counts"},
      {1, 2, 11, kSkipTies, "and so does the second voice's first entry, at the same place"},
      {1, 2, 12, 0, "not the second voice's next one"},
  };
  for (const auto& c : cases) {
    const KivEntryPtr entry(c.entry, c.staff, c.measure);
    ASSERT_FALSE(entry.IsEmpty()) << c.what;
    EXPECT_EQ(entry.GetMarkerExpressionFlags(c.measure == 1 ? first : std::map<int16_t, uint32_t>{{0, kSkipTies}}),
              c.flags)
        << c.what;
  }
  EXPECT_EQ(KivEntryPtr(3, 1, 1).GetMarkerExpressionFlags({}), 0u);
  EXPECT_EQ(KivEntryPtr().GetMarkerExpressionFlags(first), 0u);
  // Finding the note of an expression passes over the entry that launches a second voice.
  KivScoreExpr voice(2, 0);
  ASSERT_EQ(voice.Load(), 1);
  KivEntryPtr found;
  ASSERT_EQ(voice.FindAttachedEntry(found), 1);
  EXPECT_EQ(found.EntryNumber(), 11u);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivEntryMarksTest, ASlurBeginsOrEndsOnAnEntry) {
  using kivtest::NoteShape;
  standin::PutSmartShape(*doc, NoteShape(1, 1, 1, 1, 1, 3));     // a slur over from entry 1 to 3
  standin::PutSmartShape(*doc, NoteShape(42, 1, 1, 4, 1, 4));    // a dashed slur on entry 4 alone
  standin::PutSmartShape(*doc, NoteShape(5, 1, 1, 3, 1, 5));     // a hairpin from 3 to 5: not a slur
  standin::PutSmartShape(*doc, NoteShape(16, 1, 1, 5, 2, 13));   // a dashed curve into measure 2
  const struct {
    uint16_t measure;
    uint32_t entry;
    uint16_t starts, ends;
  } cases[] = {{1, 1, 1, 0}, {1, 2, 0, 0}, {1, 3, 0, 1}, {1, 4, 1, 1}, {1, 5, 1, 0}, {2, 13, 0, 1}};
  for (const auto& c : cases) {
    const KivEntryPtr entry(c.entry, 1, c.measure);
    EXPECT_EQ(entry.SlurStartsHere(), c.starts) << c.entry;
    EXPECT_EQ(entry.SlurEndsHere(), c.ends) << c.entry;
  }
  EXPECT_EQ(KivEntryPtr().SlurStartsHere(), 0);

  // An entry of a document that isn't current is read in its own.
  const uint16_t first = doc->Id();
  const standin::Document& other = Build(standin::Score().Measures(1).Music(1, 1, "1@1"));
  ASSERT_EQ(FX_GetCurrentEnigmaDocument(), other.Id());
  const KivEntryPtr away(1, 1, 1, first);
  EXPECT_EQ(away.SlurStartsHere(), 1);
  EXPECT_EQ(KivEntryPtr(1, 1, 1).SlurStartsHere(), 0) << "the current document's entry 1 has none";
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), other.Id());
  EXPECT_EQ(PendingText(), "");
}

}  // namespace
