// A measure typed by the user: a plain number, or a number as the measure-number regions show it.
#include <algorithm>
#include <cstdint>

#include "library/base/KivStringResources.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasNumberRegion.h"

namespace {

// A plain decimal number that is a measure number (one that fits the record's 16 bits).
bool ReadMeasure(const char16_t* text, uint64_t length, int16_t& measure) {
  int32_t value = 0;
  if (length == 0 || !ParseNumberInBase(value, text, length, 10, u'0', 1)) return false;
  if (value < INT16_MIN || value > INT16_MAX) return false;
  measure = static_cast<int16_t>(value);
  return true;
}

}  // namespace

uint32_t KivMeas::SetFromMeasureText(const char16_t* text, uint64_t length) {
  if (text == nullptr || length == 0) return 0;
  length = static_cast<uint64_t>(std::find(text, text + length, u'\0') - text);
  if (length == 0) return 0;
  int16_t measure = 0;
  const auto take = [this, &measure] {
    SetCmper1(measure);
    Reset(0);
    return 1u;
  };
  if (text[0] == u'#') return ReadMeasure(text + 1, length - 1, measure) ? take() : 0;

  const char16_t* display = text;
  uint64_t displayLength = length;
  int16_t region = 0;
  const char16_t* colon = std::find(text, text + length, u':');
  if (colon != text + length) {
    int16_t number = 0;
    if (ReadMeasure(text, static_cast<uint64_t>(colon - text), number)) {
      region = number;
      display = colon + 1;
      displayLength = length - static_cast<uint64_t>(colon - text) - 1;
    }
  }
  if (KivMeasNumberRegion::FindMeasureByDisplayText(measure, display, displayLength, region)) return take();
  return ReadMeasure(text, length, measure) ? take() : 0;
}
