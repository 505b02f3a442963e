// Where a copied chord lands: at its target region's position, in the measure the chord was built for.
#include "library/measures/KivChord.h"
#include "library/regions/KivRegion.h"

bool KivChord::CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool, int16_t) {
  const KivChord* chord = SameDocumentChord(
      source,
      "short __cdecl KivChord::CopyMeasOtherAttributes(const class KivMeasOther &,const long,const short,const "
      "short)");
  if (chord == nullptr) return false;
  KivRegion landed;
  if (!GetTargetRegion(source, offset, landed)) return false;
  KivEnigmaData::CopyAttributes(*chord);
  Record().position = static_cast<uint16_t>(landed.startPos);
  return true;
}
