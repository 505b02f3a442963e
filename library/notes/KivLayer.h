// KivLayer: the preferences of one layer ("ALfp", keyed by the layer from 0): whether it fixes stem and tie
// directions, how far its rests move, and whether other layers' tests pass it over.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordWrappers.h"

class KivEntryPtr;
class KivVarStringUtf16;

class KivLayer : public KivLayerBase {
 public:
  // Loads the layer's preferences; a layer the host doesn't have ("Invalid layer.") or preferences that
  // don't load leave an error pending and the record unloaded.
  explicit KivLayer(int16_t layer);

  // The layer (0-based), as a layer's name shows it.
  int16_t Layer() const { return static_cast<int16_t>(Cmper1()); }
  // The layer's name as the user reads it: "Layer" (string 20092), a space and the layer's number from 1.
  // Answers out's text.
  const char16_t* DisplayName(KivVarStringUtf16& out) const;
  int16_t RestOffset() const { return Record().restOffset; }
  uint16_t Flags() const { return Record().flags; }
  // Whether the layer's settings apply to an entry of the frame: always, unless they apply only while
  // several layers are used (and, further, only while another layer shows an entry).
  bool AppliesTo(const KivEntryPtr& entry) const;
};
