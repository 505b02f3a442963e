// Marking categories: read as the host assembles them, written back as a raw record and a name, compared as
// default or user categories, found by name, and copied into another document with their fonts mapped by
// name (as records and as serialized images).
#include "library/measures/KivMarkingCategory.h"

#include <string>
#include <vector>

#include "library/enigma/KivEnigmaCache.h"
#include "standin/host/Expressions.h"
#include "standin/host/RecordAccess.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_marking_category_test {

using standin::CategoryLook;
namespace tags = standin::tags;

// The fixture holds one document and reads the stored records directly, past the wrapper under
// test, so a check sees what was written to the document and not what the wrapper still holds in
// memory.
class KivMarkingCategoryTest : public kivtest::RecordTest {
 protected:
  standin::Document& doc = host.NewDocument();

  // The result is dereferenced unchecked, so ask only for a number whose raw record exists.
  EDTMarkingCategoryRaw Raw(int32_t number) const {
    return *standin::ReadRecord<EDTMarkingCategoryRaw>(doc.Records(), tags::kCategoryRaw, {number, -1, 0});
  }
  // Returns the whole chain, terminator included, so its size shows how many records the name
  // takes up.
  std::vector<uint16_t> NameUnits(int32_t number) const {
    return standin::ChainUnits(doc.Records(), tags::kCategoryName, number);
  }
};

TEST_F(KivMarkingCategoryTest, CreatedAndSavedAsARawRecordAndAName) {
  standin::PutCategory(doc, 1, {.type = 1, .name = u"Dynamics"});
  KivMarkingCategory category;
  EDTMarkingCategory2012& record = category.Record();
  const std::u16string name = u"Tempo Alterations";
  // The copy writes no terminator. The name ends properly because the units after it in the new
  // wrapper's record are still zero, as the Name() check below confirms.
  std::copy(name.begin(), name.end(), record.name);
  record.type = 5;
  record.fonts[0] = {3, 12, 0x40};
  record.positions[2] = -24;
  record.staffList = 4;
  record.flags = kCategoryFonts & 1;
  // Nothing was loaded, so this commit creates the category. Number 1 is taken, and the host hands
  // out 2.
  ASSERT_EQ(category.Commit(), 1);
  EXPECT_EQ(category.Cmper1(), 2) << "the number the host gave";
  EXPECT_TRUE(category.IsLoaded());
  EXPECT_EQ(category.Name(), name);
  EXPECT_EQ(Raw(2).flags, 0x0081) << "created with bit 7";
  EXPECT_EQ(Raw(2).fonts[0].effects, 0x40);
  EXPECT_EQ(Raw(2).positions[2], -24);
  EXPECT_EQ(Raw(2).staffList, 4);
  EXPECT_EQ(NameUnits(2).size(), 18u) << "17 units and the terminator in three records of six";

  // Index 5 is the space after "Tempo". The units of "Alterations" stay in the record behind the
  // zero, but saving stops at the zero: five units and a terminator fill one record of six, and
  // the two further records have to be deleted.
  category.Record().name[5] = 0;  // "Tempo"
  category.Record().type = 6;
  ASSERT_EQ(category.Commit(), 1);
  EXPECT_EQ(Raw(2).flags, 0x0081) << "saved as it stands";
  EXPECT_EQ(Raw(2).type, 6);
  EXPECT_EQ(NameUnits(2), (std::vector<uint16_t>{'T', 'e', 'm', 'p', 'o', 0}))
      << "the longer name's records go";
  // A fresh wrapper has to read the document, which proves that the shortened name was stored.
  KivMarkingCategory again(2);
  ASSERT_EQ(again.Load(), 1);
  EXPECT_EQ(again.Name(), u"Tempo");
}

// A category made in part, its raw record without its name, is taken back: no nameless category stays.
TEST_F(KivMarkingCategoryTest, ANameThatCannotBeMadeTakesTheRawRecordBack) {
  KivMarkingCategory category;
  category.Record().type = 3;
  category.Record().name[0] = u'X';
  // The first FX_CreateEData call makes the raw record and succeeds; the second one is made to
  // fail, so the commit breaks off between the two halves of the category.
  host.ArmFailure("FX_CreateEData", 2);  // the first record of the name
  EXPECT_EQ(category.Commit(), 0);
  EXPECT_EQ(category.Cmper1(), 0xFFFF) << "the wrapper keeps its number";
  EXPECT_TRUE(doc.Records().Keys(standin::Tag("CM\3O")).empty()) << "the raw record went again";
  EXPECT_TRUE(KivException::IsPending());
  // The failed commit leaves its error pending, and it is dropped here so that it does not outlast
  // the test.
  KivException::DiscardPending();
}

