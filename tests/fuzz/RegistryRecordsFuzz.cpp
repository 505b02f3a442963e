// The settings store's records as the registry holds them, read by the library: the first byte of an input
// picks the record, the rest are its stored bytes.
//   0  a saved setting ("VLSC" of "Save Settings"): its header for the menu, and the whole record
//   1  a plug-in's configuration ("VLCF" of its section), read into the configuration's buffer
//   2  a question's remembered answer ("CKAT" of "Dont Show Again Alert")
//   3  a dialog's window position ("WPOS" of the dialog's section)
//   4  a configuration in the oldest layout (a value named by the section, directly under the root)
//   5  a saved setting as a plug-in reads its settings block from it (Kiv::ReadStoredSettings)
//   6  two saved settings as the Save Settings dialog lists and reads them (the user cancels)
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/framework/Kiv.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivSaveSettingsDlg.h"
#include "library/framework/KivSavedSettings.h"
#include "library/framework/KivSettingsStore.h"
#include "library/framework/KivWindowPos.h"
#include "platform/windows.h"
#include "standin/host/DialogUser.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr char kSection[] = "Kiv Fuzz";

class Owner : public Kiv {
 public:
  Owner() : Kiv(nullptr, 21100, 0) {}
  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return config_; }
  const char16_t* Name() override { return u"Kiv Fuzz"; }

 private:
  uint8_t config_[48] = {};
};

void Store(const char* prefix, int16_t index, const char* section, const uint8_t* data, std::size_t size) {
  VLFX_DeleteSettings(prefix, index, section);
  VLFX_SaveSettings(prefix, index, data, static_cast<uint32_t>(size), section);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::World();
  kivfuzz::Input input(data, size);
  const uint8_t kind = input.Byte() % 7;
  std::size_t length = 0;
  const uint8_t* record = input.Take(input.Left(), &length);
  switch (kind) {
    case 0: {
      Store("VLSC", 21101, kKivSavedSettingsSection, record, length);
      char16_t name[128];
      uint16_t command = 0, quickRun = 0, position = 0, submenu = 0;
      GetSavedSettingHeader(21100, 1, name, &command, &quickRun, &position, &submenu);
      SavedSettingPtr setting;
      if (setting.Allocate(kKivSavedSettingHeaderSize + 64)) setting.GetFromFile(21101);
      break;
    }
    case 1: {
      Store("VLCF", 500, kSection, record, length);
      uint8_t config[64];
      VLFX_GetSettings("VLCF", 500, config, sizeof config, kSection);
      break;
    }
    case 2: {
      Store("CKAT", 20003, kKivDontShowAgainSection, record, length);
      Owner owner;
      uint16_t answer = 0;
      GetDontShowAgainAnswer(&owner, 4, 20003, &answer);
      break;
    }
    case 3: {
      Store("WPOS", 100, kSection, record, length);
      KivWindowPos position;
      position.Load(100, u"Kiv Fuzz");
      break;
    }
    case 5: {
      Store("VLSC", 21101, kKivSavedSettingsSection, record, length);
      Owner owner;
      owner.SetActiveSavedSetting(1, 1, u"Fuzz");
      uint8_t config[48];
      owner.ReadStoredSettings(owner.Name(), config, sizeof config);
      break;
    }
    case 6: {
      // The input split in two records; the dialog lists what it can read and reads each record listed.
      Store("VLSC", 21101, kKivSavedSettingsSection, record, length / 2);
      Store("VLSC", 21102, kKivSavedSettingsSection, record + length / 2, length - length / 2);
      VLFX_DeleteSettings("VLSC", 21103, kKivSavedSettingsSection);
      Owner owner;
      standin::Host& host = kivfuzz::World();
      host.TheUser().OnDialog(20003, [](standin::DialogUser& d) { d.Press(IDCANCEL); });
      KivSaveSettingsDlg dialog(&owner, u"Fuzz", 0, 0);
      dialog.Run(host.Window(), 1);
      break;
    }
    default: {
      HKEY root = nullptr;
      if (RegCreateKeyExA(HKEY_CURRENT_USER, kKivSettingsRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root,
                          nullptr) == ERROR_SUCCESS) {
        RegSetValueExA(root, kSection, 0, REG_BINARY, record, static_cast<DWORD>(length));
        uint8_t config[64];
        VLFX_GetSettings("VLCF", 501, config, sizeof config, kSection);
        RegDeleteValueA(root, kSection);
        RegCloseKey(root);
      }
      break;
    }
  }
  kivfuzz::EndRun();
  return 0;
}
