// A note's changed notehead (KivNoteheadMods, "nc\2E") and changed accidental (KivAccidentalMods, "hA\2E"):
// entry bit 0x400000, shared with the note alterations (KivNoteAlts) and percussion codes.
// A size of 100 % counts as no change; cleared, a detail takes that size. Copied into another document, the
// detail's own font is named there by the same font's number.
#pragma once

#include <cstdint>

#include "library/entries/KivEntryRecordWrappers.h"

class KivNoteheadMods : public KivNoteheadModsBase {
 public:
  explicit KivNoteheadMods(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1)
      : KivNoteheadModsBase(entry, inci) {}

  KivNoteheadMods* Clone() const override { return new (std::nothrow) KivNoteheadMods(*this); }
  void Clear(int16_t inci) override;
  uint16_t IsDataZero() const override;
  uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keep) override;
  uint16_t HasAnyRecord() override;
  uint16_t IsEntryAttribute() const override { return 1; }
};

class KivAccidentalMods : public KivAccidentalModsBase {
 public:
  explicit KivAccidentalMods(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1)
      : KivAccidentalModsBase(entry, inci) {}

  KivAccidentalMods* Clone() const override { return new (std::nothrow) KivAccidentalMods(*this); }
  void Clear(int16_t inci) override;
  uint16_t IsDataZero() const override;
  uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keep) override;
  uint16_t HasAnyRecord() override;
  uint16_t IsEntryAttribute() const override { return 1; }
};
