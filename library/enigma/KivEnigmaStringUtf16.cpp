#include "library/enigma/KivEnigmaStringUtf16.h"

#include <cstring>

#include "library/framework/KivErrors.h"

char16_t KivEnigmaStringUtf16::Unit(uint64_t index) const {
  if (Data() == nullptr || index >= Size() / 2) return 0;
  char16_t unit;
  std::memcpy(&unit, static_cast<const uint8_t*>(Data()) + 2 * index, sizeof unit);
  return unit;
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
  for (uint64_t i = 0;; ++i) {
    const char16_t mine = Unit(i);
    if (mine != string->Unit(i)) return 0;
    if (mine == 0) return 1;
  }
}
