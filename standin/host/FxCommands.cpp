// Host menu commands run by number and the host's rebeaming of a region (HostCommands.h).
#include "standin/host/FxFunctions.h"
#include "standin/host/HostCommands.h"

STANDIN_FX uint16_t FX_ExecuteMenuItem(uint32_t command, uint32_t version) {
  STANDIN_FX_ENTER(FX_ExecuteMenuItem, command);
  // The command is recorded before the document is looked up, so one run without a document is
  // listed too, and answers 0.
  host.MenuCommands().push_back(command);
  standin::Document* document = host.CurrentDocument();
  return document ? standin::RunMenuCommand(host, *document, command) : 0;
}

STANDIN_FX uint16_t FX_RebeamRegion(EREGION* region, uint32_t zero, uint32_t version) {
  STANDIN_FX_ENTER(FX_RebeamRegion, region, zero);
  standin::Document* document = host.CurrentDocument();
  if (!document || !region) return 0;
  // Records the region as passed, before rebeaming; a call without document or region leaves no
  // record.
  host.Rebeams().push_back(*region);
  standin::RebeamRegion(*document, *region);
  return 1;
}
