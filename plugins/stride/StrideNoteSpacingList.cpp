/*
 * Keeps the window's text lines and the option sets behind them in step, one set to a line, and
 * marks the list changed on each edit.
 */
#include "plugins/stride/StrideNoteSpacingList.h"

int16_t StrideNoteSpacingList::AddItem(const NoteSpacingOpts& options) {
  char16_t line[kLineUnits];
  KivListBoxTemplate::AddItem(GetTextOfValue(options, line, kLineUnits), options);
  changed_ = 1;
  return ItemCount();
}

void StrideNoteSpacingList::ReplaceItem(const NoteSpacingOpts& options, int32_t position) {
  if (position < 1 || static_cast<std::size_t>(position) > values_.size()) return;
  char16_t line[kLineUnits];
  ReplaceItemText(GetTextOfValue(options, line, kLineUnits), position);
  values_[static_cast<std::size_t>(position - 1)] = options;
  changed_ = 1;
}

void StrideNoteSpacingList::DeleteItem(int32_t position) {
  if (position < 1 || static_cast<std::size_t>(position) > values_.size()) return;
  RemoveItem(position);
  changed_ = 1;
}

void StrideNoteSpacingList::Load(const std::vector<NoteSpacingOpts>& items) {
  ClearAll();
  for (const NoteSpacingOpts& options : items) AddItem(options);
  // AddItem sets the mark for each line, so it is cleared last.
  changed_ = 0;
}

void StrideNoteSpacingList::Refill() {
  // Load begins by clearing the list, so it must be given a copy of the sets.
  const std::vector<NoteSpacingOpts> items = values_;
  Load(items);
}
