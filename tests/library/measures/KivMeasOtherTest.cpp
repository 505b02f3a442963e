// The protocol of measure-attached items, exercised by two kinds made for the test: a mark keyed by the
// measure (over the expression-assignment record, bit 0x4000 of flag word 14) and a note keyed by staff and
// measure (over the measure-text record, bit 0x0100 of flag word 14). The measure's bits must agree with the
// items after every operation.
#include "library/measures/KivMeasOther.h"

#include <string>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordWrappers.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_meas_other_test {

constexpr uint32_t kMarkTag = standin::Tag("YDOS");
constexpr uint32_t kNoteTag = standin::Tag("tmtd");

// A mark: word 0 its value (marks of one value are alike), word 1 its position in the measure (EDU), word 2
// its options (bit 1: kept by a clearing pass, bit 2: left alone by a relinking pass, bit 4: not copied).
class Mark : public KivScoreExprBase {
 public:
  static constexpr uint16_t kKeep = 1;
  static constexpr uint16_t kNoRelink = 2;
  static constexpr uint16_t kNoCopy = 4;

  explicit Mark(int16_t measure = 1, int16_t inci = 0, KivRegion* region = nullptr, KivEnigmaCache* cache = nullptr)
      : KivScoreExprBase(measure, inci, region, cache) {}

  uint16_t Value() const { return kivtest::WordAt(*this, 0); }
  uint16_t Options() const { return kivtest::WordAt(*this, 4); }
  void Set(uint16_t value, uint16_t position, uint16_t options = 0) {
    kivtest::SetWordAt(*this, 0, value);
    kivtest::SetWordAt(*this, 2, position);
    kivtest::SetWordAt(*this, 4, options);
  }

  void SetMeasNum(uint16_t measure) override { SetCmper1(static_cast<int16_t>(measure)); }
  int32_t MeasPos() const override { return kivtest::WordAt(*this, 2); }
  bool IsSameMeasOther(const KivMeasOther& other, int32_t) const override {
    const auto* mark = dynamic_cast<const Mark*>(&other);
    return mark != nullptr && mark->Value() == Value();
  }
  bool CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool, int16_t) override {
    const auto* mark = dynamic_cast<const Mark*>(&source);
    KivRegion landed;
    if (mark == nullptr || !GetTargetRegion(source, offset, landed)) return false;
    Set(mark->Value(), static_cast<uint16_t>(landed.startPos), mark->Options());
    SetMeasNum(landed.startMeas);
    return true;
  }
  bool GetDuplicateKey(DuplicateKey& key) const override {
    key = DuplicateKey{Value(), static_cast<uint32_t>(MeasPos()), 0};
    return true;
  }
  uint16_t CopyDependentStructs(const KivEnigmaData&, KivEnigmaCache&, int16_t forceNew) override {
    ++dependentCopies;
    lastForceNew = forceNew;
    return 1;
  }
  bool KeepWhenClearing() override { return Options() & kKeep; }
  bool SkipRelink() override { return Options() & kNoRelink; }
  bool SkipAsSource() override { return Options() & kNoCopy; }
  bool CopiesAcrossDocuments() const override { return acrossDocuments; }

  int dependentCopies = 0;
  int16_t lastForceNew = -1;
  bool acrossDocuments = true;
};

// A note of one staff in a measure: word 0 its value.
class StaffNote : public KivMeasureTextBase {
 public:
  StaffNote(int16_t staff, int16_t measure, int16_t inci = 0) : KivMeasureTextBase(staff, measure, inci) {}
};

