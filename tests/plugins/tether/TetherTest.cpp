// Tether as the user meets it: the window opens from the plug-in menu with the stored settings (a fresh
// installation's, or an older layout's converted), its controls and their states, the two option dialogs,
// and Go over the selection, changing the ties that pass the filters by each group of actions: direction,
// outer placement, offsets against the preferences, heights and insets, avoiding staff lines, back to the
// preferences; short and long ties, ties inside the staff, tie ends at system breaks and inside a system,
// ties at the ends of slurs, and expressions that keep the ties of their notes as they are.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/Expressions.h"
#include "standin/host/Host.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/SmartShapes.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace tether_test {

using kivtest::NoteShape;
using standin::DialogUser;

constexpr uint16_t kWindow = 20300;
// The host calls a Go may make, in floors of its run (AGosHostCallsStayNearItsFloor).
constexpr int64_t kGoCallsBound = 3;
constexpr uint16_t kSystemBreaksDialog = 20301;
constexpr uint16_t kSlursDialog = 20302;
enum Control : int32_t {
  kLayer1 = 1002,
  kInsideStaves = 1006,
  kDotted = 1007,
  kSlurFilter = 1008,
  kStaffPosition = 1010,
  kDirectionFilter = 1012,
  kTieType = 1014,
  kResetFilters = 1015,
  kRevert = 1017,
  kOffset = 1018,
  kNotehead = 1019,
  kResetOffsets = 1020,
  kPlacementType = 1021,
  kEndH = 1027,
  kStartH = 1028,
  kEndV = 1029,
  kStartV = 1030,
  kAvoidLines = 1031,
  kSetDirection = 1032,
  kDirection = 1033,
  kSetOuter = 1034,
  kOuter = 1035,
  kSetHeight = 1036,
  kHeight = 1037,
  kInset = 1039,
  kRevertOthers = 1041,
  kSystemBreaks = 1042,
  kAllParts = 1043,
  kAllDocuments = 1044,
  kCloseOnGo = 1045,
};
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Tether";
constexpr uint32_t kTieStart = standin::Tag("sT\3E");
constexpr uint32_t kTieEnd = standin::Tag("eT\3E");
constexpr uint32_t kAssignmentTag = standin::Tag("YDOS");

// The settings record of a fresh installation, word by word (offsets 0-144).
const uint16_t kDefaults[73] = {
    146, 1, 1, 1, 1, 2, 1, 0, 1, 1, 3, 1, 1, 0, 0, 0, 1,  // 0-32
    0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                 // 34-56: offsets of types 1-3
    0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                 // 58-80: types 4-6
    0,   1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1,              // 82-106
    12,  static_cast<uint16_t>(-12), 24, 0,               // 108-114
    2,   0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0};       // 116-144

// A settings record: the defaults with words changed (offset, value).
standin::Bytes Options(std::initializer_list<std::pair<std::size_t, int16_t>> changes) {
  standin::Bytes bytes(146);
  std::memcpy(bytes.data(), kDefaults, sizeof kDefaults);
  for (const auto& [offset, value] : changes) bytes = standin::WithWord(bytes, offset, static_cast<uint16_t>(value));
  return bytes;
}
// The defaults without the filters that keep most ties out: every staff position, ties outside the staff
// too, and no outer placement set.
standin::Bytes Open(std::initializer_list<std::pair<std::size_t, int16_t>> changes = {}) {
  standin::Bytes bytes = Options({{10, 1}, {12, 0}, {18, 0}});
  for (const auto& [offset, value] : changes) bytes = standin::WithWord(bytes, offset, static_cast<uint16_t>(value));
  return bytes;
}

