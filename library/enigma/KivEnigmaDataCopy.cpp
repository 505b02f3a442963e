// The record operations of a copy between documents: caching, loading from the cache, finding an equal
// record in the target, and the copy of a record with the definitions it depends on.
#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivEnigmaData.h"

namespace {
constexpr const char* kCopyContext = "KivEnigmaData::CopyWithDependents";
}

uint16_t KivEnigmaData::CacheThis(KivEnigmaCache& cache, uint16_t withDependents, uint16_t keepExisting) {
  constexpr const char* kContext = "KivEnigmaData::CacheThis";
  void* block = GetDataBuffer();
  if (block == nullptr) {
    KivException::Raise(KivAppError(kContext, "No data buffer exists."));
    return 0;
  }
  if (cache.DocumentId() < KivEnigmaCache::kImagesDocument) {
    if (cache.DocumentId() != FX_GetCurrentEnigmaDocument()) {
      KivException::Raise(KivAppError(kContext, "Wrong Enigma Document for Enigma Cache."));
      return 0;
    }
    if (!loaded_) return 0;
  }
  KivEnigmaKey key;
  const uint16_t length = FillKey(key);
  const uint16_t added = cache.Add(cache.DocumentId(), tag_, key, PackedCmpers(), length, version_, block,
                                   DataSizeRaw(), keepExisting);
  if (added && withDependents) return CacheDependentStructs(cache);
  return added;
}

uint16_t KivEnigmaData::CacheDetail(KivEnigmaCache& cache) {
  if (cache.DocumentId() != FX_GetCurrentEnigmaDocument()) {
    KivException::Raise(KivAppError("KivMeasOther::CacheDetail", "Wrong Enigma Document for Enigma Cache."));
    return 0;
  }
  Reset(-1);
  for (;;) {
    inci_ = static_cast<int16_t>(inci_ + 1);
    loaded_ = 0;
    if (!Load()) {
      Reset(-1);
      return 1;
    }
    if (!CacheThis(cache, 1, 1)) return 0;
  }
}

uint16_t KivEnigmaData::LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) {
  if (hasTarget != nullptr) *hasTarget = 0;
  void* block = GetDataBuffer();
  if (!loaded_ && block != nullptr) {
    if (cache.HasItems()) {
      KivEnigmaKey key;
      const uint16_t length = FillKey(key);
      if (const KivEnigmaCacheItem* item = cache.Find(tag_, key, PackedCmpers(), length)) {
        if (!item->data.empty()) std::memcpy(block, item->data.data(), std::min(DataSizeRaw(), item->Size()));
        const bool targeted = item->targetDocument != 0;
        if (hasTarget != nullptr) *hasTarget = targeted ? 1 : 0;
        if (targetKey != nullptr && targeted) *targetKey = item->targetKey;
        loaded_ = 1;
        if (item->version != version_) SetVersion(item->version);
      }
    }
  }
  if (loaded_) SetDocumentId(cache.DocumentId());
  return loaded_;
}

uint16_t KivEnigmaData::CacheTargetID(const KivEnigmaKey& targetKey, KivEnigmaCache& cache) {
  const uint16_t target = FX_GetCurrentEnigmaDocument();
  if (target == 0) {
    KivException::Raise(KivAppError("KivEnigmaCache::CacheTargetID", "No target document id."));
    return 0;
  }
  if (!cache.HasItems()) return 1;
  KivEnigmaKey key;
  const uint16_t length = FillKey(key);
  if (KivEnigmaCacheItem* item = cache.Find(tag_, key, PackedCmpers(), length)) {
    item->targetDocument = target;
    item->targetKey = targetKey;
  }
  return 1;
}

uint16_t KivEnigmaData::PutDependentToCache(const void* data, uint32_t size, KivEnigmaCache& cache,
                                            uint16_t serialized) {
  if (size > 0) {
    if (serialized) {
      if (!PutSerialized(*this, data, size)) return 0;
    } else {
      SetData(data, size);
    }
  }
  if (Cmper1() != 0 && Cmper1() != 0xFFFF) return CacheThis(cache, 0, 1);
  return 1;
}

uint16_t KivEnigmaData::FindMatchingRecord(const KivEnigmaData& source, KivEnigmaCache& cache,
                                           uint16_t exactOnly, uint16_t lastNumber) {
  // With exactOnly a loose match never counts, not even at key 0.
  auto matches = [&] { return exactOnly ? IsSameExact(source, cache) : IsSame(source, cache); };
  ClearDataZeroKeys();
  if (Load() && matches()) return 1;
  bool remembered = false;
  KivEnigmaKey key;
  while (LoadNext()) {
    if (Cmper1() > lastNumber) {
      Reset(-1);  // past the bound: nothing beyond it is taken
      break;
    }
    if (IsSameExact(source, cache)) return 1;
    if (!exactOnly && !remembered && IsSame(source, cache)) {
      FillKey(key);
      remembered = true;
    }
  }
  if (!remembered) return 0;
  TakeKey(key);
  Reset(Inci());
  return Load();
}

uint16_t KivEnigmaData::FindMatchingRecordInDocument(const KivEnigmaData& source, uint16_t exactOnly) {
  KivEnigmaCache cache(FX_GetCurrentEnigmaDocument(), 0, 0);
  return FindMatchingRecord(source, cache, exactOnly);
}

