// Braid on the music users have: two voices in a layer on either side, chords at the limit, tuplets, grace
// notes, rests hidden or not, ties across the selection's edge, and the shapes and note details that name
// the notes of a moved entry. Each case merges layer 2 into layer 1 (whole measures unless it says) and
// reads both layers back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/plugins/braid/BraidTestSupport.h"

namespace kivtest {
namespace braid_music_test {

struct Case {
  const char* name;  // the test's name
  const char* what;
  const char* destination;  // layer 1 of measure 1
  const char* source;       // layer 2 of measure 1
  const char* merged;       // layer 1 afterwards
  const char* left;         // layer 2 afterwards
  const char* selection = "1:1.0-1:1.end";
  uint16_t hide = 0;
};

class BraidMusicTest : public BraidTest {
 protected:
  void Check(const Case& c) {
    standin::Score score = standin::Score().Measures(1).Music(1, 1, 2, c.source);
    if (*c.destination) score.Music(1, 1, c.destination);
    standin::Document& doc = score.Build(host);
    Merge(doc, {.source = 1, .destination = 0, .hide = c.hide}, c.selection);
    EXPECT_EQ(Music(doc, 1, 1, 0), c.merged) << c.what;
    EXPECT_EQ(Music(doc, 1, 1, 1), c.left) << c.what;
    EXPECT_EQ(Alerts(), std::vector<std::string>{}) << c.what;
  }
  // The id of the note of an entry at a pitch ("e5"), 0 when the entry has none.
  static uint16_t NoteIdAt(const standin::Document& doc, uint32_t entryNumber, const char* pitch) {
    standin::NotatedFrame notated;
    std::string error;
    if (!standin::ParseMusic(std::string("4:") + pitch, &notated, &error)) return 0;
    const EXNOTE& wanted = notated.entries[0].notes[0];
    const standin::Frame* frame = doc.Frames().FindEntry(1, 1, entryNumber, nullptr, nullptr);
    if (!frame) return 0;
    for (const EXENTRY& entry : frame->entries)
      if (entry.entryNumber == entryNumber)
        for (int16_t k = 0; k < entry.noteCount && k < 12; ++k)
          if (entry.notes[k].displacement == wanted.displacement &&
              entry.notes[k].alteration == wanted.alteration)
            return entry.notes[k].noteId;
    return 0;
  }
};

// Each case on a host of its own.
class BraidMerges : public BraidMusicTest, public testing::WithParamInterface<Case> {};
TEST_P(BraidMerges, AsAMusicianWould) {
  Check(GetParam());
}
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// An entry pairs only with an entry of its own voice at its time; a run of rests is one voice's and takes
// the music of that voice; a second voice goes with the entry that launches it, or stays with it.
const Case kVoices[] = {
    {"PairsWithinItsVoice",
     "the first voice's g5 joins the c5 only, not the e4 of the second voice at the same time",
     "^4:c5@1 _4:e4@2 4r@3 2r@4", "4:g5@11 4:a5@12 2:b5@13", "^4:c5+g5@1 _4:e4@2 4:a5@14 2:b5@15",
     "4r{80000800}@11 4r{80000800}@12 2r{80000800}@13"},
    {"PairsNotWithTheOtherVoiceAloneAtItsTime",
     "the first voice's g5 on beat 2 finds only the second voice's e4 there: it joins no chord and stays",
     "^2:c5@1 _4r@2 _4:e4@3 2r@4", "4r@11 4:g5@12 2r@13", "^2:c5@1 _4r@2 _4:e4@3 2r@4",
     "4r@11 4:g5@12 2r@13"},
    {"SecondVoiceRestsAreNotFirstVoiceTime",
     "the second voice's rests are not first-voice time: only the half rest after the c5 takes music",
     "^2:c5@1 _4r@2 _4r@3 2r@4", "4:e4@11 4:f4@12 4:g4@13 4:a4@14", "^2:c5@1 _4r@2 _4r@3 4:g4@15 4:a4@16",
     "4:e4@11 4:f4@12 4r{80000800}@13 4r{80000800}@14"},
    {"SecondVoiceRestsTakeSecondVoiceMusic", "second-voice rests take second-voice music",
     "^2:c5@1 _4r@2 _4r@3 2:d5@4", "^2r@11 _4:e4@12 _4:f4@13 2r@14", "^2:c5@1 _4:e4@15 _4:f4@16 2:d5@4",
     "^2r@11 _4r{80000800}@12 _4r{80000800}@13 2r@14"},
    {"LauncherMovesWithItsVoice", "an entry that launches a second voice moves with the whole voice", "1r@1",
     "^2:c5@11 _4:e4@12 _4:f4@13 2:d5@14", "^2:c5@15 _4:e4@16 _4:f4@17 2:d5@18",
     "^2r{80000800}@11 _4r{80000800}@12 _4r{80000800}@13 2r{80000800}@14"},
    {"SecondVoiceKeptWhole",
     "a second voice that would run into the destination's own stays where it is, with its launcher",
     "2r@1 ^2r@2 _4:g4@3 _4:a4@4", "^2:c5@11 _2:e4@12 _2:f4@13 2:d5@14", "2r@1 ^2r@2 _4:g4@3 _4:a4@4",
     "^2:c5@11 _2:e4@12 _2:f4@13 2:d5@14"},
    {"SecondVoicesMakeChords",
     "second voices make chords as first voices do; the launcher stays, its voice reaching the chord",
     "2r@1 ^2r@2 _2:g4@3", "^2:c5@11 _2:e4@12 _2:f4@13 2:d5@14", "2r@1 ^2r@2 _2:f4=2+g4=1@3",
     "^2:c5@11 _2:e4@12 _2r{80000800}@13 2:d5@14"},
    {"PartlySelectedMeasureRestsOfTheFirstVoice",
     "a partly selected measure gets rests of the source's first voice only", "",
     "^2:c5@11 _4:e4@12 _4:f4@13 2:d5@14", "2r{80000000}@15 2:d5@17",
     "^2:c5@11 _4:e4@12 _4:f4@13 2r{80000800}@14", "1:1.2048-1:1.end"},
};
INSTANTIATE_TEST_SUITE_P(Voices, BraidMerges, testing::ValuesIn(kVoices), CaseName);

// Rests of the source are not music: a run of them moves nothing, and one among moved music leaves the
// destination a rest as the destination had it. Hide Added Rests hides only the rests where music left.
const Case kRests[] = {
    {"HiddenSourceRestsStay", "hidden rests of the source don't replace the destination's visible ones",
     "4:c4@1 4r@2 2r@3", "x4r@11 x4r@12 x2r@13", "4:c4@1 4r@2 2r@3", "x4r@11 x4r@12 x2r@13"},
    {"SourceRestAmongMusic",
     "a hidden rest among the music: the destination's rest there stays visible, the source's stays hidden",
     "1r@1", "4:e4@11 x4r@12 2:g4@13", "4:e4@14 4r@15 2:g4@16", "4r{80000800}@11 x4r@12 2r{80000800}@13"},
    {"HideAddedRests",
     "Hide Added Rests hides where music left, and the destination's rests stay as they were", "x1r@1",
     "4:e4@11 4r@12 2:g4@13", "4:e4@14 x4r@15 2:g4@16", "x4r{80000800}@11 4r@12 x2r{80000800}@13",
     "1:1.0-1:1.end", 1},
};
INSTANTIATE_TEST_SUITE_P(Rests, BraidMerges, testing::ValuesIn(kRests), CaseName);

// Grace notes go with their main note: into the destination before the chord it joins, or as a chord with
// the destination's grace notes; when the two groups don't match, the main note stays with its own.
const Case kGraceNotes[] = {
    {"GraceNoteBeforeTheChord", "the grace note goes before the chord its main note joins",
     "4:e4@1 4r@2 2r@3", "g16:d5@11 4:c5@12 4r@13 2r@14", "g16:d5@15 4:e4+c5@1 4r@2 2r@3",
     "4r{80000800}@12 4r@13 2r@14"},
    {"GraceNotesChord", "grace notes of both layers make a chord as their main notes do",
     "g16:a4@1 4:e4@2 4r@3 2r@4", "g16:d5@11 4:c5@12 4r@13 2r@14", "g16:a4+d5@1 4:e4+c5@2 4r@3 2r@4",
     "4r{80000800}@12 4r@13 2r@14"},
    {"GraceGroupsDontMatch", "grace groups that don't match: the main note stays with its grace note",
     "g8:a4@1 4:e4@2 4r@3 2r@4", "g16:d5@11 4:c5@12 4r@13 2r@14", "g8:a4@1 4:e4@2 4r@3 2r@4",
     "g16:d5@11 4:c5@12 4r@13 2r@14"},
};
INSTANTIATE_TEST_SUITE_P(GraceNotes, BraidMerges, testing::ValuesIn(kGraceNotes), CaseName);

// Chords up to twelve notes, never a pitch twice; tuplets on both sides.
const Case kChords[] = {
    {"TwelveNotes", "eight notes and four more make twelve", "1:c4+d4+e4+f4+g4+a4+b4+c5@1",
     "1:d5+e5+f5+g5@11", "1:c4+d4+e4+f4+g4+a4+b4+c5+d5+e5+f5+g5@1", "1r{80000800}@11"},
    {"NoPitchTwice", "a note the chord holds already: the source entry stays whole", "2:c4+e4@1 2r@2",
     "2:e4+g4@11 2:a4@12", "2:c4+e4@1 2:a4@13", "2:e4+g4@11 2r{80000800}@12"},
    {"Triplets", "triplets on both sides: a chord at the first, the rests after it filled",
     "(3:2 8:c4@1 8r@2 8r@3) 4r@4 2r@5", "(3:2 8:e4@11 8:f4@12 8:g4@13) 4:a4@14 2r@15",
     "8:c4+e4{80000}@1 8:f4@16 8:g4@17 4:a4@18 2r@19",
     "8r{80080800}@11 8r{80000800}@12 8r{80000800}@13 4r{80000800}@14 2r@15"},
};
INSTANTIATE_TEST_SUITE_P(Chords, BraidMerges, testing::ValuesIn(kChords), CaseName);

// A tie whose other end stays behind is cut at both ends.
const Case kTies[] = {
    {"TieToANoteThatStays", "a note that joins a chord, tied to one that stays", "4:c4@1 2:d4@2 4r@3",
     "4:e5~@11 4:~e5@12 2r@13", "4:c4+e5@1 2:d4@2 4r@3", "4r{80000800}@11 4:e5@12 2r@13"},
    {"TieGoesAlongWhole", "both tied notes join chords: the tie goes along whole", "4:c4@1 4:d4@2 2r@3",
     "4:e5~@11 4:~e5@12 2r@13", "4:c4+e5~@1 4:d4+~e5@2 2r@3", "4r{80000800}@11 4r{80000800}@12 2r@13"},
};
INSTANTIATE_TEST_SUITE_P(Ties, BraidMerges, testing::ValuesIn(kTies), CaseName);

// A tie that reached no note of its pitch (a note before a rest, or before other pitches) would reach one
// after the merge that ends no tie: it is cut, whether the note that starts it moved or the note it now
// reaches did, in a chord or in rests filled.
const Case kTiesThatWouldReachANoteNotTiedTo[] = {
    {"MovedIntoAChordBeforeItsPitch", "the e5 that ties into a rest joins the c4, and the next chord holds an e5",
     "4:c4@1 4:e5@2 2r@3", "4:e5~@11 4r@12 2r@13", "4:c4+e5@1 4:e5@2 2r@3", "4r{80000800}@11 4r@12 2r@13"},
    {"ItsPitchMovedIntoTheNextChord", "the destination's e5 tied to nothing; an e5 joins the c4 after it",
     "4:e5~@1 4:c4@2 2r@3", "4r@11 4:e5@12 2r@13", "4:e5@1 4:c4+e5@2 2r@3", "4r@11 4r{80000800}@12 2r@13"},
    {"ItsPitchFillsTheRestAfterIt", "the destination's e5 tied to nothing; an e5 fills the rest after it",
     "4:e5~@1 4r@2 2r@3", "4r@11 4:e5@12 2r@13", "4:e5@1 4:e5@14 2r@15", "4r@11 4r{80000800}@12 2r@13"},
    {"MovedIntoRestsBeforeItsPitch", "the e5 that ties into other pitches fills a rest before the destination's e5",
     "4r@1 4:e5@2 2r@3", "4:e5~@11 4:c6@12 2r@13", "4:e5@14 4:e5+c6@2 2r@3",
     "4r{80000800}@11 4r{80000800}@12 2r@13"},
};
INSTANTIATE_TEST_SUITE_P(TiesThatWouldReachANoteNotTiedTo, BraidMerges,
                         testing::ValuesIn(kTiesThatWouldReachANoteNotTiedTo), CaseName);

// Ties over the barline at the selection's edges: cut at both ends when one end stays behind, kept whole
// when both move. Two measures: layer 2 ties its g4 over the barline, layer 1 rests.
struct OverTheBarline {
  const char* name;
  const char* selection;
  const char* merged1;
  const char* merged2;
  const char* left1;
  const char* left2;
};
class BraidTieOverTheBarline : public BraidMusicTest, public testing::WithParamInterface<OverTheBarline> {};
TEST_P(BraidTieOverTheBarline, IsCutAtBothEndsOrKeptWhole) {
  const OverTheBarline& c = GetParam();
  standin::Document& doc = standin::Score()
                               .Measures(2)
                               .Music(1, 1, "1r@1")
                               .Music(1, 2, "1r@2")
                               .Music(1, 1, 2, "2r@11 2:g4~@12")
                               .Music(1, 2, 2, "2:~g4@13 2r@14")
                               .Build(host);
  Merge(doc, {.source = 1, .destination = 0}, c.selection);
  EXPECT_EQ(Music(doc, 1, 1, 0), c.merged1);
  EXPECT_EQ(Music(doc, 1, 2, 0), c.merged2);
  EXPECT_EQ(Music(doc, 1, 1, 1), c.left1);
  EXPECT_EQ(Music(doc, 1, 2, 1), c.left2);
}
const OverTheBarline kOverTheBarline[] = {
    {"OnlyItsStartSelected", "1:1.0-1:1.end", "2r@15 2:g4@16", "1r@2", "2r@11 2r{80000800}@12",
     "2:g4@13 2r@14"},
    {"OnlyItsEndSelected", "1:2.0-1:2.end", "1r@1", "2:g4@15 2r@16", "2r@11 2:g4@12",
     "2r{80000800}@13 2r@14"},
    {"BothEndsSelected", "1:1.0-1:2.end", "2r@15 2:g4~@16", "2:~g4@17 2r@18", "2r@11 2r{80000800}@12",
     "2r{80000800}@13 2r@14"},
};
INSTANTIATE_TEST_SUITE_P(Selections, BraidTieOverTheBarline, testing::ValuesIn(kOverTheBarline),
                         [](const testing::TestParamInfo<OverTheBarline>& info) {
                           return std::string(info.param.name);
                         });

// A tie over the barline that reached no note of its pitch, moved before a measure that begins with its
// pitch, is cut.
TEST_F(BraidMusicTest, ATieOverTheBarlineThatWouldReachANoteNotTiedToIsCut) {
  standin::Document& doc = standin::Score()
                               .Measures(2)
                               .Music(1, 1, "2:c4@1 2r@2")
                               .Music(1, 2, "1:e5@3")
                               .Music(1, 1, 2, "2r@11 2:e5~@12")
                               .Music(1, 2, 2, "1r@13")
                               .Build(host);
  Merge(doc, {.source = 1, .destination = 0}, "1:1.0-1:1.end");
  EXPECT_EQ(Music(doc, 1, 1, 0), "2:c4@1 2:e5@14");
  EXPECT_EQ(Music(doc, 1, 2, 0), "1:e5@3");
  EXPECT_EQ(Music(doc, 1, 1, 1), "2r@11 2r{80000800}@12");

}

// A tie over the barline that reached no note of its pitch, before a measure whose first entry takes a note
// of its pitch (joining its chord, or in place of its rest), is cut: only the measure after it is selected.
struct IntoTheFirstEntry {
  const char* name;
  const char* destination;  // layer 1 of measure 2
  const char* merged;       // layer 1 of measure 2 afterwards
};
class BraidTieFromTheMeasureBefore : public BraidMusicTest,
                                     public testing::WithParamInterface<IntoTheFirstEntry> {};
TEST_P(BraidTieFromTheMeasureBefore, ThatWouldReachANoteNotTiedToIsCut) {
  const IntoTheFirstEntry& c = GetParam();
  standin::Document& doc = standin::Score()
                               .Measures(2)
                               .Music(1, 1, "2:c4@1 2:e5~@2")
                               .Music(1, 2, c.destination)
                               .Music(1, 1, 2, "1r@11")
                               .Music(1, 2, 2, "1:e5@12")
                               .Build(host);
  Merge(doc, {.source = 1, .destination = 0}, "1:2.0-1:2.end");
  EXPECT_EQ(Music(doc, 1, 1, 0), "2:c4@1 2:e5@2");
  EXPECT_EQ(Music(doc, 1, 2, 0), c.merged);
  EXPECT_EQ(Music(doc, 1, 2, 1), "1r{80000800}@12");
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
}
const IntoTheFirstEntry kIntoTheFirstEntry[] = {
    {"IntoItsChord", "1:c4@3", "1:c4+e5@3"},
    {"InPlaceOfItsRest", "1r@3", "1:e5@13"},
};
INSTANTIATE_TEST_SUITE_P(FirstEntries, BraidTieFromTheMeasureBefore, testing::ValuesIn(kIntoTheFirstEntry),
                         [](const testing::TestParamInfo<IntoTheFirstEntry>& info) {
                           return std::string(info.param.name);
                         });

// A unison tied into a unison: the rest that takes the first leaves the second behind (the destination's
// half note stands at its time), and each of its notes loses the end of the tie that reached it.
TEST_F(BraidMusicTest, AUnisonTiedIntoAUnisonThatStaysLeavesNoEndOfItsTies) {
  standin::Document& doc = standin::Score()
                               .Measures(1)
                               .Music(1, 1, "4r@1 2:d4@2 4r@3")
                               .Music(1, 1, 2, "4:e5~+e5~@11 4:~e5+~e5@12 2r@13")
                               .Build(host);
  Merge(doc, {.source = 1, .destination = 0}, "1:1.0-1:1.end");
  EXPECT_EQ(Music(doc, 1, 1, 0), "4:e5+e5@14 2:d4@2 4r@3");
  EXPECT_EQ(Music(doc, 1, 1, 1), "4r{80000800}@11 4:e5+e5@12 2r@13");
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
}

// Replace In Target clears the destination's music in the selection first: a tie between a cleared note and
// one that stays (over the barline, or inside the measure) leaves neither end behind. Two measures: layer 2
// holds a whole e5 in each, layer 1 the case's music; the document stays sound.
struct ClearedTie {
  const char* name;
  const char* measure1;  // layer 1
  const char* measure2;
  const char* selection;
  const char* replaced1;  // layer 1 afterwards
  const char* replaced2;
};
void PrintTo(const ClearedTie& c, std::ostream* out) {
  *out << c.name;
}
class BraidReplaceCutsATieAtTheClearedNote : public BraidMusicTest,
                                             public testing::WithParamInterface<ClearedTie> {};
TEST_P(BraidReplaceCutsATieAtTheClearedNote, AndTheNoteThatStaysKeepsNoEndOfIt) {
  const ClearedTie& c = GetParam();
  standin::Document& doc = standin::Score()
                               .Measures(2)
                               .Music(1, 1, c.measure1)
                               .Music(1, 2, c.measure2)
                               .Music(1, 1, 2, "1:e5@11")
                               .Music(1, 2, 2, "1:e5@12")
                               .Build(host);
  Merge(doc, {.source = 1, .destination = 0, .mode = 1}, c.selection);
  EXPECT_EQ(Music(doc, 1, 1, 0), c.replaced1);
  EXPECT_EQ(Music(doc, 1, 2, 0), c.replaced2);
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
}
const ClearedTie kClearedTies[] = {
    {"ItsStartClearedItsEndInTheNextMeasure", "2:c4@1 2:g4~@2", "2:~g4@3 2r@4", "1:1.0-1:1.end", "1:e5@13",
     "2:g4@3 2r@4"},
    {"ItsEndClearedItsStartInTheMeasureBefore", "2:c4@1 2:g4~@2", "2:~g4@3 2r@4", "1:2.0-1:2.end",
     "2:c4@1 2:g4@2", "1:e5@13"},
    {"AChainCutAtBothEdges", "2:c4@1 2:g4~@2", "2:~g4~@3 2:~g4@4", "1:2.0-1:2.1024", "2:c4@1 2:g4@2",
     "2:g4@4"},
    {"ItsEndClearedInsideTheMeasure", "2:c4~@1 2:~c4@2", "1r@3", "1:1.2048-1:1.end", "2:c4@1", "1r@3"},
};
INSTANTIATE_TEST_SUITE_P(Ties, BraidReplaceCutsATieAtTheClearedNote, testing::ValuesIn(kClearedTies),
                         [](const testing::TestParamInfo<ClearedTie>& info) {
                           return std::string(info.param.name);
                         });

// The second voice of a cleared entry that launches one goes with it, also where it runs past the selection
// (else it would stay without the entry that launches it).
TEST_F(BraidMusicTest, ReplaceClearsASecondVoiceWithTheEntryThatLaunchesIt) {
  standin::Document& doc = standin::Score()
                               .Measures(1)
                               .Music(1, 1, "^2:c4@1 _4:e5@2 _4:f5@3 2:d4@4")
                               .Music(1, 1, 2, "1:e3@11")
                               .Build(host);
  Merge(doc, {.source = 1, .destination = 0, .mode = 1}, "1:1.0-1:1.512");
  EXPECT_EQ(Music(doc, 1, 1, 0), "2:d4@4");
  EXPECT_EQ(Music(doc, 1, 1, 1), "1:e3@11") << "the whole note fits no rest of the destination";
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
}

// A slur attached to an entry that Replace clears goes with it (links, and the mark on the entry that stays),
// else it would name an entry the measure no longer holds.
TEST_F(BraidMusicTest, ReplaceTakesASlurAttachedToAClearedEntry) {
  standin::Document& doc =
      standin::Score().Measures(2).Music(1, 1, "2:c4@1 2:d4@2").Music(1, 2, "1:e4@3").Build(host);
  standin::PutSmartShape(doc, NoteShape(0, 1, 1, 2, 2, 3));
  Merge(doc, {.source = 1, .destination = 0, .mode = 1}, "1:1.2048-1:1.end");
  EXPECT_EQ(doc.Records().Keys(standin::tags::kSmartShape).size(), 0u);
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
}

// A rest the user put a fermata or a shape on is not a place for music: it stays with what it carries, and
// the rests around it take what fills them. A replaced rest takes its details along (no record is left
// naming an entry the layer no longer has). A shape that starts on a lyric syllable marks its ends under
// "xLde", which sets no bit of the entry: the rest it ends on stays all the same.
enum class Carried { kFermata, kShape, kLyricShape };
class BraidRestCarrying : public BraidMusicTest, public testing::WithParamInterface<Carried> {};
TEST_P(BraidRestCarrying, StaysWithWhatItCarries) {
  const Carried carried = GetParam();
  const bool shape = carried != Carried::kFermata;
  const uint32_t markTag = carried == Carried::kLyricShape ? KivTag("xLde") : KivTag("xEde");
  standin::Document& doc = standin::Score()
                               .Measures(1)
                               .Music(1, 1, shape ? "4:c4@1 4r@2 2r@3" : "4:c4@1 4r{200000}@2 2r@3")
                               .Music(1, 1, 2, "4:d5@11 4:e5@12 2:f5@13")
                               .Build(host);
  if (shape) {
    standin::PutSmartShape(doc, NoteShape(0, 1, 1, 1, 1, 2));  // a slur from the c4 to the rest
  } else {
    standin::Records(doc)
        .Put(KivTag("XI\4O"), {1, 0}, standin::ArticulationDefinition({.mainChar = 0xE4A0, .mainFont = 1}))
        .Put(KivTag("MIde"), {2, 0}, Words(14, {1, 0}));
  }
  if (carried == Carried::kLyricShape) {
    standin::RecordStore& records = doc.Records();
    for (int32_t number : {1, 2}) {
      const standin::RecordKey key = records.Under(KivTag("xEde"), number).front().first;
      const standin::Bytes mark = *records.Find(KivTag("xEde"), key);
      records.Remove(KivTag("xEde"), key);
      standin::RecordKey at{number, -1, -1};
      records.Create(markTag, at, mark);
    }
    const standin::Frame& frame = *doc.Frames().Find({1, 1, 0});
    std::vector<EXENTRY> entries = frame.entries;
    for (EXENTRY& entry : entries) entry.flags2 = static_cast<uint16_t>(entry.flags2 & ~kEntry2SmartShapeMarks);
    doc.Frames().Put({1, 1, 0}, std::move(entries), frame.number);
  }
  Merge(doc, {.source = 1, .destination = 0}, "1:1.0-1:1.end");
  EXPECT_EQ(MusicWithoutMarks(doc, 1, 1, 0),
            shape ? "4:c4+d5@1 4r@2 2:f5@14" : "4:c4+d5@1 4r{200000}@2 2:f5@14");
  EXPECT_EQ(Music(doc, 1, 1, 1), "4r{80000800}@11 4:e5@12 2r{80000800}@13");
  if (shape) {
    EXPECT_EQ(standin::SmartShapeMarks(doc, 2, markTag), std::vector<uint16_t>{1});
  } else {
    EXPECT_NE(doc.Records().Find(KivTag("MIde"), {2, -1, 0}), nullptr) << "the fermata";
  }
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
}
INSTANTIATE_TEST_SUITE_P(FermataOrShape, BraidRestCarrying,
                         testing::Values(Carried::kFermata, Carried::kShape, Carried::kLyricShape),
                         [](const testing::TestParamInfo<Carried>& info) {
                           return std::string(info.param == Carried::kFermata ? "Fermata"
                                              : info.param == Carried::kShape ? "Shape"
                                                                              : "LyricShape");
                         });

// The notes of a chord get ids of their own: a shape attached to a moved note, and that note's details,
// name its new id.
TEST_F(BraidMusicTest, TheShapesAndDetailsOfAMovedNoteFollowItIntoTheChord) {
  standin::Document& doc = standin::Score()
                               .Measures(1)
                               .Music(1, 1, "4:c4@1 4:d4@2 2r@3")
                               .Music(1, 1, 2, "4:e5{400000}@11 4:g5@12 2r@13")
                               .Build(host);
  standin::Records(doc).Put(KivTag("nc\2E"), {11, 0}, Words(20, {1, 120}));
  EDTSmartShape glissando = NoteShape(25, 1, 1, 11, 1, 12);
  glissando.startAttach = 1;
  glissando.endAttach = 1;
  const int16_t shape = standin::PutSmartShape(doc, glissando);
  Merge(doc, {.source = 1, .destination = 0}, "1:1.0-1:1.end");
  EXPECT_EQ(MusicWithoutMarks(doc, 1, 1, 0), "4:c4+e5{400000}@1 4:d4+g5@2 2r@3");
  const uint16_t e5 = NoteIdAt(doc, 1, "e5");
  const uint16_t g5 = NoteIdAt(doc, 2, "g5");
  ASSERT_NE(e5, NoteIdAt(doc, 1, "c4"));
  ASSERT_NE(g5, NoteIdAt(doc, 2, "d4"));
  const auto moved =
      standin::ReadRecord<EDTSmartShape>(doc.Records(), standin::tags::kSmartShape, {shape, -1, 0});
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(uint32_t{moved->start}, 1u);
  EXPECT_EQ(uint16_t{moved->startAttach}, e5) << "the glissando starts at the e5, not at the c4";
  EXPECT_EQ(uint32_t{moved->end}, 2u);
  EXPECT_EQ(uint16_t{moved->endAttach}, g5);
  const standin::Bytes* notehead = doc.Records().Find(KivTag("nc\2E"), {1, -1, 0});
  ASSERT_NE(notehead, nullptr);
  EXPECT_EQ((*notehead)[0] | (*notehead)[1] << 8, e5) << "the e5's notehead";
  EXPECT_EQ(doc.Records().Find(KivTag("nc\2E"), {11, -1, 0}), nullptr);
}

// Slurs attached to the entries a merge moves follow them when Braid runs in a linked part: the entries are
// the same in every view, so the score's record of each slur names the moved entries (no version of the
// part's own is made for it), and a version the part holds of its own follows them too.
TEST_F(BraidMusicTest, InALinkedPartTheSlursOfMovedEntriesFollowThemInEveryView) {
  const struct {
    const char* what;
    int16_t view;
    bool ownVersion;
  } cases[] = {
      {"in the score", 0, false}, {"in the part", 1, false}, {"in a part with its own slur", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    standin::Document& doc = standin::Score()
                                 .Measures(3)
                                 .Music(1, 1, "4.:d3+e5+a5@20 4.:eb4@21")
                                 .Music(1, 1, 2, "4.:b2+e4+c6@22 4.:c3@23")
                                 .Music(1, 2, "1:cb4+g4+c5+e5@24")
                                 .Music(1, 3, "4:a3@28 2.:c5@29")
                                 .Build(host);
    const int16_t longSlur = standin::PutSmartShape(doc, NoteShape(1, 1, 1, 20, 3, 29));
    const int16_t shortSlur = standin::PutSmartShape(doc, NoteShape(0, 1, 2, 24, 3, 29));
    doc.AddPart(1);
    if (c.ownVersion) {
      EDTSmartShape own = NoteShape(1, 1, 1, 20, 3, 29);
      own.startBreak.x = 24;  // moved by the user in the part
      standin::Bytes bytes(sizeof own);
      std::memcpy(bytes.data(), &own, sizeof own);
      doc.Records().Put(standin::tags::kSmartShape, {longSlur, -1, 0}, bytes, 1);
    }
    doc.SetPartInView(c.view);
    doc.SetCurrentPart(c.view);
    Merge(doc, {.source = 0xFFFF, .destination = 3}, "1:1.0-1:3.end");
    EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
    for (const int16_t shape : {longSlur, shortSlur}) {
      const auto score =
          standin::ReadRecord<EDTSmartShape>(doc.Records(), standin::tags::kSmartShape, {shape, -1, 0});
      ASSERT_TRUE(score.has_value());
      EXPECT_NE(uint32_t{score->end}, 29u) << "the end entry moved into layer 4";
      const standin::Bytes* part = doc.Records().Find(standin::tags::kSmartShape, {shape, -1, 0}, 1);
      ASSERT_NE(part, nullptr);
      EDTSmartShape seen{};
      std::memcpy(&seen, part->data(), std::min(part->size(), sizeof seen));
      EXPECT_EQ(seen.start, score->start) << "shape " << shape;
      EXPECT_EQ(seen.end, score->end) << "shape " << shape;
      const bool own = c.ownVersion && shape == longSlur;
      EXPECT_EQ(seen.startBreak.x, own ? 24 : 0) << "the part's own version stays its own, and none is made";
    }
  }
}

// A second voice that runs on past the entry that launches it meets the second voice of the next launcher:
// when that launcher's music fills the destination's rests, the note of the first second voice at the time
// of the moved one joins it as a chord in the same run, so that running the merge again finds nothing more.
TEST_F(BraidMusicTest, MusicThatFillsRestsTakesTheOtherSecondVoiceAtItsTimeAsAChord) {
  standin::Document& doc = standin::Score()
                               .Measures(1)
                               .Music(1, 1, "2:c5@11 2r@12")
                               .Music(1, 1, 2, "^2:c5@1 _2:e4@2 _2:g4@3 ^2:d5@4 _2:a4@5")
                               .Build(host);
  Merge(doc, {.source = 1, .destination = 0}, "1:1.0-1:1.end");
  const std::string merged = Music(doc, 1, 1, 0);
  const std::string left = Music(doc, 1, 1, 1);
  EXPECT_EQ(merged, "2:c5@11 ^2:d5@13 _2:g4=2+a4=1@14");
  EXPECT_EQ(left, "^2:c5@1 _2:e4@2 _2r{80000800}@3 ^2r{80000800}@4 _2r{80000800}@5");
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
  Merge(doc, {.source = 1, .destination = 0}, "1:1.0-1:1.end");
  EXPECT_EQ(Music(doc, 1, 1, 0), merged) << "run again";
  EXPECT_EQ(Music(doc, 1, 1, 1), left) << "run again";
  EXPECT_EQ(Alerts(), std::vector<std::string>{});
}

}  // namespace braid_music_test
}  // namespace kivtest
