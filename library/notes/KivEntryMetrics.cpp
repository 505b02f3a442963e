/*
 * Holds the measurements of one entry and its measure, and works out from them how far the outer
 * notes lie from the edge of the heads. The constructor fills the object from the host, which then
 * has to get the record back; InitFromTGFMetrics fills it from the older form with nothing to
 * return. loaded_ tells the two apart for the destructor. StemAbove decides which edge and which
 * outer note the geometry uses, and ScaledOffset supplies the note positions.
 */
#include "library/notes/KivEntryMetrics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/layout/KivMetricsCache.h"

namespace {
// Header counts are cut to this before they index the notes: a noteCount of 15 is treated as 12.
constexpr int16_t kNoteRecords = 12;
}

KivEntryMetrics::KivEntryMetrics(const KivEntryPtr& entry, Missing missing)
    : measure_(entry.StaffId(), entry.MeasureNumber()) {
  const EXENTRY* record = entry.Entry();
  const auto report = [&] {
    if (missing == kReport)
      KivException::Raise(KivNoEntryMetrics(
          "KivEntryMetrics::KivEntryMetrics", static_cast<uint16_t>(record ? record->entryNumber : 0),
          static_cast<int16_t>(entry.StaffId()), static_cast<int16_t>(entry.MeasureNumber()),
          static_cast<int16_t>(entry.LayerIndex())));
  };
  if (!record) {
    report();
    return;
  }
  KivCurrentDocument current(entry.DocumentId());
  // Mode 1 is asked only when mode 0 fails, and the error is reported only after both have failed.
  for (int16_t mode : {0, 1}) {
    if (FX_GetEntryMetrics2014(entry.StaffId(), entry.MeasureNumber(), record->entryNumber, &record_,
                               &measure_.Record(), mode)) {
      // Set only on success, because the destructor frees the host's record on this flag alone.
      loaded_ = 1;
      measure_.SetLoaded(1);
      return;
    }
  }
  report();
}

// The result points into the lists held by record_, so it must not be used after this object is
// gone.
const EMetricsAttachment* KivEntryMetrics::FindAttachment(uint32_t tag, uint32_t number, int16_t note) const {
  const EMetricsAttachment* points = record_.attachments;
  uint32_t count = record_.attachmentCount;
  if (note >= 0) {
    if (note >= std::min<int16_t>(record_.header.noteCount, kNoteRecords)) return nullptr;
    points = record_.notes[note].attachments;
    count = record_.notes[note].attachmentCount;
  }
  for (uint32_t i = 0; points && i < count; ++i)
    if (points[i].tag == tag && points[i].number == number) return &points[i];
  return nullptr;
}

KivEntryMetrics::~KivEntryMetrics() {
  if (loaded_) FX_FreeEntryMetrics(&record_);
  loaded_ = 0;
}

void KivEntryMetrics::InitFromTGFMetrics(const EEntryMetrics& entry, const EMeasureMetrics& measure) {
  // Emptying the record also drops its attachment lists, so FindAttachment finds nothing after
  // this call.
  record_ = EEntryMetrics2014{};
  record_.header = entry.header;
  for (int16_t i = 0; i < kNoteRecords; ++i) {
    const ENoteMetrics& older = entry.notes[i];
    ENoteMetrics2014& note = record_.notes[i];
    note.y = older.y;
    note.x = older.x;
    note.width = older.width;
    note.height = older.height;
    note.noteId = older.noteId;
    record_.noteIndex[i] = static_cast<uint8_t>(i);
  }
  std::memcpy(&measure_.Record(), measure.bytes, sizeof measure.bytes);
}

int32_t KivEntryMetrics::ScaledOffset(int16_t note) const {
  const int16_t index = std::clamp<int16_t>(note, 0, kNoteRecords - 1);
  return KivRoundHalfAway(static_cast<double>(record_.notes[index].y) * measure_.Scale() / 10000.0);
}

bool KivEntryMetrics::StemAbove() const {
  const EEntryMetricsHeader& h = record_.header;
  return h.heads.top <= h.stem.top && h.heads.bottom < h.stem.bottom;
}

std::array<int32_t, 4> KivEntryMetrics::BoundingRect() const {
  const EEntryMetricsHeader& h = record_.header;
  const int16_t n = std::min<int16_t>(int16_t{h.noteCount}, kNoteRecords);
  const int64_t b = h.heads.top;
  const int64_t d = h.heads.bottom;
  // With the stem above, bottom 100 and outer notes at 110 and 130, the spread is 10 + 30 = 40 and
  // the top becomes 140. A single note is both first and last, so its distance counts twice.
  int64_t spread = 0;
  if (n >= 1)
    spread =
        StemAbove()
            ? std::llabs(d - ScaledOffset(static_cast<int16_t>(n - 1))) + std::llabs(d - ScaledOffset(0))
            : std::llabs(b - ScaledOffset(0)) + std::llabs(b - ScaledOffset(static_cast<int16_t>(n - 1)));
  // The sums are made in 64 bits and limited here, so extreme coordinates cannot wrap.
  const auto clamp = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  if (StemAbove()) return {h.heads.left, clamp(d + spread), h.heads.right, clamp(d)};
  return {h.heads.left, clamp(b), h.heads.right, clamp(b - spread)};
}

int32_t KivEntryMetrics::DoubledNoteOffset() const {
  const EEntryMetricsHeader& h = record_.header;
  const int16_t n = std::min<int16_t>(int16_t{h.noteCount}, kNoteRecords);
  if (n < 1) return 0;
  // The note measured is the first when the stem is above, otherwise the last.
  const int64_t offset =
      StemAbove() ? 2 * std::llabs(int64_t{h.heads.bottom} - ScaledOffset(0))
                  : 2 * std::llabs(int64_t{h.heads.top} - ScaledOffset(static_cast<int16_t>(n - 1)));
  return static_cast<int32_t>(std::min<int64_t>(offset, INT32_MAX));
}
