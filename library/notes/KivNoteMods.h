// A note's changed notehead (KivNoteheadMods, "nc\2E") and changed accidental (KivAccidentalMods, "hA\2E"):
// entry bit 0x400000, shared with the note alterations (KivNoteAlts) and percussion codes. Both begin with a
// size after the note id: 100 % counts as no change, and a cleared detail takes it. Copied into another
// document, the detail's own font is named there by the same font's number.
#pragma once

#include <cstdint>

#include "library/notes/KivEntryRecordWrappers.h"

// What the two kinds share, over their record wrappers.
template <typename Base>
class KivSizedNoteMods : public Base {
 public:
  using Base::Base;

  void Clear(int16_t inci) override;
  // No change: the note id aside, a size of 0 or 100 and every other byte 0.
  uint16_t IsDataZero() const override;
  // The other's data (the same kind only), this note's id, and the source's own font named in this
  // document.
  uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keep) override;
  // A note-alteration, notehead or accidental record at inci 0 keeps the shared bit.
  uint16_t HasAnyRecord() override;
  uint16_t IsEntryAttribute() const override { return 1; }

 protected:
  // The context of the error a copy from another kind leaves.
  virtual const char* CopyContext() const = 0;
};

class KivNoteheadMods : public KivSizedNoteMods<KivNoteheadModsBase> {
 public:
  explicit KivNoteheadMods(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1)
      : KivSizedNoteMods(entry, inci) {}
  KivNoteheadMods* Clone() const override { return new (std::nothrow) KivNoteheadMods(*this); }

 protected:
  const char* CopyContext() const override {
    return "short __cdecl KivNoteheadMods::CopyAttributes(const class KivEntryDetail &,const short)";
  }
};

class KivAccidentalMods : public KivSizedNoteMods<KivAccidentalModsBase> {
 public:
  explicit KivAccidentalMods(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1)
      : KivSizedNoteMods(entry, inci) {}
  KivAccidentalMods* Clone() const override { return new (std::nothrow) KivAccidentalMods(*this); }

 protected:
  const char* CopyContext() const override {
    return "short __cdecl KivAccidentalMods::CopyAttributes(const class KivEntryDetail &,const short)";
  }
};
