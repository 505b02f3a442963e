// Entry analysis: visibility by the staff's notation and other layers' visible entries, beam groups (rests
// inside, a quarter or longer alone, beam breaks, grace notes), the stem direction of a beam group (fixed,
// drawn, by the notes) kept per entry in a cache, and what part voicing shows of a chord.
#include <functional>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/layout/KivMetricsCache.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaff.h"
#include "library/notes/KivEntryPtr.h"
#include "library/notes/KivNotePtr.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Staves.h"
#include "tests/library/notes/EntryTestSupport.h"

namespace kiv_entry_analysis_test {

using kivtest::EntryTest;
using standin::ReadRecord;
using standin::RecordKey;
using standin::WriteRecord;
namespace tags = standin::tags;

class KivEntryAnalysisTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    KivMetricsCache::Clear();
  }
  static void SetLayerFlags(standin::Document& doc, uint16_t layer, uint16_t flags) {
    WriteRecord(doc.Records(), tags::kLayerPrefs, RecordKey{layer, -1, 0}, EDTLayerPrefs{0, flags});
  }
  // The beam group of each entry of staff 1's measure 1, as "first-last".
  static std::string Groups() {
    KivTGFPtr frame(1, 1, 0);
    std::string text;
    for (int16_t i = 0; i < frame.EntryCount(); ++i) {
      int16_t first = -2, last = -2;
      frame.EntryAt(i).FindBeamGroup(&first, &last);
      text += (i ? " " : "") + std::to_string(first) + "-" + std::to_string(last);
    }
    return text;
  }
  // Entry metrics whose two rectangles don't tell a stem direction.
  void MetricsWithoutStems() {
    host.Intercept<FX_GetEntryMetrics_t>(
        "FX_GetEntryMetrics",
        [](uint16_t, uint16_t, uint32_t entry, void* out, void* measure, uint16_t, uint32_t) {
          EEntryMetrics metrics{};
          metrics.header.entryNumber = entry;
          metrics.header.heads = metrics.header.stem = {0, 10, 10, 0};
          *static_cast<EEntryMetrics*>(out) = metrics;
          if (measure) *static_cast<EMeasureMetrics*>(measure) = EMeasureMetrics{};
          return uint16_t{1};
        });
  }
};

TEST_F(KivEntryAnalysisTest, VisibilityFollowsTheStaffsNotationAndOtherLayers) {
  const struct {
    uint16_t notation;
    std::string visible;  // layer 1, layer 2
  } cases[] = {
      {kStaffOtherLayersShown, "11"},
      {0x0000, "10"},                           // other layers hidden
      {0x0011, "00"},                           // layer 2 under style 1; other layers hidden
      {0x0013 | kStaffOtherLayersShown, "10"},  // style 3 on layer 2; other layers shown
      {0x0012, "01"},                           // style 2 shows its layer
  };
  for (const auto& c : cases) {
    standin::Document& doc = Build(standin::Score().Music(1, 1, "1@1").Music(1, 1, 2, "1@2"));
    standin::EditStaff(doc, 1, [&](EDTStaffSpec2014& s) { s.notation = c.notation; });
    std::string seen;
    for (uint16_t layer : {0, 1})
      seen += KivTGFPtr(1, 1, layer).EntryAt(0).PassesStaffLayerSetting() ? "1" : "0";
    EXPECT_EQ(seen, c.visible) << "notation " << std::hex << c.notation;
  }
  Build(standin::Score().Music(1, 1, "x1@1"));
  EXPECT_EQ(KivTGFPtr(1, 1, 0).EntryAt(0).PassesStaffLayerSetting(), 0) << "an ignored entry";
  EXPECT_EQ(KivEntryPtr().PassesStaffLayerSetting(), 0);
  EXPECT_EQ(PendingText(), "");
  // A staff the host can't give is its failure, not an entry left out in silence.
  Build(standin::Score().Music(1, 1, "1@1"));
  const KivTGFPtr frame(1, 1, 0);
  const KivEntryPtr entry = frame.EntryAt(0);
  host.ArmFailure("FX_LoadEData", 1);
  EXPECT_EQ(entry.PassesStaffLayerSetting(), 0);
  EXPECT_TRUE(host.Failed());
  EXPECT_EQ(PendingText(),
            "KivEntryPtr::PassesStaffLayerSetting->Unable to load Enigma Data. EXTAG is 'SOSC'.");
}

