// String resources of a module, in the user-interface language.
#include <algorithm>

#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {
uint16_t language = kEnglish;
}
void SetLanguage(uint16_t newLanguage) {
  language = newLanguage;
}
uint16_t Language() {
  return language;
}
}  // namespace standin::win

using namespace standin::win;

extern "C" int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity) {
  if (!buffer) return 0;
  const standin::rc::ResFile* resources = ModuleResources(reinterpret_cast<HMODULE>(instance));
  const std::u16string* text = resources ? resources->FindString(id, Language()) : nullptr;
  if (!text) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  if (capacity == 0) {
    // The caller asks for a read-only pointer to the resource itself (not terminated).
    *reinterpret_cast<const WCHAR**>(buffer) = text->c_str();
    return static_cast<int>(text->size());
  }
  const int length = std::min(static_cast<int>(text->size()), capacity - 1);
  std::copy(text->begin(), text->begin() + length, buffer);
  buffer[length] = 0;
  return length;
}
