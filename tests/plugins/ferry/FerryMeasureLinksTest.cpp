// Ferry and the records that tie a measure-attached item to the measures it lies in: a smart shape's links
// (one in each measure it crosses, in any view, and none elsewhere) after a paste that moves it into a later
// measure than the one it is copied through, and after a clear or relink of a shape whose part keeps its own
// version over other measures (in the score, and in the part); a staff style's assignment after a clear that
// ends on a measure's last EDU.
// Every document must also stay sound (the integrity check at the end of each test).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/StaffStyles.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/support/PluginTest.h"

namespace kivtest {
namespace ferry_measure_links_test {

using standin::DialogUser;

constexpr uint16_t kWindow = 20500;
constexpr int32_t kPaste = 1001;
constexpr int32_t kClear = 1002;
constexpr int32_t kRelink = 1030;
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Ferry";
constexpr char kValue[] = "VLCF20500";
// The settings' words (byte offsets) of the kinds used here.
constexpr std::size_t kMeasureShapesWord = 20;
constexpr std::size_t kCopyableStylesWord = 78;
constexpr std::size_t kOtherStylesWord = 80;

// A settings record of 112 bytes with nothing ticked but the words given.
standin::Bytes Config(std::initializer_list<std::size_t> ticked) {
  standin::Bytes bytes(112, 0);
  bytes = standin::WithWord(bytes, 0, 112);
  for (const std::size_t offset : ticked) bytes = standin::WithWord(bytes, offset, 1);
  return bytes;
}

class FerryMeasureLinksTest : public PluginTest {
 protected:
  FerryMeasureLinksTest() : PluginTest("ferry") {}

