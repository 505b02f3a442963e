// The record wrappers of the shapes family (see enigma/KivRecordWrappers.h for the form of an instance):
// smart shapes with their centre shapes, custom lines and articulation definitions. The marks that attach a
// shape or an articulation to an entry are entry details: notes/KivEntryRecordWrappers.h.
#pragma once

#include "library/enigma/KivRecordTemplates.h"
#include "library/host/KivEntryRecords.h"
#include "library/host/KivTag.h"

using KivArticulationDefinitionBase = KivOtherTemplate<EDTArticulationDefinition25_6, KivTag("XI\4O")>;
using KivCustomLineDefinitionBase = KivOtherTemplate<EDTCustomLineDefinition2012, KivTag("slOS")>;
using KivSmartShapeBase = KivOtherTemplate<EDTSmartShape, KivTag("xS\10O")>;
using KivCenterShapeBase = KivDetailTemplate<EDTCenterShape, KivTag("xC\3D")>;
