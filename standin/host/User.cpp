#include "standin/host/User.h"

#include "platform/windows.h"
#include "standin/host/HostPlatform.h"

namespace standin {

uint16_t User::NextAnswer(uint16_t kind) {
  if (!answers_.empty()) {
    uint16_t answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  return kind == 4 ? IDYES : IDOK;
}

void User::HoldShift(bool down) {
  platform::HoldKey(VK_SHIFT, down);
}

void User::UseLanguage(uint16_t language) {
  platform::SetLanguage(language);
}

}  // namespace standin
