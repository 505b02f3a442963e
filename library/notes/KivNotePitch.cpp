// A note's pitch seen as a step in a key, as written on its staff, and as a position on that staff.
#include <algorithm>
#include <memory>
#include <utility>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/measures/KivClef.h"
#include "library/measures/KivKeyFormat.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaff.h"
#include "library/notes/KivEntryRecordWrappers.h"
#include "library/notes/KivLayer.h"
#include "library/notes/KivNoteCodes.h"
#include "library/notes/KivNotePtr.h"
#include "library/notes/KivNoteStaffFacts.h"
#include "library/notes/KivPercussionNoteDef.h"

namespace {

constexpr uint16_t kSevenSteps = 7;
// The place of each diatonic step on the circle of fifths, from the tonic of the key without sharps.
constexpr int32_t kFifths[] = {0, 2, 4, -1, 1, 3, 5};
constexpr const char* kStaffInfo = "KivNotePtr::GetStaffInfo";
// A percussion map's positions are stored this far above the staff's.
constexpr int32_t kPercussionBase = 10;

// The sharps of a key (flats below 0): its signed low byte when it is a standard one.
int32_t SharpsOf(uint16_t key) {
  return (key & 0xC000) ? 0 : static_cast<int8_t>(key & 0xFF);
}

int32_t Signed6(uint16_t bits) {
  return static_cast<int16_t>(static_cast<int16_t>((bits & 0x3F) << 10) >> 10);
}

int32_t Signed4(uint16_t bits) {
  return static_cast<int16_t>(static_cast<int16_t>((bits & 0xF) << 12) >> 12);
}

int32_t Mod(int32_t value, int32_t n) {
  return ((value % n) + n) % n;
}

}  // namespace

int32_t KivNotePtr::KeyStepInKey(int16_t key, uint16_t* alteration) const {
  const EXNOTE* note = Note();
  if (!note) {
    if (alteration) *alteration = 0;
    return 0;
  }
  const auto word = static_cast<uint16_t>(key);
  int32_t n = KeyScaleStepCount(word);
  // A key without steps (a format the document lacks) counts as a key of seven: dividing by its count
  // must not fail.
  if (n < 1) n = kSevenSteps;
  const int32_t sharps = IsStandardKey(word) ? SharpsOf(word) : 0;
  const int32_t tonicIndex = n == kSevenSteps ? KeyTonalCenter(word) % kSevenSteps : 0;
  if (alteration) {
    // The degree's place on the circle of fifths counts from the major tonic of the key's signature: in a
    // minor key the displacement (from the minor tonic) moves by the tonic's index first.
    const int32_t s = Mod(note->displacement + tonicIndex, n);
    const int32_t q = s % 4;
    const int32_t fifths = (n * (q >= 3 ? q - 4 : q) + s) / 4;
    int32_t v = fifths + sharps + 1;
    if (v < 0) v = v + 1 - n;
    *alteration = static_cast<uint16_t>(v / n + note->alteration);
  }
  const int32_t tonic = n == kSevenSteps ? kFifths[tonicIndex] : 0;
  return note->displacement + Mod((sharps + tonic) * 4, n);
}

uint16_t KivNotePtr::KeyStep(uint16_t* alteration) const {
  KivCurrentDocument current(DocumentId());
  const KivMeas measure(static_cast<int16_t>(MeasureNumber()));
  const auto key = static_cast<int16_t>(measure.GetKeySig(static_cast<int16_t>(DisplayStaff()), 0));
  return static_cast<uint16_t>(KeyStepInKey(key, alteration));
}

int32_t KivNotePtr::WrittenKeyStep() const {
  KivCurrentDocument current(DocumentId());
  const uint16_t shown = DisplayStaff();
  KivNoteStaffFacts facts;
  facts.Keep({DocumentId(), StaffId(), shown, MeasureNumber(), 0, GlobalElapsed()},
             std::make_unique<KivStaff>(shown, static_cast<int16_t>(MeasureNumber()),
                                        static_cast<uint32_t>(GlobalElapsed())),
             0);
  return WrittenKeyStep(facts);
}

