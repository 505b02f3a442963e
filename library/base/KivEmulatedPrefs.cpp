// The emulated preference records. Each structure is assembled from (and spread back over) 12-byte "other"
// records of the host, six u16 words each, tagged by two characters and "to" (a row's source "OR" is the
// record KivTag("ROto")). A table per tag says which word of which source record becomes which field.
#include "library/base/KivEmulatedPrefs.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "library/base/KivFx.h"
#include "library/host/KivTag.h"

namespace {

constexpr uint32_t kSourceVersion = 0x1B400000;
constexpr uint32_t kSourceSize = 12;

enum Conversion : uint8_t {
  kPlain = 0,
  kHighLow = 1,  // width 4: word[i] is the high half, word[i + 1] the low half
  kLowHigh = 2,  // width 4: word[i] is the low half, word[i + 1] the high half
  kNot = 3,      // width 2: 1 when the word is 0, else 0
  kLowByte = 4,  // width 2: the low byte (loaded); the low byte sign-extended (saved)
};

struct Row {
  char c1, c2;
  uint16_t cmper1;  // 0: the default (0xFFFE when c1 <= '9', else 0)
  uint16_t cmper2;
  int16_t offset;  // of the field in the structure
  int16_t word;    // of the source record
  uint8_t width;   // 2 or 4
  Conversion conversion;
};

// Rows: field offset, source record c1c2(cmper2)[word]; "L" rows are u32 fields (conversion 2), "N" rows
// logical nots.
constexpr Row R(int16_t offset, const char* tag, uint16_t cmper2, int16_t word, uint16_t cmper1 = 0) {
  return Row{tag[0], tag[1], cmper1, cmper2, offset, word, 2, kPlain};
}
constexpr Row L(int16_t offset, const char* tag, uint16_t cmper2, int16_t word) {
  return Row{tag[0], tag[1], 0, cmper2, offset, word, 4, kLowHigh};
}
constexpr Row N(int16_t offset, const char* tag, uint16_t cmper2, int16_t word) {
  return Row{tag[0], tag[1], 0, cmper2, offset, word, 2, kNot};
}

constexpr Row k50fp[] = {R(0, "OR", 0, 3),  R(2, "OR", 0, 2),  R(4, "OK", 1, 2),  R(6, "OZ", 1, 0),
                         R(8, "OZ", 1, 1),  R(10, "OU", 2, 3), R(12, "OU", 0, 4), R(14, "OA", 0, 3),
                         R(16, "Ot", 0, 0), R(18, "OQ", 2, 4), L(20, "OQ", 2, 2)};

constexpr Row kPDfp[] = {
    R(0, "OA", 0, 0),  R(2, "OA", 0, 1),  R(4, "OA", 0, 4),  R(6, "OA", 0, 5),  R(8, "ON", 0, 1),
    R(10, "ON", 0, 2), R(12, "ON", 0, 3), R(14, "OB", 1, 4), R(16, "OB", 1, 5), L(18, "OB", 2, 2),
    R(22, "Ob", 0, 2), R(24, "Ob", 0, 3), R(26, "OZ", 0, 2), R(28, "OZ", 0, 3), R(30, "OZ", 0, 4),
    R(32, "OD", 0, 3), R(34, "OD", 0, 1), R(36, "OD", 0, 4), R(38, "OD", 0, 0), R(40, "OG", 0, 3),
    R(42, "OK", 0, 3), R(44, "OK", 0, 5), R(46, "OK", 0, 4), R(48, "OK", 1, 0), R(50, "OQ", 2, 5),
    R(52, "OQ", 3, 0), L(54, "Os", 1, 0), R(58, "Ou", 2, 1), R(60, "Ou", 0, 0), R(62, "Ou", 2, 0),
    R(64, "Ou", 0, 1), R(66, "Ou", 0, 2), R(68, "OU", 2, 5), R(70, "OU", 3, 0)};

constexpr Row kSMfp[] = {
    R(0, "OB", 1, 0),         R(2, "OB", 0, 0),   R(4, "OB", 0, 1),   R(6, "OB", 0, 2),  R(8, "OB", 0, 4),
    R(10, "OB", 0, 5),        N(12, "OB", 0, 3),  R(14, "Ob", 0, 4),  R(16, "Ob", 0, 5), R(18, "Ob", 0, 1),
    R(20, "OZ", 0, 5),        R(22, "OZ", 0, 0),  R(24, "OZ", 0, 1),  R(26, "Ol", 0, 2), R(28, "OD", 0, 2),
    R(30, "OG", 0, 2),        R(32, "OG", 0, 4),  R(34, "OK", 1, 1),  R(36, "OK", 0, 1), R(38, "OK", 0, 2),
    R(40, "OK", 0, 0),        R(42, "OK", 1, 3),  R(44, "Ou", 1, 4),  R(46, "Ou", 1, 2), R(48, "Ou", 1, 3),
    R(50, "Os", 1, 2),        L(52, "Oq", 15, 4), L(56, "Oq", 16, 0), R(60, "OT", 0, 3), R(62, "OT", 0, 4),
    R(64, "OT", 0, 5),        R(66, "Or", 0, 2),  R(68, "Or", 0, 1),  R(70, "Or", 0, 0), L(72, "OM", 0, 0),
    R(74, "PG", 0, 3, 65534), R(76, "OM", 0, 2),  L(78, "Ol", 2, 0),  L(82, "Ol", 2, 2), R(86, "OY", 2, 0),
    R(88, "OY", 1, 1),        L(90, "OY", 0, 0),  R(94, "OY", 2, 4),  R(96, "OM", 0, 5), R(98, "Os", 0, 4),
    R(100, "OZ", 1, 2),       R(102, "OK", 1, 4), R(104, "Ou", 1, 5)};

constexpr Row kISfp[] = {R(0, "OB", 1, 3),  R(2, "OB", 1, 2),  L(4, "OB", 2, 0),  L(8, "Ob", 1, 0),
                         R(12, "Ob", 0, 0), R(14, "OG", 0, 1), R(16, "OG", 0, 0), R(18, "OG", 0, 5),
                         R(20, "Ol", 0, 3), R(22, "Ol", 1, 1), R(24, "Ol", 1, 2), R(26, "Ol", 1, 3),
                         R(28, "Ol", 0, 0), R(30, "Ol", 1, 4), R(32, "Ol", 0, 1), L(34, "Ol", 2, 4),
                         R(38, "Os", 0, 1), R(40, "Os", 0, 2), R(42, "Os", 0, 0), R(44, "Os", 0, 3),
                         R(46, "Os", 0, 5), L(48, "Ot", 4, 2), R(52, "OU", 2, 4)};

struct Table {
  uint32_t tag;
  const Row* rows;
  std::size_t count;
};

template <std::size_t N>
constexpr Table Make(uint32_t tag, const Row (&rows)[N]) {
  return Table{tag, rows, N};
}

constexpr Table kTables[] = {
    Make(KivTag("50fp"), k50fp),
    Make(KivTag("PDfp"), kPDfp),
    Make(KivTag("SMfp"), kSMfp),
    Make(KivTag("ISfp"), kISfp),
};

const Table* FindTable(uint32_t tag) {
  for (const Table& table : kTables)
    if (table.tag == tag) return &table;
  return nullptr;
}

uint32_t SourceTag(const Row& row) {
  return KivTag(row.c2, row.c1, 't', 'o');
}

// The source record's key: cmper1 (or its default) and cmper2.
struct SourceKey {
  uint16_t cmper1;
  uint16_t cmper2;
};

SourceKey KeyOf(const Row& row) {
  uint16_t cmper1 = row.cmper1 ? row.cmper1 : (row.c1 <= '9' ? 0xFFFE : 0);
  return SourceKey{cmper1, row.cmper2};
}

bool SameSource(const Row& a, const Row& b) {
  return a.c1 == b.c1 && a.c2 == b.c2 && KeyOf(a).cmper1 == KeyOf(b).cmper1 && a.cmper2 == b.cmper2;
}

// The structure's size as reported: the sum of the rows' widths (two rows of "SMfp" overlap, so this is two
// bytes more than the structure).
uint32_t ReportedSize(const Table& table) {
  uint32_t size = 0;
  for (std::size_t i = 0; i < table.count; ++i) size += table.rows[i].width;
  return size;
}

// The bytes that the rows reach: what a structure must hold.
uint32_t Extent(const Table& table) {
  uint32_t extent = 0;
  for (std::size_t i = 0; i < table.count; ++i)
    extent = std::max<uint32_t>(extent, table.rows[i].offset + table.rows[i].width);
  return extent;
}

// Whether the upper half of a u32 field is also another row's field: that row owns those two bytes (on load
// it is applied later and wins; on save it alone writes them).
bool UpperHalfOwnedElsewhere(const Table& table, const Row& row) {
  if (row.width != 4) return false;
  for (std::size_t i = 0; i < table.count; ++i)
    if (table.rows[i].offset == row.offset + 2) return true;
  return false;
}

bool LoadSource(const Row& row, uint16_t (&words)[6]) {
  std::memset(words, 0, sizeof words);
  SourceKey key = KeyOf(row);
  uint32_t size = kSourceSize;
  return FX_LoadEData(SourceTag(row), &key, words, &size, kSourceVersion) != 0;
}

uint16_t ReadU16(const uint8_t* data, int offset) {
  uint16_t value;
  std::memcpy(&value, data + offset, 2);
  return value;
}
void WriteU16(uint8_t* data, int offset, uint16_t value) {
  std::memcpy(data + offset, &value, 2);
}

// Stores the row's field from the record's words.
void LoadField(const Row& row, const uint16_t (&words)[6], uint8_t* data, uint32_t capacity) {
  if (row.offset < 0 || row.word < 0 || row.word > 5) return;
  if (static_cast<uint32_t>(row.offset) + row.width > capacity) return;
  if (row.width == 4) {
    if (row.word > 4) return;
    uint16_t first = words[row.word], second = words[row.word + 1];
    uint32_t value = row.conversion == kHighLow   ? (uint32_t{first} << 16) | second
                     : row.conversion == kLowHigh ? (uint32_t{second} << 16) | first
                                                  : 0;
    std::memcpy(data + row.offset, &value, 4);
    return;
  }
  uint16_t word = words[row.word];
  if (row.conversion == kNot) word = word == 0 ? 1 : 0;
  if (row.conversion == kLowByte) word &= 0xFF;
  WriteU16(data, row.offset, word);
}

// Writes the row's field into the record's words; answers whether a word changed.
bool SaveField(const Table& table, const Row& row, const uint8_t* data, uint16_t (&words)[6]) {
  if (row.offset < 0 || row.word < 0 || row.word > 5) return false;
  uint16_t before[6];
  std::memcpy(before, words, sizeof before);
  if (row.width == 4) {
    if (row.word > 4) return false;
    uint32_t value;
    std::memcpy(&value, data + row.offset, 4);
    const uint16_t low = static_cast<uint16_t>(value), high = static_cast<uint16_t>(value >> 16);
    const bool keepUpper = UpperHalfOwnedElsewhere(table, row);
    if (row.conversion == kHighLow) {
      if (!keepUpper) words[row.word] = high;
      words[row.word + 1] = low;
    } else if (row.conversion == kLowHigh) {
      words[row.word] = low;
      if (!keepUpper) words[row.word + 1] = high;
    }
  } else {
    uint16_t field = ReadU16(data, row.offset);
    if (row.conversion == kNot) {
      // A word that already says the same (zero, or any nonzero value) stays as it is, so that a load
      // followed by a save leaves the record alone.
      if ((field == 0) == (words[row.word] != 0)) return false;
      field = field == 0 ? 1 : 0;
    }
    if (row.conversion == kLowByte)
      field = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(field)));
    words[row.word] = field;
  }
  return std::memcmp(before, words, sizeof before) != 0;
}

}  // namespace

