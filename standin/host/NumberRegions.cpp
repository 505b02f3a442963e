/*
 * Works out the text shown as a measure's number and stores the records that control it.
 * MeasureNumberText takes the first region that holds the measure, has RegionNumber count and
 * SpellNumber turn the count into symbols, then adds prefix and suffix. A region covers its first
 * measure up to, but not including, its end measure.
 */
#include "standin/host/NumberRegions.h"

#include <algorithm>
#include <stdexcept>

#include "standin/host/MeasureItems.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace standin {
namespace {

// Stops at the field's end as well, so a text that fills it without a terminator is read
// correctly.
std::u16string Field(const char16_t* text, std::size_t units) {
  std::size_t length = 0;
  while (length < units && text[length]) ++length;
  return std::u16string(text, length);
}

// Refuses a text that would leave no room for the terminator, so 47 units is the most a 48-unit
// field takes.
void PutField(char16_t* field, std::size_t units, const std::u16string& text) {
  if (text.size() >= units) throw std::invalid_argument("a prefix or suffix of 48 units or more");
  std::fill_n(field, units, u'\0');
  std::copy(text.begin(), text.end(), field);
}

bool LeftOut(const Document& document, int32_t measure) {
  auto record = ReadRecord<EDTMeasureSpec2014>(document.Records(), tags::kMeasure,
                                               RecordKey{static_cast<int16_t>(measure), -1, 0});
  return record && (record->flags14 & kMeasureNotNumbered);
}

}  // namespace

std::u16string SpellNumber(int32_t number, const NumberStyle& style) {
  // A base of 0 would divide by zero, and a base of 1 would never end the from-zero loop below.
  if (style.base < 2) return std::u16string(1, style.first);
  const int64_t base = style.base;
  // Widened before negating, as the lowest 32-bit number has no positive counterpart.
  int64_t v = number < 0 ? -int64_t{number} : number;
  const bool fromZero = (style.flags & kNumberRegionFromZero) != 0;
  std::u16string digits;
  // The symbol is repeated once more for each full round: with 26 symbols from "A", 28 becomes
  // "BB" counting from one, while counting from zero 27 does.
  if (style.flags & kNumberRegionRepeatedSymbols) {
    if (fromZero)
      digits.assign(static_cast<std::size_t>(v / base + 1), static_cast<char16_t>(style.first + v % base));
    else if (v > 0)
      digits.assign(static_cast<std::size_t>((v - 1) / base + 1),
                    static_cast<char16_t>(style.first + (v - 1) % base));
  } else if (fromZero) {
    // Ordinary positional digits; the body runs at least once so that 0 still gets a symbol.
    do {
      digits.insert(digits.begin(), static_cast<char16_t>(style.first + v % base));
      v /= base;
    } while (v > 0);
  } else {
    // Here no symbol stands for zero, hence the v - 1 at each step: with 26 symbols from "A", 26
    // is "Z", 27 "AA" and 28 "AB". A 0 comes out empty.
    for (; v > 0; v = (v - 1) / base) digits.insert(digits.begin(), static_cast<char16_t>(style.first + (v - 1) % base));
  }
  return number < 0 ? u"-" + digits : digits;
}

int32_t RegionNumber(const Document& document, const EDTMeasNumberRegion25_4& region, uint16_t measure) {
  // The first measure gets offset + 1: in a region from measure 5 with offset 0, measure 7 is 3.
  int32_t number = int32_t{region.offset} - region.firstMeasure + 1 + measure;
  if (measure < region.firstMeasure || measure >= region.endMeasure) return number;
  // The measure itself is included, so one left out repeats the number before it: if 6 is left out
  // in that region, 5 and 6 both give 1 and 7 gives 2.
  for (int32_t m = region.firstMeasure; m <= measure; ++m)
    if (LeftOut(document, m)) --number;
  return number;
}

std::u16string MeasureNumberText(const Document& document, uint16_t measure) {
  if (measure < 1 || measure > MeasureCount(document)) return {};
  for (const RecordKey& key : document.Records().Keys(tags::kNumberRegion)) {
    auto region = ReadRecord<EDTMeasNumberRegion25_4>(document.Records(), tags::kNumberRegion, key);
    if (!region || measure < region->firstMeasure || measure >= region->endMeasure) continue;
    const NumberStyle style{static_cast<char16_t>(region->firstSymbol), region->symbolCount, region->flags};
    return Field(region->prefix, 48) + SpellNumber(RegionNumber(document, *region, measure), style) +
           Field(region->suffix, 48);
  }
  return SpellNumber(measure, NumberStyle::Plain());
}

// The record must already be stored. Its own id is ignored and it gets one more than the largest
// other id, so gaps are not filled: beside 3 and 7 it becomes 8, and a lone region gets 1.
void NumberNewRegion(RecordStore& records, const RecordKey& region) {
  auto record = ReadRecord<EDTMeasNumberRegion25_4>(records, tags::kNumberRegion, region);
  if (!record) return;
  uint16_t largest = 0;
  for (const RecordKey& key : records.Keys(tags::kNumberRegion))
    if (key != region)
      largest = std::max(largest, ReadRecord<EDTMeasNumberRegion25_4>(records, tags::kNumberRegion, key)->regionId);
  record->regionId = static_cast<uint16_t>(largest + 1);
  WriteRecord(records, tags::kNumberRegion, region, *record);
}

uint16_t PutNumberRegion(Document& document, int16_t number, int16_t first, int16_t end, int16_t offset,
                         const NumberStyle& style, const std::u16string& prefix, const std::u16string& suffix) {
  EDTMeasNumberRegion25_4 record{};
  record.firstMeasure = first;
  record.endMeasure = end;
  record.offset = offset;
  record.firstSymbol = style.first;
  record.symbolCount = style.base;
  record.flags = style.flags;
  // Both texts are checked before anything is written, so one too long throws and leaves the
  // records as they were.
  PutField(record.prefix, 48, prefix);
  PutField(record.suffix, 48, suffix);
  const RecordKey key{number, -1, 0};
  WriteRecord(document.Records(), tags::kNumberRegion, key, record);
  NumberNewRegion(document.Records(), key);
  // Read back because the id was set in the stored record, not in the local copy.
  return ReadRecord<EDTMeasNumberRegion25_4>(document.Records(), tags::kNumberRegion, key)->regionId;
}

// Takes a region id such as PutNumberRegion returns, which can differ from the number the region
// is stored under.
int16_t PutSeparateNumber(Document& document, uint16_t staff, uint16_t measure, uint16_t regionId,
                          uint16_t flags) {
  EDTMeasNumberSeparate25_4 record{};
  record.regionId = regionId;
  record.flags = flags;
  return PutMeasureItem(document, tags::kSeparateNumber, measure, ToBytes(record), staff);
}

}  // namespace standin
