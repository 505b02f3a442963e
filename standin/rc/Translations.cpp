/*
 * Compares the languages of a resource file and reports the gaps as messages; an empty result
 * means nothing to report. MissingTranslations gathers, for each string and dialog, the languages
 * that have it and holds them against the languages found in the file. UntranslatedStrings looks
 * for texts that equal the US English ones yet contain words to translate.
 */
#include "standin/rc/Translations.h"

#include <map>
#include <set>
#include <tuple>

namespace standin::rc {
namespace {

// A resource, independent of its language, in the order of the messages: strings by id, then dialogs by
// number, then named dialogs.
using Key = std::tuple<int, uint32_t, std::u16string>;

// What is known of one Key: its name for the messages and the languages it was found in.
struct Presence {
  std::string label;  // "string 20001", "dialog 20500", "dialog OPTIONS"
  std::set<LangId> languages;
};

}  // namespace

std::vector<std::string> MissingTranslations(const ResFile& file) {
  std::set<LangId> languages;
  std::map<Key, Presence> resources;
  for (LangId language : file.Languages()) {
    // Neutral resources are left out on both sides: they neither need translations nor count as
    // one.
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
    // The leading 1 or 2 sorts numbered dialogs before named ones and keeps both apart from
    // strings, which use 0.
    Presence& presence = resources[Key{name.isOrdinal ? 1 : 2, name.ordinal, name.text}];
    presence.label = Describe(resource);
    presence.languages.insert(resource.language);
  }
  std::vector<std::string> missing;
  for (const auto& entry : resources) {
    // A file with a single language yields no message, since each entry has at least the language
    // that created it.
    for (LangId language : languages) {
      if (entry.second.languages.count(language) == 0)
        missing.push_back(entry.second.label + " has no " + LanguageName(language) + " translation");
    }
  }
  return missing;
}

namespace {

// Whether `text` holds a word of three or more ASCII letters that is not one of `names`.
bool HoldsWordsToTranslate(const std::u16string& text, const std::set<std::u16string>& names) {
  std::u16string word;
  // In "Ctrl+F", "Ctrl" counts unless it is in `names`, and "F" is too short to count.
  const auto counts = [&] { return word.size() >= 3 && names.count(word) == 0; };
  for (char16_t c : text) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      word += c;
      continue;
    }
    if (counts()) return true;
    word.clear();
  }
  // The last word may end with the text, with no other character after it to trigger the test in
  // the loop.
  return counts();
}

}  // namespace

std::vector<std::string> UntranslatedStrings(const ResFile& file, LangId language,
                                             const std::vector<std::u16string>& kept) {
  // Strings() has no fallback, so the comparison needs a 0x0409 table. Asking for 0x0409 itself
  // would compare the table with itself.
  const auto* english = file.Strings(0x0409);
  const auto* translated = file.Strings(language);
  if (!english || !translated) return {};
  const std::set<std::u16string> words(kept.begin(), kept.end());
  std::vector<std::string> untranslated;
  for (const auto& [id, text] : *translated) {
    const auto original = english->find(id);
    if (original == english->end() || original->second != text || words.count(text) ||
        !HoldsWordsToTranslate(text, words))
      continue;
    std::string utf8;
    // The message stays ASCII: each UTF-16 unit beyond it becomes one question mark.
    for (char16_t c : text) utf8 += c < 0x80 ? static_cast<char>(c) : '?';
    untranslated.push_back("string " + std::to_string(id) + " is English in " + LanguageName(language) +
                           ": \"" + utf8 + "\"");
  }
  return untranslated;
}

}  // namespace standin::rc
