// The record wrappers of the measures family (see enigma/KivRecordWrappers.h for the form of an instance):
// measures and their frame holders, staves and staff lists, staff styles, keys, clefs, repeats, expressions
// and their text blocks and shapes, measure-number regions, and the records attached to a measure. Two pass
// a version word other than the interface's to the host: the staff record 0x12000000 and the smart-shape
// measure link of the other-record family 0x09000000.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordTemplates.h"
#include "library/host/KivMeasureRecords.h"
#include "library/host/KivTag.h"
#include "library/measures/KivMeasOther.h"
#include "library/measures/KivStaffOther.h"

// Records keyed by cmper1 and inci.
using KivNamePosBase = KivOtherTemplate<CurrEDTNamePos, 0>;
using KivShapeExpressionBase = KivOtherTemplate<CurrentEDTShapeExpression, KivTag("OD\3O")>;
using KivStaffRawBase = KivOtherTemplate<EDTStaffRaw, KivTag("SI\6O")>;
using KivFretInstrumentInciRecord = KivOtherTemplate<EDTFretInstrumentInci, KivTag("Ifto")>;
using KivBackwardRepeatRecord = KivOtherTemplate<EDTBackwardRepeat2005, KivTag("RB\2O")>;
using KivDrumStaffBase = KivOtherTemplate<EDTDrumStaff2010, 0>;
using KivEnclosureBase = KivOtherTemplate<EDTEnclosure25_4, 0>;
using KivEndingRepeatRecord = KivOtherTemplate<EDTEndingRepeat2005, KivTag("SEOS")>;
using KivFretInstrumentBase = KivOtherTemplate<EDTFretInstrument25_3, KivTag("If\25O")>;
using KivInstrumentUsedBase = KivOtherTemplate<EDTInstrumentUsed, KivTag("uIOS")>;
using KivKeyAttributesBase = KivOtherTemplate<EDTKeyAttributes, KivTag("AKto")>;
using KivKeyFormatBase = KivOtherTemplate<EDTKeyFormat, KivTag("FKto")>;
using KivMarkingCategoryBase = KivOtherTemplate<EDTMarkingCategory2012, KivTag("CMOS")>;
using KivMarkingCategoryRawBase = KivOtherTemplate<EDTMarkingCategoryRaw, KivTag("CM\3O")>;
using KivMeasNumberRegionBase = KivOtherTemplate<EDTMeasNumberRegion25_4, KivTag("NMOS")>;
using KivMeasBase = KivOtherTemplate<EDTMeasureSpec2014, KivTag("SMOS")>;
using KivMultiStaffInstGroupBase = KivOtherTemplate<EDTMultiStaffInstGroup, KivTag("GMto")>;
using KivRawShapeBase = KivOtherTemplate<EDTRawShape, KivTag("DSto")>;
using KivSmartShapeMeasSimpleBase = KivOtherTemplate<EDTSmartShapeMeas, KivTag("xMto"), 0x09000000>;
using KivStaffBase = KivOtherTemplate<EDTStaffSpec2014, KivTag("SIOS"), 0x12000000>;
using KivStaffStyleBase = KivOtherTemplate<EDTStaffStyle2014, KivTag("YSOS")>;
using KivTextBlockRecord = KivOtherTemplate<EDTTextBlock25_4, KivTag("XT\3O")>;
using KivTextBase = KivOtherTemplate<EDTTextBlock25_4, KivTag("XTOS")>;
using KivTextRepeatRecord = KivOtherTemplate<EDTTextRepeat2005, KivTag("UROS")>;
using KivTextRepeatDefBase = KivOtherTemplate<EDTTextRepeatStyle2005, KivTag("SROS")>;

// Records keyed by cmper1, cmper2 and inci. The frame holder keeps its data across Reset.
using KivGfholdBase = KivDetailTemplate<EDTGfhold2004, KivTag("FGDS"), kKivInterfaceVersion, 0>;
using KivStaffGroupBase = KivDetailTemplate<EDTGroupSpec, KivTag("GNDS")>;
using KivMeasNumberSeparateBase = KivDetailTemplate<EDTMeasNumberSeparate25_4, KivTag("IM\4D")>;
using KivMeasFloatBase = KivDetailTemplate<EDTMeasureFloat2014, KivTag("LFDS")>;
using KivShapeNoteAttributesRecord = KivDetailTemplate<EDTShapeNoteAttributes, 0>;
using KivShapeNotes2012Base = KivDetailTemplate<EDTShapeNotes2012, 0>;

// Preferences, keyed by cmper1.
using KivClefBase = KivPrefTemplate<EDTClefDef2012, KivTag("fcbg")>;

// Measure-attached records: <record, tag, measure-flag mask, flag word (0: word 14, 1: word 12, 2: word 20)>.
using KivClefChangeBase = KivMeasOtherTemplate<EDTClefExtra, KivTag("ECto"), 0x0, 0>;
using KivMultimeasureRestBase = KivMeasOtherTemplate<EDTMultimeasureRest, KivTag("IX\2O"), 0x0, 0>;
using KivSmartShapeMeasBase = KivMeasOtherTemplate<EDTSmartShapeMeas, KivTag("xMto"), 0x2000, 1>;
using KivBeatChartElementBase = KivMeasOtherTemplate<MyEDTBeatChartElement, KivTag("CBto"), 0x0, 0>;
using KivScoreExprBase = KivMeasOtherTemplate<MyExpressionAssign, KivTag("YDOS"), 0x4000, 0>;
using KivChordBase = KivMeasDetailTemplate<EDTChord2010, KivTag("hCDS"), 0x8, 2>;
using KivMeasureTextBase = KivMeasDetailTemplate<EDTMeasureText, KivTag("tmtd"), 0x100, 0>;
using KivStaffStyleAssignBase = KivStaffOtherTemplate<EDTStaffStyleAssign, KivTag("yS\2O"), 0x1000>;
