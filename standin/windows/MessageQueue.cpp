// The thread's message queue: posted messages and timers, read by PeekMessageW and handed on by
// DispatchMessageW. As on Windows, a due timer produces one WM_TIMER when the queue holds nothing else (a
// timer that fell due several times over yields one message), and a timer with a procedure is dispatched
// to the procedure.
#include <deque>
#include <map>
#include <vector>

#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC procedure;
  uint32_t due;
};

std::vector<Timer> timers;
std::deque<MSG> posted;
UINT_PTR nextThreadTimerId = 1;
std::map<std::string, UINT> registeredMessages;

constexpr UINT kFirstRegisteredMessage = 0xC000;

bool Matches(HWND filter, HWND window) {
  return !filter || filter == window;
}

}  // namespace

bool NextTimerDue(uint32_t* due) {
  bool any = false;
  for (const Timer& timer : timers) {
    if (!any || timer.due < *due) *due = timer.due;
    any = true;
  }
  return any;
}

void KillWindowTimers(HWND window) {
  std::erase_if(timers, [window](const Timer& timer) { return timer.window == window; });
}

void ResetMessages() {
  timers.clear();
  posted.clear();
}

}  // namespace standin::win

using namespace standin::win;

extern "C" UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  if (elapse < 10) elapse = 10;  // USER_TIMER_MINIMUM
  if (window) {
    for (Timer& timer : timers) {
      if (timer.window == window && timer.id == id) {
        timer = {window, id, elapse, procedure, Now() + elapse};
        return id;
      }
    }
    timers.push_back({window, id, elapse, procedure, Now() + elapse});
    return id;
  }
  // A thread timer: the system picks its id.
  UINT_PTR newId = nextThreadTimerId++;
  timers.push_back({nullptr, newId, elapse, procedure, Now() + elapse});
  return newId;
}

extern "C" BOOL KillTimer(HWND window, UINT_PTR id) {
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (it->window == window && it->id == id) {
      timers.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

extern "C" UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) return 0;
  for (const auto& [registered, id] : registeredMessages)
    if (SameNameIgnoringCase(registered, name)) return id;
  UINT id = kFirstRegisteredMessage + static_cast<UINT>(registeredMessages.size());
  registeredMessages.emplace(name, id);
  return id;
}

extern "C" BOOL PostMessageW(HWND window, UINT message, WPARAM first, LPARAM second) {
  if (window && !FindWindowObject(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  posted.push_back(MSG{window, message, first, second, Now(), {}});
  return TRUE;
}

extern "C" BOOL PeekMessageW(LPMSG message, HWND window, UINT, UINT, UINT remove) {
  for (auto it = posted.begin(); it != posted.end(); ++it) {
    if (!Matches(window, it->hwnd)) continue;
    *message = *it;
    if (remove & PM_REMOVE) posted.erase(it);
    return TRUE;
  }
  // As on Windows: a window waiting to be painted comes after the posted messages, before the timers.
  if (HWND painted = NextWindowToPaint(window)) {
    *message = MSG{painted, WM_PAINT, 0, 0, Now(), {}};
    return TRUE;
  }
  for (Timer& timer : timers) {
    if (timer.due > Now() || !Matches(window, timer.window)) continue;
    *message = MSG{timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.procedure), Now(), {}};
    if (remove & PM_REMOVE) timer.due = Now() + timer.elapse;
    return TRUE;
  }
  return FALSE;
}

extern "C" BOOL TranslateMessage(const MSG*) {
  return FALSE;
}

extern "C" LRESULT DispatchMessageW(const MSG* message) {
  if (!message) return 0;
  if (message->message == WM_TIMER && message->lParam) {
    auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
    // Only a timer that still exists fires: a procedure may have killed its own timer meanwhile.
    for (const Timer& timer : timers) {
      if (timer.window == message->hwnd && timer.id == message->wParam && timer.procedure == procedure) {
        procedure(message->hwnd, WM_TIMER, message->wParam, static_cast<DWORD>(Now()));
        break;
      }
    }
    return 0;
  }
  Window* window = FindWindowObject(message->hwnd);
  // Painting validates the window, whatever its procedure does.
  if (window && message->message == WM_PAINT) window->needsPaint = false;
  if (window && window->procedure)
    return window->procedure(message->hwnd, message->message, message->wParam, message->lParam);
  return 0;
}
