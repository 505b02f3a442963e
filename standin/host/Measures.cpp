/*
 * Works out how long measures last and which key they have, and writes the time signatures and key
 * definitions those answers rest on. A signature is either two plain numbers in the measure record
 * or, when a flag says so, ids of lists stored as chains of 12-byte records. PutChain writes such
 * lists and ChainWords reads them, so the two must agree on byte order and padding. A staff's own
 * signature or key, held in its measure float, takes the place of the measure's when the staff is
 * flagged for it.
 */
#include "standin/host/Measures.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace standin {
namespace {

// The 16-bit words of a chained array (12-byte records at inci 0, 1, ...), joined.
std::vector<uint16_t> ChainWords(const Document& document, uint32_t tag, uint16_t id) {
  // Each word is stored low byte first, as PutChain writes it; an odd last byte in a record is
  // ignored.
  std::vector<uint16_t> words;
  for (const auto& [key, bytes] : document.Records().Under(tag, static_cast<int16_t>(id)))
    for (std::size_t i = 0; i + 1 < bytes->size(); i += 2)
      words.push_back(static_cast<uint16_t>((*bytes)[i] | (*bytes)[i + 1] << 8));
  return words;
}

struct Element {
  uint16_t value;  // count, or duration
  bool startsGroup;
};

// The valid leading elements of a composite array: `stride` words each, value first, group start last.
std::vector<Element> CompositeElements(const Document& document, uint32_t tag, uint16_t id,
                                       std::size_t stride) {
  // Reading stops at the first element with a value of 0, which is how the zero padding at the end
  // of a chain is told from data. With a stride of 3, the words 3 0 1 2 0 0 give a 3 that starts a
  // group and a 2 that continues it.
  std::vector<Element> elements;
  const std::vector<uint16_t> words = ChainWords(document, tag, id);
  for (std::size_t i = 0; i + stride <= words.size() && words[i] != 0; i += stride)
    elements.push_back({words[i], words[i + stride - 1] != 0});
  return elements;
}

// The duration in EDU, in 64 bits (65,535 beats of 65,535 EDU, or a composite of many groups, pass 32 bits),
// and then at most the largest 32-bit duration.
int32_t SignatureDuration(const Document& document, uint16_t beats, uint16_t beatDuration,
                          bool compositeBeats, bool compositeDuration) {
  constexpr int64_t kLongest = 0x7FFFFFFF;
  auto bounded = [](int64_t duration) { return static_cast<int32_t>(std::min<int64_t>(duration, 0x7FFFFFFF)); };
  if (!compositeBeats && !compositeDuration) return bounded(int64_t{beats} * beatDuration);
  std::vector<int64_t> groups;  // each group's total duration
  if (compositeDuration)
    for (const Element& e : CompositeElements(document, tags::kCompositeDurations, beatDuration, 2)) {
      // The first element opens a group even without the mark, so back() always has something to
      // add to.
      if (e.startsGroup || groups.empty()) groups.push_back(0);
      groups.back() = std::min(groups.back() + e.value, kLongest);
    }
  // With a plain count, the groups of durations add up to one long beat, and the count multiplies
  // that sum.
  if (!compositeBeats) {
    int64_t sum = 0;
    for (int64_t g : groups) sum = std::min(sum + g, kLongest);
    return bounded(int64_t{beats} * sum);
  }
  // Each group of counts is paired with the group of durations at the same index. For 3+2/8+1/4
  // the groups are 3+2 with 512 and 1 with 1024, so the total is 1536 + 1024 + 1024 = 3584.
  int64_t total = 0;
  int group = -1;
  for (const Element& e : CompositeElements(document, tags::kCompositeBeats, beats, 3)) {
    if (e.startsGroup || group < 0) ++group;
    // A plain beat duration serves every group; with composite durations, a group of counts that
    // has no matching group adds nothing.
    const int64_t unit = !compositeDuration                        ? int64_t{beatDuration}
                         : group < static_cast<int>(groups.size()) ? groups[static_cast<std::size_t>(group)]
                                                                   : 0;
    total = std::min(total + int64_t{e.value} * unit, kLongest);
  }
  return bounded(total);
}

// Gives the staff's float for the measure only when the staff record carries the asked-for flag.
// Staff 0 stands for the measure itself, so callers fall back to the measure record on an empty
// answer.
std::optional<EDTMeasureFloat2014> StaffFloat(const Document& document, uint16_t measure, uint16_t staff,
                                              uint16_t staffFlag) {
  if (staff == 0) return std::nullopt;
  auto record = ReadRecord<EDTStaffSpec2014>(document.Records(), tags::kStaff, RecordKey{staff, -1, 0});
  if (!record || !(record->flags22 & staffFlag)) return std::nullopt;
  return ReadRecord<EDTMeasureFloat2014>(document.Records(), tags::kMeasureFloat,
                                         RecordKey{staff, static_cast<int16_t>(measure), 0});
}

}  // namespace

