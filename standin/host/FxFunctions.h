// The host's FX_ functions as the stand-in implements them: each has exactly the type that the library
// binds (see KivFxTypes.h), C linkage, and is found through the host program's exports.
#pragma once

#include <type_traits>

#include "library/host/KivFxTypes.h"
#include "standin/host/Host.h"

// The host program exports them: on Windows from FINALE.EXE, elsewhere through the stand-in's module table.
#if defined(_WIN32)
#define STANDIN_FX extern "C" __declspec(dllexport)
#else
#define STANDIN_FX extern "C"
#endif

#define STANDIN_FX_DECLARE(name, ret, params) STANDIN_FX name##_t name;
KIV_FX_FUNCTIONS(STANDIN_FX_DECLARE)
#undef STANDIN_FX_DECLARE
STANDIN_FX FX_IsSMuFLFont_t FX_IsSMuFLFont;

// Every FX_ function starts with this: the call is counted (and logged) and its version word checked (the
// record calls pass the record's own version word), a test's hook (Host::Intercept) answers instead of the
// host when there is one, and a function that answers something fails when a test armed the failure of
// this call (Host::ArmFailure). `version` is the function's last parameter.
#define STANDIN_FX_ENTER(name, ...)                                                             \
  ::standin::Host& host = ::standin::Host::Current();                                           \
  host.Entered(#name, version);                                                                 \
  if (auto* hook = host.HookFor<name##_t>(#name)) return (*hook)(__VA_ARGS__ __VA_OPT__(, ) version); \
  if (::standin::FxFailure<name##_t>::kCan && host.FailsNow(#name)) return ::standin::FxFailure<name##_t>::Answer()

namespace standin {
// What an FX_ function answers when it fails: zero (none for a pointer). Functions without an answer can't
// fail.
template <typename F>
struct FxFailure;
template <typename R, typename... A>
struct FxFailure<R(A...)> {
  static constexpr bool kCan = !std::is_void_v<R>;
  static R Answer() {
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

// The host program's export of that name: an implemented function, or a trampoline when the function has a
// hook (or every function is exposed), or none.
FARPROC FxExport(const char* name, bool hooked, bool exposeAll);
// Whether a function is one of the record calls, which pass the record's version word.
bool IsRecordCall(const char* name);
}  // namespace standin