// Staff 1, four measures a system (measure 5 begins the second):
//   1: c5 tied to c5 (half notes)           2: a chord of three tied into the next, and a5 tied into 3
//   3: a5 (the tie's end begins the measure) 4: f#4 dotted half tied to a quarter, tied on into 5
//   5: f#4 (a tie end at a system's start)  6: g4 tied to g4
//   7: d5 eighth tied to d5, a rest, b4 half tied into 8          8: b4, a rest
standin::Score Ties(const std::map<int, std::string>& changed = {}) {
  std::map<int, std::string> music = {{1, "2:c5~@1 2:~c5@2"},
                                      {2, "4:e4~+g4~+c5~@3 4:~e4+~g4+~c5@4 2:a5~@5"},
                                      {3, "1:~a5@6"},
                                      {4, "2.:f#4~@7 4:~f#4~@8"},
                                      {5, "1:~f#4@9"},
                                      {6, "2:g4~@10 2:~g4@11"},
                                      {7, "8:d5~@12 8:~d5@13 4r@14 2:b4~@15"},
                                      {8, "2:~b4@16 2r@17"}};
  for (const auto& [measure, entries] : changed) music[measure] = entries;
  standin::Score score;
  score.Measures(8);
  for (const auto& [measure, entries] : music) score.Music(1, measure, entries);
  return score;
}

// Stores a tie record (start or end) of an entry; the entry's notation gives it the flag of such records.
void PutTie(standin::Document& doc, uint32_t tag, int32_t entry, const EDTTieMods& record) {
  standin::WriteRecord(doc.Records(), tag, standin::RecordKey{entry, -1, 0}, record);
}

class TetherTest : public PluginTest {
 protected:
  TetherTest() : PluginTest("tether") {}
  DialogUser OpenWindow() { return PluginTest::OpenWindow(u"Tether...", kWindow); }
  // The document of Ties(), everything selected, with stored settings.
  standin::Document& Document(const standin::Bytes& options, const standin::Score& score = Ties()) {
    standin::win::RegistrySetValue(kSection, "VLCF20300", options);
    host.Dialogs().SetMeasurementUnit(standin::MeasurementUnit::kEvpu);
    standin::Document& doc = score.Build(host);
    doc.Select(standin::ParseSelection(doc, "1:1.0-1:8.end"));
    return doc;
  }
  // Opens the window on the document, does what the user does and presses Go, then Close.
  void Go(const std::function<void(DialogUser&)>& settings = nullptr) {
    DialogUser window = OpenWindow();
    if (settings) settings(window);
    window.Press(IDOK);
    if (window.IsOpen()) window.Press(IDCANCEL);
  }
  static standin::Bytes Stored() { return StoredValue(kSection, "VLCF20300"); }
  // The tie record (start or end) of a note (its id) of an entry; none when the note has none.
  static std::optional<EDTTieMods> Tie(const standin::Document& doc, uint32_t tag, int32_t entry,
                                       uint16_t note = 1) {
    for (int16_t inci = 0; inci < 4; ++inci) {
      auto record = standin::ReadRecord<EDTTieMods>(doc.Records(), tag, standin::RecordKey{entry, -1, inci});
      if (record && record->noteId == note) return record;
    }
    return std::nullopt;
  }
  // The entries with tie-start records (the chord's by note id), as "entry" or "entry.note".
  static std::string TieStarts(const standin::Document& doc) {
    std::string text;
    for (int32_t entry = 1; entry <= 17; ++entry)
      for (uint16_t note = 1; note <= 3; ++note)
        if (Tie(doc, kTieStart, entry, note))
          text += (text.empty() ? "" : " ") + std::to_string(entry) + (note > 1 ? "." + std::to_string(note) : "");
    return text;
  }
  static const EXNOTE& NoteOf(const standin::Document& doc, uint16_t measure, int entry, int note = 0) {
    return doc.Frames().Find({1, measure, 0})->entries[static_cast<std::size_t>(entry)].notes[note];
  }
  // A check box's state: 0, 1, or 2 for an indeterminate three-state box.
  static LRESULT CheckState(const DialogUser& window, int32_t control) {
    return SendMessageW(GetDlgItem(window.Window(), control), BM_GETCHECK, 0, 0);
  }
};

