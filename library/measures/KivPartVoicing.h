// KivPartVoicing: which notes of each chord a staff shows in a linked part ("DVto", keyed by the staff; the
// score and each part keep their own): with kVoicingOn the part shows only some notes, and the host's entry
// metrics of the current view list the notes it shows.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordWrappers.h"

class KivPartVoicing : public KivPartVoicingBase {
 public:
  // The staff's voicing in the current view, not loaded.
  explicit KivPartVoicing(uint16_t staff) : KivPartVoicingBase(static_cast<int16_t>(staff), 0) {}

  bool IsOn() const { return (Record().flags & kVoicingOn) != 0; }
};

// Whether a staff uses part voicing in the current view (its voicing record loads and is on).
uint16_t StaffUsesPartVoicing(uint16_t staff);
