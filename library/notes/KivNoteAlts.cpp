/*
 * Answers whether an entry still keeps a note alteration, notehead, accidental or percussion
 * record, probing inci 0 of each tag until one loads.
 */
#include "library/notes/KivNoteAlts.h"

#include <initializer_list>

uint16_t KivNoteAlts::AnyAlterationRecord(const KivEntryPtr& entry, uint32_t version) {
  if (!entry.Entry()) return 0;
  for (uint32_t tag : {KivNoteAltsBase::kTag, KivNoteheadModsBase::kTag, KivAccidentalModsBase::kTag,
                       KivPercNoteCodeBase::kTag})
    if (entry.LoadEntryDetail(tag, 0, nullptr, 0, version)) return 1;
  return 0;
}

uint16_t KivNoteAlts::HasAnyRecord() {
  return AnyAlterationRecord(EntryPointer(), Version());
}
