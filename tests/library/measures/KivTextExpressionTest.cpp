// Text expression definitions: loaded and committed with their text block and enclosure, deleted only when
// last, compared loose and exact, copied into another document with their category (an equal one there
// reused) and text, checked against the category on create, serialized, and their width correction.
#include "library/measures/KivTextExpression.h"

#include <cstring>
#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivMarkingCategory.h"
#include "standin/host/Expressions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/Shapes.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/enigma/RecordTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_text_expression_test {

using standin::Bytes;
using standin::Filled;
namespace tags = standin::tags;

// Category 11 ("Tempo", type 4) in Arial 12 with positions; definition 1 in it with the text "Allegro" and
// the description "Fast"; definition 2 without text, with an enclosure.
class KivTextExpressionTest : public kivtest::RecordTest {
 protected:
  // The body runs after the member initializers, so source already exists here although it is
  // declared further down.
  KivTextExpressionTest() { Fill(source); }

  // The definitions go into whichever document is given, so a test can also fill the target and
  // get two documents that start out equal. The records are put straight into the store, without
  // the class under test.
  void Fill(standin::Document& doc) {
    // The positions are read in the order justification, placement, position16, position24,
    // position32, position30. Category 11 therefore has justification 1, placement 3 and
    // position24 2, and the justification and position24 given to definition 1 below agree with
    // it.
    standin::PutCategory(doc, 11,
                         {.type = 4,
                          .name = u"Tempo",
                          .fonts = {{{3, 12, 0}}},
                          .positions = {{1, 3, 0, 2, 0, 0}},
                          .flags = 0x1 | kCategoryPositions});
    // Text block 5 refers to raw text 9. The two numbers differ, so a mix-up of block and raw text
    // shows up in the tests.
    standin::PutText(doc, 5, 9, u"^font(Arial)^size(12)Allegro");
    EDTTextExpression2012 one = standin::TextExpression(5, 11);
    one.justification = 1;
    one.position24 = 2;
    standin::PutTextExpression(doc, 1, one, u"Fast");
    EDTTextExpression2012 two = standin::TextExpression(0, 0);
    two.flags = kExpressionEnclosure;
    standin::PutTextExpression(doc, 2, two, u"");
    // An enclosure is filed under the number of its definition, here 2, and the definition's flag
    // word says that it has one.
    doc.Records().Put(tags::kEnclosure, {2, -1, 0}, Filled(24, 7));
  }
  std::size_t Count(const standin::Document& doc, uint32_t tag) const {
    return doc.Records().Keys(tag).size();
  }
  // Reads the record directly from the store, so a test sees what was written and not what a
  // loaded object holds. The result is empty when there is no such definition, which the tests use
  // to prove a deletion.
  std::optional<EDTTextExpression2012> Stored(const standin::Document& doc, int32_t number) const {
    return standin::ReadRecord<EDTTextExpression2012>(doc.Records(), tags::kTextExpression, {number, -1, 0});
  }
  // Caches definitions of the source with their dependents.
  KivEnigmaCache Cached(std::initializer_list<uint16_t> numbers) {
    // Load reads from the current document, so the source has to be current while its definitions
    // are cached. It is still current on return, and a test that copies must switch to the target
    // itself.
    host.SetCurrentDocument(source.Id());
    KivEnigmaCache cache(source.Id(), 0, 0);
    for (uint16_t number : numbers) {
      KivTextExpression definition(number);
      // EXPECT and not ASSERT, because the ASSERT macros return without a value and can't be used
      // in a function that returns the cache.
      EXPECT_EQ(definition.Load(), 1);
      EXPECT_EQ(definition.CacheThis(cache, 1, 0), 1);
    }
    return cache;
  }

  // The order of these two members matters: the document made last is the current one, so tests
  // that set no current document work on source. Swapping the lines would make them load from the
  // empty target.
  standin::Document& target = host.NewDocument();
  standin::Document& source = host.NewDocument();
};

