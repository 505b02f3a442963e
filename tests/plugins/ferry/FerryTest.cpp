// Ferry as the user meets it: the window opens from the plug-in menu with the stored settings (a fresh
// installation's, or an older record's brought up to date), the selection it was chosen with as the source;
// Set Source and Paste onto another selection by elapsed time (over barlines, the source's staves reused in
// turn, its span repeated, hidden layers left alone, from another part and from another open document), each
// option pasting its kind and nothing else; the source checked before each paste; Clear and Relink; the
// option dialogs; each command one undoable edit, cancelled whole when a step fails or the user cancels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "library/host/KivFrameRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/Host.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/MusicNotation.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordStore.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/Staves.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/copy/EntryDetailsTestSupport.h"
#include "tests/library/copy/MeasureItemsTestSupport.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace ferry_test {

using standin::DialogUser;

constexpr uint16_t kWindow = 20500;
// The host calls a paste may make, in floors of its run (APastesHostCallsStayNearItsFloor): of articulations
// alone, and of tuplets and articulations (two passes, the second inside the first). Each entry's copy reads
// the records of a kind it writes before it writes them, to take them back when a later write is refused.
constexpr double kPasteCallsBound = 2.4;
constexpr double kTwoPassPasteCallsBound = 3.2;
constexpr uint16_t kOptions = 20501;
constexpr uint16_t kStemBeam = 20502;
constexpr uint16_t kNoteAlt = 20503;
constexpr uint16_t kAlertDialog = 20001;
enum Control : int32_t {
  kPaste = 1001,
  kClear = 1002,
  kCollapse = 1003,
  kSetSource = 1004,
  kSource = 1005,
  kBeatCharts = 1006,
  kClefs = 1007,
  kMeasureExpressions = 1008,
  kMeasureShapes = 1009,
  kCopyableStyles = 1010,
  kOtherStyles = 1011,
  kTexts = 1012,
  kMeasureWidth = 1013,
  kSpacing = 1014,
  kArticulations = 1016,
  kChords = 1017,
  kNoteExpressions = 1018,
  kLyrics = 1019,
  kPositions = 1020,
  kNoteheadRelated = 1021,
  kNoteShapes = 1022,
  kStemBeamBox = 1023,
  kTuplets = 1024,
  kSingleValues = 1025,
  kSetAll = 1027,
  kSetNone = 1028,
  kOptionsButton = 1029,
  kRelink = 1030,
  kRhythm = 1031,
  kHiatus = 1032,
  kAttributesOnly = 1033,
  kExtraSpace = 1034,
  kStyleScope = 1035,
  kCloseAfter = 1036,
  kSecondPastes = 1037,
  kShiftSetsSource = 1038,
  kMatchWithin = 1039,
  kMatchWindow = 1040,
  kClearFirst = 1045,
  kSaveSettingsButton = 1046,
  kRelinkCurrent = 1047,
  kPrimaryAlterations = 1049,
  kNoteSizes = 1060,
  kClearIfMissing = 1061,
  kStemSetAll = 1062,
  kStemSetNone = 1063,
  kTies = 1068,
  kTieAlterations = 1069,
  kNoteSetNone = 1071,
};
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Ferry";
constexpr char kValue[] = "VLCF20500";
constexpr char kSavedSettings[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";
constexpr uint32_t kArticulationTag = standin::Tag("MIde");

// The record of a fresh installation, word by word (offsets 0-110).
standin::Bytes Defaults() {
  standin::Bytes bytes(112, 0);
  for (const auto& [offset, value] : std::vector<std::pair<std::size_t, uint16_t>>{
           {0, 112}, {8, 1}, {24, 1}, {26, 256}, {76, 1}, {100, 1}})
    bytes = standin::WithWord(bytes, offset, value);
  return bytes;
}
// A settings record: nothing selected (no tuplets either), with words changed (offset, value).
standin::Bytes Config(std::initializer_list<std::pair<std::size_t, uint16_t>> changes) {
  standin::Bytes bytes = standin::WithWord(Defaults(), 8, 0);
  for (const auto& [offset, value] : changes) bytes = standin::WithWord(bytes, offset, value);
  return bytes;
}
// A saved setting of Ferry: the 160-byte header (its name, the skip-dialog and submenu flags) and the record.
standin::Bytes SavedSetting(const std::string& name, uint16_t skipDialog, uint16_t submenu,
                            const standin::Bytes& config) {
  standin::Bytes record(160, 0);
  record.insert(record.end(), config.begin(), config.end());
  record = standin::WithWord(record, 0, static_cast<uint16_t>(record.size()));
  record = standin::WithWord(record, 2, 160);
  std::memcpy(record.data() + 8, name.data(), name.size());
  record = standin::WithWord(record, 138, skipDialog);
  record = standin::WithWord(record, 140, 1);
  return standin::WithWord(record, 142, submenu);
}
// Its fields are unsigned (a count of 65535 is the most).
uint16_t Field(const standin::Bytes& record, std::size_t offset) {
  return static_cast<uint16_t>(record[offset] | record[offset + 1] << 8);
}

// The tags of the records that differ between two stores.
std::set<std::string> ChangedTags(const standin::RecordStore& before, const standin::RecordStore& after) {
  std::set<std::string> tags;
  const std::string diff = standin::DiffStores(before, after);
  std::size_t at = 0;
  while (at < diff.size()) {
    const std::size_t end = std::min(diff.find('\n', at), diff.size());
    const std::string line = diff.substr(at, end - at);
    at = end + 1;
    // "+ 'MIde' (1, 0) ..." or "+ 0x45035450 (11, 0) ...": the tag, without its quotes.
    const std::size_t key = line.find(" (");
    if (line.size() < 3 || key == std::string::npos) continue;
    std::string tag = line.substr(2, key - 2);
    if (tag.size() >= 2 && tag.front() == '\'') tag = tag.substr(1, tag.size() - 2);
    tags.insert(tag);
  }
  return tags;
}

// An option's case: the settings' words it changes and the tags of the records a paste with them changes.
struct KindCase {
  const char* what;
  std::vector<std::pair<std::size_t, uint16_t>> config;
  std::set<std::string> tags;
};

class FerryTest : public PluginTest {
 protected:
  FerryTest() : PluginTest("ferry") {}

  // Stores the settings, then chooses Ferry with the source selected.
  DialogUser OpenWith(const standin::Bytes& config, standin::Document& doc, const std::string& source) {
    standin::win::RegistrySetValue(kSection, kValue, config);
    Select(doc, source);
    return OpenWindow(u"Ferry...", kWindow);
  }
  // Selects the target and presses Paste.
  void PasteOnto(DialogUser& window, standin::Document& doc, const std::string& target) {
    Select(doc, target);
    window.Press(kPaste);
  }
  // Each case on a fresh document: the source pasted onto the target with the case's settings, nothing told,
  // exactly the case's tags changed.
  void ExpectPastedKinds(const std::vector<KindCase>& cases, standin::Document& (*build)(standin::Host&),
                         const std::string& source, const std::string& target) {
    for (const KindCase& c : cases) {
      standin::Document& doc = build(host);
      const standin::RecordStore before = doc.Records();
      standin::Bytes config = Config({});
      for (const auto& [offset, value] : c.config) config = standin::WithWord(config, offset, value);
      DialogUser window = OpenWith(config, doc, source);
      PasteOnto(window, doc, target);
      window.Press(IDCANCEL);
      EXPECT_TRUE(host.Alerts().empty()) << c.what;
      EXPECT_EQ(ChangedTags(before, doc.Records()), c.tags) << c.what;
      host.CloseDocument(doc.Id());
    }
  }
  static standin::Bytes Stored() { return StoredValue(kSection, kValue); }
  // The entries that carry an articulation record.
  static std::set<uint32_t> Articulated(const standin::Document& doc) {
    std::set<uint32_t> entries;
    for (const standin::RecordKey& key : doc.Records().Keys(kArticulationTag))
      entries.insert(static_cast<uint32_t>(key.cmper1));
    return entries;
  }
  // An articulation definition (1) and articulations on the source entries given.
  static void Articulate(standin::Document& doc, std::initializer_list<uint32_t> entries) {
    standin::Records(doc).Put(standin::Tag("XI\4O"), {1, 0},
                              standin::ArticulationDefinition({.mainChar = 0xE4A0, .mainFont = 1, .placement = 4}));
    for (uint32_t entry : entries) {
      standin::Records(doc).Put(kArticulationTag, {static_cast<int32_t>(entry), 0}, Words(14, {1, 5}));
      SetEntryFlags(doc, entry, kEntryArticulations);
    }
  }
  static void SetEntryFlags(standin::Document& doc, uint32_t entry, uint32_t flags) {
    for (const auto& [key, frame] : doc.Frames().All())
      for (std::size_t i = 0; i < frame.entries.size(); ++i)
        if (frame.entries[i].entryNumber == entry) {
          std::vector<EXENTRY> entries = frame.entries;
          entries[i].flags |= flags;
          doc.Frames().Put(key, std::move(entries), frame.number);
          return;
        }
  }
  // Two staves: measures 1-2 in 4/4 hold the source (quarters 1-4, then 5-7: two quarters and a half on
  // staff 1; 11-17 the same on staff 2), measures 3-8 in 3/4 quarters (staff 1: 101-118, staff 2: 201-218).
  standin::Document& Quarters(std::vector<int16_t> parts = {}) {
    standin::Score score;
    score.Staves(2).Measures(8).Time(4, 4).Parts(std::move(parts));
    for (int measure = 3; measure <= 8; ++measure) score.Time(measure, 3, 4);
    score.Music(1, 1, "4@1 4@2 4@3 4@4").Music(1, 2, "4@5 4@6 2@7");
    score.Music(2, 1, "4@11 4@12 4@13 4@14").Music(2, 2, "4@15 4@16 2@17");
    for (int staff = 1; staff <= 2; ++staff)
      for (int measure = 3; measure <= 8; ++measure) {
        const int first = staff * 100 + (measure - 3) * 3 + 1;
        score.Music(staff, measure, "4@" + std::to_string(first) + " 4@" + std::to_string(first + 1) + " 4@" +
                                        std::to_string(first + 2));
      }
    return score.Build(host);
  }
};

TEST_F(FerryTest, AFreshInstallationAndEveryOlderRecordGetTheDefaultsTheyLack) {
  standin::Document& doc = Quarters();
  DialogUser window = OpenWindow(u"Ferry...", kWindow);
  EXPECT_EQ(window.Title(), u"Ferry v6.10");
  EXPECT_TRUE(window.IsTicked(kTuplets));
  EXPECT_FALSE(window.IsTicked(kArticulations));
  EXPECT_EQ(Shown(window, kStyleScope), u"Current Part/Score");
  EXPECT_EQ(window.Text(kSource), u"") << "no selection: no source";
  EXPECT_FALSE(window.IsEnabled(kPaste));
  window.Press(IDCANCEL);
  EXPECT_EQ(Stored(), Defaults()) << "exactly the defaults";

  const struct Older {
    std::size_t size;
    std::vector<std::pair<std::size_t, uint16_t>> words;
    std::vector<std::pair<std::size_t, uint16_t>> expected;
    const char* what;
  } cases[] = {
      {56, {{24, 0}, {26, 100}, {44, 1}}, {{24, 0}, {26, 100}, {56, 1}, {76, 1}, {100, 1}, {104, 0}},
       "56 bytes with cross-staffing: notehead-related on, skip and rebeam on, match kept"},
      {56, {{44, 0}}, {{56, 0}}, "56 bytes without cross-staffing"},
      {104, {{60, 1}, {76, 0}, {100, 0}}, {{60, 1}, {76, 0}, {100, 0}, {104, 1}},
       "104 bytes: note sizes from notehead alterations, the rest kept"},
      {106, {{60, 1}, {104, 0}}, {{60, 1}, {104, 0}}, "106 bytes taken as they are"},
      {22, {{2, 1}}, {{2, 1}, {24, 1}, {26, 256}, {76, 1}, {100, 1}}, "22 bytes: matching from then on"},
      {120, {{110, 1}}, {{110, 1}}, "a longer record: its first 112 bytes"},
  };
  for (const Older& c : cases) {
    standin::Bytes old(c.size, 0);
    for (const auto& [offset, value] : c.words) old = standin::WithWord(old, offset, value);
    standin::win::RegistrySetValue(kSection, kValue, old);
    DialogUser again = OpenWindow(u"Ferry...", kWindow);
    again.Press(IDCANCEL);
    const standin::Bytes stored = Stored();
    ASSERT_EQ(stored.size(), 112u) << c.what;
    EXPECT_EQ(Field(stored, 0), 112) << c.what;
    for (const auto& [offset, value] : c.expected) EXPECT_EQ(Field(stored, offset), value) << c.what << " @" << offset;
  }
  (void)doc;
}

TEST_F(FerryTest, MusicLandsByElapsedTimeOverBarlinesAndTheSourceRepeatsToFillTheTarget) {
  standin::Document& doc = Quarters();
  Articulate(doc, {1, 3, 5});
  // Five beats of staff 1 onto twelve beats of 3/4 on staff 1.
  DialogUser window = OpenWith(Config({{10, 1}}), doc, "1:1.0-1:2.1023");
  EXPECT_NE(window.Text(kSource), u"");
  EXPECT_TRUE(window.IsEnabled(kPaste));
  PasteOnto(window, doc, "1:3.0-1:6.end");
  // Beats 0-11 of the target; the source's beats 0, 2 and 4 land on 0, 2, 4, 5, 7, 9 and 10.
  EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{1, 3, 5, 101, 103, 105, 106, 108, 110, 111}));
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Ferry 3-6"}));
  window.Press(IDCANCEL);
}