TEST_F(KivMarkingCategoryTest, ACategoryCreatedByNameIsACopyOfCategoryFour) {
  // The template carries distinctive positions and lacks the created bit, so the checks below can
  // tell copied values from the bit that creation adds.
  standin::PutCategory(doc, 4, {.type = 4, .name = u"Expressive Text", .positions = {1, 3, -12, 0, 5, 6},
                                .flags = kCategoryPositions});
  KivMarkingCategory category;
  // Type, positions and flags come from category 4, while the name is the one given. The next free
  // number after 4 is 5.
  ASSERT_EQ(category.CreateWithName(u"Vel Plug-In Data"), 1);
  EXPECT_EQ(category.Cmper1(), 5);
  EXPECT_EQ(category.Name(), u"Vel Plug-In Data");
  EXPECT_EQ(Raw(5).type, 4);
  EXPECT_EQ(Raw(5).flags, kCategoryPositions | kCategoryCreated);
  EXPECT_EQ(Raw(5).positions[2], -12);
  EXPECT_EQ(category.CreateWithName(u"Other"), 0) << "a loaded wrapper makes nothing";
  KivMarkingCategory twice;
  EXPECT_EQ(twice.CreateWithName(u"Vel Plug-In Data"), 0) << "the name exists";
  // Categories 4 and 5: neither of the refused calls left a record behind.
  EXPECT_EQ(doc.Records().Keys(tags::kCategoryRaw).size(), 2u);

  // Category 5 still exists, but another category does not stand in for number 4 as the template.
  standin::RemoveCategory(doc.Records(), 4);
  KivMarkingCategory without;
  EXPECT_EQ(without.CreateWithName(u"Another"), 0) << "no category 4 to copy";
}

TEST_F(KivMarkingCategoryTest, ANameIsItsTextBeforeTheFirstZero) {
  // One record of six units with text on both sides of a zero: String() stops after two units,
  // whereas Size() counts all six.
  standin::PutChain(doc.Records(), tags::kCategoryName, 3, {'p', 'p', 0, 'x', 'y', 0});
  KivMarkingCategoryNameRaw name(3);
  ASSERT_EQ(name.Load(), 1);
  EXPECT_EQ(name.String(), u"pp");
  EXPECT_EQ(name.Size(), 6u);
}

TEST_F(KivMarkingCategoryTest, DefaultCategoriesMatchByNumberOthersByTypeAndName) {
  standin::Document& other = host.NewDocument();
  for (standin::Document* d : {&doc, &other}) {
    standin::PutCategory(*d, 1, {.type = 1, .name = u"Dynamics"});
    standin::PutCategory(*d, 2, {.type = 2, .name = u"Tempo Marks"});
  }
  standin::PutCategory(doc, 11, {.type = 1, .name = u"Dynamics"});  // a user category like default 1
  standin::PutCategory(doc, 12, {.type = 4, .name = u"Cues"});
  standin::PutCategory(other, 20, {.type = 4, .name = u"Cues"});
  standin::PutCategory(other, 21, {.type = 5, .name = u"Cues"});
  standin::PutCategory(other, 22, {.type = 4, .name = u"cues"});

  // A wrapper loads from the current document, so the lambda switches to the wanted document first
  // and returns the loaded wrapper by value. The comparisons later work on these loaded copies,
  // whichever document is current by then.
  const auto loaded = [&](standin::Document& d, int16_t number) {
    host.SetCurrentDocument(d.Id());
    KivMarkingCategory category(number);
    EXPECT_EQ(category.Load(), 1) << number;
    return category;
  };
  // Each row differs from a matching pair in one respect. Category 11 has the type and name of
  // default 1 and still must not equal it, in either order of the operands.
  const struct {
    const char* what;
    KivMarkingCategory a, b;
    uint16_t same;
  } cases[] = {
      {"defaults of one number", loaded(doc, 1), loaded(other, 1), 1},
      {"defaults of two numbers", loaded(doc, 1), loaded(other, 2), 0},
      {"a default and a user category alike", loaded(doc, 1), loaded(doc, 11), 0},
      {"a user category and a default alike", loaded(doc, 11), loaded(other, 1), 0},
      {"user categories of one type and name", loaded(doc, 12), loaded(other, 20), 1},
      {"another type", loaded(doc, 12), loaded(other, 21), 0},
      {"another case", loaded(doc, 12), loaded(other, 22), 0},
  };
  KivEnigmaCache cache(doc.Id(), 0, 0);
  for (const auto& c : cases) EXPECT_EQ(c.a.IsSame(c.b, cache), c.same) << c.what;

  // A raw record wrapper is not a KivMarkingCategory, so the cast inside IsSame fails. The answer
  // is 0, with an error left pending, instead of a crash.
  EXPECT_EQ(cases[0].a.IsSame(KivMarkingCategoryRaw(1), cache), 0);
  EXPECT_EQ(
      PendingText(),
      "Internal Application Error at short __cdecl KivMarkingCategory::IsSame(const class KivEnigmaData "
      "&,class KivEnigmaCache &) const->dynamic_cast failed.");
}

