// The document's general preferences ("pgfp", cmper1 0): the document stamp that dialogs watch for changes
// of the document, the switch of the host's automatic layout update, and the view's custom zoom slots.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordWrappers.h"

class KivGeneralPrefs : public KivGeneralPrefsBase {
 public:
  KivGeneralPrefs() : KivGeneralPrefsBase(0) {}

  uint16_t DocumentStamp() const { return Record().documentStamp; }
  // The document's measurement unit, the host's code (EDTGeneralPrefs27_3).
  uint16_t MeasurementUnit() const { return Record().measurementUnit; }
  uint16_t AutoUpdateLayout() const { return Record().autoUpdateLayout != 0 ? 1 : 0; }
  // The percentage of the view's custom zoom slot 1, 2 or 3 (hosts from 0x1B300000); 0 for another slot.
  uint16_t CustomZoom(uint16_t slot) const { return slot >= 1 && slot <= 3 ? Record().customZoom[slot - 1] : 0; }
  // Sets a slot's percentage (not committed); another slot changes nothing.
  void SetCustomZoom(uint16_t slot, uint16_t percent) {
    if (slot >= 1 && slot <= 3) Record().customZoom[slot - 1] = percent;
  }

  // Sets the automatic layout update on (state > 0) or off (0) and answers the state it had; a state below
  // 0 only asks. Only a change is committed, and switching it off lets the host update the layout once
  // (FX_UpdateLayout). 0 when the preferences can't be loaded.
  uint16_t SetAutoUpdateLayout(int16_t state);
  // Switches the automatic layout update back on after SetAutoUpdateLayout(0); 1 when the preferences hold
  // it on afterwards, 0 when they can't be loaded or the host refused the change.
  uint16_t RestoreAutoUpdateLayout();
};
