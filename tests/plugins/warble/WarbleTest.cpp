// Warble as the user meets it: the window opens from the plug-in menu with the stored settings; OK turns the
// grace notes of the selection into trill-to notes after their main notes (parentheses, no stem, plain
// noteheads, lined up across layers) as one undoable edit, and a second OK changes nothing; the links of the
// parentheses to articulations of the document, the characters typed as characters or "#hex", the font,
// Close storing the links; the settings record with its font name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivFrameRecords.h"
#include "library/host/KivTag.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Expressions.h"
#include "standin/host/Host.h"
#include "standin/host/Metrics.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace warble_test {

using standin::DialogUser;

constexpr uint16_t kWindow = 22100;
// The host calls a run may make, in floors of its run (ARunsHostCallsStayNearItsFloor).
constexpr double kWarbleCallsBound = 2.2;
enum Control : int32_t {
  kLeftCharacter = 1003,
  kLeftH = 1005,
  kLeftV = 1007,
  kRightCharacter = 1010,
  kRightH = 1012,
  kRightV = 1014,
  kFont = 1015,
  kFontDescription = 1016,
  kSpace = 1018,
  kRepositionOnly = 1019,
  kUnforce = 1020,
  kResetNoteheads = 1021,
  kSaveSettingsButton = 1022,
  kDuration = 1025,
  kDurations = 1026,
  kLeftLink = 1027,
  kRightLink = 1028,
  kStemRight = 1029,
  kLeftLabel = 1030,
  kRightLabel = 1031,
  kModifyAll = 1032,
  kFlagStride = 1033,
};
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Warble";
constexpr uint32_t kArticulation = KivTag("MIde");
constexpr uint32_t kDefinition = KivTag("XI\4O");

// One articulation of an entry: its definition and offsets.
struct Mark {
  uint16_t definition;
  int16_t h;
  int16_t v;
  bool operator==(const Mark&) const = default;
};

class WarbleTest : public PluginTest {
 protected:
  WarbleTest() : PluginTest("warble") {}
  void SetUp() override { host.Dialogs().SetMeasurementUnit(standin::MeasurementUnit::kEvpu); }
  // A document of the score with the fonts of a recent host, the whole of it selected.
  standin::Document& Open(standin::Score score, const char* selection = nullptr) {
    standin::Document& doc = score.Build(host);
    doc.Fonts() = {u"Maestro", u"Finale Maestro", u"Times New Roman"};
    standin::PutCategory(doc, 4, {.type = 4, .name = u"Expressive Text", .positions = {{1, 3, 0, 2, 0, 0}}});
    doc.Select(standin::ParseSelection(doc, selection ? selection : "1:1.0-1:1.end"));
    return doc;
  }
  DialogUser OpenWindow() { return PluginTest::OpenWindow(u"Warble...", kWindow); }
  // The entry of a document by its number.
  static const EXENTRY& Entry(const standin::Document& doc, uint16_t staff, uint16_t measure, uint32_t number,
                              uint16_t layer = 0) {
    const standin::Frame* frame = doc.Frames().Find({staff, measure, layer});
    if (!frame) Abandon("no frame");
    for (const EXENTRY& entry : frame->entries)
      if (entry.entryNumber == number) return entry;
    Abandon("no entry " + std::to_string(number));
  }
  // The articulations of an entry, in inci order.
  static std::vector<Mark> Marks(const standin::Document& doc, uint32_t entry) {
    std::vector<Mark> marks;
    for (int16_t inci = 0;; ++inci) {
      const standin::Bytes* record =
          standin::RecordOf(doc, kArticulation, {static_cast<int32_t>(entry), inci});
      if (!record) break;
      EDTArticulation25_6 mark{};
      std::memcpy(&mark, record->data(), std::min(record->size(), sizeof mark));
      marks.push_back({mark.definition, mark.horizontalOffset, mark.verticalOffset});
    }
    return marks;
  }
  // The user agrees to the store's category in the document (question 20054 of the library's alert).
  void AgreeToTheStore() {
    host.TheUser().OnDialog(20001, [](DialogUser& d) {
      EXPECT_NE(Utf8(d.Text(3)).find("Vel Plug-In Data"), std::string::npos);
      d.Press(IDOK);
    });
  }
  // Where the host draws an entry now.
  static standin::EntryDrawing Drawn(const standin::Document& doc, uint16_t staff, uint16_t measure,
                                     uint32_t number, uint16_t layer = 0) {
    const standin::Frame* frame = doc.Frames().Find({staff, measure, layer});
    const auto place = standin::PlaceOf(doc, staff, measure);
    if (!frame || !place) Abandon("nothing drawn");
    for (std::size_t i = 0; i < frame->entries.size(); ++i)
      if (frame->entries[i].entryNumber == number) {
        const auto drawing = standin::DrawEntry(doc, *place, layer, frame->entries[i],
                                                standin::GraceRank(frame->entries.data(), frame->entries.size(), i));
        if (!drawing) Abandon("entry not drawn");
        return *drawing;
      }
    Abandon("no entry " + std::to_string(number));
  }
  // The x where an articulation of an entry is drawn (its inci).
  static int32_t MarkX(const standin::EntryDrawing& drawing, uint32_t inci) {
    for (const EMetricsAttachment& point : drawing.attachments)
      if (point.tag == kArticulation && point.number == inci) return point.x;
    Abandon("no articulation drawn");
  }
  // The ledger-line extensions of the line preferences.
  static void LedgerExtensions(standin::Document& doc, int16_t left, int16_t right) {
    standin::Bytes prefs = *standin::RecordOf(doc, KivTag("lOfp"), {0});
    prefs = standin::WithWord(prefs, 18, static_cast<uint16_t>(left));
    prefs = standin::WithWord(prefs, 20, static_cast<uint16_t>(right));
    standin::Records(doc).Put(KivTag("lOfp"), {0}, prefs);
  }
  static standin::Bytes Stored() { return StoredValue(kSection, "VLCF22100"); }
  // The alerts' texts, one a line.
  std::string Alerts() const { return AlertTexts(host); }
};

