// Pitches moved inside their key: chromatic, diatonic and enharmonic steps in major and minor keys, extra
// octaves and alterations, respelling (with and without simplify), pitches that can't be written, keys with
// other divisions of the octave, and keys of more than nine steps.
#include "library/measures/KivKeyPitch.h"

#include <string>
#include <vector>

#include "library/measures/KivKeyFormat.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_key_pitch_test {

// Moves pitches by intervals inside a key and checks the resulting step, alteration and flags. A
// pitch is a displacement in scale steps from the tonic plus an alteration in divisions of the
// octave. SetUp stores the key formats 3 to 6 that the key constants name, and the main test runs
// a table of cases against them. The later tests look at what the transposition rests on: which
// records a scale could read, its fifth, and the sizes of intervals.
constexpr uint16_t kC = 0;          // C major (and every major key: the arithmetic reads only its scale)
constexpr uint16_t kAMinor = 0x100;
// The low byte is a signed count, so 0xFD is -3.
constexpr uint16_t kEFlat = 0xFD;   // three flats
// For this and the next three keys the high byte is the format number, which must match the
// numbers SetUp stores.
constexpr uint16_t kMeantone = 3 << 8;   // 31 divisions, seven steps
constexpr uint16_t kTwoSteps = 4 << 8;   // 31 divisions, two steps of 18 and 13
constexpr uint16_t kTwelve = 5 << 8;     // 12 divisions, twelve steps
constexpr uint16_t kBroken = 6 << 8;     // seven steps, a map that names five

