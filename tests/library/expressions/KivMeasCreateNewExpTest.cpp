// Expressions assigned to a measure by the library (KivMeas::CreateNewExp): once per measure and staff, a
// fixed-size text kept where it was measured, a text's definition found again in its category; and the
// adjustment of a centred expression.
#include <gtest/gtest.h>

#include <string>

#include "library/base/KivFx.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivTextExpression.h"
#include "standin/host/Expressions.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_meas_create_new_exp_test {

namespace tags = standin::tags;
constexpr uint32_t kAssignmentTag = standin::Tag("YDOS");

class KivMeasCreateNewExpTest : public kivtest::RecordTest {
 protected:
  // The assignments of a measure as "definition/staff x" in inci order, "h" for a hidden one.
  std::string Assignments(int16_t measure) const {
    std::string text;
    for (const auto& [key, bytes] : doc.Records().Under(kAssignmentTag, measure)) {
      const auto record = standin::FromBytes<EDTScoreExpression2009>(*bytes);
      if (!text.empty()) text += " ";
      text += std::to_string(record.definition) + "/" + std::to_string(record.staff) + " " +
              std::to_string(record.horizontalOffset) + ((record.flags & kAssignHidden) ? "h" : "");
    }
    return text;
  }
  // The text expression definitions as "number:category:text" in number order.
  std::string Definitions() const {
    std::string text;
    for (int16_t number = 1;; ++number) {
      KivTextExpression definition(static_cast<uint16_t>(number));
      if (!definition.Load()) break;
      KivText plain = definition.Text();
      char16_t buffer[64];
      plain.GetPlainText(buffer, 64, 0);
      const std::u16string shown(buffer);
      if (!text.empty()) text += " ";
      text += std::to_string(number) + ":" + std::to_string(definition.CategoryNumber()) + ":" +
              std::string(shown.begin(), shown.end());
    }
    return text;
  }
  // Definition 1: "abcde" in Arial 10 pt, fixed size, with the justification given.
  void PutFixedSizeText(uint16_t justification) {
    standin::PutText(doc, 1, 1, u"^font(Arial)^size(10)^nfx(64)abcde");
    EDTTextExpression2012 definition = standin::TextExpression(1, 0);
    definition.justification = justification;
    standin::PutTextExpression(doc, 1, definition, u"");
  }

  standin::Document& doc = standin::Score().Staves(2).Measures(4).Time(4, 4).Build(host);
};

TEST_F(KivMeasCreateNewExpTest, AMeasureKeepsOneAssignmentOfADefinitionOnAStaff) {
  standin::PutTextExpression(doc, 1, standin::TextExpression(0, 0), u"Stride: ignore grace notes");
  const KivMeas measure(3);
  EXPECT_EQ(measure.CreateNewExp(1, 2, 12, -30), 1);
  EXPECT_EQ(measure.CreateNewExp(1, 2, 40, 0), 1) << "found again, saved as it is";
  EXPECT_EQ(measure.CreateNewExp(1, 1), 1) << "another staff";
  EXPECT_EQ(Assignments(3), "1/2 12 1/1 0");
  EXPECT_TRUE(KivMeas(3).Record().flags14 & 0x4000) << "the measure holds expressions";

  // A hidden equal assignment is shown again rather than doubled.
  KivScoreExpr hidden(3, 0);
  ASSERT_EQ(hidden.Load(), 1);
  hidden.Hide();
  ASSERT_EQ(hidden.Commit(), 1);
  EXPECT_EQ(measure.CreateNewExp(1, 2), 1);
  EXPECT_EQ(Assignments(3), "1/2 12 1/1 0");
  EXPECT_FALSE(KivException::IsPending());

  // A commit the host refuses: 0 and a save error.
  host.ArmFailure("FX_CreateEData", 1);
  EXPECT_EQ(KivMeas(4).CreateNewExp(1, 1), 0);
  EXPECT_NE(PendingText().find("Unable to create Enigma Data"), std::string::npos) << PendingText();
  EXPECT_EQ(Assignments(4), "");
}