TEST_F(WarbleTest, AGraceNoteBecomesATrillToNoteAfterItsMainNote) {
  standin::Document& doc = Open(standin::Score().Music(1, 1, "g4:d5@1 4:e4@2 2.:g4@3"));
  DialogUser window = OpenWindow();
  AgreeToTheStore();
  window.Press(IDOK);
  EXPECT_EQ(Alerts(), "");
  const EXENTRY& grace = Entry(doc, 1, 1, 1);
  EXPECT_EQ(grace.positionAdjust, 84);
  const std::vector<Mark> marks = Marks(doc, 1);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].h, -15);
  EXPECT_EQ(marks[1].h, 30);
  EXPECT_EQ(host.KeptEdits().size(), 1u);
  const auto before = doc.TakeSnapshot();
  window.Press(IDOK);
  const auto after = doc.TakeSnapshot();
  EXPECT_TRUE(before.records == after.records && before.frames == after.frames) << "a second run changes nothing";
}

// A score and its trill-to notes: each grace note (layer, entry) with its main note (layer, entry), all of
// them in one measure of staff 1 at one position, so that they line up.
struct Trills {
  const char* what;
  std::function<void(standin::Score&)> music;
  uint16_t measure;
  struct Pair {
    uint16_t layer;
    uint32_t grace;
    uint16_t mainLayer;
    uint32_t main;
  };
  std::vector<Pair> pairs;
  std::vector<uint32_t> leftAlone;  // grace notes of measure 1 that stay as they were
};

TEST_F(WarbleTest, TrillToNotesStandAfterTheirMainNoteAndLineUp) {
  const Trills cases[] = {
      {"one grace note, the main note's stem up", [](standin::Score& s) { s.Music(1, 1, "g4:d5@1 4:e4@2 2.:g4@3"); },
       1, {{0, 1, 0, 2}}, {}},
      {"on ledger lines, the main note's stem down",
       [](standin::Score& s) { s.Music(1, 1, "g4:a5@1 4:c6@2 2.:g4@3"); }, 1, {{0, 1, 0, 2}}, {}},
      {"a chord", [](standin::Score& s) { s.Music(1, 1, "g4:c4+e4@1 4:f4@2 2.@3"); }, 1, {{0, 1, 0, 2}}, {}},
      {"two grace notes", [](standin::Score& s) { s.Music(1, 1, "g4:g4@1 g4:a5@2 4:b4@3 2.@4"); }, 1,
       {{0, 1, 0, 3}, {0, 2, 0, 3}}, {}},
      {"across a barline",
       [](standin::Score& s) { s.Music(1, 1, "2. 4:c5@1 g4:d5@2").Music(1, 2, "g4:e5@3 4:d5@4 2.:g4@5"); }, 2,
       {{0, 3, 0, 4}}, {2}},
      {"two layers",
       [](standin::Score& s) { s.Music(1, 1, 1, "g4:g5@1 2:e5@2 2:c5@3").Music(1, 1, 2, "g4:d4@4 2:c4@5 2r@6"); },
       1, {{0, 1, 0, 2}, {1, 4, 1, 5}}, {}},
  };
  for (const Trills& c : cases) {
    standin::Score score;
    score.Measures(2);
    c.music(score);
    standin::Document& doc = Open(score, "1:1.0-1:2.end");
    LedgerExtensions(doc, 4, 6);
    DialogUser window = OpenWindow();
    window.Type(kStemRight, "5");
    AgreeToTheStore();
    window.Press(IDOK);
    window.Press(IDCANCEL);
    EXPECT_EQ(Alerts(), "") << c.what;
    // Each left parenthesis at or after its main note's right edge (raised by its noteheads on ledger lines
    // with the ledger lines' extension), the space and, for a stem on the right, the separation; the one
    // furthest right before lining up exactly there; every trill-to note's edge the same.
    int32_t nearest = INT32_MAX;
    std::vector<int32_t> edges;
    for (const auto& pair : c.pairs) {
      const standin::EntryDrawing main = Drawn(doc, 1, c.measure, pair.main, pair.mainLayer);
      const EEntryMetricsHeader& h = main.header;
      const int32_t stemRight = h.stem.right, right = h.right, headsRight = h.heads.right;
      const bool stemOnTheRight = !(stemRight < right && (stemRight + 1 < headsRight || headsRight < right));
      int32_t edge = std::max({headsRight, stemRight, right});
      const int32_t top = standin::PlaceOf(doc, 1, c.measure)->staffTop;
      for (int i = 0; i < h.noteCount; ++i) {
        const int32_t step = (main.notes[i].y - top) / 12;
        if (step >= 2 || step <= -10) edge = std::max(edge, main.notes[i].x + main.notes[i].width + 6);
      }
      const int32_t target = edge + 15 + (stemOnTheRight ? 5 : 0);
      const standin::EntryDrawing grace = Drawn(doc, 1, c.measure, pair.grace, pair.layer);
      ASSERT_EQ(Marks(doc, pair.grace).size(), 2u) << c.what << " " << pair.grace;
      EXPECT_GE(MarkX(grace, 0), target) << c.what << " " << pair.grace;
      nearest = std::min(nearest, MarkX(grace, 0) - target);
      const int32_t reference = grace.header.heads.left;
      edges.push_back(reference);
      EXPECT_EQ(+grace.header.stem.left, reference) << c.what << ": no stem";
    }
    EXPECT_EQ(nearest, 0) << c.what;
    EXPECT_EQ(std::count(edges.begin(), edges.end(), edges.front()), static_cast<long>(edges.size()))
        << c.what << ": lined up";
    for (uint32_t number : c.leftAlone) {
      EXPECT_TRUE(Marks(doc, number).empty()) << c.what;
      EXPECT_EQ(Entry(doc, 1, 1, number).positionAdjust, 0) << c.what;
    }
    host.CloseDocument(doc.Id());
  }
}

