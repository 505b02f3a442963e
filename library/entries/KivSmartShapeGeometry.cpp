// The geometry of a smart shape's system pieces: which adjustment record holds each coordinate of the piece
// that the endpoint mode addresses, and the attachment codes the host gives the ends of slurs by default.
#include "library/base/KivModule.h"
#include "library/entries/KivSmartShape.h"
#include "library/measures/KivStaffAt.h"

namespace {

// A quarter note's duration and more: entries this long attach slurs as whole notes do.
constexpr int16_t kLongEntry = 4096;
// Hosts up to this version keep the positions of shapes attached to measures on the measure's time line.
constexpr uint32_t kStaffTimeVersion = 0x11000000;
// One staff step in EVPU (half a space).
constexpr int32_t kStepEvpu = 24;

// The flag word alone decides: a record with zero offsets can be in use, and offsets beside a zero
// flag word don't count.
bool InUse(const EDTSmartShapeAdjust& adjust) {
  return adjust.flags != 0;
}

// Callers add and subtract in 32 bits and narrow here; a result outside the 16-bit range wraps
// rather than being clamped.
int16_t Y(int32_t value) {
  return static_cast<int16_t>(value);
}

// These types get attachment codes that depend on direction and stem. Types 25 and 26 are answered
// before this test, and the rest get 0.
bool IsSlur(int16_t type) {
  switch (type) {
    case 0: case 1: case 8: case 9: case 15: case 16: case 40: case 41: case 42:
      return true;
    default:
      return false;
  }
}

bool IsBend(int16_t type) {
  return type == 27 || type == 28;
}

// The index of the lowest bit set among the bits from `from` on; -1 when none is.
int LowestBit(uint16_t word, int from) {
  for (int bit = from; bit < 16; ++bit)
    if (word & (1u << bit)) return bit;
  return -1;
}

}  // namespace

// Flags already set are left alone, so a stored attachment code or direction survives a later
// change of a coordinate. The x and y aren't cleared here, which is why the middle-piece setters
// fill in the coordinate they weren't given.
void KivSmartShape::TakeIntoUse(EDTSmartShapeAdjust& adjust) const {
  if (adjust.flags == 0) adjust.flags = static_cast<uint16_t>(kShapeAdjustInUse | DirectionBits());
}

// The last piece gives 0 because its start lies at a break, not at the start entry. For slurs, an
// entry shorter than kLongEntry whose stem agrees with the direction gets stem + 4: direction 1
// with stem 1 gives 5, direction 2 with stem 2 gives 6. Otherwise the codes are 1 and 3.
uint16_t KivSmartShape::StartAttachFlags() const {
  if (!(Record().flags & kShapeEntryAttached) || endpointMode_ == kLastPiece) return 0;
  const int16_t type = Type();
  if (type == 25 || type == 26) return 13;
  if (!IsSlur(type)) return 0;
  const uint32_t direction = Direction();
  if (direction == 0) return 0;
  const KivEntryPtr entry = StartEntry();
  const int32_t stem = entry.BeamStemDirection();
  const EXENTRY* record = entry.Entry();
  const bool shortEntry = record != nullptr && record->duration < kLongEntry;
  if (direction == 1) return shortEntry && stem == 1 ? static_cast<uint16_t>(stem + 4) : 1;
  return shortEntry && stem == 2 ? static_cast<uint16_t>(stem + 4) : 3;
}

// Mirrors StartAttachFlags with the first piece excluded, but its codes differ: direction 1 with
// stem 1 on a short entry gives 4, and the matching case for stem 2 gives 7, or 2 after a grace
// note.
uint16_t KivSmartShape::EndAttachFlags() const {
  if (!(Record().flags & kShapeEntryAttached) || endpointMode_ == kFirstPiece) return 0;
  const int16_t type = Type();
  if (type == 25 || type == 26) return 12;
  if (!IsSlur(type)) return 0;
  const uint32_t direction = Direction();
  if (direction == 0) return 0;
  const KivEntryPtr entry = EndEntry();
  const int32_t stem = entry.BeamStemDirection();
  const EXENTRY* record = entry.Entry();
  const bool shortEntry = record != nullptr && record->duration < kLongEntry;
  if (direction == 1) return shortEntry && stem == 1 ? static_cast<uint16_t>(stem + 3) : 1;
  if (!shortEntry || stem != 2) return 3;
  // A slur from a grace note to its main note, whose stems point up.
  const KivEntryPtr start = StartEntry();
  if (start.IsGrace() && !entry.IsGrace() && start.BeamStemDirection() == 1) return 2;
  return 7;
}

