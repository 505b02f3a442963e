// Ties: which way a tie curves (fixed, by the entry, the layer, a second voice, the automatic rule on single
// notes and in chords), the placement types of both ends, the preferences' offsets and the codes of
// absolute offsets, moving an end and putting it back on the default, ties that cross a system break, the
// position of a tie's end from the host's metrics, the alteration records committed for both ends, both ends
// stored at once (from the default too), how long a tie is drawn, whether its note lies inside the staff, and
// the slurs found along a chain of ties.
#include "library/notes/KivTie.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "library/base/KivFx.h"
#include "library/layout/KivMetricsCache.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivNoteCodes.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_tie_test {

using standin::Tag;
using XY = std::pair<int16_t, int16_t>;
constexpr uint32_t kTiePrefs = Tag("tOfp");
// Offsets in the tie preferences.
constexpr std::size_t kOuterPlacement = 22;
constexpr std::size_t kChordDirection = 26;
constexpr std::size_t kAvoidSeconds = 28;
constexpr std::size_t kStemsDiffer = 30;
constexpr std::size_t kAfterSingleDot = 32;
constexpr std::size_t kAfterDots = 34;
constexpr std::size_t kBeforeAccidental = 36;
constexpr std::size_t kInnerOverStartX = 54;
constexpr std::size_t kInnerOverEndX = 58;

class KivTieTest : public kivtest::EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    KivMetricsCache::Clear();
  }
  // A one-staff score of some measures with music in measure 1 (and more), current.
  standin::Document& Music(const std::string& first, const std::string& second = "", int measures = 2) {
    KivMetricsCache::Clear();
    standin::Score score;
    score.Measures(measures).Music(1, 1, first);
    if (!second.empty()) score.Music(1, 2, second);
    return Build(score);
  }
  static void SetPrefs(standin::Document& doc, std::size_t offset, int16_t value) {
    const standin::Bytes now = kivtest::Stored(doc, kTiePrefs, {0});
    standin::Records(doc).Put(kTiePrefs, {0}, standin::WithWord(now, offset, static_cast<uint16_t>(value)));
  }
  static void SetLayerFlags(standin::Document& doc, uint16_t flags) {
    standin::WriteRecord(doc.Records(), standin::tags::kLayerPrefs, standin::RecordKey{0, -1, 0},
                         EDTLayerPrefs{0, flags});
  }
  // The tie at a note of an entry of a frame (the record of the tie that ends there with `end`).
  static KivTie TieAt(const KivTGFPtr& frame, int16_t entry, int16_t note = 0, uint16_t end = 0) {
    return KivTie(KivNotePtr(frame.EntryAt(entry), note), end);
  }
  static std::string Types(KivTie& tie, uint16_t symmetric = 0, int32_t direction = 99, uint16_t check = 1) {
    int32_t start = -1, end = -1;
    tie.PlacementTypes(&start, &end, symmetric, direction, check);
    return std::to_string(start) + " " + std::to_string(end);
  }
};

TEST_F(KivTieTest, DirectionIsFixedOrChosenElseTheStemsDecide) {
  const auto layer = [](uint16_t flags) {
    return [flags](standin::Document& d) { SetLayerFlags(d, flags); };
  };
  const auto stemsDiffer = [](int16_t rule) {
    return [rule](standin::Document& d) { SetPrefs(d, kStemsDiffer, rule); };
  };
  const struct {
    const char* music;
    uint16_t tieFlags;
    std::function<void(standin::Document&)> arrange;
    int32_t direction;
    const char* what;
  } cases[] = {
      {"2:c5~ 2:~c5", 0, nullptr, 1, "both stems down: over"},
      {"2:g4~ 2:~g4", 0, nullptr, 2, "both stems up: under"},
      {"2:b4~{101} 2:~b4{101}", 0, nullptr, 2, "frozen up stems: under"},
      {"2:g4~ 2:~g4", kTieDirectionFixed, nullptr, 1, "fixed over"},
      {"2:c5~ 2:~c5", kTieDirectionFixed | kTieDirectionUnder, nullptr, 2, "fixed under"},
      {"2:c5~ 2:~c5", kTieDirectionUnder, nullptr, 1, "a direction that isn't fixed"},
      {"2:c5~{2} 2:~c5", 0, nullptr, 2, "the entry chooses: under"},
      {"2:g4~!2000000{2} 2:~g4", 0, nullptr, 1, "the entry chooses: over"},
      {"2:c5~ 2:~c5", 0, layer(kLayerFixesStems | kLayerFixesTies), 2, "the layer fixes ties under"},
      {"2:g4~ 2:~g4", 0, layer(kLayerFixesStems | kLayerFixesTies | kLayerUp), 1,
       "the layer fixes ties over"},
      {"2:c5~ 2:~c5", 0, layer(kLayerFixesStems | kLayerFixesTies | kLayerOnlyWithSeveral), 1,
       "the layer's setting waits for a second layer"},
      {"^2:c5~{1} 2:~c5", 0, nullptr, 1, "a second voice with its stem up"},
      {"^2:g4~ 2:~g4", 0, nullptr, 2, "a second voice with its stem down"},
      {"2:g4~{2000} 2:~g4", 0, nullptr, 1, "ties that follow the stem"},
      // A stem frozen down tied to a note with its stem up: the preferences choose.
      {"2:g4~{100} 2:~g4", 0, nullptr, 1, "stems differ: over"},
      {"2:g4~{100} 2:~g4", 0, stemsDiffer(1), 2, "stems differ: under"},
      {"2:g4~{100} 2:~g4", 0, stemsDiffer(2), 1, "stems differ: against the stem"},
  };
  for (const auto& c : cases) {
    standin::Document& doc = Music(c.music);
    if (c.arrange) c.arrange(doc);
    KivTGFPtr frame(1, 1, 0);
    KivTie tie = TieAt(frame, 0);
    tie.Record().tieFlags = c.tieFlags;
    EXPECT_EQ(tie.Direction(), c.direction) << c.what;
    EXPECT_EQ(PendingText(), "") << c.what;
  }
  EXPECT_EQ(KivTie().Direction(), 99) << "no note";
  EXPECT_EQ(KivTie().AutomaticDirection(), 99);
}

