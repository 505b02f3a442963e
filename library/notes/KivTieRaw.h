// The tie alterations of an entry's notes as the copy engine moves them (KivTieStartRaw: the records of
// ties that start on the notes, "sT\3E"; KivTieEndRaw: of ties that end on them, "eT\3E"), without the tie
// preferences and placement of KivTie. A tie can be its note's bit alone, without a record: a copy carries
// such a bit onto the target note. With recordsOnly the records alone are handled and the notes' tie bits are
// neither set nor cleared (only notes already tied take alterations); without it a clear removes the ties
// themselves.
#pragma once

#include <cstdint>
#include <new>

#include "library/notes/KivEntryRecordWrappers.h"
#include "library/notes/KivNoteCodes.h"

class KivTieStartRaw : public KivTieBase {
 public:
  explicit KivTieStartRaw(const KivEntryPtr& entry = KivEntryPtr(), uint16_t recordsOnly = 0)
      : KivTieBase(entry) {
    SetNoteFlagsUnmanaged(recordsOnly ? 1 : 0);
    SetTieFlag(1);
  }

  KivTieStartRaw* Clone() const override { return new (std::nothrow) KivTieStartRaw(*this); }
  // A tie-start, tie-end or dot-alteration record at inci 0 keeps the entry's shared bit.
  uint16_t HasAnyRecord() override { return KivDotAlts::AnyTieOrDotRecord(EntryPointer(), Version()); }
};

class KivTieEndRaw : public KivTieStartRaw {
 public:
  explicit KivTieEndRaw(const KivEntryPtr& entry = KivEntryPtr(), uint16_t recordsOnly = 0)
      : KivTieStartRaw(entry, recordsOnly) {
    SetTag(KivTag("eT\3E"));
    SetNoteMask(kNoteTieEnd);
  }

  KivTieEndRaw* Clone() const override { return new (std::nothrow) KivTieEndRaw(*this); }
};
