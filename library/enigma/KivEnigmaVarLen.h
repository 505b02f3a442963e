// KivEnigmaVarLen: a record whose data block has no fixed size (raw texts, shapes, text expressions, and the
// arrays and strings that the host keeps as chains of small records, KivEnigmaVarArray). The data block is an
// owned buffer that grows and shrinks with the record, never below MinimumSize: Load asks the host for the
// record's size first and sizes the buffer to it.
//
// Key block: a tag whose upper half is 0x6474 (a detail tag) is keyed by cmper1, cmper2, inci; every other
// tag by cmper1, inci.
//
//   KivEnigmaVarLenTemplate<element type, minimum size>    a record whose buffer holds elements of a type
#pragma once

#include <cstdint>

#include "library/base/KivVarLenStruct.h"
#include "library/enigma/KivEnigmaData.h"

class KivEnigmaVarLen : public KivEnigmaData, public KivVarLenStruct<void> {
 public:
  KivEnigmaVarLen(uint32_t tag, int16_t cmper1, int16_t cmper2);

  using KivEnigmaData::IsEmpty;

  void* GetDataBuffer() override { return Data(); }
  uint32_t DataSizeRaw() const override;
  uint16_t FillKey(KivEnigmaKey& key) const override;
  void TakeKey(const KivEnigmaKey& key) override;
  uint16_t KeyEquals(const KivEnigmaKey& key) const override;

  // Not loaded: asks the host for the record's size (a record of size 0 or none counts as missing), sizes
  // the buffer to it (at least MinimumSize) and loads the bytes.
  uint16_t Load() override;
  // The first record after the key (its key taken, then loaded); none: ClearData, 0.
  uint16_t LoadNext() override;
  // The same with LoadRecordOnly: a walk over the records that a companion failing to load doesn't end.
  uint16_t LoadNextRecordOnly();
  // The last record of the tag; none: ClearData, 0.
  uint16_t LoadLast() override;
  // The buffer is sized to the cached item first; an empty item, or memory that can't be had, gives 0.
  uint16_t LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) override;
  // Resizes the buffer to the size first (nothing happens when that fails), then copies.
  void SetData(const void* source, uint32_t size) override;
  // The buffer shrinks to MinimumSize (zero-filled), then the record's state is reset.
  void Reset(int16_t inci) override;
  void ClearData(int16_t inci) override;
  // Both buffers empty: equal; one empty: not; else the same length and bytes. The other record must be
  // variable-length too.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;

  // Never below MinimumSize.
  uint16_t SetSize(uint64_t bytes) override;

  // Becomes a copy of the other record: its document, tag, key, version word and state, and its bytes in a
  // buffer of their length (the old bytes are dropped; none are copied when that buffer can't be had).
  KivEnigmaVarLen& Assign(const KivEnigmaVarLen& other);

  virtual uint16_t HasNoCmper1() const { return Cmper1() == 0xFFFF; }
  virtual uint32_t MinimumSize() const { return 0; }

 protected:
  bool IsDetailTag() const { return IsDetailTag(Tag()); }
  // Takes the key of the first record after the key (none: ClearData, false).
  bool StepToNext();
  static bool IsDetailTag(uint32_t tag) { return (tag >> 16) == 0x6474; }
};

template <typename T, uint32_t Minimum>
class KivEnigmaVarLenTemplate : public KivEnigmaVarLen {
 public:
  using Element = T;

  KivEnigmaVarLenTemplate(uint32_t tag, int16_t cmper1, int16_t cmper2)
      : KivEnigmaVarLen(tag, cmper1, cmper2) {}

  uint32_t MinimumSize() const override { return Minimum; }

  // The buffer as elements (none without a buffer), and how many whole elements it holds.
  T* Elements() { return static_cast<T*>(Data()); }
  uint64_t ElementCount() const { return Size() / sizeof(T); }
};
