// The font lookup by name in a document, with the scan for hosts that don't find the name themselves.
#include <string>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"

namespace {

constexpr uint32_t kNameUnits = 512;
constexpr uint16_t kMissing = 0xFFFF;

}  // namespace

uint16_t FX_FontNameToNum_UTF16(uint16_t document, const char16_t* name) {
  KivCurrentDocument current(document);
  uint16_t number = FX_FontNameToNum_UTF16(name);
  if (number != 0 || name == nullptr) return number;
  const std::u16string wanted(name);
  for (uint32_t font = 1; font < kMissing; ++font) {
    char16_t found[kNameUnits] = {};
    if (FX_FontNumToName_UTF16(static_cast<uint16_t>(font), found, kNameUnits) <= 0) break;
    found[kNameUnits - 1] = 0;
    if (wanted == found) return static_cast<uint16_t>(font);
  }
  return 0;
}