int32_t KivNotePtr::WrittenKeyStep(KivNoteStaffFacts& facts) const {
  const uint16_t word = facts.Staff().Record().transposition;
  // An untransposed staff reads the same at concert pitch: the question is not asked for it.
  if (word == 0 || facts.Concert()) return KeyStepInKey(static_cast<int16_t>(facts.KeySig(0)), nullptr);
  const uint16_t after = facts.KeySig(0);
  const int32_t step = KeyStepInKey(static_cast<int16_t>(after), nullptr);
  if (word & kStaffTransposeKeepsKey) return step + static_cast<int8_t>(word & 0xFF);
  const uint16_t before = facts.KeySig(1);
  const int32_t interval = Signed6(static_cast<uint16_t>(word >> 6));
  const int32_t keyChange = Signed6(word);
  const int32_t sharpsAfter = SharpsOf(after);
  const int32_t sharpsBefore = before >= 0x4000 ? 0 : static_cast<int8_t>(before & 0xFF);
  return step + interval + (sharpsAfter + keyChange - sharpsBefore) / 12;
}

uint16_t KivNotePtr::KeylessInfoAtNote() const {
  KivCurrentDocument current(DocumentId());
  const uint16_t shown = DisplayStaff();
  const KivStaff staff(shown, static_cast<int16_t>(MeasureNumber()), static_cast<uint32_t>(GlobalElapsed()));
  if (staff.Record().flags132 & kStaffKeyless) return 1;
  const KivMeas measure(static_cast<int16_t>(MeasureNumber()));
  return KivMeas::GetKeylessAttributes(measure, static_cast<int16_t>(shown));
}

uint16_t KivNotePtr::WrittenAlteration() const {
  const EXNOTE* note = Note();
  if (!note) return 0;
  KivCurrentDocument current(DocumentId());
  const uint16_t shown = DisplayStaff();
  KivStaff staff(shown, static_cast<int16_t>(MeasureNumber()), static_cast<uint32_t>(GlobalElapsed()));
  const bool concert = staff.ShownAtConcertPitch() != 0;
  const uint16_t word = staff.Record().transposition;
  const bool absolute = KeylessInfoAtNote() != 0;
  const auto stored = static_cast<uint16_t>(note->alteration);
  const KivMeas measure(static_cast<int16_t>(MeasureNumber()));
  uint16_t alteration = 0;
  if (word & kStaffTransposeKeepsKey) {
    if (concert && !absolute) return stored;
    uint16_t key = 0;
    int32_t interval = 0;
    int32_t sign = 1;
    if (concert) {
      key = measure.GetKeySig(static_cast<int16_t>(shown), 1);
    } else {
      const int32_t b = static_cast<int8_t>(word & 0xFF);
      interval = b < 0 ? -b : b;
      sign = b < 0 ? -1 : 1;
    }
    // The interval's degree on the circle of fifths, in the key's own steps (a key without steps counts
    // as one of seven: the count divides).
    int32_t steps = KeyScaleStepCount(key);
    if (steps < 1) steps = kSevenSteps;
    const int32_t r = Mod(interval, steps);
    const int32_t q = r % 4;
    const int32_t fifths = (steps * (q < 3 ? q : q - 4) + r) / 4;
    const int32_t own = (key & 0xC000) ? 0 : static_cast<int8_t>(key & 0xFF);
    const auto moved = static_cast<uint16_t>((key & 0xFF00) | ((own + fifths) & 0xFF));
    KeyStepInKey(static_cast<int16_t>(moved * sign), &alteration);
    if (!concert) alteration = static_cast<uint16_t>(alteration + Signed4(static_cast<uint16_t>(word >> 8)));
    return alteration;
  }
  if (!absolute) return stored;
  KeyStepInKey(static_cast<int16_t>(measure.GetKeySig(static_cast<int16_t>(shown), concert ? 1 : 0)),
               &alteration);
  return alteration;
}

