/*
 * Both fills share List, which loads the regions one after another, adds them, measures their
 * texts and notes the first region holding a measure; the callers then choose an entry.
 */
#include "library/framework/KivPopupMeasNumRegionsList.h"

#include <algorithm>

#include "library/framework/KivDialogItems.h"
#include "library/measures/KivMeasNumberRegion.h"

int32_t KivPopupMeasNumRegionsList::List(HWND dialog, int32_t measure) {
  Initialize(dialog, 0, 1);
  ClearAll();
  int32_t widest = 0;
  int32_t holding = 0;
  KivMeasNumberRegion region(0);
  while (region.LoadNext()) {
    char16_t text[KivMeasNumberRegion::kDescriptionUnits];
    region.Describe(text, KivMeasNumberRegion::kDescriptionUnits);
    widest = std::max(widest, GetDlgItemTextWidth(dialog, controlId_, text));
    AddItem(text, static_cast<uint16_t>(region.Cmper1()));
    // The end measure is exclusive: a region from 5 with end 9 holds measures 5 to 8. The first
    // match wins when regions overlap.
    if (holding == 0 && region.FirstMeasure() <= measure && measure <= region.EndMeasure() - 1)
      holding = ItemCount();
  }
  if (ItemCount() > 0)
    Send(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL)),
         0);
  return holding;
}

void KivPopupMeasNumRegionsList::Fill(HWND dialog, int16_t position) {
  // INT32_MIN stands for no measure, as it lies below any region's first.
  List(dialog, INT32_MIN);
  if (ItemCount() > 0) SetValue(std::clamp<int32_t>(position, 1, ItemCount()));
}

void KivPopupMeasNumRegionsList::FillForMeasure(HWND dialog, int16_t measure) {
  const int32_t holding = List(dialog, measure);
  if (ItemCount() > 0) SetValue(holding > 0 ? holding : 1);
}
