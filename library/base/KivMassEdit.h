// KivMassEdit: the host's mass edit around one document walk, and its progress display. The walk reports
// its steps; every `threshold` steps the host's progress display is moved on (when it is shown), and the
// user's cancel there stops the walk.
#pragma once

#include <cstdint>

#include "library/host/KivFxTypes.h"

class KivMassEdit {
 public:
  // Starts the host's mass edit over the region (or none), sized by the region's cells: (measures) x (slots,
  // either way round) x the host's layers; without a region by the steps given.
  explicit KivMassEdit(EREGION* region, uint64_t steps = 0);
  KivMassEdit(const KivMassEdit&) = delete;
  KivMassEdit& operator=(const KivMassEdit&) = delete;
  // Ends the host's mass edit (stopped when the user cancelled) unless End did.
  ~KivMassEdit();

  // The work of the walk in steps: the threshold becomes 11 + 2 × (work / 600).
  void SetWork(uint64_t work) {
    work_ = work;
    threshold_ = 11 + 2 * (work / 600);
  }
  uint64_t Work() const { return work_; }
  // The host's number of layers, as asked for a region's size (0 without a region).
  int16_t Layers() const { return layers_; }
  void SetShowProgress(uint16_t show) { showProgress_ = show; }
  uint64_t Threshold() const { return threshold_; }
  FXMassEditHandle Handle() const { return handle_; }

  // Counts the steps; answers 1 to go on, 0 once the user cancelled.
  uint16_t Progress(uint16_t steps, uint16_t staff, uint16_t measure, int16_t layer);
  uint16_t Cancelled() const { return cancelled_; }
  // Ends the host's mass edit (when it gave one), telling it whether the walk stopped.
  void End(uint16_t stopped);
  // The mass edits started and not ended yet, in the process.
  static int32_t OpenCount() { return openCount_; }

 private:
  uint64_t counter_ = 0;
  uint64_t work_ = 0;
  int16_t layers_ = 0;
  FXMassEditHandle handle_;
  uint64_t threshold_ = 11;
  uint16_t cancelled_ = 0;
  uint16_t showProgress_ = 1;
  bool ended_ = false;
  static int32_t openCount_;
};
