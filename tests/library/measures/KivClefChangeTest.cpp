// Clefs and clef changes: a measure's single clef and its list of clef changes read alike, the clef in force
// from the holder of an earlier measure or the staff's first clef, a single clef becoming a list and back,
// items inserted in order, the clef at the start of a measure deleted (the previous measure's last clef goes
// on), the item in force at a position (on a staff with a time of its own too), and a staff's current clef.
#include "library/enigma/KivDoc.h"
#include "library/measures/KivClefChange.h"

#include "library/regions/KivRegion.h"
#include "library/measures/KivClef.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMultimeasureRest.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivStaff.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Shapes.h"
#include "standin/host/StaffPositions.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_clef_change_test {

using kivtest::RecordTest;
using standin::ReadRecord;
using standin::RecordKey;
using standin::WriteRecord;
namespace tags = standin::tags;

constexpr uint16_t kTreble = 0, kAlto = 1, kBass = 3;

class KivClefChangeTest : public RecordTest {
 protected:
  standin::Document& Score() {
    return standin::Score().Staves(2).Measures(3).StaffTime(2, 3, 3, 4).Build(host);
  }
  static EDTGfhold2004 Holder(const standin::Document& doc, uint16_t staff, uint16_t measure) {
    return ReadRecord<EDTGfhold2004>(doc.Records(), tags::kFrameHolder,
                                     RecordKey{staff, static_cast<int16_t>(measure), 0})
        .value_or(EDTGfhold2004{0xEEEE, 0xEEEE, 0xEEEE, nullptr});
  }
  static void SetHolderClef(standin::Document& doc, uint16_t staff, uint16_t measure, uint16_t clef) {
    EDTGfhold2004 holder = Holder(doc, staff, measure);
    holder.clef = clef;
    WriteRecord(doc.Records(), tags::kFrameHolder, RecordKey{staff, static_cast<int16_t>(measure), 0},
                holder);
  }
  // The list's items as "clef@position ...".
  static std::string Items(const standin::Document& doc, uint16_t list) {
    std::string text;
    for (const auto& [key, bytes] : doc.Records().Under(tags::kClefList, list)) {
      const auto item = standin::FromBytes<EDTClefExtra>(*bytes);
      text += (text.empty() ? "" : " ") + std::to_string(item.clef) + "@" + std::to_string(item.position);
    }
    return text;
  }
  // A region of the current document over measures of one slot, its cursor on its first measure.
  static KivRegion RegionOf(uint16_t slot, uint16_t first, uint16_t last) {
    KivRegion region;
    const EREGION record{0, slot, first, 0, 0, slot, last, KivRegion::kToMeasureEnd};
    region.Assign(&record);
    region.SetCursor(slot, first, 0);
    return region;
  }
  // The clef in force at a position of a staff's measure, as KivClef::SearchMidMeasure finds it; -1 for none.
  static int ClefAt(uint16_t staff, uint16_t measure, int32_t position) {
    KivClefChange change(staff, measure);
    return KivClef::SearchMidMeasure(change, position) ? change.ClefIndex() : -1;
  }
};