// The mode picks the record: the last piece starts at endBreak, a middle piece at center_.
// Otherwise the whole flag word is compared with the default one, so a single differing bit gives
// 0; shapes with kShapeEntryAttachedOther, lyric hyphens and extensions, and note-attached first
// pieces or bends need only a nonzero word.
uint16_t KivSmartShape::StartIsAdjusted() const {
  const EDTSmartShape& shape = Record();
  if (endpointMode_ == kLastPiece) return InUse(shape.endBreak) ? 1 : 0;
  if (endpointMode_ == kMiddlePiece) return InUse(center_.StartAdjust()) ? 1 : 0;
  const bool noteAttached = (shape.flags & kShapeEntryAttached) != 0;
  if (!(shape.flags & kShapeEntryAttachedOther) && Type() != kLyricHyphen && Type() != kLyricExtension &&
      !(noteAttached && (endpointMode_ == kFirstPiece || IsBend(Type()))))
    return shape.startAdjust.flags == (StartAttachFlags() | DirectionBits() | kShapeAdjustInUse) ? 1 : 0;
  return InUse(shape.startAdjust) ? 1 : 0;
}

// The first piece ends at startBreak. Here a note-attached shape gets the looser nonzero test on
// its last piece, where the start's test has it on the first.
uint16_t KivSmartShape::EndIsAdjusted() const {
  const EDTSmartShape& shape = Record();
  if (endpointMode_ == kFirstPiece) return InUse(shape.startBreak) ? 1 : 0;
  if (endpointMode_ == kMiddlePiece) return InUse(center_.EndAdjust()) ? 1 : 0;
  const bool noteAttached = (shape.flags & kShapeEntryAttached) != 0;
  if (!(shape.flags & kShapeEntryAttachedOther) && Type() != kLyricHyphen && Type() != kLyricExtension &&
      !(noteAttached && (endpointMode_ == kLastPiece || IsBend(Type()))))
    return shape.endAdjust.flags == (EndAttachFlags() | DirectionBits() | kShapeAdjustInUse) ? 1 : 0;
  return InUse(shape.endAdjust) ? 1 : 0;
}

// The override counts only while overrideFlag_ is set and EndIsAdjusted gives 0; that test depends
// on the endpoint mode, so the answer can change with the piece addressed.
int16_t KivSmartShape::EndYOfShape() const {
  return !EndIsAdjusted() && overrideFlag_ ? static_cast<int16_t>(endYOverride_) : Record().endAdjust.y;
}

int16_t KivSmartShape::StartYForSegment() const {
  const EDTSmartShape& shape = Record();
  switch (endpointMode_) {
    case kLastPiece:
      // endBreak.y is stored relative to the shape's end: an end y of 20 and a break y of -5 put
      // this piece's start at 15.
      return Y(EndYOfShape() + shape.endBreak.y);
    case kMiddlePiece:
      // An unused middle record falls back to the shape's own start, so a middle piece has a
      // height before anything is stored for it.
      return InUse(center_.StartAdjust()) ? center_.StartAdjust().y : shape.startAdjust.y;
    default:
      return !StartIsAdjusted() && overrideFlag_ ? static_cast<int16_t>(startYOverride_) : shape.startAdjust.y;
  }
}

void KivSmartShape::SetStartXForSegment(int16_t x) {
  EDTSmartShape& shape = Record();
  switch (endpointMode_) {
    case kLastPiece:
      TakeIntoUse(shape.endBreak);
      shape.endBreak.x = x;
      break;
    case kMiddlePiece:
      if (!InUse(center_.StartAdjust())) {
        TakeIntoUse(center_.StartAdjust());
        // Once the record is in use, StartYForSegment reads its y instead of falling back to
        // startAdjust. Copying that y first keeps a purely horizontal change from moving the piece
        // vertically.
        center_.StartAdjust().y = shape.startAdjust.y;
      }
      center_.StartAdjust().x = x;
      break;
    default:
      shape.startAdjust.x = x;
  }
}

void KivSmartShape::SetEndXForSegment(int16_t x) {
  EDTSmartShape& shape = Record();
  switch (endpointMode_) {
    case kFirstPiece:
      TakeIntoUse(shape.startBreak);
      shape.startBreak.x = x;
      break;
    case kMiddlePiece:
      if (!InUse(center_.EndAdjust())) {
        TakeIntoUse(center_.EndAdjust());
        // The end's y is seeded from endAdjust for the same reason, before the record is used for
        // its x.
        center_.EndAdjust().y = shape.endAdjust.y;
      }
      center_.EndAdjust().x = x;
      break;
    default:
      shape.endAdjust.x = x;
  }
}

