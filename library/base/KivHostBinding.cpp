#include "library/base/KivHostBinding.h"

#include <atomic>

namespace {

constexpr char kHostModuleName[] = "FINALE.EXE";

enum State : uint8_t { kUnknown = 0, kFound = 1, kMissing = 2 };

// Two threads that arrive together both look the name up and store the same answer; the state is written
// after the address, so a reader that sees kFound sees the address.
std::atomic<uint8_t> hostState{kUnknown};
std::atomic<HMODULE> hostModule{nullptr};
std::atomic<uint8_t> states[KivHostBinding::kFunctionCount];
std::atomic<void (*)()> addresses[KivHostBinding::kFunctionCount];

HMODULE HostModule() {
  switch (hostState.load(std::memory_order_acquire)) {
    case kFound:
      return hostModule.load(std::memory_order_relaxed);
    case kMissing:
      return nullptr;
    default:
      break;
  }
  HMODULE module = GetModuleHandleA(kHostModuleName);
  hostModule.store(module, std::memory_order_relaxed);
  hostState.store(module ? kFound : kMissing, std::memory_order_release);
  return module;
}

}  // namespace

KivHostBinding::Address KivHostBinding::Resolve(Function function, const char* name) {
  switch (states[function].load(std::memory_order_acquire)) {
    case kFound:
      return addresses[function].load(std::memory_order_relaxed);
    case kMissing:
      return nullptr;
    default:
      break;
  }
  HMODULE module = HostModule();
  Address address = module ? reinterpret_cast<Address>(GetProcAddress(module, name)) : nullptr;
  addresses[function].store(address, std::memory_order_relaxed);
  states[function].store(address ? kFound : kMissing, std::memory_order_release);
  return address;
}

void KivHostBinding::Forget() {
  for (auto& state : states) state.store(kUnknown, std::memory_order_release);
  hostState.store(kUnknown, std::memory_order_release);
}
