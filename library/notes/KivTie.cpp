#include "library/notes/KivTie.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "library/base/KivErrors.h"
#include "library/notes/KivLayer.h"
#include "library/notes/KivNoteCodes.h"

namespace {

// Entry flag bit 1: the entry sets the direction of each note's tie (note flag bit 25: over); entry flag
// bit 13: the entry's ties follow its stem.
constexpr uint32_t kEntryTieDirections = 0x2;
constexpr uint32_t kNoteTieOver = 0x2000000;
constexpr uint32_t kEntryTiesFollowStem = 0x2000;
constexpr uint32_t kEntryTwoVoices = kEntryVoice2 | kEntryVoice2Launch;
// Note flag bit 24 of the tied-to note: with the option at 36 of the preferences, the end of a tie on a
// single note takes its own placement code (8).
constexpr uint32_t kNoteFlagBit24 = 0x1000000;

int32_t Opposite(int32_t stem) {
  return stem == 1 ? 2 : 1;
}

// The distance of a note from the middle line of its staff, in steps (above: positive); false when the
// staff position can't be had.
bool StepsFromMiddle(const KivNotePtr& note, int32_t* steps) {
  uint16_t position = 0, reference = 0;
  if (!note.GetStaffInfo(&position, nullptr, &reference)) return false;
  *steps = static_cast<int16_t>(position) - static_cast<int16_t>(reference);
  return true;
}

}  // namespace

KivTie::KivTie(const KivNotePtr& note, uint16_t tieEnd, uint16_t searchOtherStaff)
    : KivTieBase(note), note_(note), tieEnd_(tieEnd ? 1 : 0), searchOtherStaff_(searchOtherStaff) {
  SetTieFlag(1);
  if (tieEnd_) {
    SetTag(kEndTag);
    SetNoteMask(kNoteTieEnd);
  }
  // Without its preferences a tie would be placed and stored against defaults of 0.
  if (!prefs_.Load()) KivException::Raise(KivLoadEDataFailed("KivTie::KivTie", prefs_.Tag()));
  LoadForNote(note_);
}

KivTie* KivTie::Clone() const {
  return new (std::nothrow) KivTie(*this);
}

void KivTie::FreezeOptions() {
  const EDTTiePrefs26_2& prefs = prefs_.Record();
  uint16_t options = static_cast<uint16_t>(Record().options | kTieOptionsFrozen);
  options &= static_cast<uint16_t>(
      ~(kTieOptionAfterSingleDot | kTieOptionAfterDots | kTieOptionBreaks | kTieOptionBeforeAccidental));
  if (prefs.afterSingleDot) options |= kTieOptionAfterSingleDot;
  if (prefs.afterDots) options |= kTieOptionAfterDots;
  if (prefs.breaks & 0x3) options |= kTieOptionBreaks;
  if (prefs.beforeAccidental) options |= kTieOptionBeforeAccidental;
  Record().options = options;
}

uint16_t KivTie::Save() {
  FreezeOptions();
  return KivTieBase::Save();
}

uint16_t KivTie::Create() {
  // A note has one record of each end of its tie: when one is there after all (the host failed to give it),
  // a second is not made beside it.
  EDTTieMods existing{};
  if (note_.Note() && note_.LoadNoteDetailForNote(TagInUse(), &existing, sizeof existing)) {
    KivException::Raise(KivCreateEDataFailed("KivTie::Create", TagInUse()));
    return 0;
  }
  FreezeOptions();
  return KivTieBase::Create();
}

uint16_t KivTie::HasAnyRecord() {
  return KivDotAlts::AnyTieOrDotRecord(EntryPointer(), Version());
}

KivNotePtr KivTie::TiedToNote() const {
  KivNotePtr tied;
  note_.FindTiedToNote(tied, searchOtherStaff_);
  return tied;
}

int32_t KivTie::Direction() {
  const EXNOTE* note = note_.Note();
  const EXENTRY* entry = note_.Entry();
  if (!note || !entry) return kUndetermined;
  if (Record().tieFlags & kTieDirectionFixed) return (Record().tieFlags & kTieDirectionUnder) ? 2 : 1;
  if (entry->flags & kEntryTieDirections) return (note->flags & kNoteTieOver) ? 1 : 2;
  const KivLayer layer(static_cast<int16_t>(note_.LayerIndex()));
  const uint16_t layerFlags = layer.Flags();
  if ((layerFlags & kLayerFixesStems) && (layerFlags & kLayerFixesTies) && layer.AppliesTo(note_))
    return (layerFlags & kLayerUp) ? 1 : 2;
  if (entry->flags & kEntryTwoVoices) return (entry->flags & kEntryStemUp) ? 1 : 2;
  if (!(entry->flags & kEntryTiesFollowStem)) return AutomaticDirection();
  return StemDirection() == 1 ? 1 : 2;
}

