// The Save Settings dialog (20003) as a user meets it, in one process with the stand-in host: the list of a
// plug-in's saved settings, a new entry, renames, deletes, the 99-entry limit, and the records OK writes
// ("VLSC" + the plug-in's id + position: a 160-byte header and the settings block), also when the registry
// refuses a write half-way.
#include "library/framework/KivSaveSettingsDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivModule.h"
#include "library/framework/Kiv.h"
#include "library/framework/KivSettingsStore.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Host.h"
#include "standin/windows/StandinWin.h"

namespace kiv_save_settings_dlg_test {

using standin::DialogUser;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kDialog = 20003;
constexpr uint16_t kId = 22100;
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";
constexpr char kAnswers[] = "Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert";
enum Control { kList = 5, kName = 7, kAdd = 8, kDelete = 9, kDeleteAll = 10, kSkip = 11, kSubmenu = 12 };

// A plug-in with a four-byte settings block that notes its hooks.
class Owner : public Kiv {
 public:
  explicit Owner(HWND window) : Kiv(window, kId, 0) {}
  uint32_t ConfigSize() override { return sizeof block; }
  void* ConfigData() override { return block; }
  const char16_t* Name() override { return u"Warble"; }
  void OnCopyToSavedSetting(uint16_t serial) override {
    copied.push_back(serial);
    if (onCopy) onCopy();
  }
  void OnDeleteSavedSetting(uint16_t serial) override { deleted.push_back(serial); }

  uint8_t block[4] = {7, 7, 7, 7};
  std::vector<uint16_t> copied, deleted;
  std::function<void()> onCopy;
};

uint16_t Word(const Bytes& record, std::size_t offset) {
  return static_cast<uint16_t>(record[offset] | record[offset + 1] << 8);
}

// A saved setting's record as the dialog writes it.
Bytes Record(const std::string& name, uint16_t serial, uint8_t block, uint16_t flags = 0, uint16_t skip = 0) {
  Bytes record(164, 0);
  record[0] = 164;
  record[2] = 160;
  for (std::size_t i = 0; i < name.size(); ++i) record[8 + i] = static_cast<uint8_t>(name[i]);
  record[138] = static_cast<uint8_t>(skip);
  record[140] = static_cast<uint8_t>(serial);
  record[142] = static_cast<uint8_t>(flags);
  for (std::size_t i = 160; i < 164; ++i) record[i] = block;
  return record;
}

class KivSaveSettingsDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    KivException::DiscardPending();
    // Saved-setting menu items wait for the host to restart: the user said Yes for good.
    standin::win::RegistrySetValue(kAnswers, "CKAT20003", {1, 0, 6, 0});
  }
  void Put(int n, const Bytes& record) { standin::win::RegistrySetValue(kSection, Value(n), record); }
  static std::string Value(int n) { return "VLSC" + std::to_string(kId + n); }
  static std::optional<Bytes> Stored(int n) { return standin::win::RegistryValue(kSection, Value(n)); }
  // The stored records from position 1 as "name serial block", up to the first missing one.
  static std::vector<std::string> Records() {
    std::vector<std::string> found;
    for (int n = 1;; ++n) {
      const std::optional<Bytes> record = Stored(n);
      if (!record) break;
      found.push_back(std::string(reinterpret_cast<const char*>(record->data() + 8)) + " " +
                      std::to_string(Word(*record, 140)) + " " + std::to_string((*record)[160]));
    }
    return found;
  }
  // Runs the dialog for the plug-in as it stands (its active saved setting taken when the dialog is made).
  KivSaveSettingsDlg& Run(std::function<void(DialogUser&)> script) {
    host.TheUser().OnDialog(kDialog, std::move(script));
    dialog = std::make_unique<KivSaveSettingsDlg>(&owner, u"Warble", 0, 0);
    dialog->Run(host.Window(), 1);
    return *dialog;
  }

  standin::Host host;
  Owner owner{host.Window()};
  std::unique_ptr<KivSaveSettingsDlg> dialog;
};

