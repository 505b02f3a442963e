/*
 * Opens the host's mass edit on construction and closes it once, by End or the destructor; in
 * between, accumulated steps trigger progress calls, and a refusal there cancels for good.
 */
#include "library/base/KivMassEdit.h"

#include <algorithm>
#include <cstdlib>

#include "library/base/KivFx.h"

int32_t KivMassEdit::openCount_ = 0;

KivMassEdit::KivMassEdit(EREGION* region, uint64_t steps) {
  ++openCount_;
  handle_ = FX_StartMassEdit(region, 0);
  if (region != nullptr) {
    // Both ends count: measures 3 to 5, slots 4 to 2 and 4 layers give 3 × 3 × 4 = 36 steps.
    const int64_t measures = std::max<int64_t>(int64_t{region->endMeas} - region->startMeas + 1, 0);
    const int64_t slots = std::abs(int64_t{region->endSlot} - region->startSlot) + 1;
    layers_ = std::max<int16_t>(FX_GetMaxLayers(), 0);
    steps = static_cast<uint64_t>(measures * slots * layers_);
  }
  SetWork(steps);
}

KivMassEdit::~KivMassEdit() {
  if (!ended_) End(cancelled_);
}

void KivMassEdit::End(uint16_t stopped) {
  if (ended_) return;
  ended_ = true;
  // Falls even without a handle, matching the constructor's unconditional increment.
  --openCount_;
  if (handle_ != 0) FX_EndMassEdit(handle_, stopped ? 1 : 0);
}

uint16_t KivMassEdit::Progress(uint16_t steps, uint16_t staff, uint16_t measure, int16_t layer) {
  counter_ += steps;
  if (counter_ >= threshold_) {
    const auto position = static_cast<uint16_t>(std::min<uint64_t>(counter_, UINT16_MAX));
    counter_ = 0;
    if (showProgress_ && handle_ != 0 && !FX_MassEditProgress(handle_, position, staff, measure, layer))
      cancelled_ = 1;
  }
  return cancelled_ ? 0 : 1;
}
