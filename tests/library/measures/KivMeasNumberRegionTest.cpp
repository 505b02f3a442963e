// Measure-number regions: a displayed number read back into its measure for each style, a measure typed by
// the user, a region deleted with its separately placed numbers, the serialized image and its version gate,
// and the separately placed numbers with their measure flag.
#include "library/measures/KivMeasNumberRegion.h"

#include <string>

#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/layout/KivLayoutRecordWrappers.h"
#include "library/layout/KivPartView.h"
#include "library/measures/KivMeas.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/MusicTags.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_meas_number_region_test {

using standin::NumberStyle;
using standin::RecordKey;
namespace tags = standin::tags;

// The helpers show a measure's number as the host prints it, and the state of its records and
// flags, so that the tests can compare the wrappers' answers with the document itself.
class KivMeasNumberRegionTest : public kivtest::RecordTest {
 protected:
  // Formats into a local buffer of 64 units and returns a string of its own, so nothing refers to
  // the buffer afterwards.
  static std::u16string Shown(int16_t measure) {
    char16_t text[64];
    return MeasureNumberString(measure, text, 64);
  }
  // Reads, changes and writes back the whole measure record, so its other flags are kept. The
  // measure must exist.
  static void LeaveOut(standin::Document& doc, int16_t measure) {
    auto record = standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, RecordKey{measure, -1, 0});
    record->flags14 |= kMeasureNotNumbered;
    standin::WriteRecord(doc.Records(), tags::kMeasure, RecordKey{measure, -1, 0}, *record);
  }
  // Reads from the current document, unlike Numbers, which is told which document to read.
  static uint16_t Flags12(int16_t measure) { return KivMeas(measure).Record().flags12; }
  // The separately placed numbers of a measure as "staff:region" in key order.
  static std::string Numbers(const standin::Document& doc) {
    // Each entry is written as cmper1/cmper2:regionId, so a number on staff 1 in measure 2
    // belonging to region 2 reads "1/2:2". Entries sharing a staff and measure follow in their
    // stored order.
    std::string text;
    for (const RecordKey& key : doc.Records().Keys(tags::kSeparateNumber)) {
      auto number = standin::ReadRecord<EDTMeasNumberSeparate25_4>(doc.Records(), tags::kSeparateNumber, key);
      if (!text.empty()) text += " ";
      text += std::to_string(key.cmper1) + "/" + std::to_string(key.cmper2) + ":" + std::to_string(number->regionId);
    }
    return text;
  }
};

TEST_F(KivMeasNumberRegionTest, EveryDisplayedNumberLeadsBackToItsMeasure) {
  // The offsets make the numbering cross awkward places. Letters from 24 begin at y, the 25th, and
  // soon need two symbols; octal from 5 begins 6, 7, 10; an offset of -8 begins at -7 and is still
  // negative at measure 11.
  const struct {
    const char* what;
    NumberStyle style;
    int16_t offset;
    std::u16string prefix, suffix;
  } styles[] = {
      {"plain", NumberStyle::Plain(), 0, u"", u""},
      {"plain with prefix and suffix, from 20", NumberStyle::Plain(), 19, u"m", u"."},
      {"letters", NumberStyle::Letters(), 24, u"", u""},
      {"repeated letters", NumberStyle::RepeatedLetters(), 24, u"(", u")"},
      {"repeated from zero", {u'a', 26, kNumberRegionRepeatedSymbols | kNumberRegionFromZero}, 24, u"", u""},
      {"octal", NumberStyle::Base(8), 5, u"", u"o"},
      {"negative numbers", NumberStyle::Plain(), -8, u"", u""},
  };
  for (const auto& s : styles) {
    SCOPED_TRACE(s.what);
    // Every style gets a new document, so the regions of one round cannot answer for the next.
    standin::Document& doc = standin::Score().Measures(12).Build(host);
    standin::PutNumberRegion(doc, 1, 1, 4, 0);
    // The end measure is exclusive: this region covers 4 to 11, just as region 1 above covers 1 to
    // 3.
    standin::PutNumberRegion(doc, 2, 4, 12, s.offset, s.style, s.prefix, s.suffix);
    LeaveOut(doc, 7);
    for (int16_t measure = 4; measure < 12; ++measure) {
      const std::u16string text = Shown(measure);
      int16_t found = 0;
      ASSERT_TRUE(KivMeasNumberRegion::FindMeasureByDisplayText(found, text.c_str(), text.size(), 2)) << measure;
      // A measure left out of the numbering shows the number of the measure before it.
      EXPECT_EQ(found, measure == 7 ? 6 : measure);
    }
    int16_t found = 0;
    // Letters mixed with a digit fit none of the styles. On failure the result variable keeps the
    // 0 it was given.
    EXPECT_FALSE(KivMeasNumberRegion::FindMeasureByDisplayText(found, u"zzz9", 4, 2));
    EXPECT_EQ(found, 0);
  }
}

