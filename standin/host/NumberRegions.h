// Measure numbers as the host shows them: measure-number regions ("NMOS", keyed by the region number from 1)
// and the numbers placed separately on a staff ("IM\x04D", keyed by staff, measure and inci), which name
// their region by the id the host gives a region when it is created.
//
// A region from its first measure up to (not including) its end measure shows at measure m the number
// offset - first + 1 + m, less one for each measure from its first to m that is left out of the numbering
// (flag word 14 bit 0x1000 of the measure; such a measure shows the number of the one before it). The
// number is spelled in the region's style between its prefix and suffix:
//   positional digits (flag 0x0080): the first symbol is digit 0 ("0".."9" in base 10);
//   bijective digits (no flag): the symbols are worth 1 to the base (a = 1, z = 26, aa = 27);
//   repeated symbols (flag 0x0020): the symbol of (n - 1) mod base, (n - 1) / base + 1 times (27 is aa;
//     with flag 0x0080 the symbol of n mod base, n / base + 1 times);
//   a base below 2: the first symbol alone, whatever the number.
// A negative number has a minus sign before its digits. A measure outside every region shows its own
// number.
#pragma once

#include <cstdint>
#include <string>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/Document.h"
#include "standin/host/RecordStore.h"

namespace standin {

// How a region spells its numbers.
struct NumberStyle {
  char16_t first = u'0';
  uint16_t base = 10;
  uint16_t flags = kNumberRegionFromZero;

  static NumberStyle Plain() { return {}; }
  static NumberStyle Letters() { return {u'a', 26, 0}; }
  static NumberStyle RepeatedLetters() { return {u'a', 26, kNumberRegionRepeatedSymbols}; }
  static NumberStyle Base(uint16_t base) { return {u'0', base, kNumberRegionFromZero}; }
};

// A number spelled in a style (without prefix and suffix).
std::u16string SpellNumber(int32_t number, const NumberStyle& style);

// The number a region shows at a measure (counted on from the region's start for a measure outside it).
int32_t RegionNumber(const Document& document, const EDTMeasNumberRegion25_4& region, uint16_t measure);

// The display text of a measure's number: the first region (in region-number order) that holds the
// measure, else the measure's own number. Empty for a measure the document doesn't have.
std::u16string MeasureNumberText(const Document& document, uint16_t measure);

// What the host does when a region is created: it gets an id no other region has (the largest + 1).
void NumberNewRegion(RecordStore& records, const RecordKey& region);

// A region for tests from its first measure up to its end measure (not included), stored under its number
// with a new id (answered).
uint16_t PutNumberRegion(Document& document, int16_t number, int16_t first, int16_t end, int16_t offset = 0,
                         const NumberStyle& style = NumberStyle::Plain(), const std::u16string& prefix = u"",
                         const std::u16string& suffix = u"");

// A separately placed number of a region on a staff's measure, at the next inci, with the measure's flag
// (word 12, 0x0400) set. Answers the inci.
int16_t PutSeparateNumber(Document& document, uint16_t staff, uint16_t measure, uint16_t regionId,
                          uint16_t flags = kSeparateNumberScore);

}  // namespace standin
