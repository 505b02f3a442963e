/*
 * Answers questions about a signature's beats (how many, how long, the shortest) and whether two
 * signatures agree, turning composite ids into loaded lists first. For composite signatures the
 * beat methods go through LoadAltNumDem and give 0 or an empty vector when it fails, the load
 * error pending. They then walk the elements in order; a group index that starts at -1 pairs
 * numerator groups with denominator groups. IsSame loads its lists separately, through SameSide.
 * Lengths are computed wider than 16 bits and cut on return.
 */
#include "library/measures/KivTimeSig.h"

#include <algorithm>

#include "library/base/KivErrors.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivAltTimeSig.h"

namespace {

constexpr const char* kLoadContext =
    "short __cdecl KivTimeSig::LoadAltNumDem(class KivTimeAltNumerator &,class KivTimeAltDenominator &,const "
    "short) const";
constexpr const char* kBeatLengthContext = "short __cdecl KivTimeSig::BeatLength(const short) const";
constexpr const char* kIsSameContext = "short __cdecl KivTimeSig::IsSame(const class KivTimeSig &) const";

// Loads a list; one that doesn't load leaves a load error under the context.
template <typename List>
bool LoadList(List& list, uint16_t id, const char* context) {
  list.SetId(id);
  if (list.Load()) return true;
  KivException::Raise(KivLoadEDataFailed(context, list.Tag()));
  return false;
}

// One side of two signatures (numerator or denominator) compared: a composite side must be composite in the
// other too, with the same list; a plain side compares its numbers alone.
template <typename List>
bool SameSide(uint16_t flag, const KivTimeSig& signature, uint16_t value, const KivTimeSig& other,
              uint16_t otherValue) {
  if (!(signature.flags & flag)) return value == otherValue;
  if (!(other.flags & flag)) return false;
  List mine;
  List theirs;
  // A list that fails to load makes the sides unequal, so after false only the pending error tells
  // a failure from a real difference.
  if (!LoadList(mine, value, kIsSameContext) || !LoadList(theirs, otherValue, kIsSameContext)) return false;
  KivEnigmaCache scratch(0, 0, 0);  // the lists compare their elements alone
  return mine.IsSame(theirs, scratch) != 0;
}

}  // namespace

bool KivTimeSig::LoadAltNumDem(KivTimeAltNumerator& numerator, KivTimeAltDenominator& denominator,
                               int16_t /*staff*/) const {
  // Both ids are set before either load, so they are right even after a failure; a failed
  // denominator leaves the numerator unloaded.
  denominator.SetId((flags & kCompositeDuration) ? beatDuration : 0);
  numerator.SetId((flags & kCompositeBeats) ? beats : 0);
  if ((flags & kCompositeDuration) && !LoadList(denominator, beatDuration, kLoadContext)) return false;
  if ((flags & kCompositeBeats) && !LoadList(numerator, beats, kLoadContext)) return false;
  return true;
}

uint16_t KivTimeSig::BeatCount() const {
  if (!IsComposite()) return beats;
  KivTimeAltNumerator numerator;
  KivTimeAltDenominator denominator;
  if (!LoadAltNumDem(numerator, denominator, 0)) return 0;
  if (flags & kCompositeBeats) return static_cast<uint16_t>(numerator.Count());
  // With only the denominator composite, a group is a beat: durations 1024, 512, 512 with groups
  // starting at the first and second elements give 2.
  uint16_t groups = 0;
  for (uint64_t i = 0; i < denominator.Count(); ++i)
    if (denominator.StartsGroup(i)) ++groups;
  return groups;
}

uint16_t KivTimeSig::BeatLength(int16_t beat) const {
  if (!IsComposite()) return beatDuration;
  KivTimeAltNumerator numerator;
  KivTimeAltDenominator denominator;
  if (!LoadAltNumDem(numerator, denominator, 0)) return 0;
  // Beat 1 is index 0. Beat 0 becomes -1, which both inRange and GroupTotal turn away.
  const int32_t i = int32_t{beat} - 1;
  if (!(flags & kCompositeBeats)) return GroupTotal(denominator, static_cast<int16_t>(i));
  const bool inRange = i >= 0 && static_cast<uint64_t>(i) < numerator.Count();
  if (!(flags & kCompositeDuration)) {
    // Only the numerator is composite: a beat beyond its elements has no length.
    if (!inRange) return 0;
    // Counts 3 and 2 over a beatDuration of 512 give 1536 for beat 1 and 1024 for beat 2.
    return static_cast<uint16_t>(uint32_t{beatDuration} * numerator.At(static_cast<uint64_t>(i)).count);
  }
  if (!inRange) {
    KivException::Raise(KivAppError(kBeatLengthContext, "Beat Number Out Of Range"));
    return 0;
  }
  // Counting the group starts up to and including element i gives the index of its numerator
  // group, which then selects the denominator group. An element before the first start keeps -1,
  // and its length is 0.
  int32_t group = -1;
  for (int32_t e = 0; e <= i; ++e)
    if (numerator.StartsGroup(static_cast<uint64_t>(e))) ++group;
  return static_cast<uint16_t>(uint32_t{numerator.At(static_cast<uint64_t>(i)).count} *
                               GroupTotal(denominator, static_cast<int16_t>(group)));
}

