// Two small note details: the percussion note a note stands for (KivPercNoteCode, "Cnde"; entry bit
// 0x400000, shared with the note alterations) and a note's changed augmentation dots (KivDotAlts, "odde";
// entry bit 0x1000, shared with the tie alterations).
#pragma once

#include <cstdint>

#include "library/notes/KivEntryRecordWrappers.h"

class KivPercNoteCode : public KivPercNoteCodeBase {
 public:
  explicit KivPercNoteCode(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1)
      : KivPercNoteCodeBase(entry, inci) {}

  KivPercNoteCode* Clone() const override { return new (std::nothrow) KivPercNoteCode(*this); }
  uint16_t HasAnyRecord() override;
  uint16_t IsEntryAttribute() const override { return 1; }
};

class KivDotAlts : public KivDotAltsBase {
 public:
  explicit KivDotAlts(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1)
      : KivDotAltsBase(entry, inci) {}

  KivDotAlts* Clone() const override { return new (std::nothrow) KivDotAlts(*this); }
  // A tie alteration (either end) or a dot alteration at inci 0 keeps the shared bit.
  uint16_t HasAnyRecord() override;
  uint16_t IsEntryAttribute() const override { return 1; }

  // Whether an entry has a record at inci 0 of a kind that shares bit 0x1000.
  static uint16_t AnyTieOrDotRecord(const KivEntryPtr& entry, uint32_t version);
};
