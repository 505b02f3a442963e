// The current document's fonts, numbered from 1.
#include <algorithm>
#include <cstring>
#include <string>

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

// The one function without a version word (hosts from 0x1B100000): whether the current document's font is
// one the host knows as a SMuFL music font.
STANDIN_FX uint8_t FX_IsSMuFLFont(uint16_t font) {
  standin::Host& host = standin::Host::Current();
  host.Entered("FX_IsSMuFLFont", kKivInterfaceVersion);
  if (host.Version() < 0x1B100000) host.Violation("FX_IsSMuFLFont asked of a host before 0x1B100000");
  standin::Document* document = host.CurrentDocument();
  if (!document || font < 1 || font > document->Fonts().size()) return 0;
  return host.IsSMuFLFontName(document->Fonts()[font - 1u]) ? 1 : 0;
}

STANDIN_FX uint16_t FX_FontNameToNum_UTF16(const char16_t* name, uint32_t version) {
  STANDIN_FX_ENTER(FX_FontNameToNum_UTF16, name);
  standin::Document* document = host.CurrentDocument();
  if (!document || !name) return 0;
  const auto& fonts = document->Fonts();
  auto it = std::find(fonts.begin(), fonts.end(), std::u16string(name));
  return it == fonts.end() ? 0 : static_cast<uint16_t>(it - fonts.begin() + 1);
}

// Text is measured in a fixed way: every unit is half an em wide (a size of p points is 4p EVPU high), at
// the percentage asked; the bounds (at 48) are 0, -p, the width and 3p. The metrics record is 80 bytes: the
// width a double at 40, the four bounds doubles from 48.
STANDIN_FX void FX_GetTextMetrics_UTF16(const char16_t* text, void* font, uint32_t length, double size,
                                        void* metrics, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetTextMetrics_UTF16, text, font, length, size, metrics);
  if (!metrics) return;
  std::memset(metrics, 0, 80);
  if (!font) {
    host.Violation("FX_GetTextMetrics_UTF16: no font record");
    return;
  }
  EEnigmaFont record;
  std::memcpy(&record, font, sizeof record);
  const double points = record.size * size / 100.0;
  const double width = text ? 2.0 * points * length : 0.0;
  const double bounds[4] = {0.0, -points, width, 3.0 * points};
  std::memcpy(static_cast<uint8_t*>(metrics) + 40, &width, sizeof width);
  std::memcpy(static_cast<uint8_t*>(metrics) + 48, bounds, sizeof bounds);
}

// The user answers the font dialog (User::OnFontDialog); the record changes only when the user confirms.
STANDIN_FX uint16_t FX_FontDialog_UTF16(HWND owner, void* font, const char16_t* sample, uint32_t zero1,
                                        uint32_t zero2, uint32_t version) {
  STANDIN_FX_ENTER(FX_FontDialog_UTF16, owner, font, sample, zero1, zero2);
  if (!font) {
    host.Violation("FX_FontDialog_UTF16: no font record");
    return 0;
  }
  EEnigmaFont chosen;
  std::memcpy(&chosen, font, sizeof chosen);
  standin::FontRequest request{owner, &chosen, sample ? std::u16string(sample) : std::u16string()};
  const uint16_t answer = host.TheUser().AnswerFont(request);
  if (answer) std::memcpy(font, &chosen, sizeof chosen);
  return answer;
}
