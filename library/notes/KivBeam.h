// KivBeam: a beam group, from its first to its last entry (both in one voice), with the beam alteration
// record of the first entry (kUpTag for an up-stem group, kDownTag for a down-stem one, inci 0; the
// beam preferences' defaults when there is none), and the stem direction the whole group takes.
#pragma once

#include <cstdint>

#include "library/enigma/KivPseudoPrefs.h"
#include "library/host/KivTag.h"
#include "library/notes/KivEntryPtr.h"

class KivBeam {
 public:
  static constexpr uint32_t kUpTag = KivTag("HB\2E");
  static constexpr uint32_t kDownTag = KivTag("LB\2E");
  static constexpr uint32_t kRecordBytes = 20;

  // The group of two entries (copied); loads the beam and stem preferences and the first entry's beam
  // alteration record. Preferences that don't load, or a first entry without an entry, leave an error
  // pending (the record then keeps the defaults).
  KivBeam(const KivEntryPtr& first, const KivEntryPtr& last);

  // 1 up, 2 down, 99 when either end has no entry or a note's staff position can't be had: the first fixed
  // stem in the group decides; else the direction the host drew the first entry's stem in, when the last
  // agrees; else the notes farthest from the middle of their staves (more entries reaching below on a tie).
  int32_t StemDirection() const;

  uint32_t LoadedTag() const { return loadedTag_; }
  const uint8_t* Record() const { return record_; }
  bool SameFrame() const { return sameFrame_ != 0; }

 private:
  void SetDefaults();

  uint8_t record_[kRecordBytes] = {};
  KivEntryPtr first_;
  KivEntryPtr last_;
  uint16_t sameFrame_ = 0;
  uint32_t loadedTag_ = 0;
  KivBeamPrefs beamPrefs_;
  KivStemsPrefs stemPrefs_;
};
