// KivTimeSig: a time signature as the measure classes hand it out: beats, beat duration in EDU, and flags.
// A composite numerator (flag 0x0080) makes the beats field the id of an alternate numerator
// (KivTimeAltNumerator, "UTto"): a list of beat counts in groups. A composite denominator (flag 0x0040) makes
// the duration field the id of an alternate denominator (KivTimeAltDenominator, "LTto"): a list of
// durations in groups. Flag 0x0002 shows the signature as a symbol (common or cut time).
//
// The beats of a signature (1-based, BeatCount of them) and their lengths:
//   plain                  beats beats of the beat duration
//   composite numerator    one beat per numerator element: its count x the beat duration
//   composite both         one beat per numerator element: its count x the total of the denominator group
//                          that its own numerator group stands over (the n-th group over the n-th)
//   composite denominator  one beat per denominator group: the group's total
//
// Other names of these operations: LoadAltNumDem() is BeatCount(); KivTimeAltDenominator::GroupTotal(n)
// is GroupTotal(denominator, n); IsSame(a, b) is a.IsSame(b).
#pragma once

#include <cstdint>
#include <vector>

class KivTimeAltNumerator;
class KivTimeAltDenominator;

class KivTimeSig {
 public:
  static constexpr uint16_t kCompositeBeats = 0x0080;
  static constexpr uint16_t kCompositeDuration = 0x0040;
  static constexpr uint16_t kAbbreviated = 0x0002;

  uint16_t beats = 0;
  uint16_t beatDuration = 0;
  uint16_t flags = 0;

  bool IsComposite() const { return (flags & (kCompositeBeats | kCompositeDuration)) != 0; }

  // Sets the two alternate records to this signature's ids (0 for a side that isn't composite) and loads
  // the composite ones, denominator first. A record that doesn't load leaves a load error pending: false.
  // The staff is not read.
  bool LoadAltNumDem(KivTimeAltNumerator& numerator, KivTimeAltDenominator& denominator, int16_t staff) const;
  // The number of beats (BeatCount).
  uint16_t LoadAltNumDem() const { return BeatCount(); }
  // The number of beats; 0 when an alternate record doesn't load.
  uint16_t BeatCount() const;
  // The length of a beat (1 .. BeatCount) in EDU, as 16 bits; 0 when an alternate record doesn't load or
  // the beat has no length: a beat beyond a composite numerator is out of range (with a composite
  // denominator too, an application error is left pending), one beyond the groups of a composite
  // denominator has none.
  uint16_t BeatLength(int16_t beat) const;
  // The lengths of beats 1 .. BeatCount, from one load of the alternate records (BeatLength of each); none
  // when a record doesn't load (its load error pending).
  std::vector<uint16_t> BeatLengths() const;
  // The total duration of the n-th group (from 0) of a denominator: its elements from the (n+1)-th one that
  // starts a group up to the next that starts one; 0 when there is no such group.
  static uint16_t GroupTotal(const KivTimeAltDenominator& denominator, int16_t n);
  // The shortest beat of the signature in EDU: the beat duration of a plain one; with a composite numerator
  // its smallest count of group 0 x the beat duration; with both lists, over the groups the two have alike,
  // the smallest of (the group's smallest count x the denominator group's total); with a composite
  // denominator only, its smallest group total. 0 with an error pending when a list doesn't load, or (29999
  // "No Chains Found") when composite lists have no group.
  int16_t MinBeatLength() const;
  // Whether two signatures are the same: composite sides compare their lists (the other must be composite
  // on that side too), plain sides their numbers; 4/4 and 2/2 also compare their abbreviation. A list that
  // doesn't load leaves a load error pending: false.
  bool IsSame(const KivTimeSig& other) const;
  static uint16_t IsSame(const KivTimeSig& signature, const KivTimeSig& other) {
    return signature.IsSame(other) ? 1 : 0;
  }
};
