// Where the host drew frames and entries: the frame pointer's and the entry pointer's metrics operations,
// through the run's metrics caches (KivMetricsCache).
#include <algorithm>
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivDoc.h"
#include "library/entries/KivEntryPtr.h"
#include "library/host/KivEnigmaRecords.h"
#include "library/layout/KivMetricsCache.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivStaffAt.h"

namespace {

// Bit of the staff's notation word that lets through the layers other than the one named in its
// bits 4 to 7.
constexpr uint16_t kOtherLayersShown = 0x2000;
constexpr const char* kExtentContext =
    "short __cdecl KivEntryPtr::AbsExtentRect(class ERECT &,class EEntryMetrics *,class EMeasureMetrics *) "
    "const";

// Whether measure metrics are usable: both of their validity words are non-zero.
bool Valid(const EMeasureMetrics& metrics) {
  // Offsets 6 and 18 aren't multiples of four, so the words are copied out rather than read
  // through a cast pointer.
  uint32_t reduction = 0, scale = 0;
  std::memcpy(&reduction, metrics.bytes + 6, sizeof reduction);
  std::memcpy(&scale, metrics.bytes + 18, sizeof scale);
  return reduction != 0 && scale != 0;
}

// The scale is in ten-thousandths: 10000 is full size.
int32_t ScaleOf(const EMeasureMetrics& metrics) {
  int32_t scale = 0;
  std::memcpy(&scale, metrics.bytes + 18, sizeof scale);
  return scale;
}

}  // namespace

uint16_t KivTGFPtr::GetTGFMetricsBlock(EMeasureMetrics& measure) const {
  if (!frame_) return 0;
  // The entry metrics are only a buffer for the host and are dropped on return. At least one
  // element is kept, so an empty frame still passes a real pointer.
  std::vector<EEntryMetrics> entries(static_cast<std::size_t>(std::max<int16_t>(frame_->entryCount, 1)));
  KivCurrentDocument current(document_);
  return FX_GetTGFEntryMetrics(frame_, entries.data(), &measure, 0);
}

int32_t KivTGFPtr::IsVisibleInCurrentPartView() const {
  if (!frame_) return 0;
  KivCurrentDocument current(document_);
  const uint16_t staff = frame_->staff;
  const uint16_t measure = frame_->measure;
  if (KivMetricsCache::SpecPartExtractionCmper(document_, staff) == 0) return 0;
  KivMetricsCache::VisibilityAnswer& last = KivMetricsCache::Visibility();
  const int16_t part = FX_GetCurrentPartID();
  const bool sameView = last.document == document_ && last.part == part;
  if (sameView && last.staff == staff && last.measure == measure) return last.notVisible ? 0 : 1;
  uint16_t system = 0;
  // The system depends on the measure and not on the staff, so another staff in the same measure
  // reuses it and only its slot is asked for.
  if (sameView && last.measure == measure) {
    system = last.system;
  } else {
    uint16_t first = 1;
    // Systems follow measure order, so a later measure in the same view can be searched from the
    // last system. After measure 20 on system 4, measure 25 starts at 4, but measure 10 starts at
    // 1 again.
    if (sameView && last.system < 0xFFFF && last.measure < 0xFFFF && measure > last.measure)
      first = last.system;
    system = KivStaffSystem::FindSystemOfMeasure(static_cast<int16_t>(measure), 0, first);
  }
  KivStaffSystemBase record(static_cast<int16_t>(system), 0);
  if (system != KivStaffSystem::kNone && record.Load()) {
    last = {document_, part,   staff,
            measure,   system, static_cast<uint16_t>(FX_InstToSlot(staff, system) == 0)};
  }
  return last.notVisible ? 0 : 1;
}

// Tries the cache, then this frame, then the frames of the other layers in the same measure. The
// cache key has no layer, so metrics found through one layer answer for all of them.
int32_t KivTGFPtr::GetEntryMetrics(EMeasureMetrics* measure) const {
  EMeasureMetrics local{};
  EMeasureMetrics& out = measure ? *measure : local;
  if (!frame_) return 0;
  const KivMetricsCache::FrameKey key =
      KivMetricsCache::FrameKeyOf(document_, frame_->staff, frame_->measure);
  if (const EMeasureMetrics* cached = KivMetricsCache::FindTGFEntryMetrics(key)) {
    out = *cached;
    return 1;
  }
  KivCurrentDocument current(document_);
  if (!IsVisibleInCurrentPartView()) {
    KivException::Raise(KivNotPageViewVisibleError());
    return 0;
  }
  // Clears the two words Valid tests, so values left in the caller's block can't pass for an
  // answer when the host fills in nothing.
  std::memset(out.bytes + 6, 0, 4);
  std::memset(out.bytes + 18, 0, 4);
  const uint16_t answer = GetTGFMetricsBlock(out);
  if (answer && Valid(out)) {
    KivMetricsCache::StoreTGFEntryMetrics(key, out);
    return answer;
  }
  const int16_t layers = FX_GetMaxLayers();
  // Any layer's frame can supply the measure's metrics. Layers whose frame doesn't load are passed
  // over, and the caller's block is replaced only by usable metrics.
  for (int16_t layer = 0; layer < layers; ++layer) {
    if (layer == frame_->layer) continue;
    KivTGFPtr other;
    if (!other.LoadTGF(frame_->list, frame_->slot, frame_->measure, static_cast<uint16_t>(layer))) continue;
    EMeasureMetrics metrics{};
    if (other.GetTGFMetricsBlock(metrics) && Valid(metrics)) {
      out = metrics;
      KivMetricsCache::StoreTGFEntryMetrics(key, out);
      return 1;
    }
  }
  return 0;
}