TEST_F(FerryTest, SourceStavesAreReusedInTurnAndTheStartPositionIsTheTimeOrigin) {
  standin::Document& doc = Quarters();
  Articulate(doc, {2, 14});
  // Staff 1 from beat 2 (entry 2 lands on the target's first beat), staff 2 from beat 2 (entry 14 two beats
  // later), both onto staff 1 and staff 2 of measures 3 and 4: staff 1 takes source staff 1, staff 2 source 2.
  DialogUser window = OpenWith(Config({{10, 1}}), doc, "1:1.1024-2:1.end");
  PasteOnto(window, doc, "1:3.0-2:4.end");
  EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{2, 14, 101, 104, 203, 206}));
  // One source staff onto two target staves: both get it.
  Select(doc, "2:1.0-2:1.end");
  window.Press(kSetSource);
  PasteOnto(window, doc, "1:7.0-2:8.end");
  EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{2, 14, 101, 104, 203, 206, 116, 216}));
  window.Press(IDCANCEL);
}

// What each option of the window and its sub-dialogs pastes of a source entry that carries a detail of every
// kind, onto the same music on another staff: the records of its kind, and nothing else.
TEST_F(FerryTest, EachEntryOptionPastesItsKindAndNothingElse) {
  const std::vector<KindCase> cases = {
      {"tuplets", {{8, 1}}, {"0x45035450"}},
      {"articulations", {{10, 1}}, {"MIde"}},
      {"lyric assignments, with the shapes of their syllables", {{16, 1}},
       {"EvdS", "ELde", "xLde", "0x4F085378", "xMto"}},
      {"note-attached smart shapes", {{14, 1}}, {"xEde", "0x4F085378", "xMto"}},
      {"primary beam alterations", {{28, 1}, {30, 1}}, {"0x45024248"}},
      {"custom stems", {{28, 1}, {38, 1}}, {"USde"}},
      {"note size alterations", {{28, 1}, {104, 1}}, {"SAde"}},
      {"stem, beam and note size off with its options on",
       {{28, 0}, {30, 1}, {32, 1}, {34, 1}, {36, 1}, {38, 1}, {40, 1}, {46, 1}, {48, 1}, {50, 1}, {54, 1}, {84, 1}, {104, 1}},
       {}},
      {"notehead alterations", {{56, 1}, {60, 1}}, {"0x4502636E"}},
      {"accidental mover adjustments", {{56, 1}, {58, 1}}, {"0x45024168"}},
      {"ties", {{56, 1}, {68, 1}}, {"0x45035473"}},
      {"dots", {{56, 1}, {72, 1}}, {"odde"}},
      {"notehead-related off with its options on", {{56, 0}, {44, 1}, {58, 1}, {60, 1}, {68, 1}, {72, 1}}, {}},
      {"tie alterations only without ties", {{56, 1}, {70, 1}}, {}},
  };
  ExpectPastedKinds(cases, [](standin::Host& h) -> standin::Document& { return EntryDetailsTest::RichScore(h); },
                    "1:1.0-1:1.end", "2:1.0-2:1.end");
}


// What each measure-attached option pastes of a measure holding an item of every kind, onto a measure of
// music on another staff: the records of its kind, and nothing else.
TEST_F(FerryTest, EachMeasureOptionPastesItsKindAndNothingElse) {
  const std::vector<KindCase> cases = {
      {"clef changes", {{64, 1}}, {"ECto", "FGDS"}},
      {"measure-attached expressions", {{66, 1}}, {"SMOS", "YDOS"}},
      {"note-attached expressions", {{12, 1}}, {"SMOS", "YDOS"}},
      {"measure-attached smart shapes", {{20, 1}}, {"0x4F085378", "SMOS", "xMto"}},
      {"measure texts", {{74, 1}}, {"SMOS", "XTOS", "lbxt", "tmtd"}},
      {"copyable staff styles", {{78, 1}}, {"0x4F025379", "SIOS"}},
      {"chords", {{18, 1}}, {"SMOS", "hCDS"}},
      {"measure width", {{90, 1}}, {"SMOS"}},
      {"beat charts", {{86, 1}}, {"CBto", "SMOS"}},
  };
  ExpectPastedKinds(cases, [](standin::Host& h) -> standin::Document& { return FurnishedMeasures(h); },
                    "1:1.0-1:1.end", "2:3.0-2:3.end");
}

TEST_F(FerryTest, HiddenLayersStayAndTheClearFirstOptionClearsTheTargetInTheSameEdit) {
  standin::Document& doc = Quarters();
  Articulate(doc, {1, 104});
  // Layer 1 hidden: nothing is pasted.
  host.ShowLayer(0, false);
  DialogUser hidden = OpenWith(Config({{10, 1}}), doc, "1:1.0-1:1.1023");
  PasteOnto(hidden, doc, "1:3.0-1:4.end");
  EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{1, 104}));
  hidden.Press(IDCANCEL);
  host.ShowLayer(0, true);
  host.Edits();
  DialogUser window = OpenWith(Config({{10, 1}, {92, 1}}), doc, "1:1.0-1:1.1023");
  PasteOnto(window, doc, "1:3.0-1:4.end");
  // The target's own articulation (104) was cleared first; the source's lands on 101, 102 and 105 (one beat
  // repeated over six).
  EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{1, 101, 102, 103, 104, 105, 106}));
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Ferry 3-4", "Ferry 3-4"}));
  window.Press(IDCANCEL);
}