class KivKeyPitchTest : public kivtest::RecordTest {
 protected:
  // The base SetUp comes first. The format record for 6 is put after Build because it replaces the
  // one Build wrote; in the other order the mismatch with the map would be lost.
  void SetUp() override {
    kivtest::RecordTest::SetUp();
    standin::Document& doc = standin::Score()
                                 .KeyScale(3, 31, {0, 5, 10, 13, 18, 23, 28})
                                 .KeyScale(4, 31, {0, 18})
                                 .KeyScale(5, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
                                 .KeyScale(6, 12, {0, 2, 4, 5, 7})
                                 .Build(host);
    // Format 6 says seven steps; its map names five.
    standin::Records(doc).Put(standin::Tag("FKto"), {6, 0}, standin::WithWord(standin::Filled(12, 0), 2, 7));
  }
};

// One row of the table, filled by position, so the order of the fields matters. It holds the
// starting pitch, then the arguments of Transpose in their own order, then the expected pitch and
// flags.
struct Case {
  const char* what;
  uint16_t key;
  int16_t displacement, alteration;
  uint16_t mode;
  int16_t interval, quality;
  uint16_t simplify;
  int16_t octaves, extra;
  int16_t toDisplacement, toAlteration;
  uint16_t flags;
};

constexpr uint16_t kChromatic = KivKeyPitch::kChromatic;
constexpr uint16_t kDiatonic = KivKeyPitch::kDiatonic;
constexpr uint16_t kEnharmonic = KivKeyPitch::kEnharmonic;
constexpr uint16_t kRespelled = KivKeyPitch::kRespelled;
constexpr uint16_t kUnrepresentable = KivKeyPitch::kUnrepresentable;

// A chromatic move adds the interval's size in divisions, and the alteration makes up the
// difference from the step it lands on. D is step 1 at 2; a major tenth is 12 + 4 = 16, which
// makes 18. Step 10 lies at 12 + 5 = 17, so the alteration is 1. A diatonic move adds only steps
// and keeps the alteration.
TEST_F(KivKeyPitchTest, PitchesMoveInsideTheirKey) {
  // Alterations from -7 to 7 can be written. Beyond that the pitch moves to a neighbouring step:
  // +8 on C at 0 is 8, and from D at 2 that is +6. With two steps the next one lies at 18, so 8
  // becomes 8 - 18 = -10, which is outside the range as well. Simplify also moves pitches that
  // could be written, but C sharp stays, since from D it would be -1 and the sign would change.
  const Case cases[] = {
      {"C up a major third: E", kC, 0, 0, kChromatic, 2, 0, 0, 0, 0, 2, 0, 0},
      {"C up a minor third: E flat", kC, 0, 0, kChromatic, 2, -1, 0, 0, 0, 2, -1, 0},
      {"B up a minor second: C", kC, 6, 0, kChromatic, 1, -1, 0, 0, 0, 7, 0, 0},
      {"D up a major tenth: F sharp an octave up", kC, 1, 0, kChromatic, 9, 0, 0, 0, 0, 10, 1, 0},
      {"C down a major third: A flat", kC, 0, 0, kChromatic, -2, 0, 0, 0, 0, -2, -1, 0},
      {"C down a minor third (stored as -2, +1): A", kC, 0, 0, kChromatic, -2, 1, 0, 0, 0, -2, 0, 0},
      {"C down a perfect octave", kC, 0, 0, kChromatic, -7, 0, 0, 0, 0, -7, 0, 0},
      {"G up an augmented fourth in E flat major: the key's own steps don't matter", kEFlat, 4, 0, kChromatic, 3, 1,
       0, 0, 0, 7, 1, 0},
      {"A minor, tonic up a major third: C sharp", kAMinor, 0, 0, kChromatic, 2, 0, 0, 0, 0, 2, 1, 0},
      {"A minor, tonic up a minor sixth: F", kAMinor, 0, 0, kChromatic, 5, -1, 0, 0, 0, 5, 0, 0},
      {"diatonic: the alteration stays", kC, 0, 1, kDiatonic, 2, 0, 0, 0, 0, 2, 1, 0},
      {"diatonic in a minor key, down", kAMinor, 2, 0, kDiatonic, -3, 0, 0, 0, 0, -1, 0, 0},
      {"C enharmonically up: D double flat", kC, 0, 0, kEnharmonic, 1, 0, 0, 0, 0, 1, -2, 0},
      {"C enharmonically down: B sharp", kC, 0, 0, kEnharmonic, -1, 0, 0, 0, 0, -1, 1, 0},
      {"with simplify it comes back to C", kC, 0, 0, kEnharmonic, 1, 0, 1, 0, 0, 0, 0, kRespelled},
      {"extra octaves", kC, 0, 0, kDiatonic, 0, 0, 0, 2, 0, 14, 0, 0},
      {"extra octaves down", kC, 3, 0, kChromatic, 0, 0, 0, -1, 0, -4, 0, 0},
      {"an extra alteration", kC, 2, 0, kDiatonic, 0, 0, 0, 0, -1, 2, -1, 0},
      {"+8 is respelled upward", kC, 0, 6, kDiatonic, 0, 0, 0, 0, 2, 1, 6, kRespelled},
      {"-8 is respelled downward", kC, 3, -7, kDiatonic, 0, 0, 0, 0, -1, 2, -7, kRespelled},
      {"simplify: E sharp becomes F", kC, 2, 1, kDiatonic, 0, 0, 1, 0, 0, 3, 0, kRespelled},
      {"simplify: B double flat becomes A", kC, 6, -2, kDiatonic, 0, 0, 1, 0, 0, 5, 0, kRespelled},
      {"simplify stops where the sign would turn: C sharp stays", kC, 0, 1, kDiatonic, 0, 0, 1, 0, 0, 0, 1, 0},
      {"31 divisions: C up a major third", kMeantone, 0, 0, kChromatic, 2, 0, 0, 0, 0, 2, 0, 0},
      {"31 divisions: up a minor third lowers by the chromatic step, 2", kMeantone, 0, 0, kChromatic, 2, -1, 0, 0, 0,
       2, -2, 0},
      {"31 divisions: up a fifth of 18", kMeantone, 0, 0, kChromatic, 4, 0, 0, 0, 0, 4, 0, 0},
      {"31 divisions: C enharmonically up", kMeantone, 0, 0, kEnharmonic, 1, 0, 0, 0, 0, 1, -5, 0},
      {"31 divisions, simplified back", kMeantone, 1, -5, kDiatonic, 0, 0, 1, 0, 0, 0, 0, kRespelled},
      {"a step of 18 turns +8 into -10: it can't be written", kTwoSteps, 0, 8, kDiatonic, 0, 0, 0, 0, 0, 0, 8,
       kUnrepresentable},
      {"twelve steps, an interval of 9: an octave and a major third (16 divisions)", kTwelve, 0, 0, kChromatic, 9, 0,
       0, 0, 0, 9, 7, 0},
      {"twelve steps, an interval of 10: an octave and a fourth (17)", kTwelve, 0, 0, kChromatic, 10, 0, 0, 0, 0, 10,
       7, 0},
      {"twelve steps, an interval of 11: an octave and a fifth (19), respelled", kTwelve, 0, 0, kChromatic, 11, 0, 0,
       0, 0, 12, 7, kRespelled},
      {"twelve steps, the table's own octave", kTwelve, 0, 0, kChromatic, 7, 0, 0, 0, 0, 7, 5, 0},
      {"a map that names fewer steps than its format: nothing can be measured", kBroken, 0, 0, kChromatic, 2, 0, 0,
       0, 0, 0, 0, kUnrepresentable},
      {"a step beyond 16 bits", kC, 0, 0, kDiatonic, 0, 0, 0, 32767, 0, 0, 0, kUnrepresentable},
  };
  for (const Case& c : cases) {
    KivKeyPitch pitch(c.key, c.displacement, c.alteration);
    // The flags are compared as a whole, so a row that expects 0 also proves that the pitch was
    // not respelled.
    EXPECT_EQ(pitch.Transpose(c.mode, c.interval, c.quality, c.simplify, c.octaves, c.extra), c.flags) << c.what;
    // In rows that can't be written the two expected pitch columns are only fillers.
    if (c.flags & kUnrepresentable) continue;
    EXPECT_EQ(pitch.Displacement(), c.toDisplacement) << c.what;
    EXPECT_EQ(pitch.Alteration(), c.toAlteration) << c.what;
  }
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivKeyPitchTest, KeysWhoseRecordsCantBeRead) {
  // This is the document SetUp built, so formats 7 and 8 are added beside 3 to 6. Both get a
  // format record with their divisions at byte 0, and neither gets a step map.
  standin::Document& doc = *host.CurrentDocument();
  standin::Records(doc)
      .Put(standin::Tag("FKto"), {7, 0}, standin::WithWord(standin::Filled(12, 0), 0, 31))
      .Put(standin::Tag("FKto"), {8, 0}, standin::WithWord(standin::Filled(12, 0), 0, 12));
  // UnreadTag is 0 when the scale got all it needs, and otherwise the tag of the record it lacked.
  EXPECT_EQ(KivKeyScale(kC).UnreadTag(), 0u);
  EXPECT_EQ(KivKeyScale(kMeantone).UnreadTag(), 0u);
  EXPECT_EQ(KivKeyScale(9 << 8).UnreadTag(), standin::Tag("FKto")) << "no format";
  EXPECT_EQ(KivKeyScale(7 << 8).UnreadTag(), standin::Tag("MKto")) << "31 divisions without their steps";
  EXPECT_EQ(KivKeyScale(8 << 8).UnreadTag(), 0u) << "twelve divisions without a map: the major scale's steps";
  EXPECT_EQ(KivKeyScale(8 << 8).Positions(), (std::vector<int16_t>{0, 2, 4, 5, 7, 9, 11}));
  // A map shorter than its octave was read only in part.
  standin::Records(doc).Put(standin::Tag("MKto"), {7, 0}, standin::Filled(12, 0));
  // One record of 12 bytes can't cover 31 divisions, so the map still counts as unread. Each check
  // makes a new scale, which is why this one sees the map just put.
  EXPECT_EQ(KivKeyScale(7 << 8).UnreadTag(), standin::Tag("MKto"));
  EXPECT_EQ(PendingText(), "") << "nothing raised: the caller decides";
}

TEST_F(KivKeyPitchTest, TheFifthAndTheIntervalTable) {
  // The same rounding gives 12 x 0.58496 = 7.02, so 7. The 31-division result, 18, is also where
  // the fifth step of that scale lies.
  EXPECT_EQ(KivKeyScale(kC).Fifth(), 7);
  EXPECT_EQ(KivKeyScale(kMeantone).Fifth(), 18) << "round(31 x 0.58496)";
  EXPECT_EQ(KivKeyScale(kMeantone).Divisions(), 31);
  std::vector<int64_t> twelve;
  // Past the table an interval is split into octaves and a rest: 9 is 7 + 2, which gives 12 + 4 =
  // 16, and 11 is 7 + 4, which gives 12 + 7 = 19. Index 8 is still in the table and gives 1, not
  // the 14 of a major ninth.
  for (int t = 0; t <= 11; ++t) twelve.push_back(KivKeyPitch::IntervalSize(t, 7, 12));
  EXPECT_EQ(twelve, (std::vector<int64_t>{0, 2, 4, 5, 7, 9, 11, 12, 1, 16, 17, 19}))
      << "the table's nine entries (the eighth the octave, the ninth the chromatic unison), then octaves and "
         "the interval within the octave";
}

}  // namespace
