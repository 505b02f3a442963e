// The record wrappers of the measures family (see enigma/KivRecordWrappers.h for the form of an instance):
// measures and their frame holders, staves and staff lists, staff styles, keys, clefs, repeats, expressions
// and their text blocks and shapes, measure-number regions, and the records attached to a measure. Two pass
// a version word other than the interface's to the host: the staff record 0x12000000 and the smart-shape
// measure link of the other-record family 0x09000000.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordTemplates.h"
#include "library/host/KivMeasureRecords.h"
#include "library/measures/KivMeasOther.h"
#include "library/measures/KivStaffOther.h"

// Records keyed by cmper1 and inci.
using KivNamePosBase = KivOtherTemplate<CurrEDTNamePos, 0>;
using KivShapeExpressionBase = KivOtherTemplate<CurrentEDTShapeExpression, 0x4F03444F>;
using KivStaffRawBase = KivOtherTemplate<EDTStaffRaw, 0x4F064953>;
using KivFretInstrumentInciRecord = KivOtherTemplate<EDTFretInstrumentInci, 0x6F746649>;  // "Ifto"
using KivBackwardRepeatRecord = KivOtherTemplate<EDTBackwardRepeat2005, 0x4F024252>;
using KivDrumStaffBase = KivOtherTemplate<EDTDrumStaff2010, 0>;
using KivEnclosureBase = KivOtherTemplate<EDTEnclosure25_4, 0>;
using KivEndingRepeatRecord = KivOtherTemplate<EDTEndingRepeat2005, 0x534F4553>;  // "SEOS"
using KivFretInstrumentBase = KivOtherTemplate<EDTFretInstrument25_3, 0x4F156649>;
using KivInstrumentUsedBase = KivOtherTemplate<EDTInstrumentUsed, 0x534F4975>;        // "uIOS"
using KivKeyAttributesBase = KivOtherTemplate<EDTKeyAttributes, 0x6F744B41>;          // "AKto"
using KivKeyFormatBase = KivOtherTemplate<EDTKeyFormat, 0x6F744B46>;                  // "FKto"
using KivMarkingCategoryBase = KivOtherTemplate<EDTMarkingCategory2012, 0x534F4D43>;  // "CMOS"
using KivMarkingCategoryRawBase = KivOtherTemplate<EDTMarkingCategoryRaw, 0x4F034D43>;
using KivMeasNumberRegionBase = KivOtherTemplate<EDTMeasNumberRegion25_4, 0x534F4D4E>;            // "NMOS"
using KivMeasBase = KivOtherTemplate<EDTMeasureSpec2014, 0x534F4D53>;                             // "SMOS"
using KivMultiStaffInstGroupBase = KivOtherTemplate<EDTMultiStaffInstGroup, 0x6F744D47>;          // "GMto"
using KivRawShapeBase = KivOtherTemplate<EDTRawShape, 0x6F745344>;                                // "DSto"
using KivSmartShapeMeasSimpleBase = KivOtherTemplate<EDTSmartShapeMeas, 0x6F744D78, 0x09000000>;  // "xMto"
using KivStaffBase = KivOtherTemplate<EDTStaffSpec2014, 0x534F4953, 0x12000000>;                  // "SIOS"
using KivStaffStyleBase = KivOtherTemplate<EDTStaffStyle2014, 0x534F5359>;                        // "YSOS"
using KivTextBlockRecord = KivOtherTemplate<EDTTextBlock25_4, 0x4F035458>;
using KivTextBase = KivOtherTemplate<EDTTextBlock25_4, 0x534F5458>;  // "XTOS"
using KivTextExpressionRecord = KivOtherTemplate<EDTTextExpression2012, 0x4F034454>;
using KivTextRepeatRecord = KivOtherTemplate<EDTTextRepeat2005, 0x534F5255>;        // "UROS"
using KivTextRepeatDefBase = KivOtherTemplate<EDTTextRepeatStyle2005, 0x534F5253>;  // "SROS"

// Records keyed by cmper1, cmper2 and inci. The frame holder keeps its data across Reset.
using KivGfholdBase = KivDetailTemplate<EDTGfhold2004, 0x53444746, kKivInterfaceVersion, 0>;  // "FGDS"
using KivStaffGroupBase = KivDetailTemplate<EDTGroupSpec, 0x53444E47>;                        // "GNDS"
using KivMeasNumberSeparateBase = KivDetailTemplate<EDTMeasNumberSeparate25_4, 0x44044D49>;
using KivMeasFloatBase = KivDetailTemplate<EDTMeasureFloat2014, 0x5344464C>;  // "LFDS"
using KivShapeNoteAttributesRecord = KivDetailTemplate<EDTShapeNoteAttributes, 0>;
using KivShapeNotes2012Base = KivDetailTemplate<EDTShapeNotes2012, 0>;

// Preferences, keyed by cmper1.
using KivClefBase = KivPrefTemplate<EDTClefDef2012, 0x67626366>;  // "fcbg"

// Measure-attached records: <record, tag, measure-flag mask, flag word (0: word 14, 1: word 12, 2: word 20)>.
using KivClefChangeBase = KivMeasOtherTemplate<EDTClefExtra, 0x6F744345, 0x0, 0>;  // "ECto"
using KivMultimeasureRestBase = KivMeasOtherTemplate<EDTMultimeasureRest, 0x4F025849, 0x0, 0>;
using KivSmartShapeMeasBase = KivMeasOtherTemplate<EDTSmartShapeMeas, 0x6F744D78, 0x2000, 1>;     // "xMto"
using KivBeatChartElementBase = KivMeasOtherTemplate<MyEDTBeatChartElement, 0x6F744243, 0x0, 0>;  // "CBto"
using KivScoreExprBase = KivMeasOtherTemplate<MyExpressionAssign, 0x534F4459, 0x4000, 0>;         // "YDOS"
using KivChordBase = KivMeasDetailTemplate<EDTChord2010, 0x53444368, 0x8, 2>;                     // "hCDS"
using KivMeasureTextBase = KivMeasDetailTemplate<EDTMeasureText, 0x64746D74, 0x100, 0>;           // "tmtd"
using KivStaffStyleAssignBase = KivStaffOtherTemplate<EDTStaffStyleAssign, 0x4F025379, 0x1000>;
