#include "standin/host/HostCommands.h"

#include "standin/host/Host.h"
#include "standin/host/NoteSpacing.h"

namespace standin {

uint16_t RunMenuCommand(Host& host, Document& document, uint32_t command) {
  (void)host;
  if (command == kApplyNoteSpacing) return document.Selection() ? ApplyNoteSpacing(document, *document.Selection()) : 0;
  return 0;
}

}  // namespace standin
