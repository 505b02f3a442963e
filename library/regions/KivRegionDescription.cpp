// The description of a region for a dialog (DescribeSourceRegion): where the region lies, as words.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/layout/KivPartView.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "resources/KivLibraryStrings.h"

namespace {

// Staff-list ids from here up are the staff sets (the first is staff set 1); the others but 0 are the lists
// of optimized systems.
constexpr uint16_t kFirstStaffSet = 65500;
// The document's file name as GetDocumentFileName cuts it.
constexpr uint32_t kFileNameUnits = 255;

}  // namespace

// The pieces are gathered in one growing text, in the order document name, part name, layer, start
// and end position, staff list, and cut to the caller's buffer only at the end. A null buffer or a
// size of 0 is left untouched.
void DescribeSourceRegion(const KivRegion& region, char16_t* buffer, uint32_t size, uint16_t withPart) {
  if (buffer == nullptr || size == 0) return;
  // The document and part are asked of the host as the current ones below, so the region's
  // document has to be in place first.
  KivCurrentDocument current(region.DocumentId());
  KivVarStringUtf16 text;
  char16_t name[kFileNameUnits] = {};
  if (const uint16_t document = FX_GetCurrentEnigmaDocument(); document != 0)
    GetDocumentFileName(document, name, kFileNameUnits);
  text.Append(name);
  if (withPart && FX_GetCurrentPartID() > 0) {
    KivPartView part(FX_GetCurrentEnigmaDocument(), FX_GetCurrentPartID());
    if (part.Load()) {
      text.Append(u" - ");
      text.Append(part.GetName().Text());
    }
  }
  if (text.Length() > 0) text.Append(u" ");
  if (region.LayerRestricted()) {
    const KivVarStringUtf16 layer(IDS_KIV_LAYER);
    text.Append(layer.Text());
    text.Append(u" ");
    // Layers count from 0 in the region and from 1 in the words: layer 0 reads as 1.
    text.AppendNarrow(std::to_string(region.Layer() + 1).c_str());
    text.Append(u": ");
  }
  const EREGION& record = region.Record();
  char16_t point[kKivPointTextUnits];
  text.Append(MeasurePositionText(point, record.startList, record.startSlot, record.startMeas, record.startPos, 1));
  text.Append(u" - ");
  // Both ends are written into the same point buffer, so the start has to be appended before this
  // call overwrites it.
  text.Append(MeasurePositionText(point, record.endList, record.endSlot, record.endMeas, record.endPos,
                                  record.startSlot != record.endSlot ? 1 : 0));
  if (record.startList != 0) {
    // Staff sets are numbered from 1: list 65500 gives 1 and 65502 gives 3. A lower id gets the
    // optimized system's text, without a number.
    KivVarStringUtf16 list = record.startList < kFirstStaffSet
                                 ? KivVarStringUtf16(IDS_KIV_REGION_OPTIMIZED_SYSTEM)
                                 : KivVarStringUtf16(IDS_KIV_REGION_STAFF_SET, record.startList - kFirstStaffSet + 1);
    if (record.startSlot != record.endSlot) {
      // The slots may stand in either order: 5 to 3 gives 3 staves, as 3 to 5 does.
      const int staves = std::abs(static_cast<int>(record.endSlot) - record.startSlot) + 1;
      list.Append(u" ");
      list.Append(KivVarStringUtf16(IDS_KIV_REGION_STAVES_SELECTED, staves).Text());
    }
    text.Append(u" [");
    text.Append(list.Text());
    text.Append(u"]");
  }
  const char16_t* source = text.Text();
  uint32_t n = 0;
  // One unit is kept for the terminator: with a size of 4, three units are copied. The fill then
  // ends the text and clears the rest of the buffer.
  for (; n + 1 < size && source[n] != 0; ++n) buffer[n] = source[n];
  std::fill(buffer + n, buffer + size, u'\0');
}
