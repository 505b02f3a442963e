// A plug-in object for library calls that need an owner: a name string id, a display name and no
// configuration (the data store names its records after it and asks its questions for it).
#pragma once

#include <cstdint>

#include "library/framework/Kiv.h"

namespace kivtest {

class NamedPlugIn : public Kiv {
 public:
  explicit NamedPlugIn(const char16_t* name, uint16_t nameStringId = 22100, HWND window = nullptr)
      : Kiv(window, nameStringId, 0), name_(name) {}
  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  const char16_t* Name() override { return name_; }

 private:
  const char16_t* name_;
};

}  // namespace kivtest