// Measure 1: grace notes 1 (before a note; an expression that skips is attached to the grace note itself), 3
// (before a rest), 5 (its main note carries "Warble: skip"), 7 (an eighth); measure 2: grace note 9 at its
// end. "Stride: ignore grace notes" is a definition of the document.
standin::Score Marked() {
  constexpr uint32_t kAssignment = KivTag("YDOS");
  EDTScoreExpression2009 onGrace = standin::Assignment(1, 1, 0);
  onGrace.gracePosition = 1;
  return standin::Score()
      .Measures(2)
      .Music(1, 1, "g4:d5@1 4:e4@2 g4:f5@3 4r@4 g4:a4@5 4:c5@6 g8:b4@7 4:g4@8")
      .Music(1, 2, "2.:e4@10 4:f4@11 g4:d5@9")
      .Item(kAssignment, 1, standin::AssignmentRecord(standin::Assignment(1, 1, 2048)))
      .Item(kAssignment, 1, standin::AssignmentRecord(onGrace));
}

TEST_F(WarbleTest, GraceNotesWithoutAMainNoteOrMarkedToSkipAreLeftAlone) {
  for (const bool modifyAll : {false, true}) {
    standin::Document& doc = Open(Marked(), "1:1.0-1:2.end");
    EDTTextExpression2012 attached = standin::TextExpression(0, 0);
    attached.placement = 9;
    standin::PutTextExpression(doc, 1, attached, u"Warble: skip");
    standin::PutTextExpression(doc, 2, standin::TextExpression(0, 0), u"Stride: ignore grace notes");
    DialogUser window = OpenWindow();
    if (modifyAll) window.Tick(kModifyAll);
    window.Tick(kFlagStride);
    AgreeToTheStore();
    window.Press(IDOK);
    window.Press(IDCANCEL);
    EXPECT_EQ(Alerts(), "");
    EXPECT_EQ(Marks(doc, 1).size(), 2u) << "an expression on the grace note itself doesn't count";
    EXPECT_GT(Entry(doc, 1, 1, 1).positionAdjust, 0);
    for (const uint32_t number : {3u, 9u}) {
      const uint16_t measure = number == 9 ? 2 : 1;
      EXPECT_EQ(Marks(doc, number).size(), modifyAll ? 2u : 0u) << number;
      EXPECT_EQ(Entry(doc, 1, measure, number).positionAdjust, 0) << number << ": converted where it stands";
      EXPECT_EQ(standin::RecordOf(doc, KivTag("USde"), {static_cast<int32_t>(number), 0}) != nullptr, modifyAll);
    }
    for (const uint32_t number : {5u, 7u}) {
      EXPECT_TRUE(Marks(doc, number).empty()) << number;
      EXPECT_EQ(Entry(doc, 1, 1, number).positionAdjust, 0) << number;
    }
    // The measure with trill-to notes carries the marker for Stride once; the other measure none.
    int markers[3] = {};
    for (int16_t measure : {1, 2})
      for (int16_t inci = 0;; ++inci) {
        const standin::Bytes* record = standin::RecordOf(doc, KivTag("YDOS"), {measure, inci});
        if (!record) break;
        if (record->size() >= 2 && (*record)[0] == 2) ++markers[measure];
      }
    EXPECT_EQ(markers[1], 1);
    EXPECT_EQ(markers[2], 0);
    host.CloseDocument(doc.Id());
  }
}

TEST_F(WarbleTest, OnlyTheTrillToNotesOfTheRunAreLinedUp) {
  // Layer 2's grace note stands before a rest at the position of layer 1's main note: it isn't converted,
  // and the lining up of layer 1's trill-to note leaves it where it was.
  standin::Document& doc = Open(standin::Score()
                                    .Music(1, 1, 1, "g4:g5@1 2:e5@2 2:c5@3")
                                    .Music(1, 1, 2, "g4:d4@4 2r@5 2r@6"));
  DialogUser window = OpenWindow();
  AgreeToTheStore();
  window.Press(IDOK);
  window.Press(IDCANCEL);
  EXPECT_EQ(Alerts(), "");
  EXPECT_GT(Entry(doc, 1, 1, 1).positionAdjust, 0);
  EXPECT_EQ(Entry(doc, 1, 1, 4, 1).positionAdjust, 0);
  EXPECT_TRUE(Marks(doc, 4).empty());
}

// Layers 1 and 2 each have a grace note before the note on the first beat: both are converted and lined up
// with each other. Layer 3's grace note at the same place stands before a rest: it isn't converted, and the
// lining up of the others leaves it where it was.
TEST_F(WarbleTest, AGraceNoteTheRunDidntConvertIsNotLinedUpWithTheTrillToNotesBesideIt) {
  standin::Document& doc = Open(standin::Score()
                                    .Music(1, 1, 1, "g4:g5@1 2:e5@2 2:c5@3")
                                    .Music(1, 1, 2, "g4:d4@4 2:c4@5 2r@6")
                                    .Music(1, 1, 3, "g4:a4@7 2r@8 2r@9"));
  DialogUser window = OpenWindow();
  AgreeToTheStore();
  window.Press(IDOK);
  window.Press(IDCANCEL);
  EXPECT_EQ(Alerts(), "");
  ASSERT_EQ(Marks(doc, 1).size(), 2u);
  ASSERT_EQ(Marks(doc, 4).size(), 2u);
  EXPECT_EQ(Drawn(doc, 1, 1, 1, 0).header.heads.left, Drawn(doc, 1, 1, 4, 1).header.heads.left) << "lined up";
  EXPECT_TRUE(Marks(doc, 7).empty());
  EXPECT_EQ(Entry(doc, 1, 1, 7, 2).positionAdjust, 0) << "not converted, not moved";
}