  DialogUser OpenWith(const standin::Bytes& config, standin::Document& doc, const std::string& source) {
    standin::win::RegistrySetValue(kSection, kValue, config);
    Select(doc, source);
    return OpenWindow(u"Ferry...", kWindow);
  }
  // One staff of quarters: measures 1-2 in 4/4, 3-6 in 3/4; with a linked part showing it when asked.
  standin::Document& Score(bool part = false) {
    standin::Score score;
    score.Staves(1).Measures(6).Time(4, 4);
    for (int measure = 3; measure <= 6; ++measure) score.Time(measure, 3, 4);
    if (part) score.Part(1, u"Part");
    score.Music(1, 1, "4@1 4@2 4@3 4@4").Music(1, 2, "4@5 4@6 4@7 4@8");
    for (int measure = 3; measure <= 6; ++measure) {
      const int first = 100 + (measure - 3) * 3;
      score.Music(1, measure, "4@" + std::to_string(first) + " 4@" + std::to_string(first + 1) + " 4@" +
                                  std::to_string(first + 2));
    }
    return score.Build(host);
  }
  // The numbers of the shapes the document holds.
  static std::vector<uint16_t> Shapes(const standin::Document& doc) {
    std::vector<uint16_t> numbers;
    for (const standin::RecordKey& key : doc.Records().Keys(standin::tags::kSmartShape))
      numbers.push_back(static_cast<uint16_t>(key.cmper1));
    return numbers;
  }
  // The measures of a shape's links in the score.
  static std::vector<int16_t> LinkedMeasures(const standin::Document& doc, uint16_t shape) {
    std::vector<int16_t> measures;
    for (const auto& [measure, centre] : standin::SmartShapeLinks(doc, shape)) measures.push_back(measure);
    return measures;
  }
  // Every link of the document: (measure, shape).
  static std::vector<std::pair<int32_t, uint16_t>> AllLinks(const standin::Document& doc) {
    std::vector<std::pair<int32_t, uint16_t>> links;
    for (const standin::RecordKey& key : doc.Records().Keys(standin::tags::kSmartShapeLink))
      links.emplace_back(key.cmper1, standin::ReadRecord<EDTSmartShapeMeas>(doc.Records(),
                                                                            standin::tags::kSmartShapeLink, key)
                                         ->shape);
    return links;
  }
};

// The last beat of a 4/4 measure pasted by elapsed time onto 3/4 measures lands on the first beat of the
// second target measure: the shape is linked there, and not in the first target measure, through which the
// source measure's items are copied.
TEST_F(FerryMeasureLinksTest, AShapePastedIntoALaterMeasureIsLinkedOnlyWhereItLands) {
  standin::Document& doc = Score();
  standin::PutSmartShape(doc, MeasureShape(11, 1, 1, 3072, 1, 4095));
  DialogUser window = OpenWith(Config({kMeasureShapesWord}), doc, "1:1.0-1:1.end");
  Select(doc, "1:3.0-1:4.1023");
  window.Press(kPaste);
  window.Press(IDCANCEL);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Ferry 3-4"}));
  const std::vector<uint16_t> shapes = Shapes(doc);
  ASSERT_EQ(shapes.size(), 2u);
  const auto pasted = standin::ReadRecord<EDTSmartShape>(doc.Records(), standin::tags::kSmartShape,
                                                         standin::RecordKey{shapes[1], -1, 0});
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->startMeasure, 4);
  EXPECT_EQ(pasted->endMeasure, 4);
  EXPECT_EQ(LinkedMeasures(doc, shapes[1]), (std::vector<int16_t>{4}));
  EXPECT_EQ(AllLinks(doc), (std::vector<std::pair<int32_t, uint16_t>>{{1, shapes[0]}, {4, shapes[1]}}));
}

// A clear of staff styles from inside measure 1 to the last EDU of measure 2 cuts it out of an assignment
// that ends with measure 2: what is left lies before the cut, and nothing is made after it (neither a piece
// that would start in measure 3 and end in measure 2, nor anything else), by whichever filter takes it.
TEST_F(FerryMeasureLinksTest, AClearOfStylesToTheLastEduOfAMeasureLeavesNothingAfterIt) {
  const struct Case {
    const char* what;
    bool copyable;
    std::size_t word;
    const char* selection;
    const char* left;
  } cases[] = {
      {"copyable, from inside measure 1", true, kCopyableStylesWord, "1:1.2048-1:2.4095", "1:1/0-1/2047"},
      {"another style, from inside measure 1", false, kOtherStylesWord, "1:1.2048-1:2.4095", "1:1/0-1/2047"},
      {"copyable, measure 2 whole", true, kCopyableStylesWord, "1:2.0-1:2.4095", "1:1/0-1/end"},
  };
  for (const Case& c : cases) {
    standin::Document& doc = Score();
    EDTStaffStyle2014 slash = standin::StaffStyle(u"Slash", kStyleOverridesNotation);
    slash.notation = 1;
    slash.flags80 = c.copyable ? kStaffStyleCopyable : 0;
    standin::PutStaffStyle(doc, 1, slash);
    standin::AssignStaffStyle(doc, 1, 1, 1, 0, 2, kStyleToMeasureEnd);
    DialogUser window = OpenWith(Config({c.word}), doc, "");
    Select(doc, c.selection);
    window.Press(kClear);
    window.Press(IDCANCEL);
    EXPECT_TRUE(Alerts().empty()) << c.what;
    EXPECT_EQ(standin::StyleAssignments(doc, 1), c.left) << c.what;
    host.CloseDocument(doc.Id());
    host.Edits();
  }
}

// A linked part keeps its own version of shape 1 over measures 1-3 while the score's lies over 1-2: the
// score links it in measures 1, 2 and 3. A clear of the shape takes every link; a relink, which gives the
// part the score's version again, leaves links only in the score's measures.
TEST_F(FerryMeasureLinksTest, AShapeWhosePartKeepsItsOwnMeasuresLosesThoseLinksWithThePartsVersion) {
  const struct Case {
    const char* what;
    int32_t button;
    std::vector<uint16_t> shapes;
    std::vector<int16_t> links;
  } cases[] = {
      {"clear", kClear, {}, {}},
      {"relink", kRelink, {1}, {1, 2}},
  };
  for (const Case& c : cases) {
    standin::Document& doc = Score(true);
    // The links of the part's reach, then the score's own record over measures 1-2 and the part's over 1-3.
    standin::PutSmartShape(doc, MeasureShape(11, 1, 1, 0, 3, 1024), {}, 1);
    standin::Records(doc).Put(standin::tags::kSmartShape, {1, 0},
                              standin::ToBytes(MeasureShape(11, 1, 1, 0, 2, 1024)));
    standin::Records(doc).InPart(1).Put(standin::tags::kSmartShape, {1, 0},
                                        standin::ToBytes(MeasureShape(11, 1, 1, 0, 3, 1024)));
    ASSERT_EQ(LinkedMeasures(doc, 1), (std::vector<int16_t>{1, 2, 3})) << c.what;
    DialogUser window = OpenWith(Config({kMeasureShapesWord}), doc, "");
    Select(doc, "1:1.0-1:3.end");
    window.Press(c.button);
    window.Press(IDCANCEL);
    EXPECT_TRUE(Alerts().empty()) << c.what;
    EXPECT_EQ(Shapes(doc), c.shapes) << c.what;
    std::vector<std::pair<int32_t, uint16_t>> links;
    for (const int16_t measure : c.links) links.emplace_back(measure, 1);
    EXPECT_EQ(AllLinks(doc), links) << c.what;
    // The measures without links say so.
    for (int16_t measure = 1; measure <= 3; ++measure) {
      const bool linked = std::find(c.links.begin(), c.links.end(), measure) != c.links.end();
      const auto record = standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), standin::tags::kMeasure,
                                                                  standin::RecordKey{measure, -1, 0});
      ASSERT_TRUE(record) << c.what;
      EXPECT_EQ((record->flags12 & kMeasureHasSmartShapes) != 0, linked) << c.what << " measure " << measure;
    }
    host.CloseDocument(doc.Id());
    host.Edits();
  }
}

