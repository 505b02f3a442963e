// Run-time binding of the host's FX_ functions: each is found by its exact name in the host module
// "FINALE.EXE" the first time it is needed; a failed lookup is remembered and never retried.
#pragma once

#include <cstdint>

#include "library/host/KivFxTypes.h"

class KivHostBinding {
 public:
  enum Function : uint16_t {
#define KIV_FX_ENUMERATOR(name, ret, params) k_##name,
    KIV_FX_FUNCTIONS(KIV_FX_ENUMERATOR)
#undef KIV_FX_ENUMERATOR
        k_FX_IsSMuFLFont,
    kFunctionCount
  };

  // The host function's address, or none when the host (or its module) lacks it.
  template <typename T>
  static T* Get(Function function, const char* name) {
    return reinterpret_cast<T*>(Resolve(function, name));
  }

  // Forgets every lookup, so that the next call looks the host up again. The module's Terminate clears it
  // with the other globals.
  static void Forget();

 private:
  typedef void (*Address)();
  static Address Resolve(Function function, const char* name);
};

#define KIV_HOST_FUNCTION(name) KivHostBinding::Get<name##_t>(KivHostBinding::k_##name, #name)

// Calls a bound host function with the interface version word appended, or answers the fallback when the
// host lacks it.
template <typename Fn, typename R, typename... Args>
inline R KivCallHost(Fn* function, R fallback, Args... args) {
  return function ? static_cast<R>(function(args..., kKivInterfaceVersion)) : fallback;
}

template <typename Fn, typename... Args>
inline void KivCallHostVoid(Fn* function, Args... args) {
  if (function) function(args..., kKivInterfaceVersion);
}
