// Where a tie lies: whether it crosses a system, the placement types of its ends, and the position of its
// own end from the host's metrics.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "library/base/KivCurrentDocument.h"
#include "library/layout/KivMeasureMetrics.h"
#include "library/layout/KivMetricsCache.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivMeas.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivTie.h"

namespace {

// A note entry of a whole note or longer has no stem to place a tie against.
constexpr int16_t kStemless = 4096;
// Note flag bits 26 and 27 of the reference note: which side of the note an outer tie keeps to.
constexpr uint32_t kNoteFlagBit26 = 0x4000000;
constexpr uint32_t kNoteFlagBit27 = 0x8000000;
// How far a tie's end stands from the notehead when it doesn't start at its middle.
constexpr int32_t kHeadGap = 8;
constexpr int32_t kScaleUnit = 10000;

int32_t Inner(int32_t direction) {
  return direction == 2 ? 1 : 0;
}

int32_t Scaled(int32_t value, int32_t scale) {
  return KivRoundHalfAway(static_cast<double>(value) * scale / kScaleUnit);
}

// The index of a note in the metrics' list of notes; -1 when they don't list it.
int16_t MetricsNote(const KivEntryMetrics& metrics, uint16_t noteId) {
  const int16_t count = std::clamp<int16_t>(metrics.NoteCount(), 0, 12);
  for (int16_t i = 0; i < count; ++i)
    if (metrics.Record().notes[i].noteId == noteId) return i;
  return -1;
}

}  // namespace

bool KivTie::OuterPlacement() const {
  const uint16_t options = Record().options;
  if (options & kTieOuterPlacementSet) return (options & kTieOuterPlacement) != 0;
  return prefs_.Record().outerPlacement != 0;
}

uint16_t KivTie::CrossesSystem(uint16_t check) {
  if (tieEnd_ || !note_.Note()) return 0;
  KivCurrentDocument current(note_.DocumentId());
  const auto measure = static_cast<int16_t>(note_.MeasureNumber());
  if (note_.Index() == note_.EntryCount() - 1 && !note_.Next(0).Entry() &&
      KivMeas(measure, false).IsLastMeasure())
    return 1;
  if (!check) return 0;
  const KivNotePtr tied = TiedToNote();
  if (!tied.Note() || tied.MeasureNumber() == note_.MeasureNumber()) return 0;
  const auto tiedMeasure = static_cast<int16_t>(tied.MeasureNumber());
  return KivStaffSystem::FindSystemOfMeasure(measure, 0, 1) !=
                 KivStaffSystem::FindSystemOfMeasure(tiedMeasure, 0, 1)
             ? 1
             : 0;
}

int32_t KivTie::PlacementTypeForEnd(uint16_t end, int32_t direction, int32_t stem,
                                    const KivNotePtr* reference, uint32_t extraNoteFlags,
                                    uint16_t flagsGiven) {
  if (note_.NoteIndex() < 0 || !note_.Entry()) return kUndetermined;
  const KivNotePtr& at = reference && reference->Note() && reference->EntryCount() > 0 ? *reference : note_;
  const bool outerNote = (direction == 2 && at.IsBottomNote()) || (direction == 1 && at.IsTopNote());
  if (!outerNote || !OuterPlacement()) return Inner(direction);
  const KivNotePtr endNote = !end || tieEnd_ ? note_ : TiedToNote();
  const int32_t atNote = direction == 2 ? 3 : 2;
  if (!endNote.Entry() || endNote.Entry()->duration >= kStemless) return atNote;
  const uint32_t flags = extraNoteFlags | (flagsGiven ? 0 : at.Note()->flags);
  const bool bit26 = (flags & kNoteFlagBit26) != 0;
  const bool bit27 = (flags & kNoteFlagBit27) != 0;
  const bool different = direction != stem;
  if (stem == 2) {
    if (different) return 2;
    return (end ? bit26 : !bit26) ? atNote : 5;
  }
  if (stem == 1) return different || (end ? !bit27 : bit27) ? atNote : 4;
  return atNote;
}

void KivTie::PlacementTypes(int32_t* start, int32_t* end, uint16_t symmetric, int32_t direction,
                            uint16_t check) {
  *start = kUndetermined;
  *end = kUndetermined;
  if (!note_.Note()) return;
  const int32_t d = direction == kUndetermined ? Direction() : direction;
  const int32_t stem = StemDirection();
  *start = PlacementTypeForEnd(0, d, stem, nullptr, 0, 0);
  if (tieEnd_) {
    *end = PlacementTypeForEnd(1, d, stem, nullptr, 0, 0);
  } else if (symmetric) {
    *end = *start;
    return;
  } else if (const KivNotePtr tied = TiedToNote(); tied.Note()) {
    *end = PlacementTypeForEnd(1, d, tied.BeamStemDirection(), &tied, 0, 0);
  } else {
    const KivEntryPtr next = note_.NextSkippingBit28(0);
    if (!next.Entry()) {
      *end = Inner(d) + (CrossesSystem(check) ? 4 : 0);
    } else if (!(next.Flags() & kEntryNote)) {
      *end = PlacementTypeForEnd(1, d, d == 2 ? 2 : 1, &note_, 0, 1);
    } else {
      // A note entry that holds no note of the tie's pitch: its note nearest to the tie's, with the flag the
      // stem side is told by gathered from all of its notes.
      const EXENTRY& record = *next.Entry();
      const int16_t count = std::clamp<int16_t>(record.noteCount, 0, 12);
      int16_t nearest = 0;
      uint32_t gathered = 0;
      const int32_t pitch = note_.Note()->displacement;
      for (int16_t k = 0; k < count; ++k) {
        gathered |= record.notes[k].flags & kNoteFlagBit27;
        if (std::abs(record.notes[k].displacement - pitch) <
            std::abs(record.notes[nearest].displacement - pitch))
          nearest = k;
      }
      const KivNotePtr landing(next, nearest);
      *end = PlacementTypeForEnd(1, d, next.BeamStemDirection(), &landing, gathered, 1);
    }
  }
  if (*start == 0 || *start == 1)
    *end = *start;
  else if (*end == 0 || *end == 1)
    *start = *end;
}

