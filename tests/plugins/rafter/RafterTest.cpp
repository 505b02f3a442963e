// Rafter as the user meets it: its command beams the notes of the selection together, group by group within
// each frame and voice (with Shift: a beam for each note), never touching a quarter note or longer, and
// breaks the beam after the selection; its items sit in a submenu of their own when its saved settings ask
// for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace rafter_test {

// The registry key under which a saved setting is one binary value, named "VLSC" and a number. The
// menu test writes its values here before the module starts, since the menu items are made from
// them.
constexpr char kSavedSettings[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";

// The beam-start flag of each entry of a frame, in frame order: 'x' set, '.' clear; "" without a frame.
std::string Beams(const standin::Document& doc, uint16_t staff, uint16_t measure, uint16_t layer = 0) {
  // A frame that exists but holds no entries also gives "", so a caller can't tell it from a
  // missing one.
  const standin::Frame* frame = doc.Frames().Find({staff, measure, layer});
  if (!frame) return "";
  std::string beams;
  for (const EXENTRY& entry : frame->entries) beams += (entry.flags & 0x800) ? 'x' : '.';
  return beams;
}

// The beams of every frame of the rafter fixture: staff.measure[/layer] -> beams.
using Frames = std::map<std::string, std::string>;
// Looks only at staves 1 to 3, measures 1 to 3 and the first two layers; a frame beyond these
// would go unseen, so a larger fixture needs larger bounds here.
Frames AllBeams(const standin::Document& doc) {
  Frames frames;
  for (uint16_t staff = 1; staff <= 3; ++staff)
    for (uint16_t measure = 1; measure <= 3; ++measure)
      for (uint16_t layer = 0; layer < 2; ++layer) {
        const std::string beams = Beams(doc, staff, measure, layer);
        // Leaving out empty results keeps the map to frames with entries, so comparing two maps
        // also catches a frame that appeared or vanished.
        if (beams.empty()) continue;
        // The second layer, index 1, gets the suffix: staff 2, measure 1, layer 1 becomes "2.1/2".
        frames[std::to_string(staff) + "." + std::to_string(measure) + (layer ? "/2" : "")] = beams;
      }
  return frames;
}

// A "VLSC" record of Rafter: the 160-byte header and no settings.
standin::Bytes SavedSetting(const std::string& name, uint16_t quickRun, uint16_t submenu) {
  standin::Bytes record(160, 0);
  // Word 0 is the size of the whole record and word 2 that of its header; they are equal here
  // because nothing follows the header.
  record = standin::WithWord(record, 0, 160);
  record = standin::WithWord(record, 2, 160);
  // The name is copied without a terminator and ends at the zero fill, so it has to stay shorter
  // than the 130 bytes between offset 8 and the word at 138.
  std::memcpy(record.data() + 8, name.data(), name.size());
  record = standin::WithWord(record, 138, quickRun);
  return standin::WithWord(record, 142, submenu);
}

class RafterTest : public PluginTest {
 protected:
  RafterTest() : PluginTest("rafter") {}
  // Opens a new copy of the fixture in the test's host and returns a reference to it. The
  // dereference relies on Abandon not returning when the file fails to open.
  standin::Document& OpenFixture() {
    std::string error;
    standin::Document* doc = standin::OpenDocumentFile(host, Fixture("documents/rafter.json"), &error);
    if (!doc) Abandon("the fixture did not open: " + error);
    return *doc;
  }
  // Chooses the command as the user does, with the current document's selection (Shift held or not).
  uint16_t Choose(bool shift = false) {
    // An empty answer means that the item couldn't be chosen. It fails the expectation and is then
    // returned as 0, so the caller goes on without reading an empty optional.
    const std::optional<uint16_t> answer = PluginTest::Choose(u"Rafter", shift);
    EXPECT_TRUE(answer.has_value()) << "the item is enabled";
    return answer.value_or(0);
  }
};

TEST_F(RafterTest, BeamsTheSelectionGroupByGroupWithinEachFrameAndVoice) {
  // The fixture's frames before a run.
  const Frames before = {{"1.1", ".x..x..."}, {"1.2", "x....x."}, {"1.3", "x...."},    {"2.1", "x...x..."},
                         {"2.1/2", ".x.."},   {"2.2", "....."},   {"3.1", ".x.x....."}};
  struct Case {
    const char* what;
    const char* selection;
    bool shift;
    Frames changed;  // the frames that differ from before
  };
  // The first case traced: 1.1 is eight eighth notes of 512 each, so position 1024 is index 2. The
  // mark at index 1 lies before the selection and stays, index 2 begins the group, and the old
  // mark at index 4 is cleared: ".x..x..." becomes ".xx.....". In 1.2 the mark at index 0 goes
  // because the group carries over the barline. Index 4 stands at 2560, still inside the
  // selection, so index 5 is the entry after it and begins a group.
  const Case cases[] = {
      {"one staff and layer across a barline: the groups carry over, a quarter note is left alone, the entry "
       "after the selection begins a group of its own",
       "1:1.1024-1:2.2560",
       false,
       {{"1.1", ".xx....."}, {"1.2", ".....x."}}},
      {"a selection that ends with its measure touches nothing after it",
       "1:1.0-1:1.end",
       false,
       {{"1.1", "x......."}}},
      {"two staves and layers: every frame begins again",
       "1:1.0-2:2.end",
       false,
       {{"1.1", "x......."}, {"1.2", "x......"}, {"2.1", "x......."}, {"2.1/2", ".x.."}, {"2.2", "x...."}}},
      {"with Shift every entry below a quarter note begins a group",
       "1:1.1024-1:2.2560",
       true,
       {{"1.1", ".xxxxxxx"}, {"1.2", "xx.xxx."}}},
      {"a launched second voice is a group of its own; the first voice goes on over it",
       "3:1.0-3:1.end",
       false,
       {{"3.1", "x..x....."}}},
      {"after the selection, each voice's next entry begins a group: the first voice's skips the second "
       "voice",
       "3:1.0-3:1.1024",
       false,
       {{"3.1", "x..xxx..."}}},
  };
  for (const Case& c : cases) {
    // A run changes the beams, so each case opens the fixture again and closes it at the end; the
    // comparison with the starting beams shows that nothing is left from the case before.
    standin::Document& doc = OpenFixture();
    ASSERT_EQ(AllBeams(doc), before);
    doc.Select(standin::ParseSelection(doc, c.selection));
    EXPECT_EQ(Choose(c.shift), 1) << c.what;
    Frames expected = before;
    // Only the listed frames are replaced, so every other frame is required to keep its beams.
    for (const auto& [frame, beams] : c.changed) expected[frame] = beams;
    EXPECT_EQ(AllBeams(doc), expected) << c.what;
    host.CloseDocument(doc.Id());
  }
}

TEST_F(RafterTest, RefusesToLoadBesideAnotherInstallation) {
  const std::filesystem::path folder = host.NewFolder();
  // An empty folder of this name beside the plug-in is enough, but it has to exist before the
  // module starts. The module is still returned; the refusal shows only in Initialised().
  std::filesystem::create_directory(folder / "Hiatus");
  standin::PluginModule* module = host.Start(BuiltModule("rafter"), {.folder = folder});
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(module->Initialised());
}

TEST_F(RafterTest, TheUndoTextNamesTheSelectedMeasures) {
  // Only measure 12 holds music, four eighths and a half, while the selection runs to 15: the undo
  // text follows the selected range and not the measures that changed.
  standin::Document& doc = standin::Score().Measures(16).Music(1, 12, "8 8 8 8 2").Build(host);
  doc.Select(standin::ParseSelection(doc, "1:12.0-1:15.end"));
  Choose();
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Rafter 12-15"});
}

TEST_F(RafterTest, WithoutASelectionTheCommandIsDisabledAndChangesNothing) {
  standin::Document& doc = OpenFixture();
  doc.Select(std::nullopt);
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  EXPECT_EQ(Module().MenuStatus(0), 0);
  EXPECT_FALSE(host.Choose({u"Rafter"}).has_value()) << "disabled";
  // Calls the item directly, past the menu's disabled state, so the command's own handling of a
  // missing selection is tested too.
  EXPECT_EQ(host.InvokeItem(Module(), 0), 0) << "invoked anyway";
  EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "");
  EXPECT_EQ(standin::DiffFrames(before.frames, doc.Frames()), "");
  // Stricter than finding no kept edit: none may even have been begun, unlike the failed save
  // below, which begins one and cancels it.
  EXPECT_TRUE(host.Edits().empty());
}

