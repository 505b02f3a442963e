// The menu of a test plug-in with several commands: item n is string firstString + n of its string table;
// every item has the one description and needs no selection.
#pragma once

#include <cstdint>

#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivMenuItem.h"
#include "library/framework/KivPlugInEntries.h"

class TestPlugInItems : public KivPlugInEntries {
 public:
  TestPlugInItems(uint16_t firstString, int16_t count, uint16_t description)
      : firstString_(firstString), count_(count), description_(description) {}

  uint16_t Enumerate(int16_t index, MenuItemRecord* item) override {
    if (index < 0 || index >= count_) return 0;
    KivFillMenuItem(item, KivVarStringUtf16(firstString_ + static_cast<uint32_t>(index)).Text(),
                    KivVarStringUtf16(description_).Text(), 0);
    return 1;
  }

 private:
  uint16_t firstString_;
  int16_t count_;
  uint16_t description_;
};
