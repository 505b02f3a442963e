/*
 * Switches the host's current document for the length of a scope.
 */
#include "library/base/KivCurrentDocument.h"

#include "library/base/KivFx.h"

KivCurrentDocument::KivCurrentDocument(uint16_t document) : earlier_(FX_GetCurrentEnigmaDocument()) {
  if (document != 0 && document != earlier_) FX_SetCurrentEnigmaDocument(document);
}

KivCurrentDocument::~KivCurrentDocument() {
  // Asked afresh, so a switch made inside the scope is undone too.
  if (earlier_ != 0 && FX_GetCurrentEnigmaDocument() != earlier_) FX_SetCurrentEnigmaDocument(earlier_);
}
