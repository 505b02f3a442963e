// A linked part's own spacing of a measure: its width and its beat chart ("CBto"). A part shows the score's
// until the spacing of the measure is written in the part; from then on the part keeps its own, among its
// own records (Document::ViewRecords): a copy of the measure record, whose width and chart bits (the low
// three bits of flag word 12) the part shows in place of the score's, and the chart's records. Every other
// field of a measure record is the score's in every view: a part's save of a measure record writes them to
// the score's record.
//
// The host never renumbers a part's own spacing: inserting or deleting measures drops the parts' own
// spacing of every measure from the first one that moves, so that the part shows the score's there.
#pragma once

#include <cstdint>

#include "standin/host/Document.h"

namespace standin {

// Whether a part's own records may hold records of the tag for its spacing (measures, beat charts).
bool IsPartSpacingTag(uint32_t tag);
// Whether a linked part keeps its own spacing of a measure (never for the score, part 0).
bool PartOwnsSpacing(const Document& document, int16_t part, int32_t measure);
// From now on the part keeps its own spacing of the measure: a copy of the score's width and chart.
void TakeOwnSpacing(Document& document, int16_t part, int32_t measure);

// The measure record as a view sees it (the score's record given).
Bytes MeasureAsSeen(const Document& document, int16_t part, int32_t measure, const Bytes& scoreRecord);
// Writes a measure record as a part saves it: width and chart bits into the part's own spacing, the rest
// into the score's record.
void SaveMeasureInPart(Document& document, int16_t part, int32_t measure, const Bytes& record);

// The records that hold a view's chart of a measure: the part's own when it keeps its spacing, else the
// score's.
const RecordStore& ChartRecords(const Document& document, int16_t part, int32_t measure);
// The records to write a view's chart of a measure into: in a part, its own (taken first).
RecordStore& ChartRecordsToWrite(Document& document, int16_t part, int32_t measure);
// The walk over a view's chart records (FX_NextEData / FX_PreviousEData): the score's records of measures
// the part doesn't keep and the part's own of those it does, in key order. False at the end.
bool WalkChart(const Document& document, int16_t part, bool forward, RecordKey& key);

// Drops every part's own spacing of the measures from `first` on.
void DropPartSpacingFrom(Document& document, uint16_t first);

// For tests: a part's width of a measure (the score's unless the part keeps its own; 0 for no such
// measure), and giving a part its own width of a measure.
uint16_t PartMeasureWidth(const Document& document, int16_t part, uint16_t measure);
void SetPartMeasureWidth(Document& document, int16_t part, uint16_t measure, uint16_t width);

}  // namespace standin
