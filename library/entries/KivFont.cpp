/*
 * Measures text with the host at size 100 and carries a font from one document to another by its
 * name. Both measuring methods hand a zeroed 80-byte buffer and the font's own data buffer to
 * FX_GetTextMetrics_UTF16, then round the doubles they pick out of it. The dependent-structure
 * pair leaves the name handling to KivDoc and only decides which font number goes in or comes out.
 */
#include "library/entries/KivFont.h"

#include <cmath>
#include <cstring>

#include "library/base/KivFx.h"
#include "library/enigma/KivDoc.h"

namespace {

constexpr double kFullSize = 100.0;
constexpr std::size_t kMetricsBytes = 80;
constexpr std::size_t kWidthOffset = 40;
constexpr std::size_t kBoundsOffset = 48;

// Copying the bytes avoids reading a double through a byte pointer that may not be aligned for
// one.
double MetricAt(const uint8_t* metrics, std::size_t offset) {
  double value;
  std::memcpy(&value, metrics + offset, sizeof value);
  return value;
}

// Half away from zero, within the range of an i32.
int32_t Round(double value) {
  // Only NaN differs from itself; it has no integer value, so it counts as 0.
  if (!(value == value)) return 0;
  // 2.5 gives floor(3.0) = 3, and -2.5 gives ceil(-3.0) = -3.
  const double rounded = value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

}  // namespace

int32_t KivFont::WidestLineWidth(const char16_t* text) {
  if (text == nullptr || text[0] == 0) return 0;
  int32_t widest = 0;
  const char16_t* line = text;
  for (;;) {
    uint32_t length = 0;
    while (line[length] != 0 && line[length] != 13) ++length;
    uint8_t metrics[kMetricsBytes] = {};
    FX_GetTextMetrics_UTF16(line, GetDataBuffer(), length, kFullSize, metrics);
    const int32_t width = Round(MetricAt(metrics, kWidthOffset));
    if (width > widest) widest = width;
    if (line[length] == 0) break;
    // Steps over the carriage return. A text that ends in one has a last line of length 0, which
    // is measured too.
    line += length + 1;
  }
  return widest;
}

int32_t* KivFont::CodePointBounds(int32_t (&bounds)[4], int32_t codePoint) {
  const auto value = static_cast<uint32_t>(codePoint);
  char16_t units[3] = {};
  uint32_t length = 1;
  if (codePoint < 0 || codePoint > 0xFFFF) {
    units[0] = static_cast<char16_t>(((value - 0x10000u) >> 10) | 0xD800u);
    // The low ten bits need no subtraction, as 0x10000 has none of them set: 0x1F600 gives 0xD83D
    // and 0xDE00.
    units[1] = static_cast<char16_t>((value & 0x3FFu) | 0xDC00u);
    length = 2;
  } else {
    units[0] = static_cast<char16_t>(value);
  }
  uint8_t metrics[kMetricsBytes] = {};
  FX_GetTextMetrics_UTF16(units, GetDataBuffer(), length, kFullSize, metrics);
  // Reads the doubles at 48, 56, 64 and 72; the last one ends exactly at the buffer's 80 bytes.
  for (int i = 0; i < 4; ++i) bounds[i] = Round(MetricAt(metrics, kBoundsOffset + 8 * i));
  return bounds;
}

int32_t KivFont::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  if (id != kFontNameDependent) return 0;
  return KivDoc(DocumentId()).GetSerializedFontName(Cmper1(), buffer, size, Version());
}

uint16_t KivFont::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data, int32_t size) {
  if (id != kFontNameDependent) return 0;
  if (Cmper1() == 0) return 1;
  SetCmper1(static_cast<int16_t>(
      KivDoc(FX_GetCurrentEnigmaDocument()).PutSerializedFontName(data, size, Version())));
  return 1;
}
