// The resources of one module as its resource script (.rc) declares them: string tables and dialog
// templates, per language. The script is read after the C preprocessor has run over it, so macros are
// already numbers and `# <line> "<file>"` markers tell where each line came from.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin::rc {

// MAKELANGID(primary, sub): the primary language in the low 10 bits, the sublanguage above.
using LangId = uint16_t;

constexpr LangId PrimaryLanguage(LangId language) {
  return static_cast<LangId>(language & 0x3FF);
}

struct Control {
  std::string keyword;         // the statement that made it: "LTEXT", "PUSHBUTTON", "CONTROL", ...
  std::u16string text;         // its text; "#<n>" for an ICON/CONTROL that names a resource by number
  int32_t id = 0;              // in a DIALOG (not DIALOGEX) template ids are 16-bit: -1 reads as 65535
  std::u16string windowClass;  // "Button", "Edit", "Static", ... or the class given to CONTROL as written
  uint32_t style = 0;          // final style bits, the statement's defaults included
  uint32_t exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint32_t helpId = 0;
};

struct Dialog {
  uint32_t id = 0;      // numeric id; 0 for a named dialog
  std::u16string name;  // the name of a named dialog
  LangId language = 0;
  bool extended = false;  // DIALOGEX
  uint32_t style = 0, exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t helpId = 0;  // DIALOGEX only
  std::u16string caption;
  std::u16string fontName;
  uint16_t fontSize = 0, fontWeight = 0;
  uint8_t fontItalic = 0, fontCharset = 0;
  std::u16string windowClass;  // CLASS; "#<n>" when given as a number
  std::u16string menu;         // MENU; "#<n>" when given as a number
  std::vector<Control> controls;
  std::string source;  // "<file>:<line>" of the statement that declared it
};

class ResourceScript {
 public:
  // Parses one preprocessed script and adds what it holds. On failure answers false, adds nothing and
  // sets *error (when given) to "<file>:<line>: <what>", the place taken from the preprocessor's line
  // markers (`sourceName` names the text before the first marker). Never throws.
  bool Parse(std::string_view text, std::string* error);
  bool Parse(std::string_view text, std::string* error, std::string_view sourceName);

  // Lookup with language fallback: the preferred language, then LANG_NEUTRAL, then English, then any
  // (lowest language id first). A language matches by its primary language, an exact match first: a
  // Spanish request finds a 0x0C0A or 0x040A block.
  const std::u16string* FindString(uint32_t id, LangId preferred) const;
  const Dialog* FindDialog(uint32_t id, LangId preferred) const;
  const Dialog* FindDialog(std::u16string_view name, LangId preferred) const;  // case-insensitive

  // Every language that has resources, ascending (empty only when out of memory).
  std::vector<LangId> Languages() const;
  // A language's string table, or null when it has none; exact language only.
  const std::map<uint32_t, std::u16string>* Strings(LangId exact) const;
  // "<file>:<line>" where a language's string is defined, or null.
  const std::string* StringSource(uint32_t id, LangId exact) const;
  const std::vector<Dialog>& Dialogs() const { return dialogs_; }

 private:
  friend class RcParser;

  std::map<LangId, std::map<uint32_t, std::u16string>> strings_;
  std::map<std::pair<LangId, uint32_t>, std::string> stringSources_;
  std::vector<Dialog> dialogs_;
};

}  // namespace standin::rc
