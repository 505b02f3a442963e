// A record as serialized fields and as a stored item.
#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivEnigmaData.h"
#include "library/enigma/KivRecordUndo.h"

namespace {
// Field 2 has this width in layouts of version 2 and later. It is also the most that a version
// word is read from or written to a buffer.
constexpr uint32_t kVersionFieldBytes = 4;
}

// From version 2 on, field 2 holds the version word, so the dependents' fields sit one higher.
// Field 3 of a version 2 layout is dependent id 2, while in version 1 field 2 itself is id 2.
int16_t KivEnigmaData::DependentId(int16_t field, uint16_t version) {
  return version >= 2 ? static_cast<int16_t>(field - 1) : field;
}

// An empty record has no fields, so every size is 0. Dependent fields are measured by the same
// call that GetField writes them with, here given no buffer.
int32_t KivEnigmaData::GetFieldSize(int16_t field, uint16_t version) {
  if (DataSize() == 0 || field < 1) return 0;
  if (field == 1) return DataSize();
  if (field == 2 && version >= 2) return kVersionFieldBytes;
  return GetSerializedDependentStruct(DependentId(field, version), version, nullptr, 0);
}

uint16_t KivEnigmaData::GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) {
  if (DataSize() == 0 || field < 1 || buffer == nullptr) return 0;
  if (field == 1) {
    GetData(buffer, size);
    return 1;
  }
  // The argument only selects the layout; the word written is the record's own version_.
  if (field == 2 && version >= 2) {
    uint8_t word[kVersionFieldBytes];
    // Shifting puts the low byte first whatever the machine's byte order: 0x0102 becomes 02 01 00
    // 00. A buffer shorter than four bytes gets just the low ones.
    for (uint32_t i = 0; i < kVersionFieldBytes; ++i) word[i] = static_cast<uint8_t>(version_ >> (8 * i));
    std::memcpy(buffer, word, std::min(size, kVersionFieldBytes));
    return 1;
  }
  // The size is capped before the cast because a value above INT32_MAX would turn negative.
  const int32_t written =
      GetSerializedDependentStruct(DependentId(field, version), version, buffer,
                                   static_cast<int32_t>(std::min<uint32_t>(size, INT32_MAX)));
  return written > 0 ? 1 : 0;
}

// Reads back what GetField lays out, with storedVersion choosing the layout. An empty field 1
// leaves the data as it is and still counts as put.
uint16_t KivEnigmaData::PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) {
  if (field == 1) {
    if (size >= 1) PutDataBlock(data, size);
    return 1;
  }
  if (field == 2 && storedVersion >= 2) {
    uint32_t stored = 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Bytes that aren't there count as 0, so the two bytes 02 01 give 0x0102. Missing data gives
    // 0, which still has to pass the version check below.
    for (uint32_t i = 0; bytes != nullptr && i < std::min(size, kVersionFieldBytes); ++i)
      stored |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    // Checked before SetVersion, so a refused word leaves the record's version unchanged.
    if (!IsVersionSupported(stored)) {
      KivException::Raise(KivSerialVersionFinaleError("KivEnigmaData::PutField"));
      return 0;
    }
    SetVersion(stored);
    return 1;
  }
  return PutSerializedDependentStruct(DependentId(field, storedVersion), storedVersion, data,
                                      static_cast<int32_t>(std::min<uint32_t>(size, INT32_MAX)));
}

uint16_t KivEnigmaData::PutFieldToCache(int16_t field, uint16_t storedVersion, const void* data,
                                        uint32_t size, KivEnigmaCache& cache) {
  if (field == 1) {
    if (size > 0) SetData(data, size);
    if (Cmper1() == 0 || Cmper1() == 0xFFFF) return 1;  // no number: nothing to cache it under
    return CacheThis(cache, 0, 1);
  }
  if (field == 2 && storedVersion >= 2) {
    PutField(field, storedVersion, data, size);  // a refused word stays pending and the old word stays
    // An item cached earlier, when field 1 was put, holds the version the record had then. It is
    // looked up by the record's key and given the current one; with no such item, nothing is done.
    if (cache.HasItems()) {
      KivEnigmaKey key;
      const uint16_t length = FillKey(key);
      if (KivEnigmaCacheItem* item = cache.Find(tag_, key, PackedCmpers(), length)) item->version = version_;
    }
    return 1;
  }
  return CacheSerializedDependentStruct(DependentId(field, storedVersion), storedVersion, data,
                                        static_cast<int32_t>(std::min<uint32_t>(size, INT32_MAX)), cache);
}

