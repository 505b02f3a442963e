// Beams and layers: a beam group's alteration record, chosen by the group's stem direction, or the
// preferences' defaults (also for a record made under other preferences); the errors of a beam without
// preferences or without its first entry; and the preferences of a layer, which exists only within the
// host's layers.
#include "library/notes/KivBeam.h"

#include "library/base/KivFx.h"
#include "library/layout/KivMetricsCache.h"
#include "library/notes/KivLayer.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_beam_test {

using standin::Bytes;
using standin::Tag;

// Checks which 20 bytes a KivBeam ends up with, the stored alteration record of its group or the
// defaults from the document's preferences, and how KivLayer loads the preferences of one layer. A
// beam does its work in the constructor: it reads the preferences, finds the stem direction and
// looks for the record of that direction, so the score, records and entry flags must be ready
// before it is made. The metrics cache is static and has to be emptied whenever a new score
// replaces the old one. Failures leave defaults and a pending error.
class KivBeamTest : public kivtest::EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    KivMetricsCache::Clear();
  }
  // A group of two eighths (entries 1 and 2) on the pitch given, then a half and a quarter.
  standin::Document& Group(const char* pitch) {
    // Each score reuses entry numbers 1 and 2, so metrics kept from a c5 group could give the
    // wrong stem direction for the g4 group that follows.
    KivMetricsCache::Clear();
    const std::string p = pitch;
    return Build(standin::Score().Music(1, 1, "8:" + p + "@1 8:" + p + "@2 2@3 4@4"));
  }
  // The preferences' defaults: zero but the thickness at 10 and 0xFFFF at 12.
  static Bytes Defaults() {
    return standin::WithWord(standin::WithWord(standin::Filled(20, 0), 10, 12), 12, 0xFFFF);
  }
  static Bytes RecordOf(const KivBeam& beam) {
    return Bytes(beam.Record(), beam.Record() + KivBeam::kRecordBytes);
  }
};

TEST_F(KivBeamTest, TheGroupsAlterationRecordOrTheDefaults) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  // Differs from the defaults twice, with 5 at byte 0 and with 0 instead of 0xFFFF at byte 12, so
  // the two can't be mistaken for each other.
  const Bytes altered = standin::WithWord(standin::WithWord(standin::Filled(20, 0), 0, 5), 10, 12);
  // The tag and the contents are expected separately because of the record made under thickness 7:
  // it is found, so its tag is reported, but 7 doesn't match the document's 12 and the beam keeps
  // the defaults.
  const struct {
    const char* pitch;
    uint32_t storedTag;  // 0: none stored
    uint16_t thickness;
    bool flagged;
    uint32_t loadedTag;
    bool defaults;
    const char* what;
  } cases[] = {
      {"c5", KivBeam::kDownTag, 12, true, KivBeam::kDownTag, false, "a down-stem group's record"},
      {"g4", KivBeam::kUpTag, 12, true, KivBeam::kUpTag, false, "an up-stem group's record"},
      {"c5", KivBeam::kUpTag, 12, true, 0, true, "the record of the other direction doesn't count"},
      {"c5", KivBeam::kDownTag, 12, false, 0, true, "without the entry's bit the record isn't read"},
      {"c5", KivBeam::kDownTag, 7, true, KivBeam::kDownTag, true, "made under another thickness"},
      {"c5", 0, 12, true, 0, true, "the bit without a record"},
  };
  for (const auto& c : cases) {
    standin::Document& doc = Group(c.pitch);
    if (c.storedTag)
      standin::Records(doc).Put(c.storedTag, {1, 0}, standin::WithWord(altered, 10, c.thickness));
    KivTGFPtr frame(1, 1, 0);
    // This must come before the beam is built, since the constructor reads the record only when
    // the first entry has the bit.
    if (c.flagged) frame.EntryRecord(0)->flags |= kEntryBeamAlterations;
    const KivBeam beam(frame.EntryAt(0), frame.EntryAt(1));
    EXPECT_EQ(beam.LoadedTag(), c.loadedTag) << c.what;
    EXPECT_EQ(RecordOf(beam), c.defaults ? Defaults() : altered) << c.what;
    EXPECT_TRUE(beam.SameFrame()) << c.what;
    EXPECT_EQ(PendingText(), "") << c.what;
  }
}

TEST_F(KivBeamTest, ABeamWithoutPreferencesOrWithoutItsFirstEntryKeepsTheDefaults) {
  standin::Document& doc = Group("c5");
  KivTGFPtr frame(1, 1, 0);
  // One missing endpoint is enough for the error, even though the second entry is valid. The beam
  // can still be used afterwards: it holds the defaults and answers 99 for a direction it can't
  // know.
  const KivBeam open(KivEntryPtr(), frame.EntryAt(1));
  EXPECT_EQ(RecordOf(open), Defaults());
  EXPECT_NE(PendingText().find("KivBeam::KivBeam->Attempted to create a beam with null endpoints."),
            std::string::npos);
  EXPECT_EQ(open.StemDirection(), 99);
  KivException::DiscardPending();

  // Takes the beam preferences out of the document. The error names the tag with its characters
  // reversed, 'pfOb' for bOfp.
  doc.Records().Remove(Tag("bOfp"), standin::KeyOf(Tag("bOfp"), {0}));
  frame.EntryRecord(0)->flags |= kEntryBeamAlterations;
  const KivBeam beam(frame.EntryAt(0), frame.EntryAt(1));
  EXPECT_EQ(beam.LoadedTag(), 0u);
  EXPECT_NE(PendingText().find("KivBeam::InitPrefs->Unable to load Enigma Data. EXTAG is 'pfOb'."),
            std::string::npos);
  KivException::DiscardPending();
}

TEST_F(KivBeamTest, ALayersPreferencesExistForTheHostsLayersOnly) {
  standin::Document& doc = Group("c5");
  // Layers count from 0, so key 1 is the second layer, the one KivLayer(1) reads.
  standin::WriteRecord(doc.Records(), standin::tags::kLayerPrefs, standin::RecordKey{1, -1, 0},
                       EDTLayerPrefs{-3, kLayerRestOffset | kLayerFixesStems});
  const KivLayer second(1);
  EXPECT_EQ(second.IsLoaded(), 1);
  EXPECT_EQ(second.Layer(), 1);
  EXPECT_EQ(second.RestOffset(), -3);
  EXPECT_EQ(second.Flags(), kLayerRestOffset | kLayerFixesStems);
  EXPECT_EQ(PendingText(), "");

  // The nearest invalid numbers on both sides: valid layers run from 0 to one below the host's
  // maximum.
  for (int16_t layer : {int16_t{-1}, FX_GetMaxLayers()}) {
    const KivLayer invalid(layer);
    EXPECT_EQ(invalid.IsLoaded(), 0) << layer;
    EXPECT_NE(PendingText().find("KivLayer::KivLayer->Invalid layer."), std::string::npos) << layer;
    KivException::DiscardPending();
  }
  // Layer 2 is within the range but has no record, so the error is a failed load and not an
  // invalid layer.
  doc.Records().Remove(standin::tags::kLayerPrefs, standin::KeyOf(standin::tags::kLayerPrefs, {2}));
  const KivLayer missing(2);
  EXPECT_EQ(missing.IsLoaded(), 0);
  EXPECT_NE(PendingText().find("KivLayer::KivLayer->Unable to load Enigma Data. EXTAG is 'pfLA'."),
            std::string::npos);
  KivException::DiscardPending();
}

}  // namespace