class KivMeasOtherTest : public kivtest::RecordTest {
 protected:
  static standin::Bytes MarkBytes(uint16_t value, uint16_t position, uint16_t options = 0) {
    standin::Bytes bytes(44, 0);
    bytes = standin::WithWord(bytes, 0, value);
    bytes = standin::WithWord(bytes, 2, position);
    return standin::WithWord(bytes, 4, options);
  }
  // The marks of a measure as "value@position" in inci order.
  static std::string Marks(const standin::Document& doc, int16_t measure) {
    std::string text;
    for (const auto& [key, bytes] : doc.Records().Under(kMarkTag, measure)) {
      if (!text.empty()) text += " ";
      text += std::to_string((*bytes)[0] | (*bytes)[1] << 8) + "@" + std::to_string((*bytes)[2] | (*bytes)[3] << 8);
    }
    return text;
  }
  static uint16_t Flags14(int16_t measure) { return KivMeas(measure).Record().flags14; }
  // A region of the current document over measures and positions of one staff, its cursor on a measure of it.
  static KivRegion RegionOf(uint16_t slot, uint16_t first, int32_t from, uint16_t last, int32_t to, uint16_t cursor) {
    KivRegion region;
    const EREGION record{0, slot, first, from, 0, slot, last, to};
    region.Assign(&record);
    region.SetCursor(slot, cursor, 0);
    return region;
  }
};

TEST_F(KivMeasOtherTest, CommitsKeepTheMeasuresBitInStep) {
  standin::Document& doc = standin::Score().Staves(3).Measures(3).Build(host);
  Mark mark(2, -1);
  mark.Set(7, 0);
  ASSERT_EQ(mark.Commit(), 1);
  EXPECT_EQ(mark.Created(), 1);
  EXPECT_EQ(Flags14(2) & 0x4000, 0x4000);
  Mark second(2, -1);
  second.Set(8, 512);
  ASSERT_EQ(second.Commit(), 1);
  EXPECT_EQ(Marks(doc, 2), "7@0 8@512");
  ASSERT_EQ(mark.Load(), 1);
  mark.Set(0, 0);
  ASSERT_EQ(mark.Commit(), 1) << "an empty record is deleted";
  EXPECT_EQ(Marks(doc, 2), "8@512");
  EXPECT_EQ(Flags14(2) & 0x4000, 0x4000) << "one is left";
  Mark last(2, 0);
  ASSERT_EQ(last.Load(), 1);
  ASSERT_EQ(last.Delete(), 1);
  ASSERT_EQ(last.Commit(), 1) << "an empty record never loaded is left alone, and its bit put right";
  EXPECT_EQ(Flags14(2) & 0x4000, 0);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");

  // A kind kept by staff: every staff of the document's order is probed.
  StaffNote note(3, 1, -1);
  kivtest::SetWordAt(note, 0, 5);
  ASSERT_EQ(note.Commit(), 1);
  EXPECT_EQ(Flags14(1) & 0x0100, 0x0100);
  EXPECT_EQ(note.MeasNum(), 1);
  EXPECT_EQ(note.RegionStaff(), 3);
  ASSERT_EQ(note.Delete(), 1);
  ASSERT_EQ(note.UpdateMeasureFlags(), true);
  EXPECT_EQ(Flags14(1) & 0x0100, 0);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");

  // A kind without a bit never reads or writes the measure.
  host.ClearCalls();
  KivMultimeasureRestBase rest(2, -1);
  kivtest::SetWordAt(rest, 2, 3);
  ASSERT_EQ(rest.Commit(), 1);
  EXPECT_EQ(CallCount("FX_SlotToInst") + CallCount("FX_SaveEData"), 0u);
}

TEST_F(KivMeasOtherTest, ACommittedItemKeepsItsBitWhenTheHostFailsALookup) {
  standin::Document& doc = standin::Score().Staves(2).Measures(2).Build(host);
  StaffNote note(2, 1, -1);
  kivtest::SetWordAt(note, 0, 5);
  ASSERT_EQ(note.Commit(), 1);
  ASSERT_EQ(note.Load(), 1);
  kivtest::SetWordAt(note, 0, 6);
  // The staff order can't be read while the measure's bit is put right: the note just saved is there all
  // the same (the bit was cleared, hiding the note from the host).
  host.ArmFailure("FX_SlotToInst", 1);
  ASSERT_EQ(note.Commit(), 1);
  host.ArmFailure("FX_SlotToInst", 0);
  EXPECT_EQ(Flags14(1) & 0x0100, 0x0100);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  // The measure itself can't be read: the commit says so.
  host.ArmFailure("FX_LoadEData", 1);
  EXPECT_EQ(note.Commit(), 0);
  host.ArmFailure("FX_LoadEData", 0);
  EXPECT_EQ(Flags14(1) & 0x0100, 0x0100);
}

