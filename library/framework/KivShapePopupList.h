// KivShapePopupList: a pop-up list of smart shapes: each entry is a copy of a shape (KivSmartShape, with the
// piece of a shape across staff systems it stands for: its endpoint mode), shown as the shape's kind, the
// piece, and the name of the staff it starts on: "Note-Attached Slur Over (Left Chunk) - Flute". Entries are
// numbered from 1; a shape numbered -1 stands for no shape.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "library/framework/KivPopupList.h"
#include "library/shapes/KivSmartShape.h"

class KivShapePopupList : public KivPopupListTemplate<KivSmartShape> {
 public:
  explicit KivShapePopupList(uint16_t controlId)
      : KivPopupListTemplate<KivSmartShape>(controlId, 0, 0, nullptr, 0, KivSmartShape()) {}

  // A copy of entry n (the shape that stands for none outside the entries).
  KivSmartShape ItemAt(int32_t position) { return ValueAt(position); }
  // Replaces the shape of entry n (its text stays); nothing outside the entries.
  void SetItem(int32_t position, const KivSmartShape& shape) {
    if (position >= 1 && position <= Count()) values_[static_cast<std::size_t>(position - 1)] = shape;
  }

  // The entry text of a shape into a buffer of `capacity` units: "Note-Attached " for a shape attached to
  // notes, the kind of shape, the piece (" (Left Chunk)", " (Middle Chunk 5 - 8)": the middle piece with
  // its system's measures), and, while at least five units are left, " - " and the name of the staff the
  // shape starts on. A longer text is cut; the rest of the buffer is zeros. Answers the buffer.
  char16_t* FormatItemText(const KivSmartShape& shape, char16_t* buffer, uint32_t capacity);

  // Empties the list and fills it with the shapes in order (their texts and copies).
  void Fill(const std::vector<KivSmartShape>& shapes);
  // For a command of the dialog: 1 when it is this list's choice, it differs from the entry chosen before
  // and it stands for a shape; the choice is then remembered.
  uint16_t ChoiceChanged(uint16_t controlId, uint32_t notification);
  // The entry count (0 for an empty list).
  int32_t Count() const { return static_cast<int32_t>(values_.size()); }

 private:
  // While Fill runs: the staves' names by staff and name text, each asked once.
  bool filling_ = false;
  std::map<std::pair<uint16_t, uint16_t>, std::u16string> names_;
};
