// Host menu commands run by number (HostCommands.h).
#include "standin/host/FxFunctions.h"
#include "standin/host/HostCommands.h"

STANDIN_FX uint16_t FX_ExecuteMenuItem(uint32_t command, uint32_t version) {
  STANDIN_FX_ENTER(FX_ExecuteMenuItem, command);
  host.MenuCommands().push_back(command);
  standin::Document* document = host.CurrentDocument();
  return document ? standin::RunMenuCommand(host, *document, command) : 0;
}
