// KivKeyPitch: a written pitch in a key, as a note or a chord symbol stores it: the key value in force
// (KivKeyFormat.h), the displacement (scale steps from the key's tonal centre) and the alteration (raised or
// lowered by divisions of the octave from the key's own step).
//
// Transpose moves the pitch by an interval inside its key and answers what became of it:
//   chromatic (kChromatic) by an interval of `interval` scale steps (0 unison, 7 the octave, negative down)
//     whose quality is `alteration` chromatic steps from its major or perfect size;
//   diatonic (kDiatonic) by `interval` steps along the key's scale, the alteration kept;
//   enharmonic (kEnharmonic) to the same pitch spelled one scale step up (interval 0 or more) or down;
// then by whole octaves and an extra alteration in divisions, and respelled when the alteration grows
// beyond 7 divisions (beyond 0 with simplify): one scale step at a time towards the alteration's side
// while that makes it smaller and keeps its sign (kRespelled). A pitch whose alteration still lies beyond
// 7 is kUnrepresentable; so is one whose step or alteration no longer fits the 16 bits that keep it, or
// whose key's step positions don't name every scale step. The pitch is moved all the same; the caller
// writes it only when it is representable.
//
// The major and perfect sizes of the intervals come from a table of the intervals by diatonic size t (in
// fifths f and octaves o: f x fifth + o x octave divisions): unison to seventh, the octave (t = 7) and t =
// 8, which spans the chromatic unison. A key of more than nine scale steps reaches further: an interval of
// nine steps or more is taken as the octaves it holds plus the interval of t mod 7 steps within the octave
// (a tenth is an octave and a third), from the table's first seven entries.
#pragma once

#include <cstdint>

class KivKeyScale;

class KivKeyPitch {
 public:
  enum Mode : uint16_t { kChromatic = 0, kDiatonic = 1, kEnharmonic = 2 };
  static constexpr uint16_t kRespelled = 0x1;
  static constexpr uint16_t kUnrepresentable = 0x2;
  // The alteration beyond which a pitch is respelled (without simplify) and can't be written.
  static constexpr int32_t kMostAlteration = 7;

  KivKeyPitch(uint16_t key, int16_t displacement, int16_t alteration)
      : key_(key), displacement_(displacement), alteration_(alteration) {}

  uint16_t Key() const { return key_; }
  int16_t Displacement() const { return displacement_; }
  int16_t Alteration() const { return alteration_; }

  // Transposes in the key as the current document has it.
  uint16_t Transpose(uint16_t mode, int16_t interval, int16_t alteration, uint16_t simplify, int16_t octaves,
                     int16_t extraAlteration);
  // Transposes with the key read before (the scale of this pitch's key).
  uint16_t Transpose(const KivKeyScale& scale, uint16_t mode, int16_t interval, int16_t alteration,
                     uint16_t simplify, int16_t octaves, int16_t extraAlteration);

  // The major or perfect interval of t diatonic steps (t >= 0) in divisions, for a fifth and an octave of
  // the given sizes.
  static int64_t IntervalSize(int64_t t, int64_t fifth, int64_t octave);

 private:
  uint16_t key_;
  int16_t displacement_;
  int16_t alteration_;
};
