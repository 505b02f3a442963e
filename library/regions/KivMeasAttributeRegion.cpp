// Where a copied measure attribute lands: the measure at the start of its target region.
#include "library/base/KivErrors.h"
#include "library/measures/KivMeasAttribute.h"
#include "library/regions/KivRegion.h"

bool KivMeasAttribute::CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool, int16_t) {
  const auto* attribute = KivCastOrRaise<KivMeasAttribute>(
      source,
      "short __cdecl KivMeasAttribute::CopyMeasOtherAttributes(const class KivMeasOther &,const long,const "
      "short,const short)",
      kKivInvalidSourceInput);
  if (attribute == nullptr) return false;
  KivRegion landed;
  if (!GetTargetRegion(source, offset, landed)) return false;
  // A landing inside the measure is kept as a target offset; a landing at position 0 leaves the
  // offset as it was.
  if (landed.startPos != 0) SetTargetOffset(static_cast<uint32_t>(landed.startPos));
  KivMeas& measure = MeasureRecord();
  // The measure record is loaded again only when it isn't the landing measure's. This must come
  // before ReadAttribute, which would otherwise work on the record of another measure.
  if (!measure.IsLoaded() || measure.Cmper1() != landed.startMeas) {
    measure.SetCmper1(static_cast<int16_t>(landed.startMeas));
    measure.Reset(0);
    if (!LoadMeasureRecord()) return false;
  }
  ReadAttribute(attribute->MeasureRecord());
  return true;
}
