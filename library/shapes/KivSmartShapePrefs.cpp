/*
 * Moves the preferences between documents without trusting line numbers, which mean something only
 * in their own document: each line travels as its full definition and is resolved to a local
 * number when it is put back.
 */
#include "library/shapes/KivSmartShapePrefs.h"

#include <algorithm>
#include <cstring>

#include "library/shapes/KivCustomLineDefinition.h"

uint16_t* KivSmartShapePrefs::LineOfDependent(int16_t id) {
  if (id < kFirstLineDependent || id >= kFirstLineDependent + kLines) return nullptr;
  return &Record().customLines[id - kFirstLineDependent];
}

void KivSmartShapePrefs::PutDataBlock(const void* data, uint32_t size) {
  uint16_t lines[kLines];
  // The numbers in the incoming block belong to its source, so the current ones are saved around
  // the base call.
  std::memcpy(lines, Record().customLines, sizeof lines);
  KivSmartShapePrefsBase::PutDataBlock(data, size);
  std::memcpy(Record().customLines, lines, sizeof lines);
}

int32_t KivSmartShapePrefs::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  const uint16_t* line = LineOfDependent(id);
  if (line == nullptr) return 0;
  KivCustomLineDefinition definition(static_cast<int16_t>(*line));
  return static_cast<int32_t>(
      std::min<uint32_t>(definition.GetSerializedItem(buffer, KivDependentBytes(size)), INT32_MAX));
}

uint16_t KivSmartShapePrefs::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                          int32_t size) {
  uint16_t* line = LineOfDependent(id);
  if (line == nullptr) return 0;
  const uint32_t bytes = KivDependentBytes(size);
  // An unresolved line leaves 0 in the record; that counts as success only when the item names no
  // line.
  KivCustomLineDefinition target(-1), scratch(-1);
  *line = target.ResolveTargetRecord(data, bytes, scratch, 0, 0);
  return *line != 0 || KivItemNamesNothing(data, bytes) ? 1 : 0;
}
