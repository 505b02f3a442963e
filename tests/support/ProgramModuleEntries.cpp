// What the library asks of a plug-in, for a program that is a module itself (the library's tests, the
// benchmarks, the fuzz targets): one menu item ("B") that runs nothing.
#include "library/framework/KivPlugInEntries.h"

namespace {

class ProgramModule : public KivPlugInEntries {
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
  static ProgramModule program;
  return program;
}
