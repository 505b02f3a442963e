// KivSmartShapeAssignSimple: a smart shape's mark on an entry, without the shape ("xEde"; presence bit 0x20
// of the entry's second flag word). A shape that starts on a lyric syllable is marked on its start entry
// under "xLde" instead, which carries no presence bit. The record begins with the shape's number.
#pragma once

#include <cstdint>

#include "library/notes/KivEntryRecordWrappers.h"

class KivSmartShapeAssignSimple : public KivSmartShapeAssignBase {
 public:
  static constexpr uint32_t kLyricTag = KivTag("xLde");

  // The entry's mark at inci under the mark tag ("xEde") or the lyric tag.
  explicit KivSmartShapeAssignSimple(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1,
                                     uint32_t tag = kTag);

  uint16_t Shape() const { return Record().shape; }
  void SetShape(uint16_t shape) { Record().shape = shape; }

  // Two marks are the same when they name the same shape (the rest of the record doesn't count).
  uint16_t IsSame(const KivEntryDetail& other) const override;
  // Takes the other mark's shape number only.
  uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keep) override;
  // A mark at inci 0 under the tag in use (none when that is not the mark's tag).
  uint16_t HasAnyRecord() override;
};