TEST_F(KivTieTest, InAChordTheOuterNotesTieOutwardsAndTheInnerOnesByThePreferences) {
  const struct {
    const char* chord;
    int16_t chordRule;
    int16_t avoidSeconds;
    const char* directions;  // of each note, from the bottom
  } cases[] = {
      {"e4+a4+f5", 0, 1, "2 1 1"},       // stem down: against the stem
      {"e4+a4+f5", 1, 1, "2 2 1"},       // by the note's place against the middle line
      {"c4+e4+g4+b4", 0, 1, "2 2 2 1"},  // stem up: against the stem
      {"c4+e4+g4+b4", 2, 1, "2 2 1 1"},  // by the note's half of the chord
      {"c4+e4+g4", 2, 1, "2 2 1"},       // the middle note of three by its place
      {"c4+e4+f4+a4", 0, 1, "2 2 1 1"},  // an under tie a step above the note below turns over
      {"c4+e4+f4+a4", 0, 0, "2 2 2 1"},
      {"c4+e4+f4+g4", 0, 1, "2 2 2 1"},  // unless the note above is a step away too
      {"c5+e5+f5+a5", 0, 1, "2 2 1 1"},  // an over tie with the note above a step away turns under
      {"c5+e5+f5+a5", 0, 0, "2 1 1 1"},
  };
  for (const auto& c : cases) {
    // Each note tied into the same chord.
    std::string tied, ends = "~";
    for (const char* n = c.chord; *n; ++n) {
      tied += *n;
      ends += *n;
      if (n[1] == '+' || n[1] == 0) tied += '~';
      if (*n == '+') ends += '~';
    }
    standin::Document& doc = Music("2:" + tied + " 2:" + ends);
    SetPrefs(doc, kChordDirection, c.chordRule);
    SetPrefs(doc, kAvoidSeconds, c.avoidSeconds);
    KivTGFPtr frame(1, 1, 0);
    std::string directions;
    for (int16_t k = 0; k < frame.EntryRecord(0)->noteCount; ++k)
      directions += (k ? " " : "") + std::to_string(TieAt(frame, 0, k).Direction());
    EXPECT_EQ(directions, c.directions)
        << c.chord << " rule " << c.chordRule << " seconds " << c.avoidSeconds;
  }
}