TEST_F(TetherTest, AFreshInstallationAndOlderRecordsGiveThePartsDefaults) {
  standin::Score().Music(1, 1, "2:c5~ 2:~c5").Build(host);
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Title(), u"Tether v6.10");
  for (int32_t layer = kLayer1; layer < kLayer1 + 4; ++layer) EXPECT_TRUE(window.IsTicked(layer));
  EXPECT_EQ(window.Text(kStaffPosition), u"On Lines");
  EXPECT_TRUE(window.IsTicked(kInsideStaves));
  EXPECT_TRUE(window.IsTicked(kSetOuter));
  EXPECT_EQ(window.Text(kOuter), u"Off");
  EXPECT_EQ(CheckState(window, kAvoidLines), BST_INDETERMINATE) << "left unchanged";
  EXPECT_EQ(window.Text(kInset), u"0");
  EXPECT_EQ(window.Focused(), kLayer1);
  window.Press(IDCANCEL);
  const standin::Bytes stored = Stored();
  ASSERT_EQ(stored.size(), 146u);
  EXPECT_EQ(stored, Options({})) << "exactly the table's defaults: no conversion runs over them";

  // Records of the earlier layouts, converted.
  struct Older {
    std::size_t size;
    std::vector<std::pair<std::size_t, int16_t>> words;  // of the old layout
    std::vector<std::pair<std::size_t, int16_t>> expected;  // of the new one
    const char* what;
  } cases[] = {
      {90, {{34, 5}, {42, -7}, {50, 1}, {52, 0}, {76, 30}, {84, 1}, {88, 20}},
       {{34, 5}, {36, 0}, {42, -7}, {50, 5}, {58, -7}, {74, -7}, {82, 1}, {84, 0}, {108, 30}, {116, 1}, {120, 20},
        {124, 0}, {126, 2}},
       "over and under groups into their three types each; system breaks; avoid staff lines from 84"},
      {60, {{84, 1}}, {{116, 2}}, "a record too short for avoid staff lines leaves it unchanged"},
      {102, {{92, 5}, {94, 1}, {96, 1}, {98, 1}, {100, 1}},
       {{124, 5}, {126, 1}, {128, 1}, {130, 1}, {132, 1}, {134, 1}}, "slur flags of a record of 99 bytes or more"},
      {96, {{92, 1}, {94, 1}}, {{124, 3}, {126, 2}, {130, 0}}, "two slur switches of a shorter record"},
      {20, {{2, 0}}, {{2, 0}, {10, 2}, {24, 1}, {84, 1}, {92, 1}, {108, 12}, {110, -12}, {112, 24}, {116, 2}, {126, 2}},
       "a record of 20 bytes: what it didn't reach takes the defaults at their places in its layout"},
  };
  for (const auto& c : cases) {
    standin::Bytes old(c.size, 0);
    std::memcpy(old.data(), kDefaults, std::min<std::size_t>(c.size, 34));
    for (const auto& [offset, value] : c.words)
      if (offset + 2 <= c.size) old = standin::WithWord(old, offset, static_cast<uint16_t>(value));
    standin::win::RegistrySetValue(kSection, "VLCF20300", old);
    DialogUser again = OpenWindow();
    again.Press(IDCANCEL);
    const standin::Bytes converted = Stored();
    ASSERT_EQ(converted.size(), 146u) << c.what;
    EXPECT_EQ(Field(converted, 0), 146) << c.what;
    for (const auto& [offset, value] : c.expected) EXPECT_EQ(Field(converted, offset), value) << c.what << " @" << offset;
  }
}

