// KivEnigmaVarArray: an array or string that the host keeps as a chain of small fixed-size records of one
// key, at inci 0, 1, 2 ... (RecordSize bytes each, 12 unless a class says otherwise). The record reads the
// chain into one buffer and writes the buffer back record by record; a shorter value removes the records
// that an earlier, longer one left behind.
//
// Detail tags (upper half 0x6474) with 12-byte records carry the key's cmper2 in the sixth 16-bit word of
// each record image: a chain may run on into the next cmper2 of its cmper1.
//
//   KivEnigmaVarArrayTemplate<element type>    an array of elements of a type
#pragma once

#include <cstdint>

#include "library/enigma/KivEnigmaVarLen.h"
#include "library/host/KivHostRecords.h"

class KivEnigmaVarArray : public KivEnigmaVarLen {
 public:
  static constexpr uint64_t kNoCap = UINT64_MAX;
  static constexpr uint64_t kNotCounted = UINT64_MAX;

  KivEnigmaVarArray(uint32_t tag, int16_t cmper1, int16_t cmper2);

  // Reads the whole chain (already loaded: 1). With trimming on, the value is then cut after the last of
  // the leading valid elements.
  uint16_t Load() override;
  // The chain of the next key (a loaded chain is passed over whole).
  uint16_t LoadNext() override;
  // Writes the buffer (at most the byte cap) over the chain and removes the records left over. The chain is
  // read first: a write or delete the host refuses puts it back as it was (0), and a chain the host holds
  // but doesn't give is not written over (0).
  uint16_t Save() override;
  // Adds the chain anew; the key the host gave it is taken and the chain loaded.
  uint16_t Create() override;
  // Removes the chain from the wrapper's inci on. 1 also when there was nothing to remove; 0 when a record of
  // the chain is still there afterwards (the host refused to delete it): the wrapper is then left as it was.
  uint16_t Delete() override;
  void Reset(int16_t inci) override;

  // Bytes per host record of the chain (12 at most).
  virtual uint32_t RecordSize() const { return 12; }
  virtual uint16_t IsElementValid(uint64_t /*index*/) const { return 1; }
  // Bytes per element: what trimming counts in.
  virtual uint32_t ElementSize() const { return 2; }

  uint64_t ByteCap() const { return byteCap_; }
  void SetByteCap(uint64_t cap) { byteCap_ = cap; }
  uint16_t Trims() const { return trim_; }
  void SetTrim(uint16_t trim) { trim_ = trim; }
  uint64_t CountedElements() const { return elementCount_; }

  // Sizes the buffer to whole records: ceil(bytes / RecordSize) records; 0 stays 0.
  uint16_t ResizeToRecords(uint64_t bytes);

 private:
  // Whether chain records are kept under the next cmper2 too (details with whole 12-byte records).
  bool Follows() const { return IsDetailTag() && RecordSize() >= 12; }

  uint64_t byteCap_ = kNoCap;
  uint16_t trim_ = 0;
  uint64_t elementCount_ = kNotCounted;
};

template <typename T>
class KivEnigmaVarArrayTemplate : public KivEnigmaVarArray {
 public:
  using Element = T;

  KivEnigmaVarArrayTemplate(uint32_t tag, int16_t cmper1, int16_t cmper2)
      : KivEnigmaVarArray(tag, cmper1, cmper2) {}

  uint32_t ElementSize() const override { return sizeof(T); }

  T* Elements() { return static_cast<T*>(Data()); }
  const T* Elements() const { return static_cast<const T*>(Data()); }
  uint64_t ElementCount() const { return Size() / sizeof(T); }
};

// Moves a chain of records between the host and a buffer, record by record from the key (which the call
// advances). Modes: load (the first record at the key, the rest by walking on while the cmper1 stays, and for
// small detail records the cmper2 too), save (each record written, created where it is missing), next (the
// record after the key), create (each record added). Without a buffer a load measures the chain. Answers the
// bytes moved (0: nothing); the buffer's bytes that no record filled are zeroed (not in save mode).
enum class KivChainMode : uint16_t { kLoad = 0, kSave = 1, kNext = 2, kCreate = 3 };
uint64_t TransferChainedEData(KivChainMode mode, uint32_t tag, KivEnigmaKey& key, void* buffer,
                              uint64_t bytes, uint32_t recordSize, uint32_t version = kKivInterfaceVersion);

// Deletes the records of a chain from an inci on (for detail chains with `follow`, on through every later
// record of the key's cmper1). Answers 1 when anything was deleted. `refused`, when given, tells whether a
// record that exists could not be deleted.
uint16_t DeleteChain(uint32_t tag, const KivEnigmaKey& key, uint16_t firstInci, uint16_t follow,
                     bool* refused = nullptr, uint32_t version = kKivInterfaceVersion);
