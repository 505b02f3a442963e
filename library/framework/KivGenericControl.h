// KivGenericControl: the base of the control objects that a dialog embeds, one per dialog item it works
// with. A control knows its item's id and, once initialised, the dialog window; it reads and writes the item
// through the host's dialog functions and converts between what the item shows and the value the plug-in
// works with. Subclasses override only what differs (see KivCheckBox, KivRadioButton, the edit boxes, the
// pop-up lists and list boxes).
//
// A control of id 0 names no item: it ignores Initialize and InitializeText. A control may own one GDI object
// (a font or a brush it gave its item), which its destructor deletes.
#pragma once

#include <cstdint>

#include "platform/windows.h"

class KivGenericControl {
 public:
  explicit KivGenericControl(uint16_t controlId);
  KivGenericControl(const KivGenericControl&) = delete;
  KivGenericControl& operator=(const KivGenericControl&) = delete;
  // Deletes the owned GDI object.
  virtual ~KivGenericControl();

  // Binds the control to the running dialog; then, for an item, SetValue and Enable (an item the dialog
  // shows enabled already is only noted so).
  virtual void Initialize(HWND dialog, int32_t value, uint16_t enable);
  // Binds the control to the running dialog only (a control whose value is set later, as a pop-up filled
  // after it is bound: set once, not first to a value the fill replaces).
  void Bind(HWND dialog) { dialog_ = dialog; }
  // The same with a text (SetText) in place of the value.
  virtual void InitializeText(HWND dialog, const char16_t* text, uint16_t enable);
  virtual void SetFocus();
  // The value the item shows (GetControlValue).
  virtual int32_t Value();
  // The item's text into the buffer (at most capacity - 1 units, terminated). Answers the buffer.
  virtual char16_t* GetText(char16_t* buffer, uint16_t capacity);
  // The same as UTF-8 in a buffer of `size` bytes (whole characters only). Answers the buffer.
  virtual char* GetTextNarrow(char* buffer, uint16_t size);
  // The item's number in the user's measurement unit (0 when it holds none).
  virtual double GetUserUnitsValue();
  // The value as the plug-in last knew it (here: Value).
  virtual int32_t ValueShort();
  // Enables (1) or disables (0) the item; remembered as the enabled state. Answers the host's answer.
  virtual uint16_t Enable(uint16_t enable);
  virtual void SetValue(int32_t value);
  // Converts UTF-8 text (none: the empty text) and sets it (SetText).
  virtual void SetTextNarrow(const char* text);
  virtual void SetText(const char16_t* text);
  virtual void SetUserUnitsValue(double value);
  // How the value is read from and written to the item: here the host's control value (FX_GetDlgCntlVal,
  // FX_SetDlgCntlVal), a combo or list box's selection counted from 1, a button's check, an edit's number.
  virtual int32_t GetControlValue();
  virtual void SetControlValue(int32_t value);

  // Whether the item's window is enabled now (no host call; false without an item).
  virtual bool ShowsEnabled() const;

  // Shows (1) or hides (0) the item.
  void Show(uint16_t show);
  // Hands the control a GDI object to own (the one it owned before is deleted).
  void SetGdiObject(HGDIOBJ object);

  uint16_t ControlId() const { return controlId_; }
  HWND Dialog() const { return dialog_; }
  // The item's window (none before the control is bound or when the dialog lacks the item).
  HWND Item() const;
  uint16_t IsEnabled() const { return enabled_; }
  HGDIOBJ GdiObject() const { return gdiObject_; }

 protected:
  // Enable, unless the item is to be enabled and shows so already.
  void EnableAsGiven(uint16_t enable);

  uint16_t controlId_;
  HWND dialog_ = nullptr;
  uint16_t enabled_ = 0;
  HGDIOBJ gdiObject_ = nullptr;
};

// A double from the host as a whole number: truncated toward zero, or rounded half away from zero; values
// beyond the 32-bit range are clamped and a value that is no number gives 0.
int32_t KivTruncateToInt32(double value);
int32_t KivRoundToInt32(double value);
