// The text of a range of measures, as the host numbers them.
#include <algorithm>
#include <string>

#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivMeas.h"

namespace {
// The room of one measure's number text.
constexpr uint16_t kNumberUnits = 512;
}  // namespace

// The caller's buffer must hold kMeasureRangeUnits units; a null one is handed straight back.
// Equal ends still give both numbers, as in "5 - 5".
char16_t* FormatMeasureRangeText(uint16_t first, uint16_t last, char16_t* buffer) {
  if (buffer == nullptr) return buffer;
  char16_t firstText[kNumberUnits] = {};
  char16_t lastText[kNumberUnits] = {};
  MeasureNumberString(static_cast<int16_t>(first), firstText, kNumberUnits);
  MeasureNumberString(static_cast<int16_t>(last), lastText, kNumberUnits);
  std::u16string joined(firstText);
  joined += u" - ";
  joined += lastText;
  // One unit stays reserved for the closing zero, so longer text is cut to fit.
  const std::size_t units = std::min<std::size_t>(joined.size(), kMeasureRangeUnits - 1);
  std::copy(joined.begin(), joined.begin() + static_cast<std::ptrdiff_t>(units), buffer);
  buffer[units] = 0;
  return buffer;
}

KivVarStringUtf16 KivStaffSystem::MeasureRangeText() const {
  std::u16string buffer(kMeasureRangeUnits, u'\0');
  // EndMeasure() lies one past the system's last measure: with 5 and 9, the text runs from measure
  // 5 to 8.
  FormatMeasureRangeText(static_cast<uint16_t>(FirstMeasure()), static_cast<uint16_t>(EndMeasure() - 1),
                         buffer.data());
  KivVarStringUtf16 text;
  // Passed as a pointer, since the string's own size stays kMeasureRangeUnits whatever the text's
  // length.
  text.Set(buffer.c_str());
  return text;
}
