// Fonts, device contexts and text extents, with fixed metrics so that every measure is the same on every
// machine. The rule: a font's character height h is -lfHeight for a negative lfHeight, lfHeight - 2 for a
// positive one (a cell height), 12 for 0; every character of it is (h + 1) / 2 pixels wide and a line is
// h + 2 pixels high. So "MS Shell Dlg" at 8 points (lfHeight -11 on the 96-dpi screen) is 6 pixels a
// character and 13 a line, and the stock system font (cell height 16) 7 and 16. The screen has 96 dots per
// inch; the message font of the non-client metrics is "Segoe UI" at lfHeight -12.
#include <algorithm>
#include <cstdlib>
#include <list>

#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {

constexpr int kDpi = 96;

// The system's colours (GetSysColor): the button face of Windows' default theme, a white window with black
// text; black for the others.
constexpr COLORREF kButtonFace = 0xF0F0F0;
constexpr int kSystemBrushes = 100;  // the stock index of system colour brush i is kSystemBrushes + i

struct GdiObject {
  LOGFONTW font{};
  int stock = -1;  // the stock object's index, -1 for an object that a program created
  bool brush = false;
  COLORREF color = 0;  // a brush's colour
  bool alive = true;
};

struct DeviceContext {
  HWND window = nullptr;
  HGDIOBJ font = nullptr;
  COLORREF text = 0;         // black
  COLORREF back = 0xFFFFFF;  // white
  bool alive = true;
};

std::list<GdiObject>& Objects() {
  static std::list<GdiObject> objects;
  return objects;
}

std::list<DeviceContext>& Contexts() {
  static std::list<DeviceContext> contexts;
  return contexts;
}

// Deleted objects and released device contexts, moved out of the live lists as they go (as destroyed
// windows are): their handles stay taken, and the searches don't grow with what a program let go before.
std::list<GdiObject>& DeletedObjects() {
  static std::list<GdiObject> objects;
  return objects;
}
std::list<DeviceContext>& ReleasedContexts() {
  static std::list<DeviceContext> contexts;
  return contexts;
}

template <typename T>
void MoveToDead(std::list<T>& live, std::list<T>& dead, const T* item) {
  for (auto at = live.begin(); at != live.end(); ++at)
    if (&*at == item) {
      dead.splice(dead.end(), live, at);
      return;
    }
}

GdiObject* FindObject(HGDIOBJ handle) {
  for (GdiObject& object : Objects())
    if (&object == handle && object.alive) return &object;
  return nullptr;
}

DeviceContext* FindContext(HDC handle) {
  for (DeviceContext& context : Contexts())
    if (reinterpret_cast<HDC>(&context) == handle && context.alive) return &context;
  return nullptr;
}

LOGFONTW MakeFont(LONG height, const char16_t* face) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  std::u16string name(face);
  std::copy(name.begin(), name.end(), font.lfFaceName);
  return font;
}

HGDIOBJ StockFont(int which) {
  for (GdiObject& object : Objects()) {
    if (object.stock == which && object.alive) return &object;
  }
  GdiObject& object = Objects().emplace_back();
  object.font = which == SYSTEM_FONT ? MakeFont(16, u"System") : MakeFont(-11, u"MS Shell Dlg");
  object.stock = which;
  return &object;
}

// The stock brushes (WHITE_BRUSH ... NULL_BRUSH): objects without a font; selecting one changes no text.
HGDIOBJ StockBrush(int which) {
  for (GdiObject& object : Objects())
    if (object.stock == which && object.alive) return &object;
  GdiObject& object = Objects().emplace_back();
  object.stock = which;
  object.brush = true;
  return &object;
}

}  // namespace

FontMetrics MetricsOf(HFONT handle) {
  const GdiObject* object = FindObject(handle);
  const LONG height = object ? object->font.lfHeight : 16;
  const int h = height < 0   ? static_cast<int>(-height)
                : height > 0 ? std::max(1, static_cast<int>(height) - 2)
                             : 12;
  return FontMetrics{(h + 1) / 2, h + 2};
}

bool ContextColors(HDC handle, COLORREF* text, COLORREF* back) {
  const DeviceContext* context = FindContext(handle);
  if (!context) return false;
  *text = context->text;
  *back = context->back;
  return true;
}

HFONT SystemFont() {
  return reinterpret_cast<HFONT>(StockFont(SYSTEM_FONT));
}

void ForgetDeadGdiObjects() {
  DeletedObjects().clear();
  ReleasedContexts().clear();
}

void ResetGdi() {
  Objects().clear();
  Contexts().clear();
  DeletedObjects().clear();
  ReleasedContexts().clear();
}

}  // namespace standin::win

using namespace standin::win;