TEST_F(KivSaveSettingsDlgTest, WithoutSavedSettingsOkWritesANewEntryWithItsHeader) {
  Run([](DialogUser& d) {
    EXPECT_EQ(d.Items(kList), std::vector<std::u16string>{u"Warble/Saved Setting 1"});
    EXPECT_EQ(d.Selected(kList), 0);
    EXPECT_FALSE(d.IsEnabled(kDelete)) << "a new entry can't be deleted";
    EXPECT_TRUE(d.IsEnabled(kAdd));
    EXPECT_TRUE(d.IsTicked(kSubmenu)) << "ticked when there is no record";
    EXPECT_TRUE(d.IsVisible(kDeleteAll));
    d.Untick(kSkip);
    d.Press(IDOK);
  });
  EXPECT_TRUE(dialog->Accepted());
  const std::optional<Bytes> record = Stored(1);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->size(), 164u);
  EXPECT_EQ(Word(*record, 0), 164);
  EXPECT_EQ(Word(*record, 2), 160);
  EXPECT_EQ(Word(*record, 4) | Word(*record, 6) << 16, KivModule::HostVersion());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->data() + 8)), "Warble/Saved Setting 1");
  EXPECT_EQ(Word(*record, 136), owner.CommandIndex());
  EXPECT_EQ(Word(*record, 138), 0) << "skips the dialog: no";
  EXPECT_EQ(Word(*record, 140), 1) << "the first serial";
  EXPECT_EQ(Word(*record, 142), 1) << "in a submenu";
  EXPECT_EQ(Bytes(record->begin() + 160, record->end()), Bytes(4, 7)) << "the plug-in's settings block";
  EXPECT_EQ(owner.copied, std::vector<uint16_t>{1});
  EXPECT_EQ(dialog->ActiveNumber(), 1);
  EXPECT_EQ(dialog->SelectedId(), 1);
}

TEST_F(KivSaveSettingsDlgTest, ARenamedSettingMovesToItsPlaceWithItsBlockAndSerial) {
  // Stored out of order, and the first carries the submenu flag; the plug-in runs from "Apple".
  Put(1, Record("Melon", 9, 3, 1));
  Put(2, Record("Apple", 5, 1, 1));
  Put(3, Record("Cherry", 7, 2, 1));
  owner.SetActiveSavedSetting(2, 5, u"Apple");
  Run([](DialogUser& d) {
    EXPECT_EQ(d.Items(kList), (std::vector<std::u16string>{u"Apple", u"Cherry", u"Melon"}));
    EXPECT_EQ(d.Selected(kList), 0) << "the setting the plug-in runs from; no new entry";
    EXPECT_FALSE(d.IsVisible(kDeleteAll)) << "not while a saved setting runs";
    EXPECT_FALSE(d.IsEnabled(kDelete)) << "the one it runs from";
    d.Type(kName, "Zucchini");
    d.Untick(kSubmenu);
    d.Press(IDOK);
  });
  EXPECT_EQ(Records(), (std::vector<std::string>{"Cherry 7 2", "Melon 9 3", "Zucchini 5 1"}));
  EXPECT_EQ(Word(*Stored(1), 142), 0) << "the first record takes the submenu box";
  EXPECT_EQ(Word(*Stored(2), 142), 1) << "the others keep theirs";
  EXPECT_FALSE(Stored(4)) << "no spare record is left behind";
  EXPECT_EQ(dialog->ActiveNumber(), 3);
  EXPECT_EQ(dialog->SelectedId(), 5);
  EXPECT_TRUE(owner.copied.empty());
  EXPECT_TRUE(owner.deleted.empty());
}

TEST_F(KivSaveSettingsDlgTest, DeletingTheSecondOfThreeDeletesTheLastRecordAndRunsTheHookOnce) {
  Put(1, Record("Apple", 5, 1));
  Put(2, Record("Cherry", 7, 2));
  Put(3, Record("Melon", 9, 3));
  owner.SetActiveSavedSetting(1, 5, u"Apple");
  Run([](DialogUser& d) {
    d.Choose(kList, u"Cherry");
    EXPECT_TRUE(d.IsEnabled(kDelete));
    d.Press(kDelete);
    EXPECT_EQ(d.Items(kList), (std::vector<std::u16string>{u"Apple", u"Melon"}));
    d.Press(IDOK);
  });
  EXPECT_EQ(Records(), (std::vector<std::string>{"Apple 5 1", "Melon 9 3"}));
  EXPECT_FALSE(Stored(3));
  EXPECT_EQ(owner.deleted, std::vector<uint16_t>{7});
  EXPECT_EQ(dialog->ActiveNumber(), 2) << "Melon was selected after the delete";
}

TEST_F(KivSaveSettingsDlgTest, NinetyNineSettingsLeaveNoRoomAndCancelWritesNothing) {
  for (int n = 1; n <= 99; ++n) Put(n, Record("S" + std::to_string(100 + n), static_cast<uint16_t>(n), 0));
  Run([](DialogUser& d) {
    EXPECT_EQ(d.Items(kList).size(), 99u) << "no entry is added";
    EXPECT_EQ(d.Selected(kList), 0);
    EXPECT_FALSE(d.IsEnabled(kAdd));
    d.Choose(kList, u"S150");
    d.Press(kDelete);
    EXPECT_TRUE(d.IsEnabled(kAdd));
    d.Press(IDCANCEL);
  });
  EXPECT_FALSE(dialog->Accepted());
  EXPECT_EQ(Records().size(), 99u);
  EXPECT_EQ(Records()[49], "S150 50 0");
}

