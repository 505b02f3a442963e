/*
 * Moves a pitch by an interval in divisions of the octave and spells the result. Scale steps go
 * into the displacement, and what they miss or exceed goes into the alteration. Both are worked
 * out in 64-bit copies: the mode's move, then octaves and extra alteration, then respelling, and
 * the members are written last.
 */
#include "library/measures/KivKeyPitch.h"

#include <cstdlib>

#include "library/measures/KivKeyFormat.h"

namespace {

// The major or perfect interval of t diatonic steps as f fifths and o octaves.
struct Span {
  int64_t fifths;
  int64_t octaves;
};
constexpr Span kIntervals[] = {{0, 0}, {2, -1}, {4, -2}, {-1, 1}, {1, 0}, {3, -1}, {5, -2}, {0, 1}, {7, -4}};
constexpr int64_t kTableSize = sizeof kIntervals / sizeof kIntervals[0];
constexpr int64_t kStepsOfTheOctave = 7;

int64_t SignOf(int64_t value) {
  return value < 0 ? -1 : 1;
}

bool FitsSixteenBits(int64_t value) {
  return value >= INT16_MIN && value <= INT16_MAX;
}

}  // namespace

int64_t KivKeyPitch::IntervalSize(int64_t t, int64_t fifth, int64_t octave) {
  // With 12 divisions and a fifth of 7, t = 2 gives 28 - 24 = 4, and t = 9 gives the same third
  // plus an octave, 16.
  if (t < kTableSize) return kIntervals[t].fifths * fifth + kIntervals[t].octaves * octave;
  const Span& within = kIntervals[t % kStepsOfTheOctave];
  return within.fifths * fifth + (within.octaves + t / kStepsOfTheOctave) * octave;
}

uint16_t KivKeyPitch::Transpose(uint16_t mode, int16_t interval, int16_t alteration, uint16_t simplify,
                                int16_t octaves, int16_t extraAlteration) {
  return Transpose(KivKeyScale(key_), mode, interval, alteration, simplify, octaves, extraAlteration);
}

uint16_t KivKeyPitch::Transpose(const KivKeyScale& scale, uint16_t mode, int16_t interval, int16_t alteration,
                                uint16_t simplify, int16_t octaves, int16_t extraAlteration) {
  // Without a position for each of its steps the key can't measure a step.
  if (!scale.IsConsistent()) return kUnrepresentable;
  const int64_t steps = scale.Steps();
  const int64_t octave = scale.Divisions();
  const int64_t fifth = scale.Fifth();
  int64_t d = displacement_;
  int64_t a = alteration_;
  switch (mode) {
    case kDiatonic:
      d += interval;
      break;
    case kEnharmonic: {
      const int64_t s = SignOf(interval);
      a -= s * scale.StepDistance(d, d + s);
      d += s;
      break;
    }
    case kChromatic: {
      const int64_t r = interval % steps;  // the sign of the interval
      const int64_t w = scale.StepDistance(d, d + r);
      const int64_t chromaticUnison = 7 * fifth - 4 * octave;
      // The alteration takes up the difference between the wanted size and the scale's own: where
      // a third up wants 4 divisions and the scale has 3 there, a grows by 1.
      a += SignOf(r) * IntervalSize(std::llabs(r), fifth, octave) + chromaticUnison * alteration -
           SignOf(interval) * w;
      d += interval;
      break;
    }
    default:
      break;
  }
  d += static_cast<int64_t>(octaves) * steps;
  a += extraAlteration;

  uint16_t flags = 0;
  const int64_t limit = simplify ? 0 : kMostAlteration;
  while (std::llabs(a) > limit) {
    const int64_t s = SignOf(a);
    const int64_t respelled = a - s * scale.StepDistance(d, d + s);
    // An alteration of 1 with the next step 2 away would become -1, which is no smaller, so the
    // spelling stays.
    if (std::llabs(respelled) >= std::llabs(a)) break;
    d += s;
    a = respelled;
    flags |= kRespelled;
    if (SignOf(respelled) != s) break;
  }
  if (std::llabs(a) > kMostAlteration || !FitsSixteenBits(d) || !FitsSixteenBits(a)) {
    flags |= kUnrepresentable;
    // An alteration of 9 is still stored along with its flag; a value beyond 16 bits leaves both
    // members untouched.
    if (!FitsSixteenBits(d) || !FitsSixteenBits(a)) return flags;
  }
  displacement_ = static_cast<int16_t>(d);
  alteration_ = static_cast<int16_t>(a);
  return flags;
}
