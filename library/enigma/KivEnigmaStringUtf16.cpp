/*
 * Reads, compares and stores NUL-terminated UTF-16 text in a record's byte buffer. String and
 * IsSame go through Unit, whose bounds check lets a buffer without a terminator read as if it had
 * one.
 */
#include "library/enigma/KivEnigmaStringUtf16.h"

#include <cstring>

#include "library/base/KivErrors.h"

char16_t KivEnigmaStringUtf16::Unit(uint64_t index) const {
  // Whole units only: a buffer of 5 bytes holds two, and its last byte is ignored.
  if (Data() == nullptr || index >= Size() / 2) return 0;
  char16_t unit;
  std::memcpy(&unit, static_cast<const uint8_t*>(Data()) + 2 * index, sizeof unit);
  return unit;
}

std::u16string KivEnigmaStringUtf16::String() const {
  std::u16string text;
  for (uint64_t i = 0; i < Size() / 2; ++i) {
    const char16_t unit = Unit(i);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

uint16_t KivEnigmaStringUtf16::IsSame(const KivEnigmaData& other, KivEnigmaCache&) const {
  const auto* string = dynamic_cast<const KivEnigmaStringUtf16*>(&other);
  if (string == nullptr) {
    KivException::Raise(
        KivAppError("short __cdecl KivEnigmaStringUtf16::IsSame(const class KivEnigmaData &,class "
                    "KivEnigmaCache &) const",
                    "dynamic_cast failed."));
    return 0;
  }
  // The loop ends at the latest past the end of both buffers, where Unit gives 0 for each.
  // Whatever follows a terminator plays no part.
  for (uint64_t i = 0;; ++i) {
    const char16_t mine = Unit(i);
    if (mine != string->Unit(i)) return 0;
    if (mine == 0) return 1;
  }
}

KivOtherStringUtf16::KivOtherStringUtf16(uint32_t tag, uint16_t cmper1)
    : KivEnigmaStringUtf16(tag, static_cast<int16_t>(cmper1), -1) {
  Reset(0);
}

const char16_t* KivOtherStringUtf16::SetString(const char16_t* text) {
  uint64_t units = 0;
  while (text != nullptr && text[units] != 0) ++units;
  if (units == 0) SetSize(0);
  // Two units need 2 * 2 + 2 = 6 bytes with the terminator. If the resize is refused, nothing is
  // copied and the answer is whatever buffer remains.
  if (units == 0 || !SetSize(2 * units + 2)) return Data() ? static_cast<const char16_t*>(Data()) : u"";
  std::memcpy(Data(), text, 2 * units);
  std::memset(static_cast<uint8_t*>(Data()) + 2 * units, 0, 2);
  return static_cast<const char16_t*>(Data());
}