TEST_F(FerryTest, TheSourceIsCheckedBeforeEachPaste) {
  standin::Document& doc = Quarters();
  Articulate(doc, {1});
  DialogUser window = OpenWith(Config({{10, 1}}), doc, "");
  EXPECT_EQ(window.Text(kSource), u"");
  // Paste without a source: the message the user may switch off.
  int shown = 0;
  host.TheUser().OnDialog(kAlertDialog, [&shown](DialogUser& d) {
    EXPECT_EQ(d.Text(3), u"Select a region to copy from. Then hit the \u201cSet Source\u201d button.");
    ++shown;
    d.Press(IDOK);
  });
  window.Press(kSetSource);
  EXPECT_EQ(shown, 1) << "Set Source without a selection and without a source";
  Select(doc, "1:1.0-1:1.end");
  window.Press(kSetSource);
  const std::u16string described = window.Text(kSource);
  EXPECT_NE(described, u"");
  Select(doc, "");
  window.Press(kSetSource);
  EXPECT_EQ(window.Text(kSource), u"") << "cleared silently";

  // Its document closed: the source is gone.
  standin::Document& other = Quarters();
  Select(other, "1:1.0-1:1.end");
  window.Press(kSetSource);
  host.CloseDocument(other.Id());
  host.SetCurrentDocument(doc.Id());
  PasteOnto(window, doc, "1:3.0-1:3.end");
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(host.Alerts().back().text.substr(0, 40), u"Unable to access the source region. Perh");
  EXPECT_EQ(window.Text(kSource), u"");
  host.ClearAlerts();

  // It changed since it was set (its staff was named): asked; No clears it.
  Select(doc, "1:1.0-1:1.end");
  window.Press(kSetSource);
  standin::NameStaff(doc, 1, u"Flute");
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDCANCEL); });
  PasteOnto(window, doc, "1:3.0-1:3.end");
  EXPECT_EQ(window.Text(kSource), u"") << "No: the source is cleared";
  EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{1}));
  EXPECT_TRUE(host.Edits().empty()) << "nothing was opened";
  // Yes pastes.
  Select(doc, "1:1.0-1:1.end");
  window.Press(kSetSource);
  standin::NameStaff(doc, 1, u"Oboe");
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });
  PasteOnto(window, doc, "1:3.0-1:3.end");
  EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{1, 101}));
  window.Press(IDCANCEL);
}

TEST_F(FerryTest, ClearAndRelinkTheTargetsKinds) {
  standin::Document& doc = Quarters();
  Articulate(doc, {1, 2, 101});
  DialogUser window = OpenWith(Config({{10, 1}}), doc, "");
  Select(doc, "1:1.0-1:1.1023");
  window.Press(kClear);
  EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{2, 101}));
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Mass Clear 1"}));
  Select(doc, "");
  window.Press(kClear);
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(host.Alerts().back().text, u"You must select a region to process.");
  window.Press(IDCANCEL);
}

// A clear of the ties takes the whole tie: the end of a cleared tie that lies outside the selection (in the
// next measure, the measure before, or the same measure past the selection; in the tie's own voice, over a
// second voice between) goes too; with "tie alterations only" the ties stay. Two measures of layer 1; the
// document stays sound.
TEST_F(FerryTest, AClearOfTiesTakesTheEndOutsideTheSelectionToo) {
  struct Case {
    const char* what;
    const char* measure1;
    const char* measure2;
    const char* selection;
    const char* cleared1;
    const char* cleared2;
    uint16_t alterationsOnly = 0;
  };
  const Case cases[] = {
      {"its start inside, its end in the next measure", "2:c4@1 2:g4~@2", "2:~g4@3 2r@4", "1:1.0-1:1.end",
       "2:c4@1 2:g4@2", "2:g4@3 2r@4"},
      {"its end inside, its start in the measure before", "2:c4@1 2:g4~@2", "2:~g4@3 2r@4", "1:2.0-1:2.end",
       "2:c4@1 2:g4@2", "2:g4@3 2r@4"},
      {"its end in the same measure past the selection", "2:c4~@1 2:~c4@2", "1r@3", "1:1.0-1:1.1023",
       "2:c4@1 2:c4@2", "1r@3"},
      {"tie alterations only: the ties stay", "2:c4@1 2:g4~@2", "2:~g4@3 2r@4", "1:1.0-1:1.end",
       "2:c4@1 2:g4~@2", "2:~g4@3 2r@4", 1},
      // The first voice's tie passes over the second voice that its start launches.
      {"its end inside, its start in the measure before launching a second voice", "2:c4@1 ^2:g4~@2 _2:g4@3",
       "2:~g4@4 2r@5", "1:2.0-1:2.end", "2:c4@1 ^2:g4@2 _2:g4@3", "2:g4@4 2r@5"},
      {"its end inside, its start before it launching a second voice", "^2:g4~@1 _2:g4@2 2:~g4@3", "1r@4",
       "1:1.2048-1:1.end", "^2:g4@1 _2:g4@2 2:g4@3", "1r@4"},
      // A second voice that ends a measure goes on in the one that starts the next.
      {"a second voice's, its end inside, its start in the measure before", "2:c4@1 ^2:c4@2 _4:e4@3 _4:g4~@4",
       "^2:c4@5 _4:~g4@6 _4:e4@7 2:c4@8", "1:2.0-1:2.end", "2:c4@1 ^2:c4@2 _4:e4@3 _4:g4@4",
       "^2:c4@5 _4:g4@6 _4:e4@7 2:c4@8"},
      {"a second voice's, its start inside, its end in the next measure", "2:c4@1 ^2:c4@2 _4:e4@3 _4:g4~@4",
       "^2:c4@5 _4:~g4@6 _4:e4@7 2:c4@8", "1:1.0-1:1.end", "2:c4@1 ^2:c4@2 _4:e4@3 _4:g4@4",
       "^2:c4@5 _4:g4@6 _4:e4@7 2:c4@8"},
  };
  for (const Case& c : cases) {
    standin::Document& doc =
        standin::Score().Measures(2).Music(1, 1, c.measure1).Music(1, 2, c.measure2).Build(host);
    DialogUser window = OpenWith(Config({{56, 1}, {68, 1}, {70, c.alterationsOnly}}), doc, "");
    Select(doc, c.selection);
    window.Press(kClear);
    window.Press(IDCANCEL);
    EXPECT_EQ(standin::FormatMusic(doc.Frames().Find({1, 1, 0})->entries), c.cleared1) << c.what;
    EXPECT_EQ(standin::FormatMusic(doc.Frames().Find({1, 2, 0})->entries), c.cleared2) << c.what;
    EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{}) << c.what;
    EXPECT_TRUE(host.Alerts().empty()) << c.what;
    host.CloseDocument(doc.Id());
  }
}

// A tie is the bits of two notes, each pasted from its own source note: a tie start pasted before a note of
// its pitch that ends no tie, or a tie end pasted after a note that starts none of its pitch, is taken off
// again (the source's note made no tie with its neighbour there); a whole tie pasted stays, and so does a
// start before no note of its pitch. Measure 1 is the source, measure 2 (the last) the target; the document
// stays sound.
TEST_F(FerryTest, APastedTieBitThatMakesNoTieWithItsNeighbourIsTakenOff) {
  struct Case {
    const char* what;
    const char* measure1;
    const char* measure2;
    const char* source;
    const char* pasted2;
  };
  const Case cases[] = {
      {"a start before another pitch, onto notes of one pitch", "2:c4~@1 2:e4@2", "2:c4@3 2:c4@4", "1:1.0-1:1.2047",
       "2:c4@3 2:c4~@4"},
      {"an end after a start, onto notes of one pitch", "2:c4~@1 2:~c4@2", "2:c4@3 2:c4@4", "1:1.2048-1:1.end",
       "2:c4@3 2:c4@4"},
      {"a whole tie", "2:c4~@1 2:~c4@2", "2:c4@3 2:c4@4", "1:1.0-1:1.end", "2:c4~@3 2:~c4@4"},
      {"a unison's starts, in the first voice over a second voice", "2:f4~+f4~@1 2:e4@2",
       "^2:f4+f4@3 _2:f4@4 2:f4+f4@5", "1:1.0-1:1.2047", "^2:f4+f4@3 _2:f4@4 2:f4~+f4~@5"},
  };
  for (const Case& c : cases) {
    standin::Document& doc =
        standin::Score().Measures(2).Music(1, 1, c.measure1).Music(1, 2, c.measure2).Build(host);
    DialogUser window = OpenWith(Config({{56, 1}, {68, 1}}), doc, c.source);
    PasteOnto(window, doc, "1:2.0-1:2.end");
    window.Press(IDCANCEL);
    EXPECT_EQ(standin::FormatMusic(doc.Frames().Find({1, 1, 0})->entries), c.measure1) << c.what;
    EXPECT_EQ(standin::FormatMusic(doc.Frames().Find({1, 2, 0})->entries), c.pasted2) << c.what;
    EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{}) << c.what;
    EXPECT_TRUE(host.Alerts().empty()) << c.what;
    host.CloseDocument(doc.Id());
  }
}

