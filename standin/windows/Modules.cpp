// Modules: the program's own modules (the host program, a test program) and the plug-in modules it loads.
// A module handle is the address of its Module object. Plug-in modules are opened with dlopen (RTLD_LOCAL,
// so that each keeps its own globals, as a DLL does) and describe themselves by KivStandinModule.
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <list>

#include "platform/standin_module.h"
#include "standin/rc/RcEncoding.h"
#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {

// A list, because a handle is the address of its Module: adding or removing other modules must not
// move the ones that stay. The order is that of registration, and the lookups below return the
// first match.
std::list<Module>& Modules() {
  static std::list<Module> modules;
  return modules;
}

// The file name of a path, either separator accepted.
std::string FileNameOf(const std::u16string& path) {
  // Without a separator the whole path is the name; otherwise only what follows the last one
  // counts, so u"C:\\Plugs/a.dll" gives "a.dll".
  std::size_t cut = path.find_last_of(u"\\/");
  return ToUtf8(cut == std::u16string::npos ? path : path.substr(cut + 1));
}

// A size without a pointer is refused before the reader can touch it. Both callers treat false as
// a failed load and unregister the module again.
bool ReadResources(Module& module, const KivStandinModuleInfo& info) {
  if (info.resourcesSize > 0 && !info.resources) return false;
  return module.resources.Read({info.resources, info.resourcesSize}, nullptr);
}

// dladdr gives the load address of the object that holds the address, so two addresses in one
// library yield the same base. That makes the base a key for finding a module from one of its
// functions.
const void* BaseOf(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

}  // namespace

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which the bytes of non-ASCII UTF-8
           // characters become where char is signed; hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string ToUtf8(const std::u16string& text) {
  return rc::ToUtf8(text);
}

std::u16string ToUtf16(const std::string& text) {
  std::u16string out;
  if (!rc::DecodeCodePage(text, rc::kCodePageUtf8, &out)) {
    // A failed attempt may leave partial text behind, so it is dropped before the bytes are read
    // again as Windows-1252.
    out.clear();
    rc::DecodeCodePage(text, rc::kCodePageWindows1252, &out);
  }
  return out;
}

// The handle is only compared with the addresses of registered modules, never dereferenced, so a
// null, foreign or already freed handle gives null.
Module* FindModule(HMODULE handle) {
  for (Module& module : Modules())
    if (HandleOf(&module) == handle) return &module;
  return nullptr;
}

HMODULE HandleOf(Module* module) {
  return reinterpret_cast<HMODULE>(module);
}

// Such a module gets no library, so FreeLibrary refuses it and only UnregisterModule removes it.
// The first module registered without a library is also what a null name or handle stands for
// later.
HMODULE RegisterProgramModule(const std::string& fileName, const std::u16string& path, ExportLookup lookup) {
  Module& module = Modules().emplace_back();
  module.fileName = fileName;
  module.path = path;
  module.lookup = std::move(lookup);
  module.references = 1;
  return HandleOf(&module);
}

// Destroys the Module, so pointers to it end here. It neither calls the entry point nor closes the
// library; FreeLibrary does both around this call. An unknown handle removes nothing.
void UnregisterModule(HMODULE handle) {
  Modules().remove_if([handle](Module& module) { return HandleOf(&module) == handle; });
}

HMODULE AttachProgramModule(const KivStandinModuleInfo& info, const std::u16string& path) {
  Module& module = Modules().emplace_back();
  module.fileName = FileNameOf(path);
  module.path = path;
  // The descriptor's own address locates the program's image, so info must be an object inside
  // that image, not a copy on the stack or heap.
  module.base = BaseOf(&info);
  module.entry = info.entry;
  module.references = 1;
  HMODULE handle = HandleOf(&module);
  // The module is already in the list when its entry point runs, so the entry can use its handle
  // and resources. An entry point is optional here; one that returns false undoes the
  // registration.
  if (!ReadResources(module, info) ||
      (module.entry && !module.entry(reinterpret_cast<HINSTANCE>(handle), DLL_PROCESS_ATTACH, nullptr))) {
    UnregisterModule(handle);
    return nullptr;
  }
  return handle;
}

const rc::ResFile* ModuleResources(HMODULE handle) {
  Module* module = FindModule(handle);
  return module ? &module->resources : nullptr;
}

HMODULE ModuleContaining(const void* address) {
  const void* base = BaseOf(address);
  // An address outside every loaded object has no base; going on would match it with any module
  // whose base is null.
  if (!base) return nullptr;
  for (Module& module : Modules())
    if (module.base == base) return HandleOf(&module);
  return nullptr;
}

}  // namespace standin::win

