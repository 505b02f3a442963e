// List boxes whose lines carry values (KivSequenceControlTemplate with the list box's messages), with one
// selected line or, with multiple selection, any number of them.
// - KivListBoxTemplate<T>: the line operations (LB_ messages); the value is the 1-based position of the
//   selected line (with multiple selection: of the line with the caret, when any line is selected), 0 when
//   none; a user's choice is the list box's LBN_SELCHANGE. Replacing a line keeps its selection.
// - KivListBoxInt<T>: lines of whole-number values; a line without a text of its own reads "Item <value>".
#pragma once

#include <cstdio>

#include "library/framework/KivSequenceControlTemplate.h"

template <typename T>
class KivListBoxTemplate : public KivSequenceControlTemplate<T> {
 public:
  KivListBoxTemplate(uint16_t controlId, uint16_t multipleSelection)
      : KivSequenceControlTemplate<T>(controlId, 0, 0, nullptr, 0, T{}),
        multipleSelection_(multipleSelection) {}

  int32_t Value() override { return GetControlValue(); }
  int32_t GetControlValue() override {
    if (multipleSelection_) {
      if (this->Send(LB_GETSELCOUNT, 0, 0) <= 0) return 0;
      return static_cast<int32_t>(this->Send(LB_GETCARETINDEX, 0, 0)) + 1;
    }
    const LRESULT selected = this->Send(LB_GETCURSEL, 0, 0);
    return selected < 0 ? 0 : static_cast<int32_t>(selected) + 1;
  }
  // Selects the line (adds it to the selection of a multiple-selection list); 0 clears a single selection.
  void SetControlValue(int32_t position) override { Select(position, position >= 1 ? 1 : 0); }

  uint16_t IsSelectionCommand(uint32_t notification) override {
    return notification == LBN_SELCHANGE ? 1 : 0;
  }
  void AppendItemText(const char16_t* text) override {
    this->Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : u""));
  }
  char16_t* GetItemText(int32_t position, char16_t* buffer, uint32_t capacity) override {
    return this->CopyItemText(LB_GETTEXTLEN, LB_GETTEXT, position, buffer, capacity);
  }
  void ReplaceItemText(const char16_t* text, int32_t position) override {
    const WPARAM row = static_cast<WPARAM>(position - 1);
    const bool selected = this->Send(LB_GETSEL, row, 0) > 0;
    this->Send(LB_DELETESTRING, row, 0);
    this->Send(LB_INSERTSTRING, row, reinterpret_cast<LPARAM>(text ? text : u""));
    if (selected) Select(position, 1);
  }
  void RemoveItem(int32_t position) override {
    this->Send(LB_DELETESTRING, static_cast<WPARAM>(position - 1), 0);
    if (position >= 1 && static_cast<std::size_t>(position) <= this->values_.size())
      this->values_.erase(this->values_.begin() + (position - 1));
  }
  void ClearItems() override { this->Send(LB_RESETCONTENT, 0, 0); }
  int16_t ItemCount() override {
    return static_cast<int16_t>(std::max<LRESULT>(this->Send(LB_GETCOUNT, 0, 0), 0));
  }

  // Selects (on 1) or deselects (on 0) the line at the position: with multiple selection LB_SETSEL, else
  // LB_SETCURSEL (off clears the selection).
  void Select(int32_t position, uint16_t on) {
    if (multipleSelection_)
      this->Send(LB_SETSEL, on ? TRUE : FALSE, static_cast<LPARAM>(position - 1));
    else
      this->Send(LB_SETCURSEL, on ? static_cast<WPARAM>(position - 1) : static_cast<WPARAM>(-1), 0);
  }
  // Whether the line at the position is selected.
  bool IsSelected(int32_t position) {
    return this->Send(LB_GETSEL, static_cast<WPARAM>(position - 1), 0) > 0;
  }
  // The 1-based positions of the selected lines, in order.
  std::vector<int32_t> SelectedPositions() {
    std::vector<int32_t> positions;
    for (int32_t position = 1; position <= ItemCount(); ++position)
      if (IsSelected(position)) positions.push_back(position);
    return positions;
  }

  uint16_t MultipleSelection() const { return multipleSelection_; }

 private:
  uint16_t multipleSelection_;
};

template <typename T>
class KivListBoxInt : public KivListBoxTemplate<T> {
 public:
  using KivListBoxTemplate<T>::KivListBoxTemplate;

  char16_t* GetTextOfValue(T value, char16_t* buffer, uint32_t capacity) override {
    if (!buffer || capacity == 0) return buffer;
    char text[32];
    std::snprintf(text, sizeof text, "Item %d", static_cast<int32_t>(value));
    uint32_t i = 0;
    for (; text[i] && i + 1 < capacity; ++i) buffer[i] = static_cast<char16_t>(text[i]);
    std::fill(buffer + i, buffer + capacity, u'\0');
    return buffer;
  }
};