// A definition loads successfully even when it has no text: definition 2 names text block 0, so
// only its text member stays unloaded. Load answers 0 just for number 3, which has no record.
TEST_F(KivTextExpressionTest, LoadedWithItsTextBlockAndEnclosure) {
  KivTextExpression one(1), two(2), missing(3);
  ASSERT_EQ(one.Load(), 1);
  EXPECT_EQ(one.Text().Text(), u"^font(Arial)^size(12)Allegro");
  EXPECT_EQ(one.Description(), u"Fast");
  EXPECT_EQ(one.CategoryNumber(), 11);
  ASSERT_EQ(two.Load(), 1);
  EXPECT_EQ(two.Text().IsLoaded(), 0) << "text block 0 is none";
  EXPECT_EQ(kivtest::BytesOf(two.Enclosure()), Filled(24, 7));
  EXPECT_EQ(missing.Load(), 0);

  // A cleared definition isn't all zeros. Its record has 38 bytes, and the words at 12 and 24
  // start as 3 and 2, so code that creates definitions can rely on these defaults.
  const KivTextExpression cleared;
  Bytes expected(38, 0);
  expected[12] = 3;
  expected[24] = 2;
  EXPECT_EQ(kivtest::BytesOf(cleared), expected) << "placement 3, position 2, all else 0";
}

// The order of the commit follows from what each record needs. The definition stores the number of
// its text block, so the text must be saved first. The enclosure is filed under the definition's
// number, which is only known once the definition has been created.
TEST_F(KivTextExpressionTest, CommittedTextFirstAndEnclosureLast) {
  KivTextExpression presto;
  presto.Text() = KivText(u"Presto");
  ASSERT_EQ(presto.SetDescription(u"Very fast"), 1);
  // The flag and the enclosure data are set separately. Setting the data alone isn't shown to set
  // the flag, so both are given here and both are checked in the store.
  presto.Fixed().flags = kExpressionEnclosure;
  const Bytes frame = Filled(24, 5);
  presto.Enclosure().SetData(frame.data(), 24);
  ASSERT_EQ(presto.Commit(), 1);
  // Definitions 1 and 2 exist, so the new one becomes 3. In the same way its text becomes block 6,
  // after block 5.
  EXPECT_EQ(presto.Cmper1(), 3);
  ASSERT_TRUE(Stored(source, 3));
  EXPECT_EQ(Stored(source, 3)->textBlock, 6) << "the text block the commit made";
  EXPECT_EQ(Stored(source, 3)->flags, kExpressionEnclosure);
  EXPECT_EQ(kivtest::Stored(source, tags::kEnclosure, {3, 0}), frame);
  KivTextExpression back(3);
  ASSERT_EQ(back.Load(), 1);
  EXPECT_EQ(back.Text().Text(), u"Presto");
  EXPECT_EQ(back.Description(), u"Very fast");

  KivTextExpression silent;
  silent.Fixed().textBlock = 5;  // not its text: the commit writes what the text member holds
  ASSERT_EQ(silent.Commit(), 1);
  EXPECT_EQ(Stored(source, 4)->textBlock, 0);
}

