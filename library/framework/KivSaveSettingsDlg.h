// KivSaveSettingsDlg: the Save Settings dialog (resource 20003) that a plug-in window's "Save Settings..."
// button runs (KivDialog::RunSaveSettingsDialog): the plug-in's saved settings in a drop-down list sorted by
// name, a name edit, Add, Delete and Delete All, "Skip plugin's dialog when using these settings." and "Use
// submenu for the Saved Settings of this plugin.". Nothing is written before OK; OK writes the whole list
// back as the records "VLSC" name string id + 1, + 2, ... in list order (each keeps its serial and its
// settings block; a new entry takes the plug-in's current block), deletes the records left over, and
// makes the selected entry the plug-in's active saved setting. After a first OK the saved-setting menu
// items wait for the host to restart (question 20003 asks first).
//
// Each list entry's item data: its stored record (name string id + n; 0 for an entry added in this dialog)
// in the low word and its skip-dialog flag in the high word.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/framework/KivDialog.h"
#include "library/framework/KivEditText.h"
#include "library/framework/KivSavedSettings.h"

class KivSaveSettingsDlg : public KivDialog {
 public:
  static constexpr int32_t kMostEntries = 99;
  static constexpr uint32_t kNameBytes = 128;   // of UTF-8 in a record, the terminator included
  static constexpr uint32_t kNameUnits = 127;   // of a name in the list

  // The dialog for the plug-in; new entries are named after the prefix (the calling window's dialog name).
  // Either check box may be hidden.
  KivSaveSettingsDlg(Kiv* plugIn, const char16_t* namePrefix, uint16_t hideSkipBox, uint16_t hideSubmenuBox);

  // Widens check box 11 to its text and the two labels to theirs.
  void OnPreInitializeWindow(HWND window) override;
  // Lists the saved settings and reads their records; selects the active one, or adds a new entry.
  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;

  // Writes the list (see above); 0 keeps the dialog open (the question was not answered Yes, or a write
  // failed: its error is shown). After a refused write the positions written get back what they held and
  // the plug-in deletes what it copied for the new entries (OnDeleteSavedSetting), so that the stored list
  // is as before the OK. The writes keep every setting stored somewhere whichever of them fails, also when
  // a write back is refused: a position is written only when the record stored there is no longer needed
  // there (records that take each other's positions go through a spare position after the last one,
  // deleted at the end).
  uint16_t WriteAllSettings(HWND window);
  // The sorted (0-based) place of a name in the list; an equal name is made unique by a blank and a number
  // (written back into the name), or refused (-1) without makeUnique.
  int32_t FindInsertPosition(std::u16string& name, uint16_t makeUnique);
  // Inserts the name (cut to 127 units) at its place with its item data; answers the 1-based position, 0
  // when refused.
  uint16_t InsertSettingName(std::u16string name, uint32_t itemData, uint16_t makeUnique);
  // Shows the selected entry: its name, its skip flag, and what may be done with it.
  void UpdateControls(HWND window);
  // Takes the edited name and skip flag into the current entry, then selects the entry the user chose
  // (1-based, as it was before the change).
  void ApplyEditedName(HWND window, int32_t target);
  // Adds an entry with the next free default name and selects it.
  void AddEntry(HWND window, uint16_t applyPending);
  // Moves OK and Cancel and the dialog's bottom by dy.
  void LayOutControls(HWND window, int32_t dy);

  // After OK: the selected entry's number and serial.
  uint16_t ActiveNumber() const { return activeNumber_; }
  uint16_t SelectedId() const { return selectedId_; }
  const std::u16string& SelectedName() const { return selectedName_; }

  // Writes a settings block into the existing saved setting n of the plug-in (name, switches and serial
  // stay): 1, or 0 with "Can't find specified saved setting." reported at once, or with 29990 pending when
  // the write failed.
  static uint16_t PutSavedSettings(uint16_t nameStringId, int16_t n, const void* block, uint32_t size);

 private:
  int32_t Count();
  int32_t Selection();
  std::u16string EntryText(int32_t position);
  uint32_t EntryData(int32_t position);
  // The stored record of an entry (its item data's low word), or none for a new one.
  SavedSettingPtr* StoredRecord(uint32_t itemData);
  // Writes one record's header fields and the record as number n; false when the write failed.
  bool WriteRecord(SavedSettingPtr& record, int32_t n, const std::u16string& name, uint16_t skip, int32_t position,
                   HWND window);

  Kiv* plugIn_;
  std::u16string prefix_;
  uint16_t nextDefault_ = 1;
  int32_t storedCount_ = 0;
  uint16_t activeNumber_;
  int32_t currentSelection_ = 0;
  uint16_t highestId_ = 0;
  uint16_t selectedId_ = 0;
  std::u16string selectedName_;
  std::vector<std::unique_ptr<SavedSettingPtr>> stored_;
  uint16_t hideSkipBox_;
  uint16_t hideSubmenuBox_;
  KivEditUnicodeText name_;
};

// The default name of a new entry: the prefix, "/", "Saved Setting" (string 20015), a blank and n.
std::u16string MakeSavedSettingName(const std::u16string& prefix, uint16_t n);