uint16_t MeasureCount(const Document& document) {
  // This is the largest measure number, not a tally of records; a document without measures gives
  // 0.
  const int32_t last = document.Records().LargestCmper1(tags::kMeasure);
  return static_cast<uint16_t>(last > 0 && last < 32768 ? last : 0);
}

int32_t MeasureDuration(const Document& document, uint16_t measure, uint16_t staff) {
  auto record = ReadRecord<EDTMeasureSpec2014>(document.Records(), tags::kMeasure,
                                               RecordKey{static_cast<int16_t>(measure), -1, 0});
  if (!record || measure < 1) return 0;
  auto own = StaffFloat(document, measure, staff, kStaffIndependentTime);
  // Both the staff's flag and the float's own flag must be set; otherwise the measure's signature
  // holds for the staff too. The float's flags are read with the same composite masks as flag word
  // 12 of the measure.
  if (own && (own->flags & kFloatIndependentTime))
    return SignatureDuration(document, own->beats, own->beatDuration, own->flags & kMeasureCompositeBeats,
                             own->flags & kMeasureCompositeDuration);
  return SignatureDuration(document, record->beats, record->beatDuration,
                           record->flags12 & kMeasureCompositeBeats,
                           record->flags12 & kMeasureCompositeDuration);
}

uint16_t KeyValue(const Document& document, uint16_t measure, uint16_t staff) {
  auto record = ReadRecord<EDTMeasureSpec2014>(document.Records(), tags::kMeasure,
                                               RecordKey{static_cast<int16_t>(measure), -1, 0});
  if (!record) return 0;
  // Here the staff's flag and the presence of a float are enough; no flag of the float is tested,
  // unlike in MeasureDuration.
  if (auto own = StaffFloat(document, measure, staff, kStaffIndependentKey)) return own->key;
  return record->key;
}

void PutChain(Document& document, uint32_t tag, int16_t id, std::vector<uint16_t> words) {
  RecordStore& records = document.Records();
  // Removing inci 0 moves the rest down, so the loop empties the old chain and no tail of a longer
  // one stays behind the new words.
  while (records.Remove(tag, RecordKey{id, -1, 0})) {
  }
  // Rounds up to whole records of six words, filled with zeros: 7 words become 12, in two records.
  // An empty list stays empty and so just removes the chain.
  words.resize((words.size() + 5) / 6 * 6, 0);
  for (std::size_t r = 0; r < words.size() / 6; ++r) {
    Bytes bytes(12);
    for (int w = 0; w < 6; ++w) {
      bytes[2 * w] = static_cast<uint8_t>(words[r * 6 + w]);
      bytes[2 * w + 1] = static_cast<uint8_t>(words[r * 6 + w] >> 8);
    }
    records.Put(tag, RecordKey{id, -1, static_cast<int16_t>(r)}, bytes);
  }
}

