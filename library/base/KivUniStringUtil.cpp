/*
 * Text is converted between UTF-8 and UTF-16 in two passes: a system call measures the result,
 * then a second fills a temporary buffer of that size, from which whole characters are copied to
 * the caller's buffer and the rest zeroed. The append, compare and field-copy routines go through
 * UniChar_Utf16encode, so each narrow text gets the same choice of code page. A failed conversion
 * raises a KivAppError and zeroes the output.
 */
#include "library/base/KivUniStringUtil.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivVarLenStruct.h"
#include "platform/windows.h"

namespace {

// The contexts of the conversion errors: each operation's full declaration, as the error reports show it.
constexpr char kStrchrContext[] =
    "unsigned short *__cdecl KivUniStringUtil::UniChar_strchr(unsigned short *const ,unsigned long)";
constexpr char kUtf8Context[] =
    "char *__cdecl KivUniStringUtil::UniChar_Utf8encode(char *,const unsigned short *,const unsigned "
    "__int64)";
constexpr char kUtf16Context[] =
    "unsigned short *__cdecl KivUniStringUtil::UniChar_Utf16encode(unsigned short *,const char *,const "
    "unsigned "
    "__int64,const short)";

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The code page in which UniChar_Utf16encode reads the text and the units it gives (terminator included);
// 0 units when neither code page accepts it.
int MeasureNarrow(const char* text, UINT& codePage) {
  codePage = CP_UTF8;
  // MB_ERR_INVALID_CHARS makes malformed UTF-8 give 0 instead of substitute characters, which is
  // what lets the ANSI code page have its turn. The length -1 counts the terminator, so an empty
  // text measures 1 and 0 can only mean failure.
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (units > 0) return units;
  codePage = CP_ACP;
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
}

}  // namespace

char16_t* KivUniStringUtil::UniChar_strchr(char16_t* text, uint32_t codePoint) {
  return const_cast<char16_t*>(UniChar_strchr(static_cast<const char16_t*>(text), codePoint));
}

const char16_t* KivUniStringUtil::UniChar_strchr(const char16_t* text, uint32_t codePoint) {
  // The search compares single units, and such a code point takes two.
  if (codePoint >= 0x10000) {
    KivException::Raise(
        KivAppError(kStrchrContext, "Non-zero Unicode code pages not supported at this time."));
    return nullptr;
  }
  if (text == nullptr) return nullptr;
  for (;; ++text) {
    // The match is tested before the end, so a search for 0 finds the terminator.
    if (*text == codePoint) return text;
    if (*text == 0) return nullptr;
  }
}

char* KivUniStringUtil::UniChar_Utf8encode(char* out, const char16_t* text, uint64_t n) {
  if (text == nullptr) text = u"";
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, KivWide(text), -1, nullptr, 0, nullptr, nullptr);
  KivVarLenStruct<char> converted;
  if (bytes <= 0 || !converted.SetSize(static_cast<uint64_t>(bytes)) ||
      WideCharToMultiByte(CP_UTF8, 0, KivWide(text), -1, converted.Data(), bytes, nullptr, nullptr) !=
          bytes) {
    KivException::Raise(KivAppError(kUtf8Context, "UTF8 conversion failed."));
    if (n > 0) std::memset(out, 0, static_cast<std::size_t>(n));
    return out;
  }
  // This comes before n - 1 is formed, which would wrap around for 0.
  if (n == 0) return out;
  const uint64_t length = static_cast<uint64_t>(bytes) - 1;
  uint64_t kept = std::min(length, n - 1);
  // The byte at kept is the first one left out; a continuation byte there means the cut splits a
  // character. With "a€" (4 bytes) and n 4, kept starts at 3, steps back over two continuation
  // bytes to 1, and only "a" remains.
  if (kept < length) {
    // Cut before the character that does not fit whole.
    while (kept > 0 && IsContinuationByte(converted.Data()[kept])) --kept;
  }
  std::memcpy(out, converted.Data(), static_cast<std::size_t>(kept));
  std::memset(out + kept, 0, static_cast<std::size_t>(n - kept));
  return out;
}