TEST_F(KivEntryAnalysisTest, OtherLayersShowEntriesWhenTheirsAreVisible) {
  const struct {
    std::string layer2;
    uint16_t layer2Flags;
    uint16_t notation;
    uint16_t expected;
  } cases[] = {
      {"", 0, kStaffOtherLayersShown, 0},      // one layer in use
      {"1@9", 0, kStaffOtherLayersShown, 1},   // a visible entry in layer 2
      {"x1@9", 0, kStaffOtherLayersShown, 0},  // only an ignored one
      {"1@9", kLayerSkippedByOthers, kStaffOtherLayersShown, 0},
      {"1@9", 0, 0x0000, 0},  // the staff shows layer 1 only
  };
  for (const auto& c : cases) {
    standin::Score score;
    score.Music(1, 1, "1@1");
    if (!c.layer2.empty()) score.Music(1, 1, 2, c.layer2);
    standin::Document& doc = Build(score);
    SetLayerFlags(doc, 1, c.layer2Flags);
    standin::EditStaff(doc, 1, [&](EDTStaffSpec2014& s) { s.notation = c.notation; });
    EXPECT_EQ(KivTGFPtr(1, 1, 0).EntryAt(0).OtherLayersHaveVisibleEntries(), c.expected) << c.layer2;
  }
  // Under part voicing only entries the host draws count: a single note of which the part shows the second.
  standin::Document& doc =
      Build(standin::Score().Part(1, u"Part").Music(1, 1, "1@1").Music(1, 1, 2, "1:c4@2"));
  WriteRecord(doc.ViewRecords(1), tags::kVoicing, RecordKey{1, -1, 0}, XEDTVoicingDef{kVoicingOn, 2, {}});
  EXPECT_EQ(KivTGFPtr(1, 1, 0).EntryAt(0).OtherLayersHaveVisibleEntries(), 1);
  FX_SetCurrentPartID(1);
  EXPECT_EQ(KivTGFPtr(1, 1, 0).EntryAt(0).OtherLayersHaveVisibleEntries(), 0);
  FX_SetCurrentPartID(0);
}

TEST_F(KivEntryAnalysisTest, BeamGroups) {
  const struct {
    std::string music;
    bool restsJoin;
    std::string groups;
  } cases[] = {
      {"8 8 8 8 2", false, "0-3 0-3 0-3 0-3 4-4"},
      {"8 8r 8 8 2", false, "0-3 0-3 0-3 0-3 4-4"},      // a rest inside a group belongs to it
      {"8r 8 8 8 2", false, "0-0 1-3 1-3 1-3 4-4"},      // a rest starting it doesn't
      {"8r 8 8 8 2", true, "0-3 0-3 0-3 0-3 4-4"},       // unless rests join beams
      {"4. 8 8 8 4", false, "0-0 1-3 1-3 1-3 4-4"},      // a dotted quarter is a group of its own
      {"8 8 8{800} 8 2", false, "0-1 0-1 2-3 2-3 4-4"},  // a beam break
      {"g16 g16 8 8 2", false, "0-1 0-1 2-3 2-3 4-4"},   // grace notes beam among themselves
  };
  for (const auto& c : cases) {
    standin::Document& doc = Build(standin::Score().Music(1, 1, c.music));
    // The beam preferences' flag that lets rests join beams (KivDoc::BeamPrefsFlag).
    if (c.restsJoin)
      standin::Records(doc).Put(standin::Tag("bOfp"), {0}, standin::WithWord(standin::Filled(16, 0), 10, 1));
    EXPECT_EQ(Groups(), c.groups) << c.music << (c.restsJoin ? " (rests join)" : "");
  }
}

