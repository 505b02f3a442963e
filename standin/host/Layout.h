// The host's layout: measures into staff systems ("SSOS", with their staff lists "uIOS" under the system
// number), systems into pages ("SPOS"). The score and each linked part have a layout of their own (the
// per-view records, Document::ViewRecords), with the view's own staff order, frozen systems and enductions.
// UpdateLayout rebuilds a view's layout from the measures; a document may have no layout at all until then.
// The rule:
//   - A system holds the view's measures per system (Document::MeasuresPerSystem: kMeasuresPerSystem
//     unless set), but a frozen system ("MFto" record of the view at its first measure)
//     holds exactly the measures up to its end measure, and a measure that begins a system (measure flag
//     0x0800 in flags20) or starts a frozen system starts a new system.
//   - A page holds as many systems as fit its music area (kMusicHeight) with a system kStaffSpace per staff
//     plus kSystemGap, at least one; systems fill pages in order.
//   - Systems and pages that exist already keep their other fields (margins, percentages, their staff lists
//     and enductions); new systems take the view's staff order (list 0) as their staff list. Every system's
//     first and end measure are written anew (a system left without a range is repaired). A system's top and
//     bottom are placed by the rule, except that a system that stays where it was (on the same page, at the
//     same place on it, showing as many staves as the view's order) keeps them: an update lays out again,
//     it does not undo the distances an edit gave a system (so an update of a layout that is current changes
//     nothing, as the host's own update at an edit's end leaves nothing for a later one to do). Systems
//     past the last are removed with their lists and enductions; pages past the last page with systems are
//     removed, except pages that hold no system (blank pages stay at the end).
// All geometry is in EVPU, y growing upwards; the page is US Letter.
#pragma once

#include <cstdint>

#include "standin/host/Document.h"

namespace standin {

struct LayoutRule {
  static constexpr int kMeasuresPerSystem = 4;
  static constexpr int32_t kPageWidth = 2448;
  static constexpr int32_t kPageHeight = 3168;
  static constexpr int16_t kMargin = 144;  // on every side of the page
  static constexpr int32_t kMusicHeight = kPageHeight - 2 * kMargin;
  static constexpr int32_t kStaffSpace = 288;  // from one staff's top line to the next staff's
  static constexpr int32_t kStaffHeight = 96;  // top line to bottom line
  static constexpr int32_t kSystemGap = 96;
};

// Rebuilds the systems and pages of a view (0: the score) by the rule above; UpdateAllLayouts those of the
// score and of every linked part.
void UpdateLayout(Document& document, int16_t part = 0);
void UpdateAllLayouts(Document& document);

// The system of a view that holds a measure (0: none), and the page that holds a system (0: none).
uint16_t SystemOfMeasure(const Document& document, uint16_t measure, int16_t part = 0);
uint16_t PageOfSystem(const Document& document, uint16_t system, int16_t part = 0);

}  // namespace standin
