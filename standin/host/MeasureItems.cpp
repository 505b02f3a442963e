/*
 * Adds items to measures and checks their flag bits, both driven by one table that gives each
 * record tag its key layout and its bit in the measure record. Adding looks the tag up, checks the
 * staff and the measure, creates the item and then writes the measure record back with the bit
 * set. The check works the other way: it gathers the measures that hold items of a kind and
 * compares them with the bits. Beat charts have a three-bit value instead of a single bit, so they
 * get a pass of their own.
 */
#include "standin/host/MeasureItems.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace standin {
namespace {

// The offset counts only where the mask isn't 0: adding and checking both skip the bit of a kind
// without one. A new row is picked up by the lookup, the adding and the check alike.
const MeasureItemKind kKinds[] = {
    {Tag("YDOS"), "expression assignment", false, 0x4000, 14},
    {Tag("xMto"), "smart-shape measure link", false, 0x2000, 12},
    {Tag("UROS"), "text repeat", false, 0x0001, 14},
    {Tag("ECto"), "clef change", false, 0, 0},
    {Tag("IX\2O"), "multimeasure rest", false, 0, 0},
    {Tag("CBto"), "beat-chart element", false, 0, 0},
    {Tag("hCDS"), "chord", true, 0x0008, 20},
    {Tag("tmtd"), "measure text", true, 0x0100, 14},
    {Tag("IM\4D"), "separately placed measure number", true, 0x0400, 12},
};

// Any offset other than 12 or 20 lands on flags14, the 0 of a kind without a bit included, so
// callers test the mask first.
uint16_t& FlagWord(EDTMeasureSpec2014& record, int offset) {
  return offset == 12 ? record.flags12 : offset == 20 ? record.flags20 : record.flags14;
}

}  // namespace

const MeasureItemKind* FindMeasureItemKind(uint32_t tag) {
  for (const MeasureItemKind& kind : kKinds)
    if (kind.tag == tag) return &kind;
  return nullptr;
}

int16_t PutMeasureItem(Document& document, uint32_t tag, uint16_t measure, const Bytes& bytes, uint16_t staff) {
  const MeasureItemKind* kind = FindMeasureItemKind(tag);
  if (kind == nullptr) throw std::invalid_argument("not a kind of record attached to a measure");
  if (kind->perStaff != (staff != 0)) throw std::invalid_argument("a staff for a kind keyed by staff only");
  RecordStore& records = document.Records();
  const RecordKey measureKey{static_cast<int16_t>(measure), -1, 0};
  auto record = ReadRecord<EDTMeasureSpec2014>(records, tags::kMeasure, measureKey);
  // The checks all come before the first write, so a refused item leaves the document as it was.
  if (!record || measure < 1) throw std::invalid_argument("an item of a measure the document doesn't have");
  RecordKey key = kind->perStaff ? RecordKey{staff, static_cast<int16_t>(measure), -1}
                                 : RecordKey{static_cast<int16_t>(measure), -1, -1};
  // The inci of -1 in the key asks for the next one; Create puts the one it chose into key, and
  // that is the answer below.
  records.Create(tag, key, bytes);
  if (kind->mask != 0) {
    FlagWord(*record, kind->flagOffset) |= kind->mask;
    WriteRecord(records, tags::kMeasure, measureKey, *record);
  }
  return key.inci;
}

std::string MeasureItemFlagDisagreements(const Document& document) {
  std::string text;
  const RecordStore& records = document.Records();
  for (const MeasureItemKind& kind : kKinds) {
    if (kind.mask == 0) continue;
    std::set<int32_t> holding;
    // The measure sits in cmper2 for a kind keyed by staff and in cmper1 otherwise. The set folds
    // several items, or items on several staves, into one entry per measure.
    for (const RecordKey& key : records.Keys(kind.tag)) holding.insert(kind.perStaff ? key.cmper2 : key.cmper1);
    for (const RecordKey& key : records.Keys(tags::kMeasure)) {
      auto record = ReadRecord<EDTMeasureSpec2014>(records, tags::kMeasure, key);
      const bool bit = (FlagWord(*record, kind.flagOffset) & kind.mask) != 0;
      const bool has = holding.count(key.cmper1) != 0;
      if (bit == has) continue;
      char line[160];
      if (has)
        std::snprintf(line, sizeof line, "measure %d: %s items without bit 0x%04X\n", key.cmper1,
                      RecordKindText(kind.tag).c_str(), kind.mask);
      else
        std::snprintf(line, sizeof line, "measure %d: bit 0x%04X without %s items\n", key.cmper1, kind.mask,
                      RecordKindText(kind.tag).c_str());
      text += line;
    }
  }
  // Beat charts: the low three bits of flag word 12 say 2 (or 6) for a measure with a chart, and not so for
  // one without.
  std::set<int32_t> charted;
  for (const RecordKey& key : records.Keys(tags::kBeatChart)) charted.insert(key.cmper1);
  for (const RecordKey& key : records.Keys(tags::kMeasure)) {
    const uint16_t bits = ReadRecord<EDTMeasureSpec2014>(records, tags::kMeasure, key)->flags12 & kMeasureBeatChartBits;
    const bool has = charted.count(key.cmper1) != 0;
    // A measure passes when both sides agree: bits 2 or 6 with a chart, any other value without
    // one. Bits of 1 with a chart, or 2 without, give a line.
    if (has == (bits == 2 || bits == 6)) continue;
    char line[160];
    std::snprintf(line, sizeof line, "measure %d: beat-chart bits %u %s 'CBto' items\n", key.cmper1, bits,
                  has ? "with" : "without");
    text += line;
  }
  return text;
}

}  // namespace standin
