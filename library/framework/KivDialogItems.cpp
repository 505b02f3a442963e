/*
 * Measures, sizes, moves and fills dialog items with Win32 calls and the host's FX_ functions.
 * Geometry changes start from ItemRect, which reads an item's rectangle in client coordinates, so
 * that a dimension the caller leaves out can be filled in from the current one. The status
 * functions hide an item, set its text, size it to the measured width and then show it again. No
 * state is kept between calls; positions and texts are read from the windows each time.
 */
#include "library/framework/KivDialogItems.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "library/base/KivFx.h"
#include "library/base/KivStringResources.h"

namespace {

// SWP_NOMOVE makes SetWindowPos ignore the zero coordinates that callers pass with these flags.
constexpr UINT kSizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;  // 22
constexpr UINT kMoveAndSize = SWP_NOZORDER | SWP_NOACTIVATE;            // 20
constexpr int32_t kItemTextUnits = 256;
constexpr int32_t kComboTextUnits = 1024;

int Length(const char16_t* text) {
  int length = 0;
  while (text && text[length]) ++length;
  return length;
}

// The item's rectangle in the dialog's client area.
bool ItemRect(HWND dialog, HWND item, RECT* rect) {
  if (!item || !GetWindowRect(item, rect)) return false;
  // Both corners are mapped in one call, from screen coordinates (null window) to the dialog's
  // client area, which SetWindowPos expects for a child window.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(rect), 2);
  return true;
}

// Puts the previous font back before returning, because the caller may delete the font and one
// still selected into a device context must not be deleted. A failed measurement gives 0.
int32_t MeasureIn(HDC dc, HGDIOBJ font, const char16_t* text) {
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, KivWide(text ? text : u""), Length(text), &size);
  if (previous) SelectObject(dc, previous);
  return size.cx;
}

}  // namespace

int32_t GetDlgItemTextWidth(HWND dialog, uint16_t item, const char16_t* text) {
  HWND control = GetDlgItem(dialog, item);
  if (HDC dc = control ? GetDC(control) : nullptr) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
    const int32_t width = MeasureIn(dc, font ? font : GetStockObject(SYSTEM_FONT), text);
    ReleaseDC(control, dc);
    return width;
  }
  HDC dc = GetDC(dialog);
  if (!dc) return 0;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW description{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    description = metrics.lfMessageFont;
  } else {
    // A negative height asks for character height without internal leading: 8 points at 96 dpi
    // give -MulDiv(8, 96, 72) = -11.
    description.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    description.lfWeight = FW_NORMAL;
    const char16_t face[] = u"MS Shell Dlg";
    std::copy(face, face + sizeof face / sizeof face[0], description.lfFaceName);
  }
  HFONT font = CreateFontIndirectW(&description);
  const int32_t width = font ? MeasureIn(dc, font, text) : 0;
  if (font) DeleteObject(font);
  ReleaseDC(dialog, dc);
  return width;
}

void SetWindowClientSize(HWND window, int32_t width, int32_t height) {
  RECT outer{};
  RECT client{};
  if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client)) return;
  // What borders and caption add to the client area: an outer width of 316 around a client width
  // of 300 gives 16, so a requested 400 becomes 416.
  const int32_t frameWidth = (outer.right - outer.left) - (client.right - client.left);
  const int32_t frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
  SetWindowPos(window, nullptr, 0, 0, width + frameWidth, height + frameHeight, kSizeOnly);
}

void ShowDlgItemWithText(HWND dialog, uint16_t item, int32_t stringId, uint16_t hide) {
  FX_ShowHideDlgItem(dialog, item, hide ? 0 : 1);
  if (stringId < 0) return;
  char16_t text[kItemTextUnits];
  LoadStringUtf16(text, kItemTextUnits, static_cast<uint32_t>(stringId));
  FX_SetDlgString_UTF16(dialog, item, text);
}

void SizeDlgItem(HWND dialog, uint16_t item, int32_t height, int32_t width) {
  if (height < 0 && width < 0) return;
  HWND control = GetDlgItem(dialog, item);
  RECT rect{};
  if (!ItemRect(dialog, control, &rect)) return;
  SetWindowPos(control, nullptr, 0, 0, width < 0 ? rect.right - rect.left : width,
               height < 0 ? rect.bottom - rect.top : height, kSizeOnly);
}

void MoveDlgItem(HWND dialog, uint16_t item, int32_t top, int32_t left, uint16_t keepRightEdge) {
  if (top < 0 && left < 0) return;
  HWND control = GetDlgItem(dialog, item);
  RECT rect{};
  if (!ItemRect(dialog, control, &rect)) return;
  const int32_t newLeft = left < 0 ? rect.left : left;
  const int32_t newTop = top < 0 ? rect.top : top;
  int32_t width = rect.right - rect.left;
  // With the right edge at 200, a new left of 150 gives width 50; 195 would leave 5 and 210 would
  // give -10, so both become 10.
  if (keepRightEdge) width = rect.right - newLeft < 11 ? 10 : rect.right - newLeft;
  SetWindowPos(control, nullptr, newLeft, newTop, width, rect.bottom - rect.top, kMoveAndSize);
}

