// Add Arpeggiated Ties and Add "Laissez vibrer" Ties as the user meets them: grace notes tied into the chord
// they lead to, chords joined to the next chord by tie-like slurs (not where a note is tied already, nor past
// the selection's reach), run twice without doubling; laissez-vibrer slurs on the selected notes, or, over a
// selection that begins with rests after a held chord, from that chord across each barline (in one measure or
// with Shift, from the selection's start to its end).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <tuple>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/Host.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace omnibus_ties_test {

constexpr uint32_t kShapeTag = standin::Tag("xS\10O");
constexpr uint32_t kMeasureTag = standin::Tag("SMOS");
constexpr uint32_t kTieStart = 0x40000000;
constexpr uint32_t kTieEnd = 0x20000000;
// The host calls a tie command may make, in floors of its run (ARunsHostCallsStayNearItsFloor): Add
// Arpeggiated Ties, Add "Laissez vibrer" Ties.
constexpr double kArpeggiatedCallsBound = 2.7;
constexpr double kLaissezVibrerCallsBound = 2.2;

class OmnibusTies : public PluginTest {
 protected:
  OmnibusTies() : PluginTest("omnibus", u"Miscellaneous") {}

  std::optional<uint16_t> Choose(const std::u16string& item) {
    Module();
    return host.Choose({u"Miscellaneous", item});
  }
  static std::vector<EDTSmartShape> Slurs(standin::Document& doc) {
    std::vector<EDTSmartShape> slurs;
    for (const standin::RecordKey& key : doc.Records().Keys(kShapeTag))
      slurs.push_back(standin::ReadRecord<EDTSmartShape>(doc.Records(), kShapeTag, key).value());
    return slurs;
  }
  // "staff:measure.position-staff:measure.position" of each slur, in record order.
  static std::vector<std::string> Spans(standin::Document& doc) {
    std::vector<std::string> spans;
    for (const EDTSmartShape& slur : Slurs(doc)) {
      const int16_t type = slur.type;
      const uint32_t flags = slur.flags;
      EXPECT_TRUE(type == 0 || type == 1);
      EXPECT_EQ(flags, 0x20008201u) << "a slur attached to beats";
      spans.push_back(std::to_string(slur.startStaff) + ":" + std::to_string(slur.startMeasure) + "." +
                      std::to_string(slur.start) + "-" + std::to_string(slur.endStaff) + ":" +
                      std::to_string(slur.endMeasure) + "." + std::to_string(slur.end));
    }
    return spans;
  }
  static uint32_t NoteFlags(standin::Document& doc, uint16_t staff, uint16_t measure, int entry, int note) {
    return doc.Frames()
        .Find({staff, measure, 0})
        ->entries.at(static_cast<std::size_t>(entry))
        .notes[note]
        .flags;
  }
};

