/*
 * Loads a measure record, turns measure numbers into text and computes the shift of centred
 * expressions. The text comes from the host, or else is built as "#" and the number. A load that
 * fails is raised through KivException, and the shift is then 0.
 */
#include "library/measures/KivMeas.h"

#include <algorithm>
#include <cstdio>

#include "library/base/KivErrors.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/base/KivFx.h"

KivMeas::KivMeas(int16_t measure, bool load) : KivMeasBase(measure, 0) {
  if (!load || measure == -1) return;
  if (!Load()) KivException::Raise(KivLoadEDataFailed("KivMeas::KivMeas", Tag()));
}

uint16_t KivMeas::IsLastMeasure() const {
  return static_cast<int16_t>(Cmper1()) >= static_cast<int16_t>(LastMeasure()) ? 1 : 0;
}

char16_t* MeasureNumberString(int16_t measure, char16_t* buffer, uint16_t length) {
  bool numbered = false;
  return MeasureNumberString(measure, buffer, length, numbered);
}

char16_t* MeasureNumberString(int16_t measure, char16_t* buffer, uint16_t length, bool& numbered) {
  numbered = false;
  if (buffer == nullptr || length == 0) return buffer;
  buffer[0] = 0;
  if (FX_GetMeasureNumberString(static_cast<uint16_t>(measure), buffer, length, 1, 0)) {
    // Host text that fills the whole buffer loses its last unit to the terminator.
    buffer[length - 1] = 0;
    numbered = true;
    return buffer;
  }
  char text[16];
  std::snprintf(text, sizeof text, "#%d", measure);
  uint16_t i = 0;
  // One unit stays free for the terminator: with length 3, measure 12 gives "#1".
  for (; i + 1 < length && text[i] != 0; ++i) buffer[i] = static_cast<char16_t>(text[i]);
  std::fill(buffer + i, buffer + length, u'\0');
  return buffer;
}

int32_t KivMeas::AdjustmentForCenteredExpressions() const {
  KivNotesRestsPrefs prefs;
  if (!prefs.Load()) {
    KivException::Raise(
        KivLoadEDataFailed("long __cdecl KivMeas::AdjustmentForCenteredExpressions(const long) const", prefs.Tag()));
    return 0;
  }
  const auto word = [&prefs](int i) { return static_cast<int16_t>(prefs.Fields().words[i]); };
  // Back space 40, front space 10 and words 6 and 1 give 25 / 2 = 12.
  return (int32_t{Record().backSpace} - Record().frontSpace - word(0) + word(1)) / 2;
}
