// What kivrc relies on: the translation check, the embedded source, and scripts as the real preprocessor
// leaves them.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32_constants.h"
#include "tests/support/TestModules.h"
#include "standin/rc/EmbedSource.h"
#include "standin/rc/ResourceScript.h"
#include "standin/rc/Translations.h"
#include "tests/standin/rc/RcTestSupport.h"

namespace standin::rc {
namespace {

using testing::ParseOk;

TEST(RcBuildTool, NamesEveryMissingTranslationWhereItIsDefined) {
  const ResourceScript script = ParseOk(R"(# 1 "t.rc"
LANGUAGE 9, 1
STRINGTABLE BEGIN
  1 "One"
  2 "Two"
END
10 DIALOGEX 0, 0, 1, 1 BEGIN END
LANGUAGE 10, 3
STRINGTABLE BEGIN 1 "Uno" END
10 DIALOGEX 0, 0, 1, 1 BEGIN END
Extra DIALOGEX 0, 0, 1, 1 BEGIN END
LANGUAGE 0, 0
STRINGTABLE BEGIN 3 "neutral needs no translation" END
)");
  EXPECT_EQ(MissingTranslations(script), (std::vector<std::string>{
                                             "t.rc:4: string 2 has no Spanish (0x0C0A) translation",
                                             "t.rc:10: dialog Extra has no English (0x0409) translation",
                                         }));
  EXPECT_TRUE(MissingTranslations(ParseOk("LANGUAGE 9, 1\nSTRINGTABLE BEGIN 1 \"x\" END\n")).empty());
}

// Reads the numbers of the array back.
std::string BytesOf(const std::string& source, std::size_t* declaredSize) {
  const std::size_t open = source.find('{');
  const std::size_t close = source.find('}');
  std::istringstream numbers(source.substr(open + 1, close - open - 1));
  std::string bytes;
  int value;
  char comma;
  while (numbers >> value) {
    bytes.push_back(static_cast<char>(value));
    numbers >> comma;
  }
  const std::string sizeDecl = "kKivModuleResourcesSize = ";
  *declaredSize = std::stoul(source.substr(source.find(sizeDecl) + sizeDecl.size()));
  return bytes;
}

TEST(RcBuildTool, EmbedsTheBytesExactly) {
  const std::string text = "# 1 \"a.rc\"\nSTRINGTABLE BEGIN 1 \"\xC3\xA9\xFF\x80\" END\n\x7F";
  const std::string source = EmbedSource(text);
  EXPECT_NE(source.find("#include <cstddef>"), std::string::npos);
  EXPECT_NE(source.find("extern const char kKivModuleResources[] = {"), std::string::npos);
  std::size_t size = 0;
  EXPECT_EQ(BytesOf(source, &size), text + '\0');
  EXPECT_EQ(size, text.size());
  EXPECT_EQ(BytesOf(EmbedSource(""), &size), std::string(1, '\0'));
  EXPECT_EQ(size, 0u);
}

// The build's own step: `gcc -E -xc -DRC_INVOKED -I<top>` over a .rc.
TEST(RcBuildTool, ReadsARealPreprocessedScript) {
  const std::string path = KIV_SOURCE_DIR "/tests/fixtures/rc/sample.rc";
  const std::string command = "gcc -E -xc -DRC_INVOKED -I" KIV_SOURCE_DIR " " + path;
  std::string text;
  ASSERT_EQ(kivtest::RunCommand(command, &text), 0) << command;

  ResourceScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(text, &error, "sample.rc.i")) << error;
  EXPECT_TRUE(MissingTranslations(script).empty());
  EXPECT_EQ(*script.FindString(20901, 0x0C0A), u"Compás");
  EXPECT_EQ(*script.FindString(20901, 0x0409), u"Bar");
  const Dialog* spanish = script.FindDialog(20900, 0x0C0A);
  ASSERT_NE(spanish, nullptr);
  EXPECT_EQ(spanish->source, path + ":35") << "the position in the .rc, not in the preprocessed text";
  EXPECT_EQ(spanish->language, 0x0C0A);
  EXPECT_EQ(spanish->style, DS_SETFONT | DS_FIXEDSYS | DS_MODALFRAME | WS_POPUP | WS_SYSMENU | WS_CAPTION);
  ASSERT_EQ(spanish->controls.size(), 4u);
  EXPECT_EQ(spanish->controls[0].id, IDC_STATIC);
  EXPECT_EQ(spanish->controls[2].text, u"Aceptar");
  EXPECT_EQ(spanish->controls[3].style, WS_CHILD | BS_PUSHBUTTON | WS_TABSTOP);
}

}  // namespace
}  // namespace standin::rc
