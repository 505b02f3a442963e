// KivArticulation: an articulation on an entry ("MIde", one record per articulation, numbered by inci;
// presence bit 0x200000 of the entry's flag word). Its record names an articulation definition
// (KivArticulationDefinition) and places the mark. Two articulations are the same when they name the same
// definition: within one document the same number, across documents (through the copy cache of the other's
// entry pointer) a definition that looks the same. Copying one into another document finds or creates such
// a definition there.
//
// Delete (the entry detail's) answers the host's answer: 0, with the record and the entry's presence bit
// left alone, when the host refuses to delete the record.
#pragma once

#include <cstdint>

#include "library/notes/KivEntryRecordWrappers.h"

class KivArticulation : public KivArticulationBase {
 public:
  // Hosts from this version on keep a word of each record's own at offset 12, set when it is created.
  static constexpr uint32_t kOwnWordVersion = 0x1A000000;

  explicit KivArticulation(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1)
      : KivArticulationBase(entry, inci) {}

  uint16_t Definition() const { return Record().definition; }
  void SetDefinition(uint16_t definition) { Record().definition = definition; }
  int16_t HorizontalOffset() const { return Record().horizontalOffset; }
  void SetHorizontalOffset(int16_t offset) { Record().horizontalOffset = offset; }
  int16_t VerticalOffset() const { return Record().verticalOffset; }
  void SetVerticalOffset(int16_t offset) { Record().verticalOffset = offset; }

  uint16_t IsSame(const KivEntryDetail& other) const override;
  // The other articulation's record; with keepDefinition this one's definition stays. The word each record
  // keeps for itself always stays.
  uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keepDefinition) override;
  // An articulation without a definition is empty (the rest of the record doesn't count).
  uint16_t IsDataZero() const override { return Record().definition == 0 ? 1 : 0; }
  // The definition number, as a signed 16-bit number.
  uint32_t ReferencedNumber() const override;
  uint16_t Create() override;
  // Caches the definition with its shapes.
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  // Finds or creates the source's definition in this document and names it.
  uint16_t CopyDependentStructs(const KivEntryDetail& source, KivEnigmaCache& cache,
                                uint16_t forceNew) override;
};