TEST_F(KivClefChangeTest, TheClefInForceComesFromTheMeasuresHolderOrAnEarlierOne) {
  standin::Document& doc = Score();
  SetHolderClef(doc, 1, 1, kBass);
  doc.Records().Remove(tags::kFrameHolder, RecordKey{1, 2, 0});
  KivClefChange own(1, 1);
  EXPECT_FALSE(own.HasList());
  EXPECT_EQ(own.SingleClef(), kBass);
  EXPECT_EQ(own.IsLoaded(), 1) << "a single clef is there at inci 0";
  ASSERT_EQ(own.Load(), 1);
  EXPECT_EQ(own.ClefIndex(), kBass);
  EXPECT_EQ(KivClefChange(1, 1, 1).Load(), 0) << "a single clef has no item 1";
  EXPECT_EQ(KivClefChange(1, 2).SingleClef(), kBass) << "measure 2 goes on with measure 1's clef";
  // A staff without any holder starts with its first clef.
  for (uint16_t m = 1; m <= 3; ++m)
    doc.Records().Remove(tags::kFrameHolder, RecordKey{2, static_cast<int16_t>(m), 0});
  auto staff = *ReadRecord<EDTStaffSpec2014>(doc.Records(), tags::kStaff, RecordKey{2, -1, 0});
  staff.firstClef = kAlto;
  WriteRecord(doc.Records(), tags::kStaff, RecordKey{2, -1, 0}, staff);
  EXPECT_EQ(KivClefChange(2, 3).SingleClef(), kAlto);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivClefChangeTest, ASingleClefBecomesAListAndBack) {
  standin::Document& doc = Score();
  // The clef at the start of measure 2 as it goes on from measure 1: nothing is written.
  doc.Records().Remove(tags::kFrameHolder, RecordKey{1, 2, 0});
  KivClefChange same(1, 2);
  ASSERT_EQ(same.Load(), 1);
  ASSERT_EQ(same.Commit(), 1);
  EXPECT_EQ(Holder(doc, 1, 2).clef, 0xEEEE) << "no holder made";
  // A bass clef at 512 in measure 1: a list, item 0 the treble clef, item 1 the bass clef.
  KivClefChange bass(1, 1);
  ASSERT_EQ(bass.Load(), 1);
  bass.SetClefIndex(kBass);
  bass.SetPosition(512);
  ASSERT_EQ(bass.Commit(), 1);
  const EDTGfhold2004 holder = Holder(doc, 1, 1);
  EXPECT_TRUE(holder.flags & kGfholdClefList);
  EXPECT_EQ(holder.clef, bass.ListNumber());
  EXPECT_EQ(Items(doc, holder.clef), "0@0 3@512");
  EXPECT_EQ(bass.Inci(), 1);
  // An alto clef at 256 goes between them.
  KivClefChange alto(1, 1, -1);
  alto.SetClefIndex(kAlto);
  alto.SetPosition(256);
  ASSERT_EQ(alto.Commit(), 1);
  EXPECT_EQ(Items(doc, holder.clef), "0@0 1@256 3@512");
  EXPECT_EQ(ClefAt(1, 1, 300), kAlto);
  EXPECT_EQ(standin::ClefAt(doc, 1, 1, 300), kAlto) << "the host reads the list alike";
  // Deleting items 1 and 1 again leaves item 0: the measure has a single clef again, item 0's.
  for (int i = 0; i < 2; ++i) {
    KivClefChange item(1, 1, 1);
    ASSERT_EQ(item.Load(), 1);
    ASSERT_EQ(item.Delete(), 1);
  }
  EXPECT_FALSE(Holder(doc, 1, 1).flags & kGfholdClefList);
  EXPECT_EQ(Holder(doc, 1, 1).clef, kTreble);
  EXPECT_EQ(ClefAt(1, 1, 1000), kTreble);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivClefChangeTest, DeletingTheClefAtTheStartLetsThePreviousMeasuresLastClefGoOn) {
  standin::Document& doc = Score();
  SetHolderClef(doc, 1, 2, kBass);
  KivClefChange first(1, 1);
  ASSERT_EQ(first.Load(), 1);
  ASSERT_EQ(first.Delete(), 1);
  EXPECT_EQ(Holder(doc, 1, 1).clef, kTreble) << "measure 1 keeps its clef";
  standin::PutClefChanges(doc, 1, 1, {{0, kTreble}, {1024, kAlto}});
  KivClefChange start(1, 2);
  ASSERT_EQ(start.Load(), 1);
  ASSERT_EQ(start.Delete(), 1);
  EXPECT_EQ(Holder(doc, 1, 2).clef, kAlto) << "measure 1 ends with the alto clef";
  EXPECT_EQ(Holder(doc, 1, 2).clefValue, 75) << "at the clef-change size";
  EXPECT_FALSE(Holder(doc, 1, 2).flags & kGfholdClefResized);
  // In a list, item 0 takes the previous measure's last clef.
  const uint16_t list = standin::PutClefChanges(doc, 1, 3, {{0, kBass}, {512, kTreble}});
  KivClefChange item0(1, 3, 0);
  ASSERT_EQ(item0.Load(), 1);
  ASSERT_EQ(item0.Delete(), 1);
  EXPECT_EQ(Items(doc, list), "1@0 0@512");
}

