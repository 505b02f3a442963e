/*
 * Rebuilds the pop-up by walking the host's document ids until it answers 0, then sets the choice
 * once the list is complete.
 */
#include "library/framework/KivPopupDocList.h"

#include "library/base/KivFx.h"

void KivPopupDocList::Fill(uint16_t selectedDocument) {
  ClearAll();
  int32_t chosen = 0;
  for (uint16_t document = FX_GetNextEnigmaDocument(0); document >= 1;
       document = FX_GetNextEnigmaDocument(document)) {
    char16_t name[kKivDocumentNameUnits] = {};
    if (FX_GetCurrentEnigmaDocument() == 0 || !GetDocumentFileName(document, name, kKivDocumentNameUnits))
      name[0] = 0;
    // A document without a name is listed with empty text.
    AddItem(name, static_cast<int16_t>(document));
    if (document == selectedDocument) chosen = ItemCount();
  }
  if (chosen == 0 && ItemCount() > 0) chosen = 1;
  SetValue(chosen);
}
