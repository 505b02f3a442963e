// The C++ source that carries a module's preprocessed resource script into the module.
#pragma once

#include <string>
#include <string_view>

namespace standin::rc {

// A translation unit defining
//   extern const char kKivModuleResources[] = { <the bytes as numbers>, 0 };
//   extern const std::size_t kKivModuleResourcesSize = <the number of bytes, without the final 0>;
std::string EmbedSource(std::string_view bytes);

}  // namespace standin::rc
