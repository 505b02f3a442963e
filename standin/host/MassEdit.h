// Mass edits with the host's progress display, as the plug-ins call them: every progress call is recorded,
// and the user can be made to cancel at the n-th call (counted over all mass edits from when it is asked).
#pragma once

#include <cstdint>
#include <vector>

#include "library/host/KivFxTypes.h"

namespace standin {

struct ProgressCall {
  FXMassEditHandle handle;
  uint16_t position;
  uint16_t staff;
  uint16_t measure;
  int16_t layer;
  uint16_t answer;  // 0: the user cancelled
};

struct MassEdit {
  FXMassEditHandle handle;
  EREGION region;
  bool ended = false;
  uint16_t stopped = 0;  // what the plug-in passed to FX_EndMassEdit
};

class MassEdits {
 public:
  FXMassEditHandle Start(const EREGION& region);
  // The user's answer: 0 at the call where the user cancels, else 1. 0 for a handle that isn't open.
  uint16_t Progress(FXMassEditHandle handle, uint16_t position, uint16_t staff, uint16_t measure,
                    int16_t layer);
  // False for a handle that isn't open.
  bool End(FXMassEditHandle handle, uint16_t stopped);
  // The user cancels at the n-th progress call from now (1 = the next one); 0: never.
  void CancelAt(int call) {
    cancelAt_ = call;
    counted_ = 0;
  }

  const std::vector<MassEdit>& Edits() const { return edits_; }
  const std::vector<ProgressCall>& Calls() const { return calls_; }

 private:
  MassEdit* Open(FXMassEditHandle handle);

  std::vector<MassEdit> edits_;
  std::vector<ProgressCall> calls_;
  int cancelAt_ = 0;
  int counted_ = 0;
};

}  // namespace standin