// A definition is deletable only while no higher number exists. With 1 and 2 stored, deleting 1 is
// refused, and once 2 is gone the same call succeeds. A deletion takes the dependents along: the
// enclosure of 2, then the text block and raw text of 1.
TEST_F(KivTextExpressionTest, OnlyTheLastDefinitionCanBeDeleted) {
  // A copy of the whole store, compared after the refused deletion to prove that not even the text
  // block was removed before the refusal.
  const standin::RecordStore before = source.Records();
  KivTextExpression one(1);
  ASSERT_EQ(one.Load(), 1);
  EXPECT_EQ(one.Delete(), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at short __cdecl KivTextExpression::Delete(void)->Cannot delete "
            "expression definitions due to Finale limitation.");
  EXPECT_EQ(standin::DiffStores(before, source.Records()), "");
  EXPECT_EQ(one.IsLoaded(), 1);
  // The refusal leaves its exception pending. It is discarded before the deletions that have to
  // succeed.
  KivException::DiscardPending();

  KivTextExpression two(2);
  ASSERT_EQ(two.Load(), 1);
  ASSERT_EQ(two.Delete(), 1);
  EXPECT_EQ(Count(source, tags::kEnclosure), 0u);
  EXPECT_FALSE(Stored(source, 2));
  // The object refused above is used again without another load, which works because the refusal
  // left it loaded.
  ASSERT_EQ(one.Delete(), 1);
  EXPECT_EQ(Count(source, tags::kTextBlock), 0u);
  EXPECT_EQ(Count(source, tags::kTextBlockRawText), 0u);
  EXPECT_EQ(Count(source, tags::kTextExpression), 0u);
}

// The category word holds the number in its low 14 bits and two flags in the top bits. A new
// number replaces the low bits and keeps the flags: 0xC007 with 9 gives 0xC009. A number that is
// too large is masked, so 0x7FFF becomes 0x3FFF and can't set a flag of its own. Number 0 clears
// the whole word, because without a category the flags have nothing to refer to.
TEST_F(KivTextExpressionTest, TheCategoryWord) {
  const struct {
    uint16_t before, id, after;
  } cases[] = {
      {0xC000 | 7, 9, 0xC000 | 9},
      {0x4000 | 7, 0x7FFF, 0x4000 | 0x3FFF},
      {0xC000 | 7, 0, 0},
  };
  for (const auto& c : cases) {
    KivTextExpression definition;
    definition.Fixed().category = c.before;
    definition.SetCategoryID(c.id);
    EXPECT_EQ(definition.Fixed().category, c.after) << c.id;
  }
}

TEST_F(KivTextExpressionTest, LooseAndExactComparison) {
  standin::PutTextExpression(source, 3, standin::TextExpression(5, 11), u"Fast");
  KivEnigmaCache cache(source.Id(), 0, 0);
  KivTextExpression one(1);
  ASSERT_EQ(one.Load(), 1);
  // Loads definition 1 afresh, changes it in memory and returns the loose and the exact result
  // against the unchanged one. Nothing is committed, so no change carries over into the next case.
  const auto variant = [&](auto change) {
    KivTextExpression other(1);
    EXPECT_EQ(other.Load(), 1);
    change(other);
    return std::make_pair(one.IsSame(other, cache), one.IsSameExact(other, cache));
  };
  using Pair = std::pair<uint16_t, uint16_t>;
  EXPECT_EQ(variant([](KivTextExpression&) {}), (Pair{1, 1}));
  EXPECT_EQ(variant([](KivTextExpression& d) { d.SetDescription(u"Quick"); }), (Pair{1, 0}));
  // Both definitions belong to one document here, so a different reference counts for the exact
  // comparison even though no flag marks it as in use. The test after this one shows how that
  // changes between two documents.
  EXPECT_EQ(variant([](KivTextExpression& d) { d.Fixed().reference = 4; }), (Pair{1, 0}));
  EXPECT_EQ(variant([](KivTextExpression& d) { d.Fixed().placement = 9; }), (Pair{0, 0}));
  EXPECT_EQ(variant([](KivTextExpression& d) { d.SetCategoryID(12); }), (Pair{0, 0}));
  // The raw text is changed while the text block number stays the same, so the comparison has to
  // look at the content. The loose one ignores the font commands and sees "Allegro" on both sides;
  // the exact one sees different raw texts.
  EXPECT_EQ(variant([](KivTextExpression& d) { d.Text().RawText().SetText(u"^font(Arial)Allegro"); }),
            (Pair{1, 0}))
      << "the same plain text in another font";
  EXPECT_EQ(variant([](KivTextExpression& d) { d.Text().RawText().SetText(u"Lento"); }), (Pair{0, 0}));

  // An object of another type is no match and also leaves an error pending, so a caller can tell
  // it from an ordinary difference.
  EXPECT_EQ(one.IsSame(KivMarkingCategory(11), cache), 0);
  const std::string shown = PendingText();  // the context is cut to the error's length
  // With start position 0, rfind can only match at the very beginning, so this is a test for a
  // prefix. Only the beginning and the end of the message are checked.
  EXPECT_EQ(shown.rfind("Internal Application Error at short __cdecl KivTextExpression::Compare(", 0), 0u);
  EXPECT_TRUE(shown.ends_with("->dynamic_cast failed.")) << shown;
}