TEST_F(KivMarkingCategoryTest, FoundByName) {
  standin::PutCategory(doc, 1, {.type = 1, .name = u"Dynamics"});
  standin::PutCategory(doc, 7, {.type = 4, .name = u"Vel Plug-In Data"});
  // The wrapper starts with number 3, which no category has; a successful search replaces it with
  // the number found.
  KivMarkingCategory category(3);
  ASSERT_EQ(category.LoadByName(u"Vel Plug-In Data"), 1);
  EXPECT_EQ(category.Cmper1(), 7);
  EXPECT_EQ(category.Type(), 4);

  KivMarkingCategory missing(3);
  // The text searched for is only the beginning of a stored name, so this also shows that names
  // are compared whole.
  EXPECT_EQ(missing.LoadByName(u"Vel Plug-In"), 0);
  EXPECT_EQ(missing.Cmper1(), 3) << "its earlier number";
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_EQ(missing.Name(), u"") << "and reset";
}

// Fonts in the source: 1 Maestro, 2 Times New Roman, 3 Arial; in the target Arial is font 1 and there is no
// Times New Roman.
class CategoryFontsTest : public KivMarkingCategoryTest {
 protected:
  // The target member is initialised before this body runs, so its fonts can be set here. A font's
  // number is its place in the list counted from 1: Arial becomes 1 and Maestro 2.
  CategoryFontsTest() {
    target.Fonts() = {u"Arial", u"Maestro"};
    // Fonts 3, 0 and 1 are Arial, none and Maestro in the source, so a correct mapping gives 1, 0
    // and 2 in the target. Copying the numbers unchanged would fail on the first and the last.
    standin::PutCategory(doc, 11,
                         {.type = 4,
                          .name = u"Cues",
                          .fonts = {{{3, 12, 0}, {0, 10, 0}, {1, 24, 2}}},
                          .flags = kCategoryFonts});
    // Makes the source current again, because the tests begin by loading category 11 from it.
    host.SetCurrentDocument(doc.Id());
  }
  standin::Document& target = host.NewDocument();
};

TEST_F(CategoryFontsTest, ACopyMapsItsFontsByName) {
  KivEnigmaCache cache(doc.Id(), 0, 0);
  KivMarkingCategory source(11);
  ASSERT_EQ(source.Load(), 1);
  // The category must be in the cache before the target becomes current, since the copy below
  // reads it from there.
  ASSERT_EQ(source.CacheThis(cache, 1, 0), 1);
  host.SetCurrentDocument(target.Id());
  // The wrapper "from" is not loaded; it supplies the number 11 under which the cache holds the
  // source. The -1 marks a copy that has no number yet.
  KivMarkingCategory copy(-1), from(11);
  ASSERT_EQ(copy.CopyWithDependents(from, cache, 0, 1, 1), 1);
  EXPECT_EQ(copy.Cmper1(), 1);
  EXPECT_EQ(copy.Record().fonts[0].font, 1) << "Arial";
  EXPECT_EQ(copy.Record().fonts[1].font, 0) << "0 stays 0";
  EXPECT_EQ(copy.Record().fonts[2].font, 2) << "Maestro";
  EXPECT_EQ(copy.Name(), u"Cues");

  KivMarkingCategory again(-1), fromAgain(11);
  // Copying the same source a second time must lead to the category already made, so the target
  // still holds one raw record.
  ASSERT_EQ(again.CopyWithDependents(fromAgain, cache, 0, 1, 1), 1);
  EXPECT_EQ(again.Cmper1(), 1) << "the copy made before";
  EXPECT_EQ(target.Records().Keys(tags::kCategoryRaw).size(), 1u);
}

TEST_F(CategoryFontsTest, AnImageCarriesItsFontsByName) {
  KivMarkingCategory source(11);
  ASSERT_EQ(source.Load(), 1);
  // The buffer is sized by SerializedSize first, because GetSerialized writes into memory the
  // caller provides.
  std::vector<uint8_t> image(SerializedSize(source));
  ASSERT_EQ(GetSerialized(source, image.data(), static_cast<uint32_t>(image.size()), 0), 1);

  // Font names are turned into numbers when the image is read, so the target has to be current
  // before PutSerialized.
  host.SetCurrentDocument(target.Id());
  KivMarkingCategory put(-1);
  ASSERT_EQ(PutSerialized(put, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(put.Record().fonts[0].font, 1);
  EXPECT_EQ(put.Record().fonts[1].font, 0);
  EXPECT_EQ(put.Record().fonts[2].font, 2);

  KivEnigmaCache images(KivEnigmaCache::kImagesDocument, 0, 0);
  // The number of this wrapper is the key in the cache, so the wrapper that loads below must carry
  // 11 too.
  KivMarkingCategory cached(11);
  ASSERT_EQ(PutSerializedToCache(cached, image.data(), static_cast<uint32_t>(image.size()), images), 1);
  KivMarkingCategory fromImages(11);
  ASSERT_EQ(fromImages.LoadFromCache(images, nullptr, nullptr), 1);
  EXPECT_EQ(fromImages.Record().fonts[2].font, 2) << "cached with the target's numbers";
}

}  // namespace
