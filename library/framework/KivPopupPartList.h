// KivPopupPartList: a pop-up of the score and the parts of a document; the value behind each entry is the
// part id (0 the score). A separator entry carries the placeholder 0xFFFF, which a choice passes over.
#pragma once

#include "library/framework/KivPopupList.h"

class KivPartView;

class KivPopupPartList : public KivPopupListInt<int16_t> {
 public:
  static constexpr int16_t kSeparator = static_cast<int16_t>(0xFFFF);

  explicit KivPopupPartList(uint16_t controlId)
      : KivPopupListInt<int16_t>(controlId, 0, 0, nullptr, 1, kSeparator) {}

  // Lists the score and the parts of the view's document by name, in the document's order of parts
  // (FillPartListControl; the flags ask for the score and the "All Parts" rows, kKivListScore ...).
  // Answers the position of the view's part (else 1 when there are entries, else 0); chooses nothing.
  int32_t Fill(const KivPartView& view, uint16_t flags = 0x1);
  // The part id of the chosen entry (the placeholder when none is chosen).
  int16_t SelectedPart() {
    const int32_t position = Value();  // read once: it is both the test and the entry
    return position == 0 ? kSeparator : ValueAt(position);
  }
};