TEST_F(TetherTest, EachActionChangesTheTiesThatPassTheFilters) {
  struct Action {
    const char* what;
    std::function<void(DialogUser&)> settings;
    std::function<void(const standin::Document&)> check;
  } actions[] = {
      {"over", [](DialogUser& w) { w.Tick(kSetDirection); w.Choose(kDirection, u"Over"); },
       [](const standin::Document& d) {
         EXPECT_EQ(Tie(d, kTieStart, 3, 1)->tieFlags & 0x801, 0x800);
         EXPECT_EQ(Tie(d, kTieEnd, 6)->tieFlags & 0x801, 0x800) << "the tie end that begins measure 3";
         EXPECT_FALSE(Tie(d, kTieEnd, 2)) << "a tie end inside a measure";
       }},
      {"under", [](DialogUser& w) { w.Choose(kDirection, u"Under"); },
       [](const standin::Document& d) { EXPECT_EQ(Tie(d, kTieStart, 1)->tieFlags & 0x801, 0x801); }},
      {"outer placement on", [](DialogUser& w) { w.Choose(kOuter, u"On"); },
       [](const standin::Document& d) { EXPECT_EQ(Tie(d, kTieStart, 1)->options & 0x3, 0x3); }},
      {"not outer", [](DialogUser& w) { w.Tick(kSetOuter); w.Choose(kOuter, u"Off"); },
       [](const standin::Document& d) { EXPECT_EQ(Tie(d, kTieStart, 10)->options & 0x3, 0x1); }},
      {"offsets against the preferences",
       [](DialogUser& w) {
         w.Choose(kPlacementType, u"Over/Inner");
         w.Type(kStartH, "12");
         w.Type(kEndV, "-4");
         EXPECT_TRUE(w.IsTicked(kOffset)) << "a value typed switches the offsets on";
       },
       [](const standin::Document& d) {
         const EDTTieMods tie = *Tie(d, kTieStart, 1);  // over, inner: defaults (6, 8) and (-6, 10)
         EXPECT_EQ((std::vector<int>{tie.startX, tie.startY, tie.endX, tie.endY}), (std::vector<int>{18, 8, -6, 6}));
         EXPECT_TRUE(tie.startOffsetFlags & kTieOffsetAbsolute);
       }},
      {"height and inset",
       [](DialogUser& w) {
         w.Type(kHeight, "12");
         w.Type(kInset, "20");
         EXPECT_TRUE(w.IsTicked(kSetHeight));
       },
       [](const standin::Document& d) {
         const EDTTieMods tie = *Tie(d, kTieStart, 1);
         EXPECT_EQ((std::vector<int>{tie.startHeight, tie.endHeight, tie.startInset, tie.endInset, tie.heightFlags}),
                   (std::vector<int>{12, 12, 410, 410, 0x6000}));
       }},
      {"staff lines not avoided", [](DialogUser& w) { w.Click(kAvoidLines); },
       [](const standin::Document& d) { EXPECT_EQ(Tie(d, kTieStart, 1)->tieFlags & 0x1000, 0x1000); }},
  };
  for (const auto& a : actions) {
    standin::Document& doc = Document(Open());
    Go(a.settings);
    a.check(doc);
    EXPECT_EQ(KeptEdits().back(), "Tether 1-8") << a.what;
  }
}


TEST_F(TetherTest, ShortAndLongTiesByTheirLength) {
  const struct {
    const char16_t* type;
    const char* starts;
    const char* ends;
  } cases[] = {
      {u"Short Only", "3 3.2 3.3 12", "6 9 16"},  // quarters and eighths tied; the ties into a measure's start
      {u"Medium Only", "1 5 8 10 15", ""},
      {u"Long Only", "7", ""},                    // from a dotted half
  };
  for (const auto& c : cases) {
    standin::Document& doc = Document(Open());
    Go([&](DialogUser& w) {
      w.Choose(kTieType, c.type);
      w.Choose(kDirection, u"Under");
    });
    EXPECT_EQ(TieStarts(doc), c.starts) << Utf8(c.type);
    std::string ends;
    for (int32_t entry : {6, 9, 16})
      if (Tie(doc, kTieEnd, entry)) ends += (ends.empty() ? "" : " ") + std::to_string(entry);
    EXPECT_EQ(ends, c.ends) << Utf8(c.type);
  }
}

TEST_F(TetherTest, TheFiltersChooseTheTies) {
  const struct {
    std::function<void(DialogUser&)> filters;
    const char* starts;
    const char* what;
  } cases[] = {
      {[](DialogUser& w) { w.Tick(kInsideStaves); }, "1 3.2 3.3 7 8 10 12 15",
       "inside the staff: not the chord's bottom e4 tied under, nor a5 above the staff tied over"},
      {[](DialogUser& w) { w.Choose(kStaffPosition, u"On Spaces"); }, "1 3.3 7 8", "notes on spaces"},
      {[](DialogUser& w) { w.Choose(kDirectionFilter, u"Under"); }, "3 3.2 7 8 10", "ties under"},
      {[](DialogUser& w) { w.Tick(kDotted); }, "7", "dotted notes (the tie type becomes Ties Only)"},
      {[](DialogUser& w) { w.Choose(kTieType, u"Continuing From"); }, "8", "a tie on from a tied note"},
      {[](DialogUser& w) { w.Choose(kTieType, u"Continuing To"); }, "7", "a tie into a note tied on"},
      {[](DialogUser& w) { w.Untick(kLayer1); }, "", "layer 1 left out"},
  };
  for (const auto& c : cases) {
    standin::Document& doc = Document(Open());
    Go([&](DialogUser& w) {
      c.filters(w);
      w.Choose(kDirection, u"Over");
    });
    EXPECT_EQ(TieStarts(doc), c.starts) << c.what;
  }
}

