// The marker words of expression descriptions: an exact match of the whole description among the words the
// mask selects, and the three bits of a category of type 6.
#include <string>

#include "library/measures/KivTextExpression.h"
#include "standin/host/Expressions.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_marker_words_test {

// Stores text expressions with chosen descriptions, categories and flags, loads them and checks
// the marker bits they report. Each row of the tables goes through Markers, which writes
// definition 1 anew, loads it and asks for the bits under a mask. Two sources feed the result: the
// description, which has to equal a known word exactly and whose bit the mask can remove, and the
// category, whose bits ignore the mask. The last test checks that asking leaves the records
// unchanged.
constexpr uint32_t kAll = 0xFFFFFFFF;

class KivMarkerWordsTest : public kivtest::RecordTest {
 protected:
  // The marker bits of a definition with this description, category, word at byte 2 and flags.
  uint32_t Markers(const std::u16string& description, uint32_t mask, uint16_t category = 0,
                   uint16_t markerValue = 0, uint16_t flags = 0) {
    EDTTextExpression2012 fixed = standin::TextExpression(0, category);
    fixed.markerValue = markerValue;
    fixed.flags = flags;
    // Every call writes the same definition, number 1, so the rows of a table share no state
    // except the categories put before them.
    standin::PutTextExpression(doc, 1, fixed, description);
    KivTextExpression definition(1);
    EXPECT_EQ(definition.Load(), 1);
    return definition.MarkerFlags(mask);
  }

  // The document is created with the fixture, so it is the current one before a test body starts.
  standin::Document& doc = host.NewDocument();
};

TEST_F(KivMarkerWordsTest, TheWholeDescriptionIsTheWord) {
  const struct {
    std::u16string description;
    uint32_t mask;
    uint32_t bits;
  } cases[] = {
      {u"Hiatus: skip", kAll, 0x0008},
      {u"Hiatus: skip", 0x0008, 0x0008},
      {u"Hiatus: skip", 0x0010, 0},
      {u"Stride: skip measure", kAll, 0x0010},
      {u"Stride: use score spacing", kAll, 0x0100},
      {u"Stride: match score system", kAll, 0x0200},
      {u"Stride: ignore grace notes", kAll, 0x0400},
      {u"Stride: ignore clefs", kAll, 0x0800},
      {u"VelBeams: skip beam", kAll, 0x0001},
      {u"VelBeams: skip stem", kAll, 0x0002},
      {u"VelBeams: ignore pattern", kAll, 0x0004},
      {u"Tether: skip ties", kAll, 0x0020},
      {u"Tether: skip tie ends", kAll, 0x0040},
      {u"Tether: skip tie ends", 0x0020, 0},
      {u"Warble: skip", kAll, 0x0080},
      {u"Hiatus: skip (remark)", kAll, 0},
      {u"Hiatus: skip ", kAll, 0},
      {u" Hiatus: skip", kAll, 0},
      {u"hiatus: skip", kAll, 0},
      {u"HIATUS: SKIP", kAll, 0},
      {u"Hiatus:skip", kAll, 0},
      {u"Hiatus: ski", kAll, 0},
      {u"(Hiatus: skip)", kAll, 0},
      {u"(", kAll, 0},
      {u"", kAll, 0},
  };
  // The match is exact in case, spaces and length, so a remark behind the word or a missing last
  // letter gives 0. A word whose bit is not in the mask gives 0 as well.
  for (const auto& c : cases)
    EXPECT_EQ(Markers(c.description, c.mask), c.bits)
        << std::string(c.description.begin(), c.description.end()) << " mask " << std::hex << c.mask;
}

TEST_F(KivMarkerWordsTest, TheBitsOfACategoryOfTypeSix) {
  // Category 14 has type 6 under another number and 15 has a different type, which shows that the
  // type counts and not the number alone.
  standin::PutCategory(doc, 6, {.type = 6, .name = u"Rehearsal Marks"});
  standin::PutCategory(doc, 14, {.type = 6, .name = u"Rehearsal"});
  standin::PutCategory(doc, 15, {.type = 5, .name = u"Misc"});
  // The bits add up: 0x1000 for the category, 0x2000 when the word at byte 2 is 6, 0x4000 for bit
  // 15 of the flags. With all three and the word's 0x0080 the second row gives 0x7080. Without a
  // category of type 6 only the description counts.
  const struct {
    const char* what;
    std::u16string description;
    uint16_t category, markerValue, flags;
    uint32_t bits;
  } cases[] = {
      {"category 6", u"Warble: skip", 6, 0, 0, 0x1080},
      {"a category of type 6", u"Warble: skip", 14, 6, 0x8000, 0x7080},
      {"the word at byte 2", u"", 14, 6, 0, 0x3000},
      {"bit 15 of the flags", u"(a remark)", 6, 0, 0x8000, 0x5000},
      {"another type", u"Warble: skip", 15, 6, 0x8000, 0x0080},
      {"a category that doesn't load", u"", 16, 6, 0x8000, 0},
      {"none", u"", 0, 6, 0x8000, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Markers(c.description, kAll, c.category, c.markerValue, c.flags), c.bits) << c.what;
  EXPECT_EQ(Markers(u"Hiatus: skip", 0, 6), 0x1000u) << "the category's bits whatever the mask";
}

TEST_F(KivMarkerWordsTest, TheTestChangesNothing) {
  standin::PutCategory(doc, 6, {.type = 6, .name = u"Rehearsal Marks"});
  standin::PutTextExpression(doc, 1, standin::TextExpression(0, 6), u"Stride: skip measure");
  KivTextExpression definition(1);
  ASSERT_EQ(definition.Load(), 1);
  // This is a copy of the whole store, so it keeps the state from before the calls for the
  // comparison at the end.
  const standin::RecordStore before = doc.Records();
  // Loading the definition made host calls of its own; clearing them here leaves only those of
  // MarkerFlags to be counted.
  host.ClearCalls();
  EXPECT_EQ(definition.MarkerFlags(kAll), 0x1010u);
  // The second call must give the same 0x1000 + 0x0010, so the first can't have altered the
  // definition.
  EXPECT_EQ(definition.MarkerFlags(kAll), 0x1010u);
  EXPECT_EQ(host.CallCount(), 0u) << "category 6 is known without loading it";
  EXPECT_EQ(standin::DiffStores(before, doc.Records()), "");
}

}  // namespace
