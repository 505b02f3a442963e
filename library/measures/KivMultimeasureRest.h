// KivMultimeasureRest: a multimeasure rest ("IX\x02O", cmper1 its first measure, inci 0), attached to its
// first measure and covering the measures up to its end measure (the first measure after it). It is a
// measure-attached item without a flag bit: a measure-level copy carries a rest into another document or
// part, cut short at the measures where the target can't continue it, and committing a rest that was
// given a region keeps its neighbours from overlapping it (they are trimmed, split or deleted).
//
// The word at offset 8 is a measure count that the library keeps at or below the rest's own count, unless
// it was above it already when the rest was read (the threshold-exceeded flag).
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"

class KivMultimeasureRest : public KivMultimeasureRestBase {
 public:
  explicit KivMultimeasureRest(int16_t firstMeasure = 0, KivRegion* region = nullptr,
                               KivEnigmaCache* copyCache = nullptr)
      : KivMultimeasureRestBase(firstMeasure, 0, region, copyCache) {}

  int16_t FirstMeasure() const { return static_cast<int16_t>(Cmper1()); }
  // The first measure after the rest.
  uint16_t EndMeasure() const { return Record().endMeasure; }
  void SetEndMeasure(uint16_t end) { Record().endMeasure = end; }
  int16_t Threshold() const { return Record().threshold; }
  uint16_t ThresholdExceeded() const { return thresholdExceeded_; }
  // A rest whose number is drawn otherwise (or not at all) keeps a threshold above its count at commit.
  void SetThresholdExceeded(uint16_t exceeded) { thresholdExceeded_ = exceeded; }
  // The number of measures the rest covers.
  int32_t Count() const { return int32_t{EndMeasure()} - FirstMeasure(); }
  uint32_t TargetOffset() const { return targetOffset_; }

  // Through the copy cache when it reads through one; each way of reading a rest derives the
  // threshold-exceeded flag of the record read.
  uint16_t Load() override;
  uint16_t LoadNext() override;
  uint16_t LoadLast() override { return LoadLastCmper1(0xFFFF); }
  uint16_t LoadLastCmper1(uint16_t value);
  // Refuses a rest without a measure; keeps the threshold at or below the rest's count (unless it was
  // above it at load); with a region, first makes room among its neighbours (AdjustNeighbours); then the
  // ordinary commit, over the rest that starts at its measure when there is one. The neighbours and the
  // rest are written as one: a refused write takes back every write before it, and the answer is 0 with the
  // error pending.
  uint16_t Commit() override;
  // The other rest's record, but this rest's end measure.
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  void Reset(int16_t inci) override;

  // One rest per measure: whatever rest this object holds at inci 0 is the like one.
  bool IsSameMeasOther(const KivMeasOther& /*other*/, int32_t /*tolerance*/) const override {
    return Inci() == 0;
  }
  bool MeasHasThisOther(const KivMeas& /*measure*/) const override { return true; }
  int32_t MeasPos() const override { return 0; }

  // The operations below read regions and staff systems (regions/KivMultimeasureRestRegion.cpp).

  // The source rest's measure count from this rest's first measure, cut short at the first measure that
  // can't lie in a rest (or can't continue one, or must end one), placed by GetTargetRegion.
  bool CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                               int16_t copyFlag) override;
  // Outside unless the whole rest lies within the item's region.
  bool IsOutsideRegion() const override;
  // The source rest's measures, from its first measure on the source region's cursor slot, moved onto this
  // rest's region.
  bool GetTargetRegion(const KivMeasOther& source, int32_t offset, KivRegion& out) const override;
  // A rest that landed inside a measure, or whose first measure can't lie in a rest.
  bool SkipInTarget() override;

  // The rest's measures (first to end measure - 1, whole measures) on every staff of a staff list: the
  // item region's list in its document, or list 0 of the item's document without a region.
  KivRegion& GetRegion(KivRegion& out) const;
  KivRegion& GetRegion(KivRegion& out, uint16_t staffList) const;
  // Makes room for a rest over the region's measures: a rest before it that reaches into them ends before
  // them (its part after them becomes a rest of its own), and a rest that starts within them is deleted
  // (or, reaching beyond them, starts after them). Each neighbour is committed through the region
  // (KivRegion::CommitMeasureItem). A moved rest is made at its new measure before it goes from the old
  // one. The record of this rest itself is left alone; an older rest at this new rest's first measure is
  // left for Commit to take over, its part beyond the region made a rest of its own first (a rest over 5-8
  // where one of 5-10 starts leaves 5-8 and 9-10). True when a neighbour changed; a refused write takes
  // back the others (false, the error pending). The second form keeps the writes in the caller's undo and
  // answers 1 changed, 0 unchanged, -1 refused.
  bool AdjustNeighbours(KivRegion& restRegion);
  int AdjustNeighbours(KivRegion& restRegion, KivRecordUndo& undo);

 private:
  void DeriveThresholdExceeded();

  uint32_t targetOffset_ = 0;
  uint16_t thresholdExceeded_ = 0;
};
