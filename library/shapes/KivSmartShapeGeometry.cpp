// The geometry of a smart shape's system pieces: which adjustment record holds each coordinate of the piece
// that the endpoint mode addresses, and the attachment codes the host gives the ends of slurs by default.
#include <algorithm>
#include <iterator>

#include "library/base/KivModule.h"
#include "library/measures/KivStaffAt.h"
#include "library/shapes/KivSmartShape.h"

namespace {

// A quarter note's duration and more: entries this long attach slurs as whole notes do.
constexpr int16_t kLongEntry = 4096;
// Hosts up to this version keep the positions of shapes attached to measures on the measure's time line.
constexpr uint32_t kStaffTimeVersion = 0x11000000;
// One staff step in EVPU (half a space).
constexpr int32_t kStepEvpu = 24;

bool InUse(const EDTSmartShapeAdjust& adjust) {
  return adjust.flags != 0;
}

int16_t Y(int32_t value) {
  return static_cast<int16_t>(value);
}

// The slurs and curves (dashed ones, and those the host places).
bool IsSlur(int16_t type) {
  constexpr int16_t kSlurs[] = {0, 1, 8, 9, 15, 16, 40, 41, 42};
  return std::find(std::begin(kSlurs), std::end(kSlurs), type) != std::end(kSlurs);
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

void KivSmartShape::TakeIntoUse(EDTSmartShapeAdjust& adjust) const {
  if (adjust.flags == 0) adjust.flags = static_cast<uint16_t>(kShapeAdjustInUse | DirectionBits());
}

void KivSmartShape::SetCentreY(EDTSmartShapeAdjust& centre, int16_t y) const {
  if (!InUse(centre)) {
    TakeIntoUse(centre);
    centre.x = 0;
  }
  centre.y = y;
}

uint16_t KivSmartShape::AttachFlags(bool start) const {
  if (!(Record().flags & kShapeEntryAttached) || endpointMode_ == (start ? kLastPiece : kFirstPiece))
    return 0;
  const int16_t type = Type();
  if (type == 25 || type == 26) return start ? 13 : 12;
  if (!IsSlur(type)) return 0;
  const uint32_t direction = Direction();
  if (direction == 0) return 0;
  const KivEntryPtr entry = start ? StartEntry() : EndEntry();
  const int32_t stem = entry.BeamStemDirection();
  const EXENTRY* record = entry.Entry();
  const bool shortEntry = record != nullptr && record->duration < kLongEntry;
  if (direction == 1) return shortEntry && stem == 1 ? static_cast<uint16_t>(stem + (start ? 4 : 3)) : 1;
  if (!shortEntry || stem != 2) return 3;
  if (start) return static_cast<uint16_t>(stem + 4);
  // A slur from a grace note to its main note, whose stems point up.
  const KivEntryPtr first = StartEntry();
  if (first.IsGrace() && !entry.IsGrace() && first.BeamStemDirection() == 1) return 2;
  return 7;
}

uint16_t KivSmartShape::IsAdjusted(bool start) const {
  const EDTSmartShape& shape = Record();
  // The piece that meets a system break at this side, and the one that meets it at the other side.
  const uint32_t brokenHere = start ? kLastPiece : kFirstPiece;
  const uint32_t brokenThere = start ? kFirstPiece : kLastPiece;
  if (endpointMode_ == brokenHere) return InUse(start ? shape.endBreak : shape.startBreak) ? 1 : 0;
  if (endpointMode_ == kMiddlePiece)
    return InUse(start ? center_.StartAdjust() : center_.EndAdjust()) ? 1 : 0;
  const EDTSmartShapeAdjust& own = start ? shape.startAdjust : shape.endAdjust;
  const bool noteAttached = (shape.flags & kShapeEntryAttached) != 0;
  if (!(shape.flags & kShapeEntryAttachedOther) && Type() != kLyricHyphen && Type() != kLyricExtension &&
      !(noteAttached && (endpointMode_ == brokenThere || IsBend(Type())))) {
    const uint16_t attach = start ? StartAttachFlags() : EndAttachFlags();
    return own.flags == (attach | DirectionBits() | kShapeAdjustInUse) ? 1 : 0;
  }
  return InUse(own) ? 1 : 0;
}

int16_t KivSmartShape::EndYOfShape() const {
  return !EndIsAdjusted() && defaults_.computed ? defaults_.endDy : Record().endAdjust.y;
}

int16_t KivSmartShape::StartYForSegment() const {
  const EDTSmartShape& shape = Record();
  switch (endpointMode_) {
    case kLastPiece:
      return Y(EndYOfShape() + shape.endBreak.y);
    case kMiddlePiece:
      return InUse(center_.StartAdjust()) ? center_.StartAdjust().y : shape.startAdjust.y;
    default:
      return !StartIsAdjusted() && defaults_.computed ? defaults_.startDy : shape.startAdjust.y;
  }
}

void KivSmartShape::SetXForSegment(bool start, int16_t x) {
  EDTSmartShape& shape = Record();
  EDTSmartShapeAdjust& own = start ? shape.startAdjust : shape.endAdjust;
  if (endpointMode_ == (start ? kLastPiece : kFirstPiece)) {
    EDTSmartShapeAdjust& broken = start ? shape.endBreak : shape.startBreak;
    TakeIntoUse(broken);
    broken.x = x;
  } else if (endpointMode_ == kMiddlePiece) {
    EDTSmartShapeAdjust& centre = start ? center_.StartAdjust() : center_.EndAdjust();
    if (!InUse(centre)) {
      TakeIntoUse(centre);
      centre.y = own.y;
    }
    centre.x = x;
  } else {
    own.x = x;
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
      shape.startBreak.y = Y(y - StartYForSegment());
      break;
    case kLastPiece:
      // The last piece's start stays where it is.
      if (InUse(shape.endBreak)) shape.endBreak.y = Y(shape.endBreak.y + shape.endAdjust.y - y);
      shape.endAdjust.y = y;
      break;
    default:
      SetCentreY(center_.EndAdjust(), y);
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
  shape.endBreak.y = Y(y - before);
}

void KivSmartShape::StoreStartY(int16_t y) {
  EDTSmartShape& shape = Record();
  switch (endpointMode_) {
    case kWholeShape:
      shape.startAdjust.y = y;
      break;
    case kFirstPiece:
      // The first piece's end stays where it is.
      if (InUse(shape.startBreak)) shape.startBreak.y = Y(shape.startBreak.y + shape.startAdjust.y - y);
      shape.startAdjust.y = y;
      break;
    case kLastPiece:
      SetStartYForSegment(y);
      break;
    default:
      SetCentreY(center_.StartAdjust(), y);
  }
}

int16_t KivSmartShape::EndYForSegment() const {
  switch (endpointMode_) {
    case kFirstPiece:
      return Y(StartYForSegment() + Record().startBreak.y);
    case kMiddlePiece:
      return InUse(center_.EndAdjust()) ? center_.EndAdjust().y : Record().endAdjust.y;
    default:
      return EndYOfShape();
  }
}

int16_t KivSmartShape::StartXForSegment() const {
  switch (endpointMode_) {
    case kLastPiece:
      return Record().endBreak.x;
    case kMiddlePiece:
      return InUse(center_.StartAdjust()) ? center_.StartAdjust().x : int16_t{0};
    default:
      return StartIsAdjusted() || !defaults_.computed ? Record().startAdjust.x : defaults_.startDx;
  }
}

int16_t KivSmartShape::EndXForSegment() const {
  switch (endpointMode_) {
    case kFirstPiece:
      return Record().startBreak.x;
    case kMiddlePiece:
      return InUse(center_.EndAdjust()) ? center_.EndAdjust().x : int16_t{0};
    default:
      return EndIsAdjusted() || !defaults_.computed ? Record().endAdjust.x : defaults_.endDx;
  }
}

void KivSmartShape::ShiftVertical(int16_t delta) {
  StoreStartY(Y(StartYForSegment() + delta));
  const int16_t oldEnd = EndYForSegment();
  const int16_t newEnd = Y(oldEnd + delta);
  if (endpointMode_ == kFirstPiece || endpointMode_ == kMiddlePiece) {
    SetEndYForSegment(newEnd);
    return;
  }
  // The last piece's start (relative to the end) stays where it is.
  EDTSmartShape& shape = Record();
  if (InUse(shape.endBreak)) shape.endBreak.y = Y(shape.endBreak.y + oldEnd - newEnd);
  shape.endAdjust.y = newEnd;
}

void KivSmartShape::SetEndpointOffsets(int16_t startX, int16_t startY, int16_t endX, int16_t endY) {
  const int32_t base = VerticalBase();
  SetStartXForSegment(startX);
  StoreStartY(Y(startY + base));
  SetEndXForSegment(endX);
  SetEndYForSegment(Y(endY + base));
}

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
    if ((KivModule::HostVersion() & 0xFF000000) <= kStaffTimeVersion && stored != 0) {
      const auto measure = static_cast<uint16_t>(shape.startMeasure);
      const int32_t global = GetMeasureDuration(measure, 0);
      const int32_t own = GetMeasureDuration(measure, static_cast<uint16_t>(shape.startStaff));
      if (global != own && global > 0)
        position = static_cast<uint32_t>((global / 2 + static_cast<int64_t>(stored) * own) / global);
    }
  }
  EDTStaffSpec2014 staff{};
  KivStaffRecordAt(static_cast<uint16_t>(shape.startStaff), shape.startMeasure, position, staff);
  if (!(staff.lineFlags & 1)) return 0;
  const int upper = LowestBit(staff.lineFlags, 1);
  int32_t steps = 0;
  if (upper >= 0)
    steps = 16 - upper;
  else if (staff.lines != 0)
    steps = -LowestBit(staff.lines, 0);
  return Y(-kStepEvpu * steps);
}
