// The keyboard: which keys the (scripted) user holds down.
#include <set>

#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {
std::set<int> keysDown;
}
void SetKeyDown(int virtualKey, bool down) {
  if (down)
    keysDown.insert(virtualKey);
  else
    keysDown.erase(virtualKey);
}
void ResetKeyboard() {
  keysDown.clear();
}
}  // namespace standin::win

extern "C" SHORT GetKeyState(int virtualKey) {
  return standin::win::keysDown.count(virtualKey) ? static_cast<SHORT>(0x8000) : 0;
}
