// Baselines: lyric baselines found and committed by lyric number, per-system baselines copied, transferred
// and deleted per kind with the staves mapped between views and documents, on the parts fixture.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "library/base/KivModule.h"
#include "library/layout/KivBaseline.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivSystemBaselines.h"
#include "tests/library/layout/PartsFixture.h"
#include "tests/support/StrictHost.h"

namespace kiv_baseline_test {

using kivtest::PartsTest;

// A view's baselines of one kind: (system, staff, inci) -> value.
using Baselines = std::map<std::tuple<int, int, int>, int32_t>;

class Baseline : public PartsTest {
 protected:
  static void Put(standin::RecordStore& records, uint32_t tag, standin::RecordKey key, int32_t value,
                  uint16_t lyric = 0) {
    standin::WriteRecord(records, tag, key, EDTBaseline{value, lyric, 0, 0});
  }
  void Put(int16_t part, uint32_t tag, int16_t system, int16_t staff, int32_t value, int16_t inci = 0) {
    Put(doc->ViewRecords(part), tag, {system, staff, inci}, value);
  }
  static Baselines Read(const standin::Document& document, int16_t part, uint32_t tag) {
    Baselines read;
    const standin::RecordStore& records = document.ViewRecords(part);
    for (const standin::RecordKey& key : records.Keys(tag))
      read[{key.cmper1, key.cmper2, key.inci}] =
          standin::ReadRecord<EDTBaseline>(records, tag, key)->baseline;
    return read;
  }
  Baselines Read(int16_t part, uint32_t tag) const { return Read(*doc, part, tag); }
  KivPartView View(int16_t part) const { return KivPartView(doc->Id(), part); }
};

TEST_F(Baseline, CopiedOverASystemRangeWithinTheScore) {
  kivtest::LeavesUnsoundDocuments(
      "a baseline of a staff the document doesn't have, to show that a copy leaves it behind");
  constexpr uint32_t kTag = KivBaseline::kExpressionTag;
  Put(0, kTag, 1, 1, 11);
  Put(0, kTag, 1, 9, 19);  // staff 9 is in no staff list: left behind
  Put(0, kTag, 2, 2, 22);
  Put(0, kTag, 3, 3, 33);  // past the range
  Put(0, kTag, 4, 1, 41);  // the target's, replaced
  Put(0, kTag, 4, 2, 42);
  Put(0, kTag, 6, 3, 63);  // past the target range: stays
  Put(0, KivBaseline::kExpressionSecondTag, 4, 1, 7);  // another kind: stays
  FX_SetCurrentPartID(1);
  const std::string before = CurrentView();

  KivExpBaseline kind(kTag);
  EXPECT_EQ(CopySystemBaselinesOfKind(kind, View(0), 1, 2, View(0), 4, kInstMatchByName), 1);
  EXPECT_EQ(Read(0, kTag), (Baselines{{{1, 1, 0}, 11},
                                      {{1, 9, 0}, 19},
                                      {{2, 2, 0}, 22},
                                      {{3, 3, 0}, 33},
                                      {{4, 1, 0}, 11},
                                      {{5, 2, 0}, 22},
                                      {{6, 3, 0}, 63}}));
  EXPECT_EQ(Read(0, KivBaseline::kExpressionSecondTag).size(), 1u);
  EXPECT_EQ(CurrentView(), before);

  // The score has six systems: a copy onto system 6 drops what would land on system 7. With first > last
  // nothing is collected and nothing cleared.
  EXPECT_EQ(CopySystemBaselinesOfKind(kind, View(0), 2, 3, View(0), 6, kInstMatchByName), 1);
  EXPECT_EQ(Read(0, kTag).at({6, 2, 0}), 22);
  EXPECT_EQ(Read(0, kTag).count({6, 3, 0}), 0u) << "the target's own went first";
  EXPECT_EQ(Read(0, kTag).count({7, 3, 0}), 0u);
  const Baselines now = Read(0, kTag);
  EXPECT_EQ(CopySystemBaselinesOfKind(kind, View(0), 3, 1, View(0), 1, kInstMatchByName), 1);
  EXPECT_EQ(Read(0, kTag), now);
}

TEST_F(Baseline, LyricBaselinesGetNewIncisAndStavesAreMapped) {
  constexpr uint32_t kTag = KivBaseline::kSystemVerseTag;
  // Two verses' baselines of the first horn (staff 2) in system 1, and the flute's in system 2.
  Put(0, kTag, 1, 2, -100, 0);
  Put(0, kTag, 1, 2, -200, 1);
  Put(0, kTag, 2, 1, -300, 0);
  std::string error;
  standin::Document* other = standin::OpenDocumentFile(host, kivtest::Fixture("documents/parts.json"), &error);
  ASSERT_NE(other, nullptr) << error;
  standin::Document& target = *other;
  FX_SetCurrentEnigmaDocument(target.Id());
  const KivPartView targetScore(target.Id(), 0);
  Put(target.ViewRecords(0), kTag, {3, 1, 0}, -999);
  Put(target.ViewRecords(0), KivBaseline::kExpressionTag, {3, 1, 0}, 5);

  // Into another document, by the staves' names.
  EXPECT_EQ(TransferSystemBaselines(View(0), 1, 2, targetScore, 2, 1, 0, 0, kInstMatchByName), 1);
  EXPECT_EQ(Read(target, 0, kTag),
            (Baselines{{{2, 2, 0}, -100}, {{2, 2, 1}, -200}, {{3, 1, 0}, -300}}));
  EXPECT_EQ(Read(target, 0, KivBaseline::kExpressionTag).size(), 1u) << "expressions were not asked for";
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), target.Id());

  // Into part 2 (the horns, staves 2 and 3) of the same document: by slot, so the score's second staff is
  // the part's second, staff 3.
  FX_SetCurrentEnigmaDocument(doc->Id());
  Put(2, kTag, 1, 2, 77);
  EXPECT_EQ(TransferSystemBaselines(View(0), 1, 1, View(2), 1, 1, 1, 1, kInstMatchByName), 1);
  EXPECT_EQ(Read(2, kTag), (Baselines{{{1, 3, 0}, -100}, {{1, 3, 1}, -200}}));
  // The score's third staff has no slot there: the kind fails, and the target keeps its own.
  Put(0, kTag, 1, 3, -400, 0);
  EXPECT_EQ(TransferSystemBaselines(View(0), 1, 1, View(2), 1, 1, 1, 1, kInstMatchByName), 0);
  EXPECT_EQ(PendingId(), 29984u);
  EXPECT_EQ(Read(2, kTag), (Baselines{{{1, 3, 0}, -100}, {{1, 3, 1}, -200}}));
}

