// The stand-in's registry: the Reg* functions answer as Windows' do, and tests arrange and inspect the tree
// directly.
#include <gtest/gtest.h>

#include <vector>

#include "platform/windows.h"
#include "standin/windows/StandinWin.h"

namespace registry_test {

using Bytes = std::vector<uint8_t>;
constexpr char kKey[] = "Software\\Test\\Section";

// Handles got through Open, or pushed onto opened_ by a test, are closed after the test whatever
// its outcome. The tree is emptied before and after each test, so no test sees another's keys.
class Registry : public testing::Test {
 protected:
  void SetUp() override { standin::win::Reset(); }
  void TearDown() override {
    // Closed before the Reset, which turns handles still open into invalid ones.
    for (HKEY key : opened_) RegCloseKey(key);
    standin::win::Reset();
  }
  // Creates the key when it is missing and opens it otherwise. A failure is reported with EXPECT,
  // since ASSERT cannot be used in a function that returns a value; the test then goes on with the
  // handle as it stands.
  HKEY Open(const char* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    opened_.push_back(key);
    return key;
  }
  std::vector<HKEY> opened_;
};

TEST_F(Registry, ValuesAreKeptByteForByteAndReadWithTheirSize) {
  HKEY key = Open(kKey);
  // The zeros inside the data would cut it short if it were handled as a string.
  const BYTE data[] = {1, 0, 6, 0, 0xFF};
  ASSERT_EQ(RegSetValueExA(key, "CKAT20003", 0, REG_BINARY, data, sizeof data), ERROR_SUCCESS);

  DWORD type = 0;
  DWORD size = 0;
  // With no buffer the call only answers the type and size; the name differs from the one written
  // in case alone.
  EXPECT_EQ(RegQueryValueExA(key, "ckat20003", nullptr, &type, nullptr, &size), ERROR_SUCCESS) << "no case";
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(size, 5u);

  BYTE small[4] = {9, 9, 9, 9};
  // The size goes in as the buffer's capacity and comes out as the value's length: 4 offered, 5
  // answered.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "CKAT20003", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u) << "the size needed";
  EXPECT_EQ(small[0], 9) << "nothing copied";

  BYTE whole[8] = {};
  size = sizeof whole;
  EXPECT_EQ(RegQueryValueExA(key, "CKAT20003", nullptr, nullptr, whole, &size), ERROR_SUCCESS);
  EXPECT_EQ(Bytes(whole, whole + size), Bytes(data, data + 5));
  EXPECT_EQ(standin::win::RegistryValue(kKey, "CKAT20003"), Bytes(data, data + 5));
  EXPECT_EQ(RegQueryValueExA(key, "CKAT1", nullptr, nullptr, whole, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, KeysOpenCreateAndDeleteAsOnWindows) {
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  DWORD disposition = 0;
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
      ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  opened_.push_back(key);
  Open(kKey);
  EXPECT_TRUE(standin::win::RegistryKeyExists("SOFTWARE\\test"));

  // Deleting takes only a key without subkeys, so the child goes first, here while two handles to
  // it are open.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Test"), ERROR_ACCESS_DENIED) << "it has a subkey";
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
  const BYTE one = 1;
  EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_BINARY, &one, 1), ERROR_KEY_DELETED)
      << "a handle of a deleted key";
  EXPECT_FALSE(standin::win::RegistryKeyExists(kKey));

  HKEY readOnly = nullptr;
  // The parent outlives its deleted child. The refusal below comes from this handle's read-only
  // access, not from the key.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Test", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  opened_.push_back(readOnly);
  EXPECT_EQ(RegSetValueExA(readOnly, "x", 0, REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);
  int notAKey = 0;
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&notAKey)), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, EnumerationGoesInTheOrderOfFirstWriting) {
  // Written in this order, which is not alphabetical, so that a sorted enumeration would fail.
  standin::win::RegistrySetValue(kKey, "WPOS2", {2});
  standin::win::RegistrySetValue(kKey, "CKAT1", {1, 1});
  standin::win::RegistrySetValue(kKey, "WPOS2", {3, 3, 3});  // rewritten: keeps its place
  HKEY key = Open(kKey, KEY_READ);
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[32];
    // Goes in as the buffer's size and comes out as the name's length without its terminator, so
    // it must be set afresh on each turn.
    DWORD units = sizeof name;
    BYTE data[8];
    DWORD size = sizeof data;
    const LSTATUS status = RegEnumValueA(key, i, name, &units, nullptr, nullptr, data, &size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(status, ERROR_SUCCESS);
    EXPECT_EQ(units, std::string(name).size());
    names.push_back(std::string(name) + ":" + std::to_string(size));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"WPOS2:3", "CKAT1:2"}));

  // "WPOS2" needs 6 characters with its terminator.
  char tiny[3];
  DWORD units = sizeof tiny;
  EXPECT_EQ(RegEnumValueA(key, 0, tiny, &units, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  // Starts at 9 so that the 0 expected below shows that the call wrote it.
  DWORD subKeys = 9, values = 0, longestName = 0, longestData = 0;
  EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                             &longestName, &longestData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(longestName, 5u);
  EXPECT_EQ(longestData, 3u);
}

TEST_F(Registry, RefusedWritesFailWithTheirOwnStatusAndLeaveTheLastErrorAlone) {
  HKEY key = Open(kKey);
  // Refused after the handle was opened with full access, so the denials come from the key itself.
  standin::win::RegistryRefuseWrites(kKey);
  SetLastError(0);
  const BYTE one = 1;
  EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, kKey), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExA(key, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetLastError(), 0u);
  standin::win::RegistryRefuseWrites(kKey, false);
  EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
}

TEST_F(Registry, NamesAreAnsiAndResetEmptiesTheTree) {
  // The escape ends at "m", which is no hexadecimal digit; a letter from a to f there would be
  // read as part of it.
  HKEY key = Open("Software\\Cr\xE8me");  // "Crème" in Windows-1252
  const BYTE one = 1;
  RegSetValueExA(key, "\xC9t\xE9", 0, REG_BINARY, &one, 1);  // "Été"
  // The accented letter differs in case too, so matching must fold more than ASCII.
  EXPECT_TRUE(standin::win::RegistryKeyExists("Software\\CRÈME"));
  EXPECT_EQ(standin::win::RegistryValueNames("Software\\Crème"), std::vector<std::string>{"Été"});
  standin::win::Reset();
  EXPECT_TRUE(standin::win::RegistrySubKeys("").empty());
  EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_BINARY, &one, 1), ERROR_INVALID_HANDLE);
  // Reset has already made the handle invalid, so TearDown must not close it.
  opened_.clear();
}

}  // namespace
