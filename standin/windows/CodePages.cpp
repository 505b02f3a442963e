// Code pages: MultiByteToWideChar, WideCharToMultiByte and GetACP for UTF-8 (65001) and Windows-1252.
//
// The stand-in's ANSI code page (CP_ACP) is fixed at Windows-1252, whatever the user's language. As on
// Windows, 1252's five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the C1 controls of the same
// value, so every byte converts. Writing to 1252 makes no best-fit guesses: a character that 1252 lacks
// becomes the default character (as with WC_NO_BEST_FIT_CHARS), one per UTF-16 unit.
//
// UTF-8 follows Windows: an ill-formed sequence (a stray continuation byte, a truncated sequence, an overlong
// form, an encoded surrogate, a value beyond U+10FFFF) fails with ERROR_NO_UNICODE_TRANSLATION under
// MB_ERR_INVALID_CHARS, and otherwise reads as U+FFFD, one for each maximal ill-formed part. Lone surrogates
// written to UTF-8 become U+FFFD (or fail under WC_ERR_INVALID_CHARS).
//
// Lengths follow Win32: a source length of -1 means "up to and including the terminating zero"; an output
// size of 0 measures; an output that is too small fails with ERROR_INSUFFICIENT_BUFFER. Any other code page
// fails with ERROR_INVALID_PARAMETER.
#include <cstdint>
#include <cstring>

#include "platform/windows.h"

namespace {

constexpr DWORD kErrorInvalidFlags = 1004;  // ERROR_INVALID_FLAGS
constexpr UINT kWindows1252 = 1252;
constexpr char16_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80-0x9F; the other bytes are their own code points.
constexpr char16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

enum class Page { kUtf8, k1252, kUnsupported };

Page PageOf(UINT codePage) {
  if (codePage == CP_UTF8) return Page::kUtf8;
  if (codePage == CP_ACP || codePage == kWindows1252) return Page::k1252;
  return Page::kUnsupported;
}

char16_t Decode1252(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHigh1252[byte - 0x80] : byte;
}

// The 1252 byte of a unit; false when 1252 lacks it.
bool Encode1252(char16_t unit, unsigned char& byte) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
    byte = static_cast<unsigned char>(unit);
    return true;
  }
  for (unsigned i = 0; i < 32; ++i) {
    if (kHigh1252[i] == unit) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// Counts output elements and writes them while there is room.
template <typename T>
class Output {
 public:
  Output(T* out, int capacity) : out_(out), capacity_(capacity) {}
  void Put(T value) {
    if (capacity_ > 0 && count_ < capacity_) out_[count_] = value;
    ++count_;
  }
  int Count() const { return count_; }
  bool Overflowed() const { return capacity_ > 0 && count_ > capacity_; }

 private:
  T* out_;
  int capacity_;
  int count_ = 0;
};

// Reads one UTF-8 character at text[i] (i < length). Answers the code point, or -1 for a maximal
// ill-formed part; advances i past what it read.
int32_t ReadUtf8(const unsigned char* text, int length, int& i) {
  const unsigned char lead = text[i++];
  if (lead < 0x80) return lead;
  int more = 0;
  uint32_t codePoint = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return -1;
  }
  for (int k = 0; k < more; ++k) {
    if (i >= length) return -1;
    const unsigned char next = text[i];
    if (next < low || next > high) return -1;
    codePoint = (codePoint << 6) | (next & 0x3F);
    low = 0x80;
    high = 0xBF;
    ++i;
  }
  return static_cast<int32_t>(codePoint);
}

void PutUtf8(Output<char>& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out.Put(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.Put(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.Put(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.Put(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.Put(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.Put(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.Put(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.Put(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.Put(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.Put(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// The answer once the whole text was converted.
template <typename T>
int Finish(const Output<T>& out) {
  if (out.Overflowed()) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return out.Count();
}

}  // namespace

extern "C" UINT GetACP(void) {
  return kWindows1252;
}

extern "C" int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out,
                                   int capacity) {
  if (text == nullptr || length == 0 || capacity < 0 || (out == nullptr && capacity != 0)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const Page page = PageOf(codePage);
  if (page == Page::kUnsupported) return Fail(ERROR_INVALID_PARAMETER);
  if (page == Page::kUtf8 && (flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) != 0) {
    return Fail(kErrorInvalidFlags);
  }
  if (page == Page::k1252 && (flags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) != 0) {
    return Fail(kErrorInvalidFlags);
  }
  if (length < 0) length = static_cast<int>(std::strlen(text)) + 1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  Output<WCHAR> wide(out, capacity);
  if (page == Page::k1252) {
    for (int i = 0; i < length; ++i) wide.Put(Decode1252(bytes[i]));
    return Finish(wide);
  }
  for (int i = 0; i < length;) {
    const int32_t codePoint = ReadUtf8(bytes, length, i);
    if (codePoint < 0) {
      if (flags & MB_ERR_INVALID_CHARS) return Fail(ERROR_NO_UNICODE_TRANSLATION);
      wide.Put(kReplacement);
    } else if (codePoint >= 0x10000) {
      wide.Put(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
      wide.Put(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
    } else {
      wide.Put(static_cast<char16_t>(codePoint));
    }
  }
  return Finish(wide);
}

extern "C" int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out,
                                   int capacity, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (text == nullptr || length == 0 || capacity < 0 || (out == nullptr && capacity != 0)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const Page page = PageOf(codePage);
  if (page == Page::kUnsupported) return Fail(ERROR_INVALID_PARAMETER);
  if (page == Page::kUtf8) {
    if (defaultChar != nullptr || usedDefaultChar != nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if ((flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) != 0) return Fail(kErrorInvalidFlags);
  } else if ((flags & ~static_cast<DWORD>(WC_NO_BEST_FIT_CHARS)) != 0) {
    return Fail(kErrorInvalidFlags);
  }
  if (length < 0) {
    length = 0;
    while (text[length] != 0) ++length;
    ++length;
  }
  Output<char> narrow(out, capacity);
  if (page == Page::k1252) {
    const char fallback = defaultChar != nullptr ? *defaultChar : '?';
    bool usedDefault = false;
    for (int i = 0; i < length; ++i) {
      unsigned char byte = 0;
      if (Encode1252(text[i], byte)) {
        narrow.Put(static_cast<char>(byte));
      } else {
        narrow.Put(fallback);
        usedDefault = true;
      }
    }
    if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
    return Finish(narrow);
  }
  for (int i = 0; i < length; ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      PutUtf8(narrow, 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      if (flags & WC_ERR_INVALID_CHARS) return Fail(ERROR_NO_UNICODE_TRANSLATION);
      PutUtf8(narrow, kReplacement);
    } else {
      PutUtf8(narrow, unit);
    }
  }
  return Finish(narrow);
}