TEST_F(TetherTest, RevertingPutsTiesBackOnThePreferencesAndCreatesNoRecords) {
  // A record as the host saves it: the tie options frozen, and changes of its own.
  EDTTieMods own{};
  own.noteId = 1;
  own.options = kTieOptionsFrozen | kTieOuterPlacementSet;
  own.tieFlags = kTieDirectionFixed | kTieNoAvoidingLines;
  own.startX = 20;
  own.startOffsetFlags = kTieOffsetAbsolute | 2;
  own.startHeight = 30;
  own.heightFlags = kTieHeightsGiven;
  // The entry flag that says a tie has its record goes where the record is put.
  const standin::Score score = Ties({{1, "2:c5~{1000}@1 2:~c5@2"}, {6, "2:g4~{1000}@10 2:~g4@11"}});
  standin::Document& doc = Document(Open({{28, 1}}), Ties({{1, "2:c5~{1000}@1 2:~c5@2"}, {6, "2:g4~@10 2:~g4@11"}}));
  PutTie(doc, kTieStart, 1, own);
  Go();
  const EDTTieMods tie = *Tie(doc, kTieStart, 1);
  EXPECT_EQ((std::vector<int>{tie.tieFlags, tie.options, tie.startX, tie.startOffsetFlags, tie.startHeight,
                              tie.heightFlags}),
            (std::vector<int>{0, kTieOptionsFrozen, 0, 0, 0, 0}));
  EXPECT_EQ(TieStarts(doc), "1") << "no record is made for a tie that has none";

  // "Revert All Other Ties To Default Settings": the ties that fail the filters go back, the others change.
  standin::Document& other = Document(Open({{22, 3}, {144, 1}}), score);
  PutTie(other, kTieStart, 1, own);
  EDTTieMods automatic = own;
  automatic.tieFlags = kTieNoAvoidingLines;
  PutTie(other, kTieStart, 10, automatic);
  Go([](DialogUser& w) { w.Choose(kDirection, u"Under"); });
  EXPECT_EQ(Tie(other, kTieStart, 1)->tieFlags, 0) << "fixed over: fails the filter, reverted";
  EXPECT_EQ(Tie(other, kTieStart, 10)->tieFlags, 0x801 | kTieNoAvoidingLines) << "g4 ties under by itself: set under";
  EXPECT_EQ(Tie(other, kTieStart, 10)->startX, 20) << "the rest of its own stays";
}

