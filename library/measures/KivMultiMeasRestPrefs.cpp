/*
 * Carries the shape that the preference record names through the serialized image as dependent 2,
 * because a shape number has meaning only in its own document: the plain record put leaves the
 * number alone and the dependent put sets it.
 */
#include "library/measures/KivMultiMeasRestPrefs.h"

#include <algorithm>

#include "library/measures/KivShape.h"

void KivMultiMeasRestPrefs::PutDataBlock(const void* data, uint32_t size) {
  const uint16_t shape = Record().shape;
  KivMultiMeasRestPrefsBase::PutDataBlock(data, size);
  Record().shape = shape;
}

int32_t KivMultiMeasRestPrefs::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer,
                                                            int32_t size) {
  if (id != kShapeDependent) return 0;
  KivShape shape(static_cast<int16_t>(Record().shape));
  return static_cast<int32_t>(
      std::min<uint32_t>(shape.GetSerializedItem(buffer, KivDependentBytes(size)), INT32_MAX));
}

uint16_t KivMultiMeasRestPrefs::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                             int32_t size) {
  if (id != kShapeDependent) return 0;
  const uint32_t bytes = KivDependentBytes(size);
  KivShape target(-1), scratch(-1);
  Record().shape = target.ResolveTargetRecord(data, bytes, scratch, 0, 0);
  // Number 0 passes only when the item names nothing; otherwise it means a named shape couldn't be
  // put.
  return Record().shape != 0 || KivItemNamesNothing(data, bytes) ? 1 : 0;
}
