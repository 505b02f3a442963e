// KivEditDecimal: an edit of a number that may have a fraction (a percentage, a factor), read as the user
// typed it (FX_GetDlgItemUser with flag 1, no unit converted). It is made with the range of numbers its field
// takes; a number outside it, or a text that is no number, is refused by name like any number box's
// (KivEditNumber), the user told the range.
#pragma once

#include <string>

#include "library/framework/KivEditNumber.h"

// A number as the box shows it: at most five decimals, no trailing zeros ("12", "0.25").
std::string KivNumberText(double value);

class KivEditDecimal : public KivEditNumber {
 public:
  KivEditDecimal(uint16_t controlId, double lowest, double highest);

  // A whole number stored and shown as SetNumber does.
  void Initialize(HWND dialog, int32_t value, uint16_t enable) override;
  void SetValue(int32_t value) override;
  // The number the box holds when its field takes it, else the number last stored.
  double Number();
  // One reading of the box: whether its field takes what it holds, with Value's answer and Number's.
  bool Read(int32_t* value, double* number);
  // Stores the number and shows it.
  void SetNumber(double value);
  double StoredNumber() const { return storedNumber_; }
  // Keeps a number as the one the box shows (a plug-in that shows it in a text of its own).
  void SetStoredNumber(double value) { storedNumber_ = value; }
  // A number within the range.
  bool TakesTypedValue() override;

 protected:
  void ShowRefusal(const char* name) override;

 private:
  // Reads the box once: whether it holds a number within the range, the number into *value.
  bool ReadInRange(double* value);

  double lowestNumber_;
  double highestNumber_;
  double storedNumber_ = 0;
};
