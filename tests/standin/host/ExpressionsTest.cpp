// Expressions as the host keeps them: the marking category assembled from its raw record and its name (read,
// walked, never written, deleted whole), numbers the host gives on create, text expression definitions of
// variable length, and the chains of names and staff lists.
#include <cstring>
#include <string>
#include <vector>

#include "standin/host/Expressions.h"
#include "tests/standin/host/MusicTestSupport.h"
#include "tests/support/StrictHost.h"

namespace expressions_test {

using kivtest::kV;
using standin::Bytes;
namespace tags = standin::tags;

// The key as the FX calls read it, two 16-bit words. It is passed by address because a create and
// a walk write the number they arrive at back into cmper1.
struct Key {
  uint16_t cmper1, inci;
};

class Expressions : public kivtest::MusicTest {
 protected:
  // The FX calls in these tests name no document, and nothing selects one: they reach the records
  // put in this document without a SetCurrentDocument.
  standin::Document& doc = host.NewDocument();

  // Copies up to the first zero unit, so padding after the terminator never enters a comparison.
  std::u16string Name(const EDTMarkingCategory2012& category) { return std::u16string(category.name); }
};

TEST_F(Expressions, ACategoryIsReadAsTheHostAssemblesIt) {
  kivtest::LeavesUnsoundDocuments("definitions, categories and staff lists shown as bare records");
  // Categories 11 and 13 leave a gap at 12, which the walk has to step over and the last load has
  // to miss.
  standin::PutCategory(doc, 11,
                       {.type = 4,
                        .name = u"Tempo Marks",
                        .fonts = {{{3, 12, 0x40}, {1, 24, 0}, {}}},
                        .positions = {{1, 2, 3, 4, 5, 6}},
                        .flags = 0x13,
                        .staffList = 2});
  standin::PutCategory(doc, 13, {.type = 1, .name = std::u16string(200, u'x')});
  Key key{11, 0};
  EDTMarkingCategory2012 category{};
  uint32_t size = sizeof category;
  ASSERT_EQ(FX_LoadEData(tags::kCategory, &key, &category, &size, kV), 1);
  EXPECT_EQ(Name(category), u"Tempo Marks");
  EXPECT_EQ(category.type, 4);
  EXPECT_EQ(category.fonts[0].font, 3);
  EXPECT_EQ(category.fonts[0].effects, 0x40);
  EXPECT_EQ(category.fonts[1].size, 24);
  EXPECT_EQ(category.positions[5], 6);
  EXPECT_EQ(category.flags, 0x13);
  EXPECT_EQ(category.staffList, 2);

  // A walk goes by the raw records; a name too long for the record is cut.
  Key walk{11, 0};
  // The walk moves the key itself: from 11 it lands on 13, and the next call returns 0 because
  // nothing follows.
  ASSERT_EQ(FX_NextEData(tags::kCategory, &walk, &category, sizeof category, kV), 1);
  EXPECT_EQ(walk.cmper1, 13);
  EXPECT_EQ(Name(category), std::u16string(127, u'x'));
  EXPECT_EQ(FX_NextEData(tags::kCategory, &walk, &category, sizeof category, kV), 0);
  Key missing{12, 0};
  EXPECT_EQ(FX_LoadEData(tags::kCategory, &missing, &category, &size, kV), 0);
}

TEST_F(Expressions, ACategoryIsWrittenThroughItsRawRecordAndName) {
  EDTMarkingCategory2012 category{};
  // 0xFFFF asks the host to choose the number. The create of the raw record further down relies on
  // the key still holding it after the two refused calls.
  Key key{0xFFFF, 0};
  EXPECT_EQ(FX_CreateEData(tags::kCategory, &key, &category, sizeof category, kV), 0);
  EXPECT_EQ(FX_SaveEData(tags::kCategory, &key, &category, sizeof category, kV), 0);
  EXPECT_EQ(host.TakeViolations().size(), 2u) << "the assembled record is read only";

  // With category 4 in place the next free number is 5, which the create below has to return.
  standin::PutCategory(doc, 4, {.type = 4, .name = u"Old"});
  EDTMarkingCategoryRaw raw{};
  raw.type = 9;
  ASSERT_EQ(FX_CreateEData(tags::kCategoryRaw, &key, &raw, sizeof raw, kV), 1);
  EXPECT_EQ(key.cmper1, 5) << "the host gives the next number";
  const std::u16string name = u"Dynamics";  // 9 units with the terminator: two records of the chain
  std::vector<char16_t> units(name.begin(), name.end());
  // A name record holds 6 units (12 bytes), so the 9 units are padded with zeros to 12 and fill
  // two whole records.
  units.resize(12, 0);
  Key first{5, 0}, second{5, 1};
  ASSERT_EQ(FX_CreateEData(tags::kCategoryName, &first, units.data(), 12, kV), 1);
  // The offset counts units and the size counts bytes: the first record holds "Dynami", the second
  // "cs" and four zeros.
  ASSERT_EQ(FX_CreateEData(tags::kCategoryName, &second, units.data() + 6, 12, kV), 1);
  uint32_t size = sizeof category;
  Key five{5, 0};
  ASSERT_EQ(FX_LoadEData(tags::kCategory, &five, &category, &size, kV), 1);
  EXPECT_EQ(Name(category), u"Dynamics");
  EXPECT_EQ(category.type, 9);

  // Deleting is allowed through the assembled record, although creating and saving are not. It
  // takes the raw record and both name records, so a second delete finds nothing and returns 0.
  ASSERT_EQ(FX_DeleteEData(tags::kCategory, &five, kV), 1);
  EXPECT_TRUE(doc.Records().Under(tags::kCategoryName, 5).empty()) << "the name goes with it";
  EXPECT_EQ(FX_LoadEData(tags::kCategory, &five, &category, &size, kV), 0);
  EXPECT_EQ(FX_DeleteEData(tags::kCategory, &five, kV), 0);
}

TEST_F(Expressions, DefinitionsAndStaffLists) {
  kivtest::LeavesUnsoundDocuments("definitions, categories and staff lists shown as bare records");
  standin::PutTextExpression(doc, 2, standin::TextExpression(7, 11), u"Hiatus: skip");
  Key key{2, 0};
  uint32_t size = 0;
  // A null buffer asks for the length alone; the host writes it to size, and the second load fills
  // a buffer of just that size.
  ASSERT_EQ(FX_LoadEData(tags::kTextExpression, &key, nullptr, &size, kV), 1);
  // "Hiatus: skip" is 12 units and its terminator makes 13, so the record has 34 + 26 = 60 bytes.
  EXPECT_EQ(size, 34u + 2 * 13) << "the fixed part and the description with its terminator";
  Bytes record(size);
  ASSERT_EQ(FX_LoadEData(tags::kTextExpression, &key, record.data(), &size, kV), 1);
  EXPECT_EQ(record, standin::TextExpressionRecord(standin::TextExpression(7, 11), u"Hiatus: skip"));

  EDTShapeExpression2004 shape{};
  EXPECT_EQ(FX_CreateEData(tags::kShapeExpression, &key, &shape, 36, kV), 0);
  EXPECT_EQ(host.TakeViolations().size(), 1u) << "a shape expression definition has 34 bytes";
  Key fresh{0xFFFF, 0};
  ASSERT_EQ(FX_CreateEData(tags::kShapeExpression, &fresh, &shape, sizeof shape, kV), 1);
  // Text expression 2 already exists, yet the first shape expression gets 1: each kind of
  // definition is numbered apart.
  EXPECT_EQ(fresh.cmper1, 1);

  standin::PutStaffList(doc, 3, {-1, 2, 3, 4, 5, 6, -2}, {2}, u"Strings");
  EXPECT_EQ(doc.Records().Under(tags::kStaffListScore, 3).size(), 2u) << "six staves to a record";
  const std::vector<uint16_t> score = standin::ChainUnits(doc.Records(), tags::kStaffListScore, 3);
  // Seven staves need two records of six. The negative entries are stored as 0xFFFF and 0xFFFE,
  // and zeros fill the last five places.
  EXPECT_EQ(score, (std::vector<uint16_t>{0xFFFF, 2, 3, 4, 5, 6, 0xFFFE, 0, 0, 0, 0, 0}));
  std::vector<uint16_t> name = standin::Units(u"Strings");
  name.resize(12, 0);
  EXPECT_EQ(standin::ChainUnits(doc.Records(), tags::kStaffListName, 3), name);
}

}  // namespace
