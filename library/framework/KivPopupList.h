// Pop-up lists: combo boxes whose entries carry values (KivSequenceControlTemplate).
// - KivPopupListTemplate<T>: the value is the 1-based position of the chosen entry (0 for an empty list);
//   HandleSelectionChange tells a dialog's command handler whether the user's choice changed the selection.
// - KivPopupListInt<T>: chooses and reads the entry by the value behind it.
// - KivLyricKindPopup: "Verse", "Chorus", "Section" with the lyric text tags behind them.
#pragma once

#include "library/framework/KivSequenceControlTemplate.h"

template <typename T>
class KivPopupListTemplate : public KivSequenceControlTemplate<T> {
 public:
  using KivSequenceControlTemplate<T>::KivSequenceControlTemplate;
  // Every one of `count` entries (from string `firstStringId` on) has the initial value, which is also the
  // placeholder.
  KivPopupListTemplate(uint16_t controlId, int16_t count, uint32_t firstStringId, T initialValue)
      : KivSequenceControlTemplate<T>(controlId, count, firstStringId, nullptr, 0, initialValue) {}

  int32_t Value() override { return this->ItemCount() == 0 ? 0 : this->GetControlValue(); }

  // For a command of the dialog (item id, notification): 1 when it is this list's choice and the
  // selection is taken. The same entry again counts unless repeat is set; a placeholder entry is not taken
  // when the skip flag is set (the remembered selection stays).
  uint16_t HandleSelectionChange(uint16_t controlId, uint32_t notification) {
    if (controlId != this->controlId_ || !this->IsSelectionCommand(notification)) return 0;
    const int32_t position = Value();
    if (static_cast<uint32_t>(position) == this->currentSelection_) return this->repeat_ ? 0 : 1;
    if (this->skipPlaceholder_ && this->ValueAt(position) == this->placeholder_) return 0;
    this->currentSelection_ = static_cast<uint32_t>(position);
    return 1;
  }
};

template <typename T>
class KivPopupListInt : public KivPopupListTemplate<T> {
 public:
  using KivPopupListTemplate<T>::KivPopupListTemplate;

  // Chooses the first entry with the value; false (nothing changed) when none has it.
  bool SelectValue(T value) {
    const int32_t position = this->PositionOf(value);
    if (position == 0) return false;
    this->SetValue(position);
    return true;
  }
};

class KivLyricKindPopup : public KivPopupListInt<uint32_t> {
 public:
  explicit KivLyricKindPopup(uint16_t controlId);
};
