// The measures of a document: measure records ("SMOS", measure 1 to the last), their time and key
// signatures, and a staff's own time and key ("LFDS" with the staff's independent flags). The display text
// of measure numbers is in NumberRegions.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/host/Document.h"

namespace standin {

// The last measure (the largest measure record's number); 0 without measures.
uint16_t MeasureCount(const Document& document);

// The duration of a measure in EDU on a staff: staff 0 (or a staff without its own time signature) takes the
// measure's time signature, a staff with one (staff flag 0x4000 and a measure-float record with 0x0400) its
// own. beats x beat duration; a composite numerator sums its counts ("UTto" elements), a composite
// denominator its durations ("LTto" elements; with a composite numerator, each count takes the durations of
// its group). 0 for a measure the document doesn't have.
int32_t MeasureDuration(const Document& document, uint16_t measure, uint16_t staff);

// The key value in force on a staff: the measure's, or the staff's own with an independent key (staff flag
// 0x8000 and a measure-float record). The stand-in has no transposed keys: written and concert are the same.
uint16_t KeyValue(const Document& document, uint16_t measure, uint16_t staff);

// A measure record with the host's defaults (no beat chart) and a time signature.
EDTMeasureSpec2014 DefaultMeasure(uint16_t beats, uint16_t beatDuration);

// Writes a chained array of 16-bit words under an id (12-byte records at inci 0, 1 ..., the last one
// filled up with zeros), in place of the array that was there.
void PutChain(Document& document, uint32_t tag, int16_t id, std::vector<uint16_t> words);

// Gives a measure a composite time signature written as groups of beat counts over a beat value:
// "3+2/8" (a composite numerator: beats of 3 and 2 eighths), "3+2/8+1/4" (both composite: 3 and 2 eighths,
// then a quarter). The alternate numerator and denominator get new ids. Throws std::invalid_argument for
// text that isn't such a signature or a measure the document doesn't have.
void PutCompositeTime(Document& document, uint16_t measure, const std::string& signature);

// A key format for nonstandard keys: its number of scale steps ("FKto") and, when given, its tonal
// centres ("pTto", the first one the key's).
void PutKeyFormat(Document& document, uint16_t id, uint16_t scaleSteps, const std::vector<uint16_t>& centers);
// A whole nonstandard key: its attributes ("AKto", all zero), its format ("FKto": the divisions of the
// octave and as many scale steps as positions are given), its step map ("MKto": one entry per division,
// the entry at each position a scale step named by its number) and its tonal centre ("pTto"). Throws
// std::invalid_argument for positions that don't rise from 0 within the divisions.
void PutKeyScale(Document& document, uint16_t id, uint16_t divisions, const std::vector<uint16_t>& positions,
                 uint16_t tonalCenter);

}  // namespace standin
