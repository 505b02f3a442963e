// What the targets of a plug-in's stored settings share: the program is the plug-in's module (its own entry
// points and resources linked in), started in the world's host as the host starts a module and driven
// through its entry points as the user drives it: its window opened (filled from the stored settings), Go
// pressed, the window closed, or its command run at once with Shift held. Each input works on a copy of the
// world's document, closed after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "standin/host/PluginModule.h"
#include "tests/fuzz/StoredSettings.h"

namespace kivfuzz {

// The plug-in, started at the first call (version, init, its items, the start-up job).
standin::PluginModule& PlugIn();

// A copy of the world's document (read from its file's text, selection and all), current while it lives.
class DocumentCopy {
 public:
  DocumentCopy();
  ~DocumentCopy();
  DocumentCopy(const DocumentCopy&) = delete;
  DocumentCopy& operator=(const DocumentCopy&) = delete;
  standin::Document& Document() { return *document_; }
  // The copy as it was made, as a file's text.
  const std::string& Before() const { return before_; }

 private:
  standin::Document* document_;
  std::string before_;
};

// Chooses the item (with Shift held when asked) as the user does; when the window `window` opens, the user
// presses Go (IDOK) when `go` and it is enabled, lets a tick pass, then closes it (IDCANCEL) if it is still
// open.
void ChooseItem(uint16_t item, bool shift, uint16_t window, bool go);

// Stops the run when the host noticed a breach of its rules (printing each), when frames the host handed out
// are still held with no window open, or when the document was changed without an undoable edit kept: a run
// refused, or one that stopped, leaves it as it was.
void CheckRun(DocumentCopy& copy);

// One input of a window's stored settings: for each way the user runs item 0 (with Shift held, the stored
// settings run at once; without, its window `window` filled from them, Go, Close), the input stored as the
// settings' value (StoredSettings.h) on a fresh copy of the world's document, `prepare` called first when
// given, then the run checked.
void RunWithStoredSettings(const StoredSettings& settings, const uint8_t* data, std::size_t size, uint16_t window,
                           void (*prepare)() = nullptr);

}  // namespace kivfuzz
