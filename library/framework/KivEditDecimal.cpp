/*
 * Reads, checks and shows a number with a fraction in a dialog's edit box. TakesTypedValue and
 * Number share one range check, so a number is accepted and returned by the same rule. Two stored
 * values exist side by side: the base class's whole number and storedNumber_, which Number falls
 * back on.
 */
#include "library/framework/KivEditDecimal.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivFx.h"
#include "resources/KivLibraryStrings.h"

std::string KivNumberText(double value) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%.5f", value);
  std::size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == '0') --length;
  // 100 prints as "100.00000"; stripping stops at the point, so the zeros of the whole part stay.
  if (length > 0 && text[length - 1] == '.') --length;
  text[length] = '\0';
  // -0.000001 rounds to "-0.00000", which is stripped to "-0".
  if (std::strcmp(text, "-0") == 0) return "0";
  return text;
}

KivEditDecimal::KivEditDecimal(uint16_t controlId, double lowest, double highest)
    : KivEditNumber(controlId), lowestNumber_(lowest), highestNumber_(highest) {}

bool KivEditDecimal::ReadInRange(double* value) {
  return Item() && ReadNumber(value) && std::isfinite(*value) && *value >= lowestNumber_ &&
         *value <= highestNumber_;
}

bool KivEditDecimal::TakesTypedValue() {
  double value = 0;
  return ReadInRange(&value);
}

double KivEditDecimal::Number() {
  // One reading tells whether the field takes the number and gives it.
  double value = 0;
  return ReadInRange(&value) ? value : storedNumber_;
}

bool KivEditDecimal::Read(int32_t* value, double* number) {
  // Holds one reading across the base Read and Number(), so the answer and both numbers come from
  // the same text.
  const OneReading scope(*this);
  const bool taken = KivEditNumber::Read(value);
  *number = taken ? Number() : storedNumber_;
  return taken;
}

void KivEditDecimal::Initialize(HWND dialog, int32_t value, uint16_t enable) {
  storedNumber_ = value;
  KivEditNumber::Initialize(dialog, value, enable);
}

void KivEditDecimal::SetValue(int32_t value) {
  SetNumber(value);
}

void KivEditDecimal::SetNumber(double value) {
  storedNumber_ = value;
  SetUserUnitsValue(value);
}

void KivEditDecimal::ShowRefusal(const char* name) {
  ShowAlertMessageId(dialog_, 0, IDS_KIV_FIELD_TAKES_NUMBER_FROM, name, KivNumberText(lowestNumber_).c_str(),
                     KivNumberText(highestNumber_).c_str());
}
