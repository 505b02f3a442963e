/*
 * Turns an "Apply To" choice into a set of part ids and back, and words the set for the user.
 */
#include "library/layout/KivSelectedPartsList.h"

#include <algorithm>

#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/layout/KivPartView.h"
#include "resources/KivLibraryStrings.h"

void KivSelectedPartsList::FromChoice(int16_t choice) {
  if (choice == kCurrent) {
    parts_.clear();
    parts_.insert(KivPartView().PartId());
    return;
  }
  if (choice != kAllParts && choice != kAllPartsAndScore) return;
  parts_.clear();
  if (choice == kAllPartsAndScore) parts_.insert(0);
  // Part -1 is id 65535, where the walk starts, so the score comes first; the test for ids above 0
  // skips it.
  KivPartView walk(FX_GetCurrentEnigmaDocument(), -1);
  while (walk.MoveToNextPart())
    if (walk.PartId() > 0) parts_.insert(walk.PartId());
}

int16_t KivSelectedPartsList::Classify() const {
  if (KIV_HOST_FUNCTION(FX_CountParts) != nullptr) {
    // A negative count becomes 0 here, as the unsigned cast would make it huge.
    const auto count = static_cast<std::size_t>(std::max<int16_t>(FX_CountParts(), 0));
    if (parts_.size() > count) return kAllPartsAndScore;
    // With 3 parts, {1, 2, 3} passes, while {0, 1, 2} has the same size but holds the score and
    // ends as kSelected.
    if (parts_.size() == count && count > 0 && !Contains(0)) return kAllParts;
  }
  if (parts_.empty()) return kCurrent;
  if (parts_.size() == 1 && *parts_.begin() == KivPartView().PartId()) return kCurrent;
  return kSelected;
}

KivVarStringUtf16 KivSelectedPartsList::Description() const {
  KivVarStringUtf16 text;
  if (parts_.empty()) return text;
  const int16_t kind = Classify();
  if (kind == kAllParts) return KivVarStringUtf16(uint32_t{IDS_KIV_ALL_PARTS});
  if (kind == kAllPartsAndScore) return KivVarStringUtf16(uint32_t{IDS_KIV_ALL_PARTS_AND_SCORE});
  // Classes 1 and 2 both list names, so the part in view appears by name.
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  bool first = true;
  for (int16_t part : parts_) {
    KivPartView view(document, part);
    if (!first) text.Append(u", ");
    first = false;
    const KivVarStringUtf16 name = view.GetName();
    text.Append(name.Text());
  }
  return text;
}
