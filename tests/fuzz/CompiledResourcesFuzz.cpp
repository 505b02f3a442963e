// A module's compiled resources (.res) as a damaged or foreign module may carry them, and what reads them at
// run time: the input is the file. It is read whole, or refused with a reason and what the reader held before
// kept. A file read is then given to a module of its own, as the loader gives a module's resources: every
// string of every language is loaded (LoadStringW) into buffers of 1, 2 and 8 units and as a read-only
// pointer, each within its buffer and terminated, and every dialog is made (CreateDialogParamW, by its
// ordinal or its name) in each language and destroyed. The module is let go after each input.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/standin_module.h"
#include "platform/windows.h"
#include "standin/rc/ResFile.h"
#include "standin/rc/Translations.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

INT_PTR Procedure(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

void CheckStrings(HINSTANCE instance, const std::map<uint32_t, std::u16string>& strings) {
  for (const auto& [id, text] : strings) {
    for (int capacity : {1, 2, 8}) {
      std::vector<WCHAR> buffer(static_cast<std::size_t>(capacity) + 1, 0xFFFF);
      const int length = LoadStringW(instance, id, buffer.data(), capacity);
      if (length < 0 || length >= capacity || buffer[static_cast<std::size_t>(length)] != 0)
        kivfuzz::Broken("a string loaded past its buffer or without its terminator");
      if (buffer[static_cast<std::size_t>(capacity)] != 0xFFFF)
        kivfuzz::Broken("a string written past its buffer");
    }
    const WCHAR* resource = nullptr;
    const int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&resource), 0);
    if (length < 0 || (length > 0 && !resource)) kivfuzz::Broken("a string's resource not given");
  }
}

void MakeDialogs(HINSTANCE instance, const standin::rc::ResFile& file) {
  for (const standin::rc::Resource& resource : file.Resources()) {
    if (!resource.type.isOrdinal || resource.type.ordinal != standin::rc::kDialogType) continue;
    std::u16string name;
    LPCWSTR templateName = nullptr;
    if (resource.name.isOrdinal) {
      templateName = MAKEINTRESOURCEW(resource.name.ordinal);
    } else {
      name = resource.name.text;
      templateName = reinterpret_cast<LPCWSTR>(name.c_str());
    }
    HWND dialog = CreateDialogParamW(instance, templateName, nullptr, Procedure, 0);
    if (dialog) DestroyWindow(dialog);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::World();
  standin::rc::ResFile file;
  std::string error;
  if (!file.Read({data, size}, &error)) {
    if (error.empty()) kivfuzz::Broken("resources refused without a reason");
    if (!file.Resources().empty()) kivfuzz::Broken("refused resources that the reader kept");
    return 0;
  }
  standin::rc::MissingTranslations(file);
  const KivStandinModuleInfo info{kKivStandinModuleAbi, nullptr, data, size};
  HMODULE module = standin::win::AttachProgramModule(info, u"/opt/kiv/kiv_fuzz_resources.fxt");
  if (!module) kivfuzz::Broken("resources read that a module can't have");
  const auto instance = reinterpret_cast<HINSTANCE>(module);
  const uint16_t language = standin::win::Language();
  for (standin::rc::LangId each : file.Languages()) {
    standin::win::SetLanguage(each);
    if (const auto* strings = file.Strings(each)) CheckStrings(instance, *strings);
    MakeDialogs(instance, file);
  }
  standin::win::SetLanguage(language);
  standin::win::UnregisterModule(module);
  kivfuzz::EndRun();
  return 0;
}
