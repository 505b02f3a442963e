#include "library/enigma/KivEmulatedPrefs.h"

namespace {
constexpr uint32_t kTags[] = {
    0x70663035,  // "50fp"
    0x70664450,  // "PDfp"
    0x70664D53,  // "SMfp"
    0x70665349,  // "ISfp"
};
}  // namespace

bool KivIsEmulatedPrefTag(uint32_t tag) {
  for (uint32_t t : kTags)
    if (t == tag) return true;
  return false;
}

// The source-record tables are not built yet: until they are, an emulated preference reads as not found
// and a save as refused, and neither reaches the host.
uint16_t KivEmulatedPrefLoad(uint32_t, void*, uint32_t*) {
  return 0;
}
uint16_t KivEmulatedPrefSave(uint32_t, const void*, uint32_t) {
  return 0;
}
