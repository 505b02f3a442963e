// KivTimeSig: a time signature as the measure classes hand it out: beats, beat duration in EDU, and flags
// (composite numerator: the beats are the id of an alternate numerator; composite denominator: the
// duration is the id of an alternate denominator; abbreviated: shown as a symbol).
#pragma once

#include <cstdint>

struct KivTimeSig {
  static constexpr uint16_t kCompositeBeats = 0x0080;
  static constexpr uint16_t kCompositeDuration = 0x0040;
  static constexpr uint16_t kAbbreviated = 0x0002;

  uint16_t beats = 0;
  uint16_t beatDuration = 0;
  uint16_t flags = 0;

  bool IsComposite() const { return (flags & (kCompositeBeats | kCompositeDuration)) != 0; }
};