TEST_F(KivMeasOtherTest, WhereAnItemLiesAndWhereItLands) {
  standin::Score().Staves(3).Measures(4).Build(host);
  Mark free(2);
  EXPECT_TRUE(free.IsOutsideRegion()) << "without a region: outside every region";
  EXPECT_FALSE(free.IsOnRegionStaff());
  EXPECT_EQ(free.RegionStaff(), 0);

  KivRegion region = RegionOf(2, 2, 512, 3, 1023, 2);
  const struct {
    int16_t measure;
    uint16_t position;
    bool outside;
  } cases[] = {{1, 600, true}, {2, 511, true}, {2, 512, false}, {3, 1023, false}, {3, 1024, true}, {4, 0, true}};
  for (const auto& c : cases) {
    Mark mark(c.measure, 0, &region);
    mark.Set(1, c.position);
    EXPECT_EQ(mark.IsOutsideRegion(), c.outside) << c.measure << "@" << c.position;
    EXPECT_EQ(mark.IsOnRegionStaff(), c.measure == 2) << "on the cursor's measure and the region's first staff";
  }
  region.SetCursor(3, 2, 0);
  EXPECT_FALSE(Mark(2, 0, &region).IsOnRegionStaff()) << "a measure-wide kind belongs to the first slot's staff";

  // A mark at 3/4 of measure 2 lands 1.5 beats on in the target region's cursor measure, carried over the
  // barline.
  KivRegion source = RegionOf(1, 2, 0, 2, KivRegion::kToMeasureEnd, 2);
  KivRegion target = RegionOf(3, 1, 0, 4, KivRegion::kToMeasureEnd, 3);
  Mark from(2, 0, &source);
  from.Set(1, 3072);
  Mark to(3, 0, &target);
  KivRegion landed;
  ASSERT_TRUE(to.GetTargetRegion(from, 2048, landed));
  const EREGION at = landed.Record();
  EXPECT_EQ(at.startMeas, 4);
  EXPECT_EQ(int32_t{at.startPos}, 1024);
  EXPECT_EQ(at.startSlot, 3);
  Mark loose(3);
  EXPECT_FALSE(loose.GetTargetRegion(from, 0, landed)) << "no region of its own";
}

