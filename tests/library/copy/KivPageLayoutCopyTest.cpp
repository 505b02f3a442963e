// Page layouts carried within a view, into another part and into another document, with their options, on
// the parts fixture:
//   score   staves 1 2 3, four measures a system: systems 1-6, pages from systems 1 and 4
//   part 1  "Flute", staff 1, two measures a system: 12 systems, pages from systems 1 and 8
//   part 2  "Horns", staves 2 3, six measures a system: 4 systems on one page
#include <string>
#include <vector>

#include "library/layout/KivBaseline.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivPartView.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/Staves.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/layout/PartsFixture.h"

namespace kiv_page_layout_copy_test {

using kivtest::PartsTest;
constexpr uint32_t kSystemTag = standin::Tag("SSOS");
constexpr uint32_t kPageTag = standin::Tag("SPOS");
constexpr uint32_t kFreezeTag = standin::Tag("MFto");
constexpr uint32_t kMeasureTag = standin::Tag("SMOS");
constexpr uint32_t kPageTextTag = KivTag("Tp\2O");

class PageLayout : public PartsTest {
 protected:
  standin::Document& Other() {
    std::string error;
    standin::Document* other = standin::OpenDocumentFile(host, kivtest::Fixture("documents/parts.json"), &error);
    if (other == nullptr) throw std::runtime_error(error);
    return *other;
  }
  // A view's systems as "first-end" measure ranges.
  static std::vector<std::string> Systems(const standin::Document& document, int16_t part) {
    std::vector<std::string> systems;
    for (const standin::RecordKey& key : document.ViewRecords(part).Keys(kSystemTag)) {
      const auto system = *standin::ReadRecord<EDTStaffSystemSpec2005>(document.ViewRecords(part), kSystemTag, key);
      systems.push_back(std::to_string(system.firstMeasure) + "-" + std::to_string(system.endMeasure));
    }
    return systems;
  }
  static EDTStaffSystemSpec2005 System(const standin::Document& document, int16_t part, int16_t number) {
    return *standin::ReadRecord<EDTStaffSystemSpec2005>(document.ViewRecords(part), kSystemTag, {number, -1, 0});
  }
  static EDTPageSpec Page(const standin::Document& document, int16_t part, int16_t number) {
    return *standin::ReadRecord<EDTPageSpec>(document.ViewRecords(part), kPageTag, {number, -1, 0});
  }
  static std::vector<int> Frozen(const standin::Document& document, int16_t part) {
    std::vector<int> frozen;
    for (const standin::RecordKey& key : document.ViewRecords(part).Keys(kFreezeTag)) frozen.push_back(key.cmper1);
    return frozen;
  }
  static bool BeginsSystem(const standin::Document& document, int16_t measure) {
    const auto record = *standin::ReadRecord<EDTMeasureSpec2014>(document.Records(), kMeasureTag, {measure, -1, 0});
    return (record.flags20 & kMeasureBeginsSystem) != 0;
  }
  void SetBeginsSystem(standin::Document& document, int16_t measure) {
    auto record = *standin::ReadRecord<EDTMeasureSpec2014>(document.Records(), kMeasureTag, {measure, -1, 0});
    record.flags20 |= kMeasureBeginsSystem;
    standin::WriteRecord(document.Records(), kMeasureTag, {measure, -1, 0}, record);
  }
  void PutPageText(standin::Document& document, int16_t page, const std::u16string& text) {
    standin::PutText(document, 50, 50, text);
    EDTPageText record{};
    record.textBlock = 50;
    record.firstPage = static_cast<uint16_t>(page);
    record.lastPage = page;
    standin::WriteRecord(document.Records(), kPageTextTag, {page, -1, 0}, record);
  }
  static std::size_t PageTexts(const standin::Document& document, int16_t page) {
    std::size_t count = 0;
    for (const standin::RecordKey& key : document.Records().Keys(kPageTextTag)) count += key.cmper1 == page;
    return count;
  }
  KivPartView View(const standin::Document& document, int16_t part) const {
    return KivPartView(document.Id(), part);
  }
};

TEST_F(PageLayout, APartsPageCarriedIntoAnotherDocumentsScore) {
  standin::Document& other = Other();
  // Part 2's page 1: four systems of six measures (staves 2 and 3); its second system at 80 %, a margin of
  // the page, a text on the page and an expression baseline of the second horn in system 3.
  auto system = System(*doc, 2, 2);
  system.percent = 80;
  standin::WriteRecord(doc->ViewRecords(2), kSystemTag, {2, -1, 0}, system);
  auto page = Page(*doc, 2, 1);
  page.leftMargin = 77;
  standin::WriteRecord(doc->ViewRecords(2), kPageTag, {1, -1, 0}, page);
  PutPageText(*doc, 1, u"Horns");
  standin::WriteRecord(doc->ViewRecords(2), KivBaseline::kExpressionTag, {3, 3, 0}, EDTBaseline{-60, 0, 0, 0});
  SetBeginsSystem(*doc, 7);     // the source's second system begins with a forced system start
  SetBeginsSystem(other, 10);   // a start inside a target system
  FX_SetCurrentEnigmaDocument(doc->Id());
  FX_SetCurrentPartID(2);
  const std::string before = CurrentView();

  const KivPage source(1);
  EXPECT_EQ(source.TransferToDoc(View(other, 0), 1, KivPage::kCopyMeasureLayout | KivPage::kCopyBaselines,
                                 kInstMatchByName),
            1);
  EXPECT_EQ(CurrentView(), before);
  EXPECT_EQ(Systems(other, 0), (std::vector<std::string>{"1-7", "7-13", "13-19", "19-25"}));
  EXPECT_EQ(Frozen(other, 0), (std::vector<int>{1, 7, 13, 19}));
  for (int16_t s = 1; s <= 4; ++s) EXPECT_EQ(standin::StaffList(other, s, 0), (std::vector<uint16_t>{2, 3}));
  EXPECT_EQ(System(other, 0, 2).percent, 80);
  EXPECT_TRUE(BeginsSystem(other, 7));
  EXPECT_FALSE(BeginsSystem(other, 10)) << "the other measures of a system lose theirs";
  EXPECT_EQ(Page(other, 0, 1).leftMargin, 77);
  EXPECT_EQ(Page(other, 0, 1).firstSystem, 1);
  EXPECT_EQ(PageTexts(other, 1), 1u);
  const auto baseline =
      standin::ReadRecord<EDTBaseline>(other.ViewRecords(0), KivBaseline::kExpressionTag, {3, 3, 0});
  ASSERT_TRUE(baseline.has_value());
  EXPECT_EQ(baseline->baseline, -60);

  // Without the measure layout the target's systems keep their measures; only their layouts are copied.
  standin::Document& third = Other();
  FX_SetCurrentEnigmaDocument(doc->Id());
  EXPECT_EQ(source.TransferToDoc(View(third, 0), 1, 0, kInstMatchByName), 1);
  EXPECT_EQ(Systems(third, 0), (std::vector<std::string>{"1-5", "5-9", "9-13", "13-17", "17-21", "21-25"}));
  EXPECT_TRUE(Frozen(third, 0).empty());
  EXPECT_EQ(System(third, 0, 2).percent, 80);
  EXPECT_FALSE(standin::ReadRecord<EDTBaseline>(third.ViewRecords(0), KivBaseline::kExpressionTag, {3, 3, 0}));
}

TEST_F(PageLayout, OntoItselfNothing) {
  PutPageText(*doc, 1, u"Title");
  const standin::RecordStore records = doc->Records();
  const KivPage first(1);
  EXPECT_EQ(first.TransferToDoc(View(*doc, 0), 1, 0x1F, kInstMatchByName), 1);
  EXPECT_TRUE(doc->Records() == records);
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(PageLayout, TheItemsOfThePagesMeasuresGoAlong) {
  standin::Document& other = Other();
  standin::SetMeasureSpacing(*doc, 2, 700, 30, 40);
  standin::SetMeasureSpacing(*doc, 14, 600, 5, 6);  // on the score's page 2
  FX_SetCurrentEnigmaDocument(doc->Id());
  const KivPage first(1);
  EXPECT_EQ(first.TransferToDoc(View(other, 0), 1, KivPage::kCopySpacing, kInstMatchByName), 1);
  const auto copied = *standin::ReadRecord<EDTMeasureSpec2014>(other.Records(), kMeasureTag, {2, -1, 0});
  EXPECT_EQ(copied.width, 700);
  EXPECT_EQ(copied.frontSpace, 30);
  EXPECT_EQ(copied.backSpace, 40);
  const auto untouched = *standin::ReadRecord<EDTMeasureSpec2014>(other.Records(), kMeasureTag, {14, -1, 0});
  EXPECT_NE(untouched.width, 600) << "measure 14 is not on the page";
  EXPECT_FALSE(KivException::IsPending());

  // With the measure layout, the target's multimeasure rests on the page give way to the source's.
  standin::PutMultimeasureRest(*doc, 5, 7);
  standin::PutMultimeasureRest(other, 9, 11);
  FX_SetCurrentEnigmaDocument(doc->Id());
  EXPECT_EQ(first.TransferToDoc(View(other, 0), 1, KivPage::kCopyMeasureLayout | KivPage::kCopyMultimeasureRests,
                                kInstMatchByName),
            1);
  std::vector<int> rests;
  for (const standin::RecordKey& key : other.Records().Keys(standin::Tag("IX\2O"))) rests.push_back(key.cmper1);
  EXPECT_EQ(rests, std::vector<int>{5});
}

TEST_F(PageLayout, ARangeOfPagesWithinTheScore) {
  // Score pages 1-2 (systems 1-3, 4-6) onto the score from page 2: page 1 onto page 2, then page 2 past the
  // last page (nothing). The baselines of systems 1-3 land on systems 4-6.
  doc->ViewRecords(0).Put(KivBaseline::kChordTag, {1, 1, 0}, standin::ToBytes(EDTBaseline{-1, 0, 0, 0}));
  doc->ViewRecords(0).Put(KivBaseline::kChordTag, {2, 1, 0}, standin::ToBytes(EDTBaseline{-2, 0, 0, 0}));
  doc->ViewRecords(0).Put(KivBaseline::kChordTag, {3, 1, 0}, standin::ToBytes(EDTBaseline{-3, 0, 0, 0}));
  PutPageText(*doc, 1, u"Title");
  const standin::RecordStore records = doc->Records();
  EXPECT_EQ(KivPage::CopyPageRangeLayout(View(*doc, 0), 2, 1, View(*doc, 0), 1, 0x03, kInstMatchByName), 1);
  EXPECT_EQ(KivPage::CopyPageRangeLayout(View(*doc, 0), 0, 1, View(*doc, 0), 1, 0x03, kInstMatchByName), 1);
  EXPECT_TRUE(doc->Records() == records);
  EXPECT_EQ(KivPage::CopyPageRangeLayout(View(*doc, 0), 1, 2, View(*doc, 0), 2, 0x03, kInstMatchByName), 1);
  for (int16_t s = 4; s <= 6; ++s) {
    const auto baseline = standin::ReadRecord<EDTBaseline>(doc->ViewRecords(0), KivBaseline::kChordTag, {s, 1, 0});
    ASSERT_TRUE(baseline.has_value()) << s;
    EXPECT_EQ(baseline->baseline, 3 - s);
  }
  EXPECT_EQ(PageTexts(*doc, 2), 1u);
  EXPECT_EQ(Systems(*doc, 0), (std::vector<std::string>{"1-5", "5-9", "9-13", "13-17", "17-21", "21-25"}));
  EXPECT_EQ(Frozen(*doc, 0), (std::vector<int>{13, 17, 21}));
}

}  // namespace
