/*
 * Keeps mass edits and their progress calls in lists that only grow, so a handle is its edit's
 * index plus 1 and is not reused after End; Progress and End both check it through Open.
 */
#include "standin/host/MassEdit.h"

namespace standin {

FXMassEditHandle MassEdits::Start(const EREGION& region) {
  const auto handle = static_cast<FXMassEditHandle>(edits_.size() + 1);
  edits_.push_back({handle, region});
  return handle;
}

MassEdit* MassEdits::Open(FXMassEditHandle handle) {
  if (handle < 1 || handle > edits_.size() || edits_[handle - 1].ended) return nullptr;
  return &edits_[handle - 1];
}

uint16_t MassEdits::Progress(FXMassEditHandle handle, uint16_t position, uint16_t staff, uint16_t measure,
                             int16_t layer) {
  if (!Open(handle)) return 0;
  // After CancelAt(2) the next calls answer 1, 0, 1: only the exact count cancels.
  const bool cancels = cancelAt_ > 0 && ++counted_ == cancelAt_;
  const uint16_t answer = cancels ? 0 : 1;
  calls_.push_back({handle, position, staff, measure, layer, answer});
  return answer;
}

bool MassEdits::End(FXMassEditHandle handle, uint16_t stopped) {
  MassEdit* edit = Open(handle);
  if (!edit) return false;
  edit->ended = true;
  edit->stopped = stopped;
  return true;
}

}  // namespace standin
