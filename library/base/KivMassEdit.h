// KivMassEdit: the host's mass edit around one document walk, and its progress display. The walk reports
// its steps; every `threshold` steps the host's progress display is moved on (when it is shown), and the
// user's cancel there stops the walk.
#pragma once

#include <cstdint>

#include "library/host/KivFxTypes.h"

class KivMassEdit {
 public:
  // Starts the host's mass edit over the region.
  explicit KivMassEdit(EREGION* region);
  // The same, with the walk's work known at once: the region's cells (measures x slots x the host's layers),
  // or `steps` without a region.
  KivMassEdit(EREGION* region, uint64_t steps);
  KivMassEdit(const KivMassEdit&) = delete;
  KivMassEdit& operator=(const KivMassEdit&) = delete;
  // Ends the host's mass edit (stopped when the user cancelled) unless End did.
  ~KivMassEdit();

  // The work of the walk in steps: the threshold becomes 11 + 2 × (work / 600).
  void SetWork(uint64_t work) { threshold_ = 11 + 2 * (work / 600); }
  void SetShowProgress(uint16_t show) { showProgress_ = show; }
  uint64_t Threshold() const { return threshold_; }
  FXMassEditHandle Handle() const { return handle_; }

  // Counts the steps; answers 1 to go on, 0 once the user cancelled.
  uint16_t Progress(uint16_t steps, uint16_t staff, uint16_t measure, int16_t layer);
  uint16_t Cancelled() const { return cancelled_; }
  // Ends the host's mass edit (when it gave one), telling it whether the walk stopped.
  void End(uint16_t stopped);

 private:
  uint64_t counter_ = 0;
  FXMassEditHandle handle_;
  uint64_t threshold_ = 11;
  uint16_t cancelled_ = 0;
  uint16_t showProgress_ = 1;
  bool ended_ = false;
};
