// KivEnigmaPref: a document preference record (one instance per tag and cmper1). It can be read and saved,
// never created or deleted through the wrapper. The key block is cmper1 alone (2 bytes).
#pragma once

#include <cstdint>

#include "library/enigma/KivEnigmaData.h"

class KivEnigmaPref : public KivEnigmaData {
 public:
  KivEnigmaPref(uint32_t tag, int16_t cmper1, uint32_t version)
      : KivEnigmaData(tag, cmper1, -1, 0, version, 1) {}
  ~KivEnigmaPref() override = default;

  // A preference is saved whether it was loaded or not, and whatever it holds: a preference whose every
  // byte is 0 is a setting like any other and is saved, not deleted.
  uint16_t Commit() override;
  uint16_t Create() override;  // refused
  uint16_t Delete() override;  // refused

  uint16_t FillKey(KivEnigmaKey& key) const override;
  void TakeKey(const KivEnigmaKey& key) override;
  uint16_t KeyEquals(const KivEnigmaKey& key) const override;
};
