// KivEntryPartFieldDetail: the record ("PEde") in which the host keeps a linked part's own fields of an entry
// (its frozen stem and its position adjustment) where the part shows them otherwise than the score. The
// library only loads and deletes it: a relink gives the score the part's values and deletes the part's
// record, so that the part follows the score again.
#pragma once

#include <cstdint>

#include "library/notes/KivEntryRecordWrappers.h"

class KivEntryPartFieldDetail : public KivEntryPartFieldDetailBase {
 public:
  explicit KivEntryPartFieldDetail(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = 0)
      : KivEntryPartFieldDetailBase(entry, inci) {}

  // With a part current: the same entry in the score takes the frozen-stem bits (0x100, 0x1) and the
  // position adjustment that the part shows (the detail's own entry, loaded in the part), and its frame is
  // saved; then (in the part or the score) the record is deleted. Both writes are kept in the undo (Relink:
  // as one, a refused delete puts the score's fields back); a refusal answers 0 with the error pending. The
  // view current at the call is current again in every case.
  uint16_t RelinkKept(KivRecordUndo& undo) override;
  // The record is the view's own: RelinkKept keeps what it writes.
  uint16_t KeepForRelink(KivRecordUndo& /*undo*/) override { return 1; }
  uint16_t UsesInciZero() const override { return 1; }
};