// Between two documents a reference in use may have another number for the same thing, so 3 and 8
// still compare as exactly equal. Without the flag the numbers are compared as they are and the
// exact result is 0. The loose comparison ignores them in both cases.
TEST_F(KivTextExpressionTest, ReferencesDifferAcrossDocumentsOnlyWhenInUse) {
  KivEnigmaCache cache = Cached({1});
  // The target gets the same records as the source, so the reference is the only thing that
  // differs below.
  Fill(target);
  host.SetCurrentDocument(target.Id());
  for (uint16_t flags : {uint16_t{0}, kExpressionReferenceInUse}) {
    KivTextExpression mine(1), from(1);
    ASSERT_EQ(mine.Load(), 1);
    // Taken from the cache, since the target is current by now and a plain Load would read the
    // target's own definition 1.
    ASSERT_EQ(from.LoadFromCache(cache, nullptr, nullptr), 1);
    mine.Fixed().flags = from.Fixed().flags = flags;
    mine.Fixed().reference = 3;
    from.Fixed().reference = 8;
    EXPECT_EQ(mine.IsSameExact(from, cache), flags != 0 ? 1 : 0) << flags;
    EXPECT_EQ(mine.IsSame(from, cache), 1);
  }
}

// The category word can't be copied as it stands, because category 11 of the source doesn't exist
// in the target. It is translated to the target's category of the same type and name, here 2.
TEST_F(KivTextExpressionTest, ACopyBringsItsCategoryAndTextAndReusesWhatTheTargetHolds) {
  standin::PutCategory(target, 1, {.type = 1, .name = u"Dynamics"});
  // This category is put without the fonts and positions of the source's category 11 and is still
  // taken as its equal. Category 1 differs in type and name and must be passed over.
  standin::PutCategory(target, 2, {.type = 4, .name = u"Tempo"});
  KivEnigmaCache cache = Cached({1, 2});
  host.SetCurrentDocument(target.Id());
  for (uint16_t number : {1, 2}) {
    // The source definition is only given its number and never loaded; its content comes from the
    // cache.
    KivTextExpression copy, from(number);
    ASSERT_EQ(copy.CopyWithDependents(from, cache, 0, 1, 1), 1) << number;
    EXPECT_EQ(copy.Cmper1(), number);
  }
  ASSERT_TRUE(Stored(target, 1));
  EXPECT_EQ(Stored(target, 1)->category, 2) << "the target's equal category";
  EXPECT_EQ(Count(target, tags::kCategoryRaw), 2u) << "no category made";
  KivTextExpression one(1), two(2);
  ASSERT_EQ(one.Load(), 1);
  EXPECT_EQ(one.Text().Text(), u"^font(Arial)^size(12)Allegro");
  EXPECT_EQ(one.Description(), u"Fast");
  ASSERT_EQ(two.Load(), 1);
  EXPECT_EQ(kivtest::BytesOf(two.Enclosure()), Filled(24, 7));

  // A second copy with a cache of its own finds the equal definitions.
  KivEnigmaCache again = Cached({1, 2});
  host.SetCurrentDocument(target.Id());
  const standin::RecordStore before = target.Records();
  for (uint16_t number : {1, 2}) {
    KivTextExpression copy, from(number);
    ASSERT_EQ(copy.CopyWithDependents(from, again, 0, 1, 1), 1);
    EXPECT_EQ(copy.Cmper1(), number);
  }
  EXPECT_EQ(standin::DiffStores(before, target.Records()), "");
}

