/*
 * Compares tuplets by the products of their fields rather than field by field, copies one tuplet's
 * record over another's, and tests the reference product against an entry's duration.
 */
#include "library/notes/KivTuplet.h"

#include "library/base/KivErrors.h"

void KivTuplet::SetRatio(int16_t number, int16_t unit, int16_t referenceNumber, int16_t referenceUnit) {
  Record().number = number;
  Record().unit = unit;
  Record().referenceNumber = referenceNumber;
  Record().referenceUnit = referenceUnit;
}

uint32_t KivTuplet::Span() const {
  // Going through uint16_t first stops a negative field from sign-extending; the 32-bit product
  // then can't overflow.
  return static_cast<uint32_t>(static_cast<uint16_t>(Number())) * static_cast<uint16_t>(Unit());
}

uint32_t KivTuplet::ReferenceSpan() const {
  return static_cast<uint32_t>(static_cast<uint16_t>(ReferenceNumber())) *
         static_cast<uint16_t>(ReferenceUnit());
}

uint16_t KivTuplet::IsSame(const KivEntryDetail& other) const {
  const auto* tuplet =
      KivCastOrRaise<KivTuplet>(other, "short __cdecl KivTuplet::IsSame(const class KivEntryDetail &) const");
  if (tuplet == nullptr) return 0;
  // Differently written ratios can match: 3 x 512 and 6 x 256 both give 1536.
  return Span() == tuplet->Span() && ReferenceSpan() == tuplet->ReferenceSpan() ? 1 : 0;
}

uint16_t KivTuplet::CopyAttributes(const KivEntryDetail& other, uint16_t keepRatio) {
  const auto* tuplet = KivCastOrRaise<KivTuplet>(
      other, "short __cdecl KivTuplet::CopyAttributes(const class KivEntryDetail &,const short)");
  if (tuplet == nullptr) return 0;
  // Saved by value, because the next assignment overwrites all four numbers that keepRatio puts
  // back.
  const EDTTuplet2005 mine = Record();
  Record() = tuplet->Record();
  if (keepRatio) SetRatio(mine.number, mine.unit, mine.referenceNumber, mine.referenceUnit);
  return 1;
}

uint16_t KivTuplet::TakesSourceNoteValue() const {
  const EXENTRY* entry = EntryPointer().Entry();
  if (option_ == 0 || entry == nullptr) return 0;
  // An equal span still fits: 2 x 512 against a duration of 1024 gives 1.
  return static_cast<int16_t>(ReferenceSpan()) <= entry->duration ? 1 : 0;
}
