/*
 * Tells whether an entry has a note alteration, notehead or accidental record, trying the three
 * tags until one loads.
 */
#include "library/entries/KivNoteAlts.h"

#include <initializer_list>

uint16_t KivNoteAlts::HasAnyRecord() {
  const KivEntryPtr& entry = EntryPointer();
  if (!entry.Entry()) return 0;
  for (uint32_t tag : {KivNoteAltsBase::kTag, KivNoteheadModsBase::kTag, KivAccidentalModsBase::kTag})
    if (entry.LoadEntryDetail(tag, 0, nullptr, 0, Version())) return 1;
  return 0;
}
