// Omnibus's Change Lyric Number window as the user meets it, on a motet with lyrics (verse 1 "Glo-ri-a in"
// on the soprano's first four notes and the alto's first, verse 3 of five syllables; baselines for verse 1
// document-wide, on the soprano's staff and in systems of the score and of the soprano's part).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace omnibus_lyric_number_test {

using standin::DialogUser;

constexpr uint16_t kAlertDialog = 20001;
constexpr int32_t kAlertText = 3;
constexpr uint16_t kWindow = 21401;
constexpr int32_t kFromType = 1078;
constexpr int32_t kFromNumber = 1010;
constexpr int32_t kToType = 1081;
constexpr int32_t kToNumber = 1011;
constexpr int32_t kMoveBaselines = 1053;
constexpr uint32_t kVerses = standin::Tag("EvdS");
constexpr uint32_t kChoruses = standin::Tag("HcdS");

// Records by key: (cmper1, cmper2, inci) -> the two first words (a syllable's lyric and syllable; a
// baseline's value and lyric number).
using Keyed = std::map<std::tuple<int, int, int>, std::pair<int32_t, int32_t>>;

class OmnibusLyricNumber : public PluginTest {
 protected:
  OmnibusLyricNumber() : PluginTest("omnibus", u"Miscellaneous") {}

  void SetUp() override {
    std::string error;
    doc = standin::OpenDocumentFile(host, Fixture("documents/omnibus-lyrics.json"), &error);
    ASSERT_NE(doc, nullptr) << error;
  }
  DialogUser OpenWindow() {
    return PluginTest::OpenWindow(u"Change Lyric Number...", kWindow);
  }
  static void Fill(DialogUser& window, const char16_t* fromType, const char* from, const char16_t* toType,
                   const char* to) {
    window.Choose(kFromType, fromType);
    window.Type(kFromNumber, from);
    window.Choose(kToType, toType);
    window.Type(kToNumber, to);
  }
  Keyed Syllables(uint32_t tag) const {
    Keyed read;
    for (const standin::RecordKey& key : doc->Records().Keys(tag)) {
      const EDTLyric2011 r = *standin::ReadRecord<EDTLyric2011>(doc->Records(), tag, key);
      read[{key.cmper1, 0, key.inci}] = {r.lyric, r.syllable};
    }
    return read;
  }
  Keyed Baselines(uint32_t t, int16_t part = 0) const {
    const standin::RecordStore& records = doc->RecordsFor(t, part);
    Keyed read;
    for (const standin::RecordKey& key : records.Keys(t)) {
      const EDTBaseline r = *standin::ReadRecord<EDTBaseline>(records, t, key);
      read[{key.cmper1, key.cmper2, key.inci}] = {r.baseline, r.lyricNumber};
    }
    return read;
  }
  std::u16string Lyric(uint32_t tag, uint16_t number) const {
    for (const standin::RecordKey& key : doc->Records().Keys(tag))
      if (key.cmper1 == number) return standin::RawText(*doc, tag, number);
    return u"(none)";
  }

  standin::Document* doc = nullptr;
};

// Verse 1 onto verse 3, which has five syllables: asked first, the texts joined, the syllables renumbered
// from 6 in place; the document-wide and the staff's baselines copied, each system's moved (score and part).
TEST_F(OmnibusLyricNumber, AVerseMovedOntoAnotherIsJoinedToItsEndWithItsBaselines) {
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Items(kFromType), (std::vector<std::u16string>{u"Verse", u"Chorus", u"Section"}));
  EXPECT_TRUE(window.IsTicked(kMoveBaselines));
  std::string asked;
  host.TheUser().OnDialog(kAlertDialog, [&](DialogUser& d) {
    asked = Utf8(d.Text(kAlertText));
    d.Press(IDCANCEL);  // No
  });
  Fill(window, u"Verse", "1", u"Verse", "3");
  window.Press(IDOK);
  EXPECT_EQ(asked,
            "Lyrics already exist for number 3. Do you wish to move the lyrics of number 1 to the end of "
            "number 3?");
  EXPECT_EQ(Lyric(standin::Tag("evxt"), 1), u"Glo-ri-a in") << "No changes nothing";
  EXPECT_TRUE(host.KeptEdits().empty());

  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });  // Yes
  window.Press(IDOK);
  EXPECT_EQ(Lyric(standin::Tag("evxt"), 3), u"one two three four five\r\rGlo-ri-a in");
  EXPECT_EQ(Lyric(standin::Tag("evxt"), 1), u"(none)");
  EXPECT_EQ(Syllables(kVerses), (Keyed{{{1, 0, 0}, {3, 6}},
                                       {{2, 0, 0}, {3, 7}},
                                       {{3, 0, 0}, {3, 8}},
                                       {{4, 0, 0}, {3, 9}},
                                       {{11, 0, 0}, {3, 6}},
                                       {{1, 0, 1}, {3, 1}},
                                       {{2, 0, 1}, {3, 2}},
                                       {{3, 0, 1}, {3, 3}},
                                       {{4, 0, 1}, {3, 4}},
                                       {{5, 0, 0}, {3, 5}}}));
  EXPECT_EQ(
      Baselines(standin::Tag("vBtd")),
      (Keyed{{{0, 0, 0}, {-60, 1}}, {{0, 0, 1}, {-60, 3}}, {{0, 1, 0}, {-70, 1}}, {{0, 1, 1}, {-70, 3}}}));
  EXPECT_EQ(Baselines(standin::Tag("vbtd")), (Keyed{{{1, 1, 0}, {-80, 3}}, {{2, 2, 0}, {-90, 3}}}));
  EXPECT_EQ(Baselines(standin::Tag("vbtd"), 1), (Keyed{{{2, 1, 0}, {-100, 3}}}));
  EXPECT_EQ(Utf8(host.KeptEdits()), std::vector<std::string>{"Change Lyric Number"});
  EXPECT_EQ(host.OpenEdits(), 0);
  window.Press(IDCANCEL);
}

