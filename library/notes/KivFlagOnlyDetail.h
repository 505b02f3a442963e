// KivFlagOnlyDetail: an entry detail that is bits of the entry's flag word alone, with no record: a frozen
// stem (0x101 frozen up, 0x100 frozen down), a stem reversal (0x10, 0x8) and the primary beam break (0x800,
// KivPrimaryBeamBreak). The copy engine carries it as the state of those bits: a copy makes the target's
// bits the source's (CopyEntryFlags; a kind without a test mask only adds its bit), a clear removes them
// (the delete path), and committing one leaves the bits alone. Every such detail is the same as any other,
// never empty, means something at every entry, and is one per entry.
#pragma once

#include <cstdint>

#include "library/notes/KivEntryRecordWrappers.h"

template <typename Base>
class KivFlagOnlyDetail : public Base {
 public:
  explicit KivFlagOnlyDetail(const KivEntryPtr& entry = KivEntryPtr()) : Base(entry) {}

  uint16_t IsSame(const KivEntryDetail& /*other*/) const override { return 1; }
  uint16_t CopyAttributes(const KivEntryDetail& /*other*/, uint16_t /*keep*/) override { return 1; }
  uint16_t IsDataZero() const override { return 0; }
  uint16_t SetsEntryFlags() const override { return 0; }
  uint16_t CopyEntryFlags(const KivEntryDetail& source, KivEntryPtr& target) override {
    return this->CopyFlagState(source, target);
  }
  uint16_t AppliesHere() const override { return 1; }
  uint16_t DeleteWhenSourceMissing() const override { return 1; }
  uint16_t IsEntryAttribute() const override { return 1; }
  uint16_t UsesInciZero() const override { return 1; }
};

// A frozen stem: frozen up (0x101) or down (0x100), under the test mask 0x101.
using KivFrozenStem = KivFlagOnlyDetail<KivNullDetailMask101Record>;
// The two stem reversals, each its bit.
using KivStemReversal10 = KivFlagOnlyDetail<KivNullDetailMask10Record>;
using KivStemReversal8 = KivFlagOnlyDetail<KivNullDetailMask8Record>;