TEST_F(KivMeasNumberRegionTest, ReadingADisplayText) {
  standin::Document& doc = standin::Score().Measures(40).Build(host);
  standin::PutNumberRegion(doc, 1, 1, 41, 0, NumberStyle::RepeatedLetters(), u"m.");
  KivMeasNumberRegion region(1);
  ASSERT_EQ(region.Load(), 1);
  // Set to true beforehand, so the check after the first call proves that a failed parse clears
  // it.
  bool inRange = true;
  EXPECT_EQ(region.ParseDisplayText(u"m.", 2, &inRange), 0) << "the prefix alone holds no number";
  EXPECT_FALSE(inRange);
  // Repeated letters count through the alphabet once for each extra letter: c is 3, so cc is 26 +
  // 3 = 29. With no offset and a region starting at measure 1, that is also the measure.
  EXPECT_EQ(region.ParseDisplayText(u"m.cc", 4, &inRange), 29);
  EXPECT_TRUE(inRange);
  // The text lacks the region's prefix, so it is rejected. The range answer is optional, and null
  // may be passed for it.
  EXPECT_EQ(region.ParseDisplayText(u"x.cc", 4, nullptr), 0);
  // With three units read, the text is "m.c", which is number 3.
  EXPECT_EQ(region.ParseDisplayText(u"m.cc", 3, nullptr), 3) << "only the length given is read";
  // Here zzz is 26 + 26 + 26 = 78. The measure is returned even though the region ends at 40, so a
  // caller has to look at the range answer as well.
  EXPECT_EQ(region.ParseDisplayText(u"m.zzz", 5, &inRange), 78);
  EXPECT_FALSE(inRange) << "measure 78 lies beyond the region";
  // Changed in the loaded record without a commit; parsing goes by the wrapper's record. With
  // counting from zero c is 2, so cc is 26 + 2 = 28.
  region.Record().flags |= kNumberRegionFromZero;
  EXPECT_EQ(region.ParseDisplayText(u"m.cc", 4, nullptr), 28);

  // A measure left out of the numbering before the number moves it one measure on.
  LeaveOut(doc, 3);
  // With measure 3 left out, measures 4, 5 and 6 carry the numbers 3, 4 and 5, so number 5 leads
  // to measure 6. Number 2 lies before the gap and does not move.
  EXPECT_EQ(region.MeasureFromNumber(5), 6);
  EXPECT_EQ(region.MeasureFromNumber(2), 2);
  EXPECT_EQ(region.MeasureFromNumber(-4), -4) << "before the region: the measures are not read";
}