// The frame is two steps away from the definition: definition 3 names text block 6, and the block
// names shape 3. The copy must follow both steps and renumber the shape.
TEST_F(KivTextExpressionTest, ACopyBringsTheFrameShapeOfItsTextBlock) {
  standin::PutShape(source, 3, standin::ShapeData({{1, 0, 2, 3}}, {{0.5, 1, 0}}, 0x10));
  standin::PutText(source, 6, 10, u"Presto", 3);
  standin::PutTextExpression(source, 3, standin::TextExpression(6, 0), u"");
  // The target already has a different shape 1, so the copied shape becomes number 2. A shape
  // number carried over unchanged would stay 3 and fail the test.
  standin::PutShape(target, 1, standin::ShapeData({{7, 0, 7, 7}}, {}));
  KivEnigmaCache cache = Cached({3});
  host.SetCurrentDocument(target.Id());
  KivTextExpression copy, from(3);
  ASSERT_EQ(copy.CopyWithDependents(from, cache, 0, 1, 1), 1);
  KivTextExpression stored(copy.Cmper1());
  ASSERT_EQ(stored.Load(), 1);
  EXPECT_EQ(stored.Text().Text(), u"Presto");
  ASSERT_EQ(stored.Text().FrameShape(), 2) << "a new shape of the target";
  EXPECT_EQ(*standin::RecordOf(target, tags::kShape, {2, 0}), *standin::RecordOf(source, tags::kShape, {3, 0}));
}

// The two flags of the category word are checked one by one against the target's category. The
// first definition has its positions but Times New Roman as font, so it loses only the font flag;
// the second has Arial 12 but other positions, so it loses only the position flag.
TEST_F(KivTextExpressionTest, ACopiedDefinitionIsCheckedAgainstItsCategory) {
  // Arial is the target's font 1: the category's font there is Arial 12.
  target.Fonts() = {u"Arial", u"Times New Roman"};
  standin::PutCategory(target, 2,
                       {.type = 4,
                        .name = u"Tempo",
                        .fonts = {{{1, 12, 0}}},
                        .positions = {{1, 3, 0, 2, 0, 0}},
                        .flags = 0x1 | kCategoryPositions});
  standin::PutText(source, 6, 10, u"^font(Times New Roman)^size(12)Lento");
  EDTTextExpression2012 lento = standin::TextExpression(6, 11);
  lento.category |= kExpressionFontFromCategory | kExpressionPositionFromCategory;
  lento.justification = 1;
  lento.position24 = 2;
  standin::PutTextExpression(source, 3, lento, u"");
  EDTTextExpression2012 allegro = standin::TextExpression(5, 11);
  allegro.category |= kExpressionFontFromCategory | kExpressionPositionFromCategory;
  standin::PutTextExpression(source, 4, allegro, u"");  // positions unlike the category's
  KivEnigmaCache cache = Cached({3, 4});
  host.SetCurrentDocument(target.Id());
  uint16_t words[2] = {};
  for (uint16_t number : {3, 4}) {
    KivTextExpression copy, from(number);
    // The check is switched on for each object, and it has to be set before the copy creates the
    // definition.
    copy.SetCheckCategoryOnCreate(1);
    ASSERT_EQ(copy.CopyWithDependents(from, cache, 1, 1, 1), 1);
    // Definitions 3 and 4 go to places 0 and 1, and the number is the one the copy got in the
    // target.
    words[number - 3] = Stored(target, copy.Cmper1())->category;
  }
  EXPECT_EQ(words[0], 2 | kExpressionPositionFromCategory) << "another font: not the category's";
  EXPECT_EQ(words[1], 2 | kExpressionFontFromCategory) << "other positions: not the category's";
}

