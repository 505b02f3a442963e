#include "standin/rc/Translations.h"

#include <map>
#include <set>
#include <tuple>

#include "standin/rc/RcEncoding.h"

namespace standin::rc {
namespace {

// A resource, independent of its language: (0 string / 1 dialog, id, upper-cased name).
using Key = std::tuple<int, uint32_t, std::u16string>;

struct Presence {
  std::set<LangId> languages;
  std::string label;   // "string 20001", "dialog 20500", "dialog Options"
  std::string source;  // where the first language that has it defines it
};

std::u16string UpperName(std::u16string name) {
  for (char16_t& c : name) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return name;
}

}  // namespace

std::string LanguageName(LangId language) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) hex.push_back(kHex[(language >> shift) & 15]);
  switch (PrimaryLanguage(language)) {
    case 0x09:
      return "English (" + hex + ")";
    case 0x0A:
      return "Spanish (" + hex + ")";
    default:
      return "language " + hex;
  }
}

std::vector<std::string> MissingTranslations(const ResourceScript& script) {
  std::set<LangId> languages;
  std::map<Key, Presence> resources;
  for (LangId language : script.Languages()) {
    if (PrimaryLanguage(language) == 0) continue;
    languages.insert(language);
    if (const auto* strings = script.Strings(language)) {
      for (const auto& [id, text] : *strings) {
        Presence& presence = resources[Key{0, id, u""}];
        if (presence.languages.empty()) {
          const std::string* source = script.StringSource(id, language);
          presence.label = "string " + std::to_string(id);
          presence.source = source ? *source : std::string();
        }
        presence.languages.insert(language);
      }
    }
  }
  for (const Dialog& dialog : script.Dialogs()) {
    if (PrimaryLanguage(dialog.language) == 0) continue;
    Presence& presence = resources[Key{1, dialog.id, UpperName(dialog.name)}];
    if (presence.languages.empty()) {
      presence.label = "dialog " + (dialog.name.empty() ? std::to_string(dialog.id) : ToUtf8(dialog.name));
      presence.source = dialog.source;
    }
    presence.languages.insert(dialog.language);
  }
  std::vector<std::string> missing;
  for (const auto& entry : resources) {
    const Presence& presence = entry.second;
    for (LangId language : languages) {
      if (presence.languages.count(language) == 0) {
        missing.push_back(presence.source + ": " + presence.label + " has no " + LanguageName(language) +
                          " translation");
      }
    }
  }
  return missing;
}

}  // namespace standin::rc
