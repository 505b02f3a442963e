// Omnibus's Bookmarks window as the user meets it: the pop-up of the document's bookmarks, a jump and Back,
// the list rebuilt on demand, for another document and after measures are deleted, and a bookmark that names
// a host menu command runs only the command of exactly that name.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "standin/host/Bookmarks.h"
#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace omnibus_bookmarks_test {

using standin::DialogUser;

constexpr uint16_t kWindow = 21406;
constexpr int32_t kList = 1090;
constexpr int32_t kBack = 1091;

class OmnibusBookmarks : public PluginTest {
 protected:
  OmnibusBookmarks() : PluginTest("omnibus", u"Miscellaneous") {}

  void SetUp() override {
    std::string error;
    doc = standin::OpenDocumentFile(host, Fixture("documents/parts.json"), &error);
    ASSERT_NE(doc, nullptr) << error;
  }
  DialogUser OpenBookmarks() {
    return PluginTest::OpenWindow(u"Bookmarks...", kWindow);
  }
  std::vector<uint16_t> ScrolledMeasures() {
    std::vector<uint16_t> measures;
    for (const auto& scroll : host.Scrolls()) measures.push_back(scroll.measure);
    host.Scrolls().clear();
    return measures;
  }

  standin::Document* doc = nullptr;
};

TEST_F(OmnibusBookmarks, AJumpAndBackTwiceReturnToTheBookmark) {
  standin::PutBookmark(*doc, 1, 9, u"Coda");
  standin::PutBookmark(*doc, 2, 17, u"^font(Arial)Trio");
  host.SetFirstScrollMeasure(3);
  DialogUser window = OpenBookmarks();
  EXPECT_EQ(window.Items(kList), (std::vector<std::u16string>{u"Coda", u"Trio", u"Rebuild Menu"}));
  EXPECT_FALSE(window.IsEnabled(kBack));

  window.Choose(kList, u"Trio");
  EXPECT_EQ(ScrolledMeasures(), (std::vector<uint16_t>{17, 17})) << "scroll view scrolls twice";
  ASSERT_TRUE(window.IsEnabled(kBack));
  host.SetFirstScrollMeasure(17);
  window.Press(kBack);
  EXPECT_EQ(ScrolledMeasures(), (std::vector<uint16_t>{3, 3}));
  host.SetFirstScrollMeasure(3);
  window.Press(kBack);
  EXPECT_EQ(ScrolledMeasures(), (std::vector<uint16_t>{17, 17})) << "Back twice: the bookmark again";
  EXPECT_TRUE(host.Edits().empty()) << "nothing to undo";

  // Reopened: the item last chosen in the document is selected again.
  window.Press(1);
  EXPECT_FALSE(window.IsOpen());
  DialogUser again = OpenBookmarks();
  EXPECT_EQ(again.Selected(kList), 1);
  EXPECT_TRUE(again.IsEnabled(kBack));
}

TEST_F(OmnibusBookmarks, TheListFollowsTheDocumentAndIsRebuilt) {
  DialogUser window = OpenBookmarks();
  EXPECT_EQ(window.Items(kList), (std::vector<std::u16string>{u"-", u"Rebuild Menu"}));
  window.Choose(kList, u"-");
  EXPECT_TRUE(ScrolledMeasures().empty());

  standin::PutBookmark(*doc, 1, 5, u"Verse");
  window.Choose(kList, u"Rebuild Menu");
  EXPECT_EQ(window.Items(kList), (std::vector<std::u16string>{u"Verse", u"Rebuild Menu"}));

  // Another document: its own list.
  standin::Document& other = standin::Score().Measures(8).Build(host);
  standin::PutBookmark(other, 1, 2, u"Intro");
  host.Pump(250);
  EXPECT_EQ(window.Items(kList), (std::vector<std::u16string>{u"Intro", u"Rebuild Menu"}));

  // A host command that deletes measures rebuilds the list.
  standin::PutBookmark(other, 2, 4, u"Bridge");
  host.PostMenuEvent(10638);
  host.Pump(250);
  EXPECT_EQ(window.Items(kList), (std::vector<std::u16string>{u"Intro", u"Bridge", u"Rebuild Menu"}));
}

// A bookmark of a measure, chosen outside page view, runs the host's menu command of its name, when there is
// one of exactly that name: "M" is not "Manage Plug-ins...".
TEST_F(OmnibusBookmarks, ABookmarkRunsOnlyTheHostCommandOfItsWholeName) {
  standin::PutBookmark(*doc, 1, 6, u"M");
  standin::PutBookmark(*doc, 2, 7, u"Manage Plug-ins...");
  DialogUser window = OpenBookmarks();
  window.Choose(kList, u"M");
  EXPECT_TRUE(host.MenuCommands().empty());
  EXPECT_EQ(ScrolledMeasures(), (std::vector<uint16_t>{6, 6}));
  // The item of that whole name runs; the stand-in host doesn't carry that command out, so the window jumps
  // to the bookmark itself.
  window.Choose(kList, u"Manage Plug-ins...");
  EXPECT_EQ(host.MenuCommands().size(), 1u);
  EXPECT_EQ(ScrolledMeasures(), (std::vector<uint16_t>{7, 7}));
}

}  // namespace
}  // namespace kivtest