TEST_F(WarbleTest, NoteheadsAndHiddenAccidentalsAreResetAsTheBoxesSay) {
  for (const bool reset : {true, false}) {
    // An eighth grace note, d5 forced natural (no accidental drawn) and f#5 forced, its noteheads changed.
    standin::Document& doc = Open(standin::Score().Music(1, 1, "g8:d5!2+f#5!2{400000}@1 4:e4@2 2.:g4@3"));
    standin::Bytes mods(20, 0);
    mods[2] = 70;
    standin::Records(doc)
        .Put(KivTag("nc\2E"), {1, 0}, standin::WithWord(mods, 0, 1))
        .Put(KivTag("nc\2E"), {1, 1}, standin::WithWord(mods, 0, 2));
    DialogUser window = OpenWindow();
    window.Choose(kDurations, u"8th");
    EXPECT_EQ(window.Text(kDuration), u"512");
    EXPECT_TRUE(window.IsTicked(kResetNoteheads));
    EXPECT_EQ(window.IsTicked(kUnforce), !reset) << "off in a fresh installation; then as stored";
    window.Tick(kRepositionOnly);
    EXPECT_FALSE(window.IsEnabled(kResetNoteheads));
    EXPECT_FALSE(window.IsTicked(kResetNoteheads)) << "a disabled box shows cleared";
    window.Untick(kRepositionOnly);
    EXPECT_TRUE(window.IsTicked(kResetNoteheads)) << "and gets its value back";
    if (reset) {
      window.Tick(kUnforce);
    } else {
      window.Untick(kResetNoteheads);
      window.Untick(kUnforce);
    }
    AgreeToTheStore();
    window.Press(IDOK);
    window.Press(IDCANCEL);
    EXPECT_EQ(Alerts(), "");
    const EXENTRY& grace = Entry(doc, 1, 1, 1);
    EXPECT_EQ(standin::RecordOf(doc, KivTag("nc\2E"), {1, 0}) == nullptr, reset);
    EXPECT_EQ((grace.flags & kEntryNoteAlterations) == 0, reset);
    EXPECT_EQ(grace.notes[0].flags & 0x2, reset ? 0u : 0x2u) << "d5: its accidental isn't drawn";
    EXPECT_EQ(grace.notes[1].flags & 0x2, 0x2u) << "f#5: its accidental is drawn";
    // Shorter than a quarter: both primary beam alterations, as a new record has them; no stem either way.
    for (const uint32_t tag : {KivTag("HB\2E"), KivTag("LB\2E"), KivTag("USde"), KivTag("lsde")})
      EXPECT_NE(standin::RecordOf(doc, tag, {1, 0}), nullptr) << tag;
    EXPECT_EQ(standin::Bytes(standin::RecordOf(doc, KivTag("USde"), {1, 0})->size(), 0),
              *standin::RecordOf(doc, KivTag("USde"), {1, 0}));
    EXPECT_EQ(standin::Bytes(10, 0), *standin::RecordOf(doc, KivTag("lsde"), {1, 0}));
    EXPECT_TRUE(grace.flags & kEntryBeamAlterations);
    EXPECT_EQ(Field(Stored(), 32), 512);
    EXPECT_EQ(Field(Stored(), 28), reset ? 1 : 0);
    EXPECT_EQ(Field(Stored(), 26), reset ? 1 : 0);
    host.CloseDocument(doc.Id());
  }
}

// An articulation definition: its main and flipped character in a font, manual or not, or two shapes.
standin::Bytes Definition(uint32_t character, uint16_t font, uint16_t size, bool manual = true,
                          bool shapes = false) {
  EDTArticulationDefinition25_6 d{};
  d.mainChar = shapes ? 0 : character;
  d.flippedChar = shapes ? 0 : character;
  d.mainFont = font;
  d.flippedFont = font;
  d.word6 = size;
  d.word18 = size;
  d.word10 = manual ? 0 : 0x1;
  if (shapes) {
    d.flags = kArticulationMainShape | kArticulationFlippedShape;
    d.mainShape = 1;
    d.flippedShape = 1;
  }
  standin::Bytes bytes(sizeof d);
  std::memcpy(bytes.data(), &d, sizeof d);
  return bytes;
}

TEST_F(WarbleTest, RepositionOnlyMovesTheNotesAndNeedsDefinitionsThatMatch) {
  // The parentheses of a recent host's defaults, in "Finale Maestro" (font 2) at 36 points.
  standin::Document& doc = Open(standin::Score().Measures(2).Music(1, 1, "g4:d5@1 4:e4@2 2.:g4@3").Music(1, 2, "1@4"),
                                "1:1.0-1:2.end");
  standin::Records(doc)
      .Put(kDefinition, {1, 0}, Definition(0xE0F5, 2, 36))
      .Put(kDefinition, {2, 0}, Definition(0xE0F6, 2, 36));
  DialogUser window = OpenWindow();
  window.Tick(kRepositionOnly);
  EXPECT_FALSE(window.IsEnabled(kUnforce));
  window.Press(IDOK);
  EXPECT_EQ(Alerts(), "");
  EXPECT_TRUE(Marks(doc, 1).empty()) << "no parentheses added";
  EXPECT_EQ(standin::RecordOf(doc, KivTag("USde"), {1, 0}), nullptr) << "nor the stems changed";
  // Its own left edge, less the left parenthesis's offset (-15), lands 15 after the main note's right edge.
  const standin::EntryDrawing grace = Drawn(doc, 1, 1, 1);
  const standin::EntryDrawing main = Drawn(doc, 1, 1, 2);
  EXPECT_EQ(grace.header.heads.left - 15, main.header.right + 15);

  // A character that no definition shows: the run stops before the document is touched, naming it.
  window.Type(kLeftCharacter, "(");
  const auto before = doc.TakeSnapshot();
  window.Press(IDOK);
  EXPECT_EQ(Alerts(), "Unable to match Articulation Definition for '('. Use Link button to specify, or uncheck "
                      "Reposition Only");
  const auto after = doc.TakeSnapshot();
  EXPECT_TRUE(before.records == after.records && before.frames == after.frames);
  EXPECT_EQ(host.KeptEdits().size(), 1u);
  window.Press(IDCANCEL);
}