TEST_F(KivEntryAnalysisTest, AGroupsStemDirectionIsFixedDrawnOrByItsNotes) {
  // Where the host drew the stems: low notes up, high notes down.
  Build(standin::Score().Music(1, 1, "8:c4@1 8:e4@2 8:c5@3 8:e5@4 2@5"));
  KivTGFPtr frame(1, 1, 0);
  frame.EntryRecord(2)->flags |= kEntryBeamBreak;  // two groups
  EXPECT_EQ(frame.EntryAt(0).BeamStemDirection(), 1);
  EXPECT_EQ(frame.EntryAt(3).BeamStemDirection(), 2);
  EXPECT_EQ(frame.EntryAt(4).StemDirectionFromMetrics(), 2);
  // A frozen stem decides whatever the notes.
  frame.EntryRecord(3)->flags |= kEntryStemFrozen | kEntryStemUp;
  EXPECT_EQ(frame.EntryAt(2).BeamStemDirection(), 1);
  EXPECT_EQ(KivEntryPtr().BeamStemDirection(), 99);

  // Fixed by the layer (only while several layers are used), by the staff, by a two-voice layer.
  standin::Document& doc = Build(standin::Score().Music(1, 1, "8:c5@1 8:c5@2 2@3 4@4").Music(1, 1, 2, "1@5"));
  SetLayerFlags(doc, 0, kLayerFixesStems | kLayerUp | kLayerOnlyWithSeveral);
  KivTGFPtr voiced(1, 1, 0);
  EXPECT_EQ(voiced.EntryAt(0).FixedStemDirection(), 1);
  SetLayerFlags(doc, 0, 0);
  EXPECT_EQ(voiced.EntryAt(0).FixedStemDirection(), 0);
  standin::EditStaff(doc, 1, [](EDTStaffSpec2014& s) { s.display |= kStaffStemsDown; });
  EXPECT_EQ(voiced.EntryAt(0).FixedStemDirection(), 2);
  standin::EditStaff(doc, 1, [](EDTStaffSpec2014& s) { s.notation = kStaffOtherLayersShown | 2 | 0x800; });
  EXPECT_EQ(voiced.EntryAt(0).FixedStemDirection(), 1) << "notation style 2 with its stems up";
  standin::EditStaff(doc, 1, [](EDTStaffSpec2014& s) {
    s.notation = kStaffOtherLayersShown;
    s.display = 0;
  });
  voiced.EntryRecord(3)->flags |= kEntryVoice2Launch;
  EXPECT_EQ(voiced.EntryAt(3).FixedStemDirection(), 2) << "a two-voice entry without its up bit";
}

TEST_F(KivEntryAnalysisTest, WithoutDrawnStemsTheFarthestNotesDecide) {
  const struct {
    std::string music;
    int32_t direction;
  } cases[] = {
      {"8:a4 8:d5 2", 2},       // d5 two steps above the middle line, a4 one below
      {"8:g4 8:c5 2", 1},       // g4 two below
      {"8:a4 8:c5 2", 2},       // one each way; as many entries above as below
      {"8:a4 8:a4 8:c5 4", 1},  // one each way; more entries below
      {"g8:c5 g8:c5 2", 1},     // grace notes only
  };
  for (const auto& c : cases) {
    Build(standin::Score().Music(1, 1, c.music));
    MetricsWithoutStems();
    KivMetricsCache::Clear();
    EXPECT_EQ(KivTGFPtr(1, 1, 0).EntryAt(0).BeamStemDirection(), c.direction) << c.music;
    EXPECT_EQ(PendingText(), "");
  }
}

TEST_F(KivEntryAnalysisTest, TheDirectionIsWorkedOutOncePerEntryWithACache) {
  standin::Document& doc = Build(standin::Score().Music(1, 1, "8:c5@1 8:c5@2 2@3"));
  KivEnigmaCache cache(doc.Id(), 0, 0);
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  entry.SetCache(&cache);
  EXPECT_EQ(entry.BeamStemDirection(), 2);
  EXPECT_EQ(cache.EntryBeamDirection(1), 2);
  const std::size_t calls = host.Calls().size();
  EXPECT_EQ(entry.BeamStemDirection(), 2);
  EXPECT_EQ(host.Calls().size(), calls) << "from the cache";
  cache.SetEntryBeamDirection(2, 1);
  KivEntryPtr second = frame.EntryAt(1);
  second.SetCache(&cache);
  EXPECT_EQ(second.BeamStemDirection(), 1) << "a direction the cache holds stands";
  EXPECT_EQ(frame.EntryAt(2).BeamStemDirection(), 2) << "without a cache, worked out";
  EXPECT_EQ(KivEntryPtr(2, KivTGFPtr(1, 1, 0)).BeamStemDirection(0), 2);
}

