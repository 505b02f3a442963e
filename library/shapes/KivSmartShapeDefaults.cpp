// The offsets the host gives the ends of a smart shape attached to notes until a user moves them: read from
// where the host drew the entry and the shape's end at it (the entry metrics), by the end's attachment kind.
#include <algorithm>

#include "library/layout/KivMetricsCache.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/shapes/KivSmartShape.h"

namespace {

constexpr int16_t kNoteRecords = 12;

// Attachment kinds with default offsets: 0-7 around the entry, 12 and 13 around one note.
bool HasDefaultOffsets(uint16_t kind) {
  return kind <= 7 || kind == 12 || kind == 13;
}

int16_t Short(int64_t value) {
  return static_cast<int16_t>(value);
}

}  // namespace

uint16_t KivSmartShape::DefaultEndpointOffset(const KivEntryPtr& entry, uint16_t noteId, uint16_t kind,
                                              int16_t& dx, int16_t& dy) const {
  if (!(Record().flags & kShapeEntryAttached) || !HasDefaultOffsets(kind)) return 0;
  const EXENTRY* record = entry.Entry();
  if (record == nullptr || !(record->flags & kEntryNote)) return 0;
  const KivEntryMetrics metrics(entry, KivEntryMetrics::kQuiet);
  if (!metrics.IsLoaded()) return 0;
  // Scales of 0 or less would divide by zero: such metrics give no offsets.
  const int32_t p = metrics.SystemScale();
  const int32_t q = metrics.Scale();
  if (p <= 0 || q <= 0) return 0;
  const int16_t shown = std::min<int16_t>(metrics.NoteCount(), kNoteRecords);
  int16_t note = -1;
  if (noteId != 0) {
    const int16_t count = std::min<int16_t>(static_cast<int16_t>(record->noteCount), kNoteRecords);
    for (int16_t k = 0; k < count && note < 0; ++k)
      if (record->notes[k].noteId == noteId) note = k;
    if (note < 0 || note >= shown) return 0;
  }
  const EMetricsAttachment* point = metrics.FindAttachment(Tag(), static_cast<uint16_t>(Cmper1()), note);
  if (point == nullptr) return 0;
  const int64_t x = point->x;
  const int64_t y = point->y;

  const EEntryMetricsHeader& header = metrics.Record().header;
  const EMetricsRect& a = header.heads;
  const EMetricsRect& b = header.stem;
  const double pScale = p / 10000.0;
  const double qScale = q / 10000.0;
  // The note that kinds 12 and 13 attach to: the end's note, or the entry's first.
  const int16_t anchor = note >= 0 ? note : 0;
  if ((kind == 12 || kind == 13) && shown < 1) return 0;
  int32_t left = a.left;
  int32_t top = a.top;
  int32_t right = a.right;
  int32_t bottom = a.bottom;
  if (kind == 0 || kind == 3) {
    if (a.top <= b.top && a.bottom < b.bottom) right = b.right;
  } else if (kind == 1 || kind == 2) {
    if (a.bottom >= b.bottom && a.top > b.top) left = b.left;
  } else if (kind <= 7) {
    left = b.left;
    top = b.top;
    right = b.right;
    bottom = b.bottom;
  } else {
    const ENoteMetrics2014& n = metrics.Record().notes[anchor];
    left = n.x;
    right = n.x + n.width;
    const int32_t y0 = KivRoundHalfAway(n.y * pScale);
    const int32_t h = metrics.DoubledNoteOffset() / 2;
    top = y0 + h;
    bottom = y0 - h;
  }
  ScaleRectangle(left, top, right, bottom, qScale);
  const double ratio = qScale / pScale;
  const int64_t fromCentre = int64_t{KivRoundHalfAway(static_cast<double>(x) / ratio)} -
                             KivRoundHalfAway((int64_t{right} - left + 1) * 0.5) - left;
  const int64_t atX = KivRoundHalfAway(static_cast<double>(x) / ratio);
  switch (kind) {
    case 0:
    case 1:
      dx = Short(fromCentre);
      dy = Short(y - top);
      break;
    case 2: {
      dx = Short(fromCentre);
      const int16_t count = metrics.NoteCount();
      if (count > 0 && a.bottom >= b.bottom && a.top > b.top) {
        const ENoteMetrics2014& first = metrics.Record().notes[0];
        const ENoteMetrics2014& last = metrics.Record().notes[std::min<int16_t>(count, kNoteRecords) - 1];
        dy = Short(y - (int64_t{last.y} - KivRoundHalfAway(a.top / pScale) + first.y));
      } else {
        dy = Short(y - KivRoundHalfAway(a.bottom / pScale));
      }
      break;
    }
    case 3:
      dx = Short(fromCentre);
      dy = Short(y - bottom);
      break;
    case 4:
      dx = Short(atX - left);
      dy = Short(y - top);
      break;
    case 5:
      dx = Short(atX - right);
      dy = Short(y - top);
      break;
    case 6:
      dx = Short(atX - right);
      dy = Short(y - bottom);
      break;
    case 7:
      dx = Short(atX - left);
      dy = Short(y - bottom);
      break;
    case 12:
      dx = Short(atX - left);
      dy = Short(y - metrics.Record().notes[anchor].y);
      break;
    default:  // 13
      dx = Short(atX - right);
      dy = Short(y - metrics.Record().notes[anchor].y);
  }
  return 1;
}

void KivSmartShape::ComputeDefaultOffsets() {
  if (defaults_.computed) return;
  const EDTSmartShape& shape = Record();
  // Only whole shapes attached to notes have default offsets (not bends, which the host places itself);
  // a shape that crosses systems has them only for its ends' pieces, which the host doesn't tell.
  const bool eligible = (shape.flags & kShapeEntryAttached) && !(shape.flags & kShapeEntryAttachedOther) &&
                        Type() != kLyricHyphen && Type() != kLyricExtension && endpointMode_ == kWholeShape &&
                        Type() != 27 && Type() != 28;
  DefaultOffsets computed;
  if (eligible && !SpansStaffSystems() &&
      DefaultEndpointOffset(StartEntry(), shape.startAttach, StartAttachFlags(), computed.startDx,
                            computed.startDy) &&
      DefaultEndpointOffset(EndEntry(), shape.endAttach, EndAttachFlags(), computed.endDx, computed.endDy)) {
    computed.computed = 1;
    defaults_ = computed;
    return;
  }
  defaults_ = DefaultOffsets{};
}

void KivSmartShape::ApplyDefaultOffsets(uint16_t write) {
  if (StartIsAdjusted() && EndIsAdjusted()) return;
  ComputeDefaultOffsets();
  if (!write || !defaults_.computed) return;
  const DefaultOffsets offsets = defaults_;
  const uint16_t startFlags = DefaultStartFlags();
  const uint16_t endFlags = DefaultEndFlags();
  Record().startAdjust.flags = startFlags;
  Record().endAdjust.flags = endFlags;
  SetStartXForSegment(offsets.startDx);
  StoreStartY(offsets.startDy);
  SetEndXForSegment(offsets.endDx);
  SetEndYForSegment(offsets.endDy);
}
