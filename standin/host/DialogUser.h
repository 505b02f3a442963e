// The scripted user in front of one dialog: acts as a person with a mouse and a keyboard would, through the
// window messages that those actions produce on Windows (a click on a button is BM_CLICK, typing is WM_CHAR
// to the focused edit, choosing from a combo box drops its list, selects and closes it with the
// notifications of a mouse choice), and reads back what the dialog shows. The user can only reach controls
// that are visible and enabled, and only while the dialog is open: any other action is reported as a
// violation and not done.
//
//     host.TheUser().OnDialog(20501, [](DialogUser& d) { d.Tick(1021); d.Type(1030, "12"); d.Press(IDOK); });
//
// Written over platform/windows.h only, so that it also runs on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows.h"

namespace standin {

class Host;

class DialogUser {
 public:
  DialogUser(Host& host, HWND dialog, uint16_t resourceId);

  HWND Window() const { return dialog_; }
  uint16_t Id() const { return id_; }
  // Whether the dialog is still open (not ended, not destroyed).
  bool IsOpen() const;

  // Acting.
  void Click(int32_t control);  // a button, check box or radio button
  void Press(int32_t control) { Click(control); }
  // Ticks (or clears) a check box or radio button by clicking it when it is not so already; reports a
  // violation when the click did not leave it so.
  void Tick(int32_t control);
  void Untick(int32_t control);
  // Gives an edit (or a combo box with an edit) the focus, selects its text and types over it.
  void Type(int32_t control, std::string_view utf8);
  void Type(int32_t control, std::u16string_view text);
  // Clicks into a control (edits, combo and list boxes take the focus so).
  void Focus(int32_t control);
  // Chooses an item of a combo or list box, by its text or by its 0-based index.
  void Choose(int32_t control, std::u16string_view item);
  void ChooseIndex(int32_t control, int index);
  // Ctrl-clicks an item of a list box of several selected items: the item is selected when it was not, and
  // deselected when it was; the others keep their state.
  void ChooseAlso(int32_t control, int index);
  // Double-clicks an item of a list box.
  void DoubleClick(int32_t control, int index);
  void PressEnter();   // the focused push button, else the default button, else IDOK
  void PressEscape();  // IDCANCEL
  void CloseBox();     // the window's close box
  void Minimize();
  void Maximize();
  void Restore();
  // Drags the window so that its top-left corner is at (x, y) on the screen.
  void MoveTo(int x, int y);
  // Lets time pass: the host's message loop runs and timers fire.
  void Wait(uint32_t milliseconds);

  // Reading.
  std::u16string Title() const;
  std::u16string Text(int32_t control) const;
  bool IsTicked(int32_t control) const;
  bool IsEnabled(int32_t control) const;
  bool IsVisible(int32_t control) const;
  bool HasControl(int32_t control) const;
  // The brush the dialog gave the control when it was last painted (0: the default colours).
  LRESULT Background(int32_t control) const;
  // The text colour the dialog set for the control when it was last painted (black, 0, by default).
  COLORREF TextColor(int32_t control) const;
  std::vector<std::u16string> Items(int32_t control) const;
  int Selected(int32_t control) const;  // 0-based; -1 when nothing is selected
  int32_t Focused() const;              // the id of the control that has the focus, 0 for none
  RECT Rect(int32_t control) const;     // in the dialog's client coordinates
  RECT WindowRect() const;              // on the screen
  RECT ClientRect() const;

 private:
  HWND Item(int32_t control) const;
  // The control when the user can reach it; reports a violation and answers none otherwise.
  HWND Reach(int32_t control, const char* action);
  void Violation(const std::string& what) const;
  // Lets the posted messages of the action arrive (as the message loop would after an input event).
  void Settle();

  Host& host_;
  HWND dialog_;
  uint16_t id_;
};

}  // namespace standin
