// Keepsake on documents that already hold what it pastes: a second paste of definitions finds the first
// paste's (keys compared by their whole content), a paste into the document copied from makes nothing twice,
// a key-signature metatool names the key it was copied with, pasted measure-number regions keep the ids the
// document's separately placed numbers name them by, and regions are copied whatever gaps their numbers have.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/Expressions.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/plugins/keepsake/KeepsakeDocuments.h"
#include "tests/plugins/keepsake/KeepsakeTestSupport.h"

namespace kivtest {
namespace keepsake_paste_again_test {

constexpr uint32_t kKeyFormatTag = standin::Tag("FKto");

// How many records of each tag a document holds, "tag:count" joined by blanks.
std::string Census(const standin::Document& doc) {
  std::map<std::string, int> counts;
  for (const auto& [at, bytes] : doc.Records().Score()) ++counts[standin::TagText(at.first)];
  std::string text;
  for (const auto& [tag, count] : counts)
    text += (text.empty() ? "" : " ") + tag + ":" + std::to_string(count);
  return text;
}

// A group pasted again, into a document that holds the first paste and into the document it was copied from:
// nothing is added the second time.
TEST_F(KeepsakeTest, PastingAGroupAgainAddsNothing) {
  DialogUser window = OpenWindow();
  for (const std::u16string group :
       {u"Expression Text Definitions", u"Key Signatures (Non-Standard)", u"Expression Shape Definitions",
        u"Articulation Definitions", u"Expression Metatools", u"Key Signature Metatools", u"Staff Styles"}) {
    SCOPED_TRACE(Utf8(group));
    standin::Document& source = SettingsScore(host, u"C:\\Scores\\Source.musx", group);
    standin::Document& target = PlainScore(host, u"C:\\Scores\\Target.musx");
    host.SetCurrentDocument(source.Id());
    Tick();
    ChooseGroup(window, group);
    window.Press(kCopy);
    const std::string ofSource = Census(source);
    window.Press(kPaste);
    EXPECT_EQ(Census(source), ofSource) << "pasted where it was copied from";
    host.SetCurrentDocument(target.Id());
    Tick();
    window.Press(kPaste);
    const std::string once = Census(target);
    window.Press(kPaste);
    EXPECT_EQ(Census(target), once) << "pasted a second time";
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
    window.Press(kClear);
    host.CloseDocument(target.Id());
    host.CloseDocument(source.Id());
  }
  window.Press(IDOK);
}

// Definitions in the host's own categories (Dynamics, Tempo Marks: numbered by their type) are pasted into
// the target's category of that number, not into a new category of the same name; pasted again, they are found.
// The source has a category of the user's too, which is made.
TEST_F(KeepsakeTest, DefinitionsInTheHostsCategoriesArePastedIntoThem) {
  DialogUser window = OpenWindow();
  for (const std::u16string group : {u"Expression Text Definitions", u"Expression Shape Definitions"}) {
    SCOPED_TRACE(Utf8(group));
    const bool text = group == u"Expression Text Definitions";
    standin::Document& source = SettingsScore(host, u"C:\\Scores\\Source.musx", group);
    if (text) {
      standin::PutText(source, 2, 2, u"subito");
      standin::PutTextExpression(source, 2, standin::TextExpression(2, 1), u"");
    } else {
      EDTShapeExpression2004 swell{};
      swell.shape = 1;
      swell.category = 2;
      swell.placement = 3;
      standin::PutShapeExpression(source, 2, swell);
    }
    standin::Document& target = PlainScore(host, u"C:\\Scores\\Target.musx");
    const std::vector<standin::RecordKey> categories = target.Records().Keys(standin::tags::kCategoryRaw);
    host.SetCurrentDocument(source.Id());
    Tick();
    ChooseGroup(window, group);
    window.Press(kCopy);
    host.SetCurrentDocument(target.Id());
    Tick();
    window.Press(kPaste);
    const std::string once = Census(target);
    const uint32_t tag = text ? standin::Tag("TDOS") : standin::tags::kShapeExpression;
    const std::vector<standin::RecordKey> definitions = target.Records().Keys(tag);
    ASSERT_FALSE(definitions.empty());
    const standin::Bytes last = *target.Records().Find(tag, definitions.back());
    const auto category = static_cast<uint16_t>(
        last[offsetof(EDTTextExpression2012, category)] | last[offsetof(EDTTextExpression2012, category) + 1] << 8);
    EXPECT_EQ(category & kExpressionCategoryNumber, text ? 1 : 2) << "the host's category of that number";
    EXPECT_EQ(target.Records().Keys(standin::tags::kCategoryRaw).size(), categories.size() + 1)
        << "the source's own category (\"Soft Dynamics\") alone is made";
    window.Press(kPaste);
    EXPECT_EQ(Census(target), once) << "pasted a second time";
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
    window.Press(kClear);
    host.CloseDocument(target.Id());
    host.CloseDocument(source.Id());
  }
  window.Press(IDOK);
}

// Paste All twice into one document: the second paste adds nothing.
TEST_F(KeepsakeTest, PasteAllAgainAddsNothing) {
  standin::Document& source = SettingsScore(host, u"C:\\Scores\\Source.musx");
  standin::Document& target = PlainScore(host, u"C:\\Scores\\Target.musx");
  host.SetCurrentDocument(source.Id());
  DialogUser window = OpenWindow();
  window.Press(kCopyAll);
  host.SetCurrentDocument(target.Id());
  Tick();
  for (int notice = 0; notice < 2; ++notice)
    host.TheUser().OnDialog(kNotice, [](DialogUser& d) { d.Press(IDOK); });
  window.Press(kPasteAll);
  const std::string once = Census(target);
  window.Press(kPasteAll);
  EXPECT_EQ(Census(target), once);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>(2, "Paste All Settings in Scrapbook"));
  window.Press(IDOK);
}

// The target has a nonstandard key of its own under the number the source's key has (19 divisions, the
// source's 31): the pasted metatool names a key of 31 divisions, not the target's.
TEST_F(KeepsakeTest, APastedKeyMetatoolNamesTheKeyItWasCopiedWith) {
  standin::Document& source = SettingsScore(host, u"C:\\Scores\\Source.musx", u"Key Signature Metatools");
  standin::Document& target = PlainScore(host, u"C:\\Scores\\Target.musx");
  standin::PutKeyScale(target, 2, 19, {0, 3, 6, 8, 11, 14, 17}, 0);
  host.SetCurrentDocument(source.Id());
  DialogUser window = OpenWindow();
  ChooseGroup(window, u"Key Signature Metatools");
  window.Press(kCopy);
  host.SetCurrentDocument(target.Id());
  Tick();
  for (int run = 0; run < 2; ++run) {
    window.Press(kPaste);
    const auto tool =
        standin::ReadRecord<EDTMetatoolStandard>(target.Records(), standin::Tag("k&to"), {5, -1, 0});
    ASSERT_TRUE(tool.has_value());
    const auto key = static_cast<int16_t>(tool->item >> 8);
    const auto format = standin::ReadRecord<EDTKeyFormat>(target.Records(), kKeyFormatTag, {key, -1, 0});
    ASSERT_TRUE(format.has_value()) << "key " << key;
    EXPECT_EQ(format->divisions, 31) << "run " << run;
    EXPECT_EQ(target.Records().Keys(kKeyFormatTag).size(), 2u)
        << "run " << run << ": its own and the pasted one";
  }
  window.Press(IDOK);
}

// Regions pasted over the target's own region 1, whose separately placed number names it by its id: the
// region keeps its id, and the number still belongs to it.
TEST_F(KeepsakeTest, PastedRegionsKeepTheIdsTheirNumbersNameThemBy) {
  standin::Document& source = SettingsScore(host, u"C:\\Scores\\Source.musx", u"Measure Number Regions");
  standin::Document& target = PlainScore(host, u"C:\\Scores\\Target.musx");
  standin::PutNumberRegion(target, 1, 1, 3);
  auto own = *standin::ReadRecord<EDTMeasNumberRegion25_4>(target.Records(), standin::tags::kNumberRegion,
                                                           {1, -1, 0});
  own.regionId = 9;  // the host's id of a region made after others were deleted
  standin::WriteRecord(target.Records(), standin::tags::kNumberRegion, {1, -1, 0}, own);
  const uint16_t id = own.regionId;
  standin::PutSeparateNumber(target, 1, 2, id);
  const auto sourceRegion = *standin::ReadRecord<EDTMeasNumberRegion25_4>(
      source.Records(), standin::tags::kNumberRegion, {1, -1, 0});
  ASSERT_NE(sourceRegion.regionId, id);
  host.SetCurrentDocument(source.Id());
  DialogUser window = OpenWindow();
  ChooseGroup(window, u"Measure Number Regions");
  window.Press(kCopy);
  host.SetCurrentDocument(target.Id());
  Tick();
  for (int run = 0; run < 2; ++run) {
    window.Press(kPaste);
    const auto pasted = *standin::ReadRecord<EDTMeasNumberRegion25_4>(
        target.Records(), standin::tags::kNumberRegion, {1, -1, 0});
    EXPECT_EQ(pasted.regionId, id) << "run " << run;
    EXPECT_EQ(pasted.endMeasure, sourceRegion.endMeasure) << "run " << run << ": the rest is the source's";
    EXPECT_EQ(target.Records().Keys(standin::tags::kNumberRegion).size(), 2u) << "run " << run;
  }
  window.Press(IDOK);
}

// A score whose regions are numbered 1 and 3 (region 2 deleted): both are copied.
TEST_F(KeepsakeTest, RegionsWithAGapInTheirNumbersAreCopiedWhole) {
  standin::Document& source = SettingsScore(host, u"C:\\Scores\\Source.musx", u"Measure Number Regions");
  standin::PutNumberRegion(source, 3, 5, 9, 4);
  source.Records().Remove(standin::tags::kNumberRegion, {2, -1, 0});
  standin::Document& target = PlainScore(host, u"C:\\Scores\\Target.musx");
  host.SetCurrentDocument(source.Id());
  DialogUser window = OpenWindow();
  ChooseGroup(window, u"Measure Number Regions");
  window.Press(kCopy);
  host.SetCurrentDocument(target.Id());
  Tick();
  window.Press(kPaste);
  EXPECT_TRUE(
      standin::ReadRecord<EDTMeasNumberRegion25_4>(target.Records(), standin::tags::kNumberRegion, {1, -1, 0})
          .has_value());
  EXPECT_FALSE(
      standin::ReadRecord<EDTMeasNumberRegion25_4>(target.Records(), standin::tags::kNumberRegion, {2, -1, 0})
          .has_value());
  const auto third = standin::ReadRecord<EDTMeasNumberRegion25_4>(target.Records(),
                                                                  standin::tags::kNumberRegion, {3, -1, 0});
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(third->firstMeasure, 5);
  window.Press(IDOK);
}

}  // namespace
}  // namespace kivtest
