// KivPopupDocList: a pop-up of the open documents by file name; the value behind each entry is the
// document's id.
#pragma once

#include "library/framework/KivPopupList.h"

class KivPopupDocList : public KivPopupListInt<int16_t> {
 public:
  explicit KivPopupDocList(uint16_t controlId) : KivPopupListInt<int16_t>(controlId, 0, 0, nullptr, 0, 0) {}

  // Lists the open documents in the host's order and chooses the given one (the first when it is not open).
  void Fill(uint16_t selectedDocument);
  // The id of the chosen document (0 when none).
  uint16_t SelectedDocument() { return static_cast<uint16_t>(SelectedValue()); }
};
