// KivEnigmaVarLen: a record whose data block has no fixed size (raw texts, shapes, text expressions, and the
// arrays and strings that the host keeps as chains of small records). The data block is an owned buffer
// that grows and shrinks with the record, never below MinimumSize.
//
// Key block: a tag whose upper half is 0x6474 (a detail tag) is keyed by cmper1, cmper2, inci; every other
// tag by cmper1, inci.
//
// Built so far: the buffer, the keys, SetData, Reset, ClearData and IsSame. The host's size query in Load,
// the walks and the chained storage of arrays come with the records that need them.
#pragma once

#include <cstdint>

#include "library/enigma/KivEnigmaData.h"
#include "library/framework/KivVarLenStruct.h"

class KivEnigmaVarLen : public KivEnigmaData, public KivVarLenStruct<void> {
 public:
  KivEnigmaVarLen(uint32_t tag, int16_t cmper1, int16_t cmper2);

  using KivEnigmaData::IsEmpty;

  void* GetDataBuffer() override { return Data(); }
  uint32_t DataSizeRaw() const override;
  uint16_t FillKey(KivEnigmaKey& key) const override;
  void TakeKey(const KivEnigmaKey& key) override;
  uint16_t KeyEquals(const KivEnigmaKey& key) const override;

  // Resizes the buffer to the size first (0 when that fails), then copies.
  void SetData(const void* source, uint32_t size) override;
  void Reset(int16_t inci) override;
  void ClearData(int16_t inci) override;
  // Both buffers empty: equal; one empty: not; else the same length and bytes. The other record must be
  // variable-length too.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;

  // Never below MinimumSize.
  uint16_t SetSize(uint64_t bytes) override;

  virtual uint16_t HasNoCmper1() const { return Cmper1() == 0xFFFF; }
  virtual uint32_t MinimumSize() const { return 0; }

 protected:
  bool IsDetailTag() const { return (Tag() >> 16) == 0x6474; }
};