TEST_F(WarbleTest, ParenthesesAreTypedAsCharactersOrAsHexadecimalCodePoints) {
  standin::Document& doc = Open(standin::Score().Music(1, 1, "1:c5"));
  AgreeToTheStore();
  const struct {
    const char* typed;
    uint32_t stored;
    const char16_t* shown;
  } cases[] = {
      {"#e0f5", 0xE0F5, u"#e0f5"},   {"#", 35, u"#"},       {"#12G", 35, u"#"},  {"(", 40, u"("},
      {"#28", 40, u"("},              {"#1D15F", 0x1D15F, u"#1d15f"},
      {"#110000", 35, u"#"},          {"#000000041", 35, u"#"},  // beyond a code point: the number sign itself
  };
  for (const auto& c : cases) {
    DialogUser window = OpenWindow();
    // A run links the definitions it used: the character is typed once the side is unlinked.
    if (window.Text(kRightLink) == u"Unlink") window.Press(kRightLink);
    window.Type(kRightCharacter, c.typed);
    window.Press(IDOK);
    window.Press(IDCANCEL);
    const standin::Bytes stored = Stored();
    ASSERT_GE(stored.size(), 14u);
    uint32_t right = 0;
    std::memcpy(&right, stored.data() + 10, sizeof right);
    EXPECT_EQ(right, c.stored) << c.typed;
    DialogUser again = OpenWindow();
    EXPECT_EQ(again.Text(kRightCharacter), c.shown) << c.typed;
    EXPECT_EQ(again.Text(kRightLink), u"Unlink") << "the run's definition linked";
    again.Press(IDCANCEL);
  }
  EXPECT_EQ(Alerts(), "");
  // An empty field of a side not linked is no parenthesis: OK asks for one and runs nothing.
  DialogUser window = OpenWindow();
  window.Press(kLeftLink);
  window.Type(kLeftCharacter, "");
  const auto before = doc.TakeSnapshot();
  const std::size_t kept = host.KeptEdits().size();
  window.Press(IDOK);
  EXPECT_EQ(Alerts(), "Type a parenthesis character, or # and its code point in hexadecimal, or link an articulation.");
  const auto after = doc.TakeSnapshot();
  EXPECT_TRUE(before.records == after.records && before.frames == after.frames);
  EXPECT_EQ(host.KeptEdits().size(), kept);
  window.Press(IDCANCEL);
}

TEST_F(WarbleTest, ParenthesesAreLinkedToArticulationsOfTheDocumentAndCloseStoresTheLinks) {
  standin::Document& doc = Open(standin::Score().Music(1, 1, "g4:d5@1 4:e4@2 2.:g4@3"));
  standin::Records(doc)
      .Put(kDefinition, {3, 0}, Definition(u'(', 3, 24))
      .Put(kDefinition, {4, 0}, Definition(u')', 3, 24, false))
      .Put(kDefinition, {5, 0}, Definition(0, 0, 0, true, true));
  const auto pick = [&](uint16_t number) {
    host.TheUser().OnSelectionDialog([&, number](standin::SelectionRequest& r) {
      EXPECT_EQ(r.kind, 1);
      std::memcpy(r.item, &number, sizeof number);
      return uint16_t{1};
    });
  };
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Text(kLeftLink), u"Link...");
  EXPECT_EQ(window.Text(kLeftLabel), u"");
  pick(3);
  window.Press(kLeftLink);
  EXPECT_EQ(window.Text(kLeftLink), u"Unlink");
  EXPECT_EQ(window.Text(kLeftLabel), u"'(' [3]");
  EXPECT_EQ(window.Text(kLeftCharacter), u"(");
  EXPECT_FALSE(window.IsEnabled(kLeftCharacter));

  // Definition 4 places itself automatically: linked only when the user lets it become manual.
  host.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDCANCEL); });
  pick(4);
  window.Press(kRightLink);
  EXPECT_EQ(window.Text(kRightLink), u"Link...");
  EXPECT_TRUE(window.IsEnabled(kRightCharacter));
  host.TheUser().OnDialog(20001, [](DialogUser& d) {
    EXPECT_NE(Utf8(d.Text(3)).find("Linked Articulations may not have automatic positioning"), std::string::npos);
    d.Press(IDOK);
  });
  pick(4);
  window.Press(kRightLink);
  EXPECT_EQ(window.Text(kRightLabel), u"')' [4]");
  EXPECT_EQ(Field(*standin::RecordOf(doc, kDefinition, {4, 0}), 10), 0) << "made manual";
  EXPECT_EQ(host.KeptEdits().back(), u"Set Articulation to Manual Positioning");
  EXPECT_FALSE(window.IsEnabled(kFont)) << "both linked: no font";
  EXPECT_EQ(window.Text(kFontDescription), u"");

  // A definition that isn't there; one of shapes (no characters to show).
  window.Press(kLeftLink);
  EXPECT_EQ(window.Text(kLeftLabel), u"") << "unlinked";
  EXPECT_TRUE(window.IsEnabled(kFont));
  pick(99);
  window.Press(kLeftLink);
  EXPECT_EQ(Alerts(), "Selected Articulation not found.");
  EXPECT_EQ(window.Text(kLeftLink), u"Link...");
  host.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDOK); });
  pick(5);
  window.Press(kLeftLink);
  EXPECT_EQ(window.Text(kLeftLabel), u"[5]");
  EXPECT_EQ(window.Text(kLeftCharacter), u"");

  // The run uses the linked definitions; Close stores the links in the document.
  window.Type(kLeftH, "-20");
  AgreeToTheStore();
  window.Press(IDOK);
  const std::vector<Mark> marks = Marks(doc, 1);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].definition, 5);
  EXPECT_EQ(marks[1].definition, 4);
  EXPECT_EQ(marks[0].h, -20);
  window.Press(IDCANCEL);
  EXPECT_EQ(host.KeptEdits().back(), u"Save Linked Articulations");

  // Another document has links of its own (none); the first one's come back with it.
  standin::Document& other = Open(standin::Score().Music(1, 1, "1:c5"));
  DialogUser again = OpenWindow();
  EXPECT_EQ(again.Text(kLeftLink), u"Link...");
  EXPECT_EQ(again.Text(kRightLink), u"Link...");
  host.SetCurrentDocument(doc.Id());
  host.Pump(200);
  EXPECT_EQ(again.Text(kLeftLabel), u"[5]");
  EXPECT_EQ(again.Text(kRightLabel), u"')' [4]");
  EXPECT_EQ(again.Text(kLeftH), u"-20") << "the offsets stored with the links";
  host.SetCurrentDocument(other.Id());
  host.Pump(200);
  EXPECT_EQ(again.Text(kLeftLabel), u"");
  // Closing with nothing linked where nothing was stored writes nothing and asks nothing.
  const std::size_t kept = host.KeptEdits().size();
  again.Press(IDCANCEL);
  EXPECT_EQ(host.KeptEdits().size(), kept);
  EXPECT_EQ(Alerts(), "Selected Articulation not found.");
}