TEST_F(TetherTest, TieEndsAtTheStartOfASystemAndInsideOne) {
  EDTTieMods offsets{};
  offsets.noteId = 1;
  offsets.options = kTieOptionsFrozen;
  offsets.endY = 9;
  offsets.endOffsetFlags = kTieOffsetAbsolute | 1;
  // Entry 11's g4 shows an accidental; entry 16's b4 one in parentheses.
  standin::Document& doc = Document(
      Open(), Ties({{6, "2:g4~@10 2:~g4!1000000{1000}@11"}, {8, "2:~b4!1800000{1000}@16 2r@17"}}));
  for (int32_t entry : {11, 16}) PutTie(doc, kTieEnd, entry, offsets);
  host.TheUser().OnDialog(kSystemBreaksDialog, [](DialogUser& d) {
    EXPECT_TRUE(d.IsTicked(1056)) << "Add Accidentals";
    EXPECT_EQ(d.Text(1061), u"12") << "Over/Line";
    d.Choose(1060, u"Under/Space");
    d.Type(1061, "-20");
    d.Choose(1064, u"Outer");
    EXPECT_TRUE(d.IsTicked(1063));
    d.Tick(1067);
    d.Press(IDOK);
  });
  Go([](DialogUser& w) {
    w.Tick(kSystemBreaks);
    EXPECT_TRUE(w.IsTicked(kSystemBreaks));
  });
  // f#4 at the start of the second system: its accidental in parentheses; its tie (under, on a space) 20 lower
  // at both ends, outer.
  EXPECT_EQ(NoteOf(doc, 5, 0).flags & 0x1800002u, 0x1800002u);
  const EDTTieMods end = *Tie(doc, kTieEnd, 9);
  EXPECT_EQ(end.options & 0x3, 0x3);
  // Under, outer at the note: the preferences' (-12, the x of a tie end's start; -20) and (-2, -22), 20 lower.
  EXPECT_EQ((std::vector<int>{end.startX, end.startY, end.endX, end.endY}), (std::vector<int>{-12, -40, -2, -42}));
  EXPECT_EQ(end.endOffsetFlags, kTieOffsetAbsolute | kTieOffsetForUnder | 5);
  EXPECT_EQ(NoteOf(doc, 1, 0).flags & 0x1800002u, 0u) << "a tie end inside a system: no accidental added";
  // Inside the system: only the parenthesized accidental goes ("() Only"); the tie ends' own positions go.
  EXPECT_EQ(NoteOf(doc, 6, 1).flags & 0x1000000u, 0x1000000u);
  EXPECT_EQ(NoteOf(doc, 8, 0).flags & 0x1800002u, 0u);
  EXPECT_EQ(Tie(doc, kTieEnd, 11)->endOffsetFlags, 0) << "a tie end inside a measure gets its default position";
  EXPECT_EQ(Tie(doc, kTieEnd, 16)->endY, 0);
  EXPECT_EQ(Field(Stored(), 100), 1) << "the dialog's choices are kept";
  EXPECT_EQ(Field(Stored(), 114), -20);
}

TEST_F(TetherTest, TiesAtTheEndsOfSlurs) {
  const struct {
    uint16_t flags;
    bool chase;
    const char* starts;
  } cases[] = {
      {0x1, false, "12"},    // a slur starts on entry 12
      {0x8, false, "10 15"},  // slurs end on entries 10 and 15, where ties start
      {0x4, false, "8"},     // the tie into entry 9, where a slur starts
      {0x4, true, "7 8"},    // chased back along the chain 7-8-9
  };
  for (const auto& c : cases) {
    standin::Document& doc = Document(Open());
    standin::PutSmartShape(doc, NoteShape(1, 1, 7, 12, 7, 15));  // over, from entry 12 to 15
    standin::PutSmartShape(doc, NoteShape(0, 1, 5, 9, 6, 10));   // under, from entry 9 to 10
    host.TheUser().OnDialog(kSlursDialog, [&](DialogUser& d) {
      for (int32_t box = 1047; box <= 1050; ++box)
        if (c.flags & (1u << (box - 1047))) d.Tick(box);
      d.Click(1051);  // all ties
      if (c.chase) d.Tick(1055);
      d.Press(IDOK);
    });
    Go([](DialogUser& w) {
      w.Tick(kSlurFilter);
      w.Choose(kDirection, u"Under");
    });
    EXPECT_EQ(TieStarts(doc), c.starts) << c.flags << (c.chase ? " chased" : "");
  }
}

TEST_F(TetherTest, ExpressionsMarkedToSkipKeepTheirNotesTies) {
  standin::Score score = Ties();
  score.Item(kAssignmentTag, 6, standin::AssignmentRecord(standin::Assignment(1, 1, 0)))
      .Item(kAssignmentTag, 8, standin::AssignmentRecord(standin::Assignment(2, 1, 0)));
  standin::Document& doc = Document(Open(), score);
  EDTTextExpression2012 attached = standin::TextExpression(0, 0);
  attached.placement = 9;
  standin::PutTextExpression(doc, 1, attached, u"Tether: skip ties");
  standin::PutTextExpression(doc, 2, attached, u"Tether: skip tie ends");
  Go([](DialogUser& w) { w.Choose(kDirection, u"Over"); });
  EXPECT_EQ(TieStarts(doc), "1 3 3.2 3.3 5 7 8 12 15") << "not entry 10's";
  EXPECT_TRUE(Tie(doc, kTieEnd, 9));
  EXPECT_FALSE(Tie(doc, kTieEnd, 16)) << "entry 16's tie end is kept";
}