// Grace notes that open a voice with nothing before it (the first measure, a second voice its first entry
// launches) stand where the entry before would: a tie end pasted after them stays only where one of them
// starts a tie of its pitch.
TEST_F(FerryTest, APastedTieEndAfterGraceNotesThatOpenAVoiceStaysOnlyWhereOneStartsIt) {
  struct Case {
    const char* what;
    const char* source;  // of staff 1, measure 1: a tie end of c4 at its start, in the first or second voice
    const char* target;  // staff 2, measure 1
    const char* pasted;
  };
  const Case cases[] = {
      {"the first voice", "1:1.2048-1:1.end", "g8:g5@3 2:c4+e4@4", "g8:g5@3 2:c4+e4@4"},
      {"the first voice, after a grace note that starts the tie", "1:1.2048-1:1.end", "g8:c4~@3 2:c4+e4@4",
       "g8:c4~@3 2:~c4+e4@4"},
      {"a second voice", "1:1.1024-1:1.end", "^2:a4@3 g_8:g5@4 _2:c4@5 2:a4@6", "^2:a4@3 g_8:g5@4 _2:c4@5 2:a4@6"},
  };
  for (const Case& c : cases) {
    standin::Document& doc = standin::Score()
                                 .Staves(2)
                                 .Measures(1)
                                 .Music(1, 1, "^2:c4~@1 _4:c4~@7 _4:~c4@8 2:~c4@2")
                                 .Music(2, 1, c.target)
                                 .Build(host);
    DialogUser window = OpenWith(Config({{56, 1}, {68, 1}}), doc, c.source);
    PasteOnto(window, doc, "2:1.0-2:1.end");
    window.Press(IDCANCEL);
    EXPECT_EQ(standin::FormatMusic(doc.Frames().Find({2, 1, 0})->entries), c.pasted) << c.what;
    EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{}) << c.what;
    EXPECT_TRUE(host.Alerts().empty()) << c.what;
    host.CloseDocument(doc.Id());
  }
}

// Music never runs past its measure's end: a paste of note values that would make it is refused whole, and
// the user told.
TEST_F(FerryTest, APasteThatWouldOverfillAMeasureChangesNothing) {
  standin::Document& doc = Quarters();
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  // Two quarters and a half of 4/4 onto three quarters of 3/4.
  DialogUser window = OpenWith(Config({{98, 1}}), doc, "1:2.0-1:2.end");
  PasteOnto(window, doc, "1:3.0-1:3.end");
  window.Press(IDCANCEL);
  EXPECT_EQ(standin::DiffFrames(before.frames, doc.Frames()), "");
  EXPECT_EQ(host.Alerts().size(), 1u);
  if (!host.Alerts().empty()) {
    EXPECT_EQ(Utf8(host.Alerts().back().text), "The music of measure 3 would run past its end: nothing was changed.");
  }
  EXPECT_TRUE(KeptEdits().empty());
}

// A tuplet cleared gives its notes their whole values: in 3/4 they would run past the measure's end and the
// tuplet stays; in 4/4 they have room.
TEST_F(FerryTest, AClearKeepsATupletWhoseNotesTheMeasureCantHoldWithoutIt) {
  for (const int beats : {3, 4}) {
    standin::Document& doc = standin::Score()
                                 .Measures(3)
                                 .Time(3, beats, 4)
                                 .Music(1, 3, "4:c4@1 8:c4@2 16:c4{80000}@3 16:c4@4 16:c4@5 4:c4@6")
                                 .Build(host);
    standin::Records(doc).Put(standin::Tag("PT\3E"), {3, 0}, Words(30, {3, 0x100, 2, 0x100}));
    DialogUser window = OpenWith(Config({{8, 1}}), doc, "");
    Select(doc, "1:3.0-1:3.end");
    window.Press(kClear);
    window.Press(IDCANCEL);
    const bool fits = beats == 4;
    // Cleared, the notes are beamed again.
    EXPECT_EQ(FrameMusic(doc, 1, 3), fits ? "4:c4{800} 8:c4{800} 16:c4 16:c4 16:c4{800} 4:c4"
                                          : "4:c4 8:c4 16:c4{80000} 16:c4 16:c4 4:c4")
        << beats;
    EXPECT_EQ(doc.Records().Keys(standin::Tag("PT\3E")).size(), fits ? 0u : 1u) << beats;
    EXPECT_TRUE(host.Alerts().empty()) << beats;
    host.CloseDocument(doc.Id());
  }
}

TEST_F(FerryTest, RelinkAsksWhenOnlyOneOfTwoLinkedOptionsIsOn) {
  standin::Document& doc = Quarters();
  DialogUser window = OpenWith(Config({{52, 1}}), doc, "");
  Select(doc, "1:1.0-1:1.end");
  int asked = 0;
  host.TheUser().OnDialog(kAlertDialog, [&asked](DialogUser& d) {
    ++asked;
    d.Press(IDCANCEL);
  });
  window.Press(kRelink);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(host.Edits().empty()) << "No: nothing done";
  window.Press(IDCANCEL);
  // Both on (Freeze Stems counts under Stem - Beam - Note Size): nothing asked.
  DialogUser again = OpenWith(Config({{52, 1}, {28, 1}, {48, 1}}), doc, "1:1.0-1:1.end");
  again.Press(kRelink);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Mass Relink 1"}));
  again.Press(IDCANCEL);
}

TEST_F(FerryTest, ACancelledProgressCancelsTheWholePaste) {
  standin::Document& doc = Quarters();
  Articulate(doc, {1, 2, 3, 4});
  const standin::RecordStore before = doc.Records();
  DialogUser window = OpenWith(Config({{10, 1}}), doc, "1:1.0-1:1.end");
  host.MassEditLog().CancelAt(2);
  PasteOnto(window, doc, "1:3.0-2:8.end");
  EXPECT_EQ(standin::DiffStores(before, doc.Records()), "");
  EXPECT_EQ(Utf8(host.CancelledEdits()), (std::vector<std::string>{"Ferry 3-8"}));
  EXPECT_TRUE(KeptEdits().empty());
  window.Press(IDCANCEL);
}

TEST_F(FerryTest, FromAnotherPartAndFromAnotherDocumentTheSourceIsReadThroughItsCache) {
  standin::Document& doc = FurnishedMeasures(host);
  const standin::RecordStore before = doc.Records();
  // The source in part 1, the target in the score: chords can't go there (told once, the user may switch it
  // off); the clef changes go.
  doc.SetCurrentPart(1);
  DialogUser window = OpenWith(Config({{64, 1}, {18, 1}}), doc, "1:1.0-1:1.end");
  doc.SetCurrentPart(0);
  Tick();
  EXPECT_FALSE(window.IsEnabled(kChords)) << "the current view is not the source's";
  int told = 0;
  const auto tell = [&told](DialogUser& d) {
    EXPECT_EQ(Utf8(d.Text(3)).substr(0, 47), "Ferry currently cannot copy chords from one doc");
    ++told;
    d.Press(IDOK);
  };
  host.TheUser().OnDialog(kAlertDialog, tell);
  PasteOnto(window, doc, "2:3.0-2:3.end");
  EXPECT_EQ(told, 1);
  EXPECT_EQ(ChangedTags(before, doc.Records()), (std::set<std::string>{"ECto", "FGDS"}));
  window.Press(IDCANCEL);

  // From another document: the same for the chords, and the expression comes with its definition.
  standin::Document& target = PlainMeasures(host);
  const standin::RecordStore empty = target.Records();
  host.SetCurrentDocument(doc.Id());
  DialogUser again = OpenWith(Config({{64, 1}, {66, 1}, {18, 1}}), doc, "1:1.0-1:1.end");
  host.SetCurrentDocument(target.Id());
  host.TheUser().OnDialog(kAlertDialog, tell);
  PasteOnto(again, target, "2:3.0-2:3.end");
  const std::set<std::string> changed = ChangedTags(empty, target.Records());
  EXPECT_TRUE(changed.count("ECto") && changed.count("YDOS")) << "clef and expression";
  EXPECT_FALSE(changed.count("hCDS")) << "no chord";
  EXPECT_EQ(told, 2);
  again.Press(IDCANCEL);
}

TEST_F(FerryTest, ASourceWhoseMusicCantBeReadStopsThePasteBeforeAnythingChanges) {
  standin::Document& source = Quarters();
  Articulate(source, {1});
  DialogUser window = OpenWith(Config({{10, 1}}), source, "1:1.0-1:1.end");
  standin::Document& target = Quarters();
  const standin::RecordStore before = target.Records();
  host.ArmFailure("FX_LoadTGF", 1);
  PasteOnto(window, target, "1:3.0-1:4.end");
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(host.Alerts().back().text, u"The music of the source region could not be read. Nothing was pasted.");
  EXPECT_TRUE(host.Edits().empty());
  EXPECT_EQ(standin::DiffStores(before, target.Records()), "");
  // The next paste reads it.
  PasteOnto(window, target, "1:3.0-1:4.end");
  EXPECT_EQ(Articulated(target), (std::set<uint32_t>{101, 105}));
  window.Press(IDCANCEL);
}