// Reads the whole signature into two lists before it touches any record, so a malformed string or
// a missing measure throws with the document unchanged. "3+2/8+1/4" gives the counts 3, 2 and 1
// and the durations 512 and 1024.
void PutCompositeTime(Document& document, uint16_t measure, const std::string& signature) {
  const auto fail = [&] { throw std::invalid_argument("a composite time signature: \"" + signature + "\""); };
  std::size_t at = 0;
  const auto number = [&](int most) {
    int value = 0;
    const std::size_t first = at;
    // Digits stop being taken once the value passes the limit, which keeps a long run of digits
    // from overflowing the int; the check below then refuses it.
    while (at < signature.size() && signature[at] >= '0' && signature[at] <= '9' && value <= most)
      value = value * 10 + (signature[at++] - '0');
    if (at == first || value < 1 || value > most) fail();
    return value;
  };
  // Groups of counts, each closed by "/" and a beat value.
  std::vector<uint16_t> upper;  // count, carried, group start
  std::vector<uint16_t> lower;  // duration, group start
  bool groupOpen = false;
  for (;;) {
    const int count = number(0x7FFF);
    // Only the first count after the start or after a beat value is marked as a group start; this
    // is what ties it to its duration in SignatureDuration.
    upper.insert(upper.end(), {static_cast<uint16_t>(count), 0, static_cast<uint16_t>(groupOpen ? 0 : 1)});
    groupOpen = true;
    if (at < signature.size() && signature[at] == '/') {
      ++at;
      const int value = number(64);
      // A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4 and is
      // refused. This also makes the division of 4096 below exact, so 8 gives 512.
      if ((value & (value - 1)) != 0) fail();
      lower.insert(lower.end(), {static_cast<uint16_t>(4096 / value), 1});
      groupOpen = false;
    }
    if (at == signature.size()) break;
    // After a "+" the loop goes round and number() wants a digit, so a trailing "+" fails there.
    if (signature[at++] != '+') fail();
  }
  // Counts left without a "/" and a beat value have no duration.
  if (groupOpen) fail();
  RecordStore& records = document.Records();
  const RecordKey key{static_cast<int16_t>(measure), -1, 0};
  auto record = ReadRecord<EDTMeasureSpec2014>(records, tags::kMeasure, key);
  if (!record || measure < 1) fail();
  // Both flags are cleared first because side() only ever sets them; a plain signature must not
  // keep the flag of a composite one it replaces.
  record->flags12 = static_cast<uint16_t>(record->flags12 & ~(kMeasureCompositeBeats | kMeasureCompositeDuration));
  // A side of more than one element is composite: its list gets an id of its own.
  const auto side = [&](uint32_t tag, const std::vector<uint16_t>& words, std::size_t stride, uint16_t flag,
                        uint16_t& field) {
    // A single element needs no list: for "6/8" the fields become 6 and 512 directly, and the flag
    // stays clear.
    if (words.size() == stride) {
      field = words[0];
      return;
    }
    // One past the largest id in use, and at least 1, so the lists that other measures name are
    // not overwritten.
    const auto id = static_cast<int16_t>(std::max(records.LargestCmper1(tag) + 1, 1));
    PutChain(document, tag, id, words);
    field = static_cast<uint16_t>(id);
    record->flags12 |= flag;
  };
  side(tags::kCompositeBeats, upper, 3, kMeasureCompositeBeats, record->beats);
  side(tags::kCompositeDurations, lower, 2, kMeasureCompositeDuration, record->beatDuration);
  WriteRecord(records, tags::kMeasure, key, *record);
}

// Fields other than the number of steps are written as zero. With no centers given, a list already
// stored under the id stays as it is.
void PutKeyFormat(Document& document, uint16_t id, uint16_t scaleSteps, const std::vector<uint16_t>& centers) {
  EDTKeyFormat format{};
  format.scaleSteps = scaleSteps;
  WriteRecord(document.Records(), tags::kKeyFormat, RecordKey{static_cast<int16_t>(id), -1, 0}, format);
  if (!centers.empty()) PutChain(document, tags::kKeyTonalCenters, static_cast<int16_t>(id), centers);
}

void PutKeyScale(Document& document, uint16_t id, uint16_t divisions, const std::vector<uint16_t>& positions,
                 uint16_t tonalCenter) {
  // The comparison with less_equal demands strictly rising positions: 0 2 4 5 7 9 11 passes with
  // 12 divisions, while 0 2 2 is refused for the repeat. The test for an empty list comes first
  // because front() and back() need an element.
  if (positions.empty() || positions.front() != 0 || divisions < 1 ||
      !std::is_sorted(positions.begin(), positions.end(), std::less_equal<>()) || positions.back() >= divisions)
    throw std::invalid_argument("a key's step positions rise from 0 within its divisions");
  const RecordKey key{static_cast<int16_t>(id), -1, 0};
  WriteRecord(document.Records(), tags::kKeyAttributes, key, EDTKeyAttributes{});
  EDTKeyFormat format{};
  format.divisions = divisions;
  format.scaleSteps = static_cast<uint16_t>(positions.size());
  WriteRecord(document.Records(), tags::kKeyFormat, key, format);
  // Two words per division: the step number and a mark. The mark is needed because step 0 and a
  // division without a step both have 0 in the first word. With position 2 as step 1, word 4
  // becomes 1 and word 5 becomes 0xFFFF, while words 2 and 3 stay 0.
  std::vector<uint16_t> words(2u * divisions, 0);
  for (std::size_t step = 0; step < positions.size(); ++step) {
    words[2u * positions[step]] = static_cast<uint16_t>(step);
    words[2u * positions[step] + 1] = 0xFFFF;  // a scale step
  }
  PutChain(document, tags::kKeyStepMap, static_cast<int16_t>(id), std::move(words));
  PutChain(document, tags::kKeyTonalCenters, static_cast<int16_t>(id), {tonalCenter});
}

// Only builds the record; the caller stores it. Fields not set here are zero, and the flag word
// starts out saying that there is no beat chart, in step with a measure that has none yet.
EDTMeasureSpec2014 DefaultMeasure(uint16_t beats, uint16_t beatDuration) {
  EDTMeasureSpec2014 record{};
  record.beats = beats;
  record.beatDuration = beatDuration;
  record.flags12 = kMeasureNoBeatChart;
  return record;
}

}  // namespace standin
