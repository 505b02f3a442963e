// The operations of measure-attached items (KivMeasOther) that read the region being processed: which staff
// an item belongs to, whether it lies inside the region, where a source item lands in the target region, and
// the search of a target measure for a like item.
#include <cstdint>

#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasOther.h"
#include "library/regions/KivRegion.h"

uint16_t KivMeasOther::RegionStaff() const {
  // Without a region the answer is 0, so callers need no check of their own.
  return region_ != nullptr ? region_->SlotToInst(region_->startSlot) : 0;
}

bool KivMeasOther::IsOnRegionStaff() const {
  if (region_ == nullptr) return false;
  return MeasNum() == region_->CursorMeasure() && RegionStaff() == region_->SlotToInst(region_->CursorSlot());
}

bool KivMeasOther::IsOutsideRegion() const {
  if (region_ == nullptr) return true;
  const EREGION& bounds = region_->Record();
  const uint16_t measure = MeasNum();
  const int32_t position = MeasPos();
  // Both ends belong to the region, and positions matter only in its first and last measures. For
  // a region from measure 3, position 512 to measure 5, position 1024, an item at 3, position 256
  // is outside, while any item in measure 4 and one at 5, position 1024 are inside.
  if (measure < bounds.startMeas || measure > bounds.endMeas) return true;
  if (measure == bounds.startMeas && position < bounds.startPos) return true;
  return measure == bounds.endMeas && position > bounds.endPos;
}

bool KivMeasOther::GetTargetRegion(const KivMeasOther& source, int32_t offset, KivRegion& out) const {
  if (region_ == nullptr || source.region_ == nullptr) return false;
  const KivRegion& from = *source.region_;
  out.SetDocumentId(from.DocumentId());
  out.startList = out.endList = from.startList;
  out.startSlot = out.endSlot = from.CursorSlot();
  // The item is treated as a region of a single point, so moving that region onto the target gives
  // the landing measure and position together.
  out.startMeas = out.endMeas = source.MeasNum();
  out.startPos = out.endPos = source.MeasPos();
  return MoveOntoRegion(out, source, offset);
}

bool KivMeasOther::MoveOntoRegion(KivRegion& out, const KivMeasOther& source, int32_t offset) const {
  if (region_ == nullptr) return false;
  const KivRegion::Target target{region_->DocumentId(), region_->startList, region_->CursorSlot(),
                                 region_->CursorMeasure()};
  // Offset and position are added in 64 bits, and a sum that doesn't fit 32 bits is refused before
  // the cast below could change it.
  const int64_t start = int64_t{offset} + source.MeasPos();
  if (start < INT32_MIN || start > INT32_MAX) return false;
  return out.MoveToTarget(target, static_cast<int32_t>(start), 0) != 0;
}

bool KivMeasOther::FindMatchingItem(KivMeasOther& target, const KivMeasOther& source, uint16_t measure,
                                    int32_t offset, int32_t tolerance, int32_t skip) {
  const KivMeas record(static_cast<int16_t>(measure));
  target.Reset(-1);
  if (!target.MeasHasThisOther(record)) return false;
  int32_t matches = 0;
  for (int32_t inci = 0; inci <= kLastInci; ++inci) {
    target.Reset(static_cast<int16_t>(inci));
    // The first number that doesn't load ends the walk, so items are expected to be numbered
    // without gaps.
    if (!target.Load()) break;
    if (!target.IsOnRegionStaff()) continue;
    KivRegion landed;
    if (!target.GetTargetRegion(source, offset, landed)) continue;
    // Held in 64 bits so that adding or taking away the tolerance can't overflow. With a position
    // of 500 and a tolerance of 10, landings from 490 to 510 match. The count rises only after
    // every other test has passed, so a skip of 1 returns the second full match, with the target
    // left loaded on it.
    const int64_t position = target.MeasPos();
    if (landed.startMeas == target.MeasNum() && landed.startPos >= position - tolerance &&
        landed.startPos <= position + tolerance && target.IsSameMeasOther(source, tolerance) && ++matches > skip)
      return true;
  }
  target.Reset(-1);
  return false;
}
