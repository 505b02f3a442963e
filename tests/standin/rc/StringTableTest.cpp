// String tables as windres compiles them: lookups by id in blocks of 16, in the preferred language or the
// best other one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/rc/ResFile.h"
#include "tests/standin/rc/ResTestSupport.h"

namespace standin::rc {
namespace string_table_test {

using testing::Compiled;

struct Lookup {
  uint32_t id;
  LangId preferred;
  const char16_t* expected;  // null: not found
};

TEST(ResStringTable, FindsByLanguageWithFallback) {
  const ResFile file = Compiled("strings");
  const Lookup lookups[] = {
      {100, 0x0C0A, u"Compás"},               // exact
      {100, 0x040A, u"Compás"},               // same primary language
      {101, 0x0409, u"Beat"},                 //
      {102, 0x0C0A, u"English only"},         // no Spanish, no neutral: English
      {105, 0x0C0A, u"Neutral too"},          // neutral comes before English
      {105, 0x0409, u"English and neutral"},  // but not before the preferred language
      {103, 0x0409, u"Neutral"},              //
      {104, 0x0C0A, u"Nur Deutsch"},          // only German has it: any language
      {100, 0x0407, u"Bar"},                  // German lacks it: English
      {106, 0x0C0A, u"\u00BFQu\u00E9 comp\u00E1s a\u00F1adir?\tS\u00ED"},  // as the UTF-8 script wrote it
      {107, 0x0C0A, u"\xD834\xDD1E clave"},                                // beyond the BMP: a surrogate pair
      {0, 0x0409, u"First of all"},                // the edges of blocks 1, 2 and 4096
      {15, 0x0409, u"Last of the first block"},    //
      {16, 0x0409, u"First of the second block"},  //
      {65535, 0x0409, u"Last of all"},             //
      {14, 0x0409, nullptr},                       // in a block, but not defined
      {999, 0x0409, nullptr},                      // in no block
  };
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(::testing::Message() << "id " << lookup.id << " language " << std::hex << lookup.preferred);
    const std::u16string* text = file.FindString(lookup.id, lookup.preferred);
    if (lookup.expected == nullptr) {
      EXPECT_EQ(text, nullptr);
    } else {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(*text, lookup.expected);
    }
  }
}

TEST(ResStringTable, ListsLanguagesAndEachLanguagesStrings) {
  const ResFile file = Compiled("strings");
  EXPECT_EQ(file.Languages(), (std::vector<LangId>{0x0000, 0x0407, 0x0409, 0x0C0A}));
  ASSERT_NE(file.Strings(0x0C0A), nullptr);
  EXPECT_EQ(file.Strings(0x0C0A)->size(), 4u);
  EXPECT_EQ(file.Strings(0x040A), nullptr) << "exact language only";
  ASSERT_NE(file.Strings(0x0409), nullptr);
  std::vector<uint32_t> ids;
  for (const auto& entry : *file.Strings(0x0409)) ids.push_back(entry.first);
  EXPECT_EQ(ids, (std::vector<uint32_t>{0, 15, 16, 100, 101, 102, 105, 65535}));
}

}  // namespace
}  // namespace standin::rc
