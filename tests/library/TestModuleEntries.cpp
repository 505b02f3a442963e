// What the library asks of a plug-in, for the test program: two menu items ("A" and "B") that run nothing.
#include "library/framework/KivPlugInEntries.h"

namespace {

class TestProgram : public KivPlugInEntries {
 public:
  uint16_t Enumerate(int16_t index, MenuItemRecord* item) override {
    if (index < 0 || index > 1) return 0;
    item->menuText[0] = u'A' + index;
    item->always1 = 1;
    return 1;
  }

 protected:
  uint16_t RunCommand(HWND, uint16_t, EREGION*, EREGION*) override { return 0; }
};

}  // namespace

KivPlugInEntries& KivThePlugIn() {
  static TestProgram program;
  return program;
}