TEST_F(OmnibusTies, ArpeggiatedTiesJoinEachNoteToItsPitchInTheNextEntry) {
  const auto build = [this]() -> standin::Document& {
    return standin::Score()
        .Staves(2)
        .Measures(2)
        .Music(1, 1, "g8:c5@1 g8:e5@2 2:c5+e5+g5@3 4:c5+e5@4 4:c4+e4@5")
        .Music(1, 2, "2:c4@6 2:e4@7")
        .Music(2, 1, "4:c3~+e3@11 4:~c3+e3@12 2r@13")
        .Music(2, 2, "1r@14")
        .Build(host);
  };
  standin::Document& doc = build();
  doc.Select(standin::ParseSelection(doc, "1:1.0-2:1.end"));
  ASSERT_EQ(Choose(u"Add Arpeggiated Ties"), std::optional<uint16_t>(1));
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Add Arpeggiated Ties"});

  // The grace notes: real ties into the chord.
  EXPECT_EQ(NoteFlags(doc, 1, 1, 0, 0) & kTieStart, kTieStart);
  EXPECT_EQ(NoteFlags(doc, 1, 1, 1, 0) & kTieStart, kTieStart);
  EXPECT_EQ(NoteFlags(doc, 1, 1, 2, 0) & kTieEnd, kTieEnd);
  EXPECT_EQ(NoteFlags(doc, 1, 1, 2, 1) & kTieEnd, kTieEnd);
  // Slurs: the half-note chord's c5 and e5 into the quarter chord (its g5 has no partner, and the quarter
  // chord none in the next quarter), the last quarter's c4 into measure 2's first note (within reach: the
  // selection's end moves to the next measure's start), the lower staff's e3 (its c3 is tied already).
  const std::vector<std::string> expected = {"1:1.0-1:1.2048", "1:1.0-1:1.2048", "1:1.3072-1:2.0",
                                             "2:1.0-2:1.1024"};
  EXPECT_EQ(Spans(doc), expected);

  // Again over the same music: the same slurs, not twice as many.
  ASSERT_EQ(Choose(u"Add Arpeggiated Ties"), std::optional<uint16_t>(1));
  EXPECT_EQ(Spans(doc), expected);

  // The reach ends one EDU past the selection: the quarter chord at 2048 is in reach of a selection ending
  // at 2047, not of one ending at 2046 (on the music as it was before any run).
  standin::Document& reach = build();
  reach.Select(standin::ParseSelection(reach, "1:1.0-1:1.2046"));
  ASSERT_EQ(Choose(u"Add Arpeggiated Ties"), std::optional<uint16_t>(1));
  EXPECT_TRUE(Spans(reach).empty());
  reach.Select(standin::ParseSelection(reach, "1:1.0-1:1.2047"));
  ASSERT_EQ(Choose(u"Add Arpeggiated Ties"), std::optional<uint16_t>(1));
  EXPECT_EQ(Spans(reach), (std::vector<std::string>{"1:1.0-1:1.2048", "1:1.0-1:1.2048"}));
}

// Grace notes after a note, leading into a chord: each tied into the chord (passing over the grace note
// after it), the note before them untied; the host takes such ties, and so does the document's check.
TEST_F(OmnibusTies, GraceNotesAfterANoteAreTiedIntoTheChordTheyLeadTo) {
  standin::Document& doc =
      standin::Score().Staves(1).Measures(1).Music(1, 1, "4:e4@1 g8:c5@2 g8:e5@3 2.:c5+e5+g5@4").Build(host);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
  ASSERT_EQ(Choose(u"Add Arpeggiated Ties"), std::optional<uint16_t>(1));
  EXPECT_EQ(NoteFlags(doc, 1, 1, 0, 0) & (kTieStart | kTieEnd), 0u);
  EXPECT_EQ(NoteFlags(doc, 1, 1, 1, 0) & kTieStart, kTieStart);
  EXPECT_EQ(NoteFlags(doc, 1, 1, 2, 0) & kTieStart, kTieStart);
  EXPECT_EQ(NoteFlags(doc, 1, 1, 3, 0) & kTieEnd, kTieEnd);
  EXPECT_EQ(NoteFlags(doc, 1, 1, 3, 1) & kTieEnd, kTieEnd);
}

// Two voices in a layer: a note of the second voice looks for its pitch in the next entry of the second
// voice, never in the first voice's entry that follows the run in the frame (which stands earlier in time).
TEST_F(OmnibusTies, ArpeggiatedTiesOfASecondVoiceStayInItsVoice) {
  standin::Document& doc =
      standin::Score().Staves(1).Measures(1).Music(1, 1, "^4:c4 _2:e4 _2:g4 4:g4 2:g4").Build(host);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
  ASSERT_EQ(Choose(u"Add Arpeggiated Ties"), std::optional<uint16_t>(1));
  EXPECT_EQ(Spans(doc), (std::vector<std::string>{"1:1.1024-1:1.2048"}));
}

