// Stride's lists dialog ("Stride Options Lists", 21801): the named note-spacing lists of the document (the
// base list first), added, renamed and deleted, and the parts that use the chosen one. The dialog writes
// nothing: it keeps its changes as a journal (two StrideListsTracker objects: the lists deleted, and every
// row in order), which the Stride window replays onto the stored list types after OK (Process), then gives
// the chosen list to the chosen parts.
#pragma once

#include <cstdint>
#include <vector>

#include "library/framework/KivCheckBox.h"
#include "library/framework/KivDialog.h"
#include "library/framework/KivEditText.h"
#include "library/framework/KivListBox.h"
#include "library/framework/KivPopupList.h"
#include "library/layout/KivSelectedPartsList.h"
#include "plugins/stride/StrideRecords.h"

class Stride;

// One row of the dialog's list, and one entry of the journal.
struct StrideListsInfo {
  static constexpr uint32_t kUnchanged = 0;
  static constexpr uint32_t kDeleted = 1;
  static constexpr uint32_t kRenamed = 2;
  static constexpr uint32_t kAdded = 3;
  static constexpr uint16_t kNewListId = 0xFFFF;

  uint32_t kind = kUnchanged;
  NoteSpacingListType type{};
};

class StrideListsTracker {
 public:
  // Replays the journal onto loaded list types: deleted lists go (their sets and their parts' records),
  // renamed ones take their names, added ones are appended under the next ids; the selected row's list id
  // is kept in SelectedListId.
  void Process(DocStoreListTypePtr& types);

  std::vector<StrideListsInfo> changes;
  int32_t selectedIndex = -1;
  uint16_t selectedListId = 0;
};

// The dialog's list: each row a list's name and, for a list that parts use, " [<those parts>]".
class StrideListsType : public KivListBoxTemplate<StrideListsInfo> {
 public:
  StrideListsType(uint16_t controlId, const StridePartListCache& cache)
      : KivListBoxTemplate(controlId, 0), cache_(cache) {}
  char16_t* GetTextOfValue(StrideListsInfo info, char16_t* buffer, uint32_t capacity) override;
  // Appends a row with its text.
  void AddRow(const StrideListsInfo& info);
  // Replaces the row's value and text in place (its selection kept).
  void ReplaceRow(int32_t position, const StrideListsInfo& info);

 private:
  const StridePartListCache& cache_;
};

class StrideListsDlg : public KivDialog {
 public:
  static constexpr uint16_t kDialogId = 21801;
  // The "Apply To" choices (positions of the pop-up).
  static constexpr int32_t kCurrentPart = 1;
  static constexpr int32_t kSelectedParts = 2;

  StrideListsDlg(Stride* owner, const char16_t* dialogName);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;

  const StrideListsTracker& Deleted() const { return deleted_; }
  StrideListsTracker& Deleted() { return deleted_; }
  StrideListsTracker& Current() { return current_; }
  const KivSelectedPartsList& Parts() const { return parts_; }
  // What the dialog remembers while the plug-in is loaded.
  static int32_t RememberedApplyTo();
  static uint16_t RememberedCopyFromWindow();
  static void Forget();

 private:
  void Fill();
  void OnSelectionChanged();
  void UpdateControlStates(HWND window);
  void AddList(bool keepParts);
  void DeleteList();
  void RenameList();
  int32_t Selected();
  std::u16string EditText(uint32_t units);

  Stride* stride_;
  StridePartListCache cache_;
  StrideListsType list_;
  uint16_t modified_ = 0;
  KivPopupListInt<int32_t> applyTo_;
  KivCheckBox copyFromWindow_;
  KivSelectedPartsList parts_;
  StrideListsTracker deleted_;
  StrideListsTracker current_;
  uint16_t okPressed_ = 0;
};