char16_t* KivUniStringUtil::UniChar_Utf16encode(char16_t* out, const char* text, uint64_t n) {
  if (text == nullptr) text = "";
  UINT codePage = CP_UTF8;
  const int units = MeasureNarrow(text, codePage);
  KivVarLenStruct<char16_t> converted;
  // The second pass must use the code page that was measured, or the count would not match units.
  if (units <= 0 || !converted.SetSize(static_cast<uint64_t>(units) * 2) ||
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, KivWide(converted.Data()), units) !=
          units) {
    KivException::Raise(KivAppError(kUtf16Context, "UTF16 conversion failed."));
    if (n > 0) std::memset(out, 0, static_cast<std::size_t>(n) * 2);
    return out;
  }
  if (n == 0) return out;
  const uint64_t length = static_cast<uint64_t>(units) - 1;
  uint64_t kept = std::min(length, n - 1);
  // Never keep the first half of a surrogate pair without its second half.
  if (kept < length && kept > 0 && IsHighSurrogate(converted.Data()[kept - 1])) --kept;
  std::memcpy(out, converted.Data(), static_cast<std::size_t>(kept) * 2);
  std::memset(out + kept, 0, static_cast<std::size_t>(n - kept) * 2);
  return out;
}

char16_t* KivUniStringUtil::UniChar_strncpyNarrow(char16_t* out, const char* text, uint64_t n) {
  return UniChar_Utf16encode(out, text, n);
}

int32_t KivUniStringUtil::UniChar_strncmpNarrow(const char16_t* text, const char* narrow, uint64_t n) {
  if (text == nullptr) text = u"";
  const uint64_t units = Utf16encodedUnits(narrow);
  KivVarLenStruct<char16_t> other;
  if (!other.SetSize(units * 2)) return 0;
  UniChar_Utf16encode(other.Data(), narrow, units);
  for (uint64_t i = 0; i < n; ++i) {
    const char16_t mine = text[i];
    const char16_t theirs = i < units ? other.Data()[i] : 0;
    // The converted text's terminator takes part, so "ab" against "a" gives 98 - 0 = 98.
    if (mine != theirs) return static_cast<int32_t>(mine) - static_cast<int32_t>(theirs);
    if (mine == 0) return 0;
  }
  return 0;
}

uint64_t KivUniStringUtil::Utf16encodedUnits(const char* text) {
  UINT codePage = CP_UTF8;
  const int units = MeasureNarrow(text == nullptr ? "" : text, codePage);
  // An empty text also needs 1, so a buffer sized by this count has room for the terminator even
  // after a failure.
  return units > 0 ? static_cast<uint64_t>(units) : 1;
}

void CopyAnsiToUtf16(char16_t* out, const char* text, uint64_t n) {
  if (out == nullptr || n == 0) return;
  // Zeroing first covers the early returns below and the tail behind a short text.
  std::fill(out, out + n, char16_t{0});
  if (text == nullptr) return;
  const uint64_t units = KivUniStringUtil::Utf16encodedUnits(text);
  KivVarLenStruct<char16_t> wide;
  if (!wide.SetSize(units * 2)) return;
  KivUniStringUtil::UniChar_Utf16encode(wide.Data(), text, units);
  // The terminator is left out of the count, so "abc" fills 3 units completely.
  uint64_t count = std::min(n, units - 1);
  // A character is not cut in half.
  if (count > 0 && count < units - 1 && wide.Data()[count - 1] >= 0xD800 && wide.Data()[count - 1] <= 0xDBFF)
    --count;
  std::copy_n(wide.Data(), count, out);
}

char16_t* AppendNarrowText(char16_t* buffer, uint64_t capacity, const char* text) {
  if (buffer == nullptr || capacity == 0) return buffer;
  uint64_t length = 0;
  while (length + 1 < capacity && buffer[length] != 0) ++length;
  // This matters when no terminator was found: with capacity 4 and four nonzero units, length
  // stops at 3, the last unit becomes 0 and the encoder, given n 1, appends nothing.
  buffer[length] = 0;
  KivUniStringUtil::UniChar_Utf16encode(buffer + length, text, capacity - length);
  return buffer;
}

char16_t* AppendDecimal(char16_t* buffer, uint64_t capacity, int32_t number) {
  // The longest text, "-2147483648", takes 11 characters and a terminator.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
  return AppendNarrowText(buffer, capacity, digits);
}

void CopyAnsiFieldToUtf16(char16_t* out, uint64_t n, const char* field, uint64_t fieldBytes) {
  if (out == nullptr || n == 0) return;
  if (field == nullptr) {
    std::fill(out, out + n, char16_t{0});
    return;
  }
  const uint64_t length = static_cast<uint64_t>(std::find(field, field + fieldBytes, '\0') - field);
  // The copy supplies the terminator that the conversion relies on and the field may lack.
  const std::string text(field, static_cast<std::size_t>(length));
  // CopyAnsiToUtf16 may fill each unit it is given, so the last one is held back and zeroed
  // separately.
  CopyAnsiToUtf16(out, text.c_str(), n - 1);
  out[n - 1] = 0;
}
