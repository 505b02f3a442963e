// The runner's check of what a paste leaves (tests/support/RunnerPasteCheck.h), on a Ferry paste driven as
// the runner drives it: the window opened on the source, Paste pressed on the target with the press noted
// in the runner's record of the user's actions, the step settled.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "library/host/KivFrameRecords.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/RecordStore.h"
#include "standin/host/RecordTags.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/copy/EntryDetailsTestSupport.h"
#include "tests/support/PluginTest.h"
#include "tests/support/RunnerPasteCheck.h"

namespace kivtest {
namespace runner_paste_check_test {

constexpr uint16_t kWindow = 20500;
constexpr uint32_t kArticulationTag = standin::Tag("MIde");
constexpr standin::RecordKey kTwelve{12, -1, 0};  // the first articulation of entry 12

class RunnerPasteCheckTest : public PluginTest {
 protected:
  RunnerPasteCheckTest() : PluginTest("ferry") {}

  // 4/4 onto a final 2/4, a second voice in each: the source's second voice (5 at beat 0, 6 at beat 2) comes
  // after its launcher 1 in the frame, 6 landing past the target's end; the first voice's 2 (beat 1) after
  // it lands on the target's 12, the second voice's 5 on 14.
  standin::Document& Music() {
    standin::Document& doc = standin::Score()
                                 .Staves(1)
                                 .Measures(2)
                                 .Time(4, 4)
                                 .Time(2, 2, 4)
                                 .Music(1, 1, "^4@1 _2@5 _2@6 4@2 4@3 4@4")
                                 .Music(1, 2, "^4@11 _2@14 4@12")
                                 .Build(host);
    standin::Records(doc).Put(
        standin::Tag("XI\4O"), {1, 0},
        standin::ArticulationDefinition({.mainChar = 0xE4A0, .mainFont = 1, .placement = 4}));
    for (const uint32_t entry : {2u, 5u, 6u}) {
      standin::Records(doc).Put(kArticulationTag, {static_cast<int32_t>(entry), 0}, Words(14, {1, 5}));
      Flag(doc, entry);
    }
    return doc;
  }
  static void Flag(standin::Document& doc, uint32_t entry) {
    for (const auto& [key, frame] : doc.Frames().All())
      for (std::size_t i = 0; i < frame.entries.size(); ++i)
        if (frame.entries[i].entryNumber == entry) {
          std::vector<EXENTRY> entries = frame.entries;
          entries[i].flags |= kEntryArticulations;
          doc.Frames().Put(key, std::move(entries), frame.number);
          return;
        }
  }

  // Ferry opened on the source with Articulations ticked, the step settled, then Paste pressed on the target
  // and that step settled: the faults the check found, after `between` ran on the document.
  std::vector<std::string> Paste(standin::Document& doc, void (*between)(standin::Document&)) {
    std::string actions;
    RunnerPasteCheck check(host, actions);
    check.Start();
    std::vector<std::string> faults;
    standin::Bytes config(112, 0);
    config = standin::WithWord(config, 0, 112);
    config = standin::WithWord(config, 10, 1);  // Articulations
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Ferry", "VLCF20500", config);
    Select(doc, "1:1.0-1:1.end");
    check.Invoked("ferry", false);
    standin::DialogUser window = OpenWindow(u"Ferry...", kWindow);
    check.Settle("the window", faults);
    Select(doc, "1:2.0-1:2.end");
    actions += "press 20500:1001\n";
    window.Press(1001);
    if (between) between(doc);
    check.Settle("the paste", faults);
    window.Press(IDCANCEL);
    return faults;
  }
};

TEST_F(RunnerPasteCheckTest, APasteThatLeavesWhatItsSourceHeldHoldsAndOneThatDropsAnArticulationIsTold) {
  standin::Document& doc = Music();
  EXPECT_EQ(Paste(doc, nullptr), std::vector<std::string>{}) << "every articulation landed";
  EXPECT_NE(doc.Records().Find(kArticulationTag, kTwelve), nullptr) << "the check needs landings to hold";
  EXPECT_NE(doc.Records().Find(kArticulationTag, standin::RecordKey{14, -1, 0}), nullptr)
      << "the check needs landings to hold";
  host.CloseDocument(doc.Id());

  // The target's 12 stripped of what the paste left on it: as a paste that stopped at the second voice's 6.
  standin::Document& dropped = Music();
  const std::vector<std::string> faults =
      Paste(dropped, [](standin::Document& doc) { doc.Records().Remove(kArticulationTag, kTwelve); });
  host.CloseDocument(dropped.Id());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("the paste: Ferry's paste left less than its source held"), std::string::npos)
      << faults[0];
  EXPECT_NE(faults[0].find("entry 12 holds 0 of articulation 1"), std::string::npos) << faults[0];
  EXPECT_NE(faults[0].find("(from the source's staff 1 measure 1 at 1024 entry 2)"), std::string::npos)
      << faults[0];
}

}  // namespace runner_paste_check_test
}  // namespace kivtest
