// The stand-in Win32's own objects (modules, windows, timers), shared by its implementation files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "standin/rc/ResourceScript.h"
#include "standin/windows/StandinWin.h"

namespace standin::win {

struct Module {
  std::string fileName;        // the file name, as GetModuleHandle matches it
  std::u16string path;         // the full path, as GetModuleFileNameW answers it
  void* library = nullptr;     // the dlopen handle of a loaded module
  const void* base = nullptr;  // the base address of its code, to find the module of an address
  ExportLookup lookup;         // the exports of a program module
  std::unique_ptr<rc::ResourceScript> resources;
  BOOL (*entry)(HINSTANCE, DWORD, LPVOID) = nullptr;
  int references = 0;
};

Module* FindModule(HMODULE module);
HMODULE HandleOf(Module* module);

struct Window {
  std::u16string className;
  std::u16string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  HMENU menu = nullptr;
  RECT rect{};
  WNDPROC procedure = nullptr;  // receives the messages dispatched to the window
  bool alive = true;
};

Window* FindWindowObject(HWND window);
void ResetWindows();
void ResetMessages();
void ResetKeyboard();
void ResetMenus();

// Case-insensitive comparison of ASCII names, as module and message names compare on Windows.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

std::string ToUtf8(const std::u16string& text);
std::u16string ToUtf16(const std::string& text);

}  // namespace standin::win