// Verse 3 to chorus 2 (none yet): no question; every syllable recreated under the chorus's tag on its entry
// and the verse's record deleted (verse 1 stays); without Move Baselines the baselines stay.
TEST_F(OmnibusLyricNumber, ALyricMovedToAnotherKindIsRecreatedUnderItsTag) {
  const Keyed baselines = Baselines(standin::Tag("vBtd"));
  DialogUser window = OpenWindow();
  window.Click(kMoveBaselines);
  Fill(window, u"Verse", "3", u"Chorus", "2");
  window.Press(IDOK);
  EXPECT_TRUE(host.Alerts().empty());
  EXPECT_EQ(Lyric(standin::Tag("hcxt"), 2), u"one two three four five");
  EXPECT_EQ(Lyric(standin::Tag("evxt"), 3), u"(none)");
  EXPECT_EQ(Syllables(kChoruses), (Keyed{{{1, 0, 0}, {2, 1}},
                                         {{2, 0, 0}, {2, 2}},
                                         {{3, 0, 0}, {2, 3}},
                                         {{4, 0, 0}, {2, 4}},
                                         {{5, 0, 0}, {2, 5}}}));
  EXPECT_EQ(Syllables(kVerses), (Keyed{{{1, 0, 0}, {1, 1}},
                                       {{2, 0, 0}, {1, 2}},
                                       {{3, 0, 0}, {1, 3}},
                                       {{4, 0, 0}, {1, 4}},
                                       {{11, 0, 0}, {1, 1}}}));
  EXPECT_EQ(Baselines(standin::Tag("vBtd")), baselines);

  // The window remembers its choices while the host runs.
  window.Press(IDCANCEL);
  DialogUser again = OpenWindow();
  EXPECT_EQ(again.Text(kFromNumber), u"3");
  EXPECT_EQ(again.Text(kToNumber), u"2");
  EXPECT_FALSE(again.IsTicked(kMoveBaselines));
  again.Press(IDCANCEL);
}

// What can't be moved is told and changes nothing: the same lyric, a number below 1, a lyric whose text is
// empty or missing.
TEST_F(OmnibusLyricNumber, NothingToMoveIsToldAndChangesNothing) {
  standin::RecordKey empty = doc->Records().Keys(standin::Tag("evxt")).front();
  empty.cmper1 = 2;
  doc->Records().Put(standin::Tag("evxt"), empty, standin::TextUnits(u""));
  const std::string before = standin::DocumentText(*doc);
  DialogUser window = OpenWindow();
  struct Case {
    const char16_t* fromType;
    const char* from;
    const char16_t* toType;
    const char* to;
    const char* told;
  };
  for (const Case& c : {
           Case{u"Verse", "2", u"Verse", "2", "Invalid From and To numbers or From and To are the same."},
           Case{u"Verse", "0", u"Chorus", "1", "Invalid From and To numbers or From and To are the same."},
           Case{u"Verse", "2", u"Chorus", "2", "No lyrics exist for number 2. No action taken."},
           Case{u"Section", "1", u"Verse", "4", "No lyrics exist for number 1. No action taken."},
       }) {
    host.ClearAlerts();
    Fill(window, c.fromType, c.from, c.toType, c.to);
    window.Press(IDOK);
    ASSERT_EQ(host.Alerts().size(), 1u) << c.from << " " << c.to;
    EXPECT_NE(Utf8(host.Alerts().back().text).find(c.told), std::string::npos)
        << Utf8(host.Alerts().back().text);
  }
  EXPECT_EQ(standin::DocumentText(*doc), before);
  EXPECT_TRUE(host.KeptEdits().empty());
  window.Press(IDCANCEL);
}

