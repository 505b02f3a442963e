/*
 * Turns a box's text into a measure, and shows a measure as its number text. TakesTypedValue and
 * GetControlValue both go through TypedMeasure, so within one Value read the second reuses the
 * first's answer. SetControlValue records the text and measure it shows, and later readings
 * compare against that pair before parsing.
 */
#include "library/framework/KivEditMeasText.h"

#include "library/base/KivFx.h"
#include "library/base/KivVarLenStruct.h"
#include "library/measures/KivMeas.h"

namespace {
constexpr uint16_t kNumberUnits = 256;
}  // namespace

uint16_t KivEditMeasText::MeasureFromText(const char16_t* text, uint64_t length, int32_t& measure) {
  KivMeas typed(0, false);
  if (text == nullptr || !typed.SetFromMeasureText(text, length)) return 0;
  measure = static_cast<int16_t>(typed.Cmper1());
  return 1;
}

uint16_t KivEditMeasText::TypedMeasure(int32_t& measure) {
  // While Value reads the box, its text is read and taken as a measure once.
  uint32_t read = 0;
  const bool inRead = InValueRead(&read);
  // The read's number must match, or an answer from an earlier read would return; a 0 answer is
  // kept too.
  if (inRead && typedKept_ && typedRead_ == read) {
    measure = typedMeasure_;
    return typedAnswer_;
  }
  const uint16_t answer = ReadTypedMeasure(measure);
  if (inRead) {
    typedKept_ = true;
    typedRead_ = read;
    typedMeasure_ = measure;
    typedAnswer_ = answer;
  }
  return answer;
}

uint16_t KivEditMeasText::ReadTypedMeasure(int32_t& measure) {
  HWND item = Item();
  const LRESULT length = item ? SendMessageW(item, WM_GETTEXTLENGTH, 0, 0) : 0;
  // The length plus terminator must fit GetText's uint16_t: 65534 gives 65535, but 65535 would
  // wrap to 0.
  if (length <= 0 || length >= UINT16_MAX) return 0;
  KivVarLenStruct<char16_t> text;
  if (!text.SetSize((static_cast<uint64_t>(length) + 1) * sizeof(char16_t))) return 0;
  GetText(text.Data(), static_cast<uint16_t>(length + 1));
  if (shownMeasure_ != 0 && shownText_.compare(0, std::u16string::npos, text.Data(),
                                               static_cast<std::size_t>(length)) == 0) {
    measure = shownMeasure_;
    return 1;
  }
  return MeasureFromText(text.Data(), static_cast<uint64_t>(length), measure);
}

// Checks no range itself; Read calls TakesTypedValue first.
int32_t KivEditMeasText::GetControlValue() {
  int32_t measure = 0;
  return TypedMeasure(measure) ? measure : stored_;
}

bool KivEditMeasText::TakesTypedValue() {
  int32_t measure = 0;
  return TypedMeasure(measure) && measure >= Lowest() && measure <= Highest();
}

void KivEditMeasText::SetControlValue(int32_t measure) {
  char16_t text[kNumberUnits] = {};
  MeasureNumberString(static_cast<int16_t>(measure), text, kNumberUnits);
  FX_SetDlgString_UTF16(dialog_, controlId_, text);
  shownText_ = text;
  // With an empty text, 0 turns off the comparison in ReadTypedMeasure.
  shownMeasure_ = text[0] != 0 ? measure : 0;
}
