// The owned buffers and strings, and the conversions between UTF-8 and UTF-16.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarLenStruct.h"
#include "library/base/KivVarString.h"
#include "library/base/KivVarStringUtf16.h"

namespace kiv_strings_test {

// Checks the buffers that own their memory, the narrow and UTF-16 strings, and the conversions
// that write into a caller's fixed array. The string sizes tested here count bytes and include the
// terminator, while the capacities of UTF-16 arrays count units. Errors are left pending in state
// that outlives a test, so the fixture discards them before and after each one; otherwise a check
// that nothing is pending could fail because of an earlier test. Output arrays are often filled
// with a marker first, which shows what a call wrote and where it stopped.
class KivStrings : public testing::Test {
 protected:
  void SetUp() override { KivException::DiscardPending(); }
  void TearDown() override { KivException::DiscardPending(); }

  // Gives "" both when nothing is pending and when the pending exception isn't a KivAppError,
  // since dynamic_cast yields null in either case. An empty result alone therefore doesn't prove
  // that nothing is pending; IsPending() tells that.
  static std::string PendingText() {
    const auto* error = dynamic_cast<const KivAppError*>(KivException::Pending());
    return error ? error->Text() : "";
  }
};

// Counts the calls SetSize makes to the virtual Clear, and still passes each one on to the base so
// the buffer behaves as usual. The 8 is the minimum size.
struct CountingBuffer : KivVarLenStruct<uint8_t, 8> {
  int clears = 0;
  void Clear() override {
    ++clears;
    KivVarLenStruct::Clear();
  }
};

TEST_F(KivStrings, SetSizeKeepsContentZeroFillsAndHonoursTheMinimum) {
  CountingBuffer buffer;
  ASSERT_EQ(buffer.SetSize(3), 1);
  EXPECT_EQ(buffer.Size(), 8u);  // raised to the minimum
  EXPECT_EQ(buffer.clears, 1);   // a new buffer is cleared
  std::memcpy(buffer.Data(), "abcdefgh", 8);
  buffer.SetSize(12);
  EXPECT_EQ(buffer.clears, 1);  // content kept, not cleared
  // The explicit length 12 is needed on both sides: without it the text would end at the first of
  // the four zero bytes that growing from 8 to 12 added.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.Data()), 12), std::string("abcdefgh\0\0\0\0", 12));
  buffer.SetSize(0);
  EXPECT_EQ(buffer.Size(), 8u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.Data()), 8), "abcdefgh");

  // With no minimum given, size 0 leaves no buffer at all, unlike the 8 bytes kept above.
  KivVarLenStruct<void> bytes;
  bytes.SetSize(4);
  bytes.SetSize(0);
  EXPECT_EQ(bytes.Data(), nullptr);
  EXPECT_EQ(bytes.Size(), 0u);
}

TEST_F(KivStrings, VarStringFormatsSetsAndAppends) {
  KivVarString text = KivVarString::Format("%s-%03d", "x", 7);
  EXPECT_STREQ(text.Text(), "x-007");
  // Five characters and the terminator.
  EXPECT_EQ(text.Size(), 6u);
  text.Append("!");
  EXPECT_STREQ(text.Text(), "x-007!");
  // The source lies in the very buffer that has to grow, so Append must not lose it while making
  // room.
  text.Append(text.Text());  // from its own buffer
  EXPECT_STREQ(text.Text(), "x-007!x-007!");
  // Null drops the buffer, yet Text() still gives an empty string, so callers can read it without
  // a null check.
  text.Set(nullptr);
  EXPECT_EQ(text.Data(), nullptr);
  EXPECT_STREQ(text.Text(), "");
  text.Set("abc");
  // Two bytes hold 'a' and the terminator, which takes the place of 'b'.
  text.SetSize(2);  // shrinking keeps the text terminated
  EXPECT_STREQ(text.Text(), "a");
}

TEST_F(KivStrings, Utf16AppendToEmptyGivesTheTextWithOneTerminator) {
  KivVarStringUtf16 text;
  text.Append(u"ab");
  // Three units of two bytes: 'a', 'b' and one terminator. After the appends below there are six
  // units and a terminator, 14 bytes.
  EXPECT_EQ(text.Size(), 6u);
  EXPECT_EQ(std::u16string(text.Text()), u"ab");
  text.AppendNarrow("\xC3\xA9");
  text.Append(text.Text());
  EXPECT_EQ(std::u16string(text.Text()), u"ab\u00E9ab\u00E9");
  EXPECT_EQ(text.Size(), 14u);
}

