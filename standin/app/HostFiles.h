// The files kivhost's commands take: plug-in modules, started with the reason when one can't be, and
// document files, opened with the reason when one can't be and written only when sound.
#pragma once

#include <string>
#include <vector>

#include "standin/host/Host.h"

namespace kivhost {

// Starts a module as the host does at start-up; none when it can't be loaded or refused to load, with why in
// `why`: "cannot be loaded: " and the reason (no such file, a folder, not a module the host can load, the
// entry points it lacks), or "refused to load (its FinaleExtensionInit answered 0)" (an alert it showed says
// why).
standin::PluginModule* StartModule(standin::Host& host, const std::string& path, std::string* why);

// Opens a document file; none, with why, when it can't be (no such file, a folder, what its reader refuses).
standin::Document* OpenDocument(standin::Host& host, const std::string& file, std::string* error);

// A document to write: the document, the file it was read from (which names it), and the file to write.
struct Written {
  const standin::Document* document;
  std::string from, out;
};

// Writes the documents after a run or a day. Each is checked first (standin::CheckIntegrity): an unsound one
// is reported violation by violation, those its file held as it was read apart from those that `what` ("the
// run", "the day") made ("unsound as read: <from>: <violation>", "unsound: <from>: <violation>"), and then,
// unless the user said that the documents are meant to be unsound (`allowUnsound`), none is written and
// kFailed answered, with whether `what` left them so or they were so as read. Otherwise each is written,
// whole, and kSucceeded answered (kFailed when a file can't be written). The file of an unsound document is
// read again into `host` to tell what it held as read.
int CheckAndWrite(standin::Host& host, const std::vector<Written>& documents, bool allowUnsound,
                  const std::string& what);

}  // namespace kivhost
