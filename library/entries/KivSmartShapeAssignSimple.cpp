/*
 * Looks up an entry's mark under the tag in use, refusing any other tag.
 */
#include "library/entries/KivSmartShapeAssignSimple.h"

uint16_t KivSmartShapeAssignSimple::HasAnyRecord() {
  const uint32_t tag = TagInUse();
  if (tag != KivSmartShapeAssignBase::kTag) return 0;
  return EntryPointer().LoadEntryDetail(tag, 0, nullptr, 0, Version());
}
