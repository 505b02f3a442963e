// KivSmartShapeMeas: a smart shape's link to a measure ("xMto") as an item attached to the measure
// (KivMeasOther), carrying the shape it names. The passes over a measure's items that copy, clear and
// relink them (KivMeasOther::CopyItemsFromMeasure, CleanUpMeasure, RelinkMeasure) handle smart shapes
// through it: a shape is copied from the link in its start measure, placed in the target region as the
// source's shape lies in the source region, and committed with all its links and centre shapes; links in
// the measures a shape only passes through, and the shapes attached to entries (which travel with their
// entries), are left out unless asked for.
//
// A strict item treats a link whose shape can't be loaded as an error (29983) and refuses to delete a link
// without its shape; otherwise such a link counts as one without a shape: never a source, outside every
// region.
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/shapes/KivSmartShape.h"

class KivSmartShapeMeas : public KivSmartShapeMeasBase {
 public:
  // A link of a measure of the current document, not loaded, without a shape; bound to a region and a copy
  // cache when they are given.
  explicit KivSmartShapeMeas(int16_t measure = 0, KivRegion* region = nullptr,
                             KivEnigmaCache* cache = nullptr);

  // The link, then its shape (both through the copy cache when the item reads through one). A strict item
  // whose shape doesn't load leaves error 29983 pending and is reset to inci -1.
  uint16_t Load() override;
  uint16_t LoadRecordOnly() override { return KivSmartShapeMeasBase::Load(); }
  // Commits the shape (with all its links), then this link, then the measure's bit. As one: a refused write
  // takes back the writes before it (into the attached undo, when there is one) and leaves the item as it
  // was (0, the error pending).
  uint16_t Commit() override;
  // Deletes the shape with all its links; without a loaded shape only this link (never when strict). As one:
  // into the attached undo when there is one.
  uint16_t Delete() override;
  // Relinks the shape (KivSmartShape::Relink; into the attached undo when there is one).
  uint16_t Relink() override;
  void Reset(int16_t inci) override;
  // A measure never holds two links of one shape: the existing link is saved instead.
  uint16_t Create() override;
  // The link; with withDetails, for the link in the start measure of a shape inside the item's region, also
  // the links of the next measure the shape crosses.
  uint16_t CacheThis(KivEnigmaCache& cache, uint16_t withDetails, uint16_t keepExisting) override;
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;

  bool IsSameMeasOther(const KivMeasOther& other, int32_t tolerance) const override;
  // The source's shape placed in the target region: a loaded item moves its shape's ends by the distance
  // of the start (its end keeps the source's length), an item not loaded takes the region's ends and moves
  // to the measure where the shape starts (a later one than its own when the time it lands at lies there).
  bool CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                               int16_t copyFlag) override;
  // The shape's type (with its custom line), its start and its length.
  bool GetDuplicateKey(DuplicateKey& key) const override;
  bool MeasHasThisOther(const KivMeas& measure) const override;
  bool IsOnRegionStaff() const override;
  bool IsOutsideRegion() const override;
  // The region the source's shape covers, moved onto this item's region.
  bool GetTargetRegion(const KivMeasOther& source, int32_t offset, KivRegion& out) const override;
  int32_t MeasPos() const override { return shape_.GetStartPosFromStaffTime(); }
  bool SkipAsSource() override;
  bool KeepWhenClearing() override { return SkipAsSource(); }
  bool SkipRelink() override { return KeepWhenClearing(); }

  // The link's measure (an item not loaded: where it will be made).
  void SetMeasNum(uint16_t measure) override { SetCmper1(static_cast<int16_t>(measure)); }

  uint16_t ShapeNumber() const { return Record().shape; }
  uint16_t CenterShapeNumber() const { return Record().centerShape; }
  KivSmartShape& Shape() { return shape_; }
  const KivSmartShape& Shape() const { return shape_; }
  // Whether a link without a loadable shape is an error.
  uint16_t Strict() const { return strict_; }
  void SetStrict(uint16_t strict) { strict_ = strict; }
  // Whether the shapes attached to entries are copied from links too.
  uint16_t IncludeEntryAttached() const { return includeEntryAttached_; }
  void SetIncludeEntryAttached(uint16_t include) { includeEntryAttached_ = include; }

 private:
  // Whether the link is loaded but its shape is not.
  bool ShapeMissing() const { return IsLoaded() && !shape_.IsLoaded(); }

  uint16_t strict_ = 0;
  KivSmartShape shape_;
  uint16_t includeEntryAttached_ = 0;
};
