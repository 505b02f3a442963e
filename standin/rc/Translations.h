// The build's check that a module's resources are complete in every language it ships.
#pragma once

#include <string>
#include <vector>

#include "standin/rc/ResourceScript.h"

namespace standin::rc {

// "English (0x0409)", "Spanish (0x0C0A)", or "language 0x0407" for one without a name here.
std::string LanguageName(LangId language);

// One message per string id or dialog that a non-neutral language has and another non-neutral language
// lacks: "<file>:<line>: string 22003 has no Spanish (0x0C0A) translation", the place being where the
// resource is defined. Neutral resources serve every language and are not compared.
std::vector<std::string> MissingTranslations(const ResourceScript& script);

}  // namespace standin::rc