TEST_F(Baseline, AllKindsTransferredAndDeleted) {
  const std::vector<uint32_t> kinds = {KivBaseline::kSystemVerseTag, KivBaseline::kSystemChorusTag,
                                       KivBaseline::kSystemSectionTag, KivBaseline::kExpressionTag,
                                       KivBaseline::kExpressionSecondTag, KivBaseline::kChordTag,
                                       KivBaseline::kChordSecondTag};
  int32_t value = 1;
  for (uint32_t tag : kinds) {
    Put(1, tag, 2, 1, value++);
    Put(1, tag, 5, 1, value++);
  }
  // Part 1 (the flute) onto the score from system 3; the view current at the call decides where the range
  // ends (part 1 has 12 systems).
  FX_SetCurrentPartID(1);
  EXPECT_EQ(TransferAllSystemBaselines(View(1), 4, View(0), 3), 1);
  for (uint32_t tag : kinds) EXPECT_EQ(Read(0, tag), (Baselines{{{4, 1, 0}, Read(1, tag).at({5, 1, 0})}}));

  // Deleted over systems 1-2 of part 1: its system 5 keeps its baselines. A refused delete makes the
  // answer 0, and the walk goes on.
  host.RefuseNext("FX_DeleteEData");
  EXPECT_EQ(DeleteAllSystemBaselines(1, 2), 0);
  EXPECT_EQ(Read(1, kinds[0]).size(), 2u) << "the refused one";
  for (std::size_t k = 1; k < kinds.size(); ++k) EXPECT_EQ(Read(1, kinds[k]).size(), 1u);
  EXPECT_EQ(DeleteAllSystemBaselines(1, 2), 1);
  EXPECT_EQ(Read(1, kinds[0]).size(), 1u);
  EXPECT_EQ(DeleteSystemBaselinesOfKind(KivExpBaseline(KivBaseline::kExpressionTag), 6, 5), 1);

  // Every verse's baseline of a deleted system goes, not only the first.
  Put(1, kinds[0], 3, 1, -10, 0);
  Put(1, kinds[0], 3, 1, -20, 1);
  Put(1, kinds[0], 3, 1, -30, 2);
  EXPECT_EQ(DeleteSystemBaselinesOfKind(KivLyricBaseline(kinds[0]), 3, 3), 1);
  EXPECT_EQ(Read(1, kinds[0]), (Baselines{{{5, 1, 0}, Read(1, kinds[0]).at({5, 1, 0})}}));
}

