// The thread's last error and the virtual clock. Time in the stand-in moves only when the host or a test
// moves it, so every run is the same.
#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {
uint32_t now = 1000;
thread_local DWORD lastError = 0;
}  // namespace

uint32_t Now() {
  return now;
}
void SetClock(uint32_t time) {
  now = time;
}

void ForgetDeadObjects() {
  ForgetDestroyedWindows();
  ForgetDeadGdiObjects();
}

void Reset() {
  ResetMessages();
  ResetWindows();
  ResetGdi();
  ResetScreen();
  ResetRegistry();
  ResetKeyboard();
  ResetMenus();
  SetLanguage(kEnglish);
}

}  // namespace standin::win

extern "C" DWORD GetLastError(void) {
  return standin::win::lastError;
}
extern "C" void SetLastError(DWORD error) {
  standin::win::lastError = error;
}
extern "C" DWORD GetTickCount(void) {
  return standin::win::Now();
}
extern "C" void Sleep(DWORD milliseconds) {
  standin::win::SetClock(standin::win::Now() + milliseconds);
}
