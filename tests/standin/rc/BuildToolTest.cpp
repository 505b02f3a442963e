// What the build relies on: kivrc's check that every string and dialog exists in every language, read from
// the compiled resources, and the source that carries the bytes into a module.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "standin/rc/EmbedSource.h"
#include "standin/rc/ResFile.h"
#include "standin/rc/Translations.h"
#include "tests/standin/rc/ResTestSupport.h"
#include "tests/support/TestModules.h"

namespace standin::rc {
namespace build_tool_test {

using testing::Compiled;

// Runs the translation check and the embedding both as functions and through the kivrc command,
// whose exit status is what stops a build. The fixture "missing" lacks a translation on each side,
// so the function's list and the printed lines must name the same two faults. The embedded source
// is parsed back into bytes, which must equal those that went in.
TEST(RcBuildTool, NamesEveryMissingTranslation) {
  EXPECT_EQ(MissingTranslations(Compiled("missing")),
            (std::vector<std::string>{"string 2 has no Spanish (0x0C0A) translation",
                                      "dialog EXTRA has no English (0x0409) translation"}));
}

TEST(RcBuildTool, FailsTheBuildOfResourcesWithoutTheirTranslations) {
  const std::string fixtures = KIV_BUILD_DIR "/tests/fixtures/rc/";
  const std::string out = KIV_BUILD_DIR "/tests/kivrc_test_out.cpp";
  std::string printed;
  // 2>&1 joins the error stream to the output, so the text is caught whichever stream the tool
  // writes to.
  EXPECT_NE(kivtest::RunCommand(KIVRC " embed " + fixtures + "missing.res " + out + " 2>&1", &printed), 0);
  EXPECT_EQ(printed,
            fixtures + "missing.res: warning: dialog EXTRA has a name, not a number (an undefined macro?)\n" +
                fixtures + "missing.res: string 2 has no Spanish (0x0C0A) translation\n" + fixtures +
                "missing.res: dialog EXTRA has no English (0x0409) translation\n");
  // The counterpart: complete resources must pass with status 0, or the check above would prove
  // little.
  const std::string complete = KIV_BUILD_DIR "/tests/testplugin/kivtest.res";
  EXPECT_EQ(kivtest::RunCommand(KIVRC " embed " + complete + " " + out + " 2>&1", &printed), 0) << printed;
}

// Reads the numbers of the array back.
std::vector<uint8_t> BytesOf(const std::string& source, std::size_t* declaredSize) {
  // Takes the first pair of braces, so the array must come before any other brace in the source.
  const std::size_t open = source.find('{');
  const std::size_t close = source.find('}');
  std::istringstream numbers(source.substr(open + 1, close - open - 1));
  std::vector<uint8_t> bytes;
  // An int, because >> into a uint8_t would read one character instead of a number.
  int value;
  char comma;
  while (numbers >> value) {
    bytes.push_back(static_cast<uint8_t>(value));
    // After the last number no comma follows; the failed read leaves the stream in error and ends
    // the loop.
    numbers >> comma;
  }
  const std::string sizeDecl = "kKivModuleResourcesSize = ";
  *declaredSize = std::stoul(source.substr(source.find(sizeDecl) + sizeDecl.size()));
  return bytes;
}

TEST(RcBuildTool, EmbedsTheBytesExactly) {
  // Zeros at both ends and values around 0x80 would show a lost zero or a sign mix-up.
  const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x80, 0x7F, 0x01, 0x00};
  const std::string source = EmbedSource(bytes);
  EXPECT_NE(source.find("#include <cstddef>"), std::string::npos);
  EXPECT_NE(source.find("extern const unsigned char kKivModuleResources[] = {"), std::string::npos);
  std::size_t size = 0;
  // The array carries one 0 more than the declared size: seven numbers here for a size of 6. Empty
  // input therefore still gives an array of one element, as C++ allows none of length zero.
  std::vector<uint8_t> terminated = bytes;
  terminated.push_back(0);
  EXPECT_EQ(BytesOf(source, &size), terminated);
  EXPECT_EQ(size, bytes.size());
  EXPECT_EQ(BytesOf(EmbedSource({}), &size), std::vector<uint8_t>{0});
  EXPECT_EQ(size, 0u);
}

}  // namespace
}  // namespace standin::rc
