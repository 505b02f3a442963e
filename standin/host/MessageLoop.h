// The host's message loop, as the dialog runs and the scripted user need it.
#pragma once

#include "platform/windows.h"

namespace standin {

// Dispatches the messages waiting in the queue (posted messages, and timers that are due) until none is
// left; a loop that keeps finding work stops after a bound rather than spin forever.
inline void DrainPostedMessages() {
  constexpr int kMostMessages = 100000;
  MSG message{};
  for (int i = 0; i < kMostMessages && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace standin