uint16_t KivTie::EndpointPosition(int32_t* x, int32_t* y, int32_t direction, uint16_t check) {
  *x = 0;
  *y = 0;
  if (!note_.Note()) return 0;
  return PlaceEndpoint(x, y, direction, check, nullptr);
}

uint16_t KivTie::EndpointPosition(int32_t* x, int32_t* y, int32_t direction, uint16_t check,
                                  const KivEntryMetrics& metrics) {
  *x = 0;
  *y = 0;
  if (!note_.Note()) return 0;
  return PlaceEndpoint(x, y, direction, check, &metrics);
}

uint16_t KivTie::PlaceEndpoint(int32_t* x, int32_t* y, int32_t direction, uint16_t check,
                               const KivEntryMetrics* known) {
  KivCurrentDocument current(note_.DocumentId());
  const int32_t d = direction == kUndetermined ? Direction() : direction;
  int32_t startType = kUndetermined, endType = kUndetermined;
  PlacementTypes(&startType, &endType, 0, d, check);
  const int32_t type = tieEnd_ ? endType : startType;
  const EDTTieMods& record = Record();
  int32_t offsetX = tieEnd_ ? record.endX : record.startX;
  int32_t offsetY = tieEnd_ ? record.endY : record.startY;
  if (!((tieEnd_ ? record.endOffsetFlags : record.startOffsetFlags) & kTieOffsetAbsolute)) {
    int16_t prefsX = 0, prefsY = 0;
    if (!PrefsOffset(&prefsX, &prefsY, type, tieEnd_, check)) return 0;
    offsetX += prefsX;
    offsetY += prefsY;
  }
  std::optional<KivEntryMetrics> asked;
  if (!known) asked.emplace(note_);
  const KivEntryMetrics& metrics = known ? *known : *asked;
  if (!metrics.IsLoaded() || metrics.Scale() == 0) return 0;
  EMetricsRect rect{};
  // A note the view doesn't draw (part voicing leaves it out) has no position.
  const int16_t shown = MetricsNote(metrics, note_.NoteId());
  if (shown < 0) return 0;
  NoteVerticalRange(metrics, shown, rect, note_.DisplayStaff());
  const double scale = static_cast<double>(metrics.Scale()) / kScaleUnit;
  const int32_t left = KivRoundHalfAway(rect.left / scale);
  const int32_t right = KivRoundHalfAway(rect.right / scale);
  const int32_t top = KivRoundHalfAway(rect.top / scale);
  const int32_t bottom = KivRoundHalfAway(rect.bottom / scale);
  if (type == 2 || type == 3)
    *x = left + KivRoundHalfAway((right - left + 1) / 2.0);
  else
    *x = tieEnd_ ? left - kHeadGap : right + kHeadGap;
  if (type == 0 || type == 1)
    *y = KivRoundHalfAway((top + bottom) / 2.0);
  else
    *y = d == 1 ? top : bottom;
  *x += offsetX;
  *y += offsetY;
  return 1;
}

void KivTie::NoteVerticalRange(const KivEntryMetrics& metrics, int16_t noteIndex, EMetricsRect& out,
                               uint16_t staff) {
  out = EMetricsRect{};
  const EEntryMetrics2014& record = metrics.Record();
  if (noteIndex < 0 || noteIndex >= std::clamp<int16_t>(record.header.noteCount, 0, 12)) return;
  const ENoteMetrics2014& note = record.notes[noteIndex];
  const KivMeasureMetrics& own = metrics.Measure();
  const int32_t centre = Scaled(note.y, own.Scale());
  out.left = note.x;
  out.right = note.x + note.width;
  out.top = centre + note.height / 2;
  out.bottom = centre - note.height / 2;
  // The top line of the staff the note is shown on.
  int32_t reference = Scaled(own.Record().staffTop, own.Scale());
  if (staff != 0 && staff != own.Staff()) {
    KivMeasureMetrics other(staff, own.Measure());
    if (other.Load(0) || other.Load(1)) reference = Scaled(other.Record().staffTop, other.Scale());
  }
  out.top -= reference;
  out.bottom -= reference;
  // The entry's left edge: the first of its two edges that lies within its noteheads.
  // (The host's record is packed: its fields are copied before they are compared.)
  const EMetricsRect heads = record.header.heads;
  const int32_t left = record.header.left, right = record.header.right;
  const int32_t low = std::min(heads.left, heads.right);
  const int32_t high = std::max(heads.left, heads.right);
  const auto inside = [&](int32_t edge) { return edge >= low && edge <= high; };
  const int32_t origin = inside(left) ? left : inside(right) ? right : low;
  out.left -= origin;
  out.right -= origin;
}
