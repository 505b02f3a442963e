// Questions that the user may switch off: KivAlert shows a question of the plug-in's string table in the
// library's dialog 20001 (OK, Cancel, the message, a "Do not show again." box). The answer and the box are
// remembered per question in the settings store ("CKAT" record of the question's string id, section "Dont
// Show Again Alert"), so that a question switched off in one plug-in stays off in every plug-in.
#pragma once

#include <cstdint>

#include "library/framework/KivDialog.h"

class KivAlert : public KivDialog {
 public:
  static constexpr uint16_t kDialogId = 20001;
  static constexpr uint16_t kMessage = 0;   // OK only
  static constexpr uint16_t kOkCancel = 1;  // OK and Cancel
  static constexpr uint16_t kYesNo = 4;     // Yes and No
  static constexpr uint32_t kTextBytes = 1024;

  // Reads the question's record; without one the box is clear and the answer is the default (Yes for a
  // Yes/No question, else OK).
  KivAlert(Kiv* owner, uint32_t alertId, uint16_t type, const char16_t* dialogName);
  // Writes the record back.
  ~KivAlert() override;

  uint16_t OnInitializeWindow(HWND window) override;
  void OnPreInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;

  // Whether the question is switched off with an answer that is one of its buttons (a record holding
  // anything else does not keep the question from being asked).
  bool Remembered() const;
  uint16_t DontShowAgain() const { return record_.dontShowAgain; }
  uint16_t StoredAnswer() const { return record_.answer; }
  // The button chosen in this showing: 1 OK, 2 Cancel, 6 Yes, 7 No; 0 when the window was closed otherwise.
  uint16_t Result() const { return result_; }
  uint16_t Type() const { return type_; }
  const char* Text() const { return text_; }
  // Sets the message (UTF-8), cut to 1023 bytes at a character's start.
  void SetText(const char* text);

 private:
  struct Record {
    uint16_t dontShowAgain;
    uint16_t answer;
  };
  Record record_;
  uint32_t alertId_;
  uint16_t type_;
  uint16_t result_ = 0;
  char text_[kTextBytes] = {};
};

// Asks the question of string `alertId` (a printf format for the arguments) as a modal dialog over `parent`,
// unless the user switched it off: then answers the remembered answer without showing anything. Answers the
// button chosen; a window closed without a button (its close box) counts as No for a Yes/No question, Cancel
// for OK/Cancel, OK for a message.
uint16_t ShowDontShowAgainAlert(Kiv* owner, HWND parent, uint16_t type, int32_t alertId, ...);

// When the user switched the question off: hands out the remembered answer and answers 1; else 0.
uint16_t GetDontShowAgainAnswer(Kiv* owner, uint16_t type, uint32_t alertId, uint16_t* answer);

// The answer remembered for the question whether to process the entire document when nothing is selected
// (string 20103, a Yes/No question of the plug-ins that ask it): 1 with the answer when one is remembered,
// else 0.
constexpr uint32_t kKivNoSelectionQuestion = 20103;
uint16_t LookUpDontShowAgainAnswer(Kiv* owner, uint16_t* answer);