TEST_F(FerryTest, ASourceThatOverlapsItsTargetIsReadAsThePasteWritesIt) {
  // Measures 1-2 onto measures 2-3 of the same staff: the source's measure 2 is read after the paste wrote
  // measure 1's articulation into it, so that one lands on measure 3 too.
  standin::Document& doc = Quarters();
  Articulate(doc, {1});
  DialogUser window = OpenWith(Config({{10, 1}}), doc, "1:1.0-1:2.end");
  PasteOnto(window, doc, "1:2.0-1:3.end");
  EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{1, 5, 101}));
  window.Press(IDCANCEL);
}

TEST_F(FerryTest, TheOptionsDialogWritesTheRecordOnlyWithOk) {
  Quarters();
  DialogUser window = OpenWindow(u"Ferry...", kWindow);
  host.TheUser().OnDialog(kOptions, [](DialogUser& d) {
    EXPECT_EQ(d.Title(), u"Ferry");
    EXPECT_TRUE(d.IsTicked(kMatchWithin));
    EXPECT_EQ(d.Text(kMatchWindow), u"256");
    EXPECT_TRUE(d.IsTicked(kRelinkCurrent)) << "field 96 is 0";
    d.Untick(kMatchWithin);
    d.Type(kMatchWindow, "0");
    EXPECT_FALSE(d.IsTicked(kMatchWithin)) << "0 checks nothing";
    d.Type(kMatchWindow, "120");
    EXPECT_TRUE(d.IsTicked(kMatchWithin)) << "a new window checks the box";
    d.Tick(kCloseAfter);
    d.Press(IDCANCEL);
  });
  window.Press(kOptionsButton);
  host.TheUser().OnDialog(kOptions, [](DialogUser& d) {
    EXPECT_EQ(d.Text(kMatchWindow), u"256") << "Cancel kept the record";
    d.Type(kMatchWindow, "70000");
    d.Untick(kRelinkCurrent);
    d.Tick(kClearFirst);
    d.Press(IDOK);
    EXPECT_TRUE(d.IsOpen()) << "past the field's 16 bits: refused, not brought into them";
    d.Type(kMatchWindow, "65535");
    d.Press(IDOK);
  });
  window.Press(kOptionsButton);
  host.TheUser().OnDialog(kOptions, [](DialogUser& d) { d.Press(kSaveSettingsButton); });
  host.TheUser().OnDialog(20003, [](DialogUser& d) { d.Press(IDCANCEL); });
  window.Press(kOptionsButton);
  window.Press(IDCANCEL);
  const standin::Bytes stored = Stored();
  EXPECT_EQ(Field(stored, 26), 65535) << "the most its 16 bits hold";
  EXPECT_EQ(Field(stored, 96), 1);
  EXPECT_EQ(Field(stored, 92), 1);
  EXPECT_EQ(Field(stored, 2), 0) << "the cancelled tick";
}

TEST_F(FerryTest, SetAllSetNoneAndTheSubDialogsOfTheirCheckBoxes) {
  Quarters();
  DialogUser window = OpenWindow(u"Ferry...", kWindow);
  window.Press(kSetAll);
  for (int32_t box : {kBeatCharts, kClefs, kArticulations, kStemBeamBox, kNoteheadRelated, kAttributesOnly, kRhythm})
    EXPECT_TRUE(window.IsTicked(box)) << box;
  window.Press(kSetNone);
  EXPECT_FALSE(window.IsTicked(kTuplets));
  EXPECT_FALSE(window.IsEnabled(kSingleValues)) << "only with Tuplets";
  // Stem - Beam - Note Size: Set None keeps Clear Target If Source Does Not Exist; OK with nothing on leaves
  // the box unchecked.
  host.TheUser().OnDialog(kStemBeam, [](DialogUser& d) {
    EXPECT_TRUE(d.IsTicked(kPrimaryAlterations)) << "Set All switched the options on";
    d.Tick(kClearIfMissing);
    d.Press(kStemSetNone);
    EXPECT_FALSE(d.IsTicked(kNoteSizes));
    EXPECT_TRUE(d.IsTicked(kClearIfMissing));
    d.Press(IDOK);
  });
  window.Press(kStemBeamBox);
  EXPECT_FALSE(window.IsTicked(kStemBeamBox));
  // Notehead-Related: unchecking Ties disables Tie Alterations Only; Cancel leaves the box unchecked.
  host.TheUser().OnDialog(kNoteAlt, [](DialogUser& d) {
    EXPECT_TRUE(d.IsEnabled(kTieAlterations));
    d.Tick(kTieAlterations);
    d.Untick(kTies);
    EXPECT_FALSE(d.IsEnabled(kTieAlterations));
    EXPECT_TRUE(d.IsTicked(kTieAlterations));
    d.Press(IDCANCEL);
  });
  window.Press(kNoteheadRelated);
  EXPECT_FALSE(window.IsTicked(kNoteheadRelated));
  host.TheUser().OnDialog(kNoteAlt, [](DialogUser& d) { d.Press(IDOK); });
  window.Press(kNoteheadRelated);
  EXPECT_TRUE(window.IsTicked(kNoteheadRelated)) << "OK with options on";
  window.Press(IDCANCEL);
  const standin::Bytes stored = Stored();
  EXPECT_EQ(Field(stored, 106), 1);
  EXPECT_EQ(Field(stored, 30), 0);
  EXPECT_EQ(Field(stored, 68), 1) << "the cancelled dialog changed nothing";
  EXPECT_EQ(Field(stored, 70), 0);
  EXPECT_EQ(Field(stored, 56), 1);
}

TEST_F(FerryTest, CollapseKeepsTheTopRowsAndIsRemembered) {
  Quarters();
  DialogUser window = OpenWindow(u"Ferry...", kWindow);
  const RECT full = window.ClientRect();
  window.Press(kCollapse);
  EXPECT_EQ(window.Text(kCollapse), u"Expand Window >>");
  EXPECT_LT(window.ClientRect().bottom - window.ClientRect().top, full.bottom - full.top);
  window.Press(IDCANCEL);
  EXPECT_EQ(Field(Stored(), 42), 1);
  DialogUser again = OpenWindow(u"Ferry...", kWindow);
  EXPECT_EQ(again.Text(kCollapse), u"Expand Window >>");
  again.Press(kCollapse);
  EXPECT_EQ(again.ClientRect().bottom - again.ClientRect().top, full.bottom - full.top);
  again.Press(IDCANCEL);
}

TEST_F(FerryTest, ChoosingTheMenuItemAgainSetsTheSourcePastesOrFocusesTheWindow) {
  standin::Document& doc = Quarters();
  Articulate(doc, {1});
  DialogUser window = OpenWith(Config({{10, 1}, {22, 1}, {4, 1}, {2, 1}}), doc, "");
  Select(doc, "1:1.0-1:1.end");
  host.TheUser().HoldShift(true);
  EXPECT_TRUE(host.Choose({u"Ferry..."}).has_value());
  host.TheUser().HoldShift(false);
  EXPECT_NE(window.Text(kSource), u"") << "Shift set the source";
  Select(doc, "1:3.0-1:3.end");
  EXPECT_TRUE(host.Choose({u"Ferry..."}).has_value());
  EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{1, 101}));
  EXPECT_FALSE(window.IsOpen()) << "Close Window After Pasting";
}

TEST_F(FerryTest, AFailedStepCancelsThePasteAndItsErrorIsShownOnceAtOnce) {
  standin::Document& doc = Quarters();
  Articulate(doc, {1, 101});
  const standin::RecordStore before = doc.Records();
  // Clear Target Before Pasting: the cleared frame's save is refused.
  DialogUser window = OpenWith(Config({{10, 1}, {92, 1}}), doc, "1:1.0-1:1.end");
  host.RefuseNext("FX_SaveTGF");
  PasteOnto(window, doc, "1:3.0-1:4.end");
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_NE(Utf8(host.Alerts().back().text).find("Unable to save"), std::string::npos);
  EXPECT_EQ(Utf8(host.CancelledEdits()), (std::vector<std::string>{"Ferry 3-4"}));
  EXPECT_EQ(standin::DiffStores(before, doc.Records()), "");
  // Nothing is left pending for the next command.
  Select(doc, "");
  window.Press(kClear);
  ASSERT_EQ(host.Alerts().size(), 2u);
  EXPECT_EQ(host.Alerts().back().text, u"You must select a region to process.");
  window.Press(IDCANCEL);
}

TEST_F(FerryTest, ASavedSettingOpensTheWindowWithItsRecordAndKeepsWhatTheWindowChanged) {
  standin::win::RegistrySetValue(kSavedSettings, "VLSC20501", SavedSetting("Articulations", 1, 1, Config({{10, 1}})));
  standin::Document& doc = Quarters();
  Articulate(doc, {1});
  Select(doc, "1:1.0-1:1.end");
  Module();
  EXPECT_EQ(host.PlugInMenuTree(), "Manage Plug-ins...\n----\nFerry\n  Ferry...\n  ----\n  Articulations\n");
  EXPECT_TRUE(host.Choose({u"Ferry", u"Articulations"}).has_value());
  ASSERT_TRUE(host.Dialogs().IsOpen(kWindow)) << "Ferry's command always opens its window";
  DialogUser window = host.Dialogs().Open(kWindow);
  EXPECT_EQ(window.Title(), u"Articulations v6.10");
  EXPECT_TRUE(window.IsTicked(kArticulations));
  EXPECT_FALSE(window.IsTicked(kTuplets));
  PasteOnto(window, doc, "1:3.0-1:3.end");
  EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{1, 101}));
  window.Tick(kClefs);
  window.Press(IDCANCEL);
  const standin::Bytes saved = standin::win::RegistryValue(kSavedSettings, "VLSC20501").value_or(standin::Bytes());
  ASSERT_EQ(saved.size(), 160u + 112u);
  EXPECT_EQ(Field(saved, 160 + 64), 1) << "the window's change kept in the saved setting";
  EXPECT_FALSE(standin::win::RegistryValue(kSection, kValue)) << "the plug-in's own record untouched";
}

