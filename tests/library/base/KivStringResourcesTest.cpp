// Strings from the module's string table in English and Spanish, the library's string table itself, and
// reading numbers from typed text.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "library/base/KivStringResources.h"
#include "library/base/KivVarString.h"
#include "library/base/KivVarStringUtf16.h"
#include "resources/KivLibraryStrings.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/framework/FrameworkTestStrings.h"

namespace kiv_string_resources_test {

// Loads strings by id from the string table and checks their text in English and Spanish, then
// checks how typed text becomes a number. The current language is state shared by the whole
// program: a load answers in whichever language was set last, so a test sets the language first
// and loads afterwards. Putting English back after each fixture test gives the next one a known
// start, even where a test ends in Spanish. The number cases depend on no language and stand
// outside the fixture.
class KivStringResources : public testing::Test {
 protected:
  void TearDown() override { standin::win::SetLanguage(standin::win::kEnglish); }
};

// The buffer is n bytes long and n is also the capacity passed on, so a small n shows how a text
// is cut. The result ends at the first zero byte; a terminator put too late would let the '#' fill
// show in the compared text.
std::string LoadUtf8(uint32_t id, int64_t n = 512) {
  std::vector<char> out(static_cast<std::size_t>(n), '#');
  return LoadStringUtf8(out.data(), n, id);
}

TEST_F(KivStringResources, LoadsInTheUsersLanguage) {
  EXPECT_EQ(LoadUtf8(IDS_KIV_LYRIC_SECTION), "Section");
  EXPECT_STREQ(KivVarString(IDS_KIV_YES).Text(), "Yes");
  EXPECT_EQ(std::u16string(KivVarStringUtf16(IDS_TEST_GREETING, "Ana", 3).Text()), u"Hello, Ana: 3 items");
  standin::win::SetLanguage(standin::win::kSpanish);
  // The bytes C3 B3 are "ó" in UTF-8; in code page 1252 it would be the single byte F3.
  EXPECT_EQ(LoadUtf8(IDS_KIV_LYRIC_SECTION), "Secci\xC3\xB3n");
  EXPECT_STREQ(KivVarString(IDS_KIV_YES).Text(), "S\xC3\xAD");
  EXPECT_EQ(std::u16string(KivVarStringUtf16(IDS_TEST_GREETING, "Ana", 3).Text()), u"Hola, Ana: 3 elementos");
}

// No argument goes with the id, so "%d" has to stay in the text as the table holds it. A second
// append follows directly, with no separator.
TEST_F(KivStringResources, AResourceStringAppendedToANarrowStringIsNotFormatted) {
  KivVarString text;
  text.AppendResourceString(IDS_KIV_STAFF_NUMBERED);
  EXPECT_STREQ(text.Text(), "[Staff %d]");
  text.AppendResourceString(IDS_KIV_LAYER);
  EXPECT_STREQ(text.Text(), "[Staff %d]Layer");
}

TEST_F(KivStringResources, MissingStringsAreEmptyAndLongOnesAreCutWhole) {
  EXPECT_EQ(LoadUtf8(IDS_TEST_MISSING), "");
  EXPECT_STREQ(KivVarString(IDS_TEST_MISSING).Text(), "");
  // Four units are loaded ("éééé", 8 bytes of UTF-8); the 4-byte buffer keeps one whole character.
  EXPECT_EQ(LoadUtf8(IDS_TEST_LONG_ACCENTS, 4), "\xC3\xA9");
  KivVarStringUtf16 text("x");
  text.AppendResourceString(IDS_KIV_LYRIC_VERSE);
  EXPECT_EQ(std::u16string(text.Text()), u"xVerse");
  KivVarString narrow(IDS_KIV_NO);
  narrow.AppendResourceString(IDS_KIV_LYRIC_CHORUS);
  EXPECT_STREQ(narrow.Text(), "NoChorus");
}

// The printf conversions of a text, in order ("%%" is no conversion).
std::string Conversions(const std::u16string& text) {
  std::string found;
  // Stopping one unit early keeps text[i + 1] in range: a lone '%' at the end adds nothing, nor
  // does an empty text.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'%') continue;
    if (text[i + 1] != u'%') found += static_cast<char>(text[i + 1]);
    // Steps over the unit after '%' as well, so the second '%' of "%%d" doesn't pair with the 'd'.
    // "%s: %d%%" gives "sd".
    ++i;
  }
  return found;
}

std::u16string LoadWide(uint32_t id) {
  char16_t text[1024];
  LoadStringUtf16(text, 1024, id);
  return text;
}

