// Registry files: their values go into the registry, and a file that can't be read whole writes none and
// says where it can't be read and what is wanted there.
#include "standin/host/RegistryFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "standin/windows/StandinWin.h"
#include "tests/support/TestModules.h"

namespace registry_file_test {

// Each Load puts a text on disk as a real file and passes it to LoadRegistryFile, so the tests go
// through the same path as a file a user names. The registry is emptied before and after each
// test, but not between two Loads of one test: values written by the first are still there for the
// second.
class RegistryFile : public testing::Test {
 protected:
  void SetUp() override { standin::win::Reset(); }
  void TearDown() override {
    standin::win::Reset();
    std::filesystem::remove_all(folder_);
  }
  // Reads the text as a registry file: the error, empty when it was read.
  std::string Load(const std::string& text) {
    std::filesystem::create_directories(folder_);
    const std::filesystem::path file = folder_ / "registry.json";
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the loader opens the file.
    std::ofstream(file, std::ios::binary) << text;
    std::string error;
    return standin::LoadRegistryFile(file, &error) ? std::string() : error;
  }
  // The process number keeps test programs that run at the same time out of each other's folder.
  const std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() / ("kiv-registry-file-" + std::to_string(::getpid()));
};

TEST_F(RegistryFile, ItsValuesAreWrittenAndAWholeNumberInAnyFormIsTheFormat) {
  // The format number is written 1.0 here, and it counts as 1.
  EXPECT_EQ(Load(R"({"kiv-registry": 1.0, "values": [{"key": "Software\\Kiv", "name": "A", "bytes": "01 ff"}]})"),
            "");
  EXPECT_EQ(standin::win::RegistryValue("Software\\Kiv", "A"), (std::vector<uint8_t>{0x01, 0xFF}));
  // Every registry fixture of the tests stays readable.
  for (const auto& file : std::filesystem::directory_iterator(kivtest::Fixture("registry"))) {
    std::stringstream text;
    text << std::ifstream(file.path()).rdbuf();
    EXPECT_EQ(Load(text.str()), "") << file.path();
  }
}

TEST_F(RegistryFile, AFileThatCantBeReadWholeWritesNothingAndSaysWhere) {
  // Each reason is only a part of the expected message. 4294967297 is 2^32 + 1, which would pass
  // as format 1 if it were cut to 32 bits. In the case with two values the first is sound, so it
  // shows that nothing is written before the whole file is checked.
  const std::pair<const char*, const char*> files[] = {
      {R"({"kiv-registry": 1e300, "values": []})", "not a registry file (\"kiv-registry\": 1"},
      {R"({"kiv-registry": 4294967297, "values": []})", "not a registry file (\"kiv-registry\": 1"},
      {R"({"kiv-registry": "1", "values": []})", "not a registry file (\"kiv-registry\": 1"},
      {R"({"kiv-registry": 1, "values": {}})", "not a registry file (\"kiv-registry\": 1"},
      {R"({"kiv-registry": 1, "values": [7]})", "values[0]: a value is an object"},
      {R"({"kiv-registry": 1, "values": [{"key": "K", "name": "A", "bytes": "01"}, {"key": 5, "name": "B",
          "bytes": "01"}]})",
       "values[1].key: a value's key is a text \"...\", not 5"},
      {R"({"kiv-registry": 1, "values": [{"key": "K", "bytes": "01"}]})",
       "values[0].name: a value's name is a text \"...\" (missing)"},
      {R"({"kiv-registry": 1, "values": [{"key": "K", "name": "A", "bytes": "0g"}]})",
       "values[0].bytes: a value's bytes are a text of whole bytes in hex"},
      {"", "not JSON: the text is empty (line 1, column 1)"},
      {"{\"kiv-registry\": 1,\n \"values\": [", "not JSON: line 2, column 13: syntax error while parsing value"},
      {"{\"kiv-registry\": -1e999}", "not JSON: line 1, column 18: the number -1e999 is beyond the range of any number"},
  };
  for (const auto& [text, reason] : files) {
    const std::string error = Load(text);
    EXPECT_NE(error.find(reason), std::string::npos) << text << "\n  said: " << error << "\n  expected: " << reason;
    // The JSON library's own exception prefix must not show in the message.
    EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    EXPECT_TRUE(standin::win::RegistryValueNames("K").empty()) << text << ": a value written before the refusal";
  }
}

}  // namespace
