// FINALE.EXE fit [--language <id>] <module.fxt>...: whether the texts of the modules' dialogs, in the
// language given (English when none), fit their controls as Windows lays them out, and no two controls
// overlap. Prints one line per problem and a summary; answers 0 when every text fits. Windows only.
//
// The same check of a dialog on the screen (DialogOnScreenProblems) measures the texts a plug-in set at run
// time: FINALE.EXE run --fit applies it to every dialog a plug-in shows, after each step of the user.
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"

int DialogFitCheck(const std::vector<std::string>& arguments);

// What doesn't fit in the dialog as it is now, each problem a line that begins with `where`.
std::vector<std::string> DialogOnScreenProblems(HWND dialog, const std::string& where);
