// What Keepsake's Paste All costs in host calls: near what its work must touch, each record read once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/plugins/keepsake/KeepsakeTestSupport.h"

namespace kivtest {
namespace keepsake_calls_test {

// The host calls a Paste All may make, in floors of its work.
constexpr int64_t kPasteAllCallsBound = 3;

// The document's records a paste of the scrapbook touches: one for each record it holds, three for a
// staff's names (the staff and its two name positions).
int64_t ScrapbookFloor() {
  constexpr int kStaffNames = 62;
  int64_t records = 0;
  for (int item = 0; item < 100; ++item) {
    const standin::Bytes value = StoredValue(kSection, "KSPI" + std::to_string(20201 + item));
    if (value.size() >= 66) records += (value[64] | value[65] << 8) * (item == kStaffNames ? 3 : 1);
  }
  return records;
}

// Every group copied out of a score of eight staves and pasted into it again: the paste reads each record
// once and writes it, the preferences that several groups hold and those assembled from many of the host's
// records read once for all.
TEST_F(KeepsakeTest, PasteAllCallsStayNearItsFloor) {
  standin::Document& score = standin::Score().Staves(8).Measures(4).Build(host);
  host.SetCurrentDocument(score.Id());
  DialogUser window = OpenWindow();
  window.Press(kCopyAll);
  window.Press(kPasteAll);
  const int64_t floor = ScrapbookFloor();
  ASSERT_GT(floor, 50);
  const RunCost cost = CostOf(host, score, [&] { window.Press(kPasteAll); });
  EXPECT_EQ(cost.writes, 0) << "pasted where it was copied from";
  EXPECT_LE(cost.calls, kPasteAllCallsBound * floor) << "a floor of " << floor;
  EXPECT_EQ(KeptEdits(), std::vector<std::string>(2, "Paste All Settings in Scrapbook"));
  EXPECT_EQ(Alerts(), std::vector<std::string>{});
  window.Press(IDOK);
}

// The host calls a paste of definitions may make for each definition more, when each is found among the
// document's (PastedDefinitionsAreLookedForInOneWalk).
constexpr int64_t kDefinitionCallsBound = 3;
constexpr uint32_t kArticulationTag = standin::Tag("XI\4O");

// A score holding articulation definitions of its own, numbered from 1, each drawn with its character.
standin::Document& WithArticulations(standin::Host& host, const std::vector<uint32_t>& characters) {
  standin::Document& doc = standin::Score().Staves(1).Measures(1).Build(host);
  int16_t n = 0;
  for (const uint32_t character : characters) {
    standin::ArticulationLook look;
    look.mainChar = character;
    look.flippedChar = character;
    look.mainFont = 1;
    look.flippedFont = 1;
    standin::Records(doc).Put(kArticulationTag, {++n, 0}, standin::ArticulationDefinition(look));
  }
  return doc;
}

// Definitions pasted into the score they were copied from are each found among its definitions, read once
// for the paste and not once for each definition pasted; one found twice in a score (or only once) is not
// made again.
TEST_F(KeepsakeTest, PastedDefinitionsAreLookedForInOneWalk) {
  DialogUser window = OpenWindow();
  const auto paste = [&](standin::Document& doc) {
    host.SetCurrentDocument(doc.Id());
    Tick();
    ChooseGroup(window, u"Articulation Definitions");
    return CostOf(host, doc, [&] { window.Press(kPaste); });
  };
  const auto callsOfPasteAgain = [&](int count) {
    std::vector<uint32_t> characters;
    for (int n = 0; n < count; ++n) characters.push_back(static_cast<uint32_t>('A' + n));
    standin::Document& doc = WithArticulations(host, characters);
    host.SetCurrentDocument(doc.Id());
    Tick();
    ChooseGroup(window, u"Articulation Definitions");
    window.Press(kCopy);
    const RunCost cost = paste(doc);
    EXPECT_EQ(cost.writes, 0) << count << " definitions found, none made";
    EXPECT_EQ(doc.Records().Keys(kArticulationTag).size(), static_cast<std::size_t>(count));
    window.Press(kClear);
    host.CloseDocument(doc.Id());
    return cost.calls;
  };
  const int64_t four = callsOfPasteAgain(4);
  const int64_t twelve = callsOfPasteAgain(12);
  EXPECT_LE(twelve - four, kDefinitionCallsBound * 8) << "calls " << twelve - four << " for 8 definitions more";

  // One definition copied, pasted into scores that hold it twice, once after another, or not at all.
  standin::Document& source = WithArticulations(host, {'>'});
  host.SetCurrentDocument(source.Id());
  Tick();
  ChooseGroup(window, u"Articulation Definitions");
  window.Press(kCopy);
  struct Case {
    std::vector<uint32_t> target;
    std::size_t after;
  };
  for (const Case& c : {Case{{'>', '>'}, 2}, Case{{'^', '>', '>'}, 3}, Case{{'^', '>'}, 2}, Case{{'^'}, 2}}) {
    standin::Document& target = WithArticulations(host, c.target);
    paste(target);
    EXPECT_EQ(target.Records().Keys(kArticulationTag).size(), c.after) << c.target.size() << " held";
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
    host.CloseDocument(target.Id());
  }
  window.Press(IDOK);
}

}  // namespace keepsake_calls_test
}  // namespace kivtest
