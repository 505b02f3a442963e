#include "library/base/KivRunDocument.h"

#include "library/base/KivRunCache.h"

namespace {

// The runs on now (nested ones counted), and the document of the innermost while it is known.
int runs = 0;
bool known = false;
uint16_t current = 0;

}  // namespace

KivRunDocument::KivRunDocument() {
  ++runs;
  known = false;
  KivRunCache::Drop();
}

KivRunDocument::~KivRunDocument() {
  if (--runs == 0) known = false;
  KivRunCache::Drop();
}

bool KivRunDocument::Running() {
  return runs > 0;
}

bool KivRunDocument::Known(uint16_t* document) {
  if (runs == 0 || !known) return false;
  *document = current;
  return true;
}

void KivRunDocument::Remember(uint16_t document) {
  if (runs == 0) return;
  if (!known || current != document) KivRunCache::Drop();
  current = document;
  known = true;
}

void KivRunDocument::Forget() {
  known = false;
  KivRunCache::Drop();
}
