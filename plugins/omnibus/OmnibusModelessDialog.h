// OmnibusModelessDialog: the base of Omnibus's modeless windows. A window serves the menu item that opened
// it (choosing the item again brings it forward), is named by the command's title (the section of its
// remembered position) and names the undoable edits of its Go after the command. A window whose command
// opens its own edits (ownsEdits) gets none from Go.
//
// The Omnibus object that makes a window lives for one invoke only: the window reads from it while it is
// made and opened, never afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "library/framework/KivModeless.h"

class Omnibus;

class OmnibusModelessDialog : public KivModeless {
 public:
  // `setTitle`: the title becomes the window's caption (else the template's caption stands).
  OmnibusModelessDialog(Omnibus& owner, uint16_t dialogId, const char16_t* title, uint16_t ownsEdits,
                        uint16_t setTitle);
  ~OmnibusModelessDialog() override;

  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  // The title.
  const char16_t* Name() override { return title_.c_str(); }
  // The command's name (string 21470 + the menu index), whatever the region.
  char16_t* SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION& region,
                                uint32_t id) override;
  int16_t LastCommandIndex() override { return lastCommandIndex_; }
  uint16_t AllOpenDocuments() override { return 0; }
  // A window that keeps no settings of its controls has nothing to copy.
  uint16_t CopyDialogToConfigData(HWND) override { return 1; }
  // Each tick also tells the system-layout cache which documents are still open.
  void OnTimer(HWND window) override;

 protected:
  // The owner, only while the window is made and opened.
  Omnibus* owner_;

 private:
  std::u16string title_;
  int16_t lastCommandIndex_;
};

// String `id` of the module's string table, as it stands (no formatting).
std::u16string OmnibusString(uint32_t id);
// The same in UTF-8, for a printf argument.
std::string OmnibusNarrowString(uint32_t id);
// Whether an error that shows a message is pending (a command's edit is then cancelled).
bool OmnibusErrorWithMessagePending();
// The page view flag of the host's current window.
bool OmnibusInPageView();
// Whether a document is open (the host's open documents, walked from the first, hold it).
bool OmnibusDocumentIsOpen(uint16_t document);
