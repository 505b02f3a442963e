// kivrc: the build's resource tool for the stand-in build, on the resources that windres compiled.
//   kivrc embed <module.res> <out.cpp>   check the resources and write them into a C++ source as bytes
//   kivrc dump <module.res>              list each language's strings and dialogs
// Resources that do not read, or that lack a translation, fail the build.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "standin/rc/DialogTemplate.h"
#include "standin/rc/EmbedSource.h"
#include "standin/rc/RcEncoding.h"
#include "standin/rc/ResFile.h"
#include "standin/rc/Translations.h"

namespace {

using standin::rc::Control;
using standin::rc::Dialog;
using standin::rc::LangId;
using standin::rc::ResFile;
using standin::rc::Resource;

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  // Binary mode matters on Windows, where text mode would translate line ends and so change the
  // bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes beside the target and renames, so that a failed run leaves no half-written source behind.
bool WriteFile(const std::string& path, const std::string& text) {
  // Being in the target's directory, the temporary file can be renamed without crossing file
  // systems.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a full disk may show up only now. The one test below also
    // covers a failed open and a failed write, as the stream keeps its error state.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Hands back the raw bytes beside the parsed file because Embed writes out the former and checks
// the latter. It prints its own errors, so callers just return 1.
bool Load(const std::string& path, std::vector<uint8_t>* bytes, ResFile* file) {
  if (!ReadFile(path, bytes)) {
    std::cerr << "kivrc: cannot read " << path << "\n";
    return false;
  }
  std::string error;
  if (!file->Read(*bytes, &error)) {
    std::cerr << path << ": " << error << "\n";
    return false;
  }
  return true;
}

bool IsDialog(const Resource& resource) {
  return resource.type.isOrdinal && resource.type.ordinal == standin::rc::kDialogType;
}

// The output is written last, after the resources have been read and compared, so a refused input
// leaves an existing output untouched.
int Embed(const std::string& input, const std::string& output) {
  std::vector<uint8_t> bytes;
  ResFile file;
  if (!Load(input, &bytes, &file)) return 1;
  for (const Resource& resource : file.Resources()) {
    // This is a warning and doesn't change the exit code.
    if (IsDialog(resource) && !resource.name.isOrdinal) {
      std::cerr << input << ": warning: " << standin::rc::Describe(resource)
                << " has a name, not a number (an undefined macro?)\n";
    }
  }
  const auto missing = standin::rc::MissingTranslations(file);
  // Prints the whole list before failing, so that one run shows every gap.
  for (const std::string& message : missing) std::cerr << input << ": " << message << "\n";
  if (!missing.empty()) return 1;
  // Embeds the bytes as they were read, not a form rebuilt from the parsed file.
  if (!WriteFile(output, standin::rc::EmbedSource(bytes))) {
    std::cerr << "kivrc: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

// Escapes quotes, backslashes and control characters, so a text with line breaks still takes one
// line of the dump.
std::string Quoted(std::u16string_view text) {
  std::string out = "\"";
  for (char c : standin::rc::ToUtf8(text)) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative; they would pass the test for
    // control characters and give a bad index into kHex.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      // Two digits, high half first: 0x1B gives 1 and 11, written \x1B.
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      // The bytes of a multi-byte UTF-8 character come through here unchanged.
      out += c;
    }
  }
  return out + "\"";
}

std::string Hex32(uint32_t value) {
  // The text takes 11 bytes: "0x", eight digits and the terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", value);
  return buffer;
}

// Position first, then size: 7, 7, 186, 95 gives "7,7 186x95".
std::string Rect(int x, int y, int cx, int cy) {
  return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(cx) + "x" + std::to_string(cy);
}

void DumpDialog(const Resource& resource) {
  // ResFile keeps dialogs as template bytes, so the fields have to be decoded again for printing.
  Dialog d;
  standin::rc::ReadDialogTemplate(resource.data, &d, nullptr);  // the file has been read: it reads
  std::cout << "  " << standin::rc::Describe(resource) << (d.extended ? " (DIALOGEX) " : " (DIALOG) ")
            << Quoted(d.caption) << " " << Rect(d.x, d.y, d.cx, d.cy) << " style " << Hex32(d.style)
            << " exstyle " << Hex32(d.exStyle);
  if (!d.fontName.empty()) std::cout << " font " << d.fontSize << " " << Quoted(d.fontName);
  std::cout << "\n";
  for (const Control& c : d.controls) {
    std::cout << "    control " << c.id << " " << standin::rc::ToUtf8(c.windowClass) << " " << Quoted(c.text)
              << " " << Rect(c.x, c.y, c.cx, c.cy) << " style " << Hex32(c.style);
    // The extended style and the help id are printed when they aren't 0, which keeps ordinary
    // controls short.
    if (c.exStyle != 0) std::cout << " exstyle " << Hex32(c.exStyle);
    if (c.helpId != 0) std::cout << " help " << c.helpId;
    std::cout << "\n";
  }
}

int Dump(const std::string& input) {
  std::vector<uint8_t> bytes;
  ResFile file;
  if (!Load(input, &bytes, &file)) return 1;
  // Goes through the resource list once per language, so the output is grouped by language, with
  // strings by ascending id and dialogs in file order. A language whose resources are of other
  // types gets a heading with nothing below it.
  for (LangId language : file.Languages()) {
    std::cout << standin::rc::LanguageName(language) << "\n";
    if (const auto* strings = file.Strings(language)) {
      for (const auto& [id, value] : *strings) std::cout << "  STRING " << id << " " << Quoted(value) << "\n";
    }
    for (const Resource& resource : file.Resources()) {
      if (resource.language == language && IsDialog(resource)) DumpDialog(resource);
    }
  }
  return 0;
}

int Usage() {
  std::cerr << "usage: kivrc embed <module.res> <out.cpp>\n"
               "       kivrc dump <module.res>\n";
  // 2 tells a wrong command line from a failed run, which gives 1.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Without arguments the command is empty and falls through to the usage text.
    const std::string_view command = argc > 1 ? argv[1] : "";
    // The count has to match exactly, so surplus arguments bring up the usage text instead of
    // being ignored.
    if (command == "embed" && argc == 4) return Embed(argv[2], argv[3]);
    if (command == "dump" && argc == 3) return Dump(argv[2]);
    return Usage();
  } catch (...) {
    // Whatever escapes from a command, such as running out of memory, ends as exit code 1 instead
    // of terminating the program.
    std::cerr << "kivrc: unexpected failure\n";
    return 1;
  }
}