uint16_t KivEntryPtr::NoteCount() const {
  const EXENTRY* entry = Entry();
  if (!entry) return 0;
  // Keeps the count within 0 to 12: -1 gives 0 and 15 gives 12.
  return static_cast<uint16_t>(std::clamp<int16_t>(int16_t{entry->noteCount}, 0, 12));
}

uint16_t KivEntryPtr::PassesStaffLayerSetting() const {
  const EXENTRY* entry = Entry();
  if (!entry || (entry->flags & kEntryIgnored)) return 0;
  KivCurrentDocument current(DocumentId());
  EDTStaffSpec2014 staff{};
  if (!KivStaffRecordAt(StaffId(), static_cast<int16_t>(MeasureNumber()),
                        static_cast<uint32_t>(GlobalElapsed()), staff))
    return 0;
  const uint16_t notation = staff.notation;
  // Bits 4 to 7 name one layer, counted from 0, and the low four bits give its style; styles 1 and
  // 3 to 6 hide its entries. With notation 0x2013, layer 1 has style 3 and fails, while layer 0
  // passes through the 0x2000 bit.
  if (LayerIndex() == ((notation >> 4) & 0xF)) {
    const uint16_t style = notation & 0xF;
    return style == 1 || (style >= 3 && style <= 6) ? 0 : 1;
  }
  return (notation & kOtherLayersShown) ? 1 : 0;
}

uint16_t KivEntryPtr::GetEntryMetrics(EEntryMetrics& metrics, void*, EMeasureMetrics* measure) const {
  const EXENTRY* entry = Entry();
  if (!entry) return 0;
  KivCurrentDocument current(DocumentId());
  bool measureFilled = false;
  const KivMetricsCache::FrameKey frameKey =
      KivMetricsCache::FrameKeyOf(DocumentId(), StaffId(), MeasureNumber());
  // Metrics already cached for the frame win over those stored with the entry or returned by the
  // host; measureFilled keeps later steps from overwriting them.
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
  // Both visibility tests run only on a cache miss. The layer setting comes first, so an entry
  // failing both raises the entry error.
  if (!PassesStaffLayerSetting()) {
    KivException::Raise(KivEntryNotVisibleError());
    return 0;
  }
  if (!IsVisibleInCurrentPartView()) {
    KivException::Raise(KivNotPageViewVisibleError());
    return 0;
  }
  // The host fills a separate block, so its measure metrics can be checked before they reach the
  // caller.
  EMeasureMetrics second{};
  if (!FX_GetEntryMetrics(MeasureNumber(), StaffId(), entry->entryNumber, &metrics, &second, 0)) return 0;
  if (measure && !measureFilled) {
    // When the host's measure metrics aren't usable, the frame's own lookup is asked, which may
    // take them from another layer. If that fails too, nothing is cached for the entry.
    if (Valid(second)) {
      *measure = second;
    } else if (!KivTGFPtr::GetEntryMetrics(measure)) {
      return 0;
    }
    KivMetricsCache::StoreTGFEntryMetrics(frameKey, *measure);
  }
  auto [item, added] = KivMetricsCache::EntryMetricsFindOrAdd(key);
  item->entry = metrics;
  item->measure = measure ? *measure : second;
  // Metrics stored by a call without a measure may lack usable measure metrics; this mark tells
  // them apart.
  item->measureFilled = Valid(item->measure);
  (void)added;
  return 1;
}

uint16_t KivEntryPtr::AbsExtentRect(EMetricsRect& rect, EEntryMetrics* metrics,
                                    EMeasureMetrics* measure) const {
  const EXENTRY* entry = Entry();
  if (!entry) {
    KivException::Raise(KivAppError(kExtentContext, "Entry is NULL."));
    return 0;
  }
  // Local blocks take the metrics, so the caller's rectangle and blocks stay untouched on failure.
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
  // The union of note heads and stem, with y growing upward: top is the larger value and bottom
  // the smaller. Tops of 120 and 300 give 300; bottoms of -20 and 40 give -20.
  int32_t left = std::min<int32_t>(heads.left, stem.left);
  int32_t top = std::max<int32_t>(heads.top, stem.top);
  int32_t right = std::max<int32_t>(heads.right, stem.right);
  int32_t bottom = std::min<int32_t>(heads.bottom, stem.bottom);
  // A staff scale of 0 (metrics that came without their measure) leaves the rectangle unscaled.
  const int32_t scale = ScaleOf(drawn);
  // A scale of 7500 gives the factor 0.75. Only the rectangle is scaled; the metrics handed back
  // below keep the host's values.
  if (scale != 0) ScaleRectangle(left, top, right, bottom, scale / 10000.0);
  rect = {left, top, right, bottom};
  if (metrics) *metrics = found;
  if (measure) *measure = drawn;
  return 1;
}
