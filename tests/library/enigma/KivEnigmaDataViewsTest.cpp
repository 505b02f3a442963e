// Relink and the commits into the score and the linked parts, on expression assignments (records that a
// linked part may hold in a version of its own). Every operation leaves the view it started in current.
#include <gtest/gtest.h>

#include "library/base/KivFx.h"
#include "library/enigma/KivStaffView.h"
#include "library/host/KivTag.h"
#include "tests/library/enigma/RecordTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_enigma_data_views_test {

using kivtest::BytesOf;
using kivtest::Fill;
using kivtest::HideableExpression;
using standin::Filled;
using standin::Tag;

// Exercises operations that write one record into several views of a document: the score, which is
// part 0, and its linked parts. A test plants the score's bytes and, where needed, a part's own
// version, makes a part current, runs the operation, and reads the result back view by view. The
// current part must be set before Load, since Load reads the version of the view that is current.
// The operations switch views while they work, so tests compare the current document and part
// afterwards with those they started in.
constexpr uint32_t kExpressionTag = Tag("YDOS");

class KivEnigmaDataViews : public kivtest::RecordTest {
 protected:
  // Measure 1 holds the expressions (their commits keep its flag bit for them).
  KivEnigmaDataViews() {
    standin::Records(doc).Parts({1, 2}).Put(Tag("SMOS"), {1, 0}, Filled(30, 0));
    kivtest::LeavesUnsoundDocuments(
        "relink and commits on records of filler bytes, whose staves, definitions "
        "and staff lists no document holds");
  }

  // The view current now, as (document, part).
  std::pair<uint16_t, int16_t> View() const { return {FX_GetCurrentEnigmaDocument(), FX_GetCurrentPartID()}; }

  standin::Document& other = host.NewDocument();
  // Created after the other document, which makes this the current one. Swapping the two
  // declarations would send the records of the tests to the wrong document, although the
  // constructor body would still compile.
  standin::Document& doc = host.NewDocument();
};

TEST_F(KivEnigmaDataViews, RelinkMakesEveryPartShowTheRecord) {
  standin::Records(doc)
      .Put(kExpressionTag, {1, 0}, Filled(44, 0x10))
      .Put(kExpressionTag, {1, 1}, Filled(44, 0x11))
      .InPart(2)
      .Put(kExpressionTag, {1, 0}, Filled(44, 0x22));
  // Makes part 2's version the one that Load reads and Relink then spreads to all views.
  FX_SetCurrentPartID(2);
  HideableExpression expression(1, 0);
  ASSERT_EQ(expression.Load(), 1);
  EXPECT_EQ(BytesOf(expression), Filled(44, 0x22)) << "part 2's own version";
  // Relink removes 1/0 from every view, so the 0x11 record moves from inci 1 to 0, and then
  // creates the loaded bytes 0x22 anew at the end of the list, at inci 1. Code that holds an inci
  // across this call has to read it again.
  ASSERT_EQ(expression.Relink(), 1);
  EXPECT_EQ(expression.Inci(), 1) << "the host gave it a new inci (inci 1 moved down to 0)";
  EXPECT_EQ(kivtest::Stored(doc, kExpressionTag, {1, 0}), Filled(44, 0x11));
  EXPECT_EQ(kivtest::Stored(doc, kExpressionTag, {1, 1}, 1), Filled(44, 0x22));
  EXPECT_EQ(kivtest::Stored(doc, kExpressionTag, {1, 1}, 2), Filled(44, 0x22));
  EXPECT_TRUE(doc.Records().Parts().empty()) << "no part keeps a version of its own";
  EXPECT_EQ(View(), std::make_pair(doc.Id(), int16_t{2}));
}

// A smart shape keeps its inci when it is relinked.
class KeptInciShape : public KivSmartShapeBase {
 public:
  using KivSmartShapeBase::KivSmartShapeBase;
  // Asks Relink to put the record back under the same key instead of taking a new place from the
  // host.
  uint16_t KeepsInciOnRelink() const override { return 1; }
};

TEST_F(KivEnigmaDataViews, RelinkKeepsTheInciWhereTheRecordAsks) {
  constexpr uint32_t kShapeTag = KivTag("xS\10O");
  standin::Records(doc).Put(kShapeTag, {3, 0}, Filled(92, 1)).InPart(1).Put(kShapeTag, {3, 0}, Filled(92, 2));
  // The score is current here, so its bytes of 1 are loaded and replace part 1's own bytes of 2.
  KeptInciShape shape(3, 0);
  ASSERT_EQ(shape.Load(), 1);
  ASSERT_EQ(shape.Relink(), 1);
  EXPECT_EQ(shape.Inci(), 0);
  EXPECT_EQ(kivtest::Stored(doc, kShapeTag, {3, 0}, 1), Filled(92, 1));
}

