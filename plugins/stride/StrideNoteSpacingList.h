// The list of option sets in Stride's window (control 1003): one line per option set (NoteSpacingOptsText),
// the sets kept in line order behind the lines. The changed mark is set by every addition, replacement and
// removal made through the window and cleared when the list is loaded, refilled or saved: it is the mark of
// edits not yet written to the document.
#pragma once

#include <cstdint>
#include <vector>

#include "library/framework/KivListBox.h"
#include "plugins/stride/StrideRecords.h"

class StrideNoteSpacingList : public KivListBoxTemplate<NoteSpacingOpts> {
 public:
  static constexpr uint16_t kControlId = 1003;
  static constexpr uint32_t kLineUnits = 1024;

  StrideNoteSpacingList() : KivListBoxTemplate(kControlId, 0) {}

  char16_t* GetTextOfValue(NoteSpacingOpts options, char16_t* buffer, uint32_t capacity) override {
    return NoteSpacingOptsText(options, buffer, capacity);
  }

  // Appends the set as the last line; the changed mark is set. Answers the number of lines.
  int16_t AddItem(const NoteSpacingOpts& options);
  // Replaces the set and the line at the position (1-based), which keeps its selection; changed.
  void ReplaceItem(const NoteSpacingOpts& options, int32_t position);
  // Removes the set and the line at the position; changed.
  void DeleteItem(int32_t position);
  // Selects (1) or deselects (0) the line at the position; deselecting clears the selection.
  void SelectItem(int32_t position, uint16_t select) { Select(position, select); }
  // The lines and sets replaced by these; the changed mark cleared (a load is no edit).
  void Load(const std::vector<NoteSpacingOpts>& items);
  // The lines made again from the sets (after a sort or a change of document); the changed mark cleared.
  void Refill();

  const std::vector<NoteSpacingOpts>& Items() const { return Values(); }
  uint16_t Changed() const { return changed_; }
  void SetChanged(uint16_t changed) { changed_ = changed; }

 private:
  uint16_t changed_ = 0;
};
