// Commands that run through the library's run sequence and walk the open documents, as the user meets them
// in the run-sequence test plug-in.
#include "tests/plugins/RunSequenceFixture.h"

namespace kivtest {
namespace {

TEST_F(RunSequence, TheStaffWalkVisitsEveryStaffOfEveryMeasureOfTheSelection) {
  standin::Document& doc = standin::Score().Staves(3).Measures(16).Build(host);
  doc.Select(standin::ParseSelection(doc, "1:12.0-2:15.end"));
  EXPECT_EQ(Run(kStaves), "[doc 1: 12-15] 12.1 12.2 13.1 13.2 14.1 14.2 15.1 15.2 | answer 1 cancelled 0");
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Kiv Test Run 12-15"});
  EXPECT_EQ(Width(doc, 11), Width(doc, 1));
  EXPECT_EQ(Width(doc, 12), Width(doc, 1) + 2) << "one visit per staff";
}

}  // namespace
}  // namespace kivtest
