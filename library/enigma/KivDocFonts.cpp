// Fonts across documents, by name: KivDoc's font mapping and comparison, and a font's name serialized.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivDoc.h"
#include "library/host/KivTag.h"

namespace {

constexpr uint32_t kNameUnits = 512;
constexpr uint32_t kMostNameBytes = 512;
constexpr uint32_t kUtf16NamesVersion = 0x19000000;
constexpr uint16_t kMissing = 0xFFFF;
// What a refused font lookup names in its load error: the font definitions' tag.
constexpr uint32_t kFontNameTag = KivTag("NFOS");

// The name of a font of a document; empty when it has none.
std::u16string FontNameIn(uint16_t document, uint16_t font) {
  char16_t name[kNameUnits] = {};
  KivDoc(document).FontNumToName(font, name);
  return std::u16string(name);
}

// A number that a record may store: the binding's answer for a missing host function is none.
uint16_t Storable(uint16_t font) {
  return font == kMissing ? 0 : font;
}

}  // namespace

uint16_t KivDoc::FontNumToName(uint16_t font, char16_t* out) const {
  if (out == nullptr) return 0;
  out[0] = 0;
  KivCurrentDocument current(DocumentId());
  if (FX_FontNumToName_UTF16(font, out, kNameUnits) <= 0) {
    out[0] = 0;
    return 0;
  }
  out[kNameUnits - 1] = 0;
  return 1;
}

uint16_t KivDoc::MapFontFromDoc(uint16_t font, uint16_t otherDocument) const {
  if (otherDocument == DocumentId()) return font;
  if (font == 0) return 0;
  const std::u16string name = FontNameIn(otherDocument, font);
  if (name.empty()) {
    // The host answers none for a font without a name and for one it can't name now: asked once more, a
    // name given then was refused the first time.
    if (!FontNameIn(otherDocument, font).empty())
      KivException::Raise(KivLoadEDataFailed("KivDoc::MapFontFromDoc", kFontNameTag));
    return 0;
  }
  const uint16_t number = FX_FontNameToNum_UTF16(DocumentId(), name.c_str());
  if (number == 0 && FX_FontNameToNum_UTF16(DocumentId(), name.c_str()) != 0)
    KivException::Raise(KivLoadEDataFailed("KivDoc::MapFontFromDoc", kFontNameTag));
  return Storable(number);
}

uint16_t KivDoc::SameFontAcrossDocuments(uint16_t documentA, uint16_t a, uint16_t b, uint16_t documentB) {
  if (documentA == documentB || documentA == kMissing || documentB == kMissing) return a == b;
  if (a == 0) return b == 0;
  if (b == 0) return 0;
  const std::u16string nameA = FontNameIn(documentA, a);
  const std::u16string nameB = FontNameIn(documentB, b);
  if (nameA.empty() || nameB.empty()) return 0;
  return nameA == nameB;
}

int32_t KivDoc::GetSerializedFontName(uint16_t font, void* buffer, int32_t size, uint32_t version) const {
  const std::u16string name = FontNameIn(DocumentId(), font);
  // An older host's image holds the name as UTF-8 (PutSerializedFontName reads it by the same version word).
  std::string narrow;
  const bool utf8 = version < kUtf16NamesVersion && !name.empty();
  if (utf8) {
    std::vector<char> converted(3 * name.size() + 1);
    KivUniStringUtil::UniChar_Utf8encode(converted.data(), name.c_str(), converted.size());
    narrow = converted.data();
  }
  const void* text = utf8 ? static_cast<const void*>(narrow.c_str()) : static_cast<const void*>(name.c_str());
  int32_t needed = static_cast<int32_t>(2 * name.size() + 2);
  if (utf8) needed = static_cast<int32_t>(narrow.size() + 1);
  if (name.empty() || (utf8 && narrow.empty())) needed = 1;
  if (!buffer) return needed;
  const int32_t n = std::clamp(size, 0, needed);
  if (needed == 1) {
    std::memset(buffer, 0, static_cast<std::size_t>(n));
  } else {
    std::memcpy(buffer, text, static_cast<std::size_t>(n));
  }
  return n;
}

uint16_t KivDoc::PutSerializedFontName(const void* data, int32_t size, uint32_t version) const {
  std::u16string name;
  const auto bytes = static_cast<uint32_t>(std::max(size, 0));
  if (data != nullptr && bytes > 0) {
    if (version < kUtf16NamesVersion) {
      const std::string narrow(static_cast<const char*>(data), bytes);
      KivVarStringUtf16 converted;
      converted.AssignUtf8(narrow.c_str());
      const uint32_t used = std::min(2 * bytes, kMostNameBytes) / 2;
      name.assign(converted.Text(), std::min<uint64_t>(converted.Length(), used));
    } else {
      const uint32_t used = std::min(bytes, kMostNameBytes) / 2;
      name.resize(used);
      std::memcpy(name.data(), data, used * 2);
    }
  }
  const std::size_t end = name.find(u'\0');
  if (end != std::u16string::npos) name.resize(end);
  if (name.empty()) return 0;
  return Storable(FX_FontNameToNum_UTF16(DocumentId(), name.c_str()));
}
