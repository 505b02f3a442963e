// Where the host drew an entry: the entry pointer's visibility and metrics operations, through the run's
// metrics caches (KivMetricsCache).
#include <algorithm>
#include <cstring>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/host/KivMeasureRecords.h"
#include "library/host/KivTag.h"
#include "library/layout/KivMetricsCache.h"
#include "library/measures/KivPartVoicing.h"
#include "library/measures/KivStaffAt.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivEntryPtr.h"

namespace {

constexpr uint16_t kOtherLayersShown = 0x2000;
constexpr uint32_t kStaffAtPositionTag = KivTag("CSOS");
constexpr const char* kExtentContext =
    "short __cdecl KivEntryPtr::AbsExtentRect(class ERECT &,class EEntryMetrics *,class EMeasureMetrics *) "
    "const";

// The four bytes start at offset 18, which is no multiple of four, so they are copied out rather
// than read through an int32_t pointer.
int32_t ScaleOf(const EMeasureMetrics& metrics) {
  int32_t scale = 0;
  std::memcpy(&scale, metrics.bytes + 18, sizeof scale);
  return scale;
}

}  // namespace

// The low four bits of the notation word hold a style, and the next four the layer that style
// belongs to. With 0x2013, layer 1 has style 3 and gives 0, while another layer gives 1 because
// bit 0x2000 is set.
uint16_t KivEntryPtr::PassesStaffLayerSetting() const {
  const EXENTRY* entry = Entry();
  if (!entry || (entry->flags & kEntryIgnored)) return 0;
  KivCurrentDocument current(DocumentId());
  EDTStaffSpec2014 staff{};
  // The staff of a frame exists: a record the host can't give is its failure, not an invisible entry.
  if (!KivStaffRecordAt(StaffId(), static_cast<int16_t>(MeasureNumber()),
                        static_cast<uint32_t>(GlobalElapsed()), staff)) {
    KivException::Raise(KivLoadEDataFailed("KivEntryPtr::PassesStaffLayerSetting", kStaffAtPositionTag));
    return 0;
  }
  const uint16_t notation = staff.notation;
  if (LayerIndex() == ((notation >> 4) & 0xF)) {
    const uint16_t style = notation & 0xF;
    return style == 1 || (style >= 3 && style <= 6) ? 0 : 1;
  }
  return (notation & kOtherLayersShown) ? 1 : 0;
}

// The caches are asked first, and an entry found there returns without the visibility checks.
// Otherwise the entry must pass both checks, each raising its own error, before the host is
// called. A missing entry or a failed host call returns 0 with nothing raised here.
uint16_t KivEntryPtr::GetEntryMetrics(EEntryMetrics& metrics, void*, EMeasureMetrics* measure) const {
  const EXENTRY* entry = Entry();
  if (!entry) return 0;
  KivCurrentDocument current(DocumentId());
  bool measureFilled = false;
  const KivMetricsCache::FrameKey frameKey =
      KivMetricsCache::FrameKeyOf(DocumentId(), StaffId(), MeasureNumber());
  // Measure metrics are shared by the entries of a frame, so a copy held for the frame takes
  // precedence over the one kept with the entry.
  if (measure) {
    if (const EMeasureMetrics* cached = KivMetricsCache::FindTGFEntryMetrics(frameKey)) {
      *measure = *cached;
      measureFilled = true;
    }
  }
  const KivMetricsCache::EntryKey key =
      KivMetricsCache::EntryKeyOf(DocumentId(), StaffId(), MeasureNumber(), entry->entryNumber);
  if (const KivMetricsCache::EntryItem* item = KivMetricsCache::FindEntryMetrics(key)) {
    metrics = item->entry;
    if (measure && !measureFilled) *measure = item->measure;
    return 1;
  }
  if (!PassesStaffLayerSetting()) {
    KivException::Raise(KivEntryNotVisibleError());
    return 0;
  }
  if (!IsVisibleInCurrentPartView()) {
    KivException::Raise(KivNotPageViewVisibleError());
    return 0;
  }
  EMeasureMetrics second{};
  if (!FX_GetEntryMetrics(MeasureNumber(), StaffId(), entry->entryNumber, &metrics, &second, 0)) return 0;
  // When the host's own measure record comes back unfilled, the frame's operation supplies it. If
  // that fails too, the return comes before either cache is written, so a later call starts
  // afresh.
  if (measure && !measureFilled) {
    if (KivMetricsCache::IsFilled(second)) {
      *measure = second;
    } else if (!KivTGFPtr::GetEntryMetrics(measure)) {
      return 0;
    }
    KivMetricsCache::StoreTGFEntryMetrics(frameKey, *measure);
  }
  auto [item, added] = KivMetricsCache::EntryMetricsFindOrAdd(key);
  item->entry = metrics;
  item->measure = measure ? *measure : second;
  // A caller that passes no measure may leave an unfilled record in the cache; this mark tells the
  // two cases apart.
  item->measureFilled = KivMetricsCache::IsFilled(item->measure);
  (void)added;
  return 1;
}

// The result is the union of the notehead and stem rectangles. The measure metrics are fetched
// even when the caller wants none, since the scale is read from them. The three outputs are
// written only on success.
uint16_t KivEntryPtr::AbsExtentRect(EMetricsRect& rect, EEntryMetrics* metrics,
                                    EMeasureMetrics* measure) const {
  const EXENTRY* entry = Entry();
  if (!entry) {
    KivException::Raise(KivAppError(kExtentContext, "Entry is NULL."));
    return 0;
  }
  EEntryMetrics found{};
  EMeasureMetrics drawn{};
  if (!GetEntryMetrics(found, nullptr, &drawn)) {
    KivException::Raise(KivNoEntryMetrics(
        kExtentContext, static_cast<uint16_t>(entry->entryNumber), static_cast<int16_t>(StaffId()),
        static_cast<int16_t>(MeasureNumber()), static_cast<int16_t>(LayerIndex())));
    return 0;
  }
  const EMetricsRect heads = found.header.heads;
  const EMetricsRect stem = found.header.stem;
  int32_t left = std::min<int32_t>(heads.left, stem.left);
  // Vertical values grow upwards, so the union takes the larger top and the smaller bottom: tops
  // of 10 and 84 give 84, bottoms of -14 and 0 give -14.
  int32_t top = std::max<int32_t>(heads.top, stem.top);
  int32_t right = std::max<int32_t>(heads.right, stem.right);
  int32_t bottom = std::min<int32_t>(heads.bottom, stem.bottom);
  // A staff scale of 0 (metrics that came without their measure) leaves the rectangle unscaled.
  const int32_t scale = ScaleOf(drawn);
  // The scale is in ten-thousandths: 5000 passes a factor of 0.5.
  if (scale != 0) ScaleRectangle(left, top, right, bottom, scale / 10000.0);
  rect = {left, top, right, bottom};
  if (metrics) *metrics = found;
  if (measure) *measure = drawn;
  return 1;
}

// On a staff with part voicing the count comes from the entry's metrics rather than the stored
// notes, held to 0 to 12. Metrics that don't load give 0, so 0 doesn't prove that the entry has no
// notes.
uint16_t KivEntryPtr::NoteCount() const {
  const EXENTRY* entry = Entry();
  if (!entry) return 0;
  KivCurrentDocument current(DocumentId());
  if (StaffUsesPartVoicing(StaffId())) {
    const KivEntryMetrics metrics(*this, KivEntryMetrics::kQuiet);
    return metrics.IsLoaded() ? static_cast<uint16_t>(std::clamp<int16_t>(metrics.NoteCount(), 0, 12)) : 0;
  }
  return StoredNoteCount();
}
