// The C++ source that carries a module's compiled resources (.res) into the module.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace standin::rc {

// A translation unit defining
//   extern const unsigned char kKivModuleResources[] = { <the bytes as numbers>, 0 };
//   extern const std::size_t kKivModuleResourcesSize = <the number of bytes, without the final 0>;
std::string EmbedSource(std::span<const uint8_t> bytes);

}  // namespace standin::rc
