// The build's check that a module's resources are complete in every language it ships.
#pragma once

#include <string>
#include <vector>

#include "standin/rc/ResFile.h"

namespace standin::rc {

// One message per string or dialog that a language has and another lacks: "string 22003 has no Spanish
// (0x0C0A) translation", "dialog OPTIONS has no English (0x0409) translation". Neutral resources serve
// every language and are not compared.
std::vector<std::string> MissingTranslations(const ResFile& file);

}  // namespace standin::rc
