// KivRunDocument: the document a run of the library works in. Each run (a command invoked through the
// module's entry points, a message to one of the plug-in's windows: its tick, a button pressed) holds one
// for its life. In a run, FX_GetCurrentEnigmaDocument asks the host at its first question and answers the
// remembered document after that, so that records, frames and document guards (KivCurrentDocument) cost
// no host call to learn it. The library's own switches (FX_SetCurrentEnigmaDocument) keep it right; a
// switch the host refused, a host menu command and the host's selection dialogs (which may switch documents)
// have the next question ask the host again. A run begun inside another (a window's message while a dialog
// is open) asks again too, and leaves what it knows to the outer run. Outside every run each question asks
// the host. The outermost run's beginning and end, and every change of the document (the one a run inside
// another finds included), drop what KivRunCache keeps: a run inside another in the same document goes on
// with what the outer run keeps, and leaves it what it kept itself.
#pragma once

#include <cstdint>

class KivRunDocument {
 public:
  KivRunDocument();
  KivRunDocument(const KivRunDocument&) = delete;
  KivRunDocument& operator=(const KivRunDocument&) = delete;
  ~KivRunDocument();

  // Whether a run is on.
  static bool Running();
  // Whether what KivRunCache keeps may answer now: in the outermost run, and in a run inside another once its
  // document is known (until then it may be another document's).
  static bool Answers();
  // Whether a run is on and its document known: then *document is it.
  static bool Known(uint16_t* document);
  // The current document as the host answered it, or as the library made it current: remembered while a run
  // is on, nothing outside one.
  static void Remember(uint16_t document);
  // The next question asks the host.
  static void Forget();
};