// The list is written by hand, so a new string is checked here once its id is added.
TEST_F(KivStringResources, EveryLibraryStringExistsInBothLanguagesWithTheSameConversions) {
  const uint32_t ids[] = {IDS_KIV_LYRIC_VERSE,
                          IDS_KIV_LYRIC_CHORUS,
                          IDS_KIV_LYRIC_SECTION,
                          IDS_KIV_YES,
                          IDS_KIV_NO,
                          IDS_KIV_CONFIRM_SAVED_SETTINGS_UNTIL_RESTART,
                          IDS_KIV_RESTART_FOR_SAVED_SETTINGS,
                          IDS_KIV_ERR_UNDERLYING_SHAPE,
                          IDS_KIV_ERR_STAFF_MAPPING,
                          IDS_KIV_ERR_ENTRY_NOT_VISIBLE,
                          IDS_KIV_ERR_NOT_PAGE_VIEW_VISIBLE,
                          IDS_KIV_ERR_NO_OPEN_DOCUMENT,
                          IDS_KIV_ERR_SERIAL_VERSION_FINALE,
                          IDS_KIV_ERR_SERIAL_VERSION,
                          IDS_KIV_ERR_CONFIG_WRITE,
                          IDS_KIV_ERR_OUT_OF_MEMORY,
                          IDS_KIV_ERR_NO_ENTRY_METRICS,
                          IDS_KIV_ERR_NO_MEASURE_METRICS,
                          IDS_KIV_ERR_FRAME_EXPECTED,
                          IDS_KIV_ERR_DELETE_EDATA,
                          IDS_KIV_ERR_SAVE_EDATA,
                          IDS_KIV_ERR_CREATE_EDATA,
                          IDS_KIV_ERR_LOAD_EDATA,
                          IDS_KIV_ERR_APPLICATION};
  for (uint32_t id : ids) {
    standin::win::SetLanguage(standin::win::kEnglish);
    const std::u16string english = LoadWide(id);
    standin::win::SetLanguage(standin::win::kSpanish);
    const std::u16string spanish = LoadWide(id);
    EXPECT_FALSE(english.empty()) << id;
    EXPECT_FALSE(spanish.empty()) << id;
    // "No" is the same word in both languages; for the other ids equal texts mean a missing
    // translation.
    if (id != IDS_KIV_NO) {
      EXPECT_NE(english, spanish) << id << " is not translated";
    }
    // Callers pass the same arguments in either language, so the conversions must agree in kind
    // and order: "%s" in one text where the other has "%d" would read an argument as the wrong
    // type.
    EXPECT_EQ(Conversions(english), Conversions(spanish)) << id;
  }
}

// One call of ParseNumberInBase: zero is the character of the lowest digit, and zeroBased tells
// whether it counts as 0 or as 1. With zero 'A', base 26 and zeroBased 0, "AA" is 1 * 26 + 1 = 27;
// with zeroBased 1, a row of 'A's is 0.
struct NumberCase {
  std::u16string text;
  uint32_t base;
  char32_t zero;
  uint16_t zeroBased;
  uint16_t answer;
  int32_t value;
};

TEST(ParseNumberInBase, ReadsTypedNumbers) {
  const NumberCase cases[] = {
      {u"-12", 10, U'0', 1, 1, -12},
      {u"+7", 10, U'0', 1, 1, 7},
      {u"--5", 10, U'0', 1, 1, 5},
      {u"1a", 10, U'0', 1, 0, 0},  // not a number
      {u"", 10, U'0', 1, 0, 0},
      {u"A", 26, U'A', 0, 1, 1},
      {u"AA", 26, U'A', 0, 1, 27},
      {u"Z", 26, U'A', 0, 1, 26},
      {u"ff", 16, U'0', 1, 0, 0},  // 'f' is not within '0' + 16
      {u"2147483647", 10, U'0', 1, 1, 2147483647},
      {u"-2147483648", 10, U'0', 1, 1, INT32_MIN},
      {u"2147483648", 10, U'0', 1, 0, 0},  // overflow: not a number, no wrap
      {u"4294967297", 10, U'0', 1, 0, 0},
      {u"00000000000000000042", 10, U'0', 1, 1, 42},  // weights beyond 32 bits over leading zeros
      {u"AAAAAAAAAAAAAAAAAAAA", 26, U'A', 1, 1, 0},
      {u"1\xD800"
       u"2",
       10, U'0', 1, 1, 12},  // an unpaired surrogate is skipped
      {u"1\xDC00"
       u"2",
       10, U'0', 1, 1, 12},
      {u"\U0001D7CF\U0001D7CE", 10, U'\U0001D7CE', 1, 1, 10},  // a pair is one character (bold digits)
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const NumberCase& c = cases[i];
    // No case expects 99, so a refused text must also set the value to 0, not leave it alone.
    int32_t value = 99;
    EXPECT_EQ(ParseNumberInBase(value, c.text.c_str(), c.text.size(), c.base, c.zero, c.zeroBased), c.answer)
        << "case " << i;
    EXPECT_EQ(value, c.value) << "case " << i;
  }
}

}  // namespace