std::vector<uint16_t> KivTimeSig::BeatLengths() const {
  std::vector<uint16_t> lengths;
  if (!IsComposite()) {
    lengths.assign(beats, beatDuration);
    return lengths;
  }
  KivTimeAltNumerator numerator;
  KivTimeAltDenominator denominator;
  if (!LoadAltNumDem(numerator, denominator, 0)) return lengths;
  // The totals of the denominator's groups (elements before the first group start belong to none).
  std::vector<uint16_t> totals;
  if (flags & kCompositeDuration) {
    // Summing all groups in one pass spares the rescan of the denominator that BeatLength makes
    // for a beat through GroupTotal.
    std::vector<uint32_t> sums;
    for (uint64_t i = 0; i < denominator.Count(); ++i) {
      if (denominator.StartsGroup(i)) sums.push_back(0);
      if (!sums.empty()) sums.back() += denominator.At(i).duration;
    }
    for (const uint32_t sum : sums) totals.push_back(static_cast<uint16_t>(sum));
  }
  if (!(flags & kCompositeBeats)) return totals;
  const uint64_t count = numerator.Count();
  lengths.reserve(static_cast<std::size_t>(count));
  int64_t group = -1;
  for (uint64_t i = 0; i < count; ++i) {
    if (numerator.StartsGroup(i)) ++group;
    // Numerator groups (2, 3) and (1) over group totals 512 and 1024 give 1024, 1536 and 1024. A
    // numerator group with no denominator group opposite it gets unit 0, so its beats have length
    // 0.
    uint32_t unit = beatDuration;
    if (flags & kCompositeDuration)
      unit = group >= 0 && static_cast<uint64_t>(group) < totals.size() ? totals[static_cast<std::size_t>(group)] : 0;
    lengths.push_back(static_cast<uint16_t>(uint32_t{numerator.At(i).count} * unit));
  }
  return lengths;
}

uint16_t KivTimeSig::GroupTotal(const KivTimeAltDenominator& denominator, int16_t n) {
  // Needed because group starts at -1: n = -1 would otherwise match and total the elements ahead
  // of the first group.
  if (n < 0) return 0;
  int32_t group = -1;
  uint32_t total = 0;
  for (uint64_t i = 0; i < denominator.Count(); ++i) {
    if (denominator.StartsGroup(i)) {
      if (group == n) break;
      ++group;
    }
    if (group == n) total += denominator.At(i).duration;
  }
  return group == n ? static_cast<uint16_t>(total) : 0;
}

uint16_t KivTimeAltDenominator::GroupTotal(int16_t n) const {
  return KivTimeSig::GroupTotal(*this, n);
}

bool KivTimeSig::IsSame(const KivTimeSig& other) const {
  if (!SameSide<KivTimeAltNumerator>(kCompositeBeats, *this, beats, other, other.beats)) return false;
  if (!SameSide<KivTimeAltDenominator>(kCompositeDuration, *this, beatDuration, other, other.beatDuration))
    return false;
  if (IsComposite()) return true;
  const bool common = beats == 4 && beatDuration == 1024;
  const bool cut = beats == 2 && beatDuration == 2048;
  // Only 4 beats of 1024 and 2 beats of 2048 compare the symbol flag; two signatures of 3 beats of
  // 1024 are the same whatever their kAbbreviated flags say.
  if (!common && !cut) return true;
  return (flags & kAbbreviated) == (other.flags & kAbbreviated);
}

namespace {

template <typename List>
int16_t CountGroups(const List& list) {
  // The bound in the loop keeps this 16-bit counter from overflowing on a very long list.
  int16_t groups = 0;
  for (uint64_t i = 0; i < list.Count() && groups < INT16_MAX; ++i)
    if (list.StartsGroup(i)) ++groups;
  return groups;
}

}  // namespace

int16_t KivTimeAltNumerator::GroupCount() const {
  return CountGroups(*this);
}

int16_t KivTimeAltDenominator::GroupCount() const {
  return CountGroups(*this);
}

int16_t KivTimeAltNumerator::GroupMinimum(int16_t g) const {
  int32_t group = -1;
  int32_t smallest = INT16_MAX;
  for (uint64_t i = 0; i < Count(); ++i) {
    if (StartsGroup(i)) {
      if (group == g) break;
      ++group;
    }
    // The g >= 0 test keeps out elements ahead of the first group, where group is still -1.
    if (group == g && g >= 0) smallest = std::min<int32_t>(smallest, static_cast<int16_t>(At(i).count));
  }
  return static_cast<int16_t>(smallest);
}

int16_t KivTimeSig::MinBeatLength() const {
  if (!IsComposite()) return static_cast<int16_t>(beatDuration);
  KivTimeAltNumerator numerator;
  KivTimeAltDenominator denominator;
  if (!LoadAltNumDem(numerator, denominator, 0)) return 0;
  const bool compositeBeats = (flags & kCompositeBeats) != 0;
  const bool compositeDuration = (flags & kCompositeDuration) != 0;
  if (!compositeDuration) return static_cast<int16_t>(numerator.GroupMinimum(0) * beatDuration);
  int16_t smallest = INT16_MAX;
  if (!compositeBeats) {
    const int16_t groups = denominator.GroupCount();
    for (int16_t g = 0; g < groups; ++g)
      smallest = std::min<int16_t>(smallest, static_cast<int16_t>(denominator.GroupTotal(g)));
    return smallest;
  }
  // Groups pair by position and a surplus on either side is ignored. Smallest counts 2 and 1 over
  // totals 512 and 1536 give 1024 and 1536, so the answer is 1024.
  const int16_t groups = std::min(numerator.GroupCount(), denominator.GroupCount());
  if (groups < 1) {
    KivException::Raise(KivAppError("KivTimeSig::MinBeatLength", "No Chains Found"));
    return 0;
  }
  for (int16_t g = 0; g < groups; ++g)
    smallest = std::min<int16_t>(
        smallest, static_cast<int16_t>(numerator.GroupMinimum(g) * denominator.GroupTotal(g)));
  return smallest;
}
