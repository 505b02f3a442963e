// A measure's spacing as the host keeps it: its width and extra space at the front and back (fields of the
// measure record) and its beat chart ("CBto", keyed by the measure: inci 0 the header with the chart's
// total width and its format, 1, 2, ... the elements in position order, each mapping a position in EDU to
// a span of x in EVPU). The low three bits of the measure's flag word 12 say whether it has a chart (2)
// or not (1). Deleting an element moves the later ones one inci down, as for every record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/host/Document.h"

namespace standin {

// Sets a measure's width and extra space (EVPU). Throws std::invalid_argument for a measure the document
// doesn't have.
void SetMeasureSpacing(Document& document, uint16_t measure, uint16_t width, int16_t front = 0,
                       int16_t back = 0);

struct ChartElement {
  uint32_t position;  // EDU
  int16_t startX;     // EVPU
  int16_t endX;
  uint16_t ownX = 0xFFFF;  // the word at offset 8; 0xFFFF: 0 at position 0, else 1 (the current form)
};

// Writes a measure's beat chart (header: the measure's duration, the total width and the format; then the
// elements), in place of the one it had, and sets the measure's chart bits. A format of 2 or more writes
// the older form, whose elements carry their own x in ownX.
void PutBeatChart(Document& document, uint16_t measure, int16_t width, const std::vector<ChartElement>& elements,
                  uint16_t format = 1);

// A measure's chart as text: "w1000 f1: 0[0-500] 512[500-1000]" (the header's width and format, then each
// element's position and x span); "" without a chart.
std::string BeatChartText(const Document& document, uint16_t measure);

// A multimeasure rest from its first measure up to its end measure (not included), with the threshold of
// the word at offset 8.
void PutMultimeasureRest(Document& document, uint16_t first, uint16_t end, int16_t threshold = 0);

// The document's multimeasure rests as "3-4 9-10" (first and last measure of each).
std::string MultimeasureRests(const Document& document);

}  // namespace standin
