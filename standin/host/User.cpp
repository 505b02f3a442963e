/*
 * Holds the queued answers and scripts that stand in for a person at alerts and dialogs. Most
 * calls that give a script add to a queue, and the matching take or answer call uses up the oldest
 * fitting entry; when nothing is queued, a default applies. The Shift key and the language are
 * passed to the platform layer and not kept here.
 */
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

void User::OnDialog(uint16_t resourceId, std::function<void(DialogUser&)> script) {
  dialogScripts_.emplace_back(resourceId, std::move(script));
}

std::function<void(DialogUser&)> User::TakeDialogScript(uint16_t resourceId) {
  // One queue serves all resource ids, so the search takes the oldest script for this id and
  // leaves those for other dialogs in their order.
  for (auto it = dialogScripts_.begin(); it != dialogScripts_.end(); ++it) {
    if (it->first == resourceId) {
      std::function<void(DialogUser&)> script = std::move(it->second);
      dialogScripts_.erase(it);
      return script;
    }
  }
  const auto every = everyDialogScripts_.find(resourceId);
  // Returned as a copy, so the script stays for the next showing.
  if (every != everyDialogScripts_.end()) return every->second;
  return nullptr;
}

void User::OnEveryDialog(uint16_t resourceId, std::function<void(DialogUser&)> script) {
  everyDialogScripts_[resourceId] = std::move(script);
}

void User::ForgetDialogScripts(uint16_t resourceId) {
  everyDialogScripts_.erase(resourceId);
  std::erase_if(dialogScripts_, [resourceId](const auto& script) { return script.first == resourceId; });
}

void User::OnSelectionDialog(std::function<uint16_t(SelectionRequest&)> script) {
  selectionScripts_.push_back(std::move(script));
}

uint16_t User::AnswerSelection(SelectionRequest& request) {
  // Noted before the script is looked up, so a dialog that the user cancels for want of a script
  // counts as seen too.
  selectionsSeen_.push_back(request.kind);
  if (selectionScripts_.empty()) return 0;
  std::function<uint16_t(SelectionRequest&)> script = std::move(selectionScripts_.front());
  // Taken off the queue before it runs, so a script that leads to another selection dialog meets
  // the next script, not itself.
  selectionScripts_.pop_front();
  return script(request);
}

void User::OnFontDialog(std::function<uint16_t(FontRequest&)> script) {
  fontScripts_.push_back(std::move(script));
}

uint16_t User::AnswerFont(FontRequest& request) {
  fontsSeen_.push_back(request.sample);
  if (fontScripts_.empty()) return 0;
  std::function<uint16_t(FontRequest&)> script = std::move(fontScripts_.front());
  fontScripts_.pop_front();
  return script(request);
}

void User::HoldShift(bool down) {
  platform::HoldKey(VK_SHIFT, down);
}

void User::UseLanguage(uint16_t language) {
  platform::SetLanguage(language);
}

}  // namespace standin
