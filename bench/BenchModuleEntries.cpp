// What the library asks of a plug-in, for the benchmark program: one menu item ("B") that runs nothing.
#include "library/framework/KivPlugInEntries.h"

namespace {

class BenchProgram : public KivPlugInEntries {
 public:
  uint16_t Enumerate(int16_t index, MenuItemRecord* item) override {
    if (index != 0) return 0;
    item->menuText[0] = u'B';
    item->always1 = 1;
    return 1;
  }

 protected:
  uint16_t RunCommand(HWND, uint16_t, EREGION*, EREGION*) override { return 0; }
};

}  // namespace

KivPlugInEntries& KivThePlugIn() {
  static BenchProgram program;
  return program;
}