TEST_F(KivTieTest, PlacementTypesOfBothEnds) {
  const struct {
    const char* first;
    const char* second;
    bool outer;
    std::function<void(KivTie&)> arrange;
    const char* types;
    const char* what;
  } cases[] = {
      {"2:c5~ 2:~c5", "", false, nullptr, "0 0", "inner placement: over"},
      {"2:g4~ 2:~g4", "", false, nullptr, "1 1", "inner placement: under"},
      {"2:c5~ 2:~c5", "", true, nullptr, "2 2", "outer, against the stem, at the note"},
      {"2:g4~ 2:~g4", "", true, nullptr, "3 3", "outer, under, at the note"},
      {"2:g4~ 2:~g4", "", false,
       [](KivTie& t) { t.Record().options = kTieOuterPlacementSet | kTieOuterPlacement; }, "3 3",
       "the tie asks for the outer placement"},
      {"2:g4~ 2:~g4", "", true, [](KivTie& t) { t.Record().options = kTieOuterPlacementSet; }, "1 1",
       "the tie asks for the inner placement"},
      {"2:c5~ 2:~c5", "", true, [](KivTie& t) { t.Record().tieFlags = kTieDirectionFixed | 1; }, "3 5",
       "under on the stem side: the end at the stem"},
      {"2:c5~!4000000 2:~c5!4000000", "", true,
       [](KivTie& t) { t.Record().tieFlags = kTieDirectionFixed | 1; }, "5 3", "note flag bit 26 moves both"},
      {"2:c5~ 2:~c5+e5", "", true, nullptr, "0 0", "an end inside a chord takes the start inside too"},
      {"1:c5~", "1:~c5", true, nullptr, "2 2", "whole notes: at the note"},
      {"2:c5~ 2r", "", true, nullptr, "2 2", "no tied note, a rest after it"},
  };
  for (const auto& c : cases) {
    standin::Document& doc = Music(c.first, c.second);
    SetPrefs(doc, kOuterPlacement, c.outer ? 1 : 0);
    KivTGFPtr frame(1, 1, 0);
    KivTie tie = TieAt(frame, 0);
    if (c.arrange) c.arrange(tie);
    EXPECT_EQ(Types(tie), c.types) << c.what;
  }

  // The tie-end record: both ends at its own note; symmetric: the end takes the start's type.
  standin::Document& doc = Music("2:c5~ 2:~c5");
  SetPrefs(doc, kOuterPlacement, 1);
  KivTGFPtr frame(1, 1, 0);
  KivTie end = TieAt(frame, 1, 0, 1);
  EXPECT_EQ(Types(end, 0, 2), "3 5");
  KivTie start = TieAt(frame, 0);
  EXPECT_EQ(Types(start, 1, 2), "3 3");
  EXPECT_EQ(Types(start, 0, 2), "3 5");

  // The last note of the piece, tied into nothing: the end goes on in the next system.
  SetPrefs(Music("1:c5~", "", 1), kOuterPlacement, 1);
  KivTGFPtr last(1, 1, 0);
  KivTie open = TieAt(last, 0);
  EXPECT_EQ(Types(open), "2 4");
  EXPECT_EQ(Types(open, 0, 2), "3 5");
  KivTie none;
  EXPECT_EQ(Types(none), "99 99");
}

TEST_F(KivTieTest, CrossingASystemBreak) {
  // Measures 1-2 and 3-6 are the systems (a break before 3, four measures a system).
  standin::Score score;
  score.Measures(6).SystemBreak(3).Music(1, 1, "2:c5~ 2:~c5").Music(1, 2, "1:c5~").Music(1, 3, "1:~c5~");
  score.Music(1, 4, "1:~c5");
  Build(score);
  KivTGFPtr first(1, 1, 0), second(1, 2, 0), third(1, 3, 0);
  KivTie within = TieAt(first, 0), across = TieAt(second, 0), along = TieAt(third, 0);
  EXPECT_EQ(within.CrossesSystem(1), 0);
  EXPECT_EQ(across.CrossesSystem(1), 1);
  EXPECT_EQ(across.CrossesSystemBreak(0), 0) << "only when asked to look at the layout";
  EXPECT_EQ(along.CrossesSystem(1), 0) << "another measure of the same system";
  EXPECT_EQ(TieAt(third, 0, 0, 1).CrossesSystem(1), 0) << "never for a tie-end record";

  // The preferences' offsets of each end: a crossing end takes the system-break x.
  int16_t x = 0, y = 0;
  ASSERT_EQ(across.PrefsOffset(&x, &y, 3, 1, 1), 1);
  EXPECT_EQ(std::make_pair(x, y), XY(12, -22));
  across.PrefsOffset(&x, &y, 3, 1, 0);
  EXPECT_EQ(std::make_pair(x, y), XY(-2, -22));
  EXPECT_EQ(across.OffsetTypeFlag(3, 1, 1, 2), 15);
  EXPECT_EQ(across.OffsetTypeFlag(3, 1, 0, 2), 5);
}