// The images are made while the source is current and read while the target is. Category 11 comes
// out as the target's category 2, so the image must carry more than the source's bare number.
// Definition 2 has no category and no text, and keeps 0 and an unloaded text.
TEST_F(KivTextExpressionTest, AnImageBringsItsCategoryTextAndEnclosure) {
  standin::PutCategory(target, 2, {.type = 4, .name = u"Tempo"});
  std::vector<uint8_t> images[2];
  for (uint16_t number : {1, 2}) {
    KivTextExpression definition(number);
    ASSERT_EQ(definition.Load(), 1);
    images[number - 1].resize(SerializedSize(definition));
    ASSERT_EQ(GetSerialized(definition, images[number - 1].data(),
                            static_cast<uint32_t>(images[number - 1].size()), 0),
              1);
  }
  host.SetCurrentDocument(target.Id());
  for (const std::vector<uint8_t>& image : images) {
    KivTextExpression put;
    ASSERT_EQ(PutSerialized(put, image.data(), static_cast<uint32_t>(image.size())), 1);
    ASSERT_EQ(put.Commit(), 1);
  }
  KivTextExpression one(1), two(2);
  ASSERT_EQ(one.Load(), 1);
  EXPECT_EQ(one.CategoryNumber(), 2);
  EXPECT_EQ(one.Text().Text(), u"^font(Arial)^size(12)Allegro");
  EXPECT_EQ(one.Description(), u"Fast");
  ASSERT_EQ(two.Load(), 1);
  EXPECT_EQ(two.CategoryNumber(), 0);
  EXPECT_EQ(two.Text().IsLoaded(), 0);
  EXPECT_EQ(kivtest::BytesOf(two.Enclosure()), Filled(24, 7));
}

TEST_F(KivTextExpressionTest, ANewDefinitionTakesItsCategorysPositions) {
  // All six positions differ, so two swapped fields would be noticed. The last two go to
  // position32 and then position30, in that order.
  standin::PutCategory(source, 12, {.type = 4, .name = u"Data", .positions = {{2, 4, -12, 3, 5, 6}}});
  host.SetCurrentDocument(source.Id());
  KivMarkingCategory category(12);
  ASSERT_EQ(category.Load(), 1);
  // A loaded definition is used on purpose: its number, text and description must be gone
  // afterwards, so that a commit creates a new definition and doesn't overwrite number 1.
  KivTextExpression definition(1);
  ASSERT_EQ(definition.Load(), 1);
  definition.InitForCategory(category);
  EXPECT_EQ(definition.Cmper1(), KivTextExpression::kNone);
  EXPECT_FALSE(definition.IsLoaded());
  EXPECT_EQ(definition.Text().Text(), u"");
  EXPECT_EQ(definition.Description(), u"");
  const EDTTextExpression2012& fixed = definition.Fixed();
  EXPECT_EQ(fixed.category, 12 | kExpressionFontFromCategory | kExpressionPositionFromCategory);
  EXPECT_EQ(fixed.justification, 2);
  EXPECT_EQ(fixed.placement, 4);
  EXPECT_EQ(fixed.position16, -12);
  EXPECT_EQ(fixed.position24, 3);
  EXPECT_EQ(fixed.position32, 5);
  EXPECT_EQ(fixed.position30, 6);
}