extern "C" int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const long long product = static_cast<long long>(number) * numerator;
  // Rounded half away from zero, as Windows rounds.
  const long long half = std::llabs(static_cast<long long>(denominator)) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
  const long long result = negative ? -magnitude : magnitude;
  return result > 0x7FFFFFFF || result < -0x7FFFFFFF ? -1 : static_cast<int>(result);
}

extern "C" HDC GetDC(HWND window) {
  if (window && !FindWindowObject(window)) return nullptr;
  DeviceContext& context = Contexts().emplace_back();
  context.window = window;
  context.font = StockFont(SYSTEM_FONT);
  return reinterpret_cast<HDC>(&context);
}

extern "C" int ReleaseDC(HWND, HDC handle) {
  DeviceContext* context = FindContext(handle);
  if (!context) return 0;
  context->alive = false;
  MoveToDead(Contexts(), ReleasedContexts(), context);
  return 1;
}

extern "C" HGDIOBJ GetStockObject(int which) {
  if (which == SYSTEM_FONT || which == DEFAULT_GUI_FONT) return StockFont(which);
  return which >= WHITE_BRUSH && which <= NULL_BRUSH ? StockBrush(which) : nullptr;
}

extern "C" HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  DeviceContext* context = FindContext(handle);
  const GdiObject* selected = FindObject(object);
  if (!context || !selected) return nullptr;
  if (selected->brush) return StockBrush(WHITE_BRUSH);
  HGDIOBJ previous = context->font;
  context->font = object;
  return previous;
}

extern "C" BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* object = FindObject(handle);
  if (!object) return FALSE;
  if (object->stock < 0) {
    object->alive = false;
    MoveToDead(Objects(), DeletedObjects(), object);
  }
  return TRUE;
}

extern "C" DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_BTNFACE:
      return kButtonFace;
    case 5:  // COLOR_WINDOW
      return 0xFFFFFF;
    default:
      return 0;
  }
}

extern "C" HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index > 30) return nullptr;
  for (GdiObject& object : Objects())
    if (object.stock == kSystemBrushes + index && object.alive) return reinterpret_cast<HBRUSH>(&object);
  GdiObject& object = Objects().emplace_back();
  object.stock = kSystemBrushes + index;
  object.brush = true;
  object.color = GetSysColor(index);
  return reinterpret_cast<HBRUSH>(&object);
}

extern "C" COLORREF SetTextColor(HDC handle, COLORREF color) {
  DeviceContext* context = FindContext(handle);
  if (!context) return CLR_INVALID;
  const COLORREF previous = context->text;
  context->text = color;
  return previous;
}

extern "C" COLORREF SetBkColor(HDC handle, COLORREF color) {
  DeviceContext* context = FindContext(handle);
  if (!context) return CLR_INVALID;
  const COLORREF previous = context->back;
  context->back = color;
  return previous;
}

extern "C" HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  GdiObject& object = Objects().emplace_back();
  object.font = *font;
  object.font.lfFaceName[LF_FACESIZE - 1] = 0;
  return reinterpret_cast<HFONT>(&object);
}

extern "C" BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR, int count, LPSIZE size) {
  const DeviceContext* context = FindContext(handle);
  if (!context || !size || count < 0) return FALSE;
  const FontMetrics metrics = MetricsOf(reinterpret_cast<HFONT>(context->font));
  size->cx = count * metrics.charWidth;
  size->cy = metrics.lineHeight;
  return TRUE;
}

extern "C" int GetDeviceCaps(HDC handle, int index) {
  if (!FindContext(handle)) return 0;
  return index == LOGPIXELSX || index == LOGPIXELSY ? kDpi : 0;
}

extern "C" BOOL SystemParametersInfoW(UINT action, UINT parameter, PVOID out, UINT) {
  if (action != SPI_GETNONCLIENTMETRICS || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* metrics = static_cast<NONCLIENTMETRICSW*>(out);
  if (parameter != sizeof(NONCLIENTMETRICSW) || metrics->cbSize != sizeof(NONCLIENTMETRICSW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *metrics = NONCLIENTMETRICSW{};
  metrics->cbSize = sizeof(NONCLIENTMETRICSW);
  metrics->iBorderWidth = 1;
  metrics->iScrollWidth = metrics->iScrollHeight = 17;
  metrics->iCaptionWidth = metrics->iCaptionHeight = 23;
  metrics->iSmCaptionWidth = metrics->iSmCaptionHeight = 17;
  metrics->iMenuWidth = metrics->iMenuHeight = 19;
  metrics->lfCaptionFont = metrics->lfSmCaptionFont = metrics->lfMenuFont = metrics->lfStatusFont =
      metrics->lfMessageFont = MakeFont(-12, u"Segoe UI");
  return TRUE;
}