TEST_F(WarbleTest, ALinkThatBecameAutomaticIsUsedOnlyWhenTheUserLetsItBeManual) {
  for (const bool agree : {false, true}) {
    standin::Document& doc = Open(standin::Score().Music(1, 1, "g4:d5@1 4:e4@2 2.:g4@3"));
    standin::Records(doc).Put(kDefinition, {4, 0}, Definition(u')', 3, 24));
    host.TheUser().OnSelectionDialog([](standin::SelectionRequest& r) {
      const uint16_t number = 4;
      std::memcpy(r.item, &number, sizeof number);
      return uint16_t{1};
    });
    DialogUser window = OpenWindow();
    window.Press(kRightLink);
    ASSERT_EQ(window.Text(kRightLabel), u"')' [4]");
    // While the window is open the definition places itself automatically again.
    standin::Records(doc).Put(kDefinition, {4, 0}, Definition(u')', 3, 24, false));
    // The question whether to make it manual, then the store's category.
    host.TheUser().OnDialog(20001, [agree](DialogUser& d) {
      EXPECT_NE(Utf8(d.Text(3)).find("Linked Articulations may not"), std::string::npos);
      d.Press(agree ? IDOK : IDCANCEL);
    });
    AgreeToTheStore();
    window.Press(IDOK);
    window.Press(IDCANCEL);
    EXPECT_EQ(Alerts(), "");
    const std::vector<Mark> marks = Marks(doc, 1);
    ASSERT_EQ(marks.size(), 2u) << "refused, the run goes on with the character";
    EXPECT_EQ(marks[1].definition == 4, agree);
    EXPECT_EQ(Field(*standin::RecordOf(doc, kDefinition, {4, 0}), 10), agree ? 0 : 1);
    host.CloseDocument(doc.Id());
  }
}

// The font name of a stored record: what follows the 60 bytes, up to its terminator.
std::string StoredFontName(const standin::Bytes& record) {
  if (record.size() <= 60) return std::string();
  const auto end = std::find(record.begin() + 60, record.end(), uint8_t{0});
  return std::string(record.begin() + 60, end);
}

TEST_F(WarbleTest, AnOlderHostStartsWithRoundParenthesesInMaestro) {
  // An older host: round parentheses in "Maestro", 6 EVPU lower.
  host.SetVersion(0x1A200000);
  standin::Document& doc = Open(standin::Score().Music(1, 1, "g4:d5@1 4:e4@2 2.:g4@3"));
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Text(kLeftCharacter), u"(");
  EXPECT_EQ(window.Text(kRightCharacter), u")");
  EXPECT_EQ(window.Text(kLeftV), u"-6");
  EXPECT_EQ(window.Text(kFontDescription), u"Maestro 36");
  EXPECT_EQ(window.Text(kDuration), u"1024");
  EXPECT_EQ(window.Items(kDurations).front(), u"Quarter");
  AgreeToTheStore();
  window.Press(IDOK);
  window.Press(IDCANCEL);
  standin::Bytes stored = Stored();
  ASSERT_EQ(stored.size(), 60u + 8u) << "60 bytes and \"Maestro\" with its terminator";
  EXPECT_EQ(Field(stored, 0), 60);
  EXPECT_EQ(Field(stored, 34), 32767);
  EXPECT_EQ(StoredFontName(stored), "Maestro");
  const standin::Bytes* made = standin::RecordOf(doc, kDefinition, {1, 0});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(*made, Definition(u'(', 1, 36)) << "in font 1, Maestro";
}

TEST_F(WarbleTest, AnOlderRecordIsWidenedAndAFontNameIsBoundedByTheRecord) {
  // A record whose fixed part is of the older 40-byte layout: widened to 60 with bytes 42-59 zero, the font
  // name back to the default whatever follows.
  standin::Bytes older(60, 0x11);
  const std::string arial = "Arial";
  older.insert(older.end(), arial.begin(), arial.end() + 1);
  std::fill(older.begin(), older.begin() + 42, uint8_t{0});
  older = standin::WithWord(older, 2, 0xE0F5);
  older = standin::WithWord(older, 10, 0xE0F6);
  older = standin::WithWord(older, 20, 36);
  older = standin::WithWord(older, 0, 40);
  older = standin::WithWord(older, 32, 512);
  standin::win::RegistrySetValue(kSection, "VLCF22100", older);
  Open(standin::Score().Music(1, 1, "1:c5"));
  DialogUser widened = OpenWindow();
  EXPECT_EQ(widened.Text(kDuration), u"512");
  EXPECT_EQ(Utf8(widened.Items(kDurations)[1]), Utf8(u"8th"));
  widened.Press(IDCANCEL);
  standin::Bytes stored = Stored();
  EXPECT_EQ(Field(stored, 0), 60);
  EXPECT_EQ(Field(stored, 32), 512);
  EXPECT_EQ(StoredFontName(stored), "Finale Maestro");
  EXPECT_EQ(std::count(stored.begin() + 42, stored.begin() + 60, uint8_t{0}), 18);

  // A name without its terminator is read up to the end of the record and at most 511 characters long, and
  // stored terminated.
  standin::Bytes unterminated = stored;
  unterminated.resize(60);
  unterminated.insert(unterminated.end(), 700, 'A');
  standin::win::RegistrySetValue(kSection, "VLCF22100", unterminated);
  OpenWindow().Press(IDCANCEL);
  stored = Stored();
  ASSERT_EQ(stored.size(), 60u + 511u + 1u);
  EXPECT_EQ(stored.back(), 0);
  EXPECT_EQ(StoredFontName(stored), std::string(511, 'A'));

  // One longer than the block the settings are read into (the fixed part and 4 * 511 + 1 bytes): the name
  // ends with the block, no zero after it.
  unterminated.resize(60);
  unterminated.insert(unterminated.end(), 3000, 'B');
  standin::win::RegistrySetValue(kSection, "VLCF22100", unterminated);
  OpenWindow().Press(IDCANCEL);
  stored = Stored();
  ASSERT_EQ(stored.size(), 60u + 511u + 1u);
  EXPECT_EQ(StoredFontName(stored), std::string(511, 'B'));
}

