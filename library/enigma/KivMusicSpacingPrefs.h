// KivMusicSpacingPrefs: the document's music-spacing preferences ("QOfp"), the values the host's note
// spacing command works from (EDTMusicSpacingPrefs26_2). A copy is an independent record object: a plug-in
// keeps the values it loaded and writes them back after changing the document's for a while.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordWrappers.h"

class KivMusicSpacingPrefs : public KivMusicSpacingPrefsBase {
 public:
  KivMusicSpacingPrefs() : KivMusicSpacingPrefsBase(0) {}

  uint16_t MinimumWidth() const { return Record().minimumWidth; }
  uint16_t LedgerDistance() const { return Record().ledgerDistance; }
  int32_t ReferenceDuration() const { return Record().referenceDuration; }
  int32_t ReferenceWidth() const { return Record().referenceWidth; }
  int32_t Scaling() const { return Record().scaling; }
  bool LinkedToTimeSignature() const { return Record().timeSignatureLink != 0; }
  bool GraceNotesTakeNoSpace() const { return Record().graceNotes == 1; }
  bool SpacesClefs() const { return (Record().flags10 & kMusicSpacingClefs) != 0; }
};
