// The current document's fonts, numbered from 1.
#include <algorithm>

#include "standin/host/FxFunctions.h"

STANDIN_FX int16_t FX_FontNumToName_UTF16(uint16_t font, char16_t* name, uint32_t capacity,
                                          uint32_t version) {
  STANDIN_FX_ENTER(FX_FontNumToName_UTF16, font, name, capacity);
  standin::Document* document = host.CurrentDocument();
  if (!document || font < 1 || font > document->Fonts().size() || !name || capacity < 1) return 0;
  const std::u16string& text = document->Fonts()[font - 1u];
  const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1u);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), name);
  name[n] = 0;
  return 1;
}

STANDIN_FX uint16_t FX_FontNameToNum_UTF16(const char16_t* name, uint32_t version) {
  STANDIN_FX_ENTER(FX_FontNameToNum_UTF16, name);
  standin::Document* document = host.CurrentDocument();
  if (!document || !name) return 0;
  const auto& fonts = document->Fonts();
  auto it = std::find(fonts.begin(), fonts.end(), std::u16string(name));
  return it == fonts.end() ? 0 : static_cast<uint16_t>(it - fonts.begin() + 1);
}
