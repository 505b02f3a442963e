// The scripted user: the answers the user will give, in order, and what the user holds down.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "platform/windows.h"

namespace standin {

class DialogUser;

// A selection dialog of the host (FX_SelectionDialog, or FX_SelectExpressionDialog for kind 5) as the user
// meets it: the plug-in's item record (in and out) and, for expressions, its further record.
struct SelectionRequest {
  HWND owner;
  uint16_t kind;
  bool expression;
  void* item;
  uint16_t* out;
  void* further;
};

// The host's font dialog (FX_FontDialog_UTF16) as the user meets it: the font record (number, size,
// effects), which the user changes before confirming, and the sample text.
struct FontRequest {
  HWND owner;
  EEnigmaFont* font;
  std::u16string sample;
};

class User {
 public:
  // The button the user will press at the next alert (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7). Without a
  // scripted answer the user presses the alert's default: OK, or Yes for a question.
  void Answer(uint16_t button) { answers_.push_back(button); }
  uint16_t NextAnswer(uint16_t kind);
  bool HasAnswers() const { return !answers_.empty(); }

  // What the user will do in the next dialog of that resource id that a plug-in runs (FX_Dialog): scripts
  // are played in the order they were given, one per showing of the dialog.
  void OnDialog(uint16_t resourceId, std::function<void(DialogUser&)> script);
  std::function<void(DialogUser&)> TakeDialogScript(uint16_t resourceId);
  // The scripts given for dialogs that have not been shown yet.
  std::size_t UnplayedDialogScripts() const { return dialogScripts_.size(); }
  // What the user does every time a dialog of that resource id shows, however often, once the scripts
  // given one showing each (OnDialog) are played; kept until forgotten. A user who presses a window's
  // button again and again meets its dialog each time.
  void OnEveryDialog(uint16_t resourceId, std::function<void(DialogUser&)> script);
  // Forgets every script given for dialogs of that resource id, for one showing or for each.
  void ForgetDialogScripts(uint16_t resourceId);

  // What the user does in the next selection dialog of the host: fills the request's records and answers
  // the dialog's result (0: cancelled). Without a script the user cancels.
  void OnSelectionDialog(std::function<uint16_t(SelectionRequest&)> script);
  uint16_t AnswerSelection(SelectionRequest& request);
  // The kinds of the selection dialogs the user saw, oldest first.
  const std::vector<uint16_t>& SelectionDialogsSeen() const { return selectionsSeen_; }

  // What the user does in the next font dialog of the host: changes the request's font and answers nonzero
  // to confirm (0: cancelled). Without a script the user cancels.
  void OnFontDialog(std::function<uint16_t(FontRequest&)> script);
  uint16_t AnswerFont(FontRequest& request);
  // The font dialogs the user saw (their sample texts), oldest first.
  const std::vector<std::u16string>& FontDialogsSeen() const { return fontsSeen_; }

  // Holds the Shift key down (or lets it go).
  void HoldShift(bool down);

  // Switches the language of the user interface (0x0409 English, 0x0C0A Spanish).
  void UseLanguage(uint16_t language);

 private:
  std::deque<uint16_t> answers_;
  std::deque<std::pair<uint16_t, std::function<void(DialogUser&)>>> dialogScripts_;
  std::map<uint16_t, std::function<void(DialogUser&)>> everyDialogScripts_;
  std::deque<std::function<uint16_t(SelectionRequest&)>> selectionScripts_;
  std::vector<uint16_t> selectionsSeen_;
  std::deque<std::function<uint16_t(FontRequest&)>> fontScripts_;
  std::vector<std::u16string> fontsSeen_;
};

}  // namespace standin
