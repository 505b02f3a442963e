// An open document of the stand-in host.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

class Document {
 public:
  Document(uint16_t id, std::u16string path) : id_(id), path_(std::move(path)) {}

  uint16_t Id() const { return id_; }
  // The document's full path as the host reports it (Windows form, backslashes).
  const std::u16string& Path() const { return path_; }

 private:
  uint16_t id_;
  std::u16string path_;
};

}  // namespace standin