TEST_F(KivEnigmaDataViews, ARelinkWhoseCreateFailsLeavesTheScoreAndThePartsAsStored) {
  constexpr uint32_t kShapeTag = KivTag("xS\10O");
  standin::Records(doc)
      .Put(kExpressionTag, {1, 0}, Filled(44, 0x10))
      .Put(kShapeTag, {3, 0}, Filled(92, 0x20))
      .InPart(1)
      .Put(kExpressionTag, {1, 0}, Filled(44, 0x11))
      .Put(kShapeTag, {3, 0}, Filled(92, 0x21));
  FX_SetCurrentPartID(1);
  HideableExpression expression(1, 0);
  KeptInciShape shape(3, 0);
  struct Case {
    const char* what;
    // A reference to the base class, so one loop body runs both kinds of record on the objects
    // declared above.
    KivEnigmaData& record;
    uint32_t tag;
    int32_t cmper1;
    standin::Bytes score;
    standin::Bytes part;
  };
  for (const Case& c :
       {Case{"a record of a list", expression, kExpressionTag, 1, Filled(44, 0x10), Filled(44, 0x11)},
        Case{"a record that keeps its key", shape, kShapeTag, 3, Filled(92, 0x20), Filled(92, 0x21)}}) {
    ASSERT_EQ(c.record.Load(), 1) << c.what;
    // Relink deletes before it creates, so a refused create comes when the stored versions are
    // already gone. Both the score's and the part's must be put back, each with its own bytes.
    host.RefuseNext("FX_CreateEData");
    EXPECT_EQ(c.record.Relink(), 0) << c.what;
    EXPECT_TRUE(KivException::IsPending()) << c.what;
    KivException::DiscardPending();
    EXPECT_EQ(c.record.Inci(), 0) << c.what;
    EXPECT_EQ(kivtest::Stored(doc, c.tag, {c.cmper1, 0}), c.score) << c.what << ": the score's as it was";
    EXPECT_EQ(kivtest::Stored(doc, c.tag, {c.cmper1, 0}, 1), c.part) << c.what << ": part 1's own as it was";
    EXPECT_EQ(View(), std::make_pair(doc.Id(), int16_t{1})) << c.what;
  }

  // Key 7 isn't stored in any view. The early end must restore the current view just like the
  // failure above.
  HideableExpression missing(7, 0);
  EXPECT_EQ(missing.Relink(), 0) << "nothing to delete";
  EXPECT_EQ(View(), std::make_pair(doc.Id(), int16_t{1}));
}

TEST_F(KivEnigmaDataViews, AViewWhoseReadIsRefusedStopsTheDeleteOfAnUnlinkedRecord) {
  // The score shows the record and part 1 hides it: a refused read in the score, taken for a score
  // without it, would delete it from every view.
  standin::Bytes hidden = Filled(44, 0);
  // The flag word is stored low byte first, so its upper half lies at kFlags + 1 and the hidden
  // bit is shifted down by 8 to fit that byte.
  hidden[HideableExpression::kFlags + 1] = HideableExpression::kHidden >> 8;
  standin::Records(doc)
      .Put(kExpressionTag, {1, 0}, Filled(44, 0))
      .InPart(1)
      .Put(kExpressionTag, {1, 0}, hidden);
  // Part 2 has no version of its own and shows the score's, so the record counts as visible there
  // at first.
  FX_SetCurrentPartID(2);
  HideableExpression expression(1, 0);
  ASSERT_EQ(expression.Load(), 1);
  // Armed after the object's own load, so it hits the first read that the operation makes while
  // looking at the other views.
  host.RefuseNext("FX_LoadEData");
  EXPECT_EQ(expression.DeleteOrKeepUnlinked(), 0);
  EXPECT_TRUE(KivException::IsPending());
  EXPECT_EQ(kivtest::Stored(doc, kExpressionTag, {1, 0}), Filled(44, 0)) << "the score keeps it";
  EXPECT_FALSE(expression.HiddenIn(doc, 0, 2)) << "part 2 as before";
  EXPECT_EQ(View(), std::make_pair(doc.Id(), int16_t{2}));
  KivException::DiscardPending();

  // The refusal covered one call only, so this time the reads succeed. The score still shows the
  // record, which rules out a full delete.
  ASSERT_EQ(expression.DeleteOrKeepUnlinked(), 1) << "asked again: the score shows it";
  EXPECT_TRUE(expression.HiddenIn(doc, 0, 2)) << "only hidden in part 2";
  EXPECT_EQ(kivtest::Stored(doc, kExpressionTag, {1, 0}), Filled(44, 0));
}

