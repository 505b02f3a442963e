// The settings store over the stand-in's registry: the three layouts read with their fallbacks, records
// written in the newest layout, deleted by name or by prefix; window positions; the configuration record.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "library/base/KivHostBinding.h"
#include "library/framework/Kiv.h"
#include "library/framework/KivSettingsStore.h"
#include "library/framework/KivWindowPos.h"
#include "standin/host/Host.h"
#include "standin/windows/StandinWin.h"

namespace kiv_settings_store_test {

using Bytes = std::vector<uint8_t>;

const std::string kRoot = "Software\\VLM\\Finale Plugin Prefs";
// Newest layout: the section has a key of its own under the root.
const std::string kSection = kRoot + "\\Sec";
// Older layout: the same value names, in a key with "VLM " before the section. The oldest layout
// has no key for a section, just one value in the root named after it.
const std::string kOlder = kRoot + "\\VLM Sec";

std::optional<Bytes> Value(const std::string& key, const std::string& name) {
  return standin::win::RegistryValue(key, name);
}
void Seed(const std::string& key, const std::string& name, const Bytes& data) {
  standin::win::RegistrySetValue(key, name, data);
}

class SettingsStore : public testing::Test {
 protected:
  void SetUp() override { KivHostBinding::Forget(); }
  standin::Host host;
};

// The count returned is the size of the stored record, not of what was copied: a record of four
// bytes read into two returns 4. Room beyond the record is zeroed, as is the whole buffer when
// nothing is found.
TEST_F(SettingsStore, ReadsTheNewestLayoutThatHoldsTheRecord) {
  struct Seeded {
    std::string key;
    std::string name;
    Bytes data;
  };
  struct Case {
    const char* what;
    std::vector<Seeded> seeds;
    int16_t index;
    uint32_t size;
    uint32_t count;
    Bytes buffer;
  };
  const Bytes four{1, 2, 3, 4};
  const Case cases[] = {
      {"the section's key", {{kSection, "WPOS5", four}}, 5, 6, 4, {1, 2, 3, 4, 0, 0}},
      {"the older layout", {{kOlder, "WPOS5", four}}, 5, 4, 4, four},
      {"the oldest layout", {{kRoot, "Sec", four}}, 5, 4, 4, four},
      {"newest first",
       {{kRoot, "Sec", {7}}, {kOlder, "WPOS5", {8}}, {kSection, "WPOS5", four}},
       5,
       4,
       4,
       four},
      {"nothing", {}, 5, 3, 0, {0, 0, 0}},
      {"index 21600 falls back to 20700", {{kSection, "WPOS20700", four}}, 21600, 4, 4, four},
      {"a larger record: its beginning", {{kSection, "WPOS5", four}}, 5, 2, 4, {1, 2}},
  };
  for (const Case& c : cases) {
    // Clears all three layouts between cases; otherwise the section's key from the first case
    // would hide the older copies seeded later.
    standin::win::RegistryDeleteKey(kRoot);
    for (const Seeded& seed : c.seeds) Seed(seed.key, seed.name, seed.data);
    // Neither 0xEE here nor the 9 in flag is an expected result, so the zeros compared below must
    // have been written by the call.
    Bytes buffer(c.size, 0xEE);
    uint16_t flag = 9;
    EXPECT_EQ(VLFX_GetSettings("WPOS", c.index, buffer.data(), c.size, "Sec", &flag), c.count) << c.what;
    EXPECT_EQ(buffer, c.buffer) << c.what;
    EXPECT_EQ(flag, 0) << c.what;
  }
  // Reads the record that the last case of the loop left in the section's key.
  EXPECT_EQ(VLFX_GetSettings("WPOS", 5, nullptr, 0, "Sec"), 4u) << "without a buffer: the size";
}

// This section is an exception to the fallback: the read itself deletes the older key, returns 0
// and zeroes the buffer, so the seeded answer never reaches the caller.
TEST_F(SettingsStore, AnswersOfTheOlderLayoutAreDroppedNotRead) {
  const std::string older = kRoot + "\\VLM Dont Show Again Alert";
  Seed(older, "CKAT20003", {1, 0, 6, 0});
  uint8_t record[4] = {9, 9, 9, 9};
  EXPECT_EQ(VLFX_GetSettings("CKAT", 20003, record, 4, kKivDontShowAgainSection), 0u);
  EXPECT_EQ(Bytes(record, record + 4), Bytes(4, 0));
  EXPECT_FALSE(standin::win::RegistryKeyExists(older));
}

// Saving index 5 removes that record's copy from the older key, and also the oldest layout's
// value. WPOS6 keeps the older key alive until it is saved in its turn.
TEST_F(SettingsStore, WritingMovesTheRecordToTheNewestLayout) {
  Seed(kOlder, "WPOS5", {1});
  Seed(kOlder, "WPOS6", {2});
  Seed(kRoot, "Sec", {3});
  const uint8_t data[] = {7, 8};
  EXPECT_EQ(VLFX_SaveSettings("WPOS", 5, data, 2, "Sec"), 1);
  EXPECT_EQ(Value(kSection, "WPOS5"), Bytes({7, 8}));
  EXPECT_FALSE(Value(kOlder, "WPOS5"));
  EXPECT_TRUE(Value(kOlder, "WPOS6")) << "another record keeps the older key";
  EXPECT_FALSE(Value(kRoot, "Sec"));
  EXPECT_EQ(VLFX_SaveSettings("WPOS", 6, data, 2, "Sec"), 1);
  EXPECT_FALSE(standin::win::RegistryKeyExists(kOlder)) << "its last record gone, the older key goes";
}

// An older copy may be removed only once the new value is stored. Here the write is refused, and
// the read that follows still falls back to the one byte in the older key.
TEST_F(SettingsStore, AFailedWriteIsAFailureAndKeepsTheOlderCopies) {
  Seed(kOlder, "WPOS5", {1});
  standin::win::RegistryRefuseWrites(kSection);
  SetLastError(0);  // the registry's own status counts, not the thread's last error
  const uint8_t data[] = {7};
  EXPECT_EQ(VLFX_SaveSettings("WPOS", 5, data, 1, "Sec"), 0);
  EXPECT_EQ(Value(kOlder, "WPOS5"), Bytes{1}) << "the only copy stays";
  EXPECT_EQ(VLFX_GetSettings("WPOS", 5, nullptr, 0, "Sec"), 1u);
}

TEST_F(SettingsStore, DeletingByNameOrByPrefix) {
  for (const char* name : {"CKAT1", "CKAT20003", "WPOS1", "ckat7"}) Seed(kSection, name, {1});
  Seed(kOlder, "CKAT2", {1});
  // Success is ERROR_SUCCESS, which is zero, whereas VLFX_SaveSettings returns 1 for success and 0
  // for failure.
  EXPECT_EQ(VLFX_DeleteSettings("CKAT", 20003, "Sec"), ERROR_SUCCESS);
  EXPECT_EQ(standin::win::RegistryValueNames(kSection),
            (std::vector<std::string>{"CKAT1", "WPOS1", "ckat7"}));
  // Index -1 deletes by prefix without regard to case, so "ckat7" goes along with "CKAT1".
  EXPECT_EQ(VLFX_DeleteSettings("CKAT", -1, "Sec"), ERROR_SUCCESS);
  EXPECT_EQ(standin::win::RegistryValueNames(kSection), std::vector<std::string>{"WPOS1"});
  EXPECT_FALSE(standin::win::RegistryKeyExists(kOlder))
      << "every record of the section, the older layout's too";
  EXPECT_EQ(VLFX_DeleteSettings("CKAT", 5, "Sec"), ERROR_SUCCESS) << "nothing left to delete";
  standin::win::RegistryRefuseWrites(kSection);
  // WPOS1 is still stored, so there is something to delete and the refusal reaches the caller;
  // deleting a missing record counts as success.
  EXPECT_EQ(VLFX_DeleteSettings("WPOS", 1, "Sec"), ERROR_ACCESS_DENIED);
}

TEST_F(SettingsStore, WindowPositionsLiveInTheSectionOfTheDialogsName) {
  KivWindowPos position;
  position.x = 300;
  position.y = 200;
  EXPECT_EQ(position.Save(20501, u"Ferry Options é"), 1);
  // The two coordinates lead the 28-byte record as 16-bit little-endian numbers: 300 is 0x012C,
  // stored as 2C 01, and 200 is C8 00.
  Bytes expected{0x2C, 0x01, 0xC8, 0x00};
  expected.resize(28, 0);
  // The letter é is C3 A9 in UTF-8. Taken as two ANSI characters and shown in UTF-8 again, these
  // become C3 83 and C2 A9.
  EXPECT_EQ(Value(kRoot + "\\Ferry Options \xC3\x83\xC2\xA9", "WPOS20501"), expected)
      << "the name in UTF-8, read by the registry as ANSI";
  KivWindowPos read;
  EXPECT_EQ(read.Load(20501, u"Ferry Options é"), 28);
  EXPECT_EQ(read.x, 300);
  KivWindowPos none;
  EXPECT_EQ(none.Load(20502, u"Ferry Options é"), 0);
  EXPECT_EQ(none.x, 0) << "nothing stored: zeroed";
}

// A plug-in with a configuration record of six bytes. It keeps the name's pointer without copying
// the text, so the text must outlive the object; the tests pass literals.
class Configured : public Kiv {
 public:
  explicit Configured(const char16_t* name) : Kiv(nullptr, 21600, 0), name_(name) {}
  uint32_t ConfigSize() override { return sizeof config; }
  void* ConfigData() override { return config; }
  const char16_t* Name() override { return name_; }
  uint8_t config[6] = {1, 2, 3, 4, 5, 6};