// The search needs the exact description and a category without a staff list. Definition 3 has the
// text but a listed category, definition 4 has a trailing space, and so 5 is the answer. When
// nothing matches, the result is 0 and the object keeps no number.
TEST_F(KivTextExpressionTest, TheIgnoreGraceNotesMarkerOfACategoryWithoutAStaffList) {
  kivtest::LeavesUnsoundDocuments("a damaged document: a definition whose category is gone");
  host.SetCurrentDocument(source.Id());
  standin::PutCategory(source, 13, {.type = 4, .name = u"Listed", .flags = kCategoryUsesStaffList});
  standin::PutCategory(source, 14, {.type = 4, .name = u"Plain"});
  KivTextExpression found;
  EXPECT_EQ(KivTextExpression::FindIgnoreGraceNotesMarker(found), 0);
  EXPECT_EQ(found.Cmper1(), KivTextExpression::kNone);
  standin::PutTextExpression(source, 3, standin::TextExpression(0, 13), u"Stride: ignore grace notes");
  standin::PutTextExpression(source, 4, standin::TextExpression(0, 14), u"Stride: ignore grace notes ");
  standin::PutTextExpression(source, 5, standin::TextExpression(0, 14), u"Stride: ignore grace notes");
  ASSERT_EQ(KivTextExpression::FindIgnoreGraceNotesMarker(found), 1);
  EXPECT_EQ(found.Cmper1(), 5) << "not the one of the listed category, nor an inexact description";
  EXPECT_FALSE(KivException::IsPending());
  // A category that doesn't load: the definition is answered, with the load error.
  standin::PutTextExpression(source, 3, standin::TextExpression(0, 15), u"Stride: ignore grace notes");
  ASSERT_EQ(KivTextExpression::FindIgnoreGraceNotesMarker(found), 1);
  EXPECT_EQ(found.Cmper1(), 3);
  EXPECT_NE(PendingText().find("KivTextExpression::UsesStaffList"), std::string::npos) << PendingText();
}

// The host measures 10 units per character of the text's plain text.
class MeasureTextWidthTest : public KivTextExpressionTest {
 protected:
  MeasureTextWidthTest() {
    // Only the width is written, as a double at byte 40 of the metrics. The length passed in
    // counts the characters, so "Allegro" measures 70.
    host.Intercept<FX_GetTextMetrics_UTF16_t>(
        "FX_GetTextMetrics_UTF16",
        [](const char16_t*, void*, uint32_t length, double, void* metrics, uint32_t) {
          const double width = 10.0 * length;
          std::memcpy(static_cast<uint8_t*>(metrics) + 40, &width, sizeof width);
        });
  }
  // Scales are given in ten-thousandths: 5000 is 0.5 and 7500 is 0.75. The first is the scale the
  // text was measured at, the second the one it is drawn at.
  int32_t Width(const std::u16string& text, uint16_t justification, int32_t measuredAt, int32_t drawnAt) {
    KivTextExpression definition;
    definition.Text() = KivText(text.c_str());
    definition.Fixed().justification = justification;
    EMeasureMetrics2014 scales{};
    scales.systemScale = measuredAt;
    scales.staffScale = drawnAt;
    return definition.MeasureTextWidth(scales);
  }
};

TEST_F(MeasureTextWidthTest, TheShiftThatKeepsAJustifiedTextInPlace) {
  const std::u16string measured = u"^font(Arial)^nfx(64)Allegro";  // effect 0x40: 7 characters, 70 units
  // 70 / 0.5 = 140; 140 * 0.75 / 0.5 = 210; 140 - 210 = -70.
  EXPECT_EQ(Width(measured, 2, 5000, 7500), -70);
  // Justification 1 moves by half of the difference, -70 / 2 = -35, while justification 2 moves by
  // all of it.
  EXPECT_EQ(Width(measured, 1, 5000, 7500), -35);
  EXPECT_EQ(Width(measured, 0, 5000, 7500), 0) << "left";
  EXPECT_EQ(Width(measured, 7, 5000, 7500), 0) << "another justification";
  // With equal scales both widths are 140, so nothing is left to correct.
  EXPECT_EQ(Width(measured, 2, 5000, 5000), 0) << "equal scales";
  EXPECT_EQ(Width(u"^font(Arial)Allegro", 2, 5000, 7500), 0) << "without effect 0x40";
  EXPECT_EQ(Width(measured, 2, 0, 7500), 0) << "no scale: no division by zero";
}

}  // namespace