TEST_F(KivMeasCreateNewExpTest, InALinkedPartTheViewFlagShowsANewAssignmentInThatPartOnly) {
  doc.AddPart(1);
  doc.AddPart(2);
  standin::PutTextExpression(doc, 1, standin::TextExpression(0, 0), u"");
  const auto hidden = [&](int16_t measure, int16_t part) {
    const standin::Bytes bytes = kivtest::Stored(doc, kAssignmentTag, {measure, 0}, part);
    return bytes.empty() ? std::string("none")
                         : (standin::FromBytes<EDTScoreExpression2009>(bytes).flags & kAssignHidden) ? "hidden"
                                                                                                   : "shown";
  };
  FX_SetCurrentPartID(1);
  EXPECT_EQ(KivMeas(3).CreateNewExp(1, 2, 0, 0, 1), 1);
  EXPECT_EQ(hidden(3, 0) + " " + hidden(3, 1) + " " + hidden(3, 2), "hidden shown hidden");
  // Without the flag the assignment made in the part shows everywhere.
  EXPECT_EQ(KivMeas(4).CreateNewExp(1, 2, 0, 0, 0), 1);
  EXPECT_EQ(hidden(4, 0) + " " + hidden(4, 1) + " " + hidden(4, 2), "shown shown shown");
  // The part's write refused: the score's hidden record goes again.
  host.ArmFailure("FX_SaveEData", 1);
  EXPECT_EQ(KivMeas(2).CreateNewExp(1, 2, 0, 0, 1), 0);
  EXPECT_NE(PendingText().find("Unable to save Enigma Data"), std::string::npos) << PendingText();
  EXPECT_EQ(hidden(2, 0) + " " + hidden(2, 1), "none none");
  FX_SetCurrentPartID(0);
}

TEST_F(KivMeasCreateNewExpTest, AFixedSizeTextKeepsItsPlaceWhenTheStaffIsDrawnSmaller) {
  // The staff is drawn at half size in system 1: the text of 100 EVPU would shrink to 50; a centred text
  // moves left by half of the difference, a right-justified one by all of it, a left-justified one not.
  EDTStaffEnduction half{};
  half.percent = 50;
  standin::Records(doc).Put(tags::kStaffEnduction, {1, 1, 0}, standin::ToBytes(half));
  struct Case {
    uint16_t justification;
    int16_t expected;
  } cases[] = {{1, 100 - 25}, {2, 100 - 50}, {0, 100}};
  for (const Case& c : cases) {
    PutFixedSizeText(c.justification);
    doc.Records().Remove(kAssignmentTag, standin::KeyOf(kAssignmentTag, {1, 0}));
    ASSERT_EQ(KivMeas(1).CreateNewExp(1, 1, 100), 1);
    EXPECT_EQ(Assignments(1), "1/1 " + std::to_string(c.expected)) << c.justification;
    // Found again, it is not moved a second time.
    ASSERT_EQ(KivMeas(1).CreateNewExp(1, 1, 100), 1);
    EXPECT_EQ(Assignments(1), "1/1 " + std::to_string(c.expected)) << c.justification;
  }
  // The same text in a font that scales with the staff stays where it is put.
  standin::PutText(doc, 1, 1, u"^font(Arial)^size(10)^nfx(0)abcde");
  ASSERT_EQ(KivMeas(2).CreateNewExp(1, 1, 100), 1);
  EXPECT_EQ(Assignments(2), "1/1 100");
}

