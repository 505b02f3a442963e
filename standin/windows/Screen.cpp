// The screen: the primary monitor's size and, with several monitors, the virtual screen that holds them
// all. A test arranges them; at start (and after Reset) there is one monitor of 1920 x 1080 pixels.
#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {

constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;

int width = kDefaultWidth;
int height = kDefaultHeight;
int monitors = 1;
RECT virtualScreen{0, 0, kDefaultWidth, kDefaultHeight};

}  // namespace

void SetScreen(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  if (monitors == 1) virtualScreen = RECT{0, 0, newWidth, newHeight};
}

void SetMonitors(int count, const RECT& bounds) {
  monitors = count < 1 ? 1 : count;
  virtualScreen = monitors == 1 ? RECT{0, 0, width, height} : bounds;
}

void ResetScreen() {
  width = kDefaultWidth;
  height = kDefaultHeight;
  monitors = 1;
  virtualScreen = RECT{0, 0, kDefaultWidth, kDefaultHeight};
}

}  // namespace standin::win

extern "C" int GetSystemMetrics(int index) {
  using namespace standin::win;
  switch (index) {
    case SM_CXSCREEN:
      return width;
    case SM_CYSCREEN:
      return height;
    case SM_CMONITORS:
      return monitors;
    case SM_CXEDGE:
      return 2;
    case SM_CXVSCROLL:
      return 17;
    case SM_XVIRTUALSCREEN:
      return virtualScreen.left;
    case SM_YVIRTUALSCREEN:
      return virtualScreen.top;
    case SM_CXVIRTUALSCREEN:
      return virtualScreen.right - virtualScreen.left;
    case SM_CYVIRTUALSCREEN:
      return virtualScreen.bottom - virtualScreen.top;
    default:
      return 0;
  }
}