TEST_F(KivMeasOtherTest, LikeItemsPairInTurnSoThatACopyRepeatedUpdatesThem) {
  kivtest::LeavesUnsoundDocuments("measure items of bare words that stand for any kind, naming no definition or staff");
  standin::Document& doc = standin::Score()
                               .Staves(2)
                               .Measures(4)
                               .Item(kMarkTag, 1, MarkBytes(5, 256))
                               .Item(kMarkTag, 1, MarkBytes(5, 256))
                               .Item(kMarkTag, 1, MarkBytes(6, 512))
                               .Item(kMarkTag, 1, MarkBytes(5, 256))
                               .Item(kMarkTag, 1, MarkBytes(9, 768, Mark::kNoCopy))
                               .Item(kMarkTag, 3, MarkBytes(5, 256))
                               .Item(kMarkTag, 3, MarkBytes(5, 256, Mark::kKeep))
                               .Build(host);
  KivRegion source = RegionOf(1, 1, 0, 1, KivRegion::kToMeasureEnd, 1);
  KivRegion target = RegionOf(1, 3, 0, 3, KivRegion::kToMeasureEnd, 3);
  const KivMeas from(1);
  const KivMeas to(3);

  // The first two 5s of the source find the two in the target; the third is new, as are the 6.
  Mark item(3, 0, &target);
  Mark sourceItem(1, 0, &source);
  ASSERT_EQ(sourceItem.Load(), 1);
  ASSERT_TRUE(KivMeasOther::FindMatchingItem(item, sourceItem, 3, 0, 1));
  EXPECT_EQ(item.Inci(), 1) << "the second like item";
  EXPECT_FALSE(KivMeasOther::FindMatchingItem(item, sourceItem, 3, 0, 2));
  EXPECT_EQ(item.Inci(), -1);
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(item, sourceItem, from, to, 0));
  EXPECT_EQ(Marks(doc, 3), "5@256 5@256 6@512 5@256") << "the third 5 finds no third like item";
  EXPECT_EQ((*standin::RecordOf(doc, kMarkTag, {3, 1}))[4], 0) << "the second like item took the source's options";
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(item, sourceItem, from, to, 0));
  EXPECT_EQ(Marks(doc, 3), "5@256 5@256 6@512 5@256") << "a repeated copy adds nothing";
  EXPECT_EQ(item.dependentCopies, 0) << "nothing to carry within one document";

  // Items outside the source region are not copied; nor are items of a measure whose bit is clear.
  KivRegion later = RegionOf(1, 1, 300, 1, KivRegion::kToMeasureEnd, 1);
  Mark partial(1, 0, &later);
  KivRegion fourth = RegionOf(1, 4, 0, 4, KivRegion::kToMeasureEnd, 4);
  Mark fourthItem(4, 0, &fourth);
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(fourthItem, partial, from, KivMeas(4), 0));
  EXPECT_EQ(Marks(doc, 4), "6@512");
  Mark fromEmpty(2, 0, &source);
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(fourthItem, fromEmpty, KivMeas(2), KivMeas(4), 0));
  EXPECT_EQ(Marks(doc, 4), "6@512");
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivMeasOtherTest, CopiesFromAnotherDocumentThroughTheCache) {
  kivtest::LeavesUnsoundDocuments("measure items of bare words that stand for any kind, naming no definition or staff");
  standin::Document& other = standin::Score()
                                 .Staves(1)
                                 .Measures(2)
                                 .Item(kMarkTag, 2, MarkBytes(3, 0))
                                 .Item(kMarkTag, 2, MarkBytes(4, 1024))
                                 .Build(host);
  // The source is cached while its document is current.
  KivEnigmaCache cache(other.Id(), 0, 0);
  KivMeas sourceMeasure(2);
  ASSERT_EQ(sourceMeasure.CacheThis(cache, 0, 1), 1);
  ASSERT_EQ(Mark(2).CacheDetail(cache), 1);
  KivRegion source = RegionOf(1, 2, 0, 2, KivRegion::kToMeasureEnd, 2);

  standin::Document& doc = standin::Score().Staves(2).Measures(3).Build(host);
  ASSERT_EQ(FX_GetCurrentEnigmaDocument(), doc.Id());
  KivMeas fromCache(2, false);
  ASSERT_EQ(fromCache.LoadFromCache(cache, nullptr, nullptr), 1);
  standin::Records(other).Put(kMarkTag, {2, 0}, MarkBytes(99, 0));  // the cache holds what was read
  KivRegion target = RegionOf(2, 3, 0, 3, KivRegion::kToMeasureEnd, 3);
  Mark item(3, 0, &target);
  Mark sourceItem(2, 0, &source, &cache);
  ASSERT_TRUE(sourceItem.ReadsThroughCache());
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(item, sourceItem, fromCache, KivMeas(3), 1));
  EXPECT_EQ(Marks(doc, 3), "3@0 4@1024");
  EXPECT_EQ(item.dependentCopies, 2) << "each new item brings what it refers to";
  EXPECT_EQ(item.lastForceNew, 1);
  EXPECT_EQ(Flags14(3) & 0x4000, 0x4000);
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(item, sourceItem, fromCache, KivMeas(3), 1));
  EXPECT_EQ(item.dependentCopies, 2) << "items matched again keep what they refer to";

  // A kind that stays in its document.
  sourceItem.acrossDocuments = false;
  KivRegion first = RegionOf(1, 1, 0, 1, KivRegion::kToMeasureEnd, 1);
  Mark intoFirst(1, 0, &first);
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(intoFirst, sourceItem, fromCache, KivMeas(1), 0));
  EXPECT_EQ(Marks(doc, 1), "");
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivMeasOtherTest, ClearingKeepsWhatTheKindKeepsAndPutsTheBitRight) {
  kivtest::LeavesUnsoundDocuments("measure items of bare words that stand for any kind, naming no definition or staff");
  standin::Document& doc = standin::Score()
                               .Staves(2)
                               .Measures(3)
                               .Item(kMarkTag, 2, MarkBytes(1, 0))
                               .Item(kMarkTag, 2, MarkBytes(2, 512, Mark::kKeep))
                               .Item(kMarkTag, 2, MarkBytes(3, 1024))
                               .Item(kMarkTag, 2, MarkBytes(4, 3072))
                               .Item(kMarkTag, 3, MarkBytes(5, 0))
                               .Build(host);
  KivRegion region = RegionOf(1, 2, 0, 2, 2047, 2);
  Mark item(2, 0, &region);
  ASSERT_EQ(item.CleanUpMeasure(KivMeas(2)), 1);
  EXPECT_EQ(Marks(doc, 2), "2@512 4@3072") << "the kept one and the one beyond the region stay";
  EXPECT_EQ(item.KeepOnClear(), item.KeepWhenClearing());

  KivRegion third = RegionOf(1, 3, 0, 3, KivRegion::kToMeasureEnd, 3);
  Mark all(3, 0, &third);
  ASSERT_EQ(all.CleanUpMeasure(KivMeas(3)), 1);
  EXPECT_EQ(Marks(doc, 3), "");
  EXPECT_EQ(Flags14(3) & 0x4000, 0);

  // A measure whose bit says it holds marks when it holds none has its bit put right.
  KivMeas first(1);
  first.Record().flags14 |= 0x4000;
  ASSERT_EQ(first.Commit(), 1);
  KivRegion one = RegionOf(1, 1, 0, 1, KivRegion::kToMeasureEnd, 1);
  ASSERT_EQ(Mark(1, 0, &one).CleanUpMeasure(KivMeas(1)), 1);
  EXPECT_EQ(Flags14(1) & 0x4000, 0);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
}

