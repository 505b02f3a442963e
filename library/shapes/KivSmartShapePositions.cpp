// The smart shape's ends in time: positions on the measure's time line and in the staff's own time, the
// shape's length, and the regions it covers.
#include <algorithm>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivModule.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "library/shapes/KivSmartShape.h"

namespace {

// Hosts after this version keep the positions of shapes attached to measures in the staff's own time.
constexpr uint32_t kStaffTimeVersion = 0x11000000;

// Only the top byte decides: 0x11FFFFFF masks to 0x11000000 and still counts as an older host,
// while 0x12000000 passes.
bool KeepsStaffTime() {
  return (KivModule::HostVersion() & 0xFF000000) > kStaffTimeVersion;
}

// (denominator / 2 + value × numerator) / denominator, truncated toward zero, with a 64-bit product (a long
// measure would overflow 32 bits and turn the sign), kept within 32 bits.
int32_t Rescale(int64_t value, int32_t numerator, int32_t denominator) {
  // Half the denominator is added so that a positive value rounds to the nearest: 1024 taken from
  // a length of 3072 to one of 4096 gives (1536 + 4194304) / 3072 = 1365. The denominator must not
  // be zero; the callers return early when a duration isn't positive.
  const int64_t scaled = (denominator / 2 + value * numerator) / denominator;
  return static_cast<int32_t>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
}

}  // namespace

// Scales by the ratio of the measure's two lengths, its own (asked for as staff 0) and the
// staff's: with 4096 against 3072, staff time 1536 becomes 2048. When the lengths agree or one
// isn't positive, the value comes back unchanged.
int32_t KivSmartShape::StaffToGlobal(int32_t value, int16_t measure, int16_t staff) const {
  if (value == 0) return value;
  const int32_t global = GetMeasureDuration(static_cast<uint16_t>(measure), 0);
  const int32_t own = GetMeasureDuration(static_cast<uint16_t>(measure), static_cast<uint16_t>(staff));
  if (global == own || global <= 0 || own <= 0) return value;
  return Rescale(value, global, own);
}

int32_t KivSmartShape::GlobalToStaff(int32_t value, int16_t measure, int16_t staff) const {
  if (value == 0) return value;
  const int32_t global = GetMeasureDuration(static_cast<uint16_t>(measure), 0);
  const int32_t own = GetMeasureDuration(static_cast<uint16_t>(measure), static_cast<uint16_t>(staff));
  if (global == own || global <= 0 || own <= 0) return value;
  return Rescale(value, own, global);
}

// Goes from the time of one staff to the stored form in a single scaling, so it rounds once. The
// target length is the own staff's on hosts that keep staff time and the measure's on older ones:
// 768 of 3072 is stored as 1024 when the target is 4096 long.
uint32_t KivSmartShape::StoredFromStaffTimeOf(int32_t value, int16_t measure, int16_t from, int16_t own) const {
  if (value == 0) return 0;
  const KivMeas record(measure);
  const int32_t given = GetMeasureDuration(static_cast<uint16_t>(measure), static_cast<uint16_t>(from));
  const int32_t kept = GetMeasureDuration(static_cast<uint16_t>(measure),
                                          static_cast<uint16_t>(KeepsStaffTime() ? own : 0));
  if (given == kept || given <= 0 || kept <= 0) return static_cast<uint32_t>(value);
  return static_cast<uint32_t>(Rescale(value, kept, given));
}

// The record's measure and staff take part in the conversion, so they must be set before the
// position. An entry-attached shape is left alone, since its place is read from its entries.
void KivSmartShape::SetStartPosFromStaffTimeOf(int32_t position, int16_t staff) {
  if (IsEntryAttached()) return;
  Record().start = StoredFromStaffTimeOf(position, Record().startMeasure, staff, Record().startStaff);
}

void KivSmartShape::SetEndPosFromStaffTimeOf(int32_t position, int16_t staff) {
  if (IsEntryAttached()) return;
  Record().end = StoredFromStaffTimeOf(position, Record().endMeasure, staff, Record().endStaff);
}

// Older hosts already store measure time, so the value passes through; it also stays unscaled when
// the measure can't be loaded.
int32_t KivSmartShape::StoredToMeasureTime(uint32_t stored, int16_t measure, int16_t staff) const {
  const auto value = static_cast<int32_t>(stored);
  if (!KeepsStaffTime() || value == 0) return value;
  const KivMeas record(measure);
  if (!record.IsLoaded()) return value;
  return StaffToGlobal(value, measure, staff);
}

uint32_t KivSmartShape::MeasureToStoredTime(int32_t position, int16_t measure, int16_t staff) const {
  if (!KeepsStaffTime()) return static_cast<uint32_t>(position);
  return static_cast<uint32_t>(GlobalToStaff(position, measure, staff));
}

