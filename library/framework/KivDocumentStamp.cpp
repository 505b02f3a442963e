/*
 * Loads general preferences on each call and returns their stamp.
 */
#include "library/framework/KivDocumentStamp.h"

#include "library/enigma/KivGeneralPrefs.h"

uint16_t GeneralPrefsDocumentStamp() {
  KivGeneralPrefs prefs;
  return prefs.Load() ? prefs.DocumentStamp() : 0;
}