TEST_F(OmnibusTies, LaissezVibrerOnTheSelectedNotes) {
  standin::Document& doc =
      standin::Score().Staves(1).Measures(1).Music(1, 1, "4:c5+e5@1 4:g4~@2 4:~g4@3 4r@4").Build(host);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
  ASSERT_EQ(Choose(u"Add “Laissez vibrer” Ties"), std::optional<uint16_t>(1));
  // Each untied note its own short slur, starting and ending at its entry; no barline pass.
  EXPECT_EQ(Spans(doc), (std::vector<std::string>{"1:1.0-1:1.0", "1:1.0-1:1.0", "1:1.2048-1:1.2048"}));
  for (const EDTSmartShape& slur : Slurs(doc)) {
    const int16_t reach = slur.endAdjust.x;
    EXPECT_GT(reach, 48) << "it reaches past the note";
  }
  ASSERT_EQ(Choose(u"Add “Laissez vibrer” Ties"), std::optional<uint16_t>(1));
  EXPECT_EQ(Spans(doc).size(), 3u) << "run again: replaced";
}

// A selection of rests after a held chord: slurs from the chord across each barline of the selection (one
// per note, however many voice states are looked at), none of its own for the selection's last measure; in
// one measure (or with Shift) from the selection's start to its end.
TEST_F(OmnibusTies, LaissezVibrerFromTheChordSoundingIntoTheSelection) {
  // Each selection below on a document of its own, as it was before any run.
  const auto build = [this]() -> standin::Document& {
    return standin::Score()
        .Staves(1)
        .Measures(4)
        .Music(1, 1, "2r@1 2:c5+e5@2")
        .Music(1, 2, "1r@3")
        .Music(1, 3, "1r@4")
        .Music(1, 4, "1r@5")
        .Build(host);
  };
  standin::Document& doc = build();
  // Measure 2 keeps 30 EVPU after its last entry, measure 3 10 before its first: the slur across their
  // barline starts 20 further right.
  for (const auto& [measure, front, back] : {std::tuple{2, 0, 30}, {3, 10, 0}}) {
    auto record =
        standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), kMeasureTag, {measure, -1, 0}).value();
    record.frontSpace = static_cast<int16_t>(front);
    record.backSpace = static_cast<int16_t>(back);
    standin::WriteRecord(doc.Records(), kMeasureTag, {measure, -1, 0}, record);
  }
  doc.Select(standin::ParseSelection(doc, "1:2.0-1:4.end"));
  ASSERT_EQ(Choose(u"Add “Laissez vibrer” Ties"), std::optional<uint16_t>(1));
  EXPECT_EQ(Spans(doc), (std::vector<std::string>{"1:2.4096-1:3.0", "1:2.4096-1:3.0", "1:3.4096-1:4.0",
                                                  "1:3.4096-1:4.0"}));
  const std::vector<EDTSmartShape> slurs = Slurs(doc);
  ASSERT_EQ(slurs.size(), 4u);
  EXPECT_EQ(int{slurs[0].startAdjust.x}, 30 - 10);
  EXPECT_EQ(int{slurs[2].startAdjust.x}, 0);

  standin::Document& part = build();
  part.Select(standin::ParseSelection(part, "1:2.0-1:2.2047"));
  ASSERT_EQ(Choose(u"Add “Laissez vibrer” Ties"), std::optional<uint16_t>(1));
  EXPECT_EQ(Spans(part), (std::vector<std::string>{"1:2.0-1:2.2048", "1:2.0-1:2.2048"}));
  EXPECT_EQ(KeptEdits().back(), "Add “Laissez vibrer” Ties");

  // The whole measure selected: to its end; run again over the slurs of the first run, the same slurs.
  standin::Document& whole = build();
  whole.Select(standin::ParseSelection(whole, "1:2.0-1:2.end"));
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(Choose(u"Add “Laissez vibrer” Ties"), std::optional<uint16_t>(1));
    EXPECT_EQ(Spans(whole), (std::vector<std::string>{"1:2.0-1:2.4096", "1:2.0-1:2.4096"})) << "run " << run;
  }
}

