// Keepsake's items read out of a document and written into one, item by item: the walks of sparse and
// declined records, the sizes a measure and a fill agree on, and a paste's refusals (another host's layout,
// another record size), its partial writes (20205) and its replacement of whole items; the texts of host
// versions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/host/KivEntryRecords.h"
#include "library/host/KivStaffRecords.h"
#include "plugins/keepsake/Keepsake.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/plugins/keepsake/parts/KeepsakePartsTest.h"

namespace {

using Bytes = std::vector<uint8_t>;
using standin::Tag;

constexpr int16_t kClefs = 0;
constexpr int16_t kPianoBraces = 21;
constexpr int16_t kRepeats = 22;
constexpr int16_t kSpacingLists = 27;
constexpr int16_t kArticulations = 49;
constexpr int16_t kArticulationTools = 52;
constexpr int16_t kStaffGroups = 15;

class KeepsakeDocumentTest : public KeepsakePartsTest {
 protected:
  // The item's block as a copy makes it: measured, then filled with the measured count; the measure's and
  // the fill's headers must agree.
  Keepsake::PrefDataBlock Copy(int16_t item) {
    Keepsake::PrefData measured{};
    if (!Keepsake::GetPrefItemFromDoc(item, measured, nullptr, 0, 1, 1, 0, nullptr)) return {};
    Keepsake::PrefDataBlock block;
    EXPECT_EQ(block.SetSize(static_cast<uint64_t>(measured.totalSize)), 1);
    auto* bytes = reinterpret_cast<uint8_t*>(block.Data());
    EXPECT_EQ(Keepsake::GetPrefItemFromDoc(item, *block.Data(), bytes + 66,
                                           static_cast<uint32_t>(measured.totalSize) - 66, 0, 1,
                                           measured.recordCount, nullptr),
              1);
    EXPECT_EQ(block.Data()->recordCount, measured.recordCount);
    EXPECT_EQ(block.Data()->totalSize, measured.totalSize);
    return block;
  }
  // The records of a block as (number, size).
  static std::vector<std::pair<int, int>> Records(const Keepsake::PrefDataBlock& block) {
    std::vector<std::pair<int, int>> found;
    Keepsake::PrefRecords records(block);
    Keepsake::PrefRecord record{};
    while (records.Next(record)) found.emplace_back(static_cast<int16_t>(record.number), record.size);
    return found;
  }
  static std::vector<std::string> Texts(const std::vector<std::u16string>& alerts) {
    std::vector<std::string> texts;
    for (const std::u16string& alert : alerts) texts.emplace_back(alert.begin(), alert.end());
    return texts;
  }
  static Bytes Articulation(uint32_t character) {
    standin::ArticulationLook look;
    look.mainChar = character;
    return standin::ArticulationDefinition(look);
  }
};

TEST_F(KeepsakeDocumentTest, SparseRecordsAreWalkedByKeyThenAsTheHostsNext) {
  standin::Document& doc = host.NewDocument();
  standin::Records(doc)
      .Put(Tag("XI\4O"), {1, 0}, Articulation('>'))
      .Put(Tag("XI\4O"), {2, 0}, Articulation('^'))
      .Put(Tag("XI\4O"), {5, 0}, Articulation('.'));
  const Keepsake::PrefDataBlock articulations = Copy(kArticulations);
  ASSERT_FALSE(articulations.IsEmpty());
  const auto read = Records(articulations);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].first, 1);
  EXPECT_EQ(read[1].first, 2);
  EXPECT_EQ(read[2].first, 5);

  // A metatool whose articulation is missing is passed over; the walk goes on behind it.
  EDTMetatoolStandard tool{};
  tool.item = 1;
  standin::Records(doc).Put(Tag("a&to"), {1, 0}, standin::ToBytes(tool));
  tool.item = 9;
  standin::Records(doc).Put(Tag("a&to"), {2, 0}, standin::ToBytes(tool));
  tool.item = 5;
  standin::Records(doc).Put(Tag("a&to"), {7, 0}, standin::ToBytes(tool));
  const auto tools = Records(Copy(kArticulationTools));
  ASSERT_EQ(tools.size(), 2u);
  EXPECT_EQ(tools[0].first, 1);
  EXPECT_EQ(tools[1].first, 7);

  // The piano braces are stored with 46 bytes; a quiet copy of what the document lacks stores nothing.
  EXPECT_EQ(Records(Copy(kPianoBraces)), (std::vector<std::pair<int, int>>{{0, 46}}));
  Keepsake::PrefData none{};
  EXPECT_EQ(Keepsake::GetPrefItemFromDoc(8, none, nullptr, 0, 1, 1, 0, nullptr), 1);
  EXPECT_EQ(none.recordCount, 0);
  EXPECT_EQ(Keepsake::GetPrefItemFromDoc(8, none, nullptr, 0, 1, 0, 0, nullptr), 0) << "not quiet";
  EXPECT_EQ(Texts(TakeAlerts()), std::vector<std::string>{"No settings of this type exist in the Paste Target."});
}