TEST_F(KivSaveSettingsDlgTest, ANameLongerThanItsFieldIsCutAtACharacterBoundary) {
  // 60 two-byte characters and three of three bytes: 129 bytes, of which 127 fit the field with its zero.
  std::u16string name(60, u'\u00E9');
  name += u"\u20AC\u20AC\u20AC";
  Run([&name](DialogUser& d) {
    d.Type(kName, name);
    d.Press(IDOK);
  });
  const Bytes record = Stored(1).value_or(Bytes(164, 0));
  const std::string stored(reinterpret_cast<const char*>(record.data() + 8));
  EXPECT_EQ(stored.size(), 126u) << "two of the three euro signs";
  EXPECT_EQ(stored.substr(120), "\xE2\x82\xAC\xE2\x82\xAC");
}

TEST_F(KivSaveSettingsDlgTest, ARefusedWriteKeepsEverySettingStored) {
  // "Zed" is stored first and "Yak" second; renamed "Alpha", Yak goes first and the new entry lands between
  // them: written in list order, Zed's record would be overwritten before Zed is written anywhere.
  Put(1, Record("Zed", 1, 1));
  Put(2, Record("Yak", 2, 2));
  owner.onCopy = [] { standin::win::RegistryRefuseWrites(kSection); };
  Run([this](DialogUser& d) {
    d.Choose(kList, u"Yak");
    d.Type(kName, "Alpha");
    d.Choose(kList, u"Warble/Saved Setting 1");
    EXPECT_EQ(d.Items(kList), (std::vector<std::u16string>{u"Alpha", u"Warble/Saved Setting 1", u"Zed"}));
    d.Press(IDOK);
    ASSERT_TRUE(d.IsOpen()) << "the dialog stays open";
    std::vector<std::string> serials;
    for (const std::string& record : Records()) serials.push_back(record.substr(record.find(' ') + 1));
    EXPECT_NE(std::find(serials.begin(), serials.end(), "1 1"), serials.end()) << "Zed is still stored";
    EXPECT_NE(std::find(serials.begin(), serials.end(), "2 2"), serials.end()) << "Yak is still stored";
    // The registry takes writes again: OK writes the whole list.
    owner.onCopy = nullptr;
    standin::win::RegistryRefuseWrites(kSection, false);
    d.Press(IDOK);
  });
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_NE(host.Alerts()[0].text.find(u"Unable to write to configuration data."), std::u16string::npos);
  EXPECT_EQ(Records(), (std::vector<std::string>{"Alpha 2 2", "Warble/Saved Setting 1 3 7", "Zed 1 1"}));
  EXPECT_EQ(owner.copied, (std::vector<uint16_t>{3, 3})) << "the new entry's serial is given again";
  EXPECT_FALSE(Stored(4));
}

TEST_F(KivSaveSettingsDlgTest, ARefusedWriteThenCancelLeavesTheListAsBefore) {
  // As above, but the registry refuses only the new entry's write: what was written before it is put back.
  Put(1, Record("Zed", 1, 1));
  Put(2, Record("Yak", 2, 2));
  owner.onCopy = [] { standin::win::RegistryRefuseNextWrite(kSection); };
  Run([this](DialogUser& d) {
    d.Choose(kList, u"Yak");
    d.Type(kName, "Alpha");
    d.Choose(kList, u"Warble/Saved Setting 1");
    d.Press(IDOK);
    ASSERT_TRUE(d.IsOpen()) << "the dialog stays open";
    EXPECT_EQ(Records(), (std::vector<std::string>{"Zed 1 1", "Yak 2 2"}));
    d.Press(IDCANCEL);
  });
  EXPECT_FALSE(dialog->Accepted());
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(Records(), (std::vector<std::string>{"Zed 1 1", "Yak 2 2"}));
  EXPECT_EQ(Stored(1).value_or(Bytes()), Record("Zed", 1, 1));
  EXPECT_EQ(Stored(2).value_or(Bytes()), Record("Yak", 2, 2));
  EXPECT_FALSE(Stored(3));
  EXPECT_EQ(owner.copied, std::vector<uint16_t>{3});
  EXPECT_EQ(owner.deleted, std::vector<uint16_t>{3}) << "what the plug-in copied for the new entry goes";
}

