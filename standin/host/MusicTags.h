// The record tags that the host's music model keeps and reads itself.
#pragma once

#include <cstdint>

#include "standin/host/RecordTags.h"

namespace standin::tags {

constexpr uint32_t kMeasure = Tag("SMOS");             // EDTMeasureSpec2014, key (measure, 0)
constexpr uint32_t kMeasureFloat = Tag("LFDS");        // EDTMeasureFloat2014, key (staff, measure, 0)
constexpr uint32_t kStaff = Tag("SIOS");               // EDTStaffSpec2014, key (staff, 0)
constexpr uint32_t kRawStaff = Tag("SI\6O");            // the staff record's first 72 bytes, key (staff, 0)
constexpr uint32_t kStaffStyle = Tag("YSOS");          // EDTStaffStyle2014, key (style, 0)
constexpr uint32_t kStyleAssign = Tag("yS\2O");        // EDTStaffStyleAssign, key (staff, inci), per view
constexpr uint32_t kStaffList = Tag("uIOS");           // EDTInstrumentUsed, key (list, position - 1)
constexpr uint32_t kStaffEnduction = Tag("PLtd");      // key (system, staff, 0)
constexpr uint32_t kFrameHolder = Tag("FGDS");         // EDTGfhold2004, key (staff, measure, 0)
constexpr uint32_t kSystem = Tag("SSOS");              // EDTStaffSystemSpec2005, key (system, 0)
constexpr uint32_t kPage = Tag("SPOS");                // EDTPageSpec, key (page, 0)
constexpr uint32_t kFrozenSystem = Tag("MFto");        // EDTFreezeMeasures, key (first measure, 0)
constexpr uint32_t kNumberRegion = Tag("NMOS");        // EDTMeasNumberRegion25_4, key (region, 0)
constexpr uint32_t kSeparateNumber = Tag("IM\4D");      // EDTMeasNumberSeparate25_4, key (staff, measure, i)
constexpr uint32_t kMultimeasureRest = Tag("IX\2O");    // EDTMultimeasureRest, key (first measure, 0)
constexpr uint32_t kBeatChart = Tag("CBto");           // MyEDTBeatChartElement, key (measure, inci)
constexpr uint32_t kChord = Tag("hCDS");               // EDTChord2010, key (staff, measure, inci)
constexpr uint32_t kMeasureText = Tag("tmtd");         // EDTMeasureText, key (staff, measure, inci)
constexpr uint32_t kCompositeBeats = Tag("UTto");      // chained 6-byte elements, key (id, inci)
constexpr uint32_t kCompositeDurations = Tag("LTto");  // chained 4-byte elements, key (id, inci)
constexpr uint32_t kKeyAttributes = Tag("AKto");       // EDTKeyAttributes, key (format id, 0)
constexpr uint32_t kKeyFormat = Tag("FKto");           // EDTKeyFormat, key (format id, 0)
constexpr uint32_t kKeyStepMap = Tag("MKto");          // chained EDTKeyStep elements, key (format id, inci)
constexpr uint32_t kKeyTonalCenters = Tag("pTto");     // chained 16-bit elements, key (format id, inci)
constexpr uint32_t kSmartShape = Tag("xS\10O");       // EDTSmartShape, key (shape, 0)
constexpr uint32_t kCentreShape = Tag("xC\3D");       // EDTCenterShape, key (shape, centre shape, 0)
constexpr uint32_t kSmartShapeLink = Tag("xMto");     // EDTSmartShapeMeas, key (measure, inci)
constexpr uint32_t kSmartShapeMark = Tag("xEde");     // EDTSmartShapeEntMark, key (entry number, inci)
constexpr uint32_t kTuplet = Tag("PT\3E");             // EDTTuplet2005, key (entry number, inci)
constexpr uint32_t kClefDef = Tag("fcbg");             // EDTClefDef2012, key (clef)
constexpr uint32_t kClefList = Tag("ECto");            // EDTClefExtra, key (list, item)
constexpr uint32_t kCrossStaff = Tag("DCde");          // EDTCrossStaff, key (entry number, inci)
constexpr uint32_t kPercNoteCode = Tag("Cnde");        // EDTPercNoteCode, key (entry number, inci)
constexpr uint32_t kPercussionMap = Tag("iDOS");       // EDTPercussionNoteDef2012, key (map, inci)
constexpr uint32_t kDrumStaff = Tag("SDto");           // EDTDrumStaff2010, key (staff, 0)
constexpr uint32_t kVoicing = Tag("DVto");             // XEDTVoicingDef, key (staff, 0), per view
constexpr uint32_t kLayerPrefs = Tag("ALfp");          // EDTLayerPrefs, key (layer)
constexpr uint32_t kArticulation = Tag("MIde");        // key (entry number, inci)
constexpr uint32_t kPartOptions = Tag("GPfp");  // EDTPartPrefs, key (65534, 0): word 0 is 0 at concert pitch
constexpr uint32_t kGeneralPrefs = Tag("pgfp");
constexpr uint32_t kBookmark = Tag("KBOS");          // EDTBookmark2012, key (bookmark, 0); also under "KB\2O"
constexpr uint32_t kBookmarkName = Tag("mbxt");      // raw text (UTF-16 units), key (text number)
constexpr uint32_t kShape = Tag("DSOS");             // EDTShape2014b and its arrays, key (shape, 0)
constexpr uint32_t kRawShape = Tag("DSto");          // EDTRawShape, key (shape, 0)
constexpr uint32_t kTextBlock = Tag("XTOS");         // EDTTextBlock25_4, key (text block, 0)
constexpr uint32_t kTextBlockRawText = Tag("lbxt");  // UTF-16 units, key (text)
// The source record of the special-part-extraction staff list ("PG", key (65534, 0), word 3).
constexpr uint32_t kPartExtractionSource = Tag("GPto");

}  // namespace standin::tags