void ShiftDlgItemTop(HWND dialog, uint16_t item, int32_t dy, int32_t extra) {
  RECT rect{};
  if (!ItemRect(dialog, GetDlgItem(dialog, item), &rect)) return;
  const int32_t newTop = rect.top + dy;
  MoveDlgItem(dialog, item, newTop, -1, 0);
  // Uses the bottom read before the move: with top 50, bottom 80, dy 10 and extra 5 the item
  // starts at 60, gets height 25 and ends at 85.
  SizeDlgItem(dialog, item, rect.bottom - newTop + extra, -1);
}

void PlaceDlgItemRightOf(HWND dialog, uint16_t item, uint16_t reference) {
  constexpr int32_t kGap = 5;
  RECT rect{};
  if (!ItemRect(dialog, GetDlgItem(dialog, reference), &rect)) rect = RECT{};
  MoveDlgItem(dialog, item, -1, rect.right + kGap, 0);
}

void AddResourceStringsToCombo(HWND dialog, uint16_t item, int32_t count, uint32_t firstStringId) {
  HWND combo = GetDlgItem(dialog, item);
  if (!combo) return;
  for (int32_t i = 0; i < count; ++i) {
    char16_t text[kComboTextUnits];
    LoadStringUtf16(text, kComboTextUnits, firstStringId + static_cast<uint32_t>(i));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
}

void RemoveComboItem(HWND dialog, uint16_t item, int32_t n) {
  HWND combo = GetDlgItem(dialog, item);
  if (!combo) return;
  SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(n - 1), 0);
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  // An emptied list, or CB_ERR (-1) from the count, ends in a reset, which also clears the edit
  // field's text.
  if (count <= 0) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  } else if (n >= 1) {
    // Removing entry 2 of 5 selects 2, the former third; removing 5 leaves 4 entries, so min(5, 4)
    // selects 4.
    FX_SetDlgCntlVal(dialog, item, 0, static_cast<uint32_t>(std::min<LRESULT>(n, count)));
  }
}

namespace {

// Hides the item, gives it the text sized to it (its width + 2) and shows it again.
void ShowFitted(HWND dialog, uint16_t item, const char16_t* text) {
  FX_ShowHideDlgItem(dialog, item, 0);
  FX_SetDlgString_UTF16(dialog, item, text);
  SizeDlgItem(dialog, item, -1, GetDlgItemTextWidth(dialog, item, text) + 2);
  FX_ShowHideDlgItem(dialog, item, 1);
}

}  // namespace

void ShowStatusString(HWND dialog, uint32_t stringId) {
  char16_t text[kItemTextUnits];
  LoadStringUtf16(text, kItemTextUnits, stringId);
  ShowFitted(dialog, kKivStatusLabel, text);
}

std::u16string WindowText(HWND window) {
  const int length = window ? GetWindowTextLengthW(window) : 0;
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int copied = GetWindowTextW(window, KivWide(text.data()), length + 1);
  // Drops the terminator and any excess, as GetWindowTextLengthW may report more than is copied; a
  // failed copy gives an empty text.
  text.resize(static_cast<std::size_t>(std::clamp(copied, 0, length)));
  return text;
}

void SetDlgTextFitted(HWND dialog, uint16_t item, const char16_t* text) {
  // The item's own window tells what it shows (no host call); an equal text is left alone (no flicker).
  if (WindowText(GetDlgItem(dialog, item)) == std::u16string_view(text ? text : u"")) return;
  ShowFitted(dialog, item, text ? text : u"");
}

void ShowStatusLabelAndEdit(HWND dialog, uint32_t stringId, int32_t value) {
  FX_ShowHideDlgItem(dialog, kKivStatusLabel, 0);
  FX_ShowHideDlgItem(dialog, kKivStatusEdit, 0);
  char16_t text[kItemTextUnits];
  LoadStringUtf16(text, kItemTextUnits, stringId);
  FX_SetDlgString_UTF16(dialog, kKivStatusLabel, text);
  // The label must have its final width before the edit is placed, since PlaceDlgItemRightOf reads
  // the label's right edge.
  SizeDlgItem(dialog, kKivStatusLabel, -1, GetDlgItemTextWidth(dialog, kKivStatusLabel, text) + 2);
  PlaceDlgItemRightOf(dialog, kKivStatusEdit, kKivStatusLabel);
  // The number is ASCII digits with an optional minus sign, so each char widens directly to one
  // UTF-16 unit.
  const std::string number = std::to_string(value);
  const std::u16string wide(number.begin(), number.end());
  FX_SetDlgString_UTF16(dialog, kKivStatusEdit, wide.c_str());
  FX_ShowHideDlgItem(dialog, kKivStatusLabel, 1);
  FX_ShowHideDlgItem(dialog, kKivStatusEdit, 1);
  FX_SetDlgFocus(dialog, kKivStatusEdit);
}
