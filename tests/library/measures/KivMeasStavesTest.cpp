// What a measure says about one staff: whether it shows a key signature and whether it counts as empty.
#include <cstring>
#include <functional>
#include <string>

#include "library/base/KivFx.h"
#include "library/measures/KivMeas.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_meas_staves_test {

constexpr uint32_t kMeasureTag = standin::Tag("SMOS");
constexpr uint32_t kStaffTag = standin::Tag("SIOS");
constexpr uint32_t kBarlinePrefsTag = standin::Tag("BOfp");

class KivMeasStaves : public kivtest::RecordTest {
 protected:
  void ChangeMeasure(int16_t measure, const std::function<void(EDTMeasureSpec2014&)>& change) {
    auto record = *standin::ReadRecord<EDTMeasureSpec2014>(doc_->Records(), kMeasureTag, {measure, -1, 0});
    change(record);
    standin::WriteRecord(doc_->Records(), kMeasureTag, {measure, -1, 0}, record);
  }
  void ChangeStaff(int16_t staff, const std::function<void(EDTStaffSpec2014&)>& change) {
    auto record = *standin::ReadRecord<EDTStaffSpec2014>(doc_->Records(), kStaffTag, {staff, -1, 0});
    change(record);
    standin::WriteRecord(doc_->Records(), kStaffTag, {staff, -1, 0}, record);
  }
  // Which of the measures 1..5 show staff 1's key: "x" shown, "." not.
  static std::string KeysShown() {
    std::string shown;
    for (int16_t m = 1; m <= 5; ++m) shown += KivMeas(m).InstHasVisibleKeySig(1) ? 'x' : '.';
    return shown;
  }

  standin::Document* doc_ = nullptr;
};

TEST_F(KivMeasStaves, AKeyIsShownWhereItBeginsOrChanges) {
  // Two sharps, none from measure 3, one flat in measure 5.
  doc_ = &standin::Score().Staves(1).Measures(5).Key(2).Key(3, 0).Key(5, -1).Build(host);
  EXPECT_EQ(KeysShown(), "x.x.x");
  ChangeMeasure(2, [](EDTMeasureSpec2014& m) { m.flags14 |= 0x0800; });
  EXPECT_EQ(KeysShown(), "xxx.x") << "measure 2 always shows its key";
  ChangeMeasure(4, [](EDTMeasureSpec2014& m) { m.keyless[0] = 1; });
  EXPECT_EQ(KeysShown(), "xxx.x") << "a keyless measure after a key without accidentals changes nothing";
  ChangeMeasure(5, [](EDTMeasureSpec2014& m) { m.flags12 |= 0x0020; });
  EXPECT_EQ(KeysShown(), "xxx..") << "measure 5 hides its key";

  // The barline options that show every key override hiding and keyless measures.
  auto prefs = *standin::ReadRecord<EDTBarlinePrefs26_2>(doc_->Records(), kBarlinePrefsTag, {0, -1, 0});
  prefs.bytes[14] = 1;
  standin::WriteRecord(doc_->Records(), kBarlinePrefsTag, {0, -1, 0}, prefs);
  EXPECT_EQ(KeysShown(), "xxx.x");
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivMeasStaves, AKeylessOrHidingStaffShowsNoKey) {
  doc_ = &standin::Score().Staves(1).Measures(5).Key(2).Build(host);
  ChangeMeasure(2, [](EDTMeasureSpec2014& m) { m.keyless[1] = 1; });
  EXPECT_EQ(KeysShown(), "xxx..") << "going keyless and coming back are both changes of key";
  ChangeStaff(1, [](EDTStaffSpec2014& s) { s.flags22 |= 0x0020; });
  EXPECT_EQ(KeysShown(), ".....");
  ChangeStaff(1, [](EDTStaffSpec2014& s) {
    s.flags22 = 0;
    s.flags132 |= 0x0001;
  });
  EXPECT_EQ(KeysShown(), ".....") << "a keyless staff";
}

TEST_F(KivMeasStaves, AStaffMeasureCountsAsEmptyUnlessItShowsMusic) {
  doc_ = &standin::Score().Staves(2).Measures(1).Part(1, u"Both").Music(1, 1, "4 4 4 4").Build(host);
  const KivMeas measure(1);
  EXPECT_FALSE(measure.StaffMeasureCountsAsEmpty(1));
  EXPECT_TRUE(measure.StaffMeasureCountsAsEmpty(2));
  const struct {
    uint16_t notation, display;
    bool score, part;  // empty in the score, in the part
  } cases[] = {
      {0x2003, 0x0000, false, false},  // notation 3: never inside a rest
      {0x2001, 0x8000, false, false},  // notation 1, even when not shown
      {0x2000, 0x8000, true, true},    // not shown anywhere
      {0x2000, 0x4000, true, false},   // shown in the parts only
      {0x2005, 0x0000, true, true},    // notation 5 shows no music
  };
  for (const auto& c : cases) {
    ChangeStaff(1, [&](EDTStaffSpec2014& s) {
      s.notation = c.notation;
      s.display = c.display;
    });
    EXPECT_EQ(measure.StaffMeasureCountsAsEmpty(1), c.score) << std::hex << c.notation << " " << c.display;
    FX_SetCurrentPartID(1);
    EXPECT_EQ(KivMeas(1).StaffMeasureCountsAsEmpty(1), c.part) << std::hex << c.notation << " " << c.display;
    FX_SetCurrentPartID(0);
  }
  EXPECT_FALSE(KivException::IsPending());
}

}  // namespace
