// FINALE.EXE fit [--language <id>] <module.fxt>...: whether the texts of the modules' dialogs, in the
// language given (English when none), fit their controls as Windows lays them out, and no two controls
// overlap. Prints one line per problem and a summary; answers 0 when every text fits. Windows only.
#pragma once

#include <string>
#include <vector>

int DialogFitCheck(const std::vector<std::string>& arguments);