// The host calls of a paste, counted by the stand-in: the measure durations that place the source's entries
// on the target are read once for the paste, not once for every entry that lands. A source measure of
// sixteen sixteenths asks no more of them than one of four quarters, and each lands on the same target
// entries over the barlines of the 3/4 measures.
TEST_F(FerryTest, APasteReadsTheMeasureDurationsOnceNotForEveryEntry) {
  const auto durationsAsked = [this](const std::string& source) {
    standin::Score score;
    score.Staves(1).Measures(8).Time(4, 4).Music(1, 1, source);
    for (int measure = 3; measure <= 8; ++measure) {
      const int first = 100 + (measure - 3) * 3 + 1;
      score.Time(measure, 3, 4).Music(1, measure, "4@" + std::to_string(first) + " 4@" +
                                                      std::to_string(first + 1) + " 4@" + std::to_string(first + 2));
    }
    standin::Document& doc = score.Build(host);
    Articulate(doc, {1});
    DialogUser window = OpenWith(Config({{10, 1}}), doc, "1:1.0-1:1.end");
    Select(doc, "1:3.0-1:8.end");
    host.ClearCalls();
    window.Press(kPaste);
    const uint64_t asked = host.CallCount("FX_GetMeasureDuration");
    window.Press(IDCANCEL);
    EXPECT_TRUE(host.Alerts().empty());
    // The source's first beat every four beats of the target: beats 0, 4, 8, 12 and 16.
    EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{1, 101, 105, 109, 113, 117})) << source;
    host.CloseDocument(doc.Id());
    return asked;
  };
  std::string sixteenths;
  for (int entry = 1; entry <= 16; ++entry) sixteenths += (entry > 1 ? " 16@" : "16@") + std::to_string(entry);
  const uint64_t quarters = durationsAsked("4@1 4@2 4@3 4@4");
  EXPECT_EQ(durationsAsked(sixteenths), quarters);
  // Each of the seven measures' duration, asked of the host once in the run whatever the frames the walk
  // loads, and the staff's own once: from its second question on, its record tells that it counts the
  // measures' time.
  EXPECT_EQ(quarters, 7u + 1u);
}

// The host calls of a paste a measure of the target more, in floors of that measure: a frame holder a staff
// measure, each frame loaded and freed once, every record and frame the paste's calls wrote once. The source
// is read once for the paste, not again for every measure it is laid down on. With tuplets the paste goes in
// two passes (the tuplets over the whole target first, the articulations after): the second runs inside the
// first, on the frames each step loaded, and loads no frame again after the first saved it. The source's
// triplet lands on the target's first three eighths of each measure, its articulations on the eighths
// after it in the rhythm the triplet made, and the host rebeams the target once.
TEST_F(FerryTest, APastesHostCallsStayNearItsFloor) {
  const struct {
    const char* what;
    std::vector<std::pair<std::size_t, uint16_t>> config;
    const char* sourceMusic;  // staff 1, measure 1 (entries from 1010)
    std::initializer_list<uint32_t> articulated;
    const char* music;  // staff 1 of the target's measures
    double bound;       // in floors
  } cases[] = {
      {"articulations", {{10, 1}}, "4@1010 4@1011 4@1012 4@1013", {1010, 1012, 2011}, "4 4 4 4", kPasteCallsBound},
      {"tuplets and articulations", {{8, 1}, {10, 1}}, "(3:2 8@1010 8@1011 8@1012) 8@1013 8@1014 4@1015 4@1016",
       {1010, 1013, 1015, 2011}, "8 8 8 8 8 8 8 8", kTwoPassPasteCallsBound},
  };
  for (const auto& c : cases) {
    const auto callsAndFloor = [this, &c](int measures) {
      standin::Score score;
      score.Staves(2).Measures(measures);
      score.Music(1, 1, c.sourceMusic).Music(2, 1, "4@2010 4@2011 4@2012 4@2013");
      for (int measure = 2; measure <= measures; ++measure) score.Music(1, measure, c.music).Music(2, measure, "4 4 4 4");
      standin::Document& doc = score.Build(host);
      Articulate(doc, c.articulated);
      standin::Bytes config = Config({});
      for (const auto& [offset, value] : c.config) config = standin::WithWord(config, offset, value);
      DialogUser window = OpenWith(config, doc, "1:1.0-2:1.end");
      Select(doc, "1:2.0-2:" + std::to_string(measures) + ".end");
      host.Rebeams().clear();
      const std::size_t kept = KeptEdits().size();
      host.LogWrites(true);
      host.ClearCalls();
      window.Press(kPaste);
      const auto calls = static_cast<int64_t>(host.CallCount());
      const standin::Host::Written* named = host.WrittenByCalls(doc.Id());
      const int64_t written = named ? static_cast<int64_t>(named->records.size() + named->frames.size()) : 0;
      host.LogWrites(false);
      window.Press(IDCANCEL);
      EXPECT_TRUE(host.Alerts().empty()) << c.what;
      EXPECT_EQ(KeptEdits().size(), kept + 1) << c.what;
      // Every target measure takes each source articulation (and with tuplets the source's triplet, the
      // target rebeamed once).
      const auto perMeasure = static_cast<std::size_t>(c.articulated.size());
      EXPECT_EQ(Articulated(doc).size(), perMeasure * static_cast<std::size_t>(measures)) << c.what;
      if (c.config.size() > 1) {
        EXPECT_EQ(host.Rebeams().size(), 1u) << c.what;
        EXPECT_EQ(doc.Records().Keys(standin::Tag("PT\3E")).size(), static_cast<std::size_t>(measures)) << c.what;
      }
      host.CloseDocument(doc.Id());
      const int64_t cells = 2 * (measures - 1);
      return std::make_pair(calls, cells + 2 * cells + written);
    };
    const auto [calls3, floor3] = callsAndFloor(3);
    const auto [calls5, floor5] = callsAndFloor(5);
    EXPECT_GT(floor5, floor3) << c.what;
    EXPECT_LE(static_cast<double>(calls5 - calls3), c.bound * static_cast<double>(floor5 - floor3))
        << c.what << ": calls " << calls5 - calls3 << ", floor " << floor5 - floor3 << " for two measures more";
  }
}

