// KivTuplet: the tuplet that starts on an entry ("PT\3E"; presence bit 0x80000 of the entry's flag word):
// `number` x `unit` in the time of `referenceNumber` x `referenceUnit`. Two tuplets are the same when both
// products are equal; a tuplet without a number or a unit is empty (a commit deletes it).
//
// The option turns on the duration test of the copy: with it a tuplet carries its source's note value to
// the entry it is copied to only when its reference span fits that entry.
#pragma once

#include <cstdint>

#include "library/notes/KivEntryRecordWrappers.h"

class KivTuplet : public KivTupletBase {
 public:
  // The tuplet of an entry, not loaded (inci -1, data zero).
  explicit KivTuplet(const KivEntryPtr& entry = KivEntryPtr(), uint16_t option = 0)
      : KivTupletBase(entry, -1), option_(option) {}
  KivTuplet(const KivEntryPtr& entry, const void* /*unused*/, uint16_t option) : KivTuplet(entry, option) {}

  int16_t Number() const { return Record().number; }
  int16_t Unit() const { return Record().unit; }
  int16_t ReferenceNumber() const { return Record().referenceNumber; }
  int16_t ReferenceUnit() const { return Record().referenceUnit; }
  void SetRatio(int16_t number, int16_t unit, int16_t referenceNumber, int16_t referenceUnit);
  // The tuplet's span and the span it replaces (EDU), as unsigned products.
  uint32_t Span() const;
  uint32_t ReferenceSpan() const;
  uint16_t Option() const { return option_; }

  // Another kind of detail: error 29999 ("dynamic_cast failed."), 0.
  uint16_t IsSame(const KivEntryDetail& other) const override;
  // The other tuplet's record; with keepRatio this tuplet's four numbers stay.
  uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keepRatio) override;
  uint16_t IsDataZero() const override { return Number() == 0 || Unit() == 0 ? 1 : 0; }
  // With the option: whether the reference span (as a 16-bit number) fits the entry's note value.
  uint16_t TakesSourceNoteValue() const override;

 private:
  [[maybe_unused]] int16_t reserved_ = -1;
  uint16_t option_;
};
