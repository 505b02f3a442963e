// The chord symbols of a staff's measure transposed (Transpose::ProcessMeas, Transpose::TransposeChordSymbol).
#include <cstdint>

#include "library/base/KivErrors.h"
#include "library/measures/KivChord.h"
#include "library/measures/KivKeyFormat.h"
#include "library/measures/KivKeyPitch.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasOther.h"
#include "plugins/capo/Transpose.h"

namespace {

constexpr char kMeasContext[] =
    "short __cdecl Transpose::ProcessMeas(const short,const short,const short,const unsigned short)";

// A chord symbol's pitch word: bits 0-4 the scale step, bits 8-11 the alteration (4-bit two's complement);
// the other bits belong to the chord and are kept.
constexpr uint16_t kStepBits = 0x001F;
constexpr uint16_t kAlterationBits = 0x0F00;
constexpr uint16_t kKeptBits = 0xF0E0;

// Moves one pitch word; a pitch that can't be written (or whose step doesn't fit its five bits) stays.
uint16_t TransposeWord(uint16_t& word, const Transpose::Motion& motion, const KivKeyScale& scale,
                       uint16_t simplify, int16_t extraAlteration) {
  const auto step = static_cast<int16_t>(word & kStepBits);
  const int16_t nibble = static_cast<int16_t>((word & kAlterationBits) >> 8);
  const auto alteration = static_cast<int16_t>(nibble >= 8 ? nibble - 16 : nibble);
  KivKeyPitch pitch(scale.Key(), step, alteration);
  uint16_t flags =
      pitch.Transpose(scale, motion.mode, motion.interval, motion.alteration, simplify, 0, extraAlteration);
  if (flags & KivKeyPitch::kUnrepresentable) return flags;
  const int32_t steps = scale.Steps() > 0 ? scale.Steps() : 1;
  const int32_t newStep = ((pitch.Displacement() % steps) + steps) % steps;
  if (newStep > kStepBits) return flags | KivKeyPitch::kUnrepresentable;
  word = static_cast<uint16_t>((word & kKeptBits) | newStep | ((pitch.Alteration() & 0xF) << 8));
  return flags;
}

}  // namespace

uint16_t Transpose::TransposeChordSymbol(KivChord& chord, const Motion& motion, const KivKeyScale& scale,
                                         uint16_t simplify, int16_t extraAlteration) {
  uint16_t root = chord.Root();
  uint16_t bass = chord.Bass();
  const uint16_t flags = TransposeWord(root, motion, scale, simplify, extraAlteration) |
                         TransposeWord(bass, motion, scale, simplify, extraAlteration);
  chord.SetRoot(root);
  chord.SetBass(bass);
  return flags;
}

bool Transpose::ChordInRegion(const KivChord& chord) const {
  const uint16_t measure = chord.MeasNum();
  const int32_t position = chord.MeasPos();
  if (measure < walkRegion_.startMeas || measure > walkRegion_.endMeas) return false;
  if (measure == walkRegion_.startMeas && position < walkRegion_.startPos) return false;
  return !(measure == walkRegion_.endMeas && position > walkRegion_.endPos);
}

uint16_t Transpose::ProcessMeas(uint16_t slot, uint16_t staff, uint16_t measure, uint16_t) {
  if (slot < walkRegion_.startSlot || slot > walkRegion_.endSlot) return 1;
  // The measure's bit tells whether any staff of it has chord symbols (read once per measure).
  if (!chordMeasureKnown_ || chordMeasure_ != measure) {
    const KivMeas record(static_cast<int16_t>(measure));
    if (KivException::IsPending()) return 0;
    chordMeasure_ = measure;
    chordMeasureKnown_ = true;
    measureHasChords_ = KivChord().MeasHasThisOther(record);
  }
  if (!measureHasChords_) return 1;
  const Motion motion = MotionOf(options_);
  // The key is asked when the staff measure has a chord symbol to move.
  const KivKeyScale* scale = nullptr;
  for (int32_t inci = 0; inci <= KivMeasOther::kLastInci; ++inci) {
    KivChord chord(static_cast<int16_t>(staff), static_cast<int16_t>(measure), static_cast<int16_t>(inci));
    if (!chord.Load()) break;
    if (!ChordInRegion(chord)) continue;
    if (scale == nullptr && (scale = ScaleAt(measure, staff, kMeasContext)) == nullptr) return 0;
    const uint16_t flags = TransposeChordSymbol(chord, motion, *scale, options_.simplify, options_.extraAlteration);
    resultFlags_ |= flags;
    NoteUnwritable(flags, *scale);
    if (flags & KivKeyPitch::kUnrepresentable) continue;
    if (!chord.Commit()) {
      KivException::Raise(KivSaveEDataFailed(kMeasContext, chord.Tag()));
      return 0;
    }
  }
  return 1;
}
