// Linked parts in the stand-in host: names, staff orders, layouts and the records each part keeps of its
// own, the window, the automatic staff names and the raw staff record.
#include <string>

#include "standin/host/JsonDocument.h"
#include "standin/host/Layout.h"
#include "standin/host/MusicTags.h"
#include "standin/host/Staves.h"
#include "standin/host/TextBuilders.h"
#include "tests/standin/host/MusicTestSupport.h"

namespace parts_test {

using standin::ReadRecord;
using standin::RecordKey;
namespace tags = standin::tags;

class Parts : public kivtest::MusicTest {
 protected:
  // A gtest ASSERT can't stand in a function that returns a value, so a failed load throws with
  // the loader's message and ends the test there.
  standin::Document& OpenFixture() {
    std::string error;
    standin::Document* doc = standin::OpenDocumentFile(host, kivtest::Fixture("documents/parts.json"), &error);
    if (doc == nullptr) throw std::runtime_error(error);
    return *doc;
  }
  // A view's systems as "first-last" measure ranges, and its pages' first systems.
  static std::string Systems(const standin::Document& doc, int16_t part) {
    std::string text;
    const standin::RecordStore& records = doc.ViewRecords(part);
    for (const RecordKey& key : records.Keys(tags::kSystem)) {
      auto system = ReadRecord<EDTStaffSystemSpec2005>(records, tags::kSystem, key);
      // The stored end measure is one past the last, so 1 is taken off. A system whose first and
      // end measures are both 0 therefore prints as "0--1".
      text += (text.empty() ? "" : " ") + std::to_string(system->firstMeasure) + "-" +
              std::to_string(system->endMeasure - 1);
    }
    return text;
  }
  static std::string Pages(const standin::Document& doc, int16_t part) {
    std::string text;
    const standin::RecordStore& records = doc.ViewRecords(part);
    for (const RecordKey& key : records.Keys(tags::kPage))
      text += (text.empty() ? "" : " ") +
              std::to_string(ReadRecord<EDTPageSpec>(records, tags::kPage, key)->firstSystem);
    return text;
  }
  static std::u16string PartName(int16_t part) {
    char16_t name[32] = {};
    return FX_GetPartName_UTF16(part, name, 32, kivtest::kV) ? std::u16string(name) : u"(none)";
  }
};

TEST_F(Parts, EachViewHasItsOwnStaffOrderAndLayout) {
  standin::Document& doc = OpenFixture();
  EXPECT_EQ(doc.Parts(), (std::vector<int16_t>{1, 2}));
  // The last argument is the part: part 1 shows staff 1, and part 2 shows staves 2 and 3.
  EXPECT_EQ(standin::StaffList(doc, 0, 1), std::vector<uint16_t>{1});
  EXPECT_EQ(standin::StaffList(doc, 0, 2), (std::vector<uint16_t>{2, 3}));
  EXPECT_EQ(Systems(doc, 0), "1-4 5-8 9-12 13-16 17-20 21-24");
  // Page 1 starts with system 1 and page 2 with system 4.
  EXPECT_EQ(Pages(doc, 0), "1 4");
  EXPECT_EQ(Systems(doc, 1), "1-2 3-4 5-6 7-8 9-10 11-12 13-14 15-16 17-18 19-20 21-22 23-24");
  EXPECT_EQ(Pages(doc, 1), "1 8");
  EXPECT_EQ(Systems(doc, 2), "1-6 7-12 13-18 19-24");
  EXPECT_EQ(Pages(doc, 2), "1");
  EXPECT_EQ(standin::StaffList(doc, 3, 2), (std::vector<uint16_t>{2, 3})) << "a part's system shows its staves";

  // The host answers as the current part sees the document.
  FX_SetCurrentPartID(2, kivtest::kV);
  // Slots count from 1 in the current part, so part 2's first slot holds staff 2. Slot 0 is the
  // answer for a staff the part doesn't show.
  EXPECT_EQ(FX_SlotToInst(1, 0, kivtest::kV), 2);
  EXPECT_EQ(FX_InstToSlot(1, 0, kivtest::kV), 0) << "part 2 doesn't show staff 1";
  uint8_t key[4] = {7, 0, 0, 0};
  EDTStaffSystemSpec2005 system{};
  EXPECT_EQ(FX_LoadEData(tags::kSystem, key, &system, nullptr, kivtest::kV), 0) << "no size";
  uint32_t size = sizeof system;
  EXPECT_EQ(FX_LoadEData(tags::kSystem, key, &system, &size, kivtest::kV), 0) << "part 2 has four systems";
  // Part 2's system 4 starts at measure 19 and the score's at 13, so the value read shows whose
  // layout answered.
  key[0] = 4;
  ASSERT_EQ(FX_LoadEData(tags::kSystem, key, &system, &size, kivtest::kV), 1);
  EXPECT_EQ(system.firstMeasure, 19);
}

TEST_F(Parts, AnUpdateLaysOutTheCurrentViewAndKeepsItsFrozenSystems) {
  standin::Document& doc = OpenFixture();
  FX_SetCurrentPartID(1, kivtest::kV);
  // A frozen system is keyed by its first measure, and its end is one past its last: key 5 with
  // end 8 holds measures 5 to 7. It is created while part 1 is current, so it goes into that
  // part's own records.
  EDTFreezeMeasures frozen{};
  frozen.endMeasure = 8;
  frozen.loadFlag = 1;
  uint8_t key[4] = {5, 0, 0, 0};
  ASSERT_EQ(FX_CreateEData(tags::kFrozenSystem, key, &frozen, sizeof frozen, kivtest::kV), 1);
  // Part 2's second system is left without measures, to show that laying out part 1 doesn't touch
  // it and that part 2's own update does.
  auto broken = *ReadRecord<EDTStaffSystemSpec2005>(doc.ViewRecords(2), tags::kSystem, {2, -1, 0});
  broken.firstMeasure = broken.endMeasure = 0;
  standin::WriteRecord(doc.ViewRecords(2), tags::kSystem, {2, -1, 0}, broken);
  FX_UpdateLayout(1, 0, kivtest::kV);
  // Part 1 puts two measures in a system. The frozen system takes three, so the pairs after it
  // start at 8 and measure 24 is left alone in the last one.
  EXPECT_EQ(Systems(doc, 1), "1-2 3-4 5-7 8-9 10-11 12-13 14-15 16-17 18-19 20-21 22-23 24-24");
  EXPECT_EQ(Systems(doc, 0), "1-4 5-8 9-12 13-16 17-20 21-24") << "the score's layout is its own";
  EXPECT_TRUE(doc.Records().Keys(tags::kFrozenSystem).empty()) << "the frozen system is part 1's";
  EXPECT_EQ(Systems(doc, 2), "1-6 0--1 13-18 19-24") << "only the current view is laid out";
  FX_SetCurrentPartID(2, kivtest::kV);
  FX_UpdateLayout(1, 0, kivtest::kV);
  EXPECT_EQ(Systems(doc, 2), "1-6 7-12 13-18 19-24") << "a system without measures is repaired";
}

TEST_F(Parts, NamesCountsAndTheWindow) {
  standin::Document& doc = OpenFixture();
  EXPECT_EQ(FX_CountParts(kivtest::kV), 2);
  EXPECT_EQ(PartName(0), u"Score");
  EXPECT_EQ(PartName(1), u"Flute");
  EXPECT_EQ(PartName(2), u"Horns");
  EXPECT_EQ(PartName(3), u"(none)");
  // Size 3 leaves room for two characters and the closing zero. The buffer starts full of x, so
  // without that zero the string read below would run on past the name.
  char16_t cut[4] = {u'x', u'x', u'x', u'x'};
  FX_GetPartName_UTF16(2, cut, 3, kivtest::kV);
  EXPECT_EQ(std::u16string(cut), u"Ho");

  char16_t name[16];
  // Text id 0 still answers 1, with an empty name. The last case asks from within part 2 and gets
  // the same name as in the score.
  struct Case {
    uint16_t textId, staff;
    int16_t part;
    const char16_t* name;
  } cases[] = {{1, 1, 0, u"Flute"}, {2, 2, 0, u"Horn 1"}, {3, 3, 0, u"Horn 2"}, {0, 3, 0, u""},
               {3, 3, 2, u"Horn 2"}};
  for (const Case& c : cases) {
    FX_SetCurrentPartID(c.part, kivtest::kV);
    EXPECT_EQ(FX_AutoNumberedName_UTF16(c.textId, c.staff, name, 16, 0, kivtest::kV), 1);
    EXPECT_EQ(std::u16string(name), c.name) << "staff " << c.staff;
  }
  // A damaged name text: its raw text holds no bytes at all.
  FX_SetCurrentPartID(0, kivtest::kV);
  standin::PutText(doc, 40, 40, u"Oboe");
  doc.Records().Put(standin::Tag("lbxt"), {40, -1, 0}, {});
  EXPECT_EQ(FX_AutoNumberedName_UTF16(40, 1, name, 16, 0, kivtest::kV), 1);
  EXPECT_EQ(std::u16string(name), u"");

  // Building a second score makes it the current document, while the window is set to show the
  // first. The window call has to answer with the document shown, not the current one.
  standin::Document& other = standin::Score().Build(host);
  host.ShowInWindow(doc.Id());
  host.SetPageView(true);
  host.SetCurrentPage(2);
  host.SetFirstScrollMeasure(9);
  FXWindowInfo info{};
  ASSERT_EQ(FX_GetCurrentWindowInfo(&info, kivtest::kV), 1);
  EXPECT_EQ(info.document, doc.Id());
  EXPECT_EQ(info.pageView, 1);
  EXPECT_EQ(info.page, 2);
  EXPECT_EQ(info.firstScrollMeas, 9);
  EXPECT_EQ(host.CurrentDocumentId(), other.Id());
}

TEST_F(Parts, ARawStaffRecordUpdatesTheStaff) {
  standin::Document& doc = standin::Score().Staves(2).Build(host);
  uint8_t raw[72] = {};
  raw[4] = 0x05;  // the notation word
  raw[30] = 7;    // the full name's text block
  uint8_t key[4] = {2, 0, 0, 0};
  // The tag's third character is the control character 6; the octal escape ends before the letter
  // O, as that is no digit.
  ASSERT_EQ(FX_SaveEData(standin::Tag("SI\6O"), key, raw, sizeof raw, kivtest::kV), 1);
  auto staff = *ReadRecord<EDTStaffSpec2014>(doc.Records(), tags::kStaff, {2, -1, 0});
  EXPECT_EQ(staff.notation, 5);
  EXPECT_EQ(staff.fullName, 7);
  // The score has two staves, so staff 9 doesn't exist before this call.
  key[0] = 9;
  ASSERT_EQ(FX_CreateEData(standin::Tag("SI\6O"), key, raw, sizeof raw, kivtest::kV), 1);
  EXPECT_NE(ReadRecord<EDTStaffSpec2014>(doc.Records(), tags::kStaff, {9, -1, 0}), std::nullopt)
      << "a new raw staff makes the staff";
}

TEST_F(Parts, TheFileKeepsThePartsAndTheirOwnLayoutsAndAnEditPutsThemBack) {
  standin::Document& doc = OpenFixture();
  auto system = *ReadRecord<EDTStaffSystemSpec2005>(doc.ViewRecords(1), tags::kSystem, {3, -1, 0});
  system.percent = 80;
  standin::WriteRecord(doc.ViewRecords(1), tags::kSystem, {3, -1, 0}, system);
  doc.ViewRecords(2).Remove(tags::kStaffEnduction, {1, 2, 0});
  standin::WriteRecord(doc.ViewRecords(2), tags::kStaffEnduction, {1, 2, 0}, EDTStaffEnduction{75, {}});
  // Taken after part 1 and part 2 have been given values of their own. The same text is the
  // measure both for reopening the document and for the cancelled edit at the end.
  const std::string text = standin::DocumentText(doc);
  EXPECT_NE(text.find("\"viewRecords\""), std::string::npos);
  std::string error;
  standin::Document* again = standin::OpenDocumentText(host, text, &error);
  ASSERT_NE(again, nullptr) << error;
  EXPECT_EQ(standin::DocumentText(*again), text);
  EXPECT_EQ(again->PartName(2), u"Horns");
  EXPECT_EQ(again->MeasuresPerSystem(1), 2);
  EXPECT_EQ(standin::StaffName(*again, 3), u"Horn");

  // Reopening the text added another document to the host. The edit calls act on the current one,
  // so the first document is chosen again.
  host.SetCurrentDocument(doc.Id());
  FX_StartFinaleEdit_UTF16(u"Edit", kivtest::kV);
  FX_SetCurrentPartID(1, kivtest::kV);
  uint8_t key[4] = {3, 0, 0, 0};
  // With part 1 current, this deletes the system from that part's layout. The whole text is
  // compared afterwards, so a change left in another view would show too.
  EXPECT_EQ(FX_DeleteEData(tags::kSystem, key, kivtest::kV), 1);
  FX_CancelFinaleEdit(kivtest::kV);
  EXPECT_EQ(standin::DocumentText(doc), text) << "a cancelled edit puts a part's layout back";
}

}  // namespace
