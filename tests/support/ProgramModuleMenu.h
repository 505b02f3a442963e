// The menu items of a program that is a module itself (tests/support/ProgramModuleEntries.cpp): one item "B"
// unless a test gives the texts of its items (cleared: "B" again).
#pragma once

#include <string>
#include <vector>

namespace kivtest {

void SetProgramMenuTexts(std::vector<std::u16string> texts);

}  // namespace kivtest