int32_t KivSmartShape::GetStartPosFromStaffTime() const {
  if (IsEntryAttached()) {
    const KivEntryPtr entry = StartEntry();
    return entry.IsEmpty() ? 0 : entry.GlobalElapsed();
  }
  return StoredToMeasureTime(Record().start, Record().startMeasure, Record().startStaff);
}

// When the last entry is missing, the end falls back to the full length of the end measure,
// whereas a missing start entry gives 0.
int32_t KivSmartShape::GetEndPosFromStaffTime() const {
  if (IsEntryAttached()) {
    const KivEntryPtr entry = EndEntry();
    if (!entry.IsEmpty()) return entry.GlobalElapsed();
    KivCurrentDocument document(DocumentId());
    return GetMeasureDuration(static_cast<uint16_t>(Record().endMeasure), 0);
  }
  return StoredToMeasureTime(Record().end, Record().endMeasure, Record().endStaff);
}

// Takes measure time, the kind GetStartPosFromStaffTime returns, and converts it to the stored
// form. SetStartPosFromStaffTime takes a position already in the staff's time instead, so the two
// can't be exchanged.
void KivSmartShape::SetStartPosToStaffTime(int32_t position) {
  if (IsEntryAttached()) return;
  Record().start = MeasureToStoredTime(position, Record().startMeasure, Record().startStaff);
}

void KivSmartShape::SetEndPosToStaffTime(int32_t position) {
  if (IsEntryAttached()) return;
  Record().end = MeasureToStoredTime(position, Record().endMeasure, Record().endStaff);
}

void KivSmartShape::SetStartPosFromStaffTime(int32_t position) {
  if (IsEntryAttached()) return;
  if (KeepsStaffTime()) {
    Record().start = static_cast<uint32_t>(position);
    return;
  }
  const KivMeas record(Record().startMeasure);
  Record().start = static_cast<uint32_t>(StaffToGlobal(position, Record().startMeasure, Record().startStaff));
}

void KivSmartShape::SetEndPosFromStaffTime(int32_t position) {
  if (IsEntryAttached()) return;
  if (KeepsStaffTime()) {
    Record().end = static_cast<uint32_t>(position);
    return;
  }
  const KivMeas record(Record().endMeasure);
  Record().end = static_cast<uint32_t>(StaffToGlobal(position, Record().endMeasure, Record().endStaff));
}

// The result is in the staff's time, so scaling is needed on the older hosts here, the reverse of
// GetStartPosFromStaffTime.
int32_t KivSmartShape::GetStartPosForStaff() const {
  if (IsEntryAttached()) {
    const KivEntryPtr entry = StartEntry();
    return entry.IsEmpty() ? 0 : static_cast<int32_t>(entry.Entry()->elapsed);
  }
  const auto stored = static_cast<int32_t>(Record().start);
  if (KeepsStaffTime()) return stored;
  const KivMeas record(Record().startMeasure);
  return GlobalToStaff(stored, Record().startMeasure, Record().startStaff);
}

int32_t KivSmartShape::GetEndPosForStaff() const {
  if (IsEntryAttached()) {
    const KivEntryPtr entry = EndEntry();
    if (!entry.IsEmpty()) return static_cast<int32_t>(entry.Entry()->elapsed);
    KivCurrentDocument document(DocumentId());
    return GetMeasureDuration(static_cast<uint16_t>(Record().endMeasure), 0);
  }
  const auto stored = static_cast<int32_t>(Record().end);
  if (KeepsStaffTime()) return stored;
  const KivMeas record(Record().endMeasure);
  return GlobalToStaff(stored, Record().endMeasure, Record().endStaff);
}

int32_t KivSmartShape::SpanEDU() const {
  KivCurrentDocument document(DocumentId());
  // Both ends are in measure time, so they combine with the full lengths of the measures from the
  // first up to, but not including, the last. From 1024 in measure 3 to 512 in measure 5, at 4096
  // a measure: 512 - 1024 + 2 × 4096 = 7680.
  int64_t span = static_cast<int64_t>(GetEndPosFromStaffTime()) - GetStartPosFromStaffTime();
  for (int32_t measure = Record().startMeasure; measure < Record().endMeasure; ++measure)
    span += GetMeasureDuration(static_cast<uint16_t>(measure), 0);
  return static_cast<int32_t>(span);
}

