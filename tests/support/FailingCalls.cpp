/*
 * Expands the host interface's function list once, keeping the name of each function whose return
 * type isn't void.
 */
#include "tests/support/FailingCalls.h"

#include <type_traits>

#include "library/host/KivFxTypes.h"

namespace kivtest {

std::set<std::string> FunctionsWithAnAnswer() {
  std::set<std::string> functions;
#define KIV_ANSWERING(name, ret, params) \
  if (!std::is_void_v<ret>) functions.insert(#name);
  KIV_FX_FUNCTIONS(KIV_ANSWERING)
#undef KIV_ANSWERING
  return functions;
}

}  // namespace kivtest