TEST_F(KivMeasNumberRegionTest, AMeasureTypedByTheUser) {
  standin::Document& doc = standin::Score().Measures(20).Build(host);
  standin::PutNumberRegion(doc, 1, 1, 10, 7);               // measures 1-9 show 8-16
  standin::PutNumberRegion(doc, 2, 10, 21, 0, NumberStyle::Letters());  // measures 10-20 show a-k
  // Plain text is first sought among the displayed numbers: "12" is 12 - 7 = 5 in region 1. "17"
  // is displayed nowhere, so it is taken as measure 17 itself. A leading # asks for the actual
  // measure, and a number with a colon limits the search to that region, which is why "1:c" and
  // "2:17" fail.
  const struct {
    std::u16string text;
    uint32_t answer;
    int16_t measure;
  } cases[] = {
      {u"12", 1, 5},   {u"#12", 1, 12}, {u"c", 1, 12},     {u"2:c", 1, 12},   {u"1:c", 0, 0},
      {u"1:9", 1, 2},  {u"2:17", 0, 0}, {u"17", 1, 17},   {u"#x", 0, 0},     {u"", 0, 0},
      {u"x:b", 0, 0},  {u"#99999", 0, 0},
  };
  for (const auto& c : cases) {
    // The wrapper starts at 0, and a refused text must leave it there, as the rows with answer 0
    // expect.
    KivMeas measure(0, false);
    EXPECT_EQ(measure.SetFromMeasureText(c.text.c_str(), c.text.size()), c.answer) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(static_cast<int16_t>(measure.Cmper1()), c.measure) << std::string(c.text.begin(), c.text.end());
  }
}

TEST_F(KivMeasNumberRegionTest, DeletingARegionTakesItsSeparateNumbers) {
  standin::Document& doc = standin::Score().Staves(3).Measures(4).Build(host);
  const uint16_t one = standin::PutNumberRegion(doc, 1, 1, 3);
  const uint16_t two = standin::PutNumberRegion(doc, 2, 3, 5);
  // Staff 1, measure 2 gets region 2's number ahead of two numbers of region 1, so the deletion
  // has to pass over the first and still take both that follow.
  standin::PutSeparateNumber(doc, 1, 2, two);
  standin::PutSeparateNumber(doc, 1, 2, one);
  standin::PutSeparateNumber(doc, 1, 2, one, kSeparateNumberParts);
  standin::PutSeparateNumber(doc, 3, 2, one);
  standin::PutSeparateNumber(doc, 2, 1, one);
  standin::PutSeparateNumber(doc, 2, 4, two);
  ASSERT_EQ(Numbers(doc), "1/2:2 1/2:1 1/2:1 2/1:1 2/4:2 3/2:1");

  KivMeasNumberRegion region(1);
  ASSERT_EQ(region.Load(), 1);
  // Forgets the calls made so far, so the count further down covers the deletion and the checks
  // after it, not the setup.
  host.ClearCalls();
  ASSERT_EQ(region.Delete(), 1);
  EXPECT_EQ(Numbers(doc), "1/2:2 2/4:2") << "every number of the region, the score's and the parts'";
  // An inci of -1 marks the wrapper as no longer having a stored record.
  EXPECT_EQ(region.Inci(), -1);
  EXPECT_EQ(standin::RecordOf(doc, tags::kNumberRegion, {1, 0}), nullptr);
  EXPECT_EQ(Flags12(1) & kMeasureSeparateNumbers, 0) << "measure 1 has none left";
  // Measure 2 lost three numbers but keeps the one of region 2, so its flag has to stay.
  EXPECT_EQ(Flags12(2) & kMeasureSeparateNumbers, kMeasureSeparateNumbers);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  // Six numbers were stored, so a single pass needs no more than about one step for each; a fresh
  // search after every deletion would go over this limit.
  EXPECT_LE(CallCount("FX_NextEData"), 6u) << "one walk over the numbers";

  // A number the host won't delete keeps the region.
  KivMeasNumberRegion second(2);
  ASSERT_EQ(second.Load(), 1);
  // The first deletion the host is asked for fails. The region has to survive it, or its remaining
  // numbers would refer to a region that is gone.
  host.ArmFailure("FX_DeleteEData", 1);
  EXPECT_EQ(second.Delete(), 0);
  EXPECT_NE(standin::RecordOf(doc, tags::kNumberRegion, {2, 0}), nullptr);
  EXPECT_EQ(Numbers(doc), "1/2:2 2/4:2");
}

