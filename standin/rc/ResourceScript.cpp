/*
 * Keeps the strings and dialogs that parsed scripts declare and looks them up by id or name and by
 * language. Parse hands RcParser a copy of the object to add to and moves the copy back on
 * success, so several scripts can be parsed in turn and their contents add up. FindString and
 * FindDialog weigh the candidates with Rank and Better, while Strings and StringSource take the
 * exact language. The pointers they return point into the object and don't outlast the next
 * successful Parse.
 */
#include "standin/rc/ResourceScript.h"

#include <algorithm>
#include <new>
#include <set>

#include "standin/rc/RcLexer.h"
#include "standin/rc/RcParser.h"

namespace standin::rc {
namespace {

constexpr LangId kLangNeutral = 0x00;
constexpr LangId kLangEnglish = 0x09;

// How well a resource's language answers a request: lower is better.
int Rank(LangId language, LangId preferred) {
  // For a request of 0x0C0A: 0x0C0A ranks 0, 0x040A ranks 1, 0x0000 ranks 2, 0x0409 ranks 3 and
  // 0x0407 ranks 4.
  if (language == preferred) return 0;
  if (PrimaryLanguage(language) == PrimaryLanguage(preferred)) return 1;
  if (PrimaryLanguage(language) == kLangNeutral) return 2;
  if (PrimaryLanguage(language) == kLangEnglish) return 3;
  return 4;
}

// True when `language` answers the request better than `best` (ties go to the lower language id).
bool Better(LangId language, const LangId* best, LangId preferred) {
  if (best == nullptr) return true;
  const int rank = Rank(language, preferred);
  const int bestRank = Rank(*best, preferred);
  return rank < bestRank || (rank == bestRank && language < *best);
}

// Case is ignored for ASCII letters alone. The size test also keeps std::equal from reading past
// the end of b.
bool SameName(std::u16string_view a, std::u16string_view b) {
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

template <typename Matches>
const Dialog* BestDialog(const std::vector<Dialog>& dialogs, LangId preferred, Matches matches) {
  const Dialog* best = nullptr;
  for (const Dialog& dialog : dialogs) {
    if (matches(dialog) && Better(dialog.language, best ? &best->language : nullptr, preferred))
      best = &dialog;
  }
  return best;
}

}  // namespace

bool ResourceScript::Parse(std::string_view text, std::string* error) {
  return Parse(text, error, "<script>");
}

bool ResourceScript::Parse(std::string_view text, std::string* error, std::string_view sourceName) {
  try {
    ResourceScript staged = *this;  // all or nothing: a failed parse leaves this unchanged
    // The parser is a friend and writes straight into the private members of the copy; it reports
    // failure by throwing.
    RcParser(text, sourceName, &staged).Run();
    *this = std::move(staged);
    return true;
  } catch (RcError& failure) {
    // Caught by non-const reference so that the message, which already carries its place, can be
    // moved out.
    if (error != nullptr) *error = std::move(failure.message);
  } catch (const std::bad_alloc&) {
    if (error != nullptr) *error = std::string(sourceName) + ": out of memory";
  } catch (...) {
    if (error != nullptr) *error = std::string(sourceName) + ": unexpected failure";
  }
  return false;
}

const std::u16string* ResourceScript::FindString(uint32_t id, LangId preferred) const {
  const std::u16string* found = nullptr;
  const LangId* foundLanguage = nullptr;
  for (const auto& [language, table] : strings_) {
    const auto entry = table.find(id);
    // Tables without this id are passed over, so the fallback is decided string by string.
    if (entry != table.end() && Better(language, foundLanguage, preferred)) {
      found = &entry->second;
      foundLanguage = &language;
    }
  }
  return found;
}

const Dialog* ResourceScript::FindDialog(uint32_t id, LangId preferred) const {
  // A named dialog has id 0, so without the test of the name a request for 0 could find one.
  return BestDialog(dialogs_, preferred, [id](const Dialog& d) { return d.name.empty() && d.id == id; });
}

const Dialog* ResourceScript::FindDialog(std::u16string_view name, LangId preferred) const {
  // Numbered dialogs have an empty name; leaving them out keeps an empty request from matching
  // them.
  return BestDialog(dialogs_, preferred,
                    [name](const Dialog& d) { return !d.name.empty() && SameName(d.name, name); });
}

std::vector<LangId> ResourceScript::Languages() const {
  try {
    std::set<LangId> languages;
    for (const auto& [language, table] : strings_) {
      // A table without strings doesn't count, which keeps this in step with Strings(), null for
      // such a table.
      if (!table.empty()) languages.insert(language);
    }
    for (const Dialog& dialog : dialogs_) languages.insert(dialog.language);
    return {languages.begin(), languages.end()};
  } catch (const std::bad_alloc&) {
    return {};
  }
}

const std::map<uint32_t, std::u16string>* ResourceScript::Strings(LangId exact) const {
  const auto table = strings_.find(exact);
  return table == strings_.end() || table->second.empty() ? nullptr : &table->second;
}

const std::string* ResourceScript::StringSource(uint32_t id, LangId exact) const {
  // The sources are kept in a map of their own, keyed by language and id together, with no
  // fallback.
  const auto source = stringSources_.find({exact, id});
  return source == stringSources_.end() ? nullptr : &source->second;
}

}  // namespace standin::rc