TEST_F(KeepsakeDocumentTest, APasteRefusesAnotherHostsLayoutAndAnotherRecordSize) {
  standin::Document& source = host.NewDocument();
  standin::Records(source).Put(Tag("ROfp"), {0}, standin::Filled(78, 0x42));
  Keepsake::PrefDataBlock block = Copy(kRepeats);
  standin::Document& target = host.NewDocument();
  const Bytes before = *standin::RecordOf(target, Tag("ROfp"), {0});

  block.Data()->hostVersion = 0x07000000;  // before the group's first host
  EXPECT_EQ(Keepsake::PutPrefItemToDoc(kRepeats, block, nullptr), 0);
  block.Data()->hostVersion = 0x1B400000;
  reinterpret_cast<uint8_t*>(block.Data())[66 + 2] = 77;  // a record of 77 bytes
  EXPECT_EQ(Keepsake::PutPrefItemToDoc(kRepeats, block, nullptr), 0);
  const std::string incompatible =
      "The format of the stored setting is incompatible with this version of Finale or Keepsake. Please copy it "
      "again.";
  EXPECT_EQ(Texts(TakeAlerts()), (std::vector<std::string>{incompatible, incompatible}));
  EXPECT_EQ(*standin::RecordOf(target, Tag("ROfp"), {0}), before);
  EXPECT_FALSE(KivException::IsPending());
  (void)source;
}

// Clef designs into a document with fewer clefs: the existing ones are written, and the user is told how
// many. A staff group that begins past the document's last measure can't be written at all.
TEST_F(KeepsakeDocumentTest, WhatTheTargetHasNoRoomForIsToldOrRefused) {
  standin::Document& source = host.NewDocument();
  const std::size_t clefs = source.Records().Keys(Tag("fcbg")).size();
  const Keepsake::PrefDataBlock designs = Copy(kClefs);
  ASSERT_EQ(Records(designs).size(), clefs);
  standin::Document& target = host.NewDocument();
  target.Records().Remove(Tag("fcbg"), standin::RecordKey{static_cast<int32_t>(clefs - 1), -1, 0});
  EXPECT_EQ(Keepsake::PutPrefItemToDoc(kClefs, designs, nullptr), 1);
  EXPECT_EQ(Texts(TakeAlerts()), std::vector<std::string>{"Too many Clef Designs for this version of Finale. Only "
                                                          "the first " + std::to_string(clefs - 1) +
                                                          " were pasted."});
  KivException::DiscardPending();

  standin::Document& grouped = standin::Score().Staves(2).Measures(8).Build(host);
  EDTGroupSpec late{};
  late.firstStaff = 1;
  late.lastStaff = 2;
  late.startMeasure = 6;
  late.endMeasure = 32767;
  standin::WriteRecord(grouped.Records(), Tag("GNDS"), {0, 1, 0}, late);
  const Keepsake::PrefDataBlock groups = Copy(kStaffGroups);
  standin::Document& shorter = standin::Score().Staves(2).Measures(4).Build(host);
  EXPECT_EQ(Keepsake::PutPrefItemToDoc(kStaffGroups, groups, nullptr), 0);
  EXPECT_EQ(Texts(TakeAlerts()).size(), 1u);
  EXPECT_TRUE(shorter.Records().Keys(Tag("GNDS")).empty());
  KivException::DiscardPending();
}

// The music-spacing lists are replaced whole: after a paste the document holds exactly the stored ones, and
// a document without lists gives an empty block, whose paste removes the target's.
TEST_F(KeepsakeDocumentTest, SpacingListsAreReplacedWhole) {
  standin::Document& source = host.NewDocument();
  standin::Records(source).Put(Tag("ADto"), {1, 0}, standin::Filled(12, 1)).Put(Tag("ADto"), {2, 0}, standin::Filled(12, 2));
  const Keepsake::PrefDataBlock lists = Copy(kSpacingLists);
  standin::Document& empty = host.NewDocument();
  const Keepsake::PrefDataBlock none = Copy(kSpacingLists);
  ASSERT_FALSE(none.IsEmpty());
  EXPECT_EQ(none.Data()->recordCount, 0);

  standin::Document& target = host.NewDocument();
  for (int16_t n = 1; n <= 3; ++n) standin::Records(target).Put(Tag("ADto"), {n, 0}, standin::Filled(12, 9));
  ASSERT_EQ(Keepsake::PutPrefItemToDoc(kSpacingLists, lists, nullptr), 1);
  EXPECT_EQ(target.Records().Keys(Tag("ADto")), source.Records().Keys(Tag("ADto")));
  EXPECT_EQ(*standin::RecordOf(target, Tag("ADto"), {2, 0}), standin::Filled(12, 2));
  ASSERT_EQ(Keepsake::PutPrefItemToDoc(kSpacingLists, none, nullptr), 1);
  EXPECT_TRUE(target.Records().Keys(Tag("ADto")).empty());
  EXPECT_FALSE(KivException::IsPending());
  (void)empty;
}

TEST_F(KeepsakeDocumentTest, HostVersionsAreNamedAsTheUserKnowsThem) {
  struct Case {
    uint32_t version;
    const char* text;
  };
  for (const Case& c : {Case{0x1A000000, "Finale (v26)"}, Case{0x1A200000, "Finale (v26.2)"},
                        Case{0x19000000, "Finale (v25)"}, Case{0x12050000, "Finale 2014.5"},
                        Case{0x12000000, "Finale 2014"}, Case{0x11000000, "Finale 2012"}})
    EXPECT_STREQ(Keepsake::VersionText(c.version).Text(), c.text);
}

}  // namespace