TEST_F(KivMeasNumberRegionTest, TheHostGivesTheIdAndACopyKeepsItsOwn) {
  standin::Document& doc = standin::Score().Measures(4).Build(host);
  standin::PutNumberRegion(doc, 1, 1, 3, 0, NumberStyle::Plain(), u"a");
  KivMeasNumberRegion created(-1);
  created.Record().firstMeasure = 3;
  created.Record().endMeasure = 5;
  // This id already belongs to the first region. The commit must replace it with the number the
  // host assigns, so that record number and region id agree.
  created.Record().regionId = 1;
  ASSERT_EQ(created.Commit(), 1);
  EXPECT_EQ(created.Cmper1(), 2);
  EXPECT_EQ(created.RegionId(), 2);

  KivMeasNumberRegion first(1);
  ASSERT_EQ(first.Load(), 1);
  // The prefix and the measure range are taken over, the first measure going from 3 to 1, but the
  // id stays 2. Copying it would give two regions the same id.
  ASSERT_EQ(created.CopyAttributes(first), 1);
  EXPECT_EQ(created.RegionId(), 2);
  EXPECT_EQ(created.Prefix(), u"a");
  EXPECT_EQ(created.FirstMeasure(), 1);
  // A measure is not a number region, so the copy is refused with 0 and an error is left pending.
  KivMeas measure(1);
  EXPECT_EQ(created.CopyAttributes(measure), 0);
  EXPECT_NE(PendingText().find("dynamic_cast failed."), std::string::npos);
  (void)doc;
}

