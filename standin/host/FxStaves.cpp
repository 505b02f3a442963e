// Staves: the automatic names the host gives them.
#include <algorithm>
#include <string>

#include "standin/host/FxFunctions.h"
#include "standin/host/Staves.h"

// The staff's automatic name (Staves.h), cut to the buffer and zero-filled after it.
STANDIN_FX uint16_t FX_AutoNumberedName_UTF16(uint16_t textId, uint16_t staff, char16_t* name, int16_t capacity,
                                              uint32_t zero, uint32_t version) {
  STANDIN_FX_ENTER(FX_AutoNumberedName_UTF16, textId, staff, name, capacity, zero);
  standin::Document* document = host.CurrentDocument();
  if (document == nullptr || name == nullptr || capacity < 1) return 0;
  const std::u16string text = standin::AutoNumberedName(*document, textId, staff, document->CurrentPart());
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity - 1));
  std::fill_n(name, capacity, u'\0');
  std::copy_n(text.begin(), n, name);
  return 1;
}