int32_t KivTie::AutomaticDirection() {
  if (!note_.Note()) return kUndetermined;
  const int32_t stem = StemDirection();
  const int16_t count = static_cast<int16_t>(note_.NoteCount());
  if (count <= 1) {
    const int32_t other = OtherEndStem(stem);
    if (other == kUndetermined || other == stem) return Opposite(stem);
    switch (prefs_.Record().stemsDiffer) {
      case 0:
        return 1;
      case 1:
        return 2;
      default:
        return Opposite(stem);
    }
  }
  const auto byPosition = [&] {
    int32_t steps = 0;
    if (!StepsFromMiddle(note_, &steps)) return Opposite(stem);
    return steps < 0 ? 2 : 1;
  };
  int32_t direction = 0;
  if (note_.IsBottomNote()) {
    direction = 2;
  } else if (note_.IsTopNote()) {
    direction = 1;
  } else {
    const int16_t index = note_.NoteIndex();
    switch (prefs_.Record().chordDirection) {
      case 1:
        direction = byPosition();
        break;
      case 2:
        direction = index < count / 2 ? 2 : index >= (count + 1) / 2 ? 1 : byPosition();
        break;
      default:
        direction = Opposite(stem);
        break;
    }
  }
  if (prefs_.Record().avoidSeconds) {
    // A note a step above the note below keeps an over tie; a note with the note above a step away turns
    // an over tie under; an under tie on a note a step above the note below turns over when nothing lies a
    // step above it.
    const bool secondBelow = note_.IsInSecond(1) != 0;
    const bool secondAbove = note_.IsInSecond(2) != 0;
    if (direction == 1 && !secondBelow && secondAbove)
      direction = 2;
    else if (direction == 2 && secondBelow && (note_.IsTopNote() || !secondAbove))
      direction = 1;
  }
  return direction;
}

int32_t KivTie::OtherEndStem(int32_t stem) {
  if (searchOtherStaff_) return stem;
  if (tieEnd_) return note_.PreviousSkippingBit28(0).BeamStemDirection();
  const KivNotePtr tied = TiedToNote();
  int32_t other = tied.Note() ? tied.BeamStemDirection() : kUndetermined;
  if (other != kUndetermined) return other;
  KivEntryPtr next = note_.NextSkippingBit28(0);
  while (next.Entry() && !(next.Flags() & kEntryNote)) next = next.NextSkippingBit28(0);
  if (!next.Entry()) return kUndetermined;
  other = next.BeamStemDirection();
  // An entry that launches a second voice with the same stem says nothing of the first voice.
  if ((next.Flags() & kEntryVoice2Launch) && !(next.Flags() & kEntryVoice2) && other == stem) {
    next = next.NextSkippingBit28(0);
    other = next.Entry() ? next.BeamStemDirection() : kUndetermined;
  }
  return other;
}

uint16_t KivTie::PrefsOffset(int16_t* x, int16_t* y, int32_t type, uint16_t end, uint16_t check) {
  *x = 0;
  *y = 0;
  if (type < 0 || type >= KivTiePrefs::kPlacementTypes) {
    KivException::Raise(KivAppError("KivTie::PrefsOffset", "No Prefs Offset for Inderterminate Placement"));
    return 0;
  }
  const EDTTiePlacementOffsets& offsets = prefs_.Placement(static_cast<int16_t>(type));
  if (!end) {
    *x = tieEnd_ ? prefs_.Record().tieEndStartX : offsets.startX;
    *y = offsets.startY;
  } else {
    *x = CrossesSystem(check) ? prefs_.Record().systemBreakEndX : offsets.endX;
    *y = offsets.endY;
  }
  return 1;
}