using namespace standin::win;

extern "C" HMODULE LoadLibraryW(LPCWSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string path(fileName);
  // A library already loaded under exactly this path is only counted again: its entry point does
  // not run a second time, and each load needs its own FreeLibrary.
  for (Module& module : Modules()) {
    if (module.library && module.path == path) {
      ++module.references;
      return HandleOf(&module);
    }
  }
  // RTLD_NOW resolves the library's functions at once, so a missing symbol fails the load here
  // instead of a later call.
  void* library = dlopen(ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  auto* info = static_cast<const KivStandinModuleInfo*>(dlsym(library, "KivStandinModule"));
  // The abi number is checked before any other field is read, since the layout of the rest depends
  // on it. Nothing is registered yet, so closing the library is enough.
  if (!info || info->abi != kKivStandinModuleAbi) {
    dlclose(library);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Module& module = Modules().emplace_back();
  module.fileName = FileNameOf(path);
  module.path = path;
  module.library = library;
  module.base = BaseOf(info);
  module.entry = info->entry;
  module.references = 1;
  HMODULE handle = HandleOf(&module);
  if (!ReadResources(module, *info) ||
      !module.entry(reinterpret_cast<HINSTANCE>(handle), DLL_PROCESS_ATTACH, nullptr)) {
    // The Module goes first, while the library its entry and base point into is still mapped.
    UnregisterModule(handle);
    dlclose(library);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return handle;
}

extern "C" BOOL FreeLibrary(HMODULE handle) {
  Module* module = FindModule(handle);
  if (!module || !module->library) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Only the release that brings the count to 0 goes on to unload; after two loads the first call
  // ends here with 1 left.
  if (--module->references > 0) return TRUE;
  // The order matters: the entry point runs while the module can still be found and its code is
  // mapped, the library pointer is saved before the Module is destroyed, and dlclose comes last.
  module->entry(reinterpret_cast<HINSTANCE>(handle), DLL_PROCESS_DETACH, nullptr);
  void* library = module->library;
  UnregisterModule(handle);
  dlclose(library);
  return TRUE;
}

extern "C" HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) {
    // The program itself: the first program module registered.
    for (Module& module : Modules())
      if (!module.library) return HandleOf(&module);
  } else {
    std::string wanted(name);
    // A name without a dot gets the default extension, so "plug" looks for "plug.dll" while
    // "host.exe" is taken as it is. Only file names are compared, so a name with a directory finds
    // nothing.
    if (wanted.find('.') == std::string::npos) wanted += ".dll";
    for (Module& module : Modules())
      if (SameNameIgnoringCase(module.fileName, wanted)) return HandleOf(&module);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

extern "C" HMODULE GetModuleHandleW(LPCWSTR name) {
  // The temporary UTF-8 string lives until the end of the full expression, so its pointer stays
  // valid throughout the call.
  return GetModuleHandleA(name ? ToUtf8(std::u16string(name)).c_str() : nullptr);
}

extern "C" FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
  Module* module = FindModule(handle);
  FARPROC address = nullptr;
  if (module && name) {
    // A lookup takes precedence over the library's symbols. A module with neither, such as one
    // from AttachProgramModule, exports nothing and ends in ERROR_PROC_NOT_FOUND.
    if (module->lookup)
      address = module->lookup(name);
    else if (module->library)
      address = reinterpret_cast<FARPROC>(dlsym(module->library, name));
  }
  if (!address) SetLastError(ERROR_PROC_NOT_FOUND);
  return address;
}

extern "C" DWORD GetModuleFileNameW(HMODULE handle, LPWSTR buffer, DWORD size) {
  Module* module = handle ? FindModule(handle) : FindModule(GetModuleHandleA(nullptr));
  if (!module || !buffer || size == 0) {
    SetLastError(module ? ERROR_INSUFFICIENT_BUFFER : ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::u16string& path = module->path;
  // Strictly less, to leave room for the terminator: a path of 10 units fits a buffer of 11 and
  // returns 10, while a buffer of 10 receives 9 units and the terminator and returns 10 with the
  // error set.
  if (path.size() < size) {
    std::copy(path.begin(), path.end(), buffer);
    buffer[path.size()] = 0;
    return static_cast<DWORD>(path.size());
  }
  // Too small: the name is cut to the buffer, terminator included, as Windows does.
  std::copy(path.begin(), path.begin() + (size - 1), buffer);
  buffer[size - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}
