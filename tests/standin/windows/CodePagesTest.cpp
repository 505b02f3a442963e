// The stand-in's code pages: UTF-8 and Windows-1252 (the ANSI code page) as Win32 converts them.
#include <gtest/gtest.h>

#include <string>

#include "platform/windows.h"

namespace code_pages_test {

// Some cases name the code page by number and others pass CP_ACP, so both ways of asking for it
// are exercised.
constexpr UINT kWindows1252 = 1252;

struct ToWideCase {
  const char* name;
  UINT codePage;
  DWORD flags;
  std::string input;
  bool withTerminator;  // pass -1 (input must then hold no zero byte) instead of the input's length
  // Includes the terminator when withTerminator is set, since a length of -1 makes the call
  // convert and count it: the lone E9 byte then gives 2 units, not 1.
  std::u16string expected;
};

// Cases print as their names in test listings.
void PrintTo(const ToWideCase& c, std::ostream* out) {
  *out << c.name;
}

class MultiByteToWideCharTest : public testing::TestWithParam<ToWideCase> {};

TEST_P(MultiByteToWideCharTest, MeasuresAndConverts) {
  const ToWideCase& c = GetParam();
  const int length = c.withTerminator ? -1 : static_cast<int>(c.input.size());
  // A null buffer of size 0 asks only for the number of units needed.
  const int measured = MultiByteToWideChar(c.codePage, c.flags, c.input.data(), length, nullptr, 0);
  // Fatal, because the measured length sizes the buffer for the second call.
  ASSERT_EQ(measured, static_cast<int>(c.expected.size()));
  // The filler shows up in the comparison if the call reports the right count but leaves units
  // unwritten.
  std::u16string out(measured, u'#');
  EXPECT_EQ(MultiByteToWideChar(c.codePage, c.flags, c.input.data(), length, out.data(), measured), measured);
  EXPECT_EQ(out, c.expected);
}

// The number of U+FFFD depends on how far a sequence was valid. E2 82 is a good start of a
// three-byte sequence, so it collapses into one; A0 may not follow ED, so ED A0 80 gives three; C0
// can never start a sequence, so C0 AF gives two. The A in AnsiIs1252 is written \x41 because a
// plain A would be read as another hex digit of \xE9.
INSTANTIATE_TEST_SUITE_P(
    Conversions, MultiByteToWideCharTest,
    testing::Values(
        ToWideCase{"Utf8WithTerminator", CP_UTF8, MB_ERR_INVALID_CHARS,
                   "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true,
                   std::u16string(u"a\u00E9\u20AC\U0001F600") + u'\0'},
        ToWideCase{"Utf8ByLength", CP_UTF8, 0, "abc", false, u"abc"},
        ToWideCase{"Utf8StrayByteBecomesReplacement", CP_UTF8, 0, "a\xE9z", false, u"a\uFFFDz"},
        ToWideCase{"Utf8TruncatedSequenceIsOneReplacement", CP_UTF8, 0, "\xE2\x82z", false, u"\uFFFDz"},
        ToWideCase{"Utf8EncodedSurrogateIsInvalid", CP_UTF8, 0, "\xED\xA0\x80", false, u"\uFFFD\uFFFD\uFFFD"},
        ToWideCase{"Utf8OverlongIsInvalid", CP_UTF8, 0, "\xC0\xAF", false, u"\uFFFD\uFFFD"},
        ToWideCase{"AnsiIs1252", CP_ACP, 0, "\x80\x9F\xE9\x41", false, u"\u20AC\u0178\u00E9A"},
        ToWideCase{"1252UndefinedBytesAreC1Controls", kWindows1252, MB_ERR_INVALID_CHARS,
                   "\x81\x8D\x8F\x90\x9D", false, u"\u0081\u008D\u008F\u0090\u009D"},
        ToWideCase{"AnsiLoneE9WithTerminator", CP_ACP, MB_ERR_INVALID_CHARS, "\xE9", true,
                   std::u16string(u"\u00E9") + u'\0'}),
    [](const testing::TestParamInfo<ToWideCase>& info) { return info.param.name; });

struct ToNarrowCase;
// googletest finds this overload through the namespace of its argument, so it must stay in the
// namespace of the struct. Without it a failing case would print as raw bytes.
void PrintTo(const ToNarrowCase& c, std::ostream* out);

struct ToNarrowCase {
  const char* name;
  UINT codePage;
  DWORD flags;
  std::u16string input;
  const char* defaultChar;
  std::string expected;
  BOOL usedDefault;  // for 1252
};

void PrintTo(const ToNarrowCase& c, std::ostream* out) {
  *out << c.name;
}

class WideCharToMultiByteTest : public testing::TestWithParam<ToNarrowCase> {};

TEST_P(WideCharToMultiByteTest, MeasuresAndConverts) {
  const ToNarrowCase& c = GetParam();
  // UTF-8 has no use for a default character or the flag that reports one, and Win32 refuses them
  // there, so the flag's address is passed only for the ANSI page.
  const bool ansi = c.codePage != CP_UTF8;
  const int length = static_cast<int>(c.input.size());
  BOOL used = 7;
  const int measured = WideCharToMultiByte(c.codePage, c.flags, c.input.data(), length, nullptr, 0,
                                           c.defaultChar, ansi ? &used : nullptr);
  ASSERT_EQ(measured, static_cast<int>(c.expected.size()));
  std::string out(measured, '#');
  // 7 is neither TRUE nor FALSE, so a flag that the call never writes fails the check below. It is
  // set again here because the measuring call may already have written it, which would hide a
  // converting call that does not.
  used = 7;
  EXPECT_EQ(WideCharToMultiByte(c.codePage, c.flags, c.input.data(), length, out.data(), measured,
                                c.defaultChar, ansi ? &used : nullptr),
            measured);
  EXPECT_EQ(out, c.expected);
  if (ansi) {
    EXPECT_EQ(used, c.usedDefault);
  }
}

// The default character replaces UTF-16 units, not characters: U+1F600 is a surrogate pair, so it
// becomes two asterisks and the result is 3 bytes long. The literals with lone surrogates are
// split before the b, which would otherwise be taken as one more hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Conversions, WideCharToMultiByteTest,
    testing::Values(ToNarrowCase{"Utf8", CP_UTF8, 0, u"a\u00E9\u20AC\U0001F600", nullptr,
                                 "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", FALSE},
                    ToNarrowCase{"Utf8LoneSurrogatesBecomeReplacements", CP_UTF8, 0,
                                 u"a\xD800"
                                 u"b\xDC00",
                                 nullptr,
                                 "a\xEF\xBF\xBD"
                                 "b\xEF\xBF\xBD",
                                 FALSE},
                    ToNarrowCase{"AnsiAllMapped", CP_ACP, 0, u"\u00E9\u20AC\u0081", nullptr, "\xE9\x80\x81",
                                 FALSE},
                    ToNarrowCase{"AnsiQuestionMarkByDefault", CP_ACP, 0, u"a\u0100", nullptr, "a?", TRUE},
                    ToNarrowCase{"AnsiGivenDefaultPerUnit", kWindows1252, WC_NO_BEST_FIT_CHARS,
                                 u"\U0001F600x", "*", "**x", TRUE}),
    [](const testing::TestParamInfo<ToNarrowCase>& info) { return info.param.name; });

