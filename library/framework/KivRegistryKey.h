// An open registry key, closed when it goes out of scope.
#pragma once

#include "platform/windows.h"

class KivRegistryKey {
 public:
  // The longest value name the registry allows, terminator included.
  static constexpr DWORD kLongestValueName = 16384;

  KivRegistryKey() = default;
  ~KivRegistryKey() { Close(); }
  KivRegistryKey(const KivRegistryKey&) = delete;
  KivRegistryKey& operator=(const KivRegistryKey&) = delete;

  // Where RegOpenKeyExA or RegCreateKeyExA put the key.
  PHKEY Out() { return &key_; }
  HKEY Get() const { return key_; }
  void Close() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
  }

 private:
  HKEY key_ = nullptr;
};
