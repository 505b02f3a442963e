// Whether a font is a SMuFL music font: the host's answer on newer hosts, else whether the font's metadata
// file lies in one of the machine's two SMuFL font folders.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/expressions/KivFont.h"
#include "platform/windows.h"

namespace {

constexpr uint32_t kHostAnswersVersion = 0x1B100000;

// The folder an environment variable names, as UTF-16; empty when it is unset.
std::u16string FolderOf(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr) return {};
  const uint64_t units = KivUniStringUtil::Utf16encodedUnits(value);
  std::vector<char16_t> wide(units, u'\0');
  KivUniStringUtil::UniChar_Utf16encode(wide.data(), value, units);
  return std::u16string(wide.data());
}

// A font name that stays inside the folder it is joined to.
bool StaysInFolder(const std::u16string& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return name.find_first_of(u"/\\:") == std::u16string::npos;
}

}  // namespace

uint16_t SMuFLMetadataExists(const char16_t* base, const char16_t* name) {
  const std::u16string font = name != nullptr ? name : u"";
  if (!StaysInFolder(font)) return 0;
  const std::u16string path =
      std::u16string(base != nullptr ? base : u"") + u"/SMuFL/Fonts/" + font + u"/" + font + u".json";
  // The path in the ANSI code page, without best-fit characters; one that can't be converted is empty.
  const auto wide = static_cast<int>(path.size());
  BOOL lossy = FALSE;
  const int bytes =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, KivWide(path.c_str()), wide, nullptr, 0, nullptr, &lossy);
  if (bytes <= 0 || lossy) return 0;
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, KivWide(path.c_str()), wide, narrow.data(), bytes, nullptr,
                          &lossy) != bytes ||
      lossy)
    return 0;
  std::FILE* file = std::fopen(narrow.c_str(), "rb");
  if (file == nullptr) return 0;
  std::fclose(file);
  return 1;
}

bool KivFont::IsSMuFLFont() const {
  if (KivModule::HostVersion() >= kHostAnswersVersion) return FX_IsSMuFLFont(Number()) != 0;
  char16_t name[512] = {};  // Name answers at most 512 units
  Name(name);
  if (SMuFLMetadataExists(FolderOf("LOCALAPPDATA").c_str(), name)) return true;
  return SMuFLMetadataExists(FolderOf("COMMONPROGRAMFILES").c_str(), name) != 0;
}