TEST(CodePages, AnsiCodePageIs1252) {
  EXPECT_EQ(GetACP(), 1252u);
}

TEST(CodePages, TerminatorCountsWithMinusOne) {
  char out[8];
  // Two bytes for the letter and one for the terminator; the string comparison below relies on
  // that zero having been written.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", -1, out, 8, nullptr, nullptr), 3);
  EXPECT_STREQ(out, "\xC3\xA9");
  WCHAR wide[8];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9", -1, wide, 8), 2);
  EXPECT_EQ(std::u16string(wide), u"\u00E9");
}

struct FailureCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything. That is why the
  // output buffers they write to are globals.
  int (*call)();
  DWORD error;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class CodePageFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(CodePageFailureTest, AnswersZeroWithTheError) {
  // Clears any error left by an earlier call, which could otherwise pass for the one expected
  // here.
  SetLastError(0);
  EXPECT_EQ(GetParam().call(), 0);
  EXPECT_EQ(GetLastError(), GetParam().error);
}

WCHAR wideOut[4];
char narrowOut[4];

// The buffers hold 4 elements, and the size cases are chosen to need more: "abcd" with its
// terminator takes 5 units.
INSTANTIATE_TEST_SUITE_P(
    Errors, CodePageFailureTest,
    testing::Values(
        FailureCase{
            "InvalidUtf8WithCheck",
            [] { return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xE9", -1, nullptr, 0); },
            ERROR_NO_UNICODE_TRANSLATION},
        FailureCase{
            "TruncatedUtf8WithCheck",
            [] { return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xF0\x9F\x98", 3, wideOut, 4); },
            ERROR_NO_UNICODE_TRANSLATION},
        FailureCase{"BeyondU10FFFFWithCheck",
                    [] {
                      // These bytes would decode to 0x110000, one past the last code point,
                      // although their lead and continuation bits are well formed.
                      return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xF4\x90\x80\x80", 4,
                                                 wideOut, 4);
                    },
                    ERROR_NO_UNICODE_TRANSLATION},
        FailureCase{"WideOutputTooSmall",
                    [] { return MultiByteToWideChar(CP_UTF8, 0, "abcd", -1, wideOut, 4); },
                    ERROR_INSUFFICIENT_BUFFER},
        FailureCase{"NarrowOutputTooSmall",
                    [] {
                      // Each euro sign takes 3 bytes, so the first would fit in the 4 available
                      // but the two together need 6.
                      return WideCharToMultiByte(CP_UTF8, 0, u"\u20AC\u20AC", 2, narrowOut, 4, nullptr,
                                                 nullptr);
                    },
                    ERROR_INSUFFICIENT_BUFFER},
        FailureCase{"LoneSurrogateWithCheck",
                    [] {
                      // The same kind of input succeeds without the flag, as the table above
                      // shows, by becoming EF BF BD.
                      return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xDC00", 1, narrowOut, 4,
                                                 nullptr, nullptr);
                    },
                    ERROR_NO_UNICODE_TRANSLATION},
        FailureCase{"Utf8RefusesDefaultChar",
                    [] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrowOut, 4, "?", nullptr); },
                    ERROR_INVALID_PARAMETER},
        FailureCase{"EmptySource", [] { return MultiByteToWideChar(CP_UTF8, 0, "a", 0, wideOut, 4); },
                    ERROR_INVALID_PARAMETER},
        FailureCase{
            "NoSource",
            [] { return WideCharToMultiByte(CP_ACP, 0, nullptr, -1, narrowOut, 4, nullptr, nullptr); },
            ERROR_INVALID_PARAMETER},
        FailureCase{"OtherCodePage", [] { return MultiByteToWideChar(437, 0, "a", -1, wideOut, 4); },
                    ERROR_INVALID_PARAMETER}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
