#include "tests/library/failures/ProgramFunctions.h"

#include <cxxabi.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace kivtest::failures {
namespace program_functions {

// The program's file mapped, with its symbol table and the address it was loaded at.
struct Program {
  const uint8_t* image = nullptr;
  std::size_t size = 0;
  const Elf64_Sym* symbols = nullptr;
  std::size_t count = 0;
  const char* names = nullptr;
  uintptr_t bias = 0;
};

int FirstObject(dl_phdr_info* info, std::size_t, void* data) {
  *static_cast<uintptr_t*>(data) = info->dlpi_addr;
  return 1;  // the program itself comes first
}

const Program& TheProgram() {
  static const Program program = [] {
    Program p;
    const int file = open("/proc/self/exe", O_RDONLY);
    struct stat status {};
    if (file < 0 || fstat(file, &status) != 0) return p;
    void* mapped = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, file, 0);
    close(file);
    if (mapped == MAP_FAILED) return p;
    p.image = static_cast<const uint8_t*>(mapped);
    p.size = static_cast<std::size_t>(status.st_size);
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(p.image);
    if (p.size < sizeof(Elf64_Ehdr) || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
        header->e_ident[EI_CLASS] != ELFCLASS64 ||
        header->e_shoff + uint64_t{header->e_shnum} * sizeof(Elf64_Shdr) > p.size)
      return p;
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(p.image + header->e_shoff);
    for (unsigned i = 0; i < header->e_shnum; ++i) {
      const Elf64_Shdr& table = sections[i];
      if (table.sh_type != SHT_SYMTAB || table.sh_link >= header->e_shnum) continue;
      const Elf64_Shdr& strings = sections[table.sh_link];
      if (table.sh_offset + table.sh_size > p.size || strings.sh_offset + strings.sh_size > p.size) continue;
      p.symbols = reinterpret_cast<const Elf64_Sym*>(p.image + table.sh_offset);
      p.count = table.sh_size / sizeof(Elf64_Sym);
      p.names = reinterpret_cast<const char*>(p.image + strings.sh_offset);
    }
    dl_iterate_phdr(FirstObject, &p.bias);
    return p;
  }();
  return program;
}

// The position of the bracket that opens the one at `close` (a ')' or '>'), scanning back; npos when none.
std::size_t Opening(const std::string& text, std::size_t close) {
  const char closing = text[close];
  const char opening = closing == ')' ? '(' : '<';
  int depth = 0;
  for (std::size_t i = close + 1; i-- > 0;) {
    if (text[i] == closing) ++depth;
    if (text[i] == opening && --depth == 0) return i;
  }
  return std::string::npos;
}

// The parameters between the brackets at `open` and `close`, counted at their own depth.
int Parameters(const std::string& text, std::size_t open, std::size_t close) {
  const std::string inside = text.substr(open + 1, close - open - 1);
  if (inside.find_first_not_of(' ') == std::string::npos || inside == "void") return 0;
  int count = 1;
  int depth = 0;
  for (const char c : inside) {
    if (c == '(' || c == '<') ++depth;
    if (c == ')' || c == '>') --depth;
    if (c == ',' && depth == 0) ++count;
  }
  return count;
}

// The last word of a qualified name that stands at depth 0 (after a return type's blank).
std::string QualifiedName(const std::string& text) {
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' || c == '<' || c == '{') ++depth;
    if (c == ')' || c == '>' || c == '}') --depth;
    if (c == ' ' && depth == 0) start = i + 1;
  }
  return text.substr(start);
}

}  // namespace program_functions

FunctionName ListedName(const std::string& text) {
  using namespace program_functions;
  FunctionName listed;
  const std::size_t open = text.find('(');
  listed.name = text.substr(0, open);
  if (open != std::string::npos && text.back() == ')')
    listed.parameters = Parameters(text, open, text.size() - 1);
  return listed;
}

FunctionName DemangledName(const std::string& text) {
  using namespace program_functions;
  FunctionName demangled;
  std::string rest = text;
  // What may follow the parameters: a member's qualifiers.
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (const char* tail : {" const", " volatile", " &&", " &"})
      if (rest.size() > std::strlen(tail) &&
          rest.compare(rest.size() - std::strlen(tail), std::string::npos, tail) == 0) {
        rest.resize(rest.size() - std::strlen(tail));
        stripped = true;
      }
  }
  if (rest.empty() || rest.back() != ')') return demangled;
  const std::size_t open = Opening(rest, rest.size() - 1);
  if (open == std::string::npos || open == 0) return demangled;
  demangled.parameters = Parameters(rest, open, rest.size() - 1);
  const std::string full = rest.substr(0, open);
  if (full.find("operator") != std::string::npos) return demangled;  // no operator is listed
  // Without template arguments, wherever they stand (a class template's member, a function template).
  std::string name;
  int depth = 0;
  for (const char c : full) {
    if (c == '<') ++depth;
    if (depth == 0) name += c;
    if (c == '>' && depth > 0) --depth;
  }
  demangled.name = QualifiedName(name);
  return demangled;
}

std::vector<std::pair<uintptr_t, uintptr_t>> FunctionRanges(const FunctionName& wanted) {
  using namespace program_functions;
  std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
  const Program& program = TheProgram();
  // A mangled name holds each part of the qualified name as its length and its letters: only the symbols
  // that hold the last part are demangled.
  const std::size_t colons = wanted.name.rfind("::");
  const std::string last = colons == std::string::npos ? wanted.name : wanted.name.substr(colons + 2);
  const std::string part = std::to_string(last.size()) + last;
  for (std::size_t i = 0; i < program.count; ++i) {
    const Elf64_Sym& symbol = program.symbols[i];
    if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_value == 0 || symbol.st_size == 0) continue;
    const char* mangled = program.names + symbol.st_name;
    if (std::strstr(mangled, part.c_str()) == nullptr && std::strcmp(mangled, last.c_str()) != 0) continue;
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> text(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    const FunctionName found = status == 0 && text ? DemangledName(text.get()) : FunctionName{mangled, -1};
    if (found.name != wanted.name) continue;
    if (wanted.parameters >= 0 && found.parameters >= 0 && found.parameters != wanted.parameters) continue;
    const uintptr_t begin = program.bias + symbol.st_value;
    ranges.emplace_back(begin, begin + symbol.st_size);
  }
  return ranges;
}

std::vector<uintptr_t> StackAddresses() {
  void* frames[256];
  const int depth = backtrace(frames, 256);
  std::vector<uintptr_t> addresses;
  // A return address points past its call: one byte back lies inside the calling function.
  for (int i = 1; i < depth; ++i) addresses.push_back(reinterpret_cast<uintptr_t>(frames[i]) - 1);
  return addresses;
}

}  // namespace kivtest::failures
