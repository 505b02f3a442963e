// Open documents and the current one.
#include <algorithm>

#include "standin/host/FxFunctions.h"

STANDIN_FX uint16_t FX_GetCurrentEnigmaDocument(uint32_t version) {
  // The macro declares the `host` used below and can return early, so the lines after it may not
  // run.
  STANDIN_FX_ENTER(FX_GetCurrentEnigmaDocument);
  return host.CurrentDocumentId();
}

// Documents in the order they were opened; 0 asks for the first, and the last is followed by 0.
STANDIN_FX uint16_t FX_GetNextEnigmaDocument(uint16_t document, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetNextEnigmaDocument, document);
  const auto& documents = host.Documents();
  if (document == 0) return documents.empty() ? 0 : documents.front()->Id();
  // Writing `i + 1 < size` keeps an empty list from wrapping below zero. With ids 3, 5 and 9,
  // asking 5 gives 9, while 9 or an unknown 4 falls through to 0.
  for (std::size_t i = 0; i + 1 < documents.size(); ++i)
    if (documents[i]->Id() == document) return documents[i + 1]->Id();
  return 0;
}

STANDIN_FX uint16_t FX_SetCurrentEnigmaDocument(uint16_t document, uint32_t version) {
  STANDIN_FX_ENTER(FX_SetCurrentEnigmaDocument, document);
  // An unknown id answers 0 and leaves the current document as it was.
  if (!host.FindDocument(document)) return 0;
  host.SetCurrentDocument(document);
  return 1;
}

STANDIN_FX uint16_t FX_GetDocumentPath(uint16_t document, char16_t* path, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetDocumentPath, document, path);
  constexpr std::size_t kPathUnits = 260;
  standin::Document* found = host.FindDocument(document);
  if (!found || !path || found->Path().empty()) return 0;
  const std::u16string& text = found->Path();
  // The caller's buffer must have room for 260 units: a path of 300 is cut to 259 plus the
  // terminator, and the answer is still 1.
  const std::size_t length = std::min(text.size(), kPathUnits - 1);
  std::copy(text.begin(), text.begin() + length, path);
  path[length] = 0;
  return 1;
}
