// KivSequenceControlTemplate<T>: a control of entries (a combo box here; list boxes override the item
// operations), each entry with a value of type T behind it, kept in a vector in entry order. Entries come
// from the string table (a count from a first string id, filled when the control is initialised) or are
// added by the plug-in (AddItem). The value is the 1-based position of the chosen entry; the control keeps
// the position last set (the current selection). An entry may stand for nothing (a separator): with the
// skip flag set, choosing an entry whose value is the placeholder is not taken (see the pop-up lists).
//
// T is the width of the values the host and the plug-ins use: int16_t, uint16_t, int32_t or uint32_t.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "library/framework/KivDialogItems.h"
#include "library/framework/KivGenericControl.h"

template <typename T>
class KivSequenceControlTemplate : public KivGenericControl {
 public:
  // `count` entries from string `firstStringId` on; their values are table[0 .. count - 1], or the
  // placeholder for every entry without a table.
  KivSequenceControlTemplate(uint16_t controlId, int16_t count, uint32_t firstStringId, const T* table,
                             uint16_t skipPlaceholder, T placeholder)
      : KivGenericControl(controlId),
        resourceCount_(count),
        firstStringId_(firstStringId),
        skipPlaceholder_(skipPlaceholder),
        placeholder_(placeholder) {
    for (int16_t i = 0; i < count; ++i) values_.push_back(table ? table[i] : placeholder);
  }

  // Fills the entries from the string table first.
  void Initialize(HWND dialog, int32_t value, uint16_t enable) override {
    dialog_ = dialog;
    FillFromResources(dialog);
    KivGenericControl::Initialize(dialog, value, enable);
  }
  // The current selection becomes the position; then it is shown.
  void SetValue(int32_t position) override {
    currentSelection_ = static_cast<uint32_t>(position);
    SetControlValue(position);
  }

  // The value behind the entry at a 1-based position; 0 outside the entries.
  virtual T ValueAt(int32_t position) {
    if (position < 1 || static_cast<std::size_t>(position) > values_.size()) return T{};
    return values_[static_cast<std::size_t>(position - 1)];
  }
  virtual void FillFromResources(HWND dialog) {
    if (resourceCount_ > 0) AddResourceStringsToCombo(dialog, controlId_, resourceCount_, firstStringId_);
  }
  // Whether the command notification is a choice the user made (the combo box's CBN_SELENDOK).
  virtual uint16_t IsSelectionCommand(uint32_t notification) { return notification == CBN_SELENDOK ? 1 : 0; }
  virtual void AppendItemText(const char16_t* text) {
    Send(CB_INSERTSTRING, static_cast<WPARAM>(ItemCount()), reinterpret_cast<LPARAM>(text ? text : u""));
  }
  // The text of the entry at the position into the buffer (at most capacity - 1 units, terminated; empty
  // when there is no such entry).
  virtual char16_t* GetItemText(int32_t position, char16_t* buffer, uint32_t capacity) {
    return CopyItemText(CB_GETLBTEXTLEN, CB_GETLBTEXT, position, buffer, capacity);
  }
  virtual void ReplaceItemText(const char16_t* text, int32_t position) {
    Send(CB_DELETESTRING, static_cast<WPARAM>(position - 1), 0);
    Send(CB_INSERTSTRING, static_cast<WPARAM>(position - 1), reinterpret_cast<LPARAM>(text ? text : u""));
  }
  // Removes the entry and its value; the entry that takes its place (or the new last one) is chosen.
  virtual void RemoveItem(int32_t position) {
    RemoveComboItem(dialog_, controlId_, position);
    if (position >= 1 && static_cast<std::size_t>(position) <= values_.size())
      values_.erase(values_.begin() + (position - 1));
  }
  virtual void ClearItems() { Send(CB_RESETCONTENT, 0, 0); }
  virtual int16_t ItemCount() { return static_cast<int16_t>(std::max<LRESULT>(Send(CB_GETCOUNT, 0, 0), 0)); }
  // A text that stands for a value (here none).
  virtual char16_t* GetTextOfValue(T, char16_t* buffer, uint32_t capacity) {
    if (buffer && capacity > 0) buffer[0] = 0;
    return buffer;
  }

  // Appends an entry with its value; answers its 1-based position (the number of entries now).
  int32_t AddItem(const char16_t* text, T value) {
    AppendItemText(text);
    values_.push_back(value);
    hasEntries_ = 1;
    return static_cast<int32_t>(values_.size());
  }
  // Removes every entry and value.
  void ClearAll() {
    values_.clear();
    ClearItems();
    hasEntries_ = 0;
  }
  // The value behind the chosen entry (0 when none is chosen).
  T SelectedValue() { return ValueAt(Value()); }
  // The 1-based position of the first entry with the value; 0 when none has it.
  int32_t PositionOf(T value) const {
    const auto at = std::find(values_.begin(), values_.end(), value);
    return at == values_.end() ? 0 : static_cast<int32_t>(at - values_.begin()) + 1;
  }

  const std::vector<T>& Values() const { return values_; }
  uint32_t CurrentSelection() const { return currentSelection_; }
  uint16_t HasEntries() const { return hasEntries_; }
  // With repeat set, choosing the entry that is chosen already is no change.
  void SetRepeat(uint16_t repeat) { repeat_ = repeat; }
  T Placeholder() const { return placeholder_; }
  uint16_t SkipsPlaceholder() const { return skipPlaceholder_; }

 protected:
  LRESULT Send(UINT message, WPARAM first, LPARAM second) const {
    HWND item = Item();
    return item ? SendMessageW(item, message, first, second) : 0;
  }
  // The text of an entry as the item gives it, cut to the buffer.
  char16_t* CopyItemText(UINT lengthMessage, UINT textMessage, int32_t position, char16_t* buffer,
                         uint32_t capacity) const {
    if (!buffer || capacity == 0) return buffer;
    buffer[0] = 0;
    const LRESULT length = Send(lengthMessage, static_cast<WPARAM>(position - 1), 0);
    if (position < 1 || length <= 0) return buffer;
    std::vector<char16_t> text(static_cast<std::size_t>(length) + 1, u'\0');
    if (Send(textMessage, static_cast<WPARAM>(position - 1), reinterpret_cast<LPARAM>(text.data())) < 0)
      return buffer;
    const std::size_t units = std::min<std::size_t>(static_cast<std::size_t>(length), capacity - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(units), buffer);
    std::fill(buffer + units, buffer + capacity, u'\0');
    return buffer;
  }

  int16_t resourceCount_;
  uint32_t firstStringId_;
  uint16_t skipPlaceholder_;
  T placeholder_;
  std::vector<T> values_;
  uint32_t currentSelection_ = 0;
  uint16_t hasEntries_ = 0;
  uint16_t repeat_ = 0;
};
