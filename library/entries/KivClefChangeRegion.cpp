// The clef-change operations that read the region being copied.
#include "library/base/KivFx.h"
#include "library/entries/KivRegion.h"
#include "library/measures/KivClefChange.h"

// Looks first for a later change in the source's own measure, then measure by measure: from
// measure 4 with an end of 8, in 5 to 8. This object may be overwritten even when the answer is 0.
uint16_t KivClefChange::FindNextChange(const KivClefChange& source) {
  if (HasList() && LoadNextAfter(source.Position())) return 1;
  uint16_t end = 0;
  if (const KivRegion* region = source.Region()) {
    end = region->endMeas;
  } else {
    uint64_t unused = 0;
    EREGION selection{}, whole{};
    FX_GetCurERegions(&unused, &selection, &whole);
    end = selection.endMeas;
  }
  // The 32-bit counter can pass an end of 65535, where a 16-bit one would wrap and never finish.
  for (uint32_t m = static_cast<uint32_t>(source.Measure()) + 1; m <= end; ++m) {
    KivGfhold holder(static_cast<int16_t>(staff_), static_cast<int16_t>(m), 0);
    if (!LoadHolder(holder)) continue;
    *this = KivClefChange(staff_, static_cast<uint16_t>(m), 0, source.Region(), source.CopyCache());
    if (!Load()) return 0;
    if (ClefIndex() != source.ClefIndex()) return 1;
    if (HasList()) return LoadNextAfter(0);
  }
  return 0;
}

