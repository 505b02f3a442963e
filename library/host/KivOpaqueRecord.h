// A host record that no library class reads field by field: bytes of its size.
#pragma once

#include <cstdint>

#define KIV_OPAQUE_HOST_RECORD(Name, Size) \
  struct Name {                            \
    uint8_t bytes[Size];                   \
  };                                       \
  static_assert(sizeof(Name) == (Size))
