// A modal options dialog of a plug-in (KivDialog) and its configuration in the settings store: the
// plug-in's own record and its saved settings, as the user meets them in the dialog test plug-in.
#include <cstring>

#include "standin/host/RecordAccess.h"
#include "tests/library/framework/DialogPluginFixture.h"

namespace kivtest {
namespace options_dialog_test {

using standin::DialogUser;

constexpr char kSavedSettings[] = "Save Settings";

// A "VLSC" record: the 160-byte header and the options.
Bytes SavedSetting(const std::string& name, uint16_t command, uint16_t quick, const OptionsConfig& options,
                   uint16_t headerLength = 160) {
  // The bytes not set below stay zero. Used offsets: 0 total length, 2 header length, 8 to 135 the
  // name, 136 the command, 138 the quick flag, and the options from 160 on.
  Bytes record(160, 0);
  // Writes the low byte first, whatever the byte order of the machine running the test.
  auto put16 = [&](std::size_t at, uint16_t v) {
    record[at] = static_cast<uint8_t>(v);
    record[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0, static_cast<uint16_t>(160 + sizeof(OptionsConfig)));
  // Only the stated length follows the parameter; the layout keeps its 160 bytes. A test passes
  // 150 to get a record that claims another header.
  put16(2, headerLength);
  put16(6, 0x1B40);
  // A name of 128 characters fills the field to its end and leaves no closing zero; a longer one
  // is cut so that it cannot run into the command at 136.
  std::memcpy(record.data() + 8, name.data(), std::min<std::size_t>(name.size(), 128));
  put16(136, command);
  put16(138, quick);
  const Bytes payload = standin::ToBytes(options);
  record.insert(record.end(), payload.begin(), payload.end());
  return record;
}

using OptionsDialog = DialogPlugin;

// The first dialog shows the defaults and changes all four options; the second must show what the
// first one kept, and cancelling it must change nothing.
TEST_F(OptionsDialog, TheUsersChoicesAreUsedAndKept) {
  host_.TheUser().OnDialog(KIVDLG_OPTIONS, [](DialogUser& d) {
    EXPECT_EQ(d.Title(), u"Kiv Test Options v1.2");
    EXPECT_TRUE(d.IsTicked(KIVDLG_OPTIONS_BOX));
    // The radio buttons have consecutive ids, and the option holds the offset of the ticked one:
    // 1020 is radio 0 and 1021 is radio 1.
    EXPECT_TRUE(d.IsTicked(1020));
    EXPECT_EQ(d.Text(KIVDLG_OPTIONS_DISTANCE), u"0.5") << "144 EVPU in inches";
    EXPECT_EQ(d.Items(KIVDLG_OPTIONS_CHOICE), (std::vector<std::u16string>{u"Apple", u"Pear", u"Plum"}));
    EXPECT_EQ(d.Selected(KIVDLG_OPTIONS_CHOICE), 0);
    d.Untick(KIVDLG_OPTIONS_BOX);
    d.Tick(1021);
    d.Type(KIVDLG_OPTIONS_DISTANCE, "1.25");
    d.Choose(KIVDLG_OPTIONS_CHOICE, u"Plum");
    d.Press(IDOK);
  });
  // An inch is 288 EVPU, so 1.25 becomes 360. The list counts from 0 but the option from 1: Plum
  // is entry 2 in the list and choice 3 in the record.
  EXPECT_EQ(Report(kOptions), u"command 4 box 0 radio 1 distance 360 choice 3");
  EXPECT_EQ(Stored(kOptionsSection, kOptionsValue), standin::ToBytes(OptionsConfig{0, 1, 360, 3}));

  host_.TheUser().OnDialog(KIVDLG_OPTIONS, [](DialogUser& d) {
    EXPECT_FALSE(d.IsTicked(KIVDLG_OPTIONS_BOX));
    EXPECT_TRUE(d.IsTicked(1021));
    EXPECT_FALSE(d.IsTicked(1020));
    EXPECT_EQ(d.Text(KIVDLG_OPTIONS_DISTANCE), u"1.25");
    EXPECT_EQ(d.Selected(KIVDLG_OPTIONS_CHOICE), 2);
    d.Press(IDCANCEL);
  });
  EXPECT_TRUE(Invoke(kOptions).empty()) << "cancelled: the command does not run";
  EXPECT_EQ(Stored(kOptionsSection, kOptionsValue), standin::ToBytes(OptionsConfig{0, 1, 360, 3}));
}

// The language is set before the command runs, since the dialog's texts, the list's entries and
// the name of the settings section all depend on it.
TEST_F(OptionsDialog, TheDialogComesInSpanish) {
  host_.TheUser().UseLanguage(standin::win::kSpanish);
  host_.TheUser().OnDialog(KIVDLG_OPTIONS, [](DialogUser& d) {
    EXPECT_EQ(d.Title(), u"Kiv Prueba Opciones v1.2");
    EXPECT_EQ(d.Text(KIVDLG_OPTIONS_BOX), u"Mantener ligaduras");
    EXPECT_EQ(d.Items(KIVDLG_OPTIONS_CHOICE), (std::vector<std::u16string>{u"Manzana", u"Pera", u"Ciruela"}));
    // Enter accepts the dialog as OK does, so the defaults are reported: 144 EVPU and choice 1,
    // the first entry whatever its language.
    d.PressEnter();
  });
  EXPECT_EQ(Report(kOptions), u"command 4 box 1 radio 0 distance 144 choice 1");
  EXPECT_TRUE(Stored("Kiv Prueba Opciones", kOptionsValue)) << "the section is the name in the user's language";
}

// The dialog's own buttons and boxes change its controls while it is open, and the script checks
// the state after each of them.
TEST_F(OptionsDialog, ItemsAreFilledRemovedShownAndMoved) {
  host_.TheUser().OnDialog(KIVDLG_OPTIONS, [](DialogUser& d) {
    d.Choose(KIVDLG_OPTIONS_CHOICE, u"Pear");
    // Removing Pear at place 1 selects Plum, which moves up to place 1. Removing Plum leaves no
    // entry there, so the selection falls back to Apple at place 0, reported below as choice 1.
    d.Press(KIVDLG_OPTIONS_REMOVE);
    EXPECT_EQ(d.Items(KIVDLG_OPTIONS_CHOICE), (std::vector<std::u16string>{u"Apple", u"Plum"}));
    EXPECT_EQ(d.Text(KIVDLG_OPTIONS_CHOICE), u"Plum") << "the entry that took its place";
    d.Press(KIVDLG_OPTIONS_REMOVE);
    EXPECT_EQ(d.Text(KIVDLG_OPTIONS_CHOICE), u"Apple") << "the new last entry";

    d.Tick(KIVDLG_OPTIONS_HIDE);
    EXPECT_FALSE(d.IsVisible(KIVDLG_OPTIONS_HIDDEN));
    // A hidden control can still be read and keeps its text; only showing it again replaces the
    // text.
    EXPECT_EQ(d.Text(KIVDLG_OPTIONS_HIDDEN), u"A note");
    d.Untick(KIVDLG_OPTIONS_HIDE);
    EXPECT_TRUE(d.IsVisible(KIVDLG_OPTIONS_HIDDEN));
    EXPECT_EQ(d.Text(KIVDLG_OPTIONS_HIDDEN), u"Shown again");

    // The places are taken before the button is pressed, because the changes are measured against
    // them. Sizes and edges are checked apart: Cancel moves its left edge only, and Grow, with its
    // top down 5 and its bottom down 2, becomes 3 lower in height.
    const RECT client = d.ClientRect();
    const RECT cancel = d.Rect(IDCANCEL);
    const RECT ok = d.Rect(IDOK);
    const RECT grow = d.Rect(KIVDLG_OPTIONS_GROW);
    d.Press(KIVDLG_OPTIONS_GROW);
    EXPECT_EQ(d.ClientRect().right, client.right + 60);
    EXPECT_EQ(d.ClientRect().bottom, client.bottom + 30);
    EXPECT_EQ(d.Rect(IDCANCEL).left, 300);
    EXPECT_EQ(d.Rect(IDCANCEL).right, cancel.right) << "its right edge kept";
    EXPECT_EQ(d.Rect(IDOK).bottom - d.Rect(IDOK).top, 30);
    EXPECT_EQ(d.Rect(IDOK).left, ok.left);
    EXPECT_EQ(d.Rect(KIVDLG_OPTIONS_GROW).top, grow.top + 5);
    EXPECT_EQ(d.Rect(KIVDLG_OPTIONS_GROW).bottom, grow.bottom + 2);
    d.Press(IDOK);
  });
  EXPECT_EQ(Report(kOptions), u"command 4 box 1 radio 0 distance 144 choice 1");
}

// The stored options are box 1, radio 2, distance 288 and choice 2, none but the box equal to the
// defaults, so the report shows that they came from the saved setting.
TEST_F(OptionsDialog, ASavedSettingRunsItsOwnOptions) {
  const std::string record = "VLSC301";
  const Bytes quick = SavedSetting("Quick", kOptions, 1, {1, 2, 288, 2});
  standin::win::RegistrySetValue(Section(kSavedSettings), record, quick);
  EXPECT_EQ(Report(kFirstSavedSetting), u"command 4 box 1 radio 2 distance 288 choice 2") << "no dialog";
  EXPECT_EQ(Stored(kSavedSettings, record), quick) << "a quick run writes nothing";

  // The setting's quick flag is still 1, yet with Shift held the dialog opens, titled with the
  // setting's name and filled with its options: 288 EVPU shows as 1 inch.
  host_.TheUser().HoldShift(true);  // Shift turns the quick run off
  host_.TheUser().OnDialog(KIVDLG_OPTIONS, [](DialogUser& d) {
    EXPECT_EQ(d.Title(), u"Quick v1.2");
    EXPECT_EQ(d.Text(KIVDLG_OPTIONS_DISTANCE), u"1");
    d.Type(KIVDLG_OPTIONS_DISTANCE, "2");
    d.Press(IDOK);
  });
  EXPECT_EQ(Report(kFirstSavedSetting), u"command 4 box 1 radio 2 distance 576 choice 2");
  host_.TheUser().HoldShift(false);
  // The expected record is built anew with only the distance changed, 2 inches being 576, so any
  // other byte touched by the rewriting would fail the comparison.
  EXPECT_EQ(Stored(kSavedSettings, record), SavedSetting("Quick", kOptions, 1, {1, 2, 576, 2}))
      << "the payload is rewritten, the header stays";
  EXPECT_FALSE(Stored(kOptionsSection, kOptionsValue)) << "the plug-in's own record is left alone";

  Bytes wrongTotal = SavedSetting("Total", kOptions, 1, {1, 2, 288, 2});
  // Changes the low byte of the total length at offset 0, while the header length and the options
  // stay right.
  wrongTotal[0] = 200;
  standin::win::RegistrySetValue(Section(kSavedSettings), record, wrongTotal);
  EXPECT_EQ(Report(kFirstSavedSetting), u"command 4 box 1 radio 2 distance 288 choice 2")
      << "a total length that is not the record's: the record is read as far as it goes";
}

// A record shorter than its header is treated as if none were stored. One whose header length
// differs is first reported as incompatible and then also as not found, hence two reports for one
// choice.
TEST_F(OptionsDialog, SavedSettingsThatCannotBeUsed) {
  const std::u16string notFound =
      u"Internal Application Error at Kiv::Invoke->Saved settings for menu item not found.";
  const std::u16string incompatible =
      u"Internal Application Error at long __cdecl SavedSettingPtr::GetFromFile(const short)->The stored "
      u"settings "
      u"are not compatible with the current version of the plugin.";
  struct Case {
    const char* what;
    std::optional<Bytes> record;
    std::vector<std::u16string> reports;
  };
  const Case cases[] = {
      {"none stored", std::nullopt, {notFound}},
      {"shorter than its header", Bytes(100, 1), {notFound}},
      {"another header length",
       SavedSetting("Old", kOptions, 1, {1, 2, 288, 2}, 150),
       {incompatible, notFound}},
  };
  for (const Case& c : cases) {
    // Clears the store before each case, so that the record of the case before cannot be found in
    // the one that stores none.
    standin::win::RegistryDeleteKey(kRoot);
    if (c.record) standin::win::RegistrySetValue(Section(kSavedSettings), "VLSC301", *c.record);
    EXPECT_EQ(Invoke(kFirstSavedSetting), c.reports) << c.what;
  }
}

// The field holds 128 letters without a closing zero. The title shows 127 of them, so reading
// stops inside the field and does not run on into the command behind it.
TEST_F(OptionsDialog, ANameThatFillsItsFieldIsReadWithinIt) {
  // The quick flag is 0 here, so the dialog opens without Shift and its title can be read.
  standin::win::RegistrySetValue(Section(kSavedSettings), "VLSC301",
                                 SavedSetting(std::string(128, 'A'), kOptions, 0, {1, 0, 144, 1}));
  host_.TheUser().OnDialog(KIVDLG_OPTIONS, [](DialogUser& d) {
    EXPECT_EQ(d.Title(), std::u16string(127, u'A') + u" v1.2");
    d.Press(IDCANCEL);
  });
  Invoke(kFirstSavedSetting);
}

// A module that has rewritten the saved settings refuses to run any from its menu and asks for a
// restart instead. The record itself stays usable, as the second module shows.
TEST_F(OptionsDialog, RewrittenSavedSettingsWaitForARestart) {
  standin::win::RegistrySetValue(Section(kSavedSettings), "VLSC301",
                                 SavedSetting("Quick", kOptions, 1, {1, 2, 288, 2}));
  Invoke(kRewriteSavedSettings);
  EXPECT_EQ(
      Invoke(kFirstSavedSetting),
      std::vector<std::u16string>{u"You must restart Finale before your Saved Settings menu items will work. "
                                  u"This is because you changed them since you last started Finale."});
  EXPECT_EQ(Report(kFirstSavedSetting, Load()), u"command 4 box 1 radio 2 distance 288 choice 2")
      << "a freshly started module runs it";
}

}  // namespace
}  // namespace kivtest

namespace kivtest {
namespace options_dialog_test {

// The saved settings of the former section "Einstellungen speichern" move to "Save Settings" when a module
// first reads a saved setting; nothing of them may be lost.
TEST_F(OptionsDialog, SavedSettingsOfTheFormerSectionMoveWithoutLoss) {
  const std::string former = "Einstellungen speichern";
  const Bytes ours = SavedSetting("Quick", kOptions, 1, {1, 2, 288, 2});
  const Bytes theirs = SavedSetting("Theirs", 0, 0, {5, 5, 5, 5});
  const Bytes other = SavedSetting("Other", 0, 0, {6, 6, 6, 6});
  // "Notes" is not a saved setting and the records of command 0 are not this plug-in's, but they
  // must move as well, because the former section is removed once it has been emptied.
  const std::vector<std::pair<std::string, Bytes>> formerValues = {
      {"VLSC301", ours}, {"VLSC2101", theirs}, {"VLSC303", other}, {"Notes", {1, 2}}};
  struct Case {
    const char* what;
    // Values put into "Save Settings" before the move; one of the same name as a former value
    // makes a conflict.
    std::vector<std::pair<std::string, Bytes>> alreadyThere;
    bool refuseWrites;
    // Whether the former section should be gone afterwards. It has to stay while it holds a value
    // that could not be moved.
    bool formerGoes;
    const char16_t* report;
  };
  // The cases keep only a pointer to this text, so it has to live as long as they do.
  const std::u16string ran = u"command 4 box 1 radio 2 distance 288 choice 2";
  // An identical record counts as moved and the former section goes. A different one of the same
  // name is not overwritten, so the former value and its section stay. If writing is refused,
  // nothing moves and the chosen setting is not found.
  const Case cases[] = {
      {"every value moves", {}, false, true, ran.c_str()},
      {"the same record already there", {{"VLSC2101", theirs}}, false, true, ran.c_str()},
      {"another record of that name already there", {{"VLSC2101", other}}, false, false, ran.c_str()},
      {"Save Settings refuses writes",
       {},
       true,
       false,
       u"Internal Application Error at Kiv::Invoke->Saved settings for menu item not found."},
  };
  for (const Case& c : cases) {
    standin::win::RegistryDeleteKey(kRoot);
    for (const auto& [name, data] : formerValues) standin::win::RegistrySetValue(Section(former), name, data);
    for (const auto& [name, data] : c.alreadyThere)
      standin::win::RegistrySetValue(Section(kSavedSettings), name, data);
    // Comes after the values are stored, since the test itself writes to that section.
    if (c.refuseWrites) standin::win::RegistryRefuseWrites(Section(kSavedSettings));
    // Each case loads a module of its own, because the move happens when a module first reads a
    // saved setting.
    EXPECT_EQ(Report(kFirstSavedSetting, Load()), c.report) << c.what;
    EXPECT_EQ(standin::win::RegistryKeyExists(Section(former)), !c.formerGoes) << c.what;
    for (const auto& [name, data] : formerValues) {
      // A missing value compares unequal to the data, so both flags are false only if the value is
      // in neither section or was altered.
      const bool kept = Stored(former, name) == data;
      const bool moved = Stored(kSavedSettings, name) == data;
      // Looking at the first entry is enough, as no case stores more than one. With a different
      // record there, the former value cannot have moved and only needs to be kept.
      const bool replacedThere = !c.alreadyThere.empty() && name == c.alreadyThere[0].first;
      EXPECT_TRUE(kept || moved) << c.what << ": " << name << " is lost";
      if (!c.refuseWrites && !replacedThere) {
        EXPECT_TRUE(moved) << c.what << ": " << name;
      }
    }
    for (const auto& [name, data] : c.alreadyThere)
      EXPECT_EQ(Stored(kSavedSettings, name), data) << c.what << ": the current record stays";
    // Lifted after every case, so that no refusal is left behind for what uses the section next.
    standin::win::RegistryRefuseWrites(Section(kSavedSettings), false);
  }
}

}  // namespace
}  // namespace kivtest

namespace kivtest {
namespace options_dialog_test {

// The colour depends on the text at the moment the control is painted: "far" is not a number and
// gets the light grey brush, while "2" gets 0, no brush of the dialog's own.
TEST_F(OptionsDialog, TheDialogChoosesAControlsColoursWhenItIsPainted) {
  host_.TheUser().OnDialog(KIVDLG_OPTIONS, [](DialogUser& d) {
    d.Type(KIVDLG_OPTIONS_DISTANCE, "far");
    // The handle is compared at the full width of a pointer, so a brush cut down to fewer bits on
    // its way through the dialog procedure would not match.
    EXPECT_EQ(d.Background(KIVDLG_OPTIONS_DISTANCE), reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH)))
        << "the brush reaches the control whole";
    d.Type(KIVDLG_OPTIONS_DISTANCE, "2");
    EXPECT_EQ(d.Background(KIVDLG_OPTIONS_DISTANCE), 0);
    d.Press(IDCANCEL);
  });
  Invoke(kOptions);
}

}  // namespace
}  // namespace kivtest
