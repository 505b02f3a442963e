// A staff's record as it is in effect at a measure and position (the host applies its staff styles): read
// only, through the host's staff-at-a-position record ("CSOS"). A measure below 1 reads the staff's own
// record.
#pragma once

#include <cstdint>

#include "library/host/KivMeasureRecords.h"

// False (the record zeroed) when the host has no such staff.
bool KivStaffRecordAt(uint16_t staff, int16_t measure, uint32_t position, EDTStaffSpec2014& record);
