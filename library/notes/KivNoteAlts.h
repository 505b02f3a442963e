// KivNoteAlts: the note-level alterations of an entry ("SAde", at inci 0 only). Any two compare the same.
// The entry's presence bit (0x400000) is shared with the notehead, accidental and percussion details.
#pragma once

#include <cstdint>

#include "library/notes/KivEntryRecordWrappers.h"

class KivNoteAlts : public KivNoteAltsBase {
 public:
  explicit KivNoteAlts(const KivEntryPtr& entry = KivEntryPtr()) : KivNoteAltsBase(entry, 0) {}

  uint16_t IsSame(const KivEntryDetail& /*other*/) const override { return 1; }
  // A note-alteration, notehead, accidental or percussion-code record at inci 0 keeps the shared bit.
  uint16_t HasAnyRecord() override;
  uint16_t UsesInciZero() const override { return 1; }
  uint16_t AppliesHere() const override { return 1; }
  uint16_t IsEntryAttribute() const override { return 1; }

  // Whether an entry has a record at inci 0 of a kind that shares the bit 0x400000 (note alterations,
  // notehead or accidental changes, percussion codes).
  static uint16_t AnyAlterationRecord(const KivEntryPtr& entry, uint32_t version);
};
