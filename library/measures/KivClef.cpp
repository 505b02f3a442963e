#include "library/measures/KivClef.h"

#include "library/base/KivErrors.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivClefChange.h"

namespace {
constexpr int32_t kLastInci = 0x7FFF;
}

uint16_t KivClef::SearchMidMeasure(KivClefChange& change, int32_t position) {
  if (!change.HasList()) {
    change.Reset(0);
    return change.Load();
  }
  // The items' positions are in the measure's time as the score counts it.
  const KivEnigmaCache* cache = change.CopyCache();
  const KivDoc document(cache && !cache->IsSourceView() ? cache->DocumentId() : change.DocumentId());
  const int32_t score = document.GetMeasureDuration(change.Measure(), 0);
  const int32_t own = document.GetMeasureDuration(change.Measure(), change.Staff());
  int64_t at = position;
  if (position != KivClefChange::kEndOfMeasure && score != own && own != 0)
    at = (own / 2 + int64_t{score} * position) / own;
  if (at < 0) return 0;
  int32_t found = -1;
  for (int32_t inci = 0; inci <= kLastInci; ++inci) {
    if (!change.LoadItem(static_cast<int16_t>(inci))) break;
    if (change.Position() == at) return 1;
    if (change.Position() > at) break;
    found = inci;
  }
  if (found < 0) return 0;
  if (change.LoadItem(static_cast<int16_t>(found))) return 1;
  KivException::Raise(KivLoadEDataFailed("KivClef::SearchMidMeasure", change.Tag()));
  return 0;
}