TEST(RafterMenu, AHostWithoutTheSelectionCallHasTheCommandDisabled) {
  for (const bool hidden : {false, true}) {
    standin::Host host;
    std::string error;
    ASSERT_NE(standin::OpenDocumentFile(host, Fixture("documents/rafter.json"), &error), nullptr) << error;
    // The call is hidden before the module starts, so it is missing from the first moment. The
    // round without hiding is the control: the fixture opens with a selection of its own, so there
    // the status is 1.
    if (hidden) host.Hide("FX_GetCurERegions");
    standin::PluginModule* module = host.Start(BuiltModule("rafter"));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->MenuStatus(0), hidden ? 0 : 1) << "hidden " << hidden;
  }
}

TEST_F(RafterTest, AFailedFrameSaveCancelsTheEditAndLeavesTheDocumentAsItWas) {
  standin::Document& doc = OpenFixture();
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  // Asking for the module first puts whatever its start calls ahead of the refusal, which then
  // falls to the command's own save.
  Module();
  host.RefuseNext("FX_SaveTGF");
  host.InvokeItem(Module(), 0);
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(Utf8(host.Alerts()[0].text), "Kiv::ProcessEvery->Unable to save Enigma Data. EXTAG is 'aTGF'.");
  EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "");
  EXPECT_EQ(standin::DiffFrames(before.frames, doc.Frames()), "");
  EXPECT_TRUE(host.KeptEdits().empty());
  ASSERT_FALSE(host.Edits().empty());
  // The edit was begun, so it appears in the list, but its last event must be the cancel and no
  // kept edit may remain.
  EXPECT_EQ(host.Edits().back().kind, standin::EditEvent::kCancel);
}

