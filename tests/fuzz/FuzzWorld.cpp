/*
 * Builds one host and its document lazily on first use and keeps both in file-level pointers that
 * the other functions share. A score has to be planned before that first use, and the per-input
 * cleanup relies on the host already existing.
 */
#include "tests/fuzz/FuzzWorld.h"

#include <cstdio>
#include <cstdlib>

#include "library/base/KivException.h"
#include "library/base/KivHostBinding.h"
#include "platform/standin_module.h"
#include "standin/windows/StandinWin.h"

extern "C" const KivStandinModuleInfo KivStandinModule;

namespace kivfuzz {
namespace {

// Made once and never destroyed: the stand-in's Win32 may be gone before the program's last destructors run.
standin::Host* host = nullptr;
standin::Document* document = nullptr;
const standin::Score* planned = nullptr;

}  // namespace

standin::Host& World() {
  if (!host) {
    if (!standin::win::AttachProgramModule(KivStandinModule, u"/opt/kiv/kiv_fuzz.fxt")) {
      std::fprintf(stderr, "fuzz: the program's resources could not be read\n");
      std::abort();
    }
    host = new standin::Host();
    host->LogCalls(false);
    KivHostBinding::Forget();
    document = planned ? &planned->Build(*host) : &host->NewDocument();
  }
  return *host;
}

void ScoreWorld(const standin::Score& score) {
  // Copied because callers pass temporaries or locals that are gone by the time World() builds
  // from it; once the host exists, a score is ignored.
  if (!host) planned = new standin::Score(score);
}

standin::Document& WorldDocument() {
  // Called for its side effect: document stays null until the host is made.
  World();
  return *document;
}

void Broken(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

void EndRun() {
  KivException::DiscardPending();
  // Uses host directly, so World() must have run before the first EndRun().
  host->TakeViolations();
  host->ClearAlerts();
  host->ForgetCommandLogs();
  host->Dialogs().ForgetClosed();
  standin::win::ForgetDeadObjects();
}

}  // namespace kivfuzz
