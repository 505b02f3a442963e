// Where the host drew a frame: the frame pointer's metrics operations, through the run's metrics caches
// (KivMetricsCache).
#include <algorithm>
#include <cstring>
#include <vector>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/layout/KivMetricsCache.h"
#include "library/layout/KivStaffSystem.h"
#include "library/notes/KivTGFPtr.h"

// Fills the measure's block for this frame's layer alone. The per-entry metrics the host writes
// alongside it are dropped on return.
uint16_t KivTGFPtr::GetTGFMetricsBlock(EMeasureMetrics& measure) const {
  if (!frame_) return 0;
  // At least one element, so the host gets a real buffer even for a frame with no entries.
  std::vector<EEntryMetrics> entries(static_cast<std::size_t>(std::max<int16_t>(frame_->entryCount, 1)));
  KivCurrentDocument current(document_);
  return FX_GetTGFEntryMetrics(frame_, entries.data(), &measure, 0);
}

// Answers from the one visibility record kept for the run when document, part, staff and measure
// all match; otherwise it finds the measure's system and asks whether the staff has a slot there.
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
  // Another staff of the same measure shares its system, so no search is needed.
  if (sameView && last.measure == measure) {
    system = last.system;
  } else if (sameView && last.system < 0xFFFF && last.measure < 0xFFFF) {
    // From the system of the measure asked last: an earlier measure is searched back from there.
    system = measure > last.measure
                 ? KivStaffSystem::FindSystemOfMeasure(static_cast<int16_t>(measure), 0, last.system)
                 : KivStaffSystem::FindSystemOfMeasureNear(static_cast<int16_t>(measure), last.system);
  } else {
    // A system found for another document or part says nothing here, so the search starts at
    // system 1.
    system = KivStaffSystem::FindSystemOfMeasure(static_cast<int16_t>(measure), 0, 1);
  }
  KivStaffSystemBase record(static_cast<int16_t>(system), 0);
  if (system != KivStaffSystem::kNone && record.Load()) {
    last = {document_, part,   staff,
            measure,   system, static_cast<uint16_t>(FX_InstToSlot(staff, system) == 0)};
  }
  return last.notVisible ? 0 : 1;
}

// The cache key holds staff and measure but no layer, so one layer's answer serves them all. A
// null argument still fills the cache.
int32_t KivTGFPtr::GetEntryMetrics(EMeasureMetrics* measure) const {
  EMeasureMetrics local{};
  EMeasureMetrics& out = measure ? *measure : local;
  if (!frame_) return 0;
  const KivMetricsCache::FrameKey key =
      KivMetricsCache::FrameKeyOf(document_, frame_->staff, frame_->measure);
  // A hit returns before the visibility test and raises nothing.
  if (const EMeasureMetrics* cached = KivMetricsCache::FindTGFEntryMetrics(key)) {
    out = *cached;
    return 1;
  }
  KivCurrentDocument current(document_);
  if (!IsVisibleInCurrentPartView()) {
    KivException::Raise(KivNotPageViewVisibleError());
    return 0;
  }
  // Clears bytes 6 to 9 and 18 to 21, so a reused block doesn't carry old values there into the
  // host's call.
  std::memset(out.bytes + 6, 0, 4);
  std::memset(out.bytes + 18, 0, 4);
  const uint16_t answer = GetTGFMetricsBlock(out);
  if (answer && KivMetricsCache::IsFilled(out)) {
    KivMetricsCache::StoreTGFEntryMetrics(key, out);
    return answer;
  }
  // This layer gave no filled block, so the other layers of the same measure are tried in order
  // and the first filled one is taken.
  const int16_t layers = FX_GetMaxLayers();
  for (int16_t layer = 0; layer < layers; ++layer) {
    if (layer == frame_->layer) continue;
    KivTGFPtr other;
    if (!other.LoadTGF(frame_->list, frame_->slot, frame_->measure, static_cast<uint16_t>(layer))) continue;
    EMeasureMetrics metrics{};
    if (other.GetTGFMetricsBlock(metrics) && KivMetricsCache::IsFilled(metrics)) {
      out = metrics;
      KivMetricsCache::StoreTGFEntryMetrics(key, out);
      return 1;
    }
  }
  // Nothing was cached, so the next call asks the host again.
  return 0;
}