 private:
  const char16_t* name_;
};

// Unlike the window positions, the section's name is converted to the ANSI code page: "è"
// survives, while a character the page lacks becomes "?". The value's name is VLCF and the number
// given to the constructor.
TEST_F(SettingsStore, TheConfigurationRecordIsNamedByThePlugInInTheAnsiCodePage) {
  struct Case {
    const char16_t* name;
    std::string section;  // as the registry shows it
  };
  const Case cases[] = {{u"Tether", "Tether"}, {u"Crème", "Crème"}, {u"音 Tally", "? Tally"}};
  for (const Case& c : cases) {
    Configured plugin(c.name);
    EXPECT_EQ(plugin.WriteStoredSettings(), 1);
    EXPECT_EQ(Value(kRoot + "\\" + c.section, "VLCF21600"), Bytes({1, 2, 3, 4, 5, 6})) << c.section;
    uint8_t read[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // A buffer larger than the record gets its six bytes, then zeros, and the count stays 6.
    EXPECT_EQ(plugin.ReadStoredSettings(c.name, read, 8), 6u);
    EXPECT_EQ(Bytes(read, read + 8), Bytes({1, 2, 3, 4, 5, 6, 0, 0}));
  }
  Configured named(u"Tether");
  EXPECT_EQ(named.WriteStoredSettings(u"Tether Options"), 1);
  EXPECT_EQ(Value(kRoot + "\\Tether Options", "VLCF21600"), Bytes({1, 2, 3, 4, 5, 6})) << "a section named";
  // Only the old number is seeded, so the two bytes can be found only by the fallback from 21600
  // to 20700.
  Seed(kRoot + "\\Renamed", "VLCF20700", {4, 4});
  Configured renamed(u"Renamed");
  uint8_t read[2] = {};
  EXPECT_EQ(renamed.ReadStoredSettings(u"Renamed", read, 2), 2u) << "21600 was once 20700";
}

}  // namespace