// Tuplets (or note values) go over the whole target first, every other kind after. Where the second pass
// runs inside the first (each step landing the articulations right after the tuplets, on the frames it
// loaded), it writes what two passes write: the same paste with ties ticked too, which keeps the passes
// apart (the music holds no ties), leaves the same document. Triplets pasted onto eighths move the
// eighths after them, and the articulations land in the rhythm the triplets made; a source that the paste
// writes into before the second pass reads it is read as two passes read it.
TEST_F(FerryTest, TheSecondPassWritesTheSameInsideTheFirstAsAfterIt) {
  struct Case {
    const char* what;
    std::vector<std::tuple<int, int, std::string>> music;  // staff, measure, entries (4/4 unless below)
    std::vector<std::pair<int, int>> times;                // measure, beats of a quarter
    std::initializer_list<uint32_t> articulated;
    const char* source;
    const char* target;
    bool otherDocument;
    std::set<uint32_t> expected;  // the articulated entries after the paste (two passes)
  };
  const Case cases[] = {
      {"4/4 onto 3/4 and 2/4 on another staff, a second voice coming back over the barline",
       {{1, 1, "(3:2 8@1 8@2 8@3) 8@4 8@5 4@6 4@7"},
        {1, 2, "^4@8 4@9 4@10 4@11 _2@42 _2@43"},
        {2, 3, "8@201 8@202 8@203 8@204 8@205 8@206"},
        {2, 4, "^8@207 8@208 8@209 8@210 8@211 8@212 _4@250 _2@251"},
        {2, 5, "^8@213 8@214 8@215 8@216 _2@252"}},
       {{3, 3}, {4, 3}, {5, 2}},
       {4, 6, 9, 42, 43},
       "1:1.0-1:2.end",
       "2:3.0-2:5.end",
       false,
       {4, 6, 9, 42, 43, 204, 206, 211, 251, 252}},
      {"the source's staves from its own start on, the target running on",
       {{1, 1, "(3:2 8@1 8@2 8@3) 8@4 8@5 4@6 4@7"},
        {2, 1, "4@21 4@22 4@23 4@24"},
        {1, 2, "8@11 8@12 8@13 8@14 8@15 8@16 8@17 8@18"},
        {2, 2, "4@31 4@32 4@33 4@34"}},
       {},
       {4, 6, 22},
       "1:1.0-2:1.end",
       "1:1.0-2:2.end",
       false,
       {4, 6, 14, 16, 22, 32}},
      {"the target after the source on its staff, overlapping it",
       {{1, 1, "(3:2 8@1 8@2 8@3) 8@4 8@5 4@6 4@7"},
        {1, 2, "8@11 8@12 8@13 8@14 8@15 8@16 8@17 8@18"},
        {1, 3, "8@21 8@22 8@23 8@24 8@25 8@26 8@27 8@28"}},
       {},
       {4, 15},
       "1:1.0-1:2.end",
       "1:2.0-1:3.end",
       false,
       {4, 14, 15, 24, 25}},
      {"the target before the source on its staff, overlapping it: the source's measure 2 is read with the "
       "triplet the first pass put there (its articulated eighths then start between measure 1's and land on "
       "none)",
       {{1, 1, "8@11 8@12 8@13 8@14 8@15 8@16 8@17 8@18"},
        {1, 2, "8@21 8@22 8@23 8@24 4@25 4@26"},
        {1, 3, "(3:2 8@31 8@32 8@33) 8@34 4@35 4@36"}},
       {},
       {24, 26, 34},
       "1:2.0-1:3.end",
       "1:1.0-1:2.end",
       false,
       {24, 26, 34}},
      {"from another document",
       {{1, 1, "(3:2 8@1 8@2 8@3) 8@4 8@5 4@6 4@7"},
        {1, 2, "8@11 8@12 8@13 8@14 8@15 8@16 8@17 8@18"}},
       {},
       {4, 6},
       "1:1.0-1:1.end",
       "1:2.0-1:2.end",
       true,
       {14, 16}},
  };
  const auto build = [this](const Case& c, bool articulate) -> standin::Document& {
    standin::Score score;
    score.Staves(2).Measures(5).Time(4, 4);
    for (const auto& [measure, beats] : c.times) score.Time(measure, beats, 4);
    for (const auto& [staff, measure, entries] : c.music) score.Music(staff, measure, entries);
    standin::Document& doc = score.Build(host);
    if (articulate) Articulate(doc, c.articulated);
    return doc;
  };
  for (const Case& c : cases) {
    // The paste with the settings given: the target document, and whether the paste changed it.
    const auto paste = [&](const standin::Bytes& config, bool* changed) -> standin::Document& {
      standin::Document& source = build(c, true);
      // Into another document: one that holds none of the source's articulations.
      standin::Document& target = c.otherDocument ? build(c, false) : source;
      const standin::RecordStore was = target.Records();
      const std::size_t kept = KeptEdits().size();
      host.SetCurrentDocument(source.Id());
      DialogUser window = OpenWith(config, source, c.source);
      host.SetCurrentDocument(target.Id());
      PasteOnto(window, target, c.target);
      window.Press(IDCANCEL);
      EXPECT_TRUE(host.Alerts().empty()) << c.what;
      EXPECT_EQ(KeptEdits().size(), kept + 1) << c.what;
      *changed = standin::DiffStores(was, target.Records()) != "";
      if (c.otherDocument) host.CloseDocument(source.Id());
      return target;
    };
    bool changed = false;
    standin::Document& inside = paste(Config({{8, 1}, {10, 1}}), &changed);
    EXPECT_TRUE(changed) << c.what << ": nothing pasted";
    standin::Document& after = paste(Config({{8, 1}, {10, 1}, {56, 1}, {68, 1}}), &changed);
    EXPECT_EQ(standin::DiffStores(after.Records(), inside.Records()), "") << c.what;
    EXPECT_EQ(standin::DiffFrames(after.Frames(), inside.Frames()), "") << c.what;
    EXPECT_EQ(Articulated(inside), c.expected) << c.what;
    EXPECT_EQ(Articulated(after), c.expected) << c.what;
    host.CloseDocument(inside.Id());
    host.CloseDocument(after.Id());
  }
}

// A first-voice entry that lands past the end of the target's last measure lands nowhere; the second voice
// comes after the first in the frame, and each of its entries that lands inside still gets its details.
TEST_F(FerryTest, SecondVoiceEntriesThatLandInsideGetTheirDetailsPastAFirstVoiceEntryThatDoesNot) {
  const struct {
    const char* what;
    int beats;                // of the target's last measure
    const char* targetMusic;  // entries 11-15
    const char* source;
    std::initializer_list<uint32_t> articulated;
    std::set<uint32_t> expected;
  } cases[] = {
      // 4/4 onto a final 3/4: entry 4 (beat 3) past the end; 5 and 6 (the second voice at beats 0 and 2)
      // land.
      {"a whole 4/4 measure onto 3/4",
       3,
       "^4@11 4@12 4@13 _2@14 _4@15",
       "1:1.0-1:1.end",
       {1, 4, 5, 6},
       {1, 4, 5, 6, 11, 14, 15}},
      // From beat 1 onto a final 2/4: entry 4 (two beats on) past the end; 6 (the second voice, one beat on)
      // lands on 15.
      {"from mid-measure onto 2/4",
       2,
       "^4@11 4@12 _4@14 _4@15",
       "1:1.1024-1:1.end",
       {2, 4, 6},
       {2, 4, 6, 11, 15}},
  };
  for (const auto& c : cases) {
    standin::Document& doc = standin::Score()
                                 .Staves(1)
                                 .Measures(2)
                                 .Time(4, 4)
                                 .Time(2, c.beats, 4)
                                 .Music(1, 1, "^4@1 4@2 4@3 4@4 _2@5 _2@6")
                                 .Music(1, 2, c.targetMusic)
                                 .Build(host);
    Articulate(doc, c.articulated);
    DialogUser window = OpenWith(Config({{10, 1}}), doc, c.source);
    PasteOnto(window, doc, "1:2.0-1:2.end");
    window.Press(IDCANCEL);
    EXPECT_TRUE(host.Alerts().empty()) << c.what;
    EXPECT_EQ(Articulated(doc), c.expected) << c.what;
    host.CloseDocument(doc.Id());
  }
}

// A source whose description is long (long staff names) is the same source at the next paste: no question
// without parts, no refusal with them.
TEST_F(FerryTest, ASourceWithALongDescriptionIsNotTakenForAChangedOne) {
  for (const bool parts : {false, true}) {
    standin::Score score;
    score.Staves(2).Measures(4).Time(4, 4);
    if (parts) score.Part(1, u"Flute", {1}).Part(2, u"Oboe", {2});
    score.StaffName(1, std::u16string(300, u'F')).StaffName(2, std::u16string(300, u'O'));
    for (int staff = 1; staff <= 2; ++staff)
      for (int measure = 1; measure <= 4; ++measure) {
        const int first = staff * 100 + measure * 10;
        score.Music(staff, measure, "2@" + std::to_string(first) + " 2@" + std::to_string(first + 1));
      }
    standin::Document& doc = score.Build(host);
    Articulate(doc, {110, 210});
    DialogUser window = OpenWith(Config({{10, 1}}), doc, "1:1.0-2:1.end");
    ASSERT_GT(window.Text(kSource).size(), 600u);
    PasteOnto(window, doc, "1:3.0-2:3.end");
    PasteOnto(window, doc, "1:4.0-2:4.end");
    window.Press(IDCANCEL);
    EXPECT_TRUE(host.Alerts().empty()) << (parts ? "with parts" : "without parts");
    EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{110, 130, 140, 210, 230, 240}));
    host.CloseDocument(doc.Id());
  }
}

// Into another document, with "Create New Definitions When Moving To Another Document" and without: one new
// definition for the source's one, whatever the number of entries that name it and the repeats of the
// source's span. A paste run twice, onto music that holds its results already, makes nothing twice.
TEST_F(FerryTest, IntoAnotherDocumentEachSourceDefinitionIsCopiedOnceARunAndAPasteRunTwiceAddsNothing) {
  const uint32_t definitionTag = standin::Tag("XI\4O");
  standin::Document& source = Quarters();
  Articulate(source, {1, 2, 3});
  for (const uint16_t createNew : {1, 0}) {
    standin::Document& target = Quarters();
    const std::size_t before = target.Records().Keys(definitionTag).size();
    host.SetCurrentDocument(source.Id());
    DialogUser window = OpenWith(Config({{10, 1}, {62, createNew}}), source, "1:1.0-1:1.end");
    host.SetCurrentDocument(target.Id());
    // Beats 0, 1 and 2 of every four over twelve beats: nine articulations.
    PasteOnto(window, target, "1:3.0-1:6.end");
    EXPECT_EQ(Articulated(target), (std::set<uint32_t>{101, 102, 103, 105, 106, 107, 109, 110, 111}));
    EXPECT_EQ(target.Records().Keys(definitionTag).size(), before + 1) << "createNew " << createNew;
    const standin::RecordStore once = target.Records();
    // The target's articulations stand for the source's now: the second paste finds them and changes nothing.
    PasteOnto(window, target, "1:3.0-1:6.end");
    EXPECT_EQ(standin::DiffStores(once, target.Records()), "") << "createNew " << createNew;
    EXPECT_EQ(Articulated(target), (std::set<uint32_t>{101, 102, 103, 105, 106, 107, 109, 110, 111}));
    window.Press(IDCANCEL);
    EXPECT_TRUE(host.Alerts().empty());
    host.CloseDocument(target.Id());
  }
  // The source pasted onto itself: nothing to do, no edit.
  host.SetCurrentDocument(source.Id());
  const standin::RecordStore unchanged = source.Records();
  const std::size_t edits = host.Edits().size();
  DialogUser window = OpenWith(Config({{10, 1}}), source, "1:1.0-1:1.end");
  PasteOnto(window, source, "1:1.0-1:1.end");
  window.Press(IDCANCEL);
  EXPECT_EQ(host.Edits().size(), edits);
  EXPECT_EQ(standin::DiffStores(unchanged, source.Records()), "");
}