TEST_F(KivMeasNumberRegionTest, TheImageCarriesFontsByNameAndStaysOnItsSideOfTheHostVersionGate) {
  standin::Document& source = standin::Score().Measures(4).Build(host);
  source.Fonts() = {u"Maestro", u"Times New Roman", u"Arial"};
  standin::PutNumberRegion(source, 1, 1, 5, 0, NumberStyle::Letters(), u"bar ");
  KivMeasNumberRegion region(1);
  ASSERT_EQ(region.Load(), 1);
  // Changes the loaded record alone; the image is made from the wrapper, so no commit is needed.
  region.Record().score.font1 = 3;
  region.Record().parts.font3 = 2;
  std::vector<uint8_t> image(SerializedSize(region));
  ASSERT_EQ(GetSerialized(region, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
  // One record, one version word and six fonts add up to 8 entries.
  EXPECT_EQ(image[10], 8) << "the record, the version word and six fonts";

  standin::Document& target = standin::Score().Measures(4).Build(host);
  // Arial moves from number 3 to 1, while Times New Roman is 2 in both documents.
  target.Fonts() = {u"Arial", u"Times New Roman"};
  (void)target;
  KivMeasNumberRegion put(-1);
  ASSERT_EQ(PutSerialized(put, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(put.Record().score.font1, 1) << "Arial, by name";
  EXPECT_EQ(put.Record().parts.font3, 2);
  EXPECT_EQ(put.Record().score.font2, 0) << "a font of 0 stays 0";
  EXPECT_EQ(put.Prefix(), u"bar ");

  // The host version is shared by the whole module, so it is saved here and put back below;
  // otherwise later tests would run with the changed one.
  const uint32_t version = KivModule::HostVersion();
  KivModule::SetHostVersion(0x19000000);
  KivMeasNumberRegion older(-1);
  EXPECT_EQ(PutSerialized(older, image.data(), static_cast<uint32_t>(image.size())), 0)
      << "written on a host from 0x19400000, refused before it";
  EXPECT_EQ(KivException::Pending()->StringId(), IDS_KIV_ERR_SERIAL_VERSION_FINALE);
  KivException::DiscardPending();
  // Marks the region as written by an older host, so the next image falls on the other side of the
  // gate. The size is asked for again before the buffer is filled.
  region.SetVersion(0x19000000);
  image.assign(SerializedSize(region), 0);
  ASSERT_EQ(GetSerialized(region, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
  EXPECT_EQ(PutSerialized(older, image.data(), static_cast<uint32_t>(image.size())), 1);
  KivModule::SetHostVersion(version);
  // The image that was accepted a moment ago is refused once the newer version is back: the gate
  // closes in both directions.
  EXPECT_EQ(PutSerialized(older, image.data(), static_cast<uint32_t>(image.size())), 0) << "and the reverse";
  KivException::DiscardPending();

  older.SetVersion(0x10000000);
  // The length is in bytes: five letters and a terminator, two bytes each, make 12.
  EXPECT_EQ(older.PutSerializedDependentStruct(2, 2, u"Arial", 12), 0) << "fonts of a record before 0x11000000";
  EXPECT_EQ(KivException::Pending()->StringId(), IDS_KIV_ERR_SERIAL_VERSION_FINALE);
}

TEST_F(KivMeasNumberRegionTest, SeparateNumbersKeepTheirMeasuresFlag) {
  standin::Document& doc = standin::Score().Staves(2).Measures(3).Part(1, u"Flute").Build(host);
  const uint16_t id = standin::PutNumberRegion(doc, 1, 1, 4);
  KivMeasNumberRegion region(1);
  ASSERT_EQ(region.Load(), 1);
  // The arguments are staff, measure and inci; -1 stands for a number that is not stored yet.
  KivMeasNumberSeparate number(1, 2, -1);
  number.AssignToRegion(region, true);
  EXPECT_EQ(number.Record().flags, kSeparateNumberParts);
  // Hiding replaces the parts flag that the assignment set with the score flag; the two are not
  // combined.
  number.Hide();
  EXPECT_EQ(number.Record().flags, kSeparateNumberScore);
  // Committing the number also sets the flag in the record of measure 2.
  ASSERT_EQ(number.Commit(), 1);
  EXPECT_EQ(Flags12(2) & kMeasureSeparateNumbers, kMeasureSeparateNumbers);
  // Another region's number goes in first, so the search for this region has to move on to inci 1.
  standin::PutSeparateNumber(doc, 2, 2, id + 1);
  standin::PutSeparateNumber(doc, 2, 2, id);

  KivMeasNumberSeparate found(2, 2, 0);
  ASSERT_TRUE(found.LoadForRegion(region));
  EXPECT_EQ(found.Inci(), 1);
  // No number refers to region 9. The id is changed in the wrapper alone, and the failed search
  // resets the inci to -1.
  region.Record().regionId = 9;
  EXPECT_FALSE(found.LoadForRegion(region));
  EXPECT_EQ(found.Inci(), -1);

  // Removed on staff 1 the flag stays for staff 2's numbers; then gone with the last of them.
  ASSERT_EQ(number.Delete(), 1);
  EXPECT_EQ(number.Inci(), -1);
  EXPECT_EQ(Flags12(2) & kMeasureSeparateNumbers, kMeasureSeparateNumbers);
  KivMeasNumberSeparate a(2, 2, 0);
  ASSERT_EQ(a.Load(), 1);
  ASSERT_EQ(a.Delete(), 1);
  // Inci 0 is right once more: after the first number of this staff and measure is deleted, the
  // remaining one takes its place.
  KivMeasNumberSeparate b(2, 2, 0);
  ASSERT_EQ(b.Load(), 1);
  // With its reserved words, region id and flags at zero the record counts as empty, so Commit
  // deletes it instead of saving it, and the measure's flag goes with this last number.
  std::fill(std::begin(b.Record().reserved10), std::end(b.Record().reserved10), 0);
  b.Record().regionId = 0;
  b.Record().flags = 0;
  ASSERT_EQ(b.Commit(), 1) << "an empty number is deleted";
  EXPECT_EQ(Flags12(2) & kMeasureSeparateNumbers, 0);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");

  // The number as a part shows it.
  standin::PutSeparateNumber(doc, 1, 3, id);
  KivMeasNumberSeparate score(1, 3, 0);
  const KivPartView part(doc.Id(), 1);
  // The part has no record of its own yet, so it shows the score's number and the two agree.
  EXPECT_EQ(score.IsSameInView(part), 1);
  // Gives the part its own version of the record, the score's with a single word changed, which is
  // enough to make the views differ.
  standin::Records(doc).InPart(1).Put(tags::kSeparateNumber, {1, 3, 0},
                                      standin::WithWord(*standin::RecordOf(doc, tags::kSeparateNumber, {1, 3, 0}), 2, 40));
  EXPECT_EQ(score.IsSameInView(part), 0);
  EXPECT_EQ(KivMeasNumberSeparate(1, 1, 0).IsSameInView(part), 1) << "no number here";
  // The comparison has to look into the part, so it must also switch back before it returns.
  EXPECT_EQ(host.CurrentDocument()->CurrentPart(), 0) << "the score is current again";
}

TEST_F(KivMeasNumberRegionTest, TheRegionsPositionForANumber) {
  standin::Document& doc = standin::Score().Staves(1).Measures(8).Part(1, u"Flute").Build(host);
  standin::PutNumberRegion(doc, 1, 1, 9, 0, NumberStyle::Plain());
  standin::PutMultimeasureRest(doc, 6, 8);
  KivMeasNumberRegion region(1);
  ASSERT_EQ(region.Load(), 1);
  // The changes are made in the loaded region and not saved; the position functions read the
  // region they are handed.
  EDTMeasNumberRegion25_4& r = region.Record();
  // The score block is cleared and each pair gets its own values, so a result shows at once which
  // pair was chosen.
  r.score = EDTMeasNumberBlock{};
  r.score.startOfSystem[0] = 1, r.score.startOfSystem[1] = 2;
  r.score.insideSystem[0] = 3, r.score.insideSystem[1] = 4;
  r.score.multimeasureRest[0] = 5, r.score.multimeasureRest[1] = 6;
  // Only the x values of the parts' block are set, so the cases for it expect a y of 0.
  r.parts.startOfSystem[0] = 11, r.parts.insideSystem[0] = 13, r.parts.multimeasureRest[0] = 15;
  KivStaffSystemBase system(1, 0);
  ASSERT_EQ(system.Load(), 1);
  // The layout decides where a system starts, so the first measure is read from the system and not
  // assumed.
  const int16_t first = system.Record().firstMeasure;
  // View 1 asks for the score's block, view 2 for the parts', and view 0 follows whichever is
  // current, here the score. Measure 6 begins the multimeasure rest and so takes the rest
  // position.
  const struct {
    int16_t measure, view;
    int16_t x, y;
  } cases[] = {{first, 1, 1, 2}, {static_cast<int16_t>(first + 1), 1, 3, 4}, {6, 1, 5, 6},
               {first, 2, 11, 0}, {6, 2, 15, 0}, {static_cast<int16_t>(first + 1), 0, 3, 4}};
  for (const auto& c : cases) {
    KivMeasNumberSeparate number(1, c.measure, 0);
    EXPECT_EQ(number.RegionPositionX(region, 1, c.view), c.x) << c.measure << " view " << c.view;
    EXPECT_EQ(number.RegionPositionY(region, 1, c.view), c.y) << c.measure << " view " << c.view;
  }
  // In a part, the parts' block unless the region says the score's serves parts.
  FX_SetCurrentPartID(1);
  KivMeasNumberSeparate number(1, static_cast<int16_t>(first + 1), 0);
  // With the part current, view 0 picks 13 from the parts' block; once the flag is set, the same
  // call gives the score's 3.
  EXPECT_EQ(number.RegionPositionX(region, 1, 0), 13);
  r.flags |= kNumberRegionScoreServesParts;
  EXPECT_EQ(number.RegionPositionX(region, 1, 0), 3);
  // The current part is state of the host, so the score is made current again at the end.
  FX_SetCurrentPartID(0);
}

}  // namespace
