// What the host's window does for the view commands a plug-in runs by number (FX_ExecuteMenuItem), on the
// current document:
//   10602          leaves page view (the window shows scroll view);
//   10611          shows every staff in scroll view (the document's own staff list, 0);
//   10612 + k - 1  shows the host's staff set k (1 to 8: the staff list 65500 + k - 1) in scroll view;
//   35766, 35765, 35764
//                  sets the view's percentage to that of custom zoom slot 1, 2 or 3 of the document's general
//                  preferences ("pgfp", the 16-bit fields at bytes 70, 72 and 74); a slot of 0 changes
//                  nothing.
// The window's staff list shows in the whole-document region the host gives (FX_GetCurERegions).
#pragma once

#include <cstdint>

#include "standin/host/Document.h"

namespace standin {

class Host;

constexpr uint32_t kLeavePageView = 10602;
constexpr uint32_t kShowAllStaves = 10611;
constexpr uint32_t kFirstStaffSetCommand = 10612;
constexpr uint32_t kCustomZoomSlot1 = 35766;
constexpr uint32_t kCustomZoomSlot3 = 35764;
constexpr uint16_t kFirstStaffSetList = 65500;
constexpr uint16_t kStaffSets = 8;

// The percentage of custom zoom slot 1-3 in the document's general preferences (0 when it holds none).
uint16_t CustomZoomPercent(const Document& document, uint16_t slot);
void SetCustomZoomPercent(Document& document, uint16_t slot, uint16_t percent);

// Runs a view command; 1 when it is one of the above.
uint16_t RunViewCommand(Host& host, Document& document, uint32_t command);

}  // namespace standin
