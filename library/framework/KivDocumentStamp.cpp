// Read with a plain record load; the general-preferences wrapper will take this over.
#include "library/framework/KivDocumentStamp.h"

#include <cstring>

#include "library/framework/KivFx.h"

namespace {
constexpr uint32_t kGeneralPrefsTag = 0x70666770;  // "pgfp"
constexpr uint32_t kGeneralPrefsSize = 76;
constexpr uint32_t kStampOffset = 30;
}  // namespace

uint16_t GeneralPrefsDocumentStamp() {
  int16_t key = 0;
  uint8_t record[kGeneralPrefsSize] = {};
  uint32_t size = kGeneralPrefsSize;
  if (!FX_LoadEData(kGeneralPrefsTag, &key, record, &size, kKivInterfaceVersion)) return 0;
  uint16_t stamp = 0;
  std::memcpy(&stamp, record + kStampOffset, sizeof stamp);
  return stamp;
}