TEST_F(Baseline, HostsBefore0x12000000KeepNoChordBaselines) {
  Put(0, KivBaseline::kChordTag, 1, 1, 5);
  KivModule::SetHostVersion(0x11000000);
  KivChordBaseline kind(KivBaseline::kChordTag, 0, 0, -1);
  EXPECT_EQ(kind.LoadNext(), 0);
  EXPECT_EQ(CopySystemBaselinesOfKind(kind, View(0), 1, 1, View(0), 2, kInstMatchByName), 1);
  KivModule::SetHostVersion(KivModule::kInitialHostVersion);
  EXPECT_EQ(Read(0, KivBaseline::kChordTag).size(), 1u);
  EXPECT_EQ(kind.LoadNext(), 1);
}

TEST_F(Baseline, LyricBaselinesByLyricNumber) {
  constexpr uint32_t kTag = KivBaseline::kChorusTag;
  Put(doc->Records(), kTag, {0, 0, 0}, -10, 2);
  Put(doc->Records(), kTag, {0, 0, 1}, -20, 5);
  EXPECT_EQ(KivLyricBaseline::TagForLyricText(KivTag("hcxt")), kTag);
  EXPECT_EQ(KivLyricBaseline::TagForLyricText(KivTag("esxt")), KivBaseline::kSectionTag);
  EXPECT_EQ(KivLyricBaseline::TagForLyricText(KivTag("evxt")), KivBaseline::kVerseTag);

  KivLyricBaseline found(kTag);
  ASSERT_EQ(found.LoadForLyricNumber(5), 1);
  EXPECT_EQ(found.Inci(), 1);
  EXPECT_EQ(found.Value(), -20);
  EXPECT_EQ(found.LoadForLyricNumber(3), 0);
  EXPECT_EQ(found.Inci(), -1);
  EXPECT_EQ(found.IsLoaded(), 0);

  // Committed for an existing lyric number: that record is written over; for a new one: a new record.
  KivLyricBaseline source(kTag);
  source.LoadForLyricNumber(5);
  KivLyricBaseline onto(kTag);
  onto.SetTargetLyricNumber(2);
  ASSERT_EQ(onto.CopyAttributes(source), 1);
  EXPECT_EQ(onto.LyricNumber(), 0) << "the copy keeps its own number";
  ASSERT_EQ(onto.Commit(), 1);
  KivLyricBaseline fresh(kTag);
  fresh.SetTargetLyricNumber(7);
  fresh.CopyAttributes(source);
  ASSERT_EQ(fresh.Commit(), 1);
  EXPECT_EQ(fresh.Inci(), 2);
  std::vector<std::pair<int32_t, uint16_t>> records;
  for (const standin::RecordKey& key : doc->Records().Keys(kTag)) {
    const EDTBaseline record = *standin::ReadRecord<EDTBaseline>(doc->Records(), kTag, key);
    records.emplace_back(record.baseline, record.lyricNumber);
  }
  EXPECT_EQ(records, (std::vector<std::pair<int32_t, uint16_t>>{{-20, 2}, {-20, 5}, {-20, 7}}));

  KivExpBaseline notLyric(KivBaseline::kExpressionTag);
  EXPECT_EQ(onto.CopyAttributes(notLyric), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at short __cdecl KivLyricBaseline::CopyAttributes(const class "
            "KivEnigmaData &)->dynamic_cast failed.");
}

TEST_F(Baseline, LyricBaselineTransferredToAnotherNumberAndKind) {
  constexpr uint32_t kVerses = KivBaseline::kSystemVerseTag;
  constexpr uint32_t kChoruses = KivBaseline::kSystemChorusTag;
  standin::RecordStore& records = doc->Records();
  Put(records, kVerses, {3, 2, 0}, -40, 1);
  Put(records, kChoruses, {3, 2, 0}, -7, 4);
  Put(records, kChoruses, {3, 2, 1}, -9, 2);  // the To number's own: written over
  Put(records, KivBaseline::kVerseTag, {0, 2, 0}, -55, 1);
  auto lyrics = [&](uint32_t tag) {
    std::map<std::tuple<int, int, int>, std::pair<int32_t, uint16_t>> read;
    for (const standin::RecordKey& key : records.Keys(tag)) {
      const EDTBaseline record = *standin::ReadRecord<EDTBaseline>(records, tag, key);
      read[{key.cmper1, key.cmper2, key.inci}] = {record.baseline, record.lyricNumber};
    }
    return read;
  };

  // A system's baseline moves: written over the chorus 2 record, the verse 1 record deleted.
  KivLyricBaseline systemFrom(kVerses, 3, 2);
  KivLyricBaseline systemTo(kChoruses, 3, 2);
  ASSERT_EQ(systemFrom.TransferBaseline(systemTo, 1, 2), 1);
  EXPECT_TRUE(lyrics(kVerses).empty());
  EXPECT_EQ(lyrics(kChoruses), (decltype(lyrics(kChoruses)){{{3, 2, 0}, {-7, 4}}, {{3, 2, 1}, {-40, 2}}}));

  // A staff's baseline (first key 0) is copied into a new record and kept.
  KivLyricBaseline staffFrom(KivBaseline::kVerseTag, 0, 2);
  KivLyricBaseline staffTo(KivBaseline::kVerseTag, 0, 2);
  ASSERT_EQ(staffFrom.TransferBaseline(staffTo, 1, 3), 1);
  EXPECT_EQ(lyrics(KivBaseline::kVerseTag),
            (decltype(lyrics(kVerses)){{{0, 2, 0}, {-55, 1}}, {{0, 2, 1}, {-55, 3}}}));

  // Without a From record the To number's record goes (the host closes up the incis).
  ASSERT_EQ(systemFrom.TransferBaseline(systemTo, 1, 4), 1);
  EXPECT_EQ(lyrics(kChoruses), (decltype(lyrics(kChoruses)){{{3, 2, 0}, {-40, 2}}}));

  // A write the host refuses deletes nothing and says so.
  Put(records, kVerses, {5, 1, 0}, -12, 6);
  KivLyricBaseline failingFrom(kVerses, 5, 1);
  KivLyricBaseline failingTo(kChoruses, 5, 1);
  host.ArmFailure("FX_CreateEData", 1);
  EXPECT_EQ(failingFrom.TransferBaseline(failingTo, 6, 1), 0);
  EXPECT_EQ(PendingId(), IDS_KIV_ERR_SAVE_EDATA);
  EXPECT_EQ(lyrics(kVerses).count({5, 1, 0}), 1u);
  EXPECT_EQ(lyrics(kChoruses).count({5, 1, 0}), 0u);
}

}  // namespace kiv_baseline_test