uint16_t KivEnigmaData::IsSameInDocument(const KivEnigmaData& other) const {
  KivEnigmaCache cache(FX_GetCurrentEnigmaDocument(), 0, 0);
  return IsSame(other, cache);
}

uint16_t KivEnigmaData::IsSameAsSource(KivEnigmaData& source, KivEnigmaCache& cache) {
  KivEnigmaKey targetKey;
  uint16_t hasTarget = 0;
  const uint16_t loaded =
      cache.IsSourceView() ? source.Load() : source.LoadFromCache(cache, &targetKey, &hasTarget);
  if (!loaded) return 0;
  if (hasTarget) return KeyEquals(targetKey);
  if (!Load() || !IsSame(source, cache)) return 0;
  KivEnigmaKey key;
  FillKey(key);
  source.CacheTargetID(key, cache);
  return 1;
}

uint16_t KivEnigmaData::IsSameReference(KivEnigmaData& source, KivEnigmaCache& cache) {
  auto numbered = [](uint16_t cmper1) { return cmper1 >= 1 && cmper1 <= 0xFFFE; };
  if (numbered(Cmper1()) && numbered(source.Cmper1()) && !cache.IsSourceView())
    return IsSameAsSource(source, cache);
  return Cmper1() == source.Cmper1();
}

// Copies the source record into the current (target) document; answers 1 with this wrapper holding (loaded)
// the record that stands for the source there:
// 1. A source in the target document (the cache's source view is current) is loaded from the document;
//    one elsewhere is taken from the cache, with the target key its earlier copy recorded (force new
//    forgets it, kNewOncePerSource keeps it). A missing source fails (29998, or "Source data not cached.")
//    or, without reportErrors, answers 1 and copies nothing.
// 2. A recorded copy is taken as it is; unless force new, an equal record of the target is taken.
// 3. Otherwise a new record: cleared (clearFirst), the source's attributes copied, the records it refers to
//    copied first (CopyDependentStructs, other documents only), committed, its key recorded in the cache,
//    and then what must follow the commit (CopyDependentStructsPostCommit, other documents only).
uint16_t KivEnigmaData::CopyWithDependents(KivEnigmaData& source, KivEnigmaCache& cache, uint16_t forceNew,
                                           uint16_t clearFirst, uint16_t reportErrors) {
  uint16_t hasTarget = 0;
  KivEnigmaKey targetKey;
  const bool sameDocument = cache.IsSourceView();
  if (sameDocument) {
    if (!source.Load()) {
      if (!reportErrors) return 1;
      KivException::Raise(KivLoadEDataFailed(kCopyContext, source.Tag()));
      return 0;
    }
  } else {
    if (!source.LoadFromCache(cache, &targetKey, &hasTarget)) {
      if (!reportErrors) return 1;
      KivException::Raise(KivAppError(kCopyContext, "Source data not cached."));
      return 0;
    }
    if (forceNew != 0 && forceNew != kNewOncePerSource) hasTarget = 0;
  }
  if (hasTarget) {
    TakeKey(targetKey);
    loaded_ = 0;  // a fresh read of the recorded copy, whatever this wrapper held before
    Load();
    return 1;
  }
  if (!forceNew && FindMatchingRecord(source, cache, 0)) {
    KivEnigmaKey key;
    FillKey(key);
    source.CacheTargetID(key, cache);
    return 1;
  }
  if (clearFirst) ClearData(-1);
  CopyAttributes(source);
  if (!sameDocument && !CopyDependentStructs(source, cache, static_cast<int16_t>(forceNew))) {
    KivException::Raise(KivAppError(kCopyContext, "CopyDependentStructs() failed."));
    return 0;
  }
  if (!Commit()) {
    KivException::Raise(KivCreateEDataFailed("KivEnigmaData::CommitWithTargetCache", tag_));
    return 0;
  }
  KivEnigmaKey key;
  FillKey(key);
  source.CacheTargetID(key, cache);
  if (sameDocument) return 1;
  if (!CopyDependentStructsPostCommit(source, cache, static_cast<int16_t>(forceNew))) {
    KivException::Raise(KivAppError(kCopyContext, "CopyDependentStructsPostCommit() failed."));
    return 0;
  }
  return 1;
}

uint16_t KivEnigmaData::CopyDependentItem(KivEnigmaData& source, KivEnigmaCache& cache, uint16_t forceNew,
                                          uint16_t* id) {
  if (source.Cmper1() == 0 || source.Cmper1() == 0xFFFF) return 1;
  if (!CopyWithDependents(source, cache, forceNew, 1, 1)) return 0;
  if (id != nullptr) *id = Cmper1();
  return 1;
}

uint16_t KivEnigmaData::CopyDependentItemId(KivEnigmaData& source, KivEnigmaCache& cache, uint16_t forceNew,
                                            uint16_t* id) {
  if (source.Cmper1() == 0 || source.Cmper1() == 0xFFFF) {
    if (id != nullptr) *id = source.Cmper1();
    return 1;
  }
  return CopyDependentItem(source, cache, forceNew, id);
}
