// KivPercussionNoteDef: one note of a percussion map ("iDOS", keyed by the map number and an inci per note).
#pragma once

#include <cstdint>

#include "library/notes/KivEntryRecordWrappers.h"

class KivPercussionNoteDef : public KivPercussionNoteDefBase {
 public:
  explicit KivPercussionNoteDef(int16_t map = 0, int16_t inci = 0) : KivPercussionNoteDefBase(map, inci) {}
};