void KivSmartShape::SetEndYForSegment(int16_t y) {
  EDTSmartShape& shape = Record();
  switch (endpointMode_) {
    case kWholeShape:
      shape.endAdjust.y = y;
      break;
    case kFirstPiece:
      // Kept relative to the start, so that moving the start later keeps the end where it is.
      TakeIntoUse(shape.startBreak);
      // With the start at 10, an end y of 15 is stored as 5.
      shape.startBreak.y = Y(y - StartYForSegment());
      break;
    case kLastPiece:
      // The last piece's start stays where it is.
      if (InUse(shape.endBreak)) shape.endBreak.y = Y(shape.endBreak.y + shape.endAdjust.y - y);
      // Has to come after the correction above, which needs the old end: an old end of 20 with a
      // break y of -5 starts at 15, so a new end of 30 makes the break y -15 and the start stays
      // at 15.
      shape.endAdjust.y = y;
      break;
    default:
      if (!InUse(center_.EndAdjust())) {
        TakeIntoUse(center_.EndAdjust());
        center_.EndAdjust().x = 0;
      }
      center_.EndAdjust().y = y;
  }
}

void KivSmartShape::SetStartYForSegment(int16_t y) {
  EDTSmartShape& shape = Record();
  int32_t before = 0;  // the end y of the piece before the last one
  if (endpointMode_ == kFirstPiece)
    before = StartYForSegment() + shape.startBreak.y;
  else if (endpointMode_ == kMiddlePiece && InUse(center_.EndAdjust()))
    before = center_.EndAdjust().y;
  else
    before = EndYOfShape();
  TakeIntoUse(shape.endBreak);
  // On the last piece, `before` is the shape's end y, so this is the inverse of the sum in
  // StartYForSegment.
  shape.endBreak.y = Y(y - before);
}

// Both y values are shifted by VerticalBase before they are stored. Starts are written before
// ends, because the first piece's end is stored relative to its start and the last piece's end
// setter corrects endBreak to hold the start just written.
void KivSmartShape::SetEndpointOffsets(int16_t startX, int16_t startY, int16_t endX, int16_t endY) {
  const int32_t base = VerticalBase();
  const int16_t start = Y(startY + base);
  EDTSmartShape& shape = Record();
  SetStartXForSegment(startX);
  switch (endpointMode_) {
    case kWholeShape:
      shape.startAdjust.y = start;
      break;
    case kFirstPiece:
      // Takes the start's movement out of the relative break: a start going from 10 to 12 turns a
      // break y of 5 into 3, and the end remains at 15. This needs the old startAdjust.y, so it
      // precedes the assignment.
      if (InUse(shape.startBreak)) shape.startBreak.y = Y(shape.startBreak.y + shape.startAdjust.y - start);
      shape.startAdjust.y = start;
      break;
    case kLastPiece:
      SetStartYForSegment(start);
      break;
    default:
      if (!InUse(center_.StartAdjust())) {
        TakeIntoUse(center_.StartAdjust());
        center_.StartAdjust().x = 0;
      }
      center_.StartAdjust().y = start;
  }
  SetEndXForSegment(endX);
  SetEndYForSegment(Y(endY + base));
}

// Finds the staff's setup at the shape's start and turns its line bits into a vertical offset.
// Shapes with kShapeEntryAttached need none and return at once.
int16_t KivSmartShape::VerticalBase() const {
  const EDTSmartShape& shape = Record();
  if (shape.flags & kShapeEntryAttached) return 0;
  uint32_t position = 0;
  if (IsEntryAttached()) {
    const KivEntryPtr entry = StartEntry();
    position = entry.IsEmpty() ? 0 : entry.Entry()->elapsed;
  } else {
    position = shape.start;
    const auto stored = static_cast<int32_t>(position);
    // Only the top byte of the host version is compared, so every minor version under that byte
    // takes the conversion too.
    if ((KivModule::HostVersion() & 0xFF000000) <= kStaffTimeVersion && stored != 0) {
      const auto measure = static_cast<uint16_t>(shape.startMeasure);
      const int32_t global = GetMeasureDuration(measure, 0);
      const int32_t own = GetMeasureDuration(measure, static_cast<uint16_t>(shape.startStaff));
      // Scales the position from the measure's length to the staff's own, rounding to nearest:
      // 2048 in a measure of 4096 on a staff of 3072 gives 1536. The product is made in 64 bits so
      // it can't overflow, and the test on global prevents division by zero.
      if (global != own && global > 0)
        position = static_cast<uint32_t>((global / 2 + static_cast<int64_t>(stored) * own) / global);
    }
  }
  EDTStaffSpec2014 staff{};
  KivStaffRecordAt(static_cast<uint16_t>(shape.startStaff), shape.startMeasure, position, staff);
  if (!(staff.lineFlags & 1)) return 0;
  // Bit 0 was the gate just tested, so the search starts at bit 1. If bit 13 is the lowest found,
  // steps is 3 and the result -72; with none found, bit 2 as the lowest of staff.lines gives -2
  // steps and +48.
  const int upper = LowestBit(staff.lineFlags, 1);
  int32_t steps = 0;
  if (upper >= 0)
    steps = 16 - upper;
  else if (staff.lines != 0)
    steps = -LowestBit(staff.lines, 0);
  return Y(-kStepEvpu * steps);
}