TEST_F(KivTieTest, PreferenceOffsetsAndTheCodesOfAbsoluteOffsets) {
  standin::Document& doc = Music("2:c5~ 2:~c5");
  KivTGFPtr frame(1, 1, 0);
  KivTie start = TieAt(frame, 0), end = TieAt(frame, 1, 0, 1);
  const int16_t expected[6][4] = {{6, 8, -6, 10},    {6, -8, -6, -10}, {2, 20, -2, 22},
                                  {2, -20, -2, -22}, {4, 28, -4, 30},  {4, -28, -4, -30}};
  for (int32_t type = 0; type < 6; ++type) {
    int16_t sx = 0, sy = 0, ex = 0, ey = 0;
    start.PrefsOffset(&sx, &sy, type, 0, 1);
    start.PrefsOffset(&ex, &ey, type, 1, 1);
    EXPECT_EQ(
        (std::vector<int16_t>{sx, sy, ex, ey}),
        (std::vector<int16_t>{expected[type][0], expected[type][1], expected[type][2], expected[type][3]}))
        << type;
    end.PrefsOffset(&sx, &sy, type, 0, 1);
    EXPECT_EQ(sx, -12) << "a tie-end record's start: the preferences' own x";
  }
  for (const int32_t type : {6, -1}) {  // no placement on either side of the six
    int16_t x = 5, y = 5;
    EXPECT_EQ(start.PrefsOffset(&x, &y, type, 0, 1), 0) << type;
    EXPECT_EQ(std::make_pair(x, y), XY(0, 0)) << type;
    EXPECT_NE(PendingText().find("KivTie::PrefsOffset->No Prefs Offset for Inderterminate Placement"),
              std::string::npos)
        << type;
    KivException::DiscardPending();
  }

  // The outer types have codes of their own; the inner ones depend on the stem side and seconds.
  const uint16_t codes[][2] = {{2, 1}, {2, 1}, {6, 6}, {5, 5}, {14, 13}, {12, 11}};
  for (int32_t type = 0; type < 6; ++type) {
    EXPECT_EQ(start.OffsetTypeFlag(type, 0, 1, 1), codes[type][0]) << type;
    EXPECT_EQ(start.OffsetTypeFlag(type, 1, 1, 1), codes[type][1]) << type;
  }
  EXPECT_EQ(end.OffsetTypeFlag(0, 0, 1, 1), 16) << "a tie-end record's start";
  EXPECT_EQ(start.OffsetTypeFlag(99, 0, 1, 1), 99);
  EXPECT_NE(PendingText().find("KivTie::OffsetTypeFlag->Invalid Placement Type"), std::string::npos);
  KivException::DiscardPending();

  // A tie without its preferences is an error, not a tie placed against defaults of 0.
  doc.Records().Remove(kTiePrefs, standin::KeyOf(kTiePrefs, {0}));
  TieAt(frame, 0);
  EXPECT_EQ(PendingText(), "KivTie::KivTie->Unable to load Enigma Data. EXTAG is 'pfOt'.");
  KivException::DiscardPending();
}

TEST_F(KivTieTest, InnerCodesFollowDotsSecondsAndAccidentals) {
  const struct {
    const char* music;
    int16_t note;
    std::size_t option;  // a preference switched on (0: none)
    uint16_t end;
    int32_t direction;
    uint16_t code;
  } cases[] = {
      {"4.:c5~ 8:~c5 2", 0, kAfterSingleDot, 0, 1, 7},  // after one dot
      {"4.:c5~ 8:~c5 2", 0, kAfterDots, 0, 1, 2},       // the other option asks for two dots or more
      {"4..:c5~ 16:~c5 2", 0, kAfterDots, 0, 1, 7},
      {"4:c5~ 4:~c5 2", 0, kAfterSingleDot, 0, 1, 2},  // no dot
      {"4:f4~+g4~ 4:~f4+~g4 2", 1, 0, 0, 1, 2},        // stem up: the upper note of a second
      {"4:f4~+g4~ 4:~f4+~g4 2", 0, 0, 0, 1, 4},        // the lower one
      {"4:f4~+g4~ 4:~f4+~g4 2", 1, 0, 1, 1, 3},
      {"4:f4~+g4~ 4:~f4+~g4 2", 1, 0, 1, 2, 1},
      {"4:f4~+g4~ 4:~f4+~g4 2", 0, 0, 1, 1, 1},
      {"4:c5~+d5~ 4:~c5+~d5 2", 0, 0, 0, 2, 4},  // stem down: the lower note of a second
      {"4:c5~+d5~ 4:~c5+~d5 2", 0, 0, 0, 1, 2},
      {"4:c5~+d5~ 4:~c5+~d5 2", 1, 0, 0, 2, 2},
      {"4:c5~+d5~ 4:~c5+~d5 2", 0, 0, 1, 2, 1},
      {"4:c5~+d5~ 4:~c5+~d5 2", 1, 0, 1, 2, 3},
      {"4:c5~ 4:~c5!1000000 2", 0, kBeforeAccidental, 1, 1, 8},  // the tied-to note's bit 24
      {"4:c5~ 4:~c5 2", 0, kBeforeAccidental, 1, 1, 1},
  };
  for (const auto& c : cases) {
    standin::Document& doc = Music(c.music);
    if (c.option) SetPrefs(doc, c.option, 1);
    KivTGFPtr frame(1, 1, 0);
    EXPECT_EQ(TieAt(frame, 0, c.note).OffsetTypeFlag(0, c.end, 1, c.direction), c.code)
        << c.music << " note " << c.note << " end " << c.end << " direction " << c.direction;
  }
}

