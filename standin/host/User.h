// The scripted user: the answers the user will give, in order, and what the user holds down.
#pragma once

#include <cstdint>
#include <deque>

namespace standin {

class User {
 public:
  // The button the user will press at the next alert (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7). Without a
  // scripted answer the user presses the alert's default: OK, or Yes for a question.
  void Answer(uint16_t button) { answers_.push_back(button); }
  uint16_t NextAnswer(uint16_t kind);
  bool HasAnswers() const { return !answers_.empty(); }

  // Holds the Shift key down (or lets it go).
  void HoldShift(bool down);

  // Switches the language of the user interface (0x0409 English, 0x0C0A Spanish).
  void UseLanguage(uint16_t language);

 private:
  std::deque<uint16_t> answers_;
};

}  // namespace standin
