// The record bindings. Loads and saves are routed: the emulated preference tags are served by the library
// itself, and the fret-instrument record gets the host's old treatment of a partly filled buffer.
#include <algorithm>
#include <cstring>

#include "library/enigma/KivEmulatedPrefs.h"
#include "library/framework/KivFx.h"
#include "library/framework/KivHostBinding.h"

namespace {

constexpr uint32_t kFretInstrumentTag = 0x4F156649;
constexpr uint32_t kFretInstrumentSize = 252;
// Saves of the emulated tags under an older version word than this go to the host as they are.
constexpr uint32_t kEmulatedSaveVersion = 0x08000000;

uint16_t HostLoad(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version) {
  auto* load = KIV_HOST_FUNCTION(FX_LoadEData);
  return load ? load(tag, key, data, size, version) : 0;
}

}  // namespace

uint16_t FX_LoadEData(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version) {
  if (KivIsEmulatedPrefTag(tag)) return KivEmulatedPrefLoad(tag, data, size);
  if (tag == kFretInstrumentTag && data) {
    // Only the part of the record that fits the caller's buffer is cleared.
    const uint32_t cleared = size ? std::min(kFretInstrumentSize, *size) : 0;
    std::memset(data, 0, cleared);
    if (!HostLoad(tag, key, data, size, version)) {
      const auto* bytes = static_cast<const uint8_t*>(data);
      return std::any_of(bytes, bytes + cleared, [](uint8_t b) { return b != 0; }) ? 1 : 0;
    }
  }
  return HostLoad(tag, key, data, size, version);
}

uint16_t FX_SaveEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  if (KivIsEmulatedPrefTag(tag) && version >= kEmulatedSaveVersion)
    return KivEmulatedPrefSave(tag, data, size);
  auto* save = KIV_HOST_FUNCTION(FX_SaveEData);
  return save ? save(tag, key, data, size, version) : 0;
}

uint16_t FX_CreateEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  auto* create = KIV_HOST_FUNCTION(FX_CreateEData);
  return create ? create(tag, key, data, size, version) : 0;
}

uint16_t FX_DeleteEData(uint32_t tag, void* key, uint32_t version) {
  auto* remove = KIV_HOST_FUNCTION(FX_DeleteEData);
  return remove ? remove(tag, key, version) : 0;
}

uint16_t FX_NextEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  auto* next = KIV_HOST_FUNCTION(FX_NextEData);
  return next ? next(tag, key, data, size, version) : 0;
}

uint16_t FX_PreviousEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  auto* previous = KIV_HOST_FUNCTION(FX_PreviousEData);
  return previous ? previous(tag, key, data, size, version) : 0;
}

uint16_t FX_SaveTGF(void* frame) {
  // The frame is normalised before the host sees it (frames and entries).
  return KivCallHost(KIV_HOST_FUNCTION(FX_SaveTGF), uint16_t{0}, frame);
}
