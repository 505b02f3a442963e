// Mass edits with progress (MassEdit.h).
#include "standin/host/FxFunctions.h"

STANDIN_FX FXMassEditHandle FX_StartMassEdit(EREGION* region, uint32_t zero, uint32_t version) {
  STANDIN_FX_ENTER(FX_StartMassEdit, region, zero);
  // Without a document the handle is 0, which the progress and end calls accept quietly as no mass
  // edit.
  if (!host.CurrentDocument()) return 0;
  return host.MassEditLog().Start(region ? *region : EREGION{});
}

STANDIN_FX uint16_t FX_MassEditProgress(FXMassEditHandle handle, uint16_t position, uint16_t staff,
                                        uint16_t measure, int16_t layer, uint32_t version) {
  STANDIN_FX_ENTER(FX_MassEditProgress, handle, position, staff, measure, layer);
  if (handle == 0) return 0;  // no mass edit
  // Handles count from 1, so handle 1 is `Edits()[0]`. The size test has to come first, since it
  // keeps the index in range: with two edits logged, handle 3 is refused before the list is read.
  if (handle > host.MassEditLog().Edits().size() || host.MassEditLog().Edits()[handle - 1].ended) {
    host.Violation("FX_MassEditProgress of a mass edit that isn't open");
    return 0;
  }
  return host.MassEditLog().Progress(handle, position, staff, measure, layer);
}

STANDIN_FX void FX_EndMassEdit(FXMassEditHandle handle, uint16_t cancelled, uint32_t version) {
  STANDIN_FX_ENTER(FX_EndMassEdit, handle, cancelled);
  // Only a nonzero handle that the log declines to end is noted as a violation.
  if (handle != 0 && !host.MassEditLog().End(handle, cancelled))
    host.Violation("FX_EndMassEdit of a mass edit that isn't open");
}