TEST_F(WarbleTest, TheFontOfTheParenthesesIsChosenInTheHostsFontDialog) {
  Open(standin::Score().Music(1, 1, "1:c5"));
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Text(kFontDescription), u"Finale Maestro 36");
  host.TheUser().OnFontDialog([](standin::FontRequest& request) {
    EXPECT_EQ(request.sample, u"\uE0F5 \uE0F6");
    request.font->font = 3;
    request.font->size = 24;
    return uint16_t{1};
  });
  window.Press(kFont);
  EXPECT_EQ(window.Text(kFontDescription), u"Times New Roman 24");
  // The Save Settings dialog takes the window's values; cancelled, the window's settings are as before.
  host.TheUser().OnDialog(20003, [](DialogUser& d) { d.Press(IDCANCEL); });
  window.Press(kSaveSettingsButton);
  EXPECT_EQ(window.Text(kFontDescription), u"Times New Roman 24");
  window.Press(IDCANCEL);
  EXPECT_EQ(StoredFontName(Stored()), "Finale Maestro") << "Close takes nothing of the window";
  DialogUser again = OpenWindow();
  host.TheUser().OnFontDialog([](standin::FontRequest& request) {
    request.font->font = 3;
    request.font->size = 24;
    return uint16_t{1};
  });
  again.Press(kFont);
  AgreeToTheStore();
  again.Press(IDOK);
  again.Press(IDCANCEL);
  const standin::Bytes stored = Stored();
  EXPECT_EQ(StoredFontName(stored), "Times New Roman");
  EXPECT_EQ(Field(stored, 20), 24);
  EXPECT_EQ(Field(stored, 24), 0) << "a font of its own";
}

// A document that lacks the settings' font: the parentheses are in font 0, which the host names not, at the
// size the settings give; the window opened again on the settings the run stored shows that size still, and
// its run finds the definitions the first run made (no links kept: the user refuses the store's category).
TEST_F(WarbleTest, ARunAgainInFontZeroKeepsTheSizeAndMakesNoNewParentheses) {
  standin::Document& doc = Open(standin::Score().Music(1, 1, "g4:d5@1 4:e4@2 2.:g4@3"));
  doc.Fonts() = {u"Times New Roman"};
  const auto run = [this] {
    DialogUser window = OpenWindow();
    const std::u16string shown = window.Text(kFontDescription);
    host.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDCANCEL); });
    window.Press(IDOK);
    window.Press(IDCANCEL);
    return shown;
  };
  const std::u16string first = run();
  EXPECT_NE(first, u"") << "a size to describe";
  EXPECT_EQ(Field(Stored(), 24), 1) << "font 0";
  EXPECT_EQ(Field(Stored(), 20), 36);
  const auto made = doc.TakeSnapshot();
  ASSERT_NE(standin::RecordOf(doc, kDefinition, {1, 0}), nullptr);
  EXPECT_EQ(*standin::RecordOf(doc, kDefinition, {1, 0}), Definition(0xE0F5, 0, 36));
  EXPECT_EQ(*standin::RecordOf(doc, kDefinition, {2, 0}), Definition(0xE0F6, 0, 36));

  EXPECT_EQ(run(), first) << "the font as the first run stored it";
  EXPECT_EQ(Field(Stored(), 20), 36);
  EXPECT_EQ(standin::RecordOf(doc, kDefinition, {3, 0}), nullptr) << "no parentheses made again";
  const auto again = doc.TakeSnapshot();
  EXPECT_TRUE(made.records == again.records && made.frames == again.frames) << "a second run changes nothing";
}

// A document without the host's category the store's category is made from (Expressive Text): after a
// setting saved, the window's Go, the store agreed to, can't make the store's category; the run is undone and
// says so, leaving the document as it was and no edit kept. The window opened again, the store
// refused, makes the parentheses; the same once more makes none again.
TEST_F(WarbleTest, AGoWhoseStoreCantBeMadeIsUndoneAndARunAgainMakesNoNewParentheses) {
  standin::Document& doc = standin::Score().Music(1, 1, "g4:d5@1 4:e4@2 2.:g4@3").Build(host);
  doc.Fonts() = {u"Maestro", u"Finale Maestro", u"Times New Roman"};
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
  const auto untouched = doc.TakeSnapshot();
  DialogUser window = OpenWindow();
  host.TheUser().OnDialog(20003, [](DialogUser& d) {
    EXPECT_EQ(d.Items(5), std::vector<std::u16string>{u"Warble/Saved Setting 1"});
    d.Press(IDOK);
  });
  host.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDOK); });  // saved settings wait for a restart
  window.Press(kSaveSettingsButton);
  AgreeToTheStore();
  window.Press(IDOK);
  EXPECT_NE(Alerts().find("Could not create the data store's Marking Category."), std::string::npos)
      << Alerts();
  EXPECT_TRUE(host.KeptEdits().empty());
  const auto failed = doc.TakeSnapshot();
  EXPECT_TRUE(failed.records == untouched.records && failed.frames == untouched.frames) << "the run undone";
  window.Press(IDCANCEL);
  EXPECT_TRUE(host.KeptEdits().empty()) << "no links to store";

  const auto goRefusingTheStore = [this] {
    DialogUser again = OpenWindow();
    host.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDCANCEL); });
    again.Press(IDOK);
    again.Press(IDCANCEL);
  };
  goRefusingTheStore();
  ASSERT_NE(standin::RecordOf(doc, kDefinition, {1, 0}), nullptr);
  ASSERT_NE(standin::RecordOf(doc, kDefinition, {2, 0}), nullptr);
  EXPECT_EQ(host.KeptEdits().size(), 1u);
  const auto made = doc.TakeSnapshot();
  goRefusingTheStore();
  EXPECT_EQ(standin::RecordOf(doc, kDefinition, {3, 0}), nullptr) << "no parentheses made again";
  const auto again = doc.TakeSnapshot();
  EXPECT_TRUE(made.records == again.records && made.frames == again.frames) << "a second run changes nothing";
}

