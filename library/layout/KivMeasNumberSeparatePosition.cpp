// Where a region places a separately placed number by default: the pair of its block that fits the number's
// measure, which reads whether the measure begins a staff system.
#include "library/base/KivFx.h"
#include "library/layout/KivLayoutRecordWrappers.h"
#include "library/measures/KivMeasNumberRegion.h"
#include "library/measures/KivMultimeasureRest.h"

const int16_t* KivMeasNumberSeparate::RegionPosition(const KivMeasNumberRegion& region, uint16_t system,
                                                     int16_t view) const {
  const EDTMeasNumberRegion25_4& record = region.Record();
  const bool score =
      view == 1 ||
      (view == 0 && (FX_GetCurrentPartID() <= 0 || (record.flags & kNumberRegionScoreServesParts) != 0));
  const EDTMeasNumberBlock& block = score ? record.score : record.parts;
  const int16_t measure = Cmper2();
  KivMultimeasureRest rest(measure);
  if (rest.Load()) return block.multimeasureRest;
  KivStaffSystemBase holder(static_cast<int16_t>(system), 0);
  const bool beginsSystem = holder.Load() && holder.Record().firstMeasure == measure;
  return beginsSystem ? block.startOfSystem : block.insideSystem;
}

int16_t KivMeasNumberSeparate::RegionPositionX(const KivMeasNumberRegion& region, uint16_t system,
                                               int16_t view) const {
  return RegionPosition(region, system, view)[0];
}

int16_t KivMeasNumberSeparate::RegionPositionY(const KivMeasNumberRegion& region, uint16_t system,
                                               int16_t view) const {
  return RegionPosition(region, system, view)[1];
}
