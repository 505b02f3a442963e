/*
 * Answers from KivStepMemo when it holds a value for this document and staff; otherwise loads the
 * voicing record and keeps the result.
 */
#include "library/measures/KivPartVoicing.h"

#include "library/base/KivFx.h"
#include "library/base/KivStepMemo.h"

uint16_t StaffUsesPartVoicing(uint16_t staff) {
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  int32_t kept = 0;
  if (KivStepMemo::Find(KivStepMemo::Kind::kPartVoicing, document, staff, 0, 0, &kept))
    return static_cast<uint16_t>(kept);
  KivPartVoicing voicing(staff);
  // A record that doesn't load counts as off.
  const uint16_t uses = voicing.Load() && voicing.IsOn() ? 1 : 0;
  KivStepMemo::Keep(KivStepMemo::Kind::kPartVoicing, document, staff, 0, 0, uses);
  return uses;
}