// A text that isn't valid UTF-8 is read again in the ANSI code page. E9 would have to be followed
// by continuation bytes, and 80 can't start a character, so both fall back, and the fallback
// leaves no error pending.
TEST_F(KivStrings, Utf16FromNarrowFallsBackToTheAnsiCodePage) {
  EXPECT_EQ(std::u16string(KivVarStringUtf16("caf\xC3\xA9").Text()), u"caf\u00E9");  // UTF-8
  EXPECT_EQ(std::u16string(KivVarStringUtf16("caf\xE9").Text()), u"caf\u00E9");      // a lone 0xE9: 1252
  EXPECT_EQ(std::u16string(KivVarStringUtf16("\x80").Text()), u"\u20AC");
  EXPECT_EQ(KivVarStringUtf16(static_cast<const char*>(nullptr)).Data(), nullptr);
  EXPECT_EQ(std::u16string(KivVarStringUtf16::Format("%d%%", 50).Text()), u"50%");
  EXPECT_FALSE(KivException::IsPending());
}

struct Utf8Cut {
  const char16_t* text;
  uint64_t n;
  std::string expected;  // all n bytes
};

// A character is kept when it fits whole beside the terminator, and the rest of the n bytes is
// zeroed. 'a' and the 4-byte emoji need 1 + 4 + 1 = 6 bytes, so n = 6 keeps both and n = 5 keeps
// just 'a'.
TEST_F(KivStrings, Utf8encodeCutsAtACharacterBoundary) {
  const Utf8Cut cases[] = {
      {u"abcdefghij", 4, std::string("abc\0", 4)},
      {u"\u00E9\u00E9\u00E9\u00E9\u00E9", 4, std::string("\xC3\xA9\0\0", 4)},
      {u"a\u20AC", 4, std::string("a\0\0\0", 4)},
      {u"a\U0001F600", 6, std::string("a\xF0\x9F\x98\x80\0", 6)},
      {u"a\U0001F600", 5, std::string("a\0\0\0\0", 5)},
      {u"ab", 6, std::string("ab\0\0\0\0", 6)},
  };
  for (const Utf8Cut& c : cases) {
    char out[8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(KivUniStringUtil::UniChar_Utf8encode(out, c.text, c.n), out);
    EXPECT_EQ(std::string(out, c.n), c.expected) << "n = " << c.n;
    // The byte after the n allowed ones must be untouched; n is at most 6 here, so the index stays
    // inside the 8 bytes.
    EXPECT_EQ(out[c.n], '#');
  }
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivStrings, Utf16encodeNeverKeepsHalfASurrogatePair) {
  char16_t out[4] = {u'#', u'#', u'#', u'#'};
  // The text needs four units: 'a', two for the surrogate pair and the terminator. With three the
  // whole pair is left out and its place zeroed.
  KivUniStringUtil::UniChar_Utf16encode(out, "a\xF0\x9F\x98\x80", 3);
  EXPECT_EQ(std::u16string(out, 3), std::u16string(u"a\0\0", 3));
  KivUniStringUtil::UniChar_Utf16encode(out, "a\xF0\x9F\x98\x80", 4);
  EXPECT_EQ(std::u16string(out, 4), std::u16string(u"a\U0001F600\0", 4));
  KivUniStringUtil::UniChar_strncpyNarrow(out, nullptr, 4);
  EXPECT_EQ(out[0], 0);
}

TEST_F(KivStrings, StrchrFindsUnitsAndRefusesSupplementaryCodePoints) {
  char16_t text[] = u"abca";
  EXPECT_EQ(KivUniStringUtil::UniChar_strchr(text, u'c'), text + 2);
  // Searching for 0 finds the terminator, as strchr does.
  EXPECT_EQ(KivUniStringUtil::UniChar_strchr(text, 0), text + 4);
  EXPECT_EQ(KivUniStringUtil::UniChar_strchr(text, u'z'), nullptr);
  EXPECT_FALSE(KivException::IsPending());
  // Null comes back both for "not found" and for a code point too large for one unit; the pending
  // error is what tells them apart.
  EXPECT_EQ(KivUniStringUtil::UniChar_strchr(text, 0x1F600), nullptr);
  ASSERT_TRUE(KivException::IsPending());
  EXPECT_EQ(KivException::Pending()->StringId(), 29999u);
  EXPECT_EQ(PendingText(), "Non-zero Unicode code pages not supported at this time.");
  EXPECT_STREQ(
      KivException::Pending()->Context(),
      "unsigned short *__cdecl KivUniStringUtil::UniChar_strchr(unsigned short *const ,unsigned long)");
}

TEST_F(KivStrings, StrncmpNarrowComparesConvertedUnits) {
  EXPECT_EQ(KivUniStringUtil::UniChar_strncmpNarrow(u"caf\u00E9", "caf\xC3\xA9", 10), 0);
  EXPECT_EQ(KivUniStringUtil::UniChar_strncmpNarrow(u"caf\u00E9", "caf\xE9", 10), 0);
  EXPECT_EQ(KivUniStringUtil::UniChar_strncmpNarrow(u"abc", "abd", 2), 0);
  // The result is the difference of the first units that differ, here -1. A text that ends early
  // counts as 0 there, so "ab" against "abc" gives 0 - 'c'.
  EXPECT_EQ(KivUniStringUtil::UniChar_strncmpNarrow(u"abc", "abd", 3), u'c' - u'd');
  EXPECT_EQ(KivUniStringUtil::UniChar_strncmpNarrow(u"ab", "abc", 5), -static_cast<int32_t>(u'c'));
}

// The capacity is that of the whole array, not the room left: "Bar " and "-12" are seven units,
// and the terminator fills the eighth.
TEST_F(KivStrings, NarrowTextsAndNumbersAreAppendedWithinTheBuffer) {
  char16_t buffer[8] = u"Bar ";
  EXPECT_EQ(std::u16string(AppendDecimal(buffer, 8, -12)), u"Bar -12");
  EXPECT_EQ(std::u16string(AppendNarrowText(buffer, 8, "xyz")), u"Bar -12") << "full: nothing more";
  char16_t zero[4] = {};
  EXPECT_EQ(std::u16string(AppendDecimal(zero, 4, 0)), u"0");
  EXPECT_EQ(std::u16string(AppendNarrowText(zero, 4, "\xC3\xA9t\xC3\xA9")), u"0\u00E9t") << "cut to the buffer";
  EXPECT_EQ(std::u16string(AppendNarrowText(zero, 4, nullptr)), u"0\u00E9t");
  // With no terminator within the capacity, the last unit is given up for one: 'c' is lost and "d"
  // finds no room.
  char16_t unterminated[3] = {u'a', u'b', u'c'};
  EXPECT_EQ(std::u16string(AppendNarrowText(unterminated, 3, "d")), u"ab") << "kept within its capacity";
  EXPECT_EQ(PendingText(), "");
}

}  // namespace

