// KivPopupMeasNumRegionsList: a pop-up of the document's measure-number regions, each entry the region's
// description with the region's number behind it; its list drops down wide enough for the widest entry.
#pragma once

#include <cstdint>

#include "library/framework/KivPopupList.h"

class KivPopupMeasNumRegionsList : public KivPopupListInt<uint16_t> {
 public:
  explicit KivPopupMeasNumRegionsList(uint16_t controlId)
      : KivPopupListInt<uint16_t>(controlId, 0, 0, nullptr, 0, 0) {}

  // Lists every region of the current document in number order (a region that doesn't load ends the list)
  // and chooses the entry at `position` (1-based, brought into 1 .. the entry count). Needs the dialog.
  void Fill(HWND dialog, int16_t position);
  // The same, choosing the first region that holds the measure (the first entry when none does).
  void FillForMeasure(HWND dialog, int16_t measure);

 private:
  // Lists the regions; answers the position of the first that holds the measure (0: none, or no measure).
  int32_t List(HWND dialog, int32_t measure);
};
