// Small window operations that dialogs use to measure, size and move their items and to fill combo boxes.
// Positions and sizes are pixels in the dialog's client area.
#pragma once

#include <cstdint>
#include <string>

#include "platform/windows.h"

// The width of the text in the item's font (the system font when it has none); without the item, in the
// message font of the non-client metrics (or "MS Shell Dlg" at 8 points); 0 without any device context.
int32_t GetDlgItemTextWidth(HWND dialog, uint16_t item, const char16_t* text);

// Resizes the window so that its client area becomes width x height.
void SetWindowClientSize(HWND window, int32_t width, int32_t height);

// Shows the item (or hides it with hide 1) and, for a string id of 0 or more, gives it that string-table
// text.
void ShowDlgItemWithText(HWND dialog, uint16_t item, int32_t stringId, uint16_t hide);

// A negative value keeps that dimension or coordinate; both negative: nothing.
void SizeDlgItem(HWND dialog, uint16_t item, int32_t height, int32_t width);
// With keepRightEdge the width becomes the old right minus the new left (at least 10).
void MoveDlgItem(HWND dialog, uint16_t item, int32_t top, int32_t left, uint16_t keepRightEdge);
// Moves the item's top down by dy and makes it end `extra` below its old bottom.
void ShiftDlgItemTop(HWND dialog, uint16_t item, int32_t dy, int32_t extra);
// Moves the item so that its left edge lies 5 pixels right of the reference item's right edge (of 0 when
// there is no such item), keeping its top and its size.
void PlaceDlgItemRightOf(HWND dialog, uint16_t item, uint16_t reference);

// Appends the strings firstStringId .. firstStringId + count - 1 to a combo box.
void AddResourceStringsToCombo(HWND dialog, uint16_t item, int32_t count, uint32_t firstStringId);
// Removes entry n (from 1) of a combo box and selects the entry that took its place (or the new last one).
void RemoveComboItem(HWND dialog, uint16_t item, int32_t n);

// The status line of a window (its static 1005, with the edit 1006 beside it). ShowStatusString shows
// string `stringId` (at most 255 units) in 1005, sized to its text. SetDlgTextFitted gives an item a text
// sized to it (width + 2), leaving an item that shows that text already alone (no flicker).
// ShowStatusLabelAndEdit shows string `stringId` in 1005 and the value in 1006, placed 5 units right of it,
// and gives 1006 the focus.
constexpr uint16_t kKivStatusLabel = 1005;
constexpr uint16_t kKivStatusEdit = 1006;
void ShowStatusString(HWND dialog, uint32_t stringId);
// The text a window shows (a control's, read from its window: no host call); empty for no window.
std::u16string WindowText(HWND window);
void SetDlgTextFitted(HWND dialog, uint16_t item, const char16_t* text);
void ShowStatusLabelAndEdit(HWND dialog, uint32_t stringId, int32_t value);