TEST_F(KivTieTest, MovingAnEndKeepsItsOwnOffsetsUntilItIsBackOnTheDefault) {
  Music("2:c5~ 2:~c5");
  KivTGFPtr frame(1, 1, 0);
  KivTie tie = TieAt(frame, 0);
  EDTTieMods& record = tie.Record();
  tie.StoreEndOffset(0, 4, -2, 0, 1);
  EXPECT_EQ(record.startX, 10);
  EXPECT_EQ(record.startY, 6);
  EXPECT_EQ(record.startOffsetFlags, kTieOffsetAbsolute | kTieOffsetForOver | 2);
  tie.StoreEndOffset(0, 1, 1, 0, 1);
  EXPECT_EQ(record.startX, 11) << "own offsets move from where they are";
  tie.StoreEndOffset(0, -5, 1, 0, 1);
  EXPECT_EQ((std::vector<int>{record.startX, record.startY, record.startOffsetFlags}),
            (std::vector<int>{0, 0, 0}))
      << "dragged back onto the default: the end follows the preferences again";

  tie.Record().tieFlags = kTieDirectionFixed | 1;
  tie.StoreEndOffset(3, 0, 3, 1, 1);
  EXPECT_EQ(record.endX, -2);
  EXPECT_EQ(record.endY, -19);
  EXPECT_EQ(record.endOffsetFlags, kTieOffsetAbsolute | kTieOffsetForUnder | 5);
  const EDTTieMods before = record;
  tie.StoreEndOffset(3, 0, 0, 1, 1);
  tie.StoreEndOffset(6, 2, 2, 1, 1);
  tie.StoreEndOffset(99, 2, 2, 1, 1);
  EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0) << "no delta, or no placement: nothing changes";
  tie.StoreEndOffset(3, 30000, -30000, 1, 1);
  tie.StoreEndOffset(3, 30000, -30000, 1, 1);
  EXPECT_EQ(XY(record.endX, record.endY), XY(32767, -32768)) << "16 bits end the move; the end doesn't turn round";
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivTieTest, TheEndsPositionFromTheMetrics) {
  standin::Document& doc = Music("2:c5~ 2:~c5");
  KivTGFPtr frame(1, 1, 0);
  // c5 stands three steps below the top line: its head 24 wide and high around -36.
  KivTie start = TieAt(frame, 0), end = TieAt(frame, 1, 0, 1);
  int32_t x = 0, y = 0;
  ASSERT_EQ(start.EndpointPosition(&x, &y, 99, 1), 1);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(24 + 8 + 6, -36 + 8)) << "over, inner: beside the head";
  ASSERT_EQ(end.EndpointPosition(&x, &y, 99, 1), 1);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(-8 - 6, -36 + 10));
  start.Record().startOffsetFlags = kTieOffsetAbsolute | 2;
  start.Record().startX = 3;
  start.Record().startY = 4;
  ASSERT_EQ(start.EndpointPosition(&x, &y, 99, 1), 1);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(32 + 3, -36 + 4)) << "its own offsets";

  SetPrefs(doc, kOuterPlacement, 1);
  KivTie outer = TieAt(frame, 0);
  ASSERT_EQ(outer.EndpointPosition(&x, &y, 99, 1), 1);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(13 + 2, -24 + 20)) << "over, outer: above the head's middle";
  ASSERT_EQ(outer.EndpointPosition(&x, &y, 2, 1), 1);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(13 + 2, -48 - 20))
      << "under, on the stem's side, at the note";

  const KivEntryMetrics metrics(frame.EntryAt(0));
  EMetricsRect rect{1, 1, 1, 1};
  KivTie::NoteVerticalRange(metrics, 1, rect, 1);
  EXPECT_EQ((std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom}),
            (std::vector<int32_t>{0, 0, 0, 0}));
  KivTie::NoteVerticalRange(metrics, 0, rect, 1);
  EXPECT_EQ((std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom}),
            (std::vector<int32_t>{0, -24, 24, -48}));

  // A part whose voicing shows only the chord's second note: the lower note has no position there.
  standin::Document& chord = Build(standin::Score().Part(1, u"Part").Music(1, 1, "2:c5+e5~ 2:~e5"));
  standin::WriteRecord(chord.ViewRecords(1), standin::tags::kVoicing, standin::RecordKey{1, -1, 0},
                       XEDTVoicingDef{kVoicingOn, 2, {}});
  FX_SetCurrentPartID(1);
  KivMetricsCache::Clear();
  KivTGFPtr chordFrame(1, 1, 0);
  KivTie shown = TieAt(chordFrame, 0, 1), hidden = TieAt(chordFrame, 0, 0);
  EXPECT_EQ(shown.EndpointPosition(&x, &y, 99, 1), 1);
  EXPECT_EQ(hidden.EndpointPosition(&x, &y, 99, 1), 0) << "a note the part doesn't show";
  FX_SetCurrentPartID(0);
  KivMetricsCache::Clear();
}

