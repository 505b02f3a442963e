/*
 * Keeps UTF-16 text in the inherited buffer, whose sizes are in bytes while lengths and pointer
 * offsets are in units. Narrow input, formatted or plain, is finished as 8-bit text first and then
 * converted by AssignUtf8, which ends in Set. Append copies its source before resizing, so a
 * string can be appended to itself.
 */
#include "library/base/KivVarStringUtf16.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <utility>

#include "library/base/KivStringResources.h"
#include "library/base/KivUniStringUtil.h"

namespace {

constexpr int32_t kResourceTextUnits = 4096;

// Counts units up to the zero unit with no upper bound, so the text must be non-null and
// terminated.
uint64_t UnitLength(const char16_t* text) {
  uint64_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

}  // namespace

KivVarStringUtf16::KivVarStringUtf16(const char* narrow) {
  AssignUtf8(narrow);
}

KivVarStringUtf16::KivVarStringUtf16(uint32_t stringId, ...) {
  const KivVarString format(stringId);
  va_list arguments;
  va_start(arguments, stringId);
  const KivVarString text = KivVarString::FormatV(format.Text(), arguments);
  va_end(arguments);
  AssignUtf8(text.Text());
}

KivVarStringUtf16 KivVarStringUtf16::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const KivVarString text = KivVarString::FormatV(format, arguments);
  va_end(arguments);
  return KivVarStringUtf16(text.Text());
}

uint16_t KivVarStringUtf16::SetSize(uint64_t bytes) {
  const uint16_t done = KivVarLenStruct<char16_t>::SetSize(bytes);
  // An odd size leaves a trailing byte outside the last unit: 5 bytes put the zero in unit 1. A
  // size of 1 holds no unit, so nothing is written.
  if (Data() != nullptr && Size() >= 2) Data()[Size() / 2 - 1] = 0;
  return done;
}

char16_t* KivVarStringUtf16::Set(const char16_t* text) {
  if (text == nullptr) {
    SetSize(0);
    return Data();
  }
  const uint64_t units = UnitLength(text) + 1;
  if (Data() != nullptr && text >= Data() && text < Data() + Size() / 2) {
    // The text lives in this buffer: copy it out first.
    KivVarStringUtf16 copy;
    copy.Set(text);
    *this = std::move(copy);
    return Data();
  }
  SetSize(0);
  if (!SetSize(units * 2)) return Data();
  std::memcpy(Data(), text, units * 2);
  return Data();
}

char16_t* KivVarStringUtf16::AssignUtf8(const char* narrow) {
  if (narrow == nullptr) {
    SetSize(0);
    return Data();
  }
  // Converting into a separate string lets narrow be read before this buffer is released. An empty
  // result still passes through Set as u"" and gets a 2-byte buffer, whereas null releases it.
  KivVarStringUtf16 converted;
  const uint64_t units = KivUniStringUtil::Utf16encodedUnits(narrow);
  if (converted.SetSize(units * 2)) KivUniStringUtil::UniChar_Utf16encode(converted.Data(), narrow, units);
  return Set(converted.Text());
}

char16_t* KivVarStringUtf16::Append(const char16_t* text) {
  if (text == nullptr) return Data();
  KivVarStringUtf16 tail;  // the text may live in this buffer
  tail.Set(text);
  const uint64_t added = tail.Length();
  // Sizes here are bytes, and a missing buffer counts as 2, the terminator alone. For "ab" plus
  // "cd", 6 bytes grow to 10 and 3 units are copied to unit 2.
  const uint64_t current = (Data() == nullptr || Size() < 3) ? 2 : Size();
  // The current text ends at its terminator, or at the last whole unit when none is found.
  const uint64_t used = (Data() == nullptr || Size() < 3) ? 0 : std::min(Length(), current / 2 - 1);
  if (!SetSize(current + added * 2)) return Data();
  std::memcpy(Data() + used, tail.Text(), (added + 1) * 2);
  return Data();
}

char16_t* KivVarStringUtf16::AppendNarrow(const char* narrow) {
  // The temporary lives until Append returns, so the pointer from Text() stays valid throughout.
  return Append(KivVarStringUtf16(narrow == nullptr ? "" : narrow).Text());
}

char16_t* KivVarStringUtf16::AppendResourceString(uint32_t stringId) {
  char16_t text[kResourceTextUnits];
  LoadStringUtf16(text, kResourceTextUnits, stringId);
  // The entry is appended as loaded, without the printf expansion that the constructor taking an
  // id applies.
  return Append(text);
}

const char16_t* KivVarStringUtf16::Text() const {
  return (Data() == nullptr || Size() < 2) ? u"" : Data();
}

uint64_t KivVarStringUtf16::Length() const {
  if (Data() == nullptr || Size() < 2) return 0;
  const uint64_t units = Size() / 2;
  uint64_t length = 0;
  while (length < units && Data()[length] != 0) ++length;
  return length;
}
