/*
 * Presents part of a measure record as an item by working on an embedded copy of the whole record.
 * A read from the document also keeps a snapshot, which Commit compares with the copy to skip an
 * unchanged write. Delete loads, clears and commits in that order.
 */
#include "library/measures/KivMeasAttribute.h"

#include <cstring>

#include "library/enigma/KivEnigmaCache.h"

KivMeasAttribute::KivMeasAttribute(int16_t measure, KivRegion* region, KivEnigmaCache* copyCache)
    : KivMeasOther(0, measure, 0, kKivInterfaceVersion, 0, kNoFlagWord, region, copyCache),
      measure_(measure, false) {}

uint16_t KivMeasAttribute::LoadMeasureRecord() {
  // A record already loaded is kept, since a fresh read would overwrite values taken into it.
  if (measure_.IsLoaded()) return 1;
  const uint16_t loaded =
      ReadsThroughCache() ? measure_.LoadFromCache(*CopyCache(), nullptr, nullptr) : measure_.Load();
  // Only a record read from the document says what the document holds.
  readValid_ = loaded != 0 && !ReadsThroughCache();
  if (readValid_) read_ = measure_.Record();
  return loaded;
}

uint16_t KivMeasAttribute::Load() {
  const uint16_t loaded = cleared_ || Inci() != 0 ? 0 : LoadMeasureRecord();
  SetLoaded(loaded);
  return loaded;
}

uint16_t KivMeasAttribute::LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) {
  if (Inci() != 0) return 0;
  const uint16_t loaded = measure_.LoadFromCache(cache, targetKey, hasTarget);
  SetLoaded(loaded);
  return loaded;
}

uint16_t KivMeasAttribute::Commit() {
  if (readValid_ && measure_.IsLoaded() && std::memcmp(&read_, &measure_.Record(), sizeof read_) == 0)
    return 1;
  const uint16_t done = CommitRecordOf(measure_, "KivMeasAttribute::Commit");
  // A refused commit drops the snapshot, so a repeated Delete writes again instead of comparing.
  readValid_ = done != 0;
  if (readValid_) read_ = measure_.Record();
  return done;
}

uint16_t KivMeasAttribute::Delete() {
  // The measure record is read first when it isn't yet: the record committed must be the measure's own.
  if (Inci() != 0 || cleared_ || !LoadMeasureRecord()) return 0;
  ClearAttribute();
  if (!Commit()) return 0;
  SetLoaded(0);
  cleared_ = 1;
  return 1;
}

// Leaves cleared_ as it is: a deleted attribute still refuses Load after a reset.
void KivMeasAttribute::Reset(int16_t inci) {
  KivMeasOther::Reset(inci);
  measure_.Reset(0);
  readValid_ = false;
  targetOffset_ = 0;
}