TEST_F(KivTieTest, CommittedAlterationsFreezeTheOptionsAndKeepTheTieAndTheSharedBit) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Music("2:c5~@1 2:~c5@2");
  SetPrefs(doc, kAfterSingleDot, 1);
  SetPrefs(doc, 24, 2);
  KivTGFPtr frame(1, 1, 0);
  KivNotePtr first(frame.EntryAt(0), 0), second(frame.EntryAt(1), 0);
  KivTie start(first);
  EXPECT_EQ(start.IsLoaded(), 0);
  start.Record().options = kTieOuterPlacementSet;
  start.StoreEndOffset(0, 2, 0, 1, 1);
  ASSERT_EQ(start.CommitForNote(first), 1);
  KivTie end(second, 1);
  end.StoreEndOffset(0, 0, 3, 1, 1);
  ASSERT_EQ(end.CommitForNote(second), 1);

  const standin::Bytes stored = kivtest::Stored(doc, KivTie::kStartTag, {1, 0});
  ASSERT_EQ(stored.size(), 30u);
  EXPECT_EQ(stored[6] | stored[7] << 8,
            kTieOptionsFrozen | kTieOuterPlacementSet | kTieOptionAfterSingleDot | kTieOptionBreaks);
  const standin::Bytes ending = kivtest::Stored(doc, KivTie::kEndTag, {2, 0});
  ASSERT_EQ(ending.size(), 30u);
  EXPECT_EQ(ending[6] | ending[7] << 8, kTieOptionsFrozen | kTieOptionAfterSingleDot | kTieOptionBreaks);
  EXPECT_TRUE(frame.EntryRecord(1)->flags & kEntryTieDotAlterations);
  EXPECT_TRUE(frame.EntryRecord(1)->notes[0].flags & kNoteTieEnd);

  // Loaded again, both ends are what was committed.
  KivTie again(first), againEnd(second, 1);
  EXPECT_EQ(again.Record().endX, -6 + 2) << "the start record's offsets of the end";
  EXPECT_EQ(againEnd.Record().endY, 13);

  // Put back on the defaults and without options, the end record goes; a dot alteration keeps the shared
  // bit.
  KivDotAlts dots(frame.EntryAt(1));
  dots.Record().horizontalOffset = 1;
  ASSERT_EQ(dots.CommitForNote(second), 1);
  againEnd.StoreEndOffset(0, 0, -3, 1, 1);
  EXPECT_EQ(againEnd.Record().endOffsetFlags, 0);
  againEnd.Record().options = 0;
  ASSERT_EQ(againEnd.CommitForNote(second), 1);
  EXPECT_TRUE(kivtest::Stored(doc, KivTie::kEndTag, {2, 0}).empty());
  EXPECT_TRUE(frame.EntryRecord(1)->flags & kEntryTieDotAlterations);
  EXPECT_TRUE(frame.EntryRecord(1)->notes[0].flags & kNoteTieEnd) << "the tie stays";
}

TEST_F(KivTieTest, ANoteGetsNoSecondRecordOfAnEnd) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Music("2:c5~ 2:~c5");
  KivTGFPtr frame(1, 1, 0);
  KivNotePtr note(frame.EntryAt(0), 0);
  KivTie tie(note);
  ASSERT_EQ(tie.IsLoaded(), 0);
  // The record is there after all (the host didn't give it when the tie was read).
  EDTTieMods stored{};
  stored.noteId = note.NoteId();
  stored.startX = 7;
  standin::WriteRecord(doc.Records(), KivTie::kStartTag, standin::RecordKey{1, -1, 0}, stored);
  tie.Record().endY = 3;
  EXPECT_EQ(tie.CommitForNote(note), 0);
  EXPECT_EQ(PendingText(), "KivTie::Create->Unable to create Enigma Data. EXTAG is 'E\x3Ts'.");
  EXPECT_TRUE(kivtest::Stored(doc, KivTie::kStartTag, {1, 1}).empty()) << "no second record";
  EXPECT_EQ(kivtest::Stored(doc, KivTie::kStartTag, {1, 0})[2], 7) << "the first as it was";
}