// Answers the item's full size even when the buffer is missing or smaller, so a call without a
// buffer measures. A record with no usable number, or one that doesn't load, becomes a single 0
// byte, which ResolveTargetRecord takes as no record for a raw image.
uint32_t KivEnigmaData::GetSerializedItem(void* buffer, uint32_t size) {
  if (Cmper1() >= 1 && Cmper1() <= 0xFFFE && Load()) {
    if (UsesSerializedImage()) {
      if (buffer != nullptr) GetSerialized(*this, buffer, size, 0);
      return SerializedSize(*this);
    }
    if (buffer != nullptr) GetData(buffer, size);
    return DataSizeRaw();
  }
  if (buffer != nullptr && size >= 1) *static_cast<uint8_t*>(buffer) = 0;
  return 1;
}

// Only a serialized image can be refused here; raw bytes are taken as they are and answer 1.
uint16_t KivEnigmaData::FillFromItem(const void* image, uint32_t size) {
  if (UsesSerializedImage()) return PutSerialized(*this, image, size);
  SetData(image, size);
  return 1;
}

// Answers the cmper1 of the record that the image stands for, or 0. Unless forceNew is set, an
// equal record of the document is looked for first; a new one is made only when none matches and
// noFallback is 0.
uint16_t KivEnigmaData::ResolveTargetRecord(const void* image, uint32_t size, KivEnigmaData& scratch,
                                            uint16_t forceNew, uint16_t noFallback) {
  if (image == nullptr) return 0;
  if (UsesSerializedImage() ? size < KivSerializableObject::kHeaderBytes
                            : size < 1 || (size == 1 && *static_cast<const uint8_t*>(image) == 0))
    return 0;
  if (!forceNew) {
    scratch.SetScratch(1);
    if (!scratch.FillFromItem(image, size)) return 0;  // a damaged item matches nothing
    if (FindMatchingRecordInDocument(scratch, 0)) return Cmper1();
    if (noFallback) return 0;
    ClearData(-1);
  }
  // The record and what its image makes on the way (the records it names: a category, a text block) as one.
  KivRecordUndo made;
  // The inner block ends the keeping before Undo can run. Commit is reached only when the image
  // was put, and both run inside the block so that what either creates can be taken back.
  uint16_t done = 0;
  {
    const KivRecordUndo::KeepsCreates keeping(made);
    done = FillFromItem(image, size) && Commit();
  }
  if (done) return Cmper1();
  made.Undo();
  return 0;
}

// A 0 means that nothing was loaded or that the dependents aren't valid; notSerializable tells the
// two apart. A buffer that is too small gets nothing, but the needed size is still answered. To
// fetch the record just measured, call again with loadNext 0, since a set loadNext calls LoadNext
// once more.
uint32_t KivEnigmaData::LoadAndGetSerialized(void* buffer, uint32_t capacity, uint16_t loadNext,
                                             uint16_t* notSerializable) {
  if (notSerializable != nullptr) *notSerializable = 0;
  if (!(loadNext ? LoadNext() : Load())) return 0;
  if (!HasValidDependents()) {
    if (notSerializable != nullptr) *notSerializable = 1;
    return 0;
  }
  const uint32_t size = SerializedSize(*this);
  if (buffer != nullptr && capacity >= size) GetSerialized(*this, buffer, size, 0);
  return size;
}

uint16_t KivEnigmaData::PutAndCommitSerialized(const void* image, uint32_t size, uint16_t loadFirst,
                                               uint16_t commit, uint16_t acceptMissing, KivEnigmaData* probe,
                                               uint16_t exactOnly, uint16_t lastNumber, uint16_t probeOnly) {
  if (probe != nullptr) {
    // The probe is no record of the document: its image, and what the image carries, go into a cache of
    // images (a cache of the document takes loaded records only, and would refuse a probe with a number).
    KivEnigmaCache cache(KivEnigmaCache::kImagesDocument, 0, 0);
    if (PutSerializedToCache(*probe, image, size, cache)) {
      // The search runs under the probe's version. A match that ends the call keeps that version;
      // otherwise the old one is put back before the image is written.
      const uint32_t version = version_;
      SetVersion(probe->Version());
      const uint16_t found = FindMatchingRecord(*probe, cache, exactOnly, lastNumber);
      // With probeOnly a match doesn't end the call: the image is still put into this wrapper
      // below.
      if (found && !probeOnly) return 1;
      SetVersion(version);
      if (!found) ClearData(-1);
    }
  }
  // A record that can't be loaded stops the call unless acceptMissing allows the image to be put
  // without one.
  if (!IsLoaded() && loadFirst && !Load() && !acceptMissing) return 0;
  // What the image's fields make on the way (the records they name, resolved into the document) goes again
  // when the image can't be put or the record can't be committed.
  KivRecordUndo made;
  uint16_t put = 0;
  {
    const KivRecordUndo::KeepsCreates keeping(made);
    put = PutSerialized(*this, image, size);
  }
  if (!put) {
    KivException::Raise(KivAppError("KivEnigmaData::PutAndCommitSerialized", "PutSerialized failed."));
    made.Undo();
    return 0;
  }
  if (!commit || Commit()) return 1;
  made.Undo();
  return 0;
}
