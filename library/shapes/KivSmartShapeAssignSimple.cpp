/*
 * Treats a mark as a bare shape number, so that marks can be compared and copied without loading
 * the shapes they name. The tag given at construction also settles whether the mark has an entry
 * flag and whether HasAnyRecord looks for it.
 */
#include "library/shapes/KivSmartShapeAssignSimple.h"

#include "library/base/KivErrors.h"

KivSmartShapeAssignSimple::KivSmartShapeAssignSimple(const KivEntryPtr& entry, int16_t inci, uint32_t tag)
    : KivSmartShapeAssignBase(entry, inci) {
  // The base already stands for kTag; another tag needs the mask at 0 so that no entry flag goes
  // with it.
  if (tag == kTag) return;
  SetTag(tag);
  SetEntryFlagMask(0);
}

uint16_t KivSmartShapeAssignSimple::IsSame(const KivEntryDetail& other) const {
  const auto* mark = KivCastOrRaise<KivSmartShapeAssignSimple>(
      other, "short __cdecl KivSmartShapeAssignSimple::IsSame(const class KivEntryDetail &) const");
  return mark != nullptr && mark->Shape() == Shape() ? 1 : 0;
}

uint16_t KivSmartShapeAssignSimple::CopyAttributes(const KivEntryDetail& other, uint16_t /*keep*/) {
  const auto* mark = KivCastOrRaise<KivSmartShapeAssignSimple>(
      other,
      "short __cdecl KivSmartShapeAssignSimple::CopyAttributes(const class KivEntryDetail &,const short)");
  if (mark == nullptr) return 0;
  SetShape(mark->Shape());
  return 1;
}

uint16_t KivSmartShapeAssignSimple::HasAnyRecord() {
  const uint32_t tag = TagInUse();
  if (tag != KivSmartShapeAssignBase::kTag) return 0;
  return EntryPointer().LoadEntryDetail(tag, 0, nullptr, 0, Version());
}