// An expression on the bottom place of a staff list, its category using no list: the copy on a target staff
// takes its category's list, none, so it stands on the target staff itself, within a document and into
// another; a second paste finds it there and changes nothing.
TEST_F(FerryTest, AnExpressionOnAListsBottomPlaceLandsOnTheTargetStaffWhenItsCategoryUsesNoList) {
  const auto listed = [this]() -> standin::Document& {
    standin::Document& doc = Quarters();
    standin::PutCategory(doc, 1, {.type = 1, .name = u"Dynamics"});
    standin::PutText(doc, 1, 1, u"mf");
    standin::PutTextExpression(doc, 1, standin::TextExpression(1, 1), u"mezzo forte");
    standin::PutStaffList(doc, 1, {-1, 1, -2}, {-1, 1, -2}, u"Top and bottom");
    EDTScoreExpression2009 bottom = standin::Assignment(1, -2, 1024);
    bottom.staffList = 1;
    standin::PutMeasureItem(doc, standin::Tag("YDOS"), 1, standin::AssignmentRecord(bottom));
    return doc;
  };
  for (const bool otherDocument : {false, true}) {
    const char* what = otherDocument ? "into another document" : "within the document";
    standin::Document& source = listed();
    standin::Document& target = otherDocument ? Quarters() : source;
    host.SetCurrentDocument(source.Id());
    DialogUser window = OpenWith(Config({{66, 1}}), source, "2:1.0-2:1.end");
    host.SetCurrentDocument(target.Id());
    PasteOnto(window, target, "1:3.0-1:3.end");
    const auto records = target.Records().Under(standin::Tag("YDOS"), 3);
    ASSERT_EQ(records.size(), 1u) << what;
    const auto pasted = standin::FromBytes<EDTScoreExpression2009>(*records.front().second);
    EXPECT_EQ(pasted.staff, 1) << what;
    EXPECT_EQ(pasted.staffList, 0) << what;
    EXPECT_EQ(pasted.positionLow, 1024) << what;
    EXPECT_EQ(standin::CheckIntegrity(target), std::vector<std::string>{}) << what;
    const standin::RecordStore once = target.Records();
    PasteOnto(window, target, "1:3.0-1:3.end");
    EXPECT_EQ(standin::DiffStores(once, target.Records()), "") << what;
    window.Press(IDCANCEL);
    EXPECT_TRUE(host.Alerts().empty()) << what;
    if (otherDocument) host.CloseDocument(target.Id());
    host.CloseDocument(source.Id());
  }
}

// A note selected alone is a source of one place, laid down where the target starts and again where each
// target note starts: its articulation reaches every target note, and so does its measure expression, not
// the EDUs between them (thousands to a measure). A paste that makes more records than that is stopped by a
// refused create, so that such a paste fails at once; nor does the walk read a frame at every EDU.
TEST_F(FerryTest, ANoteSelectedAloneGivesItsMeasureExpressionToEachTargetNoteNotToEveryEdu) {
  standin::Document& doc = Quarters();
  Articulate(doc, {2});
  standin::PutCategory(doc, 1, {.type = 1, .name = u"Dynamics"});
  standin::PutText(doc, 1, 1, u"mf");
  standin::PutTextExpression(doc, 1, standin::TextExpression(1, 1), u"mezzo forte");
  standin::PutMeasureItem(doc, standin::Tag("YDOS"), 1, standin::AssignmentRecord(standin::Assignment(1, 1, 1024)));
  DialogUser window = OpenWith(Config({{10, 1}, {66, 1}}), doc, "1:1.1024-1:1.1024");
  // Six notes take an articulation and an expression each: far fewer creates than this.
  host.ArmFailure("FX_CreateEData", 100);
  Select(doc, "1:3.0-1:4.end");
  host.ClearCalls();
  window.Press(kPaste);
  ASSERT_FALSE(host.Failed()) << "more than 99 records made";
  EXPECT_LE(host.CallCount("FX_LoadTGF"), 100u) << "6 notes in 6144 EDU";
  EXPECT_EQ(Articulated(doc), (std::set<uint32_t>{2, 101, 102, 103, 104, 105, 106}));
  for (const int32_t measure : {3, 4}) {
    std::vector<std::pair<int16_t, int32_t>> placed;
    for (const auto& [key, bytes] : doc.Records().Under(standin::Tag("YDOS"), measure)) {
      const auto pasted = standin::FromBytes<EDTScoreExpression2009>(*bytes);
      placed.emplace_back(pasted.staff, pasted.positionLow);
    }
    EXPECT_EQ(placed, (std::vector<std::pair<int16_t, int32_t>>{{1, 0}, {1, 1024}, {1, 2048}})) << measure;
  }
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
  const standin::RecordStore once = doc.Records();
  host.ArmFailure("FX_CreateEData", 1);  // the paste again finds what it made
  PasteOnto(window, doc, "1:3.0-1:4.end");
  EXPECT_FALSE(host.Failed());
  host.ArmFailure("FX_CreateEData", 0);
  EXPECT_EQ(standin::DiffStores(once, doc.Records()), "");
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Ferry 3-4", "Ferry 3-4"}));
  window.Press(IDCANCEL);
  EXPECT_TRUE(host.Alerts().empty());
}

// Every call of the font lookups of a paste into another document with new definitions, failing in turn:
// the paste goes through as it does without the failure, or is cancelled whole with the user told; never a
// definition with font 0 under a kept edit.
TEST_F(FerryTest, ARefusedFontLookupWhileADefinitionIsCopiedCancelsThePaste) {
  const auto paste = [this](standin::Document*& target) {
    standin::Document& source = Quarters();
    Articulate(source, {1});
    target = &Quarters();
    host.SetCurrentDocument(source.Id());
    DialogUser window = OpenWith(Config({{10, 1}, {62, 1}}), source, "1:1.0-1:1.end");
    host.SetCurrentDocument(target->Id());
    PasteOnto(window, *target, "1:3.0-1:3.end");
    window.Press(IDCANCEL);
    host.CloseDocument(source.Id());
  };
  standin::Document* target = nullptr;
  host.ClearCalls();
  paste(target);
  const std::string clean = standin::DiffStores(standin::RecordStore(), target->Records());
  host.CloseDocument(target->Id());
  for (const char* function : {"FX_FontNumToName_UTF16", "FX_FontNameToNum_UTF16"}) {
    const uint64_t calls = host.CallCount(function);
    ASSERT_GT(calls, 0u) << function;
    for (uint64_t n = 1; n <= calls; ++n) {
      const std::size_t alerts = host.Alerts().size();
      const std::size_t cancelled = host.CancelledEdits().size();
      standin::Document* again = nullptr;
      host.ArmFailure(function, n);
      paste(again);
      host.ArmFailure(function, 0);
      const std::string now = standin::DiffStores(standin::RecordStore(), again->Records());
      if (now != clean) {
        EXPECT_GT(host.CancelledEdits().size(), cancelled) << function << " call " << n << ": kept half done";
        EXPECT_GT(host.Alerts().size(), alerts) << function << " call " << n << ": not told";
        EXPECT_TRUE(Articulated(*again).empty()) << function << " call " << n;
      }
      host.CloseDocument(again->Id());
    }
  }
}

// The host calls a Clear may make, in floors of its work (AClearsHostCallsStayNearItsFloor), with the
// records of each kind it deletes read first, to give them back when a later delete is refused.
constexpr int64_t kClearCallsBound = 4;

// A Clear of tuplets and articulations reads each staff measure's frame holder and frame once and writes
// what it clears: an entry that starts no tuplet costs no question of its own (its frame's duration, its
// tuplets). Held over two measures more of quarter notes, an articulation in each measure.
TEST_F(FerryTest, AClearsHostCallsStayNearItsFloor) {
  const auto callsAndFloor = [this](int measures) {
    standin::Score score;
    score.Measures(measures);
    for (int m = 1; m <= measures; ++m) {
      const auto id = [m](int k) { return "@" + std::to_string(100 * m + k); };
      score.Music(1, m, "4:c4" + id(1) + " 4:d4" + id(2) + " 4:e4" + id(3) + " 4:f4" + id(4));
    }
    standin::Document& doc = score.Build(host);
    for (int m = 1; m <= measures; ++m) Articulate(doc, {static_cast<uint32_t>(100 * m + 2)});
    DialogUser window = OpenWith(Config({{8, 1}, {10, 1}}), doc, "");
    Select(doc, "1:1.0-1:" + std::to_string(measures) + ".end");
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    window.Press(kClear);
    const auto calls = static_cast<int64_t>(host.CallCount());
    window.Press(IDCANCEL);
    EXPECT_EQ(Articulated(doc), std::set<uint32_t>{}) << measures;
    EXPECT_TRUE(host.Alerts().empty()) << measures;
    const int64_t written = WritesSince(doc, before);
    host.CloseDocument(doc.Id());
    // Each measure's frame holder, its frame (loaded and freed), and the writes. (The walk also loads the
    // empty frames of the other layers that the holder names.)
    return std::make_pair(calls, 3 * measures + written);
  };
  const auto [calls2, floor2] = callsAndFloor(2);
  const auto [calls4, floor4] = callsAndFloor(4);
  EXPECT_LE(calls4 - calls2, kClearCallsBound * (floor4 - floor2))
      << "calls " << calls4 - calls2 << ", floor " << floor4 - floor2 << " for two measures more";
}

}  // namespace
}  // namespace kivtest