TEST(RafterMenu, SavedSettingsSitInItsSubmenuWhenTheFirstAsksForIt) {
  struct Case {
    const char* what;
    uint16_t submenu;
    std::vector<std::u16string> items;
    std::string tree;
    std::vector<std::u16string> unbeam;  // the menu path of the saved setting "Unbeam"
  };
  const Case cases[] = {
      {"in a submenu",
       1,
       {u"Rafter 6.10", u"Rafter 6.10 Unbeam", u"Rafter 6.10 Beam"},
       "Manage Plug-ins...\n----\nRafter\n  Rafter\n  ----\n  Unbeam\n  Beam\n",
       {u"Rafter", u"Unbeam"}},
      {"in the plug-in menu",
       0,
       {u"Rafter", u"Unbeam", u"Beam"},
       "Manage Plug-ins...\n----\nRafter\nUnbeam\nBeam\n",
       {u"Unbeam"}},
  };
  for (const Case& c : cases) {
    standin::Host fresh;
    standin::win::RegistrySetValue(kSavedSettings, "VLSC21101", SavedSetting("Unbeam", 1, c.submenu));
    // This setting never asks for the submenu, yet in the first case it sits there as well: the
    // first setting decides for both.
    standin::win::RegistrySetValue(kSavedSettings, "VLSC21102", SavedSetting("Beam", 0, 0));
    std::string error;
    standin::Document* doc = standin::OpenDocumentFile(fresh, Fixture("documents/rafter.json"), &error);
    ASSERT_NE(doc, nullptr) << error;
    doc->Select(standin::ParseSelection(*doc, "1:1.1024-1:2.2560"));
    standin::PluginModule* module = fresh.Start(BuiltModule("rafter"));
    ASSERT_NE(module, nullptr);
    std::vector<std::u16string> items;
    // In the submenu case the items' own texts carry the prefix "Rafter 6.10 ", while the tree
    // shows them without it; both forms are checked.
    for (const auto& item : module->Items()) items.push_back(item.text);
    EXPECT_EQ(items, c.items) << c.what;
    EXPECT_EQ(module->Items()[1].description, u"Applies previously saved settings from Rafter.") << c.what;
    EXPECT_EQ(fresh.PlugInMenuTree(), c.tree) << c.what;

    EXPECT_EQ(fresh.Choose(c.unbeam), std::optional<uint16_t>(1)) << c.what;
    // The same beams as the Shift case gives for 1.1, though the record holds nothing after its
    // header. Index 0 lies before the selection and stays clear.
    EXPECT_EQ(Beams(*doc, 1, 1), ".xxxxxxx") << c.what << ": the saved setting runs quickly";
    // The undo text begins with the saved setting's name in place of the command's.
    EXPECT_EQ(fresh.KeptEdits(), std::vector<std::u16string>{u"Unbeam 1-2"}) << c.what;
  }
}

TEST(RafterMenu, KivhostListShowsTheCommand) {
  // Runs the listing program from the build folder as a process of its own, so it has to be built
  // before this test runs. The whole output is compared, spacing included.
  const std::string command =
      std::string(KIV_BUILD_DIR) + "/standin/app/kivhost list " + BuiltModule("rafter").string();
  std::string printed;
  EXPECT_EQ(kivtest::RunCommand(command, &printed), 0) << printed;
  EXPECT_EQ(printed,
            "rafter.fxt\n"
            "   0  Rafter  [needs a selection]\n"
            "      Beams together notes in the selected region (but not over barlines).\n"
            "\nThe plug-in menu:\nManage Plug-ins...\n----\nRafter\n");
}

}  // namespace
}  // namespace kivtest
