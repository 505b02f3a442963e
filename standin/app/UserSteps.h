// The scripted user of kivhost's commands: the steps a user takes with the plug-ins' windows and dialogs
// (options of a run, lines of a script), read from text and played against the stand-in host, and what the
// commands share (texts, files, the language, the registry, the report of what the host saw).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "standin/host/Host.h"

namespace kivhost {

// Exit statuses: a command line (or script) that can't be read, and a run that failed.
constexpr int kUnreadable = 2;
constexpr int kFailed = 1;
constexpr int kSucceeded = 0;

std::string Utf8(const std::u16string& text);
std::u16string Utf16(const std::string& text);
// A file named in UTF-8 (the arguments are UTF-8 on both builds).
std::filesystem::path PathOf(const std::string& utf8);
std::string FileName(const std::string& path);
std::string Quoted(const std::string& text);

// The program's usage on stderr (kivhost.cpp); answers kUnreadable.
int Usage();
// A command line that can't be read: what is wrong, then the usage.
int Unreadable(const std::string& what);
// A run that failed: why.
int Failed(const std::string& why);
// What an option (and a step of a script, without "--") takes; empty for a name that is neither.
std::string Takes(const std::string& option);

// The language of a --language option: 0x0409 for "en", 0x0C0A for "es", 0 for anything else.
uint16_t ParseLanguage(const std::string& name);
// The user's language: the one asked for, else the system's.
void UseLanguage(standin::Host& host, uint16_t asked);
// Seeds the registry from a file, when one is given.
bool SeedRegistry(const std::string& file);

// What the user does, in order. The steps from kDocument on are a working day's (kivhost day): which
// document is in front, what is selected, which menu item is chosen, the answers to the questions to come,
// Edit > Undo and the view.
struct Step {
  enum Kind {
    kWait,
    kPress,
    kShow,
    kMenuEvent,
    kTick,
    kUntick,
    kType,
    kChoose,
    kOn,
    kReselect,
    kDocument,
    kSelect,
    kMenu,
    kAnswer,
    kUndo,
    kPageView
  } kind;
  uint32_t number = 0;  // the milliseconds, the dialog, the command, the document, the item or the answer
  int32_t control = 0;  // of the steps that act on a control; kMenu: 1 when Shift is held
  std::string text;  // what kType types and kChoose chooses; kReselect's and kSelect's region; kMenu's module
  std::vector<Step> actions;  // kOn: what the user does in that dialog (their number is the dialog)
  std::string source;         // where the step was given, for a report that names it

  bool OfADay() const { return kind >= kDocument; }
};

bool ParseNumber(const std::string& text, uint32_t* number);
std::string Trimmed(const std::string& text);
// One step: its name (without "--") and its argument; a working day's steps only when `day`. False, with
// what is wrong, when it can't be read.
bool ParseStep(const std::string& name, const std::string& argument, const std::string& source, bool day,
               std::vector<Step>* steps, std::string* error);
// The steps of a script file, one a line; blank lines and lines beginning with "#" are passed over. Any
// readable file is taken, a pipe too; only a path that isn't there is "no such script file".
bool ReadScript(const std::string& file, bool day, std::vector<Step>* steps, std::string* error);

// Plays one of the steps that act on windows and dialogs (not a day's own).
void Perform(standin::Host& host, const Step& step);

// Prints the alerts shown and the undoable edits ended, then the violations, from where the last report
// (with the same mark) left off.
struct ReportMark {
  std::size_t alerts = 0, edits = 0, violations = 0;
  std::vector<std::u16string> open;  // the edits started and not yet ended
};
void Report(const standin::Host& host, ReportMark* mark);
void Report(const standin::Host& host);

}  // namespace kivhost
