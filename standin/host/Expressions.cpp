/*
 * Turns expressions, categories and staff lists into the byte records of a RecordStore and reads
 * categories back. Data of open length, such as names and staves, goes through PutChain, which
 * splits it over numbered 12-byte records, and comes back through ChainUnits; the rest goes into
 * single records at inci 0. PutCategory splits a category into a raw record and a name chain under
 * one number, and AssembledCategory joins the two again. 16-bit units are written low byte first,
 * and the chain reader depends on that order.
 */
#include "standin/host/Expressions.h"

#include <algorithm>
#include <cstring>

#include "standin/host/RecordAccess.h"

namespace standin {
namespace {

constexpr std::size_t kChainRecordBytes = 12;
constexpr std::size_t kUnitsPerRecord = kChainRecordBytes / 2;

}  // namespace

std::vector<uint16_t> ChainUnits(const RecordStore& records, uint32_t tag, int32_t number) {
  std::vector<uint16_t> units;
  for (const auto& [key, bytes] : records.Under(tag, number)) {
    // The units read so far tell which inci must come next: after two records there are 12 units,
    // and 12 / 6 = 2. The first record must therefore have inci 0.
    if (key.inci != static_cast<int16_t>(units.size() / kUnitsPerRecord)) break;  // a gap ends the chain
    // A short record still gives six units, so the count above stays in step with inci. With 5
    // bytes, units 0 and 1 are read and the other four are 0; the odd last byte is ignored.
    for (std::size_t i = 0; i < kUnitsPerRecord; ++i)
      units.push_back(
          2 * i + 1 < bytes->size() ? static_cast<uint16_t>((*bytes)[2 * i] | (*bytes)[2 * i + 1] << 8) : 0);
  }
  return units;
}

void PutChain(RecordStore& records, uint32_t tag, int32_t number, const std::vector<uint16_t>& units) {
  // The old chain goes first: a shorter new one would otherwise leave old records behind its end,
  // and ChainUnits would read on into them.
  for (const auto& [key, bytes] : records.Under(tag, number)) records.Drop(tag, key);
  // Eight units make two records: inci 0 holds units 0 to 5, inci 1 holds units 6 and 7 and then
  // zeros. An empty vector stores nothing, so the chain is then simply removed.
  for (std::size_t first = 0; first < units.size(); first += kUnitsPerRecord) {
    Bytes record(kChainRecordBytes, 0);
    for (std::size_t i = 0; i < kUnitsPerRecord && first + i < units.size(); ++i) {
      record[2 * i] = static_cast<uint8_t>(units[first + i]);
      record[2 * i + 1] = static_cast<uint8_t>(units[first + i] >> 8);
    }
    records.Put(tag, RecordKey{number, -1, static_cast<int16_t>(first / kUnitsPerRecord)}, record);
  }
}

std::vector<uint16_t> Units(const std::u16string& text) {
  std::vector<uint16_t> units(text.begin(), text.end());
  // The terminator marks where the text ends within the zero-filled last record, and gives even an
  // empty text one unit to store.
  units.push_back(0);
  return units;
}

std::optional<Bytes> AssembledCategory(const RecordStore& records, int32_t number) {
  const auto raw = ReadRecord<EDTMarkingCategoryRaw>(records, tags::kCategoryRaw, RecordKey{number, -1, 0});
  if (!raw) return std::nullopt;
  EDTMarkingCategory2012 category{};
  const std::vector<uint16_t> name = ChainUnits(records, tags::kCategoryName, number);
  // Without a terminator the find reaches the end and the whole chain counts as the name. The
  // limit leaves the last unit of the zeroed array untouched, so the name stays terminated.
  const std::size_t length = std::min<std::size_t>(std::find(name.begin(), name.end(), 0) - name.begin(),
                                                   std::size(category.name) - 1);
  std::copy_n(name.begin(), length, category.name);
  category.type = raw->type;
  std::copy(std::begin(raw->fonts), std::end(raw->fonts), category.fonts);
  std::copy(std::begin(raw->positions), std::end(raw->positions), category.positions);
  category.flags = raw->flags;
  category.staffList = raw->staffList;
  return ToBytes(category);
}

bool RemoveCategory(RecordStore& records, int32_t number) {
  // The raw record decides whether the category exists; without one, the name chain is left alone.
  if (!records.Drop(tags::kCategoryRaw, RecordKey{number, -1, 0})) return false;
  for (const auto& [key, bytes] : records.Under(tags::kCategoryName, number))
    records.Drop(tags::kCategoryName, key);
  return true;
}

void PutCategory(Document& document, int16_t number, const CategoryLook& look) {
  EDTMarkingCategoryRaw raw{};
  raw.type = look.type;
  std::copy(look.fonts.begin(), look.fonts.end(), raw.fonts);
  std::copy(look.positions.begin(), look.positions.end(), raw.positions);
  raw.flags = look.flags;
  raw.staffList = look.staffList;
  WriteRecord(document.Records(), tags::kCategoryRaw, RecordKey{number, -1, 0}, raw);
  PutChain(document.Records(), tags::kCategoryName, number, Units(look.name));
}

EDTTextExpression2012 TextExpression(uint16_t textBlock, uint16_t category) {
  EDTTextExpression2012 fixed{};
  fixed.textBlock = textBlock;
  fixed.category = category;
  fixed.placement = 3;
  return fixed;
}

Bytes TextExpressionRecord(const EDTTextExpression2012& fixed, const std::u16string& description) {
  Bytes record = ToBytes(fixed);
  // Units adds the terminator, so an empty description still adds two zero bytes after the fixed
  // part.
  for (uint16_t unit : Units(description)) {
    record.push_back(static_cast<uint8_t>(unit));
    record.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return record;
}

void PutTextExpression(Document& document, int16_t number, const EDTTextExpression2012& fixed,
                       const std::u16string& description) {
  document.Records().Put(tags::kTextExpression, RecordKey{number, -1, 0},
                         TextExpressionRecord(fixed, description));
}

void PutShapeExpression(Document& document, int16_t number, const EDTShapeExpression2004& record) {
  WriteRecord(document.Records(), tags::kShapeExpression, RecordKey{number, -1, 0}, record);
}

EDTScoreExpression2009 Assignment(uint16_t definition, int16_t staff, int32_t position, uint16_t flags) {
  EDTScoreExpression2009 host{};
  host.definition = definition;
  host.staff = staff;
  // The position is split into two 16-bit halves: 70000 (0x11170) gives low 0x1170 and high 1, and
  // -1 gives 0xFFFF in both.
  host.positionLow = static_cast<uint16_t>(position);
  host.positionHigh = static_cast<uint16_t>(static_cast<uint32_t>(position) >> 16);
  host.flags = flags;
  return host;
}

Bytes AssignmentRecord(const EDTScoreExpression2009& host) {
  MyExpressionAssign record{};
  record.host = host;
  return ToBytes(record);
}

void PutStaffList(Document& document, int16_t number, const std::vector<int16_t>& score,
                  const std::vector<int16_t>& parts, const std::u16string& name) {
  const auto elements = [](const std::vector<int16_t>& staves) {
    // The conversion keeps the 16 bits of each staff: -1 is stored as 0xFFFF and is -1 again when
    // read as i16.
    return std::vector<uint16_t>(staves.begin(), staves.end());
  };
  // An empty list of staves removes the chain stored before, while the name keeps at least the
  // record with its terminator.
  PutChain(document.Records(), tags::kStaffListScore, number, elements(score));
  PutChain(document.Records(), tags::kStaffListParts, number, elements(parts));
  PutChain(document.Records(), tags::kStaffListName, number, Units(name));
}

}  // namespace standin
