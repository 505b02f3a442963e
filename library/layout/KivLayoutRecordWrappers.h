// The record wrappers of the layout family (see enigma/KivRecordWrappers.h for the form of an instance):
// staff systems, frozen systems, pages, staff enductions and baselines.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordTemplates.h"
#include "library/host/KivLayoutRecords.h"

// Records keyed by cmper1 and inci.
using KivFreezeSystemBase = KivOtherTemplate<EDTFreezeMeasures, 0x6F74464D>;      // "MFto"
using KivPageBase = KivOtherTemplate<EDTPageSpec, 0x534F5053>;                    // "SPOS"
using KivStaffSystemBase = KivOtherTemplate<EDTStaffSystemSpec2005, 0x534F5353>;  // "SSOS"

// Records keyed by cmper1, cmper2 and inci.
using KivStaffEnductionBase = KivDetailTemplate<EDTStaffEnduction, 0x64744C50>;  // "PLtd"
using KivBaselineBase = KivDetFloatExTagTemplate<EDTBaseline>;