TEST_F(TetherTest, TheWindowKeepsItsControlsInStep) {
  standin::Document& doc = Document(Open());
  DialogUser window = OpenWindow();
  // Offsets: each placement type keeps its own values.
  window.Choose(kPlacementType, u"Over/Inner");
  window.Type(kStartH, "5");
  window.Choose(kPlacementType, u"Under/Outer/Stem");
  EXPECT_EQ(window.Text(kStartH), u"0");
  window.Type(kEndV, "-3");
  window.Choose(kPlacementType, u"Over/Inner");
  EXPECT_EQ(window.Text(kStartH), u"5");
  // Height: 0 does not switch it on, 12 does; the inset shows without trailing zeros.
  window.Type(kHeight, "0");
  EXPECT_FALSE(window.IsTicked(kSetHeight));
  window.Type(kHeight, "12");
  EXPECT_TRUE(window.IsTicked(kSetHeight));
  window.Type(kInset, "12.5");
  // Revert To Default disables the actions; a choice of an action switches it off again.
  window.Tick(kRevert);
  EXPECT_FALSE(window.IsEnabled(kSetDirection));
  window.Choose(kDirection, u"Under");
  EXPECT_FALSE(window.IsTicked(kRevert));
  EXPECT_TRUE(window.IsTicked(kSetDirection));
  // The slur dialog: OK without a flag leaves the box clear; the flags stay when the box is cleared.
  host.TheUser().OnDialog(kSlursDialog, [](DialogUser& d) { d.Press(IDOK); });
  window.Click(kSlurFilter);
  EXPECT_FALSE(window.IsTicked(kSlurFilter));
  host.TheUser().OnDialog(kSlursDialog, [](DialogUser& d) {
    d.Tick(1048);
    d.Tick(1054);
    EXPECT_TRUE(d.IsTicked(1053)) << "Except Whole Notes goes with Outer Ties Opposite Stems";
    d.Click(1052);
    EXPECT_FALSE(d.IsTicked(1054));
    d.Press(IDOK);
  });
  window.Tick(kSlurFilter);
  EXPECT_TRUE(window.IsTicked(kSlurFilter));
  window.Untick(kSlurFilter);
  host.TheUser().OnDialog(kSlursDialog, [](DialogUser& d) {
    EXPECT_TRUE(d.IsTicked(1048)) << "the previous choices";
    EXPECT_TRUE(d.IsTicked(1052));
    d.Press(IDCANCEL);
  });
  window.Click(kSlurFilter);
  EXPECT_FALSE(window.IsTicked(kSlurFilter)) << "cancelled";
  // The system-break dialog: OK turns Ties Only into All.
  window.Choose(kTieType, u"Ties Only");
  host.TheUser().OnDialog(kSystemBreaksDialog, [](DialogUser& d) { d.Press(IDOK); });
  window.Tick(kSystemBreaks);
  EXPECT_EQ(window.Text(kTieType), u"All");
  window.Choose(kTieType, u"Continuing From");
  EXPECT_FALSE(window.IsTicked(kSystemBreaks)) << "no tie end to process";
  // All Parts and All Open Documents only without a selection, the latter with a second document open.
  EXPECT_FALSE(window.IsEnabled(kAllParts));
  EXPECT_FALSE(window.IsEnabled(kAllDocuments));
  doc.Select(std::nullopt);
  standin::Score().Build(host);
  host.SetCurrentDocument(doc.Id());
  host.Pump(200);
  EXPECT_TRUE(window.IsEnabled(kAllDocuments));
  EXPECT_FALSE(window.IsEnabled(kAllParts)) << "the document has no parts";
  // "Reset for All Ties" clears the filters.
  window.Tick(kInsideStaves);
  window.Press(kResetFilters);
  EXPECT_FALSE(window.IsTicked(kInsideStaves));
  EXPECT_EQ(window.Text(kStaffPosition), u"All");
  window.Press(IDCANCEL);
  const standin::Bytes stored = Stored();
  EXPECT_EQ(Field(stored, 34), 5) << "Over/Inner start h";
  EXPECT_EQ(Field(stored, 34 + 5 * 8 + 6), -3) << "Under/Outer/Stem end v";
  EXPECT_EQ(Field(stored, 120), 12);
  EXPECT_EQ(Field(stored, 122), 256) << "12.5 %";
  EXPECT_EQ(Field(stored, 124), 2) << "the slur flags stay";
}

