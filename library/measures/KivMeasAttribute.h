// Measure attributes: properties that live in the measure record itself but travel in a measure-level copy
// like measure-attached items. Each presents one part of its measure's record as an item (no record of its
// own: tag 0, inci 0, no flag bit), reading and writing an embedded copy of the measure record:
//   KivMeasWidth             the measure's width
//   KivMeasExtraSpaceFront   its extra space at the front (cleared to 0 by Delete)
//   KivMeasExtraSpaceBack    its extra space at the back (cleared to 0 by Delete)
// and KivNoteSpacing (KivNoteSpacing.h), its whole beat chart. A copy that lands inside a measure is not
// committed, nor one that leaves its measure record as it was read; an attribute once deleted neither
// loads nor deletes again.
#pragma once

#include <cstdint>

#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasOther.h"

class KivMeasAttribute : public KivMeasOther {
 public:
  KivMeasAttribute(int16_t measure, KivRegion* region = nullptr, KivEnigmaCache* copyCache = nullptr);

  KivMeas& MeasureRecord() { return measure_; }
  const KivMeas& MeasureRecord() const { return measure_; }
  uint32_t TargetOffset() const { return targetOffset_; }
  uint16_t Cleared() const { return cleared_; }

  // The embedded measure record (through the copy cache when it reads through one); not when cleared.
  uint16_t Load() override;
  uint16_t LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) override;
  // Commits the measure record (into the attached undo, when there is one); one that holds what was read
  // (nothing taken into it) is not written again.
  uint16_t Commit() override;
  // Clears the attribute in the measure record and commits it.
  uint16_t Delete() override;
  uint16_t CacheDetail(KivEnigmaCache& /*cache*/) override { return 1; }
  void Reset(int16_t inci) override;
  uint16_t IsEmpty() const override { return 0; }
  void* GetDataBuffer() override { return nullptr; }
  uint32_t DataSizeRaw() const override { return 0; }

  uint16_t MeasNum() const override { return measure_.Cmper1(); }
  bool IsSameMeasOther(const KivMeasOther& /*other*/, int32_t /*tolerance*/) const override { return Inci() == 0; }
  // Takes the attribute from the source's measure record into the measure where the source lands (defined
  // with the regions, regions/KivMeasAttributeRegion.cpp).
  bool CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                               int16_t copyFlag) override;
  bool MeasHasThisOther(const KivMeas& /*measure*/) const override { return true; }
  int32_t MeasPos() const override { return 0; }
  bool SkipInTarget() override { return targetOffset_ != 0; }

  // Takes the attribute's value from another measure record into the embedded one.
  virtual void ReadAttribute(const KivMeas& /*source*/) {}
  // Resets the value in the embedded record.
  virtual void ClearAttribute() {}

 protected:
  // Loads the embedded record as Load does.
  uint16_t LoadMeasureRecord();
  void SetTargetOffset(uint32_t offset) { targetOffset_ = offset; }

 private:
  KivMeas measure_;
  EDTMeasureSpec2014 read_{};  // the embedded record as read, while readValid_
  bool readValid_ = false;
  uint32_t targetOffset_ = 0;
  uint16_t cleared_ = 0;
};

class KivMeasWidth : public KivMeasAttribute {
 public:
  using KivMeasAttribute::KivMeasAttribute;
  void ReadAttribute(const KivMeas& source) override { MeasureRecord().Record().width = source.Record().width; }
};

class KivMeasExtraSpaceFront : public KivMeasAttribute {
 public:
  using KivMeasAttribute::KivMeasAttribute;
  void ReadAttribute(const KivMeas& source) override {
    MeasureRecord().Record().frontSpace = source.Record().frontSpace;
  }
  void ClearAttribute() override { MeasureRecord().Record().frontSpace = 0; }
};

class KivMeasExtraSpaceBack : public KivMeasAttribute {
 public:
  using KivMeasAttribute::KivMeasAttribute;
  void ReadAttribute(const KivMeas& source) override {
    MeasureRecord().Record().backSpace = source.Record().backSpace;
  }
  void ClearAttribute() override { MeasureRecord().Record().backSpace = 0; }
};