TEST_F(KivClefChangeTest, TheItemInForceAtAPosition) {
  standin::Document& doc = Score();
  standin::PutClefChanges(doc, 1, 1, {{0, kTreble}, {512, kBass}, {1024, kAlto}});
  const struct {
    int32_t position;
    int clef;
  } cases[] = {{0, kTreble},  {100, kTreble},      {512, kBass}, {700, kBass},
               {4000, kAlto}, {0x7FFFFFFF, kAlto}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(ClefAt(1, 1, c.position), c.clef) << "at " << c.position;
  KivClefChange last(1, 1);
  ASSERT_EQ(last.LoadLastInci(), 1);
  EXPECT_EQ(last.Inci(), 2);
  ASSERT_EQ(last.LoadNextAfter(100), 1);
  EXPECT_EQ(last.Position(), 512);
  EXPECT_EQ(last.LoadNextAfter(1024), 0);
  EXPECT_EQ(ClefAt(1, 2, 300), kTreble) << "a single clef";
  // The clef the next measure starts with, and its flags, from the holder of a measure with a list.
  KivGfhold holder(1, 1, 1);
  uint16_t flags = 0, size = 0;
  EXPECT_EQ(KivClefChange::LoadCmper(holder, 0, &flags, &size), kAlto);
  EXPECT_EQ(size, 100);
  EXPECT_EQ(flags & kGfholdClefList, kGfholdClefList);
  SetHolderClef(doc, 1, 1, 99);  // a list the document doesn't have
  EXPECT_EQ(KivClefChange::LoadCmper(KivGfhold(1, 1, 1), 0, nullptr, nullptr), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivClefChange::LoadCmper->Unable to load effective clef for prior "
            "gfHold");
}

TEST_F(KivClefChangeTest, AStaffWithItsOwnTimeFindsItsClefsInTheScoresTime) {
  standin::Document& doc = Score();  // staff 2 counts 3/4 in measure 3, the score 4/4
  const uint16_t list = standin::PutClefChanges(doc, 2, 3, {{0, kTreble}, {2048, kBass}});
  EXPECT_EQ(ClefAt(2, 3, 0x7FFFFFFF), kBass) << "the end of the measure is not rescaled";
  EXPECT_EQ(ClefAt(2, 3, 1536), kBass) << "the staff's 1536 is the score's 2048";
  EXPECT_EQ(ClefAt(2, 3, 1535), kTreble);
  KivClefChange item(2, 3, 1);
  ASSERT_EQ(item.Load(), 1);
  EXPECT_EQ(item.ScaledPosition(), 1536);
  // A clef inserted at the staff's 768 (the score's 1024) goes between them; the next measure starts with
  // the list's last clef.
  KivClefChange alto(2, 3, -1);
  alto.SetClefIndex(kAlto);
  alto.SetPosition(1024);
  ASSERT_EQ(alto.Commit(), 1);
  EXPECT_EQ(Items(doc, list), "0@0 1@1024 3@2048");
  EXPECT_EQ(PendingText(), "");
  // A measure the staff gives no duration is not rescaled.
  auto own = *ReadRecord<EDTMeasureFloat2014>(doc.Records(), tags::kMeasureFloat, RecordKey{2, 3, 0});
  own.beats = 0;
  WriteRecord(doc.Records(), tags::kMeasureFloat, RecordKey{2, 3, 0}, own);
  EXPECT_EQ(ClefAt(2, 3, 1536), kAlto);

  // A measure longer than 32,767 EDU: the score's 64 quarters over the staff's 48. The staff's 40000 is
  // the score's 53333, past the bass clef at 20000 (rescaled in 32 bits it would be lost).
  standin::Document& longer =
      standin::Score().Staves(2).Measures(1).Time(1, 64, 4).StaffTime(2, 1, 48, 4).Build(host);
  standin::PutClefChanges(longer, 2, 1, {{0, kTreble}, {20000, kBass}});
  EXPECT_EQ(ClefAt(2, 1, 40000), kBass);
  EXPECT_EQ(ClefAt(2, 1, 14999), kTreble) << "the score's 19999";
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivClefChangeTest, AStaffsCurrentClef) {
  standin::Document& doc = Score();
  const uint16_t list = standin::PutClefChanges(doc, 1, 2, {{0, kTreble}, {1024, kBass}});
  auto item = *ReadRecord<EDTClefExtra>(doc.Records(), tags::kClefList, RecordKey{list, -1, 1});
  item.flags = kClefItemResized;
  WriteRecord(doc.Records(), tags::kClefList, RecordKey{list, -1, 1}, item);
  uint16_t flags = 0;
  EXPECT_EQ(KivStaff(1, 2, 2000).CurrClef(&flags), kBass);
  EXPECT_EQ(flags, kClefItemResized);
  EXPECT_EQ(KivStaff(1, 2, 0).CurrClef(), kTreble);
  // A staff shown transposed with its own transposition clef has that.
  auto staff = *ReadRecord<EDTStaffSpec2014>(doc.Records(), tags::kStaff, RecordKey{1, -1, 0});
  staff.transposition = kStaffTransposedClef | 7 << 6;
  staff.transpositionClef = kAlto;
  WriteRecord(doc.Records(), tags::kStaff, RecordKey{1, -1, 0}, staff);
  EXPECT_EQ(KivStaff(1, 2, 2000).CurrClef(&flags), kAlto);
  EXPECT_EQ(flags, 0);
  SetHolderClef(doc, 2, 1, 99);
  auto holder = Holder(doc, 2, 1);
  holder.flags |= kGfholdClefList;
  WriteRecord(doc.Records(), tags::kFrameHolder, RecordKey{2, 1, 0}, holder);
  EXPECT_EQ(KivStaff(2, 1, 0).CurrClef(), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivStaff::CurrClef->LoadEffectiveAt() failed to find a clef.");
}

TEST_F(KivClefChangeTest, ACopiedClefGoesOnIntoTheFollowingMeasuresOfItsSpan) {
  standin::Document& doc = standin::Score().Staves(2).Measures(5).Build(host);
  // Staff 1: a bass clef from the middle of measure 1 on; staff 2 treble, with an alto clef inside measure 4.
  standin::PutClefChanges(doc, 1, 1, {{0, kTreble}, {1024, kBass}});
  SetHolderClef(doc, 1, 2, kBass);
  SetHolderClef(doc, 1, 3, kBass);
  const uint16_t fourth = standin::PutClefChanges(doc, 2, 4, {{0, kTreble}, {2048, kAlto}});
  KivRegion source = RegionOf(1, 1, 3);
  KivRegion target = RegionOf(2, 2, 5);
  KivClefChange from(1, 1, 0, &source);
  KivClefChange to(2, 2, -1, &target);
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(to, from, KivMeas(1), KivMeas(2), 0));
  EXPECT_EQ(Items(doc, Holder(doc, 2, 2).clef), "0@0 3@1024") << "the change lands in measure 2";
  EXPECT_EQ(Holder(doc, 2, 3).clef, kBass) << "and goes on";
  EXPECT_EQ(Items(doc, fourth), "3@0 1@2048") << "up to the first measure with a list of its own";
  EXPECT_EQ(Holder(doc, 2, 5).clef, kTreble);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivClefChangeTest, WhichClefsAMeasureHoldsAndWhichACopyOrAClearingLeaves) {
  standin::Document& doc = Score();
  standin::PutClefChanges(doc, 1, 1, {{0, kTreble}, {1024, kBass}});
  SetHolderClef(doc, 1, 2, kBass);
  SetHolderClef(doc, 1, 3, kAlto);
  KivClefChange probe(1, 2);
  EXPECT_TRUE(probe.MeasHasThisOther(KivMeas(1))) << "the first measure; a list";
  EXPECT_FALSE(probe.MeasHasThisOther(KivMeas(2))) << "the bass clef goes on from measure 1";
  EXPECT_TRUE(probe.MeasHasThisOther(KivMeas(3))) << "a new clef";
  KivRegion second = RegionOf(1, 2, 2);
  EXPECT_TRUE(KivClefChange(1, 2, 0, &second).MeasHasThisOther(KivMeas(2))) << "the region's first measure";
  // A new clef inside a measure that repeats the clef before it is not written.
  KivClefChange same(1, 3, -1);
  same.SetClefIndex(kAlto);
  same.SetPosition(512);
  EXPECT_TRUE(same.SkipInTarget());
  same.SetClefIndex(kBass);
  EXPECT_FALSE(same.SkipInTarget());
  // Clearing keeps a measure's first clef where it goes on from before, and removes the clefs inside.
  KivClefChange inside(1, 1, 1), start(1, 1, 0), goesOn(1, 2), changes(1, 3);
  for (KivClefChange* clef : {&inside, &start, &goesOn, &changes}) ASSERT_EQ(clef->Load(), 1);
  EXPECT_FALSE(inside.KeepWhenClearing());
  EXPECT_TRUE(start.KeepWhenClearing());
  EXPECT_TRUE(goesOn.KeepWhenClearing());
  EXPECT_FALSE(changes.KeepWhenClearing());
  EXPECT_FALSE(inside.SkipRelink());
  EXPECT_TRUE(start.SkipRelink());
  EXPECT_EQ(inside.MeasPos(), 1024);
  EXPECT_EQ(changes.MeasNum(), 3);
  EXPECT_FALSE(start.IsSameMeasOther(goesOn, 0));
  EXPECT_TRUE(goesOn.IsSameMeasOther(inside, 0)) << "the same clef";
  EXPECT_FALSE(goesOn.IsSameMeasOther(KivMultimeasureRest(1), 0));
  EXPECT_EQ(
      PendingText(),
      "Internal Application Error at short __cdecl KivClefChange::IsSameMeasOther(const class KivMeasOther "
      "&,const long) const->dynamic_cast failed.");
  KivException::DiscardPending();
  KivRegion first = RegionOf(1, 1, 1);
  KivClefChange clearing(1, 1, 0, &first);
  ASSERT_EQ(clearing.CleanUpMeasure(KivMeas(1)), 1);
  EXPECT_FALSE(Holder(doc, 1, 1).flags & kGfholdClefList) << "the change inside is gone";
  EXPECT_EQ(ClefAt(1, 1, 2000), kTreble);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivClefChangeTest, AClefDefinitionCarriesItsShapeAndFontInItsImage) {
  const standin::Bytes mark = standin::ShapeData({{2, 0, 1, 1}}, {{0.25, 3, 1}}, 0x40);
  standin::Document& source = Score();
  standin::PutShape(source, 3, mark);
  auto drawn = *ReadRecord<EDTClefDef2012>(source.Records(), tags::kClefDef, RecordKey{5, -1, 0});
  drawn.flags = kClefDrawnFromShape;
  drawn.shape = 3;
  WriteRecord(source.Records(), tags::kClefDef, RecordKey{5, -1, 0}, drawn);
  auto lettered = *ReadRecord<EDTClefDef2012>(source.Records(), tags::kClefDef, RecordKey{6, -1, 0});
  lettered.flags = kClefOwnFont;
  lettered.font = 3;  // Arial
  WriteRecord(source.Records(), tags::kClefDef, RecordKey{6, -1, 0}, lettered);
  const auto image = [](uint16_t number) {
    KivClef clef(number);
    EXPECT_EQ(clef.Load(), 1);
    standin::Bytes bytes(SerializedSize(clef));
    EXPECT_EQ(GetSerialized(clef, bytes.data(), static_cast<uint32_t>(bytes.size()), 0), 1);
    return bytes;
  };
  const standin::Bytes shaped = image(5), fonted = image(6);

  standin::Document& target = Score();
  target.Fonts() = {u"Arial", u"Maestro", u"Times New Roman"};
  KivClef put(5);
  ASSERT_EQ(PutSerialized(put, shaped.data(), static_cast<uint32_t>(shaped.size())), 1);
  EXPECT_EQ(put.Record().middleCPosition, standin::kClefMiddleC[5]);
  ASSERT_GE(put.Record().shape, 1) << "the shape is made in this document";
  EXPECT_EQ(*standin::RecordOf(target, tags::kShape, {put.Record().shape, 0}), mark);
  KivClef font(6);
  ASSERT_EQ(PutSerialized(font, fonted.data(), static_cast<uint32_t>(fonted.size())), 1);
  EXPECT_EQ(font.Record().font, 1) << "Arial's number here";
  // A data block never brings a shape number with it.
  KivClef kept(5);
  kept.Record().shape = 7;
  kept.PutDataBlock(shaped.data() + 12, 20);
  EXPECT_EQ(kept.Record().shape, 7);
  // An image from a host older than 0x11000000 brings no dependents.
  KivClef old(6);
  old.SetVersion(0x10000000);
  EXPECT_EQ(old.PutSerializedDependentStruct(3, 2, nullptr, 0), 0);
  EXPECT_NE(PendingText().find("KivClef::PutSerializedDependentStruct"), std::string::npos);
}

}  // namespace
