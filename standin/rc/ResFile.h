// A module's compiled resources, as the resource compiler writes them (`windres -O res`, the .res format),
// read without trusting a byte of them. Little-endian; text is UTF-16.
//
// The file is a sequence of resources, each a header and its data, each starting on a 4-byte boundary:
//
//   DWORD DataSize         the bytes of data after the header
//   DWORD HeaderSize       the bytes of the header, these two fields included
//   TYPE, NAME             each WORD 0xFFFF and a WORD ordinal, or a 0-terminated string
//                          (then padding to a 4-byte boundary)
//   DWORD DataVersion, WORD MemoryFlags, WORD LanguageId, DWORD Version, DWORD Characteristics
//   the data               (then padding to a 4-byte boundary)
//
// A 32-bit file begins with an empty resource (type 0, name 0, no data); an empty file holds no resources.
// A language is MAKELANGID(primary, sublanguage): the primary language in the low 10 bits.
//
// String tables (type 6) come in blocks of 16 strings: block n (its name, an ordinal from 1 to 4096) holds
// the strings (n - 1) * 16 to (n - 1) * 16 + 15 of its language, each a WORD count of UTF-16 units and the
// units, without a terminator; a count of 0 is a string the table lacks. Dialogs (type 5) are dialog
// templates (DialogTemplate.h).
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "standin/rc/ByteReader.h"

namespace standin::rc {

using LangId = uint16_t;

constexpr LangId PrimaryLanguage(LangId language) {
  return static_cast<LangId>(language & 0x3FF);
}

// "English (0x0409)", "Spanish (0x0C0A)", or "language 0x0407" for one without a name here.
std::string LanguageName(LangId language);

constexpr uint16_t kDialogType = 5;
constexpr uint16_t kStringType = 6;

struct Resource {
  NameOrOrdinal type;
  NameOrOrdinal name;
  LangId language = 0;
  std::vector<uint8_t> data;
};

// "dialog 20500", "dialog OPTIONS", "string block 1307", "resource 16 24".
std::string Describe(const Resource& resource);

class ResFile {
 public:
  // Reads a whole file, checking every header, every string table and every dialog template. On failure
  // answers false, keeps what it held before and sets *error (when given) to what is wrong and where, e.g.
  // "resource at byte 760: its data (300 bytes) runs past the end of the file" or "dialog 20500 in
  // Spanish (0x0C0A): control 2's text runs past the end of the template (byte 96)". Never throws.
  bool Read(std::span<const uint8_t> bytes, std::string* error);

  // Lookup with language fallback: the preferred language, then one of the same primary language, then
  // LANG_NEUTRAL, then English, then any (the lowest language first). A Spanish request (0x0C0A) finds
  // a 0x040A dialog when no 0x0C0A one exists.
  const std::u16string* FindString(uint32_t id, LangId preferred) const;
  const Resource* FindDialog(uint32_t id, LangId preferred) const;
  const Resource* FindDialog(std::u16string_view name, LangId preferred) const;  // ignoring case

  const std::vector<Resource>& Resources() const { return resources_; }
  // Every language that has resources, ascending.
  std::vector<LangId> Languages() const;
  // A language's strings, or null when it has none; that exact language only.
  const std::map<uint32_t, std::u16string>* Strings(LangId exact) const;

 private:
  std::vector<Resource> resources_;
  std::map<LangId, std::map<uint32_t, std::u16string>> strings_;
};

}  // namespace standin::rc
