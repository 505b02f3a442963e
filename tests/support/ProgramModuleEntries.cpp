// What the library asks of a plug-in, for a program that is a module itself (the library's tests, the
// benchmarks, the fuzz targets): one menu item ("B") that runs nothing.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "library/framework/KivPlugInEntries.h"
#include "tests/support/ProgramModuleMenu.h"

namespace {

std::vector<std::u16string>& MenuTexts() {
  static std::vector<std::u16string> texts;
  return texts;
}

class ProgramModule : public KivPlugInEntries {
 public:
  uint16_t Enumerate(int16_t index, MenuItemRecord* item) override {
    const std::vector<std::u16string>& texts = MenuTexts();
    if (texts.empty()) {
      if (index != 0) return 0;
      item->menuText[0] = u'B';
    } else {
      if (index < 0 || static_cast<std::size_t>(index) >= texts.size()) return 0;
      const std::u16string& text = texts[static_cast<std::size_t>(index)];
      std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(text.size(), 127)),
                item->menuText);
    }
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

void kivtest::SetProgramMenuTexts(std::vector<std::u16string> texts) {
  MenuTexts() = std::move(texts);
}
