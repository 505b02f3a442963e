// The extra space at the two ends of a measure: the document's default and the measure's own.
#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/enigma/KivRecordWords.h"
#include "library/enigma/KivRecordWrappers.h"
#include "library/measures/KivMeas.h"

namespace {

// The notes-and-rests preferences' word at the offset; 0 (with a load error unless one is pending) when
// they can't be read.
int16_t PreferenceWord(std::size_t offset, const char* context) {
  KivNoteRestPrefsRecord prefs;
  if (prefs.Load()) return static_cast<int16_t>(KivDataWord(prefs, offset));
  if (!KivException::IsPending())
    KivException::Raise(KivLoadEDataFailed(context, KivNoteRestPrefsRecord::kTag));
  return 0;
}

}  // namespace

int16_t KivMeas::TotalFrontSpaceExtra() const {
  return static_cast<int16_t>(PreferenceWord(0, "short __cdecl KivMeas::TotalFrontSpaceExtra(void) const") +
                              Record().frontSpace);
}

int16_t KivMeas::TotalBackSpaceExtra() const {
  return static_cast<int16_t>(PreferenceWord(2, "short __cdecl KivMeas::TotalBackSpaceExtra(void) const") +
                              Record().backSpace);
}
