// The selection and whole-document regions, staff lists and slots, and the window.
#include "standin/host/FxFunctions.h"
#include "standin/host/Selection.h"
#include "standin/host/Staves.h"

STANDIN_FX uint16_t FX_GetCurERegions(uint64_t* unused, EREGION* selection, EREGION* wholeDocument,
                                      uint32_t version) {
  STANDIN_FX_ENTER(FX_GetCurERegions, unused, selection, wholeDocument);
  standin::Document* document = host.CurrentDocument();
  if (!document) return 0;
  if (wholeDocument) *wholeDocument = standin::WholeDocumentRegion(*document);
  if (!document->Selection()) return 0;
  if (selection) *selection = *document->Selection();
  return 1;
}

STANDIN_FX uint16_t FX_SetCurERegion(EREGION* region, uint32_t version) {
  STANDIN_FX_ENTER(FX_SetCurERegion, region);
  standin::Document* document = host.CurrentDocument();
  if (!document || !region) return 0;
  // An empty region (no measure, no slot) clears the selection.
  if (region->startMeas == 0 || region->startSlot == 0) {
    document->Select(std::nullopt);
    return 1;
  }
  // The host selects only what the document has: a region of staves or measures it lacks is refused.
  if (!standin::SelectionFits(*document, *region)) return 0;
  document->Select(*region);
  return 1;
}

STANDIN_FX void FX_ScrollTo(uint16_t measure, uint16_t staff, uint32_t version) {
  STANDIN_FX_ENTER(FX_ScrollTo, measure, staff);
  host.Scrolls().push_back({measure, staff});
}

STANDIN_FX uint16_t FX_SlotToInst(uint16_t slot, uint16_t list, uint32_t version) {
  STANDIN_FX_ENTER(FX_SlotToInst, slot, list);
  standin::Document* document = host.CurrentDocument();
  return document ? standin::SlotToInst(*document, slot, list, document->CurrentPart()) : 0;
}

STANDIN_FX uint16_t FX_InstToSlot(uint16_t staff, uint16_t list, uint32_t version) {
  STANDIN_FX_ENTER(FX_InstToSlot, staff, list);
  standin::Document* document = host.CurrentDocument();
  return document ? standin::InstToSlot(*document, staff, list, document->CurrentPart()) : 0;
}

// The window shows a document (the current one unless the host was told otherwise), in page view or
// scroll view, at a page and from a measure.
STANDIN_FX uint16_t FX_GetCurrentWindowInfo(FXWindowInfo* info, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetCurrentWindowInfo, info);
  if (!info || !host.FindDocument(host.WindowDocument())) return 0;
  info->document = host.WindowDocument();
  info->pageView = host.PageView() ? 1 : 0;
  info->viewPercent = host.ViewPercent();
  info->page = host.CurrentPage();
  info->firstScrollMeas = host.FirstScrollMeasure();
  return 1;
}