bool KivIsEmulatedPrefTag(uint32_t tag) {
  return FindTable(tag) != nullptr;
}

uint16_t KivEmulatedPrefLoad(uint32_t tag, void* data, uint32_t* size) {
  const Table* table = FindTable(tag);
  if (!table || !size) return 0;
  // Fields are written only where they fit the caller's buffer, whose size comes in through *size.
  const uint32_t capacity = *size;
  *size = ReportedSize(*table);
  if (!data || table->count == 0) return 1;
  auto* bytes = static_cast<uint8_t*>(data);
  std::vector<bool> done(table->count, false);
  for (std::size_t i = 0; i < table->count; ++i) {
    if (done[i]) continue;
    uint16_t words[6];
    LoadSource(table->rows[i], words);  // a record that can't be loaded reads as zeros
    for (std::size_t j = i; j < table->count; ++j) {
      if (done[j] || !SameSource(table->rows[i], table->rows[j])) continue;
      LoadField(table->rows[j], words, bytes, capacity);
      done[j] = true;
    }
  }
  return 1;
}

uint16_t KivEmulatedPrefSave(uint32_t tag, const void* data, uint32_t size) {
  const Table* table = FindTable(tag);
  // The structure must hold every field the rows read.
  if (!table || !data || size < Extent(*table)) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::vector<bool> done(table->count, false);
  // Every source record the structure changes, read first: nothing is written before all are known.
  struct Planned {
    std::size_t row;
    uint16_t before[6];
    uint16_t after[6];
  };
  std::vector<Planned> plan;
  for (std::size_t i = 0; i < table->count; ++i) {
    if (done[i]) continue;
    Planned planned{i, {}, {}};
    const bool loaded = LoadSource(table->rows[i], planned.before);
    std::copy(std::begin(planned.before), std::end(planned.before), std::begin(planned.after));
    bool changed = false;
    for (std::size_t j = i; j < table->count; ++j) {
      if (done[j] || !SameSource(table->rows[i], table->rows[j])) continue;
      changed = SaveField(*table, table->rows[j], bytes, planned.after) || changed;
      done[j] = true;
    }
    if (!changed) continue;
    // A record that couldn't be loaded is not written (its other words are unknown): the preference is then
    // not saved, and nothing of it is.
    if (!loaded) return 0;
    plan.push_back(planned);
  }
  // A record the host refuses puts back those written before it.
  for (std::size_t k = 0; k < plan.size(); ++k) {
    SourceKey key = KeyOf(table->rows[plan[k].row]);
    if (FX_SaveEData(SourceTag(table->rows[plan[k].row]), &key, plan[k].after, kSourceSize, kSourceVersion))
      continue;
    while (k-- > 0) {
      SourceKey back = KeyOf(table->rows[plan[k].row]);
      FX_SaveEData(SourceTag(table->rows[plan[k].row]), &back, plan[k].before, kSourceSize, kSourceVersion);
    }
    return 0;
  }
  return 1;
}

bool KivEmulatedPrefSaveChangesNothing(uint32_t tag, const void* data, const void* loaded, uint32_t size) {
  const Table* table = FindTable(tag);
  if (!table || !data || !loaded || size < Extent(*table)) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const auto* before = static_cast<const uint8_t*>(loaded);
  for (std::size_t i = 0; i < table->count; ++i) {
    const Row& row = table->rows[i];
    if (row.offset < 0 || row.word < 0 || row.word > 5) continue;  // a row the save passes over
    // A low byte saved sign-extended may differ from the word it was loaded from.
    if (row.conversion == kLowByte) return false;
    if (std::memcmp(bytes + row.offset, before + row.offset, row.width) != 0) return false;
  }
  return true;
}