// The host calls of one OK over two measures of grace notes, counted by the stand-in: the staff that shows a
// grace note (its record, clef and key) is read once for the entry, not once per note and per question; a
// chord of four grace notes on ledger lines asks no more of the document than a single grace note. A grace
// note whose flags say it holds no stem details and no articulations gets its custom stems and parentheses
// made without a look for them first (36 reads with the three looks). (OK checks the window's number fields
// first: those calls are the same for each.)
TEST_F(WarbleTest, ARunReadsTheStaffOfAGraceNoteOnceForAllItsNotes) {
  const auto callsOfOk = [this](const char* measure, const char16_t* duration = u"Quarter") {
    Open(standin::Score().Measures(2).Music(1, 1, measure).Music(1, 2, measure), "1:1.0-1:2.end");
    DialogUser window = OpenWindow();
    window.Choose(kDurations, duration);
    AgreeToTheStore();
    host.ClearCalls();
    window.Press(IDOK);
    std::map<std::string, uint64_t> calls = {{"all", host.CallCount()},
                                             {"FX_LoadEData", host.CallCount("FX_LoadEData")},
                                             {"FX_GetKeySig", host.CallCount("FX_GetKeySig")}};
    window.Press(IDCANCEL);
    EXPECT_EQ(Alerts(), "");
    return calls;
  };
  // A grace note on ledger lines before a note on ledger lines, in each of the two measures; then the grace
  // note a chord of four: three notes more cost no record and no question of the host more.
  const std::map<std::string, uint64_t> single = {{"all", 168}, {"FX_LoadEData", 30}, {"FX_GetKeySig", 2}};
  EXPECT_EQ(callsOfOk("g4:a5 4:c6 2.:g4"), single);
  const std::map<std::string, uint64_t> chord = {{"all", 168}, {"FX_LoadEData", 30}, {"FX_GetKeySig", 2}};
  EXPECT_EQ(callsOfOk("g4:a5+c6+e6+g6 4:c6 2.:g4"), chord);
  // An eighth grace note gets both primary beam alterations too, made without a look for them first: the
  // document's beam preferences read once, the two made (35 reads with the looks).
  const std::map<std::string, uint64_t> eighth = {{"all", 173}, {"FX_LoadEData", 31}, {"FX_GetKeySig", 2}};
  EXPECT_EQ(callsOfOk("g8:a5 4:c6 2.:g4", u"8th"), eighth);
}

// A grace note without a main note (before a rest, at a measure's end) is converted where it stands with
// Modify All: the host is asked once where it draws it, for its parentheses; nothing places it afterwards, so
// neither is its frame saved again nor are its metrics asked again (4 questions for the two with them).
TEST_F(WarbleTest, AGraceNoteConvertedWhereItStandsIsAskedWhereItIsDrawnOnce) {
  standin::Document& doc = Open(
      standin::Score().Measures(2).Music(1, 1, "g4:d5@1 4r@2 2.:g4@3").Music(1, 2, "2.:e4@4 4:f4@5 g4:d5@6"),
      "1:1.0-1:2.end");
  DialogUser window = OpenWindow();
  window.Tick(kModifyAll);
  AgreeToTheStore();
  host.ClearCalls();
  window.Press(IDOK);
  EXPECT_EQ(host.CallCount("FX_GetEntryMetrics2014"), 2u) << "once for each grace note";
  EXPECT_EQ(host.CallCount("FX_SaveTGF"), 2u) << "each frame saved once, by the walk";
  window.Press(IDCANCEL);
  EXPECT_EQ(Alerts(), "");
  for (const uint32_t number : {1u, 6u}) {
    const uint16_t measure = number == 1 ? 1 : 2;
    EXPECT_EQ(Marks(doc, number).size(), 2u) << number;
    EXPECT_EQ(Entry(doc, 1, measure, number).positionAdjust, 0) << number << ": converted where it stands";
  }
}

// The host calls of a run stay near its floor, measure for measure (what a run costs whatever its region,
// its window and settings, aside): each staff measure's frame holder and frame (its load and its free) read
// once, the questions only the host answers (the metrics of each grace note and of its main note) asked once,
// and each record and frame the run changes written once. A write of an entry's own alterations drops
// nothing the run has read of staves, measures and preferences, and a grace note's custom stems and
// parentheses, which its flags say it holds none of, are not looked for before they are made (2.13 floors;
// 2.43 with the three looks). The grace note's metrics are asked once more after its parentheses are
// saved: only the host tells where it draws them.
TEST_F(WarbleTest, ARunsHostCallsStayNearItsFloor) {
  const auto callsAndFloor = [this](int measures) {
    standin::Score score;
    score.Staves(2).Measures(measures);
    for (int staff = 1; staff <= 2; ++staff)
      for (int m = 1; m <= measures; ++m) score.Music(staff, m, "g4:d5 4:e4 2.:g4");
    standin::Document& doc = Open(score, ("1:1.0-2:" + std::to_string(measures) + ".end").c_str());
    DialogUser window = OpenWindow();
    AgreeToTheStore();
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    window.Press(IDOK);
    const auto calls = static_cast<int64_t>(host.CallCount());
    window.Press(IDCANCEL);
    EXPECT_EQ(Alerts(), "");
    const int64_t written = WritesSince(doc, before);
    host.CloseDocument(doc.Id());
    const int64_t cells = 2 * measures;
    return std::make_pair(calls, cells + 2 * cells + 2 * cells + written);
  };
  const auto [calls2, floor2] = callsAndFloor(2);
  const auto [calls4, floor4] = callsAndFloor(4);
  EXPECT_LE(static_cast<double>(calls4 - calls2), kWarbleCallsBound * static_cast<double>(floor4 - floor2))
      << "calls " << calls4 - calls2 << ", floor " << floor4 - floor2 << " for two measures more";
}

}  // namespace
}  // namespace kivtest
