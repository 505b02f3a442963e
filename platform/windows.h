// The Win32 interface as the library and the plug-ins see it.
//
// On Windows this is <windows.h>. Elsewhere it declares the subset of Win32 that this project uses, with the
// real names and signatures; the stand-in in standin/windows implements it. WCHAR is 16 bits on both targets,
// so UTF-16 text is char16_t in our code; KivWide()/KivU16() convert pointers where a Win32 call needs them.
// No file outside platform/ (and the stand-in) checks which OS it is built for.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

static_assert(sizeof(WCHAR) == 2, "WCHAR must be 16 bits");
inline LPWSTR KivWide(char16_t* text) {
  return reinterpret_cast<LPWSTR>(text);
}
inline LPCWSTR KivWide(const char16_t* text) {
  return reinterpret_cast<LPCWSTR>(text);
}
inline char16_t* KivU16(WCHAR* text) {
  return reinterpret_cast<char16_t*>(text);
}
inline const char16_t* KivU16(const WCHAR* text) {
  return reinterpret_cast<const char16_t*>(text);
}

#else  // the stand-in's Win32

#include "platform/win32_constants.h"
#include "platform/win32_types.h"

inline LPWSTR KivWide(char16_t* text) {
  return text;
}
inline LPCWSTR KivWide(const char16_t* text) {
  return text;
}
inline char16_t* KivU16(WCHAR* text) {
  return text;
}
inline const char16_t* KivU16(const WCHAR* text) {
  return text;
}

#include "platform/win32_functions.h"

#endif