TEST_F(KivEntryAnalysisTest, PartVoicingShowsOneNoteOfAChord) {
  standin::Document& doc = Build(standin::Score().Part(1, u"Part").Music(1, 1, "4:c4+e4+g4@1 4:c4@2 2r@3"));
  WriteRecord(doc.ViewRecords(1), tags::kVoicing, RecordKey{1, -1, 0}, XEDTVoicingDef{kVoicingOn, 1, {}});
  KivTGFPtr frame(1, 1, 0);
  const KivEntryPtr chord = frame.EntryAt(0);
  const auto answers = [&] {
    std::string text = std::to_string(chord.TopNoteIndex()) + std::to_string(chord.BottomNoteIndex()) +
                       std::to_string(chord.NoteCount()) + std::to_string(chord.IsRestOrHiddenByVoicing()) +
                       " ";
    for (int16_t k = 0; k < 3; ++k) {
      const KivNotePtr note(chord, k);
      text += (k ? " " : "") + std::to_string(note.IsShownInPart()) + std::to_string(note.IsTopNote()) +
              std::to_string(note.IsBottomNote());
    }
    return text;
  };
  EXPECT_EQ(answers(), "2030 101 100 110") << "the score shows every note";
  FX_SetCurrentPartID(1);
  EXPECT_EQ(answers(), "0010 111 000 000") << "the part shows the lowest note only: top and bottom at once";
  WriteRecord(doc.ViewRecords(1), tags::kVoicing, RecordKey{1, -1, 0}, XEDTVoicingDef{kVoicingOn, 2, {}});
  KivMetricsCache::Clear();
  EXPECT_EQ(frame.EntryAt(1).IsRestOrHiddenByVoicing(), 1) << "a single note has no second note";
  EXPECT_EQ(frame.EntryAt(1).NoteCount(), 0);
  EXPECT_EQ(frame.EntryAt(2).IsRestOrHiddenByVoicing(), 1);
  EXPECT_EQ(frame.EntryAt(2).TopNoteIndex(), -1);
  FX_SetCurrentPartID(0);
}

TEST_F(KivEntryAnalysisTest, AStaffHasMusicUnderPartVoicingWhenTheHostDrawsANote) {
  standin::Document& doc =
      Build(standin::Score().Measures(3).Part(1, u"Part").Music(1, 1, "1:c4@1").Music(1, 2, "1:c4+e4@2"));
  WriteRecord(doc.ViewRecords(1), tags::kVoicing, RecordKey{1, -1, 0}, XEDTVoicingDef{kVoicingOn, 2, {}});
  const auto music = [] {
    return std::string() + (KivMeas(1).StaffHasMusic(1) ? "1" : "0") +
           (KivMeas(2).StaffHasMusic(1) ? "1" : "0") + (KivMeas(3).StaffHasMusic(1) ? "1" : "0");
  };
  EXPECT_EQ(music(), "110");
  FX_SetCurrentPartID(1);
  EXPECT_EQ(music(), "010") << "the part shows no second note of measure 1's single note";
  FX_SetCurrentPartID(0);
}

TEST_F(KivEntryAnalysisTest, TheFirstLayerAViewShowsOfAStaffsMusic) {
  standin::Document& doc = Build(standin::Score()
                                     .Measures(4)
                                     .Part(1, u"Part")
                                     .Music(1, 1, "x1@1")
                                     .Music(1, 1, 3, "1@2")
                                     .Music(1, 1, 4, "1@3")
                                     .Music(1, 2, 2, "1:c4@4")
                                     .Music(1, 2, 3, "1:c4+e4@5")
                                     .Music(1, 3, 2, "1r@6"));
  WriteRecord(doc.ViewRecords(1), tags::kVoicing, RecordKey{1, -1, 0}, XEDTVoicingDef{kVoicingOn, 2, {}});
  const auto layers = [] {
    std::string text;
    for (int16_t measure = 1; measure <= 4; ++measure)
      text += std::to_string(KivStaff::FirstShownLayer(KivMeas(measure), 1));
    return text;
  };
  EXPECT_EQ(layers(), "3220") << "a hidden entry doesn't count; a rest does";
  host.ShowLayer(2, false);
  EXPECT_EQ(layers(), "4220") << "a layer the view hides";
  host.ShowLayer(2, true);
  FX_SetCurrentPartID(1);
  EXPECT_EQ(layers(), "0320") << "the part shows no second note of a single note";
  FX_SetCurrentPartID(0);
}

}  // namespace
