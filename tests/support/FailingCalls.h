// The host functions whose answer can say that the host couldn't: every function of the interface that
// answers something. The failure tests (of the plug-ins' commands and of the library's operations) fail each
// call of these in turn, less the questions a host always answers, which each test takes away.
#pragma once

#include <set>
#include <string>

namespace kivtest {

std::set<std::string> FunctionsWithAnAnswer();

}  // namespace kivtest
