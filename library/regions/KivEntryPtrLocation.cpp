// Where an entry is, as a user reads it: the entry's staff and the position text of a region's start
// point moved to the entry.
#include <cstddef>

#include "library/base/KivCurrentDocument.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaff.h"
#include "library/notes/KivEntryPtr.h"
#include "library/regions/KivRegion.h"

void KivEntryPtr::LocationText(KivVarStringUtf16& out, const KivRegion* region) const {
  constexpr std::size_t kPositionUnits = 1024;
  out.Set(u"");
  const EXENTRY* entry = Entry();
  if (entry == nullptr) return;
  KivCurrentDocument current(DocumentId());
  KivStaff staff(StaffId(), static_cast<int16_t>(MeasureNumber()), entry->elapsed);
  out.Set(staff.DisplayName().Text());
  out.Append(u" - ");
  EREGION position = region != nullptr ? region->Record() : KivRegion(StaffId(), MeasureNumber()).Record();
  position.startMeas = MeasureNumber();
  position.startPos = static_cast<int32_t>(entry->elapsed);
  char16_t text[kPositionUnits];
  out.Append(MeasurePositionText(text, position, 0, 0));
}