TEST_F(KivMeasOtherTest, RelinkingMakesThePartShowTheScoresItems) {
  kivtest::LeavesUnsoundDocuments("measure items of bare words that stand for any kind, naming no definition or staff");
  standin::Document& doc = standin::Score()
                               .Staves(1)
                               .Measures(2)
                               .Parts({1})
                               .Item(kMarkTag, 2, MarkBytes(1, 0))
                               .Item(kMarkTag, 2, MarkBytes(2, 512, Mark::kNoRelink))
                               .Item(kMarkTag, 2, MarkBytes(3, 1024))
                               .Build(host);
  // The part moved every mark by 10 EDU.
  for (int16_t inci = 0; inci < 3; ++inci) {
    standin::Bytes moved = *standin::RecordOf(doc, kMarkTag, {2, inci});
    moved[2] = static_cast<uint8_t>(moved[2] + 10);
    standin::Records(doc).InPart(1).Put(kMarkTag, {2, inci}, moved);
  }
  FX_SetCurrentPartID(1);
  KivRegion region = RegionOf(1, 2, 0, 2, KivRegion::kToMeasureEnd, 2);
  Mark item(2, 0, &region);
  ASSERT_EQ(item.RelinkMeasure(KivMeas(2), false), 1);
  EXPECT_EQ(FX_GetCurrentPartID(), 1) << "the part is current again";
  EXPECT_EQ(Marks(doc, 2), "2@512 1@0 3@1024") << "each relinked once, to the end of the list";
  auto positionInPart = [](int16_t inci) {
    Mark mark(2, inci);
    return mark.Load() ? mark.MeasPos() : -1;
  };
  EXPECT_EQ(positionInPart(0), 522) << "the part keeps its own version of the one left alone";
  EXPECT_EQ(positionInPart(1), 0) << "the others show the score's";
  EXPECT_EQ(positionInPart(2), 1024);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
}

}  // namespace
