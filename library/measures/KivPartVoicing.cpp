#include "library/measures/KivPartVoicing.h"

uint16_t StaffUsesPartVoicing(uint16_t staff) {
  KivPartVoicing voicing(staff);
  return voicing.Load() && voicing.IsOn() ? 1 : 0;
}
