// OmnibusBookmarksDlg: the window of Bookmarks. Its pop-up lists the current document's bookmarks; choosing
// one jumps there at once (remembering where the view was), Back returns to the place remembered (and
// remembers the one it leaves). The list follows the current document and is rebuilt after measures are
// deleted. What it remembers per document (the place to go back to, the item last chosen) outlives the window
// until the host quits.
#pragma once

#include <cstdint>

#include "library/framework/KivPopupList.h"
#include "plugins/omnibus/OmnibusModelessDialog.h"
#include "plugins/omnibus/OmnibusStrings.h"

class OmnibusBookmarksDlg : public OmnibusModelessDialog {
 public:
  // The pop-up's values besides the bookmarks' numbers.
  static constexpr int32_t kNoBookmarks = 65535;
  static constexpr int32_t kRebuild = 0;

  OmnibusBookmarksDlg(Omnibus& owner, const char16_t* title);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  void OnCurrentDocumentChanged(HWND window) override;
  void OnHostMenuCommand(HWND window, uint32_t command) override;
  void OnSpecialHostCommand(HWND window, uint32_t command) override;
  // Nothing runs through Go.
  uint16_t DoPlugIn(EREGION*, EREGION*) override { return 1; }

 private:
  // Refills the pop-up from the current document, selects the item last chosen there, enables Back.
  void Refresh(HWND window);
  // Keeps where the view is now as the current document's place to go back to.
  void RememberPlace(HWND window);
  void ChooseBookmark(HWND window, int32_t number);
  void Back(HWND window);
  void EnableBack(HWND window);

  KivPopupListInt<int32_t> list_{IDC_OMNIBUS_BOOKMARK_LIST, 0, 0, kNoBookmarks};
};
