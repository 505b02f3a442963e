// The linked parts of the current document: the current part, the walk over the parts, the part shown,
// their number and names. The parts are the document's part-definition records; the host's part order is
// ascending part id, the score (0) first, and the part after the last one is the score again (the walk
// wraps around).
#include <algorithm>
#include <cstdio>
#include <string>

#include "standin/host/FxFunctions.h"

namespace {

// The current document when it has the part; else a violation and none.
standin::Document* DocumentWithPart(standin::Host& host, const char* function, int16_t part) {
  standin::Document* document = host.CurrentDocument();
  if (document == nullptr) return nullptr;
  if (!document->HasPart(part)) {
    char text[96];
    std::snprintf(text, sizeof text, "%s: document %u has no part %d", function, document->Id(), part);
    host.Violation(text);
    return nullptr;
  }
  return document;
}

}  // namespace

STANDIN_FX int16_t FX_GetCurrentPartID(uint32_t version) {
  STANDIN_FX_ENTER(FX_GetCurrentPartID);
  standin::Document* document = host.CurrentDocument();
  return document ? document->CurrentPart() : 0;
}

STANDIN_FX void FX_SetCurrentPartID(int16_t part, uint32_t version) {
  STANDIN_FX_ENTER(FX_SetCurrentPartID, part);
  if (standin::Document* document = DocumentWithPart(host, "FX_SetCurrentPartID", part))
    document->SetCurrentPart(part);
}

STANDIN_FX int16_t FX_GetNextPartID(uint16_t part, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetNextPartID, part);
  standin::Document* document = host.CurrentDocument();
  if (document == nullptr) return 0;
  for (int16_t next : document->Parts())
    if (next > static_cast<int16_t>(part)) return next;
  return 0;
}

// Shows the part (0: the score) in the document's window, which makes it the current part.
STANDIN_FX void FX_SetCurrentPartInView(int16_t part, uint32_t version) {
  STANDIN_FX_ENTER(FX_SetCurrentPartInView, part);
  if (standin::Document* document = DocumentWithPart(host, "FX_SetCurrentPartInView", part)) {
    document->SetPartInView(part);
    document->SetCurrentPart(part);
  }
}

STANDIN_FX int16_t FX_CountParts(uint32_t version) {
  STANDIN_FX_ENTER(FX_CountParts);
  standin::Document* document = host.CurrentDocument();
  return document ? static_cast<int16_t>(document->Parts().size()) : 0;
}

// The part's name, cut to the buffer; the score's is "Score". 0 for a part the document lacks.
STANDIN_FX uint16_t FX_GetPartName_UTF16(int16_t part, char16_t* name, uint32_t capacity, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetPartName_UTF16, part, name, capacity);
  standin::Document* document = host.CurrentDocument();
  if (document == nullptr || name == nullptr || capacity == 0 || !document->HasPart(part)) return 0;
  const std::u16string text = part == 0 ? std::u16string(u"Score") : document->PartName(part);
  const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
  std::copy_n(text.begin(), n, name);
  name[n] = 0;
  return 1;
}