uint16_t KivSmartShape::SetToRegion(const KivRegion& region) {
  constexpr const char* kContext = "KivSmartShape::SetToRegion";
  const char* refusal = nullptr;
  uint16_t startStaff = 0;
  uint16_t endStaff = 0;
  // All checks run before a field is written, so a refused region leaves the record as it was. The
  // conditions also pick up the staff numbers used below; 0 from SlotToInst means that the slot
  // has no staff.
  if (IsEntryAttached()) {
    refusal = "Attempted to set a note-attached shape to a region.";
  } else if (region.DocumentId() != DocumentId()) {
    refusal = "Region document does not match shape document.";
  } else if ((startStaff = region.SlotToInst(region.startSlot)) == 0) {
    refusal = "Start Slot does not exist.";
  } else if ((endStaff = region.SlotToInst(region.endSlot)) == 0) {
    refusal = "End Slot does not exist.";
  }
  if (refusal != nullptr) {
    KivException::Raise(KivAppError(kContext, refusal));
    return 0;
  }
  KivCurrentDocument document(DocumentId());
  Record().startStaff = static_cast<int16_t>(startStaff);
  Record().startMeasure = static_cast<int16_t>(region.startMeas);
  // Staff and measure go in first because the setter reads both from the record to convert the
  // region's measure time.
  SetStartPosToStaffTime(region.startPos);
  Record().startAttach = 0;
  Record().endStaff = static_cast<int16_t>(endStaff);
  Record().endMeasure = static_cast<int16_t>(region.endMeas);
  SetEndPosToStaffTime(region.endPos);
  Record().endAttach = 0;
  return 1;
}

uint16_t KivSmartShape::GetTargetRegion(KivRegion& out, const KivRegion& reference) const {
  KivCurrentDocument document(reference.DocumentId());
  const uint16_t startSlot = reference.InstToSlot(static_cast<uint16_t>(Record().startStaff));
  const uint16_t endSlot = reference.InstToSlot(static_cast<uint16_t>(Record().endStaff));
  // Both staves need a slot in the reference; without one, the caller's region stays untouched.
  if (startSlot < 1 || endSlot < 1) return 0;
  out = reference;
  out.startSlot = startSlot;
  out.startMeas = static_cast<uint16_t>(Record().startMeasure);
  out.startPos = GetStartPosFromStaffTime();
  out.endSlot = endSlot;
  out.endMeas = static_cast<uint16_t>(Record().endMeasure);
  out.endPos = GetEndPosFromStaffTime();
  if (IsEntryAttached()) {
    // The shape ends at the end of its last entry.
    const KivEntryPtr end = EndEntry();
    // The end is inclusive: an entry at 2048 lasting 1024 ends at 3071, and one of no length ends
    // where it starts. The 64-bit sum can't overflow before it is capped.
    const int64_t last = static_cast<int64_t>(out.endPos) + std::max(end.GlobalSecondTime(), 1) - 1;
    const bool inLastMeasure =
        out.endMeas == reference.endMeas && reference.endPos != KivRegion::kToMeasureEnd;
    // In the reference's last measure the end is cut at the reference's end, so a last entry
    // sounding beyond it doesn't put the shape outside. Elsewhere the cap stays one below
    // kToMeasureEnd, which would be read as the marker for a whole measure.
    const int64_t limit = inLastMeasure ? reference.endPos : KivRegion::kToMeasureEnd - 1;
    out.endPos = static_cast<int32_t>(std::min(last, limit));
  }
  return 1;
}

uint16_t KivSmartShape::IsInRegion(const KivRegion& region) const {
  // Where the measures alone decide, the ends' positions in them aren't worked out.
  const int32_t startMeasure = Record().startMeasure;
  const int32_t endMeasure = Record().endMeasure;
  if (startMeasure < region.startMeas || endMeasure > region.endMeas) return 0;
  if (startMeasure > region.startMeas && endMeasure < region.endMeas) {
    KivCurrentDocument document(region.DocumentId());
    if (region.InstToSlot(static_cast<uint16_t>(Record().startStaff)) < 1 ||
        region.InstToSlot(static_cast<uint16_t>(Record().endStaff)) < 1)
      return 0;
    return DocumentId() == region.DocumentId() ? 1 : 0;
  }
  KivRegion covered;
  if (!GetTargetRegion(covered, region) || DocumentId() != region.DocumentId()) return 0;
  auto before = [](int32_t measureA, int64_t positionA, int32_t measureB, int64_t positionB) {
    return measureA < measureB || (measureA == measureB && positionA < positionB);
  };
  if (before(covered.startMeas, covered.startPos, region.startMeas, region.startPos)) return 0;
  // A shape attached to measures may end on the region's last EDU itself.
  int64_t regionEnd = region.endPos;
  // With a region ending at 3071, a measure-attached shape may end at 3072 but not at 3073. The
  // 64-bit value leaves room for the added 1.
  if (!IsEntryAttached() && region.endPos != KivRegion::kToMeasureEnd) regionEnd += 1;
  return before(region.endMeas, regionEnd, covered.endMeas, covered.endPos) ? 0 : 1;
}
