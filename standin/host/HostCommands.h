// What the host does for the menu commands a plug-in runs by number (FX_ExecuteMenuItem), on the current
// document. The commands the stand-in knows:
//   12106          applies note spacing to the selected measures (NoteSpacing.h);
// other commands do nothing here.
#pragma once

#include <cstdint>

#include "standin/host/Document.h"

namespace standin {

class Host;

// Runs a command; 1 when the stand-in knows it and it acted.
uint16_t RunMenuCommand(Host& host, Document& document, uint32_t command);

}  // namespace standin