TEST_F(KivMeasCreateNewExpTest, ATextsDefinitionIsMadeOnceInItsCategoryAndNeverTakenFromTheUser) {
  standin::PutCategory(doc, 7, {.type = 7, .name = u"Meas Nums"});
  // The user's own "3", without a category, assigned elsewhere.
  standin::PutText(doc, 1, 1, u"^font(Arial)^size(12)^nfx(0)3");
  standin::PutTextExpression(doc, 1, standin::TextExpression(1, 0), u"");
  const KivMeas first(1), second(2);
  EXPECT_EQ(first.CreateNewExp(1, u"3", 3, 12, 0, 4, 0, 0, 0, 7), 2);
  EXPECT_EQ(second.CreateNewExp(1, u"3", 3, 12, 0, 4, 0, 0, 0, 7), 2) << "the category's definition again";
  EXPECT_EQ(Definitions(), "1:0:3 2:7:3") << "the user's definition stays out of the category";
  KivTextExpression made(2);
  ASSERT_EQ(made.Load(), 1);
  EXPECT_EQ(made.Text().Text(), u"^font(Arial)^size(12)^nfx(0)3");
  EXPECT_EQ(made.Fixed().placement, 4);
  EXPECT_EQ(made.Fixed().justification, 1) << "alignment types 4 and 5 are centred";
  EXPECT_EQ(made.Fixed().position24, 3);
  EXPECT_EQ(Assignments(1), "2/1 0");
  EXPECT_EQ(Assignments(2), "2/1 0");
  // Without a category: an equal definition without one is taken.
  EXPECT_EQ(first.CreateNewExp(2, u"3", 3, 12, 0, 3, 0, 0, 0, 0), 1);
  EXPECT_EQ(Definitions(), "1:0:3 2:7:3");
  EXPECT_EQ(Assignments(1), "2/1 0 1/2 0");
  EXPECT_FALSE(KivException::IsPending());
}

// A user's definition without a category equal in every word to the one made (its text, font, alignment and
// positions) is neither taken nor moved into the category: the category gets a definition of its own.
TEST_F(KivMeasCreateNewExpTest, AUserDefinitionEqualInEveryWordStaysTheUsers) {
  standin::PutCategory(doc, 7, {.type = 7, .name = u"Meas Nums"});
  standin::PutText(doc, 1, 1, u"^font(Arial)^size(12)^nfx(0)3");
  EDTTextExpression2012 users = standin::TextExpression(1, 0);
  users.placement = 4;
  users.justification = 1;
  users.position24 = 3;
  standin::PutTextExpression(doc, 1, users, u"");
  EXPECT_EQ(KivMeas(1).CreateNewExp(1, u"3", 3, 12, 0, 4, 0, 0, 0, 7), 2);
  EXPECT_EQ(Definitions(), "1:0:3 2:7:3");
  KivTextExpression user(1);
  ASSERT_EQ(user.Load(), 1);
  EXPECT_EQ(user.Fixed().category, 0) << "the user's definition is left as it was";
  EXPECT_EQ(Assignments(1), "2/1 0");
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivMeasCreateNewExpTest, ACentredExpressionIsAdjustedByTheMeasuresSpacesAndTheRestPreferences) {
  KivNotesRestsPrefs prefs;
  ASSERT_EQ(prefs.Load(), 1);
  prefs.Fields().words[0] = 6;
  prefs.Fields().words[1] = 2;
  ASSERT_EQ(prefs.Commit(), 1);
  KivMeas measure(2);
  measure.Record().frontSpace = 10;
  measure.Record().backSpace = 51;
  EXPECT_EQ(measure.AdjustmentForCenteredExpressions(), 18) << "(51 - 10 - 6 + 2) / 2, truncated";
  measure.Record().backSpace = 0;
  EXPECT_EQ(measure.AdjustmentForCenteredExpressions(), -7) << "toward zero";
  doc.Records().Remove(standin::Tag("rOfp"), standin::KeyOf(standin::Tag("rOfp"), {0}));
  EXPECT_EQ(measure.AdjustmentForCenteredExpressions(), 0);
  EXPECT_NE(PendingText().find("Unable to load Enigma Data"), std::string::npos) << PendingText();
}

}  // namespace
