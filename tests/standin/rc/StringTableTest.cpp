#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/rc/ResourceScript.h"
#include "tests/standin/rc/RcTestSupport.h"

namespace standin::rc {
namespace {

using testing::ParseOk;

// English, Spanish (modern), neutral and German tables; ids chosen to exercise each fallback step.
constexpr std::string_view kTables = R"(# 1 "strings.rc"
#pragma code_page(65001)
LANGUAGE 9, 1
STRINGTABLE
BEGIN
  100 "Bar"
  101, "Beat"
  102 "English only"
  105 "English and neutral"
END
LANGUAGE 0x0a, 0x03
STRINGTABLE
{
  100 "Compás"
  101 L"Tiempo"
}
STRINGTABLE DISCARDABLE LANGUAGE 0, 0 BEGIN 103 "Neutral" 105 "Neutral too" END
STRINGTABLE BEGIN 106 "Spanish again" END
STRINGTABLE LANGUAGE 0x07, 1 BEGIN 104 "Nur Deutsch" END
)";

struct Lookup {
  uint32_t id;
  LangId preferred;
  const char16_t* expected;  // null: not found
};

TEST(RcStringTable, FindsByLanguageWithFallback) {
  const ResourceScript script = ParseOk(kTables);
  const Lookup lookups[] = {
      {100, 0x0C0A, u"Compás"},               // exact
      {100, 0x040A, u"Compás"},               // same primary language
      {101, 0x0C0A, u"Tiempo"},               //
      {101, 0x0409, u"Beat"},                 //
      {102, 0x0C0A, u"English only"},         // no Spanish, no neutral: English
      {105, 0x0C0A, u"Neutral too"},          // neutral comes before English
      {105, 0x0409, u"English and neutral"},  // but not before the preferred language
      {103, 0x0409, u"Neutral"},              //
      {104, 0x0C0A, u"Nur Deutsch"},          // only German has it: any language
      {100, 0x0407, u"Bar"},                  // German lacks it: English
      {106, 0x0C0A, u"Spanish again"},        // a resource's LANGUAGE does not outlive it
      {999, 0x0409, nullptr},
  };
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(::testing::Message() << "id " << lookup.id << " language " << std::hex << lookup.preferred);
    const std::u16string* text = script.FindString(lookup.id, lookup.preferred);
    if (lookup.expected == nullptr) {
      EXPECT_EQ(text, nullptr);
    } else {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(*text, lookup.expected);
    }
  }
  EXPECT_EQ(script.Languages(), (std::vector<LangId>{0x0000, 0x0407, 0x0409, 0x0C0A}));
  ASSERT_NE(script.Strings(0x0C0A), nullptr);
  EXPECT_EQ(script.Strings(0x0C0A)->size(), 3u);
  EXPECT_EQ(script.Strings(0x040A), nullptr);  // exact only
  ASSERT_NE(script.StringSource(102, 0x0409), nullptr);
  EXPECT_EQ(*script.StringSource(102, 0x0409), "strings.rc:7");
}

TEST(RcStringTable, WithoutLanguageIsNeutralAndParsesAccumulate) {
  ResourceScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("STRINGTABLE BEGIN 1 \"one\" END\n", &error)) << error;
  ASSERT_TRUE(script.Parse("LANGUAGE 9, 1\nSTRINGTABLE BEGIN 1 \"uno\" END\n", &error)) << error;
  EXPECT_EQ(script.Languages(), (std::vector<LangId>{0x0000, 0x0409}));
  EXPECT_EQ(*script.FindString(1, 0x0C0A), u"one");
  // A second script starts again without a language.
  ASSERT_TRUE(script.Parse("STRINGTABLE BEGIN 2 \"two\" END\n", &error)) << error;
  EXPECT_EQ(script.Strings(0x0000)->size(), 2u);
}

struct Literal {
  const char* name;
  const char* prefix;   // lines before the table (pragmas)
  const char* literal;  // as written in the script
  std::u16string expected;
};

TEST(RcStringTable, DecodesLiteralsInTheirCodePage) {
  const Literal literals[] = {
      {"doubled quote", "", R"("a ""quoted"" word")", u"a \"quoted\" word"},
      {"escapes", "", R"("t\tn\nr\r\\ \"q\" \a")", u"t\tn\nr\r\\ \"q\" \a"},
      {"nul", "", R"("nul\0end")", std::u16string(u"nul\0end", 7)},
      {"narrow hex takes two digits", "", R"("\x41BC\x7e")", u"ABC~"},
      {"wide hex takes four digits", "", R"(L"\x20AC!")", u"\u20AC!"},
      {"empty", "", R"("")", u""},
      {"1252 before any pragma", "", "\"\xE9\x80\x81\"", u"\u00E9\u20AC\u0081"},
      {"1252 escape byte", "", R"("\x80")", u"\u20AC"},
      {"UTF-8 Spanish", "#pragma code_page(65001)\n", "\"¿Qué compás añadir?\"", u"¿Qué compás añadir?"},
      {"UTF-8 wide", "#pragma code_page(65001)\n", "L\"Año\\n\"", u"Año\n"},
      {"beyond the BMP", "#pragma code_page(65001)\n", "\"\xF0\x9D\x84\x9E clef\"", u"\xD834\xDD1E clef"},
      {"back to 1252", "#pragma code_page(65001)\n#pragma code_page(1252)\n", "\"\xE9\"", u"\u00E9"},
      {"other pragmas ignored", "#pragma once\n#pragma code_page( 65001 )\n", "\"\xC3\xA9\"", u"\u00E9"},
  };
  for (const Literal& literal : literals) {
    SCOPED_TRACE(literal.name);
    const std::string text = std::string("# 1 \"t.rc\"\n") + literal.prefix + "STRINGTABLE\nBEGIN\n  1 " +
                             literal.literal + "\nEND\n";
    const ResourceScript script = ParseOk(text);
    const std::u16string* found = script.FindString(1, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, literal.expected);
  }
}

}  // namespace
}  // namespace standin::rc