namespace kiv_strings_test {

TEST(KivStringFields, AnOldRecordsNarrowFieldIsReadOnlyWithinItself) {
  // An older record's 24-byte prefix field without a terminator, and the suffix field after it.
  char record[62] = {};
  // The 62 bytes are the 24 of the prefix and the 38 of the suffix. All 24 are filled, so the
  // field's length alone can stop the read.
  std::memset(record, 'p', 24);
  std::memcpy(record + 24, "suffix", 6);
  char16_t prefix[48];
  std::fill(prefix, prefix + 48, u'?');
  CopyAnsiFieldToUtf16(prefix, 48, record, 24);
  EXPECT_EQ(std::u16string(prefix), std::u16string(24, u'p')) << "the suffix field isn't read";
  EXPECT_EQ(prefix[47], 0);

  char16_t suffix[48];
  CopyAnsiFieldToUtf16(suffix, 48, record + 24, 38);
  EXPECT_EQ(std::u16string(suffix), u"suffix");
  const char full[60] = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefg";
  CopyAnsiFieldToUtf16(suffix, 48, full, sizeof full);
  EXPECT_EQ(std::u16string(suffix).size(), 47u) << "47 units and the terminator";
  const char latin1[] = {'\xe9', 't', '\xe9', 0};  // not UTF-8: the ANSI code page
  // The length 2 ends the read before the second E9, although the array goes on.
  CopyAnsiFieldToUtf16(suffix, 48, latin1, 2);
  EXPECT_EQ(std::u16string(suffix), u"\u00e9t");
}

}  // namespace
