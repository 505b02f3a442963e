// KivEditMeasText: an edit of a measure, shown as the host prints the measure's number. Its value is the
// measure: the one the typed text names ("#12" is measure 12 whatever its displayed number), or the measure
// last stored when the text names none. A box that still holds the text it was given holds the measure it
// was given, even where another measure shows the same number (a numbering that starts again at a new
// movement), which the text read back would name. It takes a measure of the current document (its range,
// unless the plug-in makes it with a narrower one); the user is told the document's measures.
#pragma once

#include <string>

#include "library/framework/KivEditNumber.h"

class KivEditMeasText : public KivEditNumber {
 public:
  explicit KivEditMeasText(uint16_t controlId, KivFieldRange range = KivFieldRange::Measures())
      : KivEditNumber(controlId, range) {}

  int32_t GetControlValue() override;
  // Shows the host's display text of the measure's number (at most 255 characters).
  void SetControlValue(int32_t measure) override;
  // A text that names a measure within the range.
  bool TakesTypedValue() override;

  // Reads a measure typed by the user: "#" and a number, a number as the document's measure-number regions
  // show it ("2:b" in region 2), or a plain number (KivMeas::SetFromMeasureText). Answers 1 with the
  // measure, or 0.
  static uint16_t MeasureFromText(const char16_t* text, uint64_t length, int32_t& measure);

 private:
  // The measure the box's text names: 1 with it, or 0 (read once while Value reads the box).
  uint16_t TypedMeasure(int32_t& measure);
  // The same, read from the box now.
  uint16_t ReadTypedMeasure(int32_t& measure);

  // The text the box was last given and the measure it showed (shownMeasure_ 0: none given).
  std::u16string shownText_;
  int32_t shownMeasure_ = 0;
  // The reading kept for the rest of a Value read (typedRead_: which read).
  bool typedKept_ = false;
  uint32_t typedRead_ = 0;
  int32_t typedMeasure_ = 0;
  uint16_t typedAnswer_ = 0;
};
