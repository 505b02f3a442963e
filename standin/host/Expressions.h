// Expressions as the host keeps them, and builders for tests.
//
// A marking category is two records: its raw record ("CM\x03O": type, fonts, positions, flags, staff list)
// and its name (a chain of 12-byte records of UTF-16 units, "nmto", at inci 0, 1, 2 ...). The host never
// stores the category as the plug-ins read it ("CMOS"): it assembles that record from the two whenever it is
// read or walked, and refuses to write it; deleting it removes both.
//
// Text expression definitions ("TDOS") are records of variable length: 34 bytes and a terminated UTF-16
// description. Shape expression definitions ("OD\x03O") have 34 bytes; a text definition's enclosure
// ("eD\x02O") 24. An expression staff list n is three chains under the number n: the staves of the score
// ("sCto"), those of the parts ("pCto"), 16-bit elements six to a record, and its name ("LCso").
//
//   standin::PutCategory(doc, 11, {.type = 1, .name = u"Dynamics", .fonts = {{{3, 12, 0x40}}}});
//   standin::PutTextExpression(doc, 4, standin::TextExpression(7, 11), u"Hiatus: skip");
//   standin::PutStaffList(doc, 1, {-1, 2, 3}, {2}, u"Strings");
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/Document.h"
#include "standin/host/RecordStore.h"
#include "standin/host/RecordTags.h"

namespace standin {

namespace tags {
constexpr uint32_t kCategory = Tag("CMOS");          // EDTMarkingCategory2012, assembled, key (category, 0)
constexpr uint32_t kCategoryRaw = Tag("CM\3O");      // EDTMarkingCategoryRaw, key (category, 0)
constexpr uint32_t kCategoryName = Tag("nmto");      // chained UTF-16 units, key (category, inci)
constexpr uint32_t kTextExpression = Tag("TDOS");    // EDTTextExpression2012 and a description
constexpr uint32_t kShapeExpression = Tag("OD\3O");  // EDTShapeExpression2004, key (definition, 0)
constexpr uint32_t kEnclosure = Tag("eD\2O");        // key (text expression definition, 0)
constexpr uint32_t kStaffListScore = Tag("sCto");    // chained i16 staves, key (list, inci)
constexpr uint32_t kStaffListParts = Tag("pCto");
constexpr uint32_t kStaffListName = Tag("LCso");  // chained UTF-16 units, key (list, inci)
}  // namespace tags

// The category as the host assembles it from its raw record and its name (the name cut to 127 units); none
// without a raw record.
std::optional<Bytes> AssembledCategory(const RecordStore& records, int32_t number);
// Removes a category's raw record and its name; false when it had no raw record.
bool RemoveCategory(RecordStore& records, int32_t number);

// The units (or elements) of a chain: 12-byte records from inci 0, zero-filled past the end.
void PutChain(RecordStore& records, uint32_t tag, int32_t number, const std::vector<uint16_t>& units);
// A chain's units in the order of its records (none when it has no record at inci 0).
std::vector<uint16_t> ChainUnits(const RecordStore& records, uint32_t tag, int32_t number);
std::vector<uint16_t> Units(const std::u16string& text);

struct CategoryLook {
  uint16_t type = 0;
  std::u16string name;
  std::array<KivCategoryFont, 3> fonts{};
  std::array<int16_t, 6> positions{};
  uint16_t flags = 0;
  uint16_t staffList = 0;
};
// Stores a category's raw record and name.
void PutCategory(Document& document, int16_t number, const CategoryLook& look);

// A text expression definition's fixed part: its text block and category, placement 3 (a position in the
// measure); the rest zero.
EDTTextExpression2012 TextExpression(uint16_t textBlock, uint16_t category);
// The definition record: the fixed part and the description with its terminator.
Bytes TextExpressionRecord(const EDTTextExpression2012& fixed, const std::u16string& description);
void PutTextExpression(Document& document, int16_t number, const EDTTextExpression2012& fixed,
                       const std::u16string& description);
void PutShapeExpression(Document& document, int16_t number, const EDTShapeExpression2004& record);

// An expression assignment ("YDOS", attached to a measure: Score::Item or PutMeasureItem): a definition on a
// staff at a position; the record with the library's 20 bytes after the host's, zero.
EDTScoreExpression2009 Assignment(uint16_t definition, int16_t staff, int32_t position, uint16_t flags = 0);
Bytes AssignmentRecord(const EDTScoreExpression2009& host);

// Stores an expression staff list: its staves in the score and in the parts (-1 the top, -2 the bottom
// staff) and its name.
void PutStaffList(Document& document, int16_t number, const std::vector<int16_t>& score,
                  const std::vector<int16_t>& parts, const std::u16string& name);

}  // namespace standin