TEST_F(TetherTest, WithoutASelectionTheWholeDocumentAfterTheQuestion) {
  standin::Document& doc = Document(Open());
  doc.Select(std::nullopt);
  const auto answer = [&](int32_t button) {
    host.TheUser().OnDialog(20001, [button](DialogUser& d) {
      EXPECT_EQ(d.Text(3), u"There is no selection. Do you want to edit ties for the entire document?");
      d.Press(button);
    });
  };
  answer(IDCANCEL);  // No
  Go([](DialogUser& w) { w.Choose(kDirection, u"Over"); });
  EXPECT_EQ(TieStarts(doc), "");
  answer(IDOK);  // Yes
  Go();
  EXPECT_EQ(TieStarts(doc), "1 3 3.2 3.3 5 7 8 10 12 15");
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Tether 1-8"});
}

TEST_F(TetherTest, AllPartsChangesEachTieOnceThoughTwoPartsShowItsStaff) {
  // Two parts show staff 1: its ties are the parts' and the score's one record each.
  standin::Document& doc = Document(Open(), Ties().Part(1, u"Piano", {1}).Part(2, u"Solo", {1}));
  doc.Select(std::nullopt);
  host.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDOK); });  // the whole document: Yes
  Go([](DialogUser& w) {
    w.Tick(kAllParts);
    w.Choose(kPlacementType, u"Over/Inner");
    w.Type(kStartH, "12");
    w.Tick(kSetHeight);
    w.Type(kHeight, "12");
  });
  const EDTTieMods tie = *Tie(doc, kTieStart, 1);
  EXPECT_EQ(tie.startX, 18) << "the preferences' 6 with 12 added once, not once for each part";
  EXPECT_EQ(tie.startHeight, 12);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Tether 1-8"}) << "one undo step for the document";
}

// The host calls of a Go two measures more, in floors of those measures: a frame holder a staff measure,
// each frame loaded and freed once, every record and frame written once.
TEST_F(TetherTest, AGosHostCallsStayNearItsFloor) {
  const auto callsAndFloor = [this](int measures) {
    standin::Score score;
    score.Staves(2).Measures(measures);
    for (int staff = 1; staff <= 2; ++staff)
      for (int measure = 1; measure <= measures; ++measure)
        score.Music(staff, measure, "8:c5 8:d5 8:e5 8:f5 4:g5~ 4:~g5");
    standin::Document& doc = Document(Open(), score);
    doc.Select(standin::ParseSelection(doc, "1:1.0-2:" + std::to_string(measures) + ".end"));
    const RunCost go = CostOf(host, doc, [this] { Go([](DialogUser& w) { w.Choose(kDirection, u"Over"); }); });
    EXPECT_TRUE(host.Alerts().empty());
    host.CloseDocument(doc.Id());
    const int64_t cells = 2 * measures;
    return std::make_pair(go.calls, cells + 2 * cells + go.writes);
  };
  const auto [calls2, floor2] = callsAndFloor(2);
  const auto [calls4, floor4] = callsAndFloor(4);
  EXPECT_GT(floor4 - floor2, 2 * 2 * 3) << "the ties of the measures more written";
  EXPECT_LE(calls4 - calls2, kGoCallsBound * (floor4 - floor2))
      << "calls " << calls4 - calls2 << ", floor " << floor4 - floor2 << " for two measures more";
}

}  // namespace
}  // namespace kivtest
