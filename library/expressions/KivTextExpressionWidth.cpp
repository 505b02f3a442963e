// The width correction of a text expression, measured in its text's leading font (a font record, KivFont, of
// the expressions family above the definition's).
#include <cstring>
#include <string>

#include "library/expressions/KivFont.h"
#include "library/layout/KivMetricsCache.h"
#include "library/measures/KivTextExpression.h"

namespace {

constexpr uint16_t kMeasuredEffect = 0x40;
constexpr double kScaleUnit = 10000.0;

double JustificationFactor(uint16_t justification) {
  switch (justification) {
    case 1:
      return 0.5;
    case 2:
      return 1.0;
    default:
      return 0.0;
  }
}

}  // namespace

int32_t KivTextExpression::MeasureTextWidth(const EMeasureMetrics2014& scales) const {
  KivFont font;
  text_.GetLeadingFont(font);
  KivCategoryFont leading{};
  static_assert(sizeof leading == sizeof font.Record());
  std::memcpy(&leading, &font.Record(), sizeof leading);
  if (!(leading.effects & kMeasuredEffect)) return 0;
  // Metrics that hold no scale (not loaded) give no correction rather than a division by zero.
  if (scales.systemScale == 0) return 0;
  const std::u16string plain = KivPlainText(text_.Text(), 0);
  const int32_t width = font.WidestLineWidth(plain.c_str());
  const double a = scales.systemScale / kScaleUnit;
  const double b = scales.staffScale / kScaleUnit;
  const int32_t measured = KivRoundHalfAway(width / a);
  const int32_t shift = measured - KivRoundHalfAway(measured * b / a);
  return KivRoundHalfAway(shift * JustificationFactor(Fixed().justification));
}
