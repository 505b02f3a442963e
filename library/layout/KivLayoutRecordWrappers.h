// The record wrappers of the layout family (see enigma/KivRecordWrappers.h for the form of an instance):
// staff systems, frozen systems, pages, page texts, staff enductions and baselines.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordTemplates.h"
#include "library/host/KivLayoutRecords.h"
#include "library/host/KivTag.h"

// Records keyed by cmper1 and inci.
using KivFreezeSystemBase = KivOtherTemplate<EDTFreezeMeasures, KivTag("MFto")>;
using KivPageBase = KivOtherTemplate<EDTPageSpec, KivTag("SPOS")>;
using KivPageTextBase = KivOtherTemplate<EDTPageText, KivTag("Tp\2O")>;
using KivStaffSystemBase = KivOtherTemplate<EDTStaffSystemSpec2005, KivTag("SSOS")>;

// Records keyed by cmper1, cmper2 and inci.
using KivStaffEnductionBase = KivDetailTemplate<EDTStaffEnduction, KivTag("PLtd")>;
using KivBaselineBase = KivDetFloatExTagTemplate<EDTBaseline>;
