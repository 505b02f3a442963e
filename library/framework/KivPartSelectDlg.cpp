/*
 * Lets the user pick parts from a list box and hands the choice back as a set of part ids.
 * Initialization fills the list through a small adapter and then marks the parts already in the
 * result; the buttons change only the list's selection, and OK turns the selected lines back into
 * ids.
 */
#include "library/framework/KivPartSelectDlg.h"

#include "library/base/KivFx.h"
#include "library/layout/KivPartView.h"
#include "resources/KivLibraryStrings.h"

namespace {

// The list box as the list that the parts are put into.
class ListItems : public KivItemList {
 public:
  explicit ListItems(KivPartListBox& list) : list_(list) {}
  void ClearItems() override { list_.ClearAll(); }
  void AppendItem(const char16_t* text, int32_t value) override { list_.AddItem(text, static_cast<int16_t>(value)); }
  int32_t ItemCount() const override { return list_.ItemCount(); }

 private:
  KivPartListBox& list_;
};

}  // namespace

void KivPartListBox::SelectParts(const KivSelectedPartsList& parts, uint16_t includeScore) {
  for (int16_t part : parts.Parts()) {
    // Id 0 is the score, so it is passed over when the score isn't wanted.
    if (part == 0 && !includeScore) continue;
    const int32_t position = PositionOf(part);
    // A part without a line in the list gives no position and is skipped.
    if (position > 0) Select(position, 1);
  }
  currentSelection_ = 0;
}

void KivPartListBox::SelectAll() {
  for (int32_t position = 1; position <= ItemCount(); ++position) Select(position, 1);
}

void KivPartListBox::SelectNone() {
  // Clearing a single selection needs no position, while a multiple selection is cleared line by
  // line.
  if (!MultipleSelection()) {
    Select(0, 0);
    return;
  }
  for (int32_t position = 1; position <= ItemCount(); ++position) Select(position, 0);
}

KivPartSelectDlg::KivPartSelectDlg(Kiv* owner, const char16_t* dialogName)
    : KivDialog(owner, kDialogId, dialogName), list_(IDC_KIV_PART_SELECT_LIST, 1) {}

uint16_t KivPartSelectDlg::OnInitializeWindow(HWND window) {
  list_.Initialize(window, 0, 1);
  const KivPartView inView;
  ListItems items(list_);
  FillPartListControl(items, inView, includeScore_ ? kKivListScore : 0);
  document_ = inView.DocumentId();
  // This must follow the filling, because parts are found by the lines already present.
  list_.SelectParts(result_, includeScore_);
  return 1;
}

uint16_t KivPartSelectDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  switch (controlId) {
    case IDOK:
      // The result is rebuilt only on OK, so Cancel leaves the earlier choice in place.
      result_.Clear();
      for (int32_t position : list_.SelectedPositions()) result_.Insert(list_.ValueAt(position));
      Accept(window);
      if (handled) *handled = 1;
      return 1;
    case IDCANCEL:
      Close(window);
      if (handled) *handled = 1;
      return 1;
    case IDC_KIV_PART_SELECT_ALL:
      list_.SelectAll();
      return 1;
    case IDC_KIV_PART_SELECT_NONE:
      list_.SelectNone();
      return 1;
    case IDC_KIV_PART_SELECT_CURRENT: {
      list_.SelectNone();
      // The view is made anew at each press instead of reusing the one from initialization. If its
      // part has no line, nothing stays selected.
      const int32_t position = list_.PositionOf(KivPartView().PartId());
      if (position > 0) list_.Select(position, 1);
      return 1;
    }
    default:
      return 0;
  }
}
