// The edit boxes' base and the plain text edit.
// - KivEditText: an edit box; its text is read and written through the host (the generic behaviour).
// - KivEditUnicodeText: an edit of UTF-16 text that can also give its item a font of its own (owned by the
//   control and deleted with it) and tell how many characters the item holds.
#pragma once

#include "library/framework/KivGenericControl.h"

class KivEditText : public KivGenericControl {
 public:
  using KivGenericControl::KivGenericControl;
};

class KivEditUnicodeText : public KivEditText {
 public:
  using KivEditText::KivEditText;

  // Gives the item the font and keeps it (the font it had from this control before is deleted).
  void SetFont(HFONT font);
  // The number of UTF-16 units of the item's text (WM_GETTEXTLENGTH).
  int32_t TextLength() const;
};
