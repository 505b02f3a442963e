// kivhost day: a user's working day with several plug-ins loaded at once (see kivhost.cpp).
#pragma once

#include <string>
#include <vector>

namespace kivhost {

// The arguments after "day"; answers the program's exit status.
int Day(const std::vector<std::string>& arguments);

}  // namespace kivhost