uint16_t KivTie::OffsetTypeFlag(int32_t type, uint16_t end, uint16_t check, int32_t direction) {
  if (end && CrossesSystem(check)) return 15;
  if (!end && tieEnd_) return 16;
  switch (type) {
    case 0:
    case 1:
      break;
    case 2:
      return 6;
    case 3:
      return 5;
    case 4:
      return end ? 13 : 14;
    case 5:
      return end ? 11 : 12;
    default:
      KivException::Raise(KivAppError("KivTie::OffsetTypeFlag", "Invalid Placement Type"));
      return kUndetermined;
  }
  const int32_t stem = StemDirection();
  const EXENTRY* entry = note_.Entry();
  const bool secondOnStemSide = entry && note_.HasSecondOnStemSide(stem);
  // Asked only for a stem of 1 or 2.
  const auto noteInSecond = [&] { return note_.IsInSecond(stem) != 0; };
  if (!end) {
    // After dots: the largest k (31 down to 2) for which the duration is a multiple of 2^k - 1 counts the
    // dots (k - 1).
    int dotsFactor = 0;
    if (entry && (prefs_.Record().afterSingleDot || prefs_.Record().afterDots)) {
      const int64_t duration = entry->duration;
      for (int k = 31; k >= 2 && dotsFactor == 0; --k) {
        const int64_t divisor = (int64_t{1} << k) - 1;
        if (divisor <= duration && duration % divisor == 0) dotsFactor = k;
      }
    }
    if (prefs_.Record().afterSingleDot && dotsFactor == 2) return 7;
    if (prefs_.Record().afterDots && dotsFactor >= 3) return 7;
    if (!secondOnStemSide) return 2;
    if (stem == 1) return noteInSecond() ? 2 : 4;
    if (stem == 2) return noteInSecond() && direction != 1 ? 4 : 2;
    return 2;
  }
  if (prefs_.Record().beforeAccidental && entry && entry->noteCount == 1) {
    KivNotePtr tied;
    note_.FindTiedToNote(tied, 0);
    if (tied.Note() && (tied.Note()->flags & kNoteFlagBit24)) return 8;
  }
  if (!secondOnStemSide) return 1;
  if (stem == 1) return noteInSecond() && direction != 2 ? 3 : 1;
  if (stem == 2) return noteInSecond() ? 1 : 3;
  return 1;
}

void KivTie::StoreEndOffset(int32_t type, int16_t dx, int16_t dy, int16_t* x, int16_t* y, uint16_t* flags,
                            uint16_t end, uint16_t check, uint16_t fromDefault) {
  if ((!fromDefault && dx == 0 && dy == 0) || type < 0 || type >= KivTiePrefs::kPlacementTypes) return;
  int16_t px = 0, py = 0;
  PrefsOffset(&px, &py, type, end, check);
  int32_t newX = px + dx, newY = py + dy;
  if (!fromDefault) {
    newX = *x + dx;
    newY = *y + dy;
    if (!(*flags & kTieOffsetAbsolute)) {
      newX += px;
      newY += py;
    }
  }
  if (newX == px && newY == py) {
    *x = 0;
    *y = 0;
    *flags = 0;
    return;
  }
  // The stored offset is 16 bits: a move beyond them stops at their end rather than turning round.
  *x = static_cast<int16_t>(std::clamp<int32_t>(newX, INT16_MIN, INT16_MAX));
  *y = static_cast<int16_t>(std::clamp<int32_t>(newY, INT16_MIN, INT16_MAX));
  const int32_t direction = Direction();
  uint16_t code = static_cast<uint16_t>(OffsetTypeFlag(type, end, check, direction) | kTieOffsetAbsolute);
  if (direction == 1) code |= kTieOffsetForOver;
  if (direction == 2) code |= kTieOffsetForUnder;
  *flags = code;
}

void KivTie::StoreEndOffset(int32_t type, int16_t dx, int16_t dy, uint16_t end, uint16_t check,
                            uint16_t fromDefault) {
  EDTTieMods& record = Record();
  if (end)
    StoreEndOffset(type, dx, dy, &record.endX, &record.endY, &record.endOffsetFlags, 1, check, fromDefault);
  else
    StoreEndOffset(type, dx, dy, &record.startX, &record.startY, &record.startOffsetFlags, 0, check,
                   fromDefault);
}

void KivTie::StoreOffsets(int32_t startType, int32_t endType, const int16_t deltas[4], uint16_t check,
                          uint16_t fromDefault) {
  StoreEndOffset(startType, deltas[0], deltas[1], 0, check, fromDefault);
  StoreEndOffset(endType, deltas[2], deltas[3], 1, check, fromDefault);
}
