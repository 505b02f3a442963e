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

// One message per string whose text in `language` is the English one word for word although it holds words
// to translate ("string 21452 is English in Spanish (0x0C0A): \"Find...\""). A text found whole in `kept`
// doesn't count, nor do words of fewer than three letters or found in `kept` (names, and words both
// languages write alike).
std::vector<std::string> UntranslatedStrings(const ResFile& file, LangId language,
                                             const std::vector<std::u16string>& kept);

}  // namespace standin::rc