TEST_F(KivTieTest, BothEndsStoredAtOnceFromWhereTheyAreOrFromTheDefault) {
  Music("2:c5~ 2:~c5");
  KivTGFPtr frame(1, 1, 0);
  KivTie tie = TieAt(frame, 0);
  EDTTieMods& record = tie.Record();
  const int16_t moved[4] = {4, -2, 0, 3};
  tie.StoreOffsets(0, 0, moved, 1, 0);
  EXPECT_EQ((std::vector<int>{record.startX, record.startY, record.endX, record.endY}),
            (std::vector<int>{10, 6, -6, 13}));
  EXPECT_EQ(record.endOffsetFlags, kTieOffsetAbsolute | kTieOffsetForOver | 1);
  tie.StoreOffsets(0, 0, moved, 1, 0);
  EXPECT_EQ((std::vector<int>{record.startX, record.startY, record.endY}), (std::vector<int>{14, 4, 16}))
      << "added to where they are";
  tie.StoreOffsets(0, 0, moved, 1, 1);
  EXPECT_EQ((std::vector<int>{record.startX, record.startY, record.endY}), (std::vector<int>{10, 6, 13}))
      << "counted from the default";
  const int16_t none[4] = {0, 0, 0, 0};
  tie.StoreOffsets(0, 0, none, 1, 0);
  EXPECT_EQ(record.startX, 10) << "no delta: nothing changes";
  tie.StoreOffsets(0, 0, none, 1, 1);
  EXPECT_EQ((std::vector<int>{record.startX, record.startY, record.startOffsetFlags, record.endX, record.endY,
                              record.endOffsetFlags}),
            (std::vector<int>{0, 0, 0, 0, 0, 0}))
      << "no delta from the default: both ends follow the preferences again";
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivTieTest, HowLongATieIsDrawn) {
  // Measures 1-2 and 3-4 are the systems.
  standin::Score score;
  score.Measures(4).SystemBreak(3).Music(1, 1, "2:c5~ 2:~c5").Music(1, 2, "2:c5~ 2:~c5~").Music(1, 3, "1:~c5");
  standin::Document& doc = Build(score);
  // Where each entry's note and measure were drawn (EVPU at 100 %).
  struct Drawn {
    int32_t x, width, left, measureWidth;
  };
  const auto drawn = [](const KivEntryPtr& entry) {
    EEntryMetrics metrics{};
    EMeasureMetrics measure{};
    EXPECT_EQ(entry.GetEntryMetrics(metrics, nullptr, &measure), 1);
    Drawn out{metrics.notes[0].x, metrics.notes[0].width, 0, 0};
    std::memcpy(&out.left, measure.bytes + 38, 4);
    int16_t width = 0;
    std::memcpy(&width, measure.bytes + 10, 2);
    out.measureWidth = width;
    return out;
  };
  KivTGFPtr first(1, 1, 0), second(1, 2, 0), third(1, 3, 0);
  const Drawn a = drawn(first.EntryAt(0)), b = drawn(first.EntryAt(1)), c = drawn(second.EntryAt(1)),
              d = drawn(third.EntryAt(0));
  ASSERT_GT(b.x - a.x, 100);

  // From the notehead's right edge to the next one's left edge, 6 EVPU off each: with both default x offsets
  // equal, the distance less the head and 12.
  SetPrefs(doc, kInnerOverStartX, 0);
  SetPrefs(doc, kInnerOverEndX, 0);
  EXPECT_EQ(TieAt(first, 0).Length(1), b.x - a.x - a.width - 12);
  SetPrefs(doc, kInnerOverStartX, 6);
  SetPrefs(doc, kInnerOverEndX, -6);
  EXPECT_EQ(TieAt(first, 0).Length(1), b.x - a.x - a.width - 24) << "with the preferences' offsets";
  EXPECT_EQ(TieAt(first, 0).Length(0), b.x - a.x - a.width - 24) << "scroll view at 100 %";
  // Into the next system: to the end of its measure, with the measure's end allowance (24) and the
  // preferences' x of a tie that goes on in the next system (12).
  EXPECT_EQ(TieAt(second, 1).Length(1), c.left + c.measureWidth - (c.x + c.width) + (12 - 6) - 6 + 24);
  // A tie-end record runs from its measure's start: with the x its start takes from the preferences (-12).
  EXPECT_EQ(TieAt(third, 0, 0, 1).Length(1), d.x - d.left + (-6 + 12) - 6);
  // Own offsets count as they are.
  KivTie own = TieAt(first, 0);
  own.Record().startOffsetFlags = kTieOffsetAbsolute;
  own.Record().startX = 10;
  EXPECT_EQ(own.Length(1), b.x - a.x - a.width - 6 - 10 - 6 - 6);
  // A start moved past the end gives no length, not a wrapped-around long one.
  own.Record().startX = 3000;
  EXPECT_EQ(own.Length(1), 0);
  EXPECT_EQ(PendingText(), "");

  // A note the host doesn't draw has no metrics.
  host.ShowLayer(0, false);
  KivMetricsCache::Clear();
  EXPECT_EQ(TieAt(first, 0).Length(1), 0);
  EXPECT_NE(PendingText(), "");
}

