// Helpers shared by the tests of the resource reader: the fixtures as windres compiled them, and resource
// files made byte by byte for what windres never writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "standin/rc/ResFile.h"
#include "tests/support/TestModules.h"

namespace standin::rc::testing {

// tests/fixtures/rc/<name>.rc as the build compiled it.
inline ResFile Compiled(const std::string& name) {
  const std::vector<uint8_t> bytes = kivtest::CompiledResources(name);
  EXPECT_FALSE(bytes.empty()) << name << ".res is missing: build the fixtures";
  ResFile file;
  std::string error;
  EXPECT_TRUE(file.Read(bytes, &error)) << name << ".res: " << error;
  return file;
}

inline std::string ReadError(const std::vector<uint8_t>& bytes) {
  ResFile file;
  std::string error;
  EXPECT_FALSE(file.Read(bytes, &error)) << "read " << bytes.size() << " bytes";
  return error;
}

// Little-endian bytes, written field by field.
class Bytes {
 public:
  Bytes& Word(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
    return *this;
  }
  Bytes& DWord(uint32_t value) {
    return Word(static_cast<uint16_t>(value)).Word(static_cast<uint16_t>(value >> 16));
  }
  Bytes& Text(const std::u16string& text) {  // 0-terminated
    for (char16_t c : text) Word(c);
    return Word(0);
  }
  Bytes& Raw(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Bytes& Align() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    return *this;
  }
  const std::vector<uint8_t>& Get() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// One resource with a well-formed header: type and name ordinals, its language, its data and padding.
inline std::vector<uint8_t> Entry(uint16_t type, uint16_t name, uint16_t language,
                                  const std::vector<uint8_t>& data) {
  Bytes entry;
  entry.DWord(static_cast<uint32_t>(data.size())).DWord(32).Word(0xFFFF).Word(type).Word(0xFFFF).Word(name);
  entry.DWord(0).Word(0x1030).Word(language).DWord(0).DWord(0);
  return entry.Raw(data).Align().Get();
}

// A file: the empty resource that begins a 32-bit file, then the parts as given.
inline std::vector<uint8_t> File(std::initializer_list<std::vector<uint8_t>> parts) {
  Bytes file;
  file.Raw(Entry(0, 0, 0, {}));
  for (const auto& part : parts) file.Raw(part);
  return file.Get();
}

}  // namespace standin::rc::testing
