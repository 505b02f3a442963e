/*
 * Searches C++ sources with regular expressions for public member functions that write more than
 * once. Each file is first reduced by CodeOnly, so that comments and literals can't match; headers
 * then give the set of public names and source files the bodies, both under "Class::Method". The
 * two are joined only when the whole tree is read, since a header may be visited after its source
 * file. Closing finds the ends of classes, parameter lists and bodies by counting brackets.
 */
#include "tests/library/failures/WritingOperations.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <utility>

namespace kivtest::failures {
namespace writing_operations {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text without its comments, and its string and character literals emptied (their braces and names are
// not code).
std::string CodeOnly(const std::string& text) {
  std::string code;
  code.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '/' && next == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      // The loop stopped on the line's end, which the outer step passes over, so it is put back
      // here: CollectDefinitions looks for line starts.
      code += '\n';
    } else if (c == '/' && next == '*') {
      i += 2;
      while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) {
        if (text[i] == '\n') code += '\n';
        ++i;
      }
      ++i;
    } else if (c == '"' || c == '\'') {
      code += c;
      // A backslash takes the next character with it, so an escaped quote doesn't end the literal.
      for (++i; i < text.size() && text[i] != c; ++i)
        if (text[i] == '\\') ++i;
      code += c;
    } else {
      code += c;
    }
  }
  return code;
}

// The position of the bracket that closes the one at `open` (the text's end when none does).
std::size_t Closing(const std::string& code, std::size_t open, char opening, char closing) {
  int depth = 0;
  for (std::size_t i = open; i < code.size(); ++i) {
    if (code[i] == opening) ++depth;
    if (code[i] == closing && --depth == 0) return i;
  }
  return code.size();
}

// The public member functions of every class a header declares, as "Class::Method".
void CollectPublic(const std::string& code, std::set<std::string>& members) {
  // A forward declaration doesn't match, as no semicolon may stand between the name and the brace.
  static const std::regex classHead(R"(\b(class|struct)\s+(Kiv\w+)[^;{(]*\{)");
  static const std::regex item(R"(\{|\}|\b(public|private|protected)\s*:|\b(~?\w+)\s*\()");
  for (std::sregex_iterator head(code.begin(), code.end(), classHead), end; head != end; ++head) {
    const std::string name = (*head)[2];
    const std::size_t open = head->position() + head->length() - 1;
    const std::size_t close = Closing(code, open, '{', '}');
    const std::string body = code.substr(open + 1, close - open - 1);
    std::string access = (*head)[1] == "struct" ? "public" : "private";
    int depth = 0;
    // Only names at depth 0 belong to the class itself; those inside an inline body or a nested
    // type lie deeper and are passed over.
    for (std::sregex_iterator it(body.begin(), body.end(), item); it != end; ++it) {
      const std::string token = it->str();
      if (token == "{") {
        ++depth;
      } else if (token == "}") {
        --depth;
      } else if (depth == 0 && (*it)[1].matched) {
        access = (*it)[1];
      } else if (depth == 0 && access == "public") {
        members.insert(name + "::" + (*it)[2].str());
      }
    }
  }
}

struct Definition {
  std::string file;
  std::string body;
};

// The member functions a source file defines, by "Class::Method" (the first definition of a name: overloads
// share their entry).
void CollectDefinitions(const std::string& code, const std::string& file,
                        std::map<std::string, Definition>& definitions) {
  static const std::regex head(R"(\b(Kiv\w+)::(~?\w+)\s*\()");
  static const std::regex notADefinition(R"([=(,!]|\breturn\b|\.|->)");
  std::size_t after = 0;
  for (std::sregex_iterator it(code.begin(), code.end(), head), end; it != end; ++it) {
    const std::size_t at = it->position();
    // A qualified call inside a body already taken is no definition.
    if (at < after) continue;
    const std::size_t lineStart = code.rfind('\n', at) == std::string::npos ? 0 : code.rfind('\n', at) + 1;
    // What stands before the name on its line tells a call from a definition: "return KivA::B(x);"
    // is dropped for its return, while "int KivA::B(int x) {" is kept.
    if (std::regex_search(code.substr(lineStart, at - lineStart), notADefinition)) continue;
    const std::size_t parameters = Closing(code, at + it->length() - 1, '(', ')');
    std::size_t brace = parameters;
    while (brace < code.size() && code[brace] != '{' && code[brace] != ';') ++brace;
    // A semicolon before any brace means a declaration or a plain call.
    if (brace >= code.size() || code[brace] == ';') continue;
    const std::size_t close = Closing(code, brace, '{', '}');
    after = close;
    definitions.emplace((*it)[1].str() + "::" + (*it)[2].str(),
                        Definition{file, code.substr(brace, close - brace + 1)});
  }
}

}  // namespace

std::set<WritingOperation> ScanWritingOperations(const std::string& libraryDir) {
  using namespace writing_operations;
  std::set<std::string> members;
  std::map<std::string, Definition> definitions;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(libraryDir)) {
    const std::filesystem::path& path = entry.path();
    const std::string code = CodeOnly(ReadFile(path));
    if (path.extension() == ".h") CollectPublic(code, members);
    if (path.extension() == ".cpp")
      CollectDefinitions(code, std::filesystem::relative(path, libraryDir).generic_string(), definitions);
  }
  // The names match from the start of a word, so "CommitInParts(" counts and "AutoSave(" doesn't.
  static const std::regex write(
      R"(\b(FX_SaveEData|FX_CreateEData|FX_DeleteEData|FX_SaveTGF|FX_DeleteEXENTRY|FX_InsertEXENTRY|)"
      R"(FX_InsertMeasures|FX_DeleteMeasures|FX_ReduceEntries|FX_RebeamRegion|)"
      R"((Commit|Save|Delete|Create|Insert)\w*)\s*\()");
  static const std::regex loop(R"(\b(for|while)\s*\()");
  std::set<WritingOperation> operations;
  for (const auto& [member, definition] : definitions) {
    // A name that no header declares public is left out, which drops private helpers.
    if (!members.count(member)) continue;
    const std::string& body = definition.body;
    const auto writes = static_cast<int>(
        std::distance(std::sregex_iterator(body.begin(), body.end(), write), std::sregex_iterator()));
    const bool inLoop = std::regex_search(body, loop);
    // One write in a loop can run many times and so counts like two; a body with one write and no
    // loop is left out.
    if (writes >= 2 || (writes == 1 && inLoop)) {
      const std::size_t split = member.find("::");
      operations.insert({member.substr(0, split), member.substr(split + 2), definition.file, writes, inLoop});
    }
  }
  return operations;
}

}  // namespace kivtest::failures