TEST_F(KivTieTest, WhetherTheTiedNoteLiesInsideTheStaff) {
  const struct {
    const char* note;
    uint16_t under;
    uint16_t inside;
  } cases[] = {
      {"f5", 1, 1}, {"f5", 0, 0}, {"a5", 1, 1}, {"a5", 0, 0}, {"b5", 1, 0}, {"b4", 0, 1}, {"b4", 1, 1},
      {"e4", 0, 1}, {"e4", 1, 0}, {"c4", 0, 1}, {"c4", 1, 0}, {"b3", 0, 0},
  };
  for (const auto& c : cases) {
    Music(std::string("1:") + c.note + "~", std::string("1:~") + c.note);
    KivTGFPtr frame(1, 1, 0);
    KivTie tie = TieAt(frame, 0);
    tie.Record().tieFlags = static_cast<uint16_t>(kTieDirectionFixed | (c.under ? kTieDirectionUnder : 0));
    EXPECT_EQ(tie.IsInsideStaff(), c.inside) << c.note << (c.under ? " under" : " over");
  }
  // Custom lines: lines at 2 (upper bit 15), 0 and -2 (lower bits 0 and 1).
  const struct {
    uint16_t upper, lower;
    const char* note;
    uint16_t under;
    uint16_t inside;
  } custom[] = {
      {0x8001, 0x3, "c5", 0, 1}, {0x8001, 0x3, "c5", 1, 0}, {0x8001, 0x3, "a4", 0, 0},
      {0x8001, 0x3, "a5", 1, 1}, {0x8001, 0x3, "c6", 1, 1}, {0x8001, 0x3, "d6", 1, 0}, {0x0001, 0x4, "b4", 0, 0},
      {0x0001, 0x0, "b4", 0, 0}, {0x0000, 0x0, "b4", 0, 0}, {0x0000, 0x1, "f5", 1, 0},
  };
  for (const auto& c : custom) {
    standin::Document& doc = Music(std::string("1:") + c.note + "~", std::string("1:~") + c.note);
    auto staff = *standin::ReadRecord<EDTStaffSpec2014>(doc.Records(), standin::tags::kStaff, {1, -1, 0});
    staff.lineFlags = c.upper;
    staff.lines = c.lower;
    standin::WriteRecord(doc.Records(), standin::tags::kStaff, {1, -1, 0}, staff);
    KivTGFPtr frame(1, 1, 0);
    KivTie tie = TieAt(frame, 0);
    tie.Record().tieFlags = static_cast<uint16_t>(kTieDirectionFixed | (c.under ? kTieDirectionUnder : 0));
    EXPECT_EQ(tie.IsInsideStaff(), c.inside) << c.upper << " " << c.lower << " " << c.note;
  }
  EXPECT_EQ(KivTie().IsInsideStaff(), 0);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivTieTest, SlursFoundAtTheEndsOfATieAndAlongItsChain) {
  // Entries 2, 3 and 4 tied in a chain; a slur from entry 4 into measure 2, another ending on entry 2.
  standin::Document& doc = Music("4:c5@1 4:c5~@2 4:~c5~@3 4:~c5@4", "4:c5@5 4:d5@6 2:e5@7");
  using kivtest::NoteShape;
  standin::PutSmartShape(doc, NoteShape(1, 1, 1, 4, 2, 6));
  standin::PutSmartShape(doc, NoteShape(0, 1, 1, 1, 1, 2));
  KivTGFPtr frame(1, 1, 0);
  KivTie first = TieAt(frame, 1), second = TieAt(frame, 2), lastEnd = TieAt(frame, 3, 0, 1);
  KivNotePtr anchor;
  EXPECT_EQ(first.FindSlurStart(0, 1, anchor), 0) << "no slur starts on the note the first tie reaches";
  ASSERT_EQ(first.FindSlurStart(1, 1, anchor), 1) << "chased on to the third note";
  EXPECT_EQ(anchor.EntryNumber(), 4u);
  anchor = KivNotePtr();
  ASSERT_EQ(second.FindSlurStart(0, 1, anchor), 1);
  EXPECT_EQ(anchor.EntryNumber(), 4u);
  EXPECT_EQ(second.FindSlurStart(1, 0, anchor), 0) << "none starts on or before its start note";
  EXPECT_EQ(first.FindSlurEnd(0, 1, anchor), 1) << "a slur ends on the first tie's start note";
  EXPECT_EQ(anchor.EntryNumber(), 2u);
  EXPECT_EQ(lastEnd.FindSlurEnd(0, 1, anchor), 0) << "a tie-end record's start note only when chasing";
  ASSERT_EQ(lastEnd.FindSlurEnd(1, 1, anchor), 1) << "chased back to the chain's first note";
  EXPECT_EQ(anchor.EntryNumber(), 2u);
  EXPECT_EQ(lastEnd.FindSlurStart(0, 0, anchor), 0);
  EXPECT_EQ(lastEnd.FindSlurStart(0, 1, anchor), 1) << "a tie-end record's own note";
  EXPECT_EQ(PendingText(), "");
}

}  // namespace