TEST_F(KivEnigmaDataViews, ANewItemOfAPartIsHiddenInTheScore) {
  FX_SetCurrentPartID(2);
  HideableExpression expression(1, -1);
  Fill(expression, Filled(44, 0x01));
  // The item is new, so it is created first, at inci 0, and then gets versions of its own: hidden
  // in the score and in part 1, visible in part 2.
  ASSERT_EQ(expression.CommitInPartAndScore(), 1);
  EXPECT_EQ(expression.Inci(), 0);
  EXPECT_TRUE(expression.HiddenIn(doc, 0, 0));
  EXPECT_TRUE(expression.HiddenIn(doc, 0, 1));
  EXPECT_FALSE(expression.HiddenIn(doc, 0, 2)) << "visible in the part it was made in";
  EXPECT_TRUE(expression.IsVisible());
  EXPECT_EQ(View(), std::make_pair(doc.Id(), int16_t{2}));
}

TEST_F(KivEnigmaDataViews, ANewItemOfTheScoreIsHiddenInEveryPart) {
  HideableExpression expression(1, -1);
  Fill(expression, Filled(44, 0x01));
  // The mirror of the test above: the item stays visible in the score, and each part gets a hidden
  // version.
  ASSERT_EQ(expression.CommitInScoreAndParts(), 1);
  EXPECT_FALSE(expression.HiddenIn(doc, 0, 0));
  EXPECT_TRUE(expression.HiddenIn(doc, 0, 1));
  EXPECT_TRUE(expression.HiddenIn(doc, 0, 2));
  EXPECT_TRUE(expression.IsVisible()) << "unhidden again for the score";
  EXPECT_EQ(View(), std::make_pair(doc.Id(), int16_t{0}));
}

TEST_F(KivEnigmaDataViews, TheWalkOverThePartsEnds) {
  struct Case {
    const char* what;
    bool parts;
    bool nextPartCall;  // the host has FX_GetNextPartID
  } cases[] = {
      {"parts, walked by the host", true, true},
      {"no parts", false, true},
      {"parts, walked by their records", true, false},  // hides the call for good
  };
  for (const Case& c : cases) {
    // Each case needs a fresh document, because the one from the fixture already has parts 1 and 2
    // and would spoil the case without parts.
    host.NewDocument();
    standin::Records(*host.CurrentDocument()).Put(Tag("SMOS"), {1, 0}, Filled(30, 0));
    if (c.parts) standin::Records(*host.CurrentDocument()).Parts({3, 5});
    // The call can't be brought back, so this case has to stay last in the table.
    if (!c.nextPartCall) host.Hide("FX_GetNextPartID");
    KivHostBinding::Forget();
    HideableExpression expression(1, -1);
    Fill(expression, Filled(44, 0x01));
    // Puts the item into the score first; CommitInAllParts then hides it in each part it finds.
    // Without parts it still answers 1 and changes nothing there.
    ASSERT_EQ(expression.Commit(), 1) << c.what;
    EXPECT_EQ(expression.CommitInAllParts(), 1) << c.what;
    for (int16_t part : {3, 5})
      EXPECT_EQ(expression.HiddenIn(*host.CurrentDocument(), 0, part), c.parts) << c.what;
    EXPECT_EQ(FX_GetCurrentPartID(), 0) << c.what;
  }
}

TEST_F(KivEnigmaDataViews, ViewsRememberAndSwitch) {
  FX_SetCurrentPartID(2);
  {
    // Holds the view (doc, part 2) and restores it when the block ends, whatever document or part
    // was chosen inside.
    KivRememberedView remembered;
    FX_SetCurrentEnigmaDocument(other.Id());
    // Changes the part alone: the other document stays current.
    KivSwitchToScore();
    EXPECT_EQ(View(), std::make_pair(other.Id(), int16_t{0}));
  }
  EXPECT_EQ(View(), std::make_pair(doc.Id(), int16_t{2}));
  // The score is a single view, so it loads once and LoadNext finds no further one.
  KivScoreView score;
  EXPECT_EQ(score.Load(), 1);
  EXPECT_EQ(score.LoadNext(), 0);
  KivStaffView part;
  EXPECT_EQ(part.PartId(), 2);
  // Answers 0 without leaving a pending error, so callers have to check the answer itself.
  EXPECT_EQ(part.Create(), 0);
  EXPECT_FALSE(KivException::IsPending());
}

}  // namespace
