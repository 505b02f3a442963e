#include "library/base/KivRunDocument.h"

#include "library/base/KivRunCache.h"

namespace {

// The runs on now (nested ones counted), and the document of the innermost while it is known.
int runs = 0;
bool known = false;
uint16_t current = 0;
// The document whose answers KivRunCache keeps (none: it keeps nothing yet).
bool kept = false;
uint16_t keptDocument = 0;

}  // namespace

KivRunDocument::KivRunDocument() {
  // A run begun inside another (a window's message sent while the outer run works) asks the host for its
  // document again; what the outer run keeps stays while that document is the one it was kept for.
  known = false;
  if (runs++ == 0) {
    kept = false;
    KivRunCache::Drop();
  }
}

KivRunDocument::~KivRunDocument() {
  if (--runs > 0) return;  // the outer run goes on in the document the inner one left
  known = false;
  kept = false;
  KivRunCache::Drop();
}

bool KivRunDocument::Running() {
  return runs > 0;
}

bool KivRunDocument::Answers() {
  return runs == 1 || (runs > 1 && known);
}

bool KivRunDocument::Known(uint16_t* document) {
  if (runs == 0 || !known) return false;
  *document = current;
  return true;
}

void KivRunDocument::Remember(uint16_t document) {
  if (runs == 0) return;
  if (!kept || keptDocument != document) KivRunCache::Drop();
  current = keptDocument = document;
  known = kept = true;
}

void KivRunDocument::Forget() {
  known = kept = false;
  KivRunCache::Drop();
}
