// The runner's check of what a paste leaves (tests/support/RunnerPasteCheck.h) on Courier's paste of page
// titles and Omnibus's Copy System Layout, driven as the runner drives them: the window opened, the step
// settled, the action pressed with the press noted in the runner's record of the user's actions, the step
// settled. A run that leaves what the source held holds; the same run with what it left taken away again
// before the step settles (as a paste that carried too little) is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/host/KivLayoutRecords.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordStore.h"
#include "standin/host/RecordTags.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/support/PluginTest.h"
#include "tests/support/RunnerPasteCheck.h"

namespace kivtest {
namespace runner_paste_check_others_test {

constexpr uint32_t kPageText = standin::Tag("Tp\2O");
constexpr uint32_t kSystem = standin::Tag("SSOS");

// The faults a check found over a window's run: opened (the step settled), `act` on it, `between` on the
// document, the step settled.
template <class Open, class Act, class Between>
std::vector<std::string> Settled(standin::Host& host, Open open, Act act, Between between) {
  std::string actions;
  RunnerPasteCheck check(host, actions);
  check.Start();
  std::vector<std::string> faults;
  standin::DialogUser window = open();
  check.Settle("the window", faults);
  act(window, actions);
  between();
  check.Settle("the paste", faults);
  if (window.IsOpen()) window.Press(2);
  return faults;
}

class CourierPasteCheckTest : public PluginTest {
 protected:
  CourierPasteCheckTest() : PluginTest("courier") {}

  // Eight staves and eight measures: two pages; "Title" on page 1.
  standin::Document& Titled() {
    standin::Document& doc = standin::Score().Staves(8).Measures(8).Build(host);
    standin::PutText(doc, 41, 41, u"Title");
    EDTPageText record{};
    record.textBlock = 41;
    record.firstPage = 1;
    record.lastPage = 1;
    standin::WriteRecord(doc.Records(), kPageText, {1, -1, 0}, record);
    return doc;
  }
  // Every page's titles from page 1, started at page 2.
  static void PasteOntoPage2(standin::DialogUser& window, std::string& actions) {
    window.Click(1009);  // All
    window.Type(1021, "2");
    actions += "press 21500:1\n";
    window.Press(1);
  }
};

TEST_F(CourierPasteCheckTest, APasteThatLeavesItsTitlesHoldsAndOneWhoseTitleIsGoneIsTold) {
  standin::Document& doc = Titled();
  EXPECT_EQ(Settled(host, [this] { return OpenWindow(u"Courier...", 21500); }, PasteOntoPage2, [] {}), std::vector<std::string>{});
  ASSERT_EQ(doc.Records().Keys(kPageText).size(), 2u) << "the check needs the title to land";
  host.CloseDocument(doc.Id());

  standin::Document& dropped = Titled();
  const std::vector<std::string> faults = Settled(host, [this] { return OpenWindow(u"Courier...", 21500); }, PasteOntoPage2, [&dropped] {
    for (const standin::RecordKey& key : dropped.Records().Keys(kPageText))
      if (key.cmper1 == 2) dropped.Records().Remove(kPageText, key);
  });
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("the paste: Courier's paste left less than its source held"), std::string::npos)
      << faults[0];
  EXPECT_NE(faults[0].find("holds no title \"Title\" at page key 2"), std::string::npos) << faults[0];
}

class OmnibusCopyCheckTest : public PluginTest {
 protected:
  OmnibusCopyCheckTest() : PluginTest("omnibus", u"Miscellaneous") {}

  // One staff and eight measures in page view: two systems; system 1's word at 18 set apart.
  standin::Document& TwoSystems() {
    host.SetPageView(true);
    standin::Document& doc = standin::Score().Staves(1).Measures(8).Build(host);
    SetWord(doc, 1, 18, 77);
    Select(doc, "1:1.0-1:1.end");
    return doc;
  }
  static void SetWord(standin::Document& doc, int32_t system, std::size_t at, uint16_t value) {
    for (const standin::RecordKey& key : doc.Records().Keys(kSystem))
      if (key.cmper1 == system) {
        standin::Bytes bytes = *doc.Records().Find(kSystem, key);
        bytes[at] = static_cast<uint8_t>(value);
        bytes[at + 1] = static_cast<uint8_t>(value >> 8);
        doc.Records().Put(kSystem, key, bytes);
      }
  }
  // System 1 onto system 2.
  static void CopyOntoSystem2(standin::DialogUser& window, std::string& actions) {
    window.Type(1038, "1");  // Single
    window.Type(1023, "2");
    actions += "press 21402:1\n";
    window.Press(1);
  }
};

TEST_F(OmnibusCopyCheckTest, ACopyThatLeavesItsLayoutHoldsAndOneWhoseLayoutIsGoneIsTold) {
  standin::Document& doc = TwoSystems();
  ASSERT_EQ(doc.Records().Keys(kSystem).size(), 2u);
  EXPECT_EQ(Settled(host, [this] { return OpenWindow(u"Copy System Layout...", 21402); }, CopyOntoSystem2, [] {}), std::vector<std::string>{});
  host.CloseDocument(doc.Id());

  standin::Document& dropped = TwoSystems();
  const std::vector<std::string> faults = Settled(host, [this] { return OpenWindow(u"Copy System Layout...", 21402); }, CopyOntoSystem2,
                                              [&dropped] { SetWord(dropped, 2, 18, 0); });
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("the paste: Omnibus's Copy System Layout left less than its source held"),
            std::string::npos)
      << faults[0];
  EXPECT_NE(faults[0].find("system 2 holds 0 at 18, the source's 77 (from document"), std::string::npos)
      << faults[0];
}

}  // namespace runner_paste_check_others_test
}  // namespace kivtest