TEST_F(KivSaveSettingsDlgTest, ARecordWhoseTotalIsNotItsSizeIsListedAndKeptInItsPlace) {
  Put(1, Record("Apple", 5, 1));
  Bytes odd = Record("Cherry", 7, 2);
  odd[0] = 166;  // says two bytes more than it holds
  Put(2, odd);
  Put(3, Record("Melon", 9, 3));
  Run([](DialogUser& d) {
    EXPECT_EQ(d.Items(kList),
              (std::vector<std::u16string>{u"Apple", u"Cherry", u"Melon", u"Warble/Saved Setting 1"}));
    d.Press(IDOK);
  });
  EXPECT_EQ(Records(), (std::vector<std::string>{"Apple 5 1", "Cherry 7 2", "Melon 9 3", "Warble/Saved Setting 1 10 7"}))
      << "the new entry takes no other's place";
  Bytes filled = odd;
  filled.resize(166, 0);
  EXPECT_EQ(Stored(2), filled) << "as long as its header says, zero-filled";
}

// Two windows of one plug-in: one runs from "Melon" while the other's Save Settings dialog files a new
// setting before it; the first window's settings still go to "Melon".
TEST_F(KivSaveSettingsDlgTest, AWindowKeepsWritingToItsSettingWhenAnotherRenumberedTheList) {
  Put(1, Record("Apple", 5, 1));
  Put(2, Record("Melon", 9, 3));
  Owner running(host.Window());
  running.SetActiveSavedSetting(2, 9, u"Melon");
  Run([](DialogUser& d) {
    d.Type(kName, "Kiwi");
    d.Press(IDOK);
  });
  EXPECT_EQ(Records(), (std::vector<std::string>{"Apple 5 1", "Kiwi 10 7", "Melon 9 3"}));
  running.block[0] = 4;
  EXPECT_EQ(running.WriteStoredSettings(), 1);
  EXPECT_EQ(Records(), (std::vector<std::string>{"Apple 5 1", "Kiwi 10 7", "Melon 9 4"}));
  EXPECT_EQ(running.SavedSettingNumber(), 3);
  uint8_t read[4] = {};
  EXPECT_EQ(running.ReadStoredSettings(u"Warble", read, sizeof read), 4u);
  EXPECT_EQ(read[0], 4);

  // Its setting deleted meanwhile: nothing is written, and the user hears of it.
  VLFX_DeleteSettings("VLSC", kId + 3, "Save Settings");
  EXPECT_EQ(running.WriteStoredSettings(), 0);
  EXPECT_EQ(Records(), (std::vector<std::string>{"Apple 5 1", "Kiwi 10 7"}));
  ASSERT_FALSE(host.Alerts().empty());
  EXPECT_NE(host.Alerts().back().text.find(u"Can't find specified saved setting."), std::u16string::npos);
}

TEST_F(KivSaveSettingsDlgTest, AddNamesOnDeleteAllRemovesThisPlugInsSettingsAndNoOtherPlugIns) {
  Put(1, Record("Apple", 4, 1));
  Put(2, Record("Warble/Saved Setting 3", 6, 2));
  // Another plug-in's saved settings in the same section.
  const std::string ferry1 = "VLSC20501", ferry2 = "VLSC20502";
  standin::win::RegistrySetValue(kSection, ferry1, Record("Apple", 1, 9));
  standin::win::RegistrySetValue(kSection, ferry2, Record("Pear", 2, 9));
  Run([](DialogUser& d) {
    EXPECT_EQ(d.Items(kList), (std::vector<std::u16string>{u"Apple", u"Warble/Saved Setting 1",
                                                           u"Warble/Saved Setting 3"}));
    d.Press(kAdd);
    d.Press(kAdd);
    EXPECT_EQ(d.Items(kList),
              (std::vector<std::u16string>{u"Apple", u"Warble/Saved Setting 1", u"Warble/Saved Setting 2",
                                           u"Warble/Saved Setting 3", u"Warble/Saved Setting 4"}))
        << "the numbers go on, and one whose name is taken is passed over";
    EXPECT_EQ(d.Text(kName), u"Warble/Saved Setting 4");
    d.Press(kDeleteAll);
  });
  EXPECT_TRUE(dialog->Accepted());
  EXPECT_TRUE(Records().empty());
  std::vector<uint16_t> deleted = owner.deleted;
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (std::vector<uint16_t>{4, 6}));
  EXPECT_TRUE(owner.copied.empty());
  EXPECT_EQ(standin::win::RegistryValue(kSection, ferry1), Record("Apple", 1, 9));
  EXPECT_EQ(standin::win::RegistryValue(kSection, ferry2), Record("Pear", 2, 9));
}

}  // namespace