uint16_t KivNotePtr::GetStaffInfo(uint16_t* position, void* unused, uint16_t* reference) const {
  KivNoteStaffFacts facts;
  return GetStaffInfo(position, unused, reference, facts);
}

uint16_t KivNotePtr::GetStaffInfo(uint16_t* position, void*, uint16_t* reference, KivNoteStaffFacts& facts) const {
  const EXENTRY* entry = Entry();
  if (!entry) {
    KivException::Raise(KivAppError(kStaffInfo, "m_pEntry is Null."));
    return 0;
  }
  KivCurrentDocument current(DocumentId());
  // The staff that shows the note, at the entry (its clef at the entry's time in that staff's measure).
  const uint16_t shown = DisplayStaff();
  const auto measure = static_cast<int16_t>(MeasureNumber());
  const KivNoteStaffFacts::Key key{DocumentId(), StaffId(), shown, MeasureNumber(), entry->elapsed, GlobalElapsed()};
  if (!facts.Holds(key)) {
    auto staff = std::make_unique<KivStaff>(shown, measure, static_cast<uint32_t>(GlobalElapsed()));
    uint32_t own = entry->elapsed;
    if (shown != StaffId()) {
      const int32_t score = GlobalMeasureDuration();
      const int32_t there = FX_GetMeasureDuration(MeasureNumber(), shown);
      own = score > 0 && there > 0 ? static_cast<uint32_t>(int64_t{GlobalElapsed()} * there / score)
                                   : static_cast<uint32_t>(GlobalElapsed());
    }
    // The clef is the staff's own at its time when the note's time on that staff is the entry's.
    std::unique_ptr<KivStaff> other;
    if (own != static_cast<uint32_t>(GlobalElapsed())) other = std::make_unique<KivStaff>(shown, measure, own);
    KivClef clef(static_cast<uint16_t>((other ? *other : *staff).CurrClef()));
    if (!clef.Load()) KivException::Raise(KivLoadEDataFailed(kStaffInfo, clef.Tag()));
    if (KivException::IsPending()) return 0;
    facts.Keep(key, std::move(staff), clef.MiddleCPosition());
  }
  if (KivException::IsPending()) return 0;
  KivStaff& staff = facts.Staff();
  const EDTStaffSpec2014& record = staff.Record();
  int32_t at = 0;
  bool found = false;
  if ((record.flags10 & kStaffPercussion) && Note()) {
    KivPercNoteCode code(*this);
    if (code.LoadForNote(*this)) {
      const uint16_t map = staff.DrumStaff().Record().map;
      for (int16_t inci = 0; inci >= 0 && !found; ++inci) {
        KivPercussionNoteDef definition(static_cast<int16_t>(map), inci);
        if (!definition.Load()) break;
        if (definition.Record().code != code.Record().code) continue;
        at = definition.Record().staffPosition - kPercussionBase;
        found = true;
      }
    }
  }
  if (!found && ((entry->flags & kEntryPlaceholder) || entry->noteCount < 1)) {
    const int16_t d = entry->duration;
    at = record.restPositions[d >= 8192 ? 0 : d >= 4096 ? 1 : d < 2048 ? 3 : 2];
    const KivLayer layer(static_cast<int16_t>(LayerIndex()));
    if ((layer.Flags() & kLayerRestOffset) && layer.AppliesTo(*this)) at += layer.RestOffset();
    found = true;
  }
  if (!found && NoteIndex() < 0) {
    KivException::Raise(KivAppError(kStaffInfo, "KivNotePtr is Null."));
    return 0;
  }
  if (!found)
    at = (record.notation & kStaffNotationStyle) == 2 ? record.reference
                                                      : facts.MiddleC() + WrittenKeyStep(facts);
  if (position) *position = static_cast<uint16_t>(at);
  if (reference) *reference = static_cast<uint16_t>(record.reference);
  return 1;
}