// The other way round, from the part: the score's version of shape 1 lies over measures 1-3 and the part's
// own over 1-2. A clear in the part takes the shape with every link; a relink in the part (to the part's own
// version, the option unticked), which gives the score the part's version, takes the link of measure 3, which
// only the score's version crossed.
TEST_F(FerryMeasureLinksTest, AShapeClearedOrRelinkedInAPartLosesTheLinksOnlyTheScoresVersionCrossed) {
  const struct Case {
    const char* what;
    int32_t button;
    std::vector<uint16_t> shapes;
    std::vector<int16_t> links;
  } cases[] = {
      {"clear", kClear, {}, {}},
      {"relink", kRelink, {1}, {1, 2}},
  };
  for (const Case& c : cases) {
    standin::Document& doc = Score(true);
    standin::PutSmartShape(doc, MeasureShape(11, 1, 1, 0, 3, 1024), {}, 1);
    standin::Records(doc).InPart(1).Put(standin::tags::kSmartShape, {1, 0},
                                        standin::ToBytes(MeasureShape(11, 1, 1, 0, 2, 1024)));
    ASSERT_EQ(LinkedMeasures(doc, 1), (std::vector<int16_t>{1, 2, 3})) << c.what;
    doc.SetCurrentPart(1);
    DialogUser window = OpenWith(Config({kMeasureShapesWord}), doc, "");
    Select(doc, "1:1.0-1:3.end");
    window.Press(c.button);
    window.Press(IDCANCEL);
    doc.SetCurrentPart(0);
    EXPECT_TRUE(Alerts().empty()) << c.what;
    EXPECT_EQ(Shapes(doc), c.shapes) << c.what;
    std::vector<std::pair<int32_t, uint16_t>> links;
    for (const int16_t measure : c.links) links.emplace_back(measure, 1);
    EXPECT_EQ(AllLinks(doc), links) << c.what;
    const auto measure3 = standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), standin::tags::kMeasure,
                                                                  standin::RecordKey{3, -1, 0});
    ASSERT_TRUE(measure3) << c.what;
    EXPECT_EQ(measure3->flags12 & kMeasureHasSmartShapes, 0) << c.what;
    host.CloseDocument(doc.Id());
    host.Edits();
  }
}

}  // namespace ferry_measure_links_test
}  // namespace kivtest