// A write refused anywhere in the move takes back every write before it.
TEST_F(OmnibusLyricNumber, ARefusedWriteLeavesTheLyricsAsTheyWere) {
  const std::string before = standin::DocumentText(*doc);
  DialogUser window = OpenWindow();
  Fill(window, u"Verse", "1", u"Chorus", "1");
  // Made: the chorus's text, five syllables, two staff and three system baselines; deleted: five syllables,
  // three system baselines, the verse's text.
  for (const char* call : {"FX_CreateEData", "FX_DeleteEData"}) {
    for (int nth : {1, 5, 9}) {
      host.ArmFailure(call, nth);
      window.Press(IDOK);
      EXPECT_TRUE(host.Failed()) << call << " " << nth;
      host.ArmFailure(call, 0);
      EXPECT_EQ(standin::DocumentText(*doc), before) << call << " " << nth;
      EXPECT_EQ(host.OpenEdits(), 0);
    }
  }
  window.Press(IDCANCEL);
}

// The host calls of a move stay near its floor (what a move costs whatever its lyric aside): each syllable
// read once and each record written once (a syllable's new record and the old one's removal); the score's
// systems and staves that hold no baseline of either lyric cost nothing. Verse 1 on the first measures of
// three staves (a syllable on each staff's first note) moved to chorus 1 with its baselines.
TEST_F(OmnibusLyricNumber, AMovesHostCallsStayNearItsFloor) {
  constexpr int kStaves = 3;
  constexpr int64_t kLyricCallsBound = 3;  // floors
  host.CloseDocument(doc->Id());
  doc = nullptr;
  const auto callsAndFloor = [this](int measures, int sung) {
    standin::Score score;
    score.Staves(kStaves).Measures(measures);
    std::vector<int32_t> sungEntries;
    for (int staff = 1; staff <= kStaves; ++staff)
      for (int m = 1; m <= measures; ++m) {
        const int32_t first = 1000 * staff + 10 * m;
        const std::string lyric = m <= sung ? "{100000}" : "";
        score.Music(staff, m, "4:c5" + lyric + "@" + std::to_string(first) + " 4:d5 2:e5");
        if (m <= sung) sungEntries.push_back(first);
      }
    standin::Document& built = score.Build(host);
    built.Records().Put(standin::Tag("evxt"), standin::KeyOf(standin::Tag("evxt"), {1}),
                        standin::TextUnits(u"la la la la"));
    uint16_t syllable = 0;
    for (const int32_t entry : sungEntries) {
      EDTLyric2011 record{};
      record.lyric = 1;
      record.syllable = static_cast<uint16_t>(1 + syllable++ % 4);
      standin::WriteRecord(built.Records(), kVerses, standin::KeyOf(kVerses, {entry, 0}), record);
    }
    DialogUser window = OpenWindow();
    Fill(window, u"Verse", "1", u"Chorus", "1");
    const standin::Document::Snapshot before = built.TakeSnapshot();
    host.ClearCalls();
    window.Press(IDOK);
    const auto calls = static_cast<int64_t>(host.CallCount());
    const std::vector<std::string> kept = Utf8(host.KeptEdits());
    EXPECT_TRUE(!kept.empty() && kept.back() == "Change Lyric Number");
    EXPECT_EQ(built.Records().Keys(kChoruses).size(), sungEntries.size());
    int64_t written = WritesSince(built, before);  // made and changed; and deleted:
    for (const auto& [key, bytes] : before.records.Score()) written += built.Records().Score().count(key) == 0;
    window.Press(IDCANCEL);
    host.CloseDocument(built.Id());
    return std::make_pair(calls, static_cast<int64_t>(sungEntries.size()) + written);
  };
  const auto [calls4, floor4] = callsAndFloor(8, 4);
  const auto [calls8, floor8] = callsAndFloor(8, 8);
  EXPECT_LE(calls8 - calls4, kLyricCallsBound * (floor8 - floor4))
      << "calls " << calls8 - calls4 << ", floor " << floor8 - floor4 << " for four measures of syllables more";
  const auto [longer, longerFloor] = callsAndFloor(32, 8);
  EXPECT_EQ(longerFloor, floor8);
  EXPECT_EQ(longer, calls8) << "the systems of 24 measures more, without baselines";
}

}  // namespace
}  // namespace kivtest
