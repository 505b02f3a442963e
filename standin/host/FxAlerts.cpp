// Alerts: shown to the scripted user, who answers from the script; every alert is recorded.
#include "standin/host/FxFunctions.h"
#include "standin/host/HostPlatform.h"

STANDIN_FX uint16_t FX_AlertMessage_UTF16(HWND owner, uint16_t kind, uint32_t stringId, const char16_t* text,
                                          uint32_t version) {
  STANDIN_FX_ENTER(FX_AlertMessage_UTF16, owner, kind, stringId, text);
  std::u16string shown = text ? std::u16string(text) : std::u16string();
  if (!text && stringId) {
    // The text is the string of the calling plug-in's own string table.
    HMODULE caller = standin::platform::ModuleOf(__builtin_return_address(0));
    WCHAR buffer[4096] = {};
    if (caller && LoadStringW(reinterpret_cast<HINSTANCE>(caller), stringId, buffer, 4096))
      shown = KivU16(buffer);
  }
  uint16_t answer = host.TheUser().NextAnswer(kind);
  host.RecordAlert({owner, kind, stringId, shown, answer});
  return answer;
}
