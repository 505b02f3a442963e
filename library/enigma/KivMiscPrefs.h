// KivMiscPrefs: the document's miscellaneous preferences (record 0). Its tag follows the host: "MO\3O" from
// host version 0x1B400000 on, "MO\2O" before.
#pragma once

#include <cstdint>

#include "library/base/KivModule.h"
#include "library/enigma/KivRecordWrappers.h"

class KivMiscPrefs : public KivMiscPrefsBase {
 public:
  static constexpr uint32_t kOlderTag = KivTag("MO\2O");

  KivMiscPrefs() : KivMiscPrefsBase(0, 0, HostTag()) {}

  static uint32_t HostTag() { return KivModule::HostVersion() < 0x1B400000 ? kOlderTag : kTag; }
};
