// The runner's round trip of documents through their files (tests/support/RunnerRoundTrip.h): a document
// that reads back as it was passes, one that the writer or the reader refuses or that reads back otherwise
// is named, and a selection or part moved where the document has none is found though the document's
// records and frames are as last written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "standin/host/PartSpacing.h"
#include "standin/host/RecordTags.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "tests/support/RunnerRoundTrip.h"

namespace kivtest {
namespace runner_round_trip_test {

standin::Document& TwoStavesWithAPart(standin::Host& host) {
  return standin::Score()
      .Staves(2)
      .Measures(3)
      .Time(4, 4)
      .Music(1, 1, "4:c4@1 4:e4~@2 4:~e4@3 4r@4")
      .Music(2, 2, "1:g3@5")
      .Part(1, u"Flute", {1})
      .Build(host);
}

// Each case changes the sound document above and names what the round trip then says (nothing: it passes).
TEST(RunnerRoundTrip, ADocumentReadsBackAsItWasOrWhatDiffersIsNamed) {
  struct Case {
    const char* what;
    std::function<void(standin::Document&)> change;
    std::string expected;  // the start of the one fault, empty for none
  };
  const std::vector<Case> cases = {
      {"a sound document with a selection", [](standin::Document& doc) {
         doc.Select(*standin::ParseSelection(doc, "1:1.256-2:2.end"));
       }, ""},
      {"a part that keeps its own spacing of a measure",
       [](standin::Document& doc) { standin::TakeOwnSpacing(doc, 1, 2); }, ""},
      {"a selection past the document's last measure",
       [](standin::Document& doc) {
         EREGION region = *standin::ParseSelection(doc, "1:2.0-1:3.end");
         region.startMeas = region.endMeas = 5;
         doc.Select(region);
       },
       "read back from its file with another selection: 1:5.0-1:5.end, read back none"},
      {"a record of a tag the host doesn't keep",
       [](standin::Document& doc) { doc.Records().Put(standin::Tag("zzzz"), {1, -1, 0}, standin::Bytes(4)); },
       "can't be written to a file: the host keeps no record 'zzzz'"},

  };
  for (const Case& c : cases) {
    standin::Host host;
    standin::Document& doc = TwoStavesWithAPart(host);
    c.change(doc);
    const std::vector<std::string> faults = RoundTripFaults(doc);
    if (c.expected.empty()) {
      EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults.front());
    } else {
      ASSERT_EQ(faults.size(), 1u) << c.what;
      EXPECT_EQ(faults.front().substr(0, c.expected.size()), c.expected) << c.what << ": " << faults.front();
    }
    host.CloseDocument(doc.Id());  // a document broken on purpose is not left open
  }
}

// Between two steps that leave the records and frames alone, a selection or a part moved where the
// document has none is still found.
TEST(RunnerRoundTrip, ASelectionOrPartMovedOutsideTheDocumentIsFoundWithoutAChange) {
  standin::Host host;
  standin::Document& doc = TwoStavesWithAPart(host);
  RunnerRoundTrip roundTrip;
  std::vector<std::string> faults;
  roundTrip.Check(host, "first", faults);
  EXPECT_TRUE(faults.empty());
  EREGION region = *standin::ParseSelection(doc, "1:1.0-2:3.end");
  region.endMeas = 4;
  doc.Select(region);
  doc.SetCurrentPart(2);
  roundTrip.Check(host, "then", faults);
  const std::string id = std::to_string(doc.Id());
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "then: document " + id +
                            " selects what it doesn't have: 1:1.0-2:4.end: the document has no measure 4 (it "
                            "has 1 to 3)",
                        "then: document " + id + " has part 2 current, which it doesn't have"}));
  host.CloseDocument(doc.Id());  // a document broken on purpose is not left open
}

}  // namespace runner_round_trip_test
}  // namespace kivtest
