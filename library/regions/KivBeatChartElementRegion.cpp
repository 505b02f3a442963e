// Where a copied beat-chart element lands: its span moved to the start of its target region.
#include <algorithm>

#include "library/base/KivErrors.h"
#include "library/measures/KivBeatChartElement.h"
#include "library/regions/KivRegion.h"

bool KivBeatChartElement::CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool, int16_t) {
  const auto* element = KivCastOrRaise<KivBeatChartElement>(
      source,
      "short __cdecl KivBeatChartElement::CopyMeasOtherAttributes(const class KivMeasOther &,const long,const "
      "short,const short)");
  if (element == nullptr) return false;
  KivRegion landed;
  if (!GetTargetRegion(source, offset, landed)) return false;
  CopyAttributes(source);
  if (landed.startMeas != MeasNum()) SetMeasNum(landed.startMeas);
  MyEDTBeatChartElement& record = Record();
  // The length is read after CopyAttributes, from the record which that call leaves, and before
  // either end is rewritten. It is worked out in 64 bits so that it stays signed when the end lies
  // before the start. A span of 1000 to 1500 landing at 200 becomes 200 to 700.
  const int64_t length = int64_t{record.endPosition} - record.position;
  record.position = static_cast<uint32_t>(landed.startPos);
  record.endPosition = static_cast<uint32_t>(std::max<int64_t>(int64_t{landed.startPos} + length, 0));
  return true;
}
