/*
 * Carries a cross-staff note to another entry by slot distance, since a staff number alone may
 * mean another staff there.
 */
#include "library/notes/KivCrossStaff.h"

#include "library/base/KivErrors.h"
#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivDoc.h"

uint16_t KivCrossStaff::CopyAttributes(const KivEntryDetail& other, uint16_t keep) {
  const auto* source = dynamic_cast<const KivCrossStaff*>(&other);
  if (!source) {
    KivException::Raise(
        KivAppError("short __cdecl KivCrossStaff::CopyAttributes(const class KivEntryDetail &,const short)",
                    "dynamic_cast failed."));
    return 0;
  }
  // Must come first: it copies the source's staff, which is replaced below.
  KivNoteDetail::CopyAttributes(other, keep);
  const KivEntryPtr& from = source->EntryPointer();
  int32_t sourceSlot = 0, targetSlot = 0, ownSlot = 0;
  {
    KivCurrentDocument current(from.DocumentId());
    sourceSlot = FX_InstToSlot(from.StaffId(), 0);
    targetSlot = FX_InstToSlot(source->Record().staff, 0);
  }
  KivCurrentDocument current(EntryPointer().DocumentId());
  ownSlot = FX_InstToSlot(EntryPointer().StaffId(), 0);
  // With the source on slot 2, its target on 3 and this entry on 5, the result is slot 6.
  const int32_t slot = ownSlot + targetSlot - sourceSlot;
  // A slot out of range gives staff 0, which IsDataZero counts as empty.
  Record().staff = slot >= 1 && slot <= 0xFFFF ? FX_SlotToInst(static_cast<uint16_t>(slot), 0) : 0;
  return 1;
}

uint16_t KivCrossStaff::HasAnyRecord() {
  return EntryPointer().LoadEntryDetail(kTag, 0, nullptr, 0, Version());
}
