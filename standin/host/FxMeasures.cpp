// Measure durations, key signatures and measure-number texts.
#include <algorithm>

#include "standin/host/FxFunctions.h"
#include "standin/host/Measures.h"
#include "standin/host/NumberRegions.h"

STANDIN_FX int32_t FX_GetMeasureDuration(uint16_t measure, uint16_t staff, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetMeasureDuration, measure, staff);
  standin::Document* document = host.CurrentDocument();
  // No current document answers 0, the same value a duration of zero would have.
  return document ? standin::MeasureDuration(*document, measure, staff) : 0;
}

// The flag (written or concert key) doesn't change the answer: the stand-in has no transposed keys.
STANDIN_FX uint16_t FX_GetKeySig(uint16_t measure, uint16_t staff, uint16_t flag, uint32_t zero,
                                 uint32_t version) {
  STANDIN_FX_ENTER(FX_GetKeySig, measure, staff, flag, zero);
  standin::Document* document = host.CurrentDocument();
  return document ? standin::KeyValue(*document, measure, staff) : 0;
}

STANDIN_FX uint16_t FX_GetMeasureNumberString(uint16_t measure, char16_t* text, uint16_t length, uint16_t one,
                                              uint32_t zero, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetMeasureNumberString, measure, text, length, one, zero);
  standin::Document* document = host.CurrentDocument();
  // `length` counts the terminator, so at least 1 is needed; this test also keeps `length - 1u`
  // below from wrapping around.
  if (!document || !text || length < 1) return 0;
  const std::u16string number = standin::MeasureNumberText(*document, measure);
  // A measure without a number text answers 0 and leaves the caller's buffer untouched.
  if (number.empty()) return 0;
  // A longer text is cut without notice: "12345" with a length of 4 becomes "123" and the zero,
  // and still answers 1. A length of 1 leaves just the zero.
  const std::size_t n = std::min<std::size_t>(number.size(), length - 1u);
  std::copy(number.begin(), number.begin() + static_cast<std::ptrdiff_t>(n), text);
  text[n] = 0;
  return 1;
}