// The host calls of a run grow with the slurs it makes, not with the slurs its measures hold already: a third
// staff of the same music costs what the second did (give or take what the layout asks of a staff's place),
// on the first run and when the run replaces its slurs (each found where its measure links it), for laissez
// vibrer over the arpeggiated slurs too.
TEST_F(OmnibusTies, ASlurCostsTheSameWhateverItsMeasureHoldsAlready) {
  const auto callsOfRuns = [this](int staves) {
    standin::Score score;
    score.Staves(4).Measures(2);
    for (int staff = 1; staff <= 4; ++staff)
      for (int measure = 1; measure <= 2; ++measure)
        score.Music(staff, measure, "8:c5 8:c5 8:c5 8:c5 2:c5+e5");
    standin::Document& doc = score.Build(host);
    doc.Select(standin::ParseSelection(doc, "1:1.0-" + std::to_string(staves) + ":2.end"));
    Module();
    std::vector<int64_t> calls;
    for (const std::u16string item : {u"Add Arpeggiated Ties", u"Add Arpeggiated Ties",
                                      u"Add “Laissez vibrer” Ties", u"Add “Laissez vibrer” Ties"}) {
      host.ClearCalls();
      EXPECT_EQ(host.Choose({u"Miscellaneous", item}), std::optional<uint16_t>(1));
      calls.push_back(static_cast<int64_t>(host.CallCount()));
    }
    // Per staff: nine arpeggiated slurs, twelve laissez-vibrer ones.
    EXPECT_EQ(Spans(doc).size(), 21u * static_cast<std::size_t>(staves));
    return calls;
  };
  const std::vector<int64_t> one = callsOfRuns(1);
  const std::vector<int64_t> two = callsOfRuns(2);
  const std::vector<int64_t> three = callsOfRuns(3);
  for (std::size_t run = 0; run < one.size(); ++run)
    EXPECT_NEAR(three[run] - two[run], two[run] - one[run], 20) << "run " << run;
}

// The host calls of a run are held near the run's own floor, measure for measure (what a run costs whatever
// its region aside): each staff measure's frame holder and each frame (its load and free) read once, each
// record it writes (a slur and its measure's link), and the questions only the host answers per item (an
// entry's metrics, a note's tie), each asked once.
TEST_F(OmnibusTies, ARunsHostCallsStayNearItsFloor) {
  const auto callsAndFloor = [this](const char16_t* item, int measures) {
    standin::Score score;
    score.Staves(2).Measures(measures);
    for (int staff = 1; staff <= 2; ++staff)
      for (int measure = 1; measure <= measures; ++measure)
        score.Music(staff, measure, "8:c5 8:c5 8:c5 8:c5 2:c5+e5");
    standin::Document& doc = score.Build(host);
    doc.Select(standin::ParseSelection(doc, "1:1.0-2:" + std::to_string(measures) + ".end"));
    const std::size_t links = doc.Records().Keys(standin::Tag("xMto")).size();
    host.ClearCalls();
    EXPECT_EQ(Choose(item), std::optional<uint16_t>(1));
    const auto calls = static_cast<int64_t>(host.CallCount());
    const auto slurs = static_cast<int64_t>(Spans(doc).size());
    const auto written =
        slurs + static_cast<int64_t>(doc.Records().Keys(standin::Tag("xMto")).size() - links);
    // Five entries a staff measure, six notes.
    const int64_t frames = 2 * measures;
    return std::make_pair(calls, frames + 2 * frames + written + frames * (5 + 6));
  };
  for (const auto& [item, bound] : {std::pair{u"Add Arpeggiated Ties", kArpeggiatedCallsBound},
                                     std::pair{u"Add “Laissez vibrer” Ties", kLaissezVibrerCallsBound}}) {
    const auto [calls2, floor2] = callsAndFloor(item, 2);
    const auto [calls4, floor4] = callsAndFloor(item, 4);
    EXPECT_LE(static_cast<double>(calls4 - calls2), bound * static_cast<double>(floor4 - floor2))
        << Utf8(item) << ": calls " << calls4 - calls2 << ", floor " << floor4 - floor2
        << " for two measures more";
  }
}

}  // namespace
}  // namespace kivtest
