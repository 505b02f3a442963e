// The choice of parts: KivPartListBox, a list box of a document's parts with their part ids behind the
// lines, and KivPartSelectDlg, the dialog "Select Parts/Score" (20014) that chooses a set of them
// (KivSelectedPartsList) with "Select All", "Select None" and "Select Current".
#pragma once

#include <cstdint>

#include "library/framework/KivDialog.h"
#include "library/framework/KivListBox.h"
#include "library/layout/KivSelectedPartsList.h"

class KivPartListBox : public KivListBoxInt<int16_t> {
 public:
  KivPartListBox(uint16_t controlId, uint16_t multipleSelection)
      : KivListBoxInt<int16_t>(controlId, multipleSelection) {}

  // Selects the lines of the set's members in ascending order (the score only with includeScore): added to
  // the selection with multiple selection, else each made the selected line in turn. The remembered
  // selection is cleared afterwards.
  void SelectParts(const KivSelectedPartsList& parts, uint16_t includeScore);
  // Selects every line (with single selection each in turn, the last staying selected), or none.
  void SelectAll();
  void SelectNone();
};

class KivPartSelectDlg : public KivDialog {
 public:
  static constexpr uint16_t kDialogId = 20014;

  // `dialogName` names the section of the remembered window position. The caller fills Result() with the
  // first selection and sets whether the score is listed, runs the dialog and reads Accepted().
  KivPartSelectDlg(Kiv* owner, const char16_t* dialogName);

  KivSelectedPartsList& Result() { return result_; }
  void SetIncludeScore(uint16_t include) { includeScore_ = include; }
  uint16_t DocumentId() const { return document_; }

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;

 private:
  KivPartListBox list_;
  uint16_t document_ = 0;
  uint16_t includeScore_ = 0;
  KivSelectedPartsList result_;
};
