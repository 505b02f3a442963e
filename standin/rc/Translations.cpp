#include "standin/rc/Translations.h"

#include <map>
#include <set>
#include <tuple>

namespace standin::rc {
namespace {

// A resource, independent of its language, in the order of the messages: strings by id, then dialogs by
// number, then named dialogs.
using Key = std::tuple<int, uint32_t, std::u16string>;

struct Presence {
  std::string label;  // "string 20001", "dialog 20500", "dialog OPTIONS"
  std::set<LangId> languages;
};

}  // namespace

std::vector<std::string> MissingTranslations(const ResFile& file) {
  std::set<LangId> languages;
  std::map<Key, Presence> resources;
  for (LangId language : file.Languages()) {
    if (PrimaryLanguage(language) == 0) continue;
    languages.insert(language);
    if (const auto* strings = file.Strings(language)) {
      for (const auto& entry : *strings) {
        Presence& presence = resources[Key{0, entry.first, u""}];
        presence.label = "string " + std::to_string(entry.first);
        presence.languages.insert(language);
      }
    }
  }
  for (const Resource& resource : file.Resources()) {
    if (PrimaryLanguage(resource.language) == 0 || !resource.type.isOrdinal ||
        resource.type.ordinal != kDialogType)
      continue;
    const NameOrOrdinal& name = resource.name;
    Presence& presence = resources[Key{name.isOrdinal ? 1 : 2, name.ordinal, name.text}];
    presence.label = Describe(resource);
    presence.languages.insert(resource.language);
  }
  std::vector<std::string> missing;
  for (const auto& entry : resources) {
    for (LangId language : languages) {
      if (entry.second.languages.count(language) == 0)
        missing.push_back(entry.second.label + " has no " + LanguageName(language) + " translation");
    }
  }
  return missing;
}

}  // namespace standin::rc
