/*
 * Fills the document preferences from two records; the part options' Load always answers 1, so its
 * result goes untested.
 */
#include "library/enigma/KivMiscDocPrefs.h"

uint16_t KivMiscDocPrefs::Load() {
  if (!KivMiscDocPrefsBase::Load()) return 0;
  KivPartPrefs parts;
  parts.Load();
  Record().specialPartExtractionList = parts.Record().specialPartExtractionList;
  return 1;
}

uint16_t KivPartPrefs::Load() {
  if (!KivPartPrefsBase::Load()) Reset(0);
  return 1;
}
