// Stride's side of the entry points: one command (item 0) and its saved settings (items 1 and on), always
// enabled. The command opens the window unless the stored "Shift-Select Opens Dialog" is set: then the
// plain choice spaces at once and Shift opens the window, and the menu text has no "...".
#include "library/base/KivModule.h"
#include "library/framework/KivModelessPlugIn.h"
#include "library/framework/KivPlugInMenu.h"
#include "plugins/stride/Stride.h"
#include "plugins/stride/StrideStrings.h"

namespace {

KivPlugInMenu StrideMenu(bool opensDialog) {
  return KivPlugInMenu(IDS_STRIDE_NAME, IDS_STRIDE_DESCRIPTION, 0, opensDialog);
}

class StridePlugIn : public KivModelessPlugIn<Stride> {
 public:
  StridePlugIn() : KivModelessPlugIn(StrideMenu(true), KivMenuStatus::kAlways) {}

  uint16_t Enumerate(int16_t index, MenuItemRecord* item) override {
    return StrideMenu(!Stride::ShiftSelectOpensDialog()).Enumerate(index, item);
  }
  void StartupJob() override { StrideMenu(!Stride::ShiftSelectOpensDialog()).BuildPlugInMenu(KivModule::HostWindow()); }
};

}  // namespace

KivPlugInEntries& KivThePlugIn() {
  static StridePlugIn plugIn;
  return plugIn;
}
