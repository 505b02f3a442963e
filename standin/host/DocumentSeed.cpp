#include "standin/host/DocumentSeed.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordTags.h"
#include "standin/host/StaffPositions.h"

namespace standin {
namespace {

struct Source {
  char c1, c2;
  int16_t cmper1;
  int16_t cmper2;
  uint16_t words[6];
};

// Every source record that the emulated preferences read. The words that the plug-ins give a meaning to
// have the host's usual values: common and cut time are not abbreviated ("Ou" (1) words 2 and 3), and the
// special-part-extraction staff list is 0, the document's own staff order ("PG" (65534, 0) word 3), so that
// every staff counts as extracted. The others are 0.
const Source kSources[] = {
    {'O', 'A', 0, 0, {}}, {'O', 'B', 0, 0, {}},  {'O', 'B', 0, 1, {}},  {'O', 'B', 0, 2, {}},
    {'O', 'b', 0, 0, {}}, {'O', 'b', 0, 1, {}},  {'O', 'D', 0, 0, {}},  {'O', 'G', 0, 0, {}},
    {'O', 'K', 0, 0, {}}, {'O', 'K', 0, 1, {}},  {'O', 'l', 0, 0, {}},  {'O', 'l', 0, 1, {}},
    {'O', 'l', 0, 2, {}}, {'O', 'M', 0, 0, {}},  {'O', 'N', 0, 0, {}},  {'O', 'Q', 0, 2, {}},
    {'O', 'Q', 0, 3, {}}, {'O', 'q', 0, 15, {}}, {'O', 'q', 0, 16, {}}, {'O', 'R', 0, 0, {}},
    {'O', 'r', 0, 0, {}}, {'O', 's', 0, 0, {}},  {'O', 's', 0, 1, {}},  {'O', 'T', 0, 0, {}},
    {'O', 't', 0, 0, {}}, {'O', 't', 0, 4, {}},  {'O', 'U', 0, 0, {}},  {'O', 'U', 0, 2, {}},
    {'O', 'U', 0, 3, {}}, {'O', 'u', 0, 0, {}},  {'O', 'u', 0, 1, {}},  {'O', 'u', 0, 2, {}},
    {'O', 'Y', 0, 0, {}}, {'O', 'Y', 0, 1, {}},  {'O', 'Y', 0, 2, {}},  {'O', 'Z', 0, 0, {}},
    {'O', 'Z', 0, 1, {}}, {'P', 'G', -2, 0, {}},
};

// The document preferences, one record each (cmper1 0), of the host's sizes. Their fields are 0 but for
// automatic update layout, which is on ("pgfp" offset 54), the size of clef changes, 75 % ("ZOfp" offset 2,
// the clef preferences' sixth word), the thickness of beams ("bOfp" offset 8) and the tie preferences below.
// The layer preferences exist for the four layers, and the definitions of the host's clefs
// (StaffPositions.h).
const char* const kPreferences[] = {"AOfp", "DOfp", "BOfp", "bOfp", "pcfp", "ZOfp", "pgfp", "GOfp", "gOfp",
                                    "KOfp", "lOfp", "eOfp", "cmfp", "QOfp", "rOfp", "aOfp", "hOfp", "SOfp",
                                    "sOfp", "TOfp", "tOfp", "uOfp", "PTfp", "iOfp", "ROfp", "LOfp"};
constexpr int kLayers = 4;

// The tie preferences' words that are not 0 (EDTTiePrefs26_2): the start's x of a tie drawn from its end
// record, the end's x of a tie that goes on in the next system, the avoiding of seconds in chords, and the
// lengths up to which a tie is short (96) and from which it is long (288); then each placement type's
// default offsets (start x, start y, end x, end y; over above, under below).
struct Word {
  std::size_t offset;
  int16_t value;
};
const Word kTieWords[] = {{18, -12}, {20, 12}, {28, 1}, {102, 96}, {130, 288}};
constexpr std::size_t kTiePlacements = 54;
const int16_t kTiePlacementOffsets[6][4] = {
    {6, 8, -6, 10},     // 0 over, inner
    {6, -8, -6, -10},   // 1 under, inner
    {2, 20, -2, 22},    // 2 over, outer at the note
    {2, -20, -2, -22},  // 3 under, outer at the note
    {4, 28, -4, 30},    // 4 over, outer at the stem
    {4, -28, -4, -30},  // 5 under, outer at the stem
};
constexpr uint16_t kBeamThickness = 12;

// The lyric preferences are of variable length, never below 80 bytes.
constexpr std::size_t kLyricPrefsBytes = 80;

void PutPreference(RecordStore& records, uint32_t tag, int32_t cmper1) {
  const RecordTag* known = FindRecordTag(tag);
  if (!known) return;
  Bytes bytes(known->StoredSize() != 0 ? known->StoredSize() : kLyricPrefsBytes, 0);
  auto word = [&](std::size_t offset, uint16_t value) {
    if (offset + 2 > bytes.size()) return;
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
  };
  if (tag == Tag("pgfp")) word(54, 1);
  if (tag == Tag("ZOfp")) word(2, 75);
  if (tag == Tag("bOfp")) word(8, kBeamThickness);
  if (tag == Tag("tOfp")) {
    for (const Word& w : kTieWords) word(w.offset, static_cast<uint16_t>(w.value));
    for (std::size_t type = 0; type < 6; ++type)
      for (std::size_t i = 0; i < 4; ++i)
        word(kTiePlacements + 8 * type + 2 * i, static_cast<uint16_t>(kTiePlacementOffsets[type][i]));
  }
  records.Put(tag, RecordKey{cmper1, -1, 0}, bytes);
}

}  // namespace

void SeedNewDocument(RecordStore& records) {
  for (const char* name : kPreferences)
    PutPreference(records, Tag({name[0], name[1], name[2], name[3], 0}), 0);
  for (int layer = 0; layer < kLayers; ++layer) PutPreference(records, Tag("ALfp"), layer);
  PutPreference(records, Tag("MO\3O"), 0);  // the miscellaneous preferences: every option off
  for (std::size_t clef = 0; clef < std::size(kClefMiddleC); ++clef) {
    EDTClefDef2012 definition{};
    definition.middleCPosition = kClefMiddleC[clef];
    WriteRecord(records, Tag("fcbg"), RecordKey{static_cast<int32_t>(clef), -1, 0}, definition);
  }
  for (const Source& source : kSources) {
    const uint32_t tag = KivTag(source.c2, source.c1, 't', 'o');
    Bytes bytes(12, 0);
    for (int i = 0; i < 6; ++i) {
      bytes[2 * i] = static_cast<uint8_t>(source.words[i]);
      bytes[2 * i + 1] = static_cast<uint8_t>(source.words[i] >> 8);
    }
    records.Put(tag, RecordKey{source.cmper1, -1, source.cmper2}, bytes);
  }
}

}  // namespace standin
