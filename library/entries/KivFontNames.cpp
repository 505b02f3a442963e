// Fonts across documents (by name) and the small preference readers of a document.
#include <algorithm>
#include <cstring>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivMiscDocPrefs.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/entries/KivFont.h"

namespace {

constexpr uint32_t kNameUnits = 512;
constexpr uint32_t kMostNameBytes = 512;
constexpr uint32_t kUtf16NamesVersion = 0x19000000;
constexpr uint16_t kMissing = 0xFFFF;
// The pseudo-preference words read here: the clef changes' size, and the beam flags.
constexpr std::size_t kClefChangeWord = 5;
constexpr std::size_t kBeamFlagsWord = 6;

// The name of a font of the current document; empty when it has none.
std::u16string FontName(uint16_t font) {
  char16_t name[kNameUnits] = {};
  if (FX_FontNumToName_UTF16(font, name, kNameUnits) <= 0) return {};
  // Ends the text inside the buffer even if the host filled every unit, since the string
  // constructor reads up to the first zero.
  name[kNameUnits - 1] = 0;
  return std::u16string(name);
}

// The name is looked up while `current` is in scope, because FontName asks about the current
// document.
std::u16string FontNameIn(uint16_t document, uint16_t font) {
  KivCurrentDocument current(document);
  return FontName(font);
}

// A number that a record may store: the binding's answer for a missing host function is none.
uint16_t Storable(uint16_t font) {
  return font == kMissing ? 0 : font;
}

}  // namespace

// Asks the host first and searches the fonts one by one only when the answer is 0. The binding's
// 0xFFFF is not 0, so it is passed on as it is; callers that store the number send it through
// Storable.
uint16_t FX_FontNameToNum_UTF16(uint16_t document, const char16_t* name) {
  KivCurrentDocument current(document);
  uint16_t number = FX_FontNameToNum_UTF16(name);
  if (number != 0 || name == nullptr) return number;
  const std::u16string wanted(name);
  // Numbers start at 1, as 0 stands for no match, and stop short of 0xFFFF. The first number
  // without a name ends the search.
  for (uint32_t font = 1; font < kMissing; ++font) {
    char16_t found[kNameUnits] = {};
    if (FX_FontNumToName_UTF16(static_cast<uint16_t>(font), found, kNameUnits) <= 0) break;
    found[kNameUnits - 1] = 0;
    // The names must agree unit for unit, so a difference in case is a different font.
    if (wanted == found) return static_cast<uint16_t>(font);
  }
  return 0;
}

// Within one document the number comes back unchanged, without a lookup. Across documents the name
// is the link, and 0 is the answer for font 0, for a font without a name and for a name the target
// document does not yield.
uint16_t KivDoc::MapFontFromDoc(uint16_t font, uint16_t otherDocument) const {
  if (otherDocument == DocumentId()) return font;
  if (font == 0) return 0;
  const std::u16string name = FontNameIn(otherDocument, font);
  if (name.empty()) return 0;
  return Storable(FX_FontNameToNum_UTF16(DocumentId(), name.c_str()));
}

uint16_t KivDoc::SameFontAcrossDocuments(uint16_t documentA, uint16_t a, uint16_t b, uint16_t documentB) {
  // With a document number of 0xFFFF on either side no names are compared; the bare numbers
  // decide, as they do within one document.
  if (documentA == documentB || documentA == kMissing || documentB == kMissing) return a == b;
  if (a == 0) return b == 0;
  if (b == 0) return 0;
  const std::u16string nameA = FontNameIn(documentA, a);
  const std::u16string nameB = FontNameIn(documentB, b);
  // Two fonts without names count as different, although their empty names would compare equal.
  if (nameA.empty() || nameB.empty()) return 0;
  return nameA == nameB;
}

int32_t KivDoc::GetSerializedFontName(uint16_t font, void* buffer, int32_t size) const {
  const std::u16string name = FontNameIn(DocumentId(), font);
  // The size is in bytes and includes the two-byte terminator: a name of 5 units needs 2 * 5 + 2 =
  // 12. A font without a name is written as a single zero byte.
  const int32_t needed = name.empty() ? 1 : static_cast<int32_t>(2 * name.size() + 2);
  if (!buffer) return needed;
  // A negative size copies nothing, and a short buffer gets only the front of the name: with size
  // 6 of 12 needed, three units are copied and 6 is returned.
  const int32_t n = std::clamp(size, 0, needed);
  if (name.empty()) {
    std::memset(buffer, 0, static_cast<std::size_t>(n));
  } else {
    std::memcpy(buffer, name.c_str(), static_cast<std::size_t>(n));
  }
  return n;
}

// Turns stored bytes back into a font number of this document. The record's version decides
// whether the bytes are narrow text or UTF-16; both forms are then cut at the first zero and
// looked up by name.
uint16_t KivDoc::PutSerializedFontName(const void* data, int32_t size, uint32_t version) const {
  std::u16string name;
  const auto bytes = static_cast<uint32_t>(std::max(size, 0));
  if (data != nullptr && bytes > 0) {
    if (version < kUtf16NamesVersion) {
      // The string is built from an explicit length, so the data need not end in a zero; the copy
      // supplies the one that c_str() needs.
      const std::string narrow(static_cast<const char*>(data), bytes);
      KivVarStringUtf16 converted;
      converted.AssignUtf8(narrow.c_str());
      // Allows one unit for each byte, up to 256: 300 bytes give min(600, 512) / 2 = 256. The
      // converted length limits it further.
      const uint32_t used = std::min(2 * bytes, kMostNameBytes) / 2;
      name.assign(converted.Text(), std::min<uint64_t>(converted.Length(), used));
    } else {
      // An odd last byte is dropped: 11 bytes give 5 units, and 10 bytes are copied. The single
      // zero byte of a nameless font therefore gives an empty name.
      const uint32_t used = std::min(bytes, kMostNameBytes) / 2;
      name.resize(used);
      std::memcpy(name.data(), data, used * 2);
    }
  }
  // Removes the terminator that GetSerializedFontName writes and whatever follows it, so that the
  // emptiness test sees the name alone.
  const std::size_t end = name.find(u'\0');
  if (end != std::u16string::npos) name.resize(end);
  if (name.empty()) return 0;
  return Storable(FX_FontNameToNum_UTF16(DocumentId(), name.c_str()));
}

uint16_t KivDoc::ClefChangePercent() const {
  KivCurrentDocument current(DocumentId());
  KivClefPrefs prefs;
  if (!prefs.Load()) {
    KivException::Raise(KivLoadEDataFailed("KivDoc::ClefChangePercent", prefs.Tag()));
    return 0;
  }
  return prefs.Fields().words[kClefChangeWord];
}

uint16_t KivDoc::BeamPrefsFlag() const {
  KivCurrentDocument current(DocumentId());
  KivBeamPrefs prefs;
  if (!prefs.Load()) {
    KivException::Raise(KivLoadEDataFailed("KivDoc::BeamPrefsFlag", prefs.Tag()));
    return 0;
  }
  // Only the lowest bit of the word is answered, so the result is 0 or 1 whatever the other flags
  // are.
  return prefs.Fields().words[kBeamFlagsWord] & 1;
}

uint16_t DocumentShowsConcertPitch() {
  // Part options that can't be read count as a first word of 1.
  KivPartPrefs options;
  // The qualified name calls the base class's Load directly, even if KivPartPrefs overrides it.
  const bool loaded = options.KivPartPrefsBase::Load() != 0;
  uint16_t first = 1;
  if (loaded) std::memcpy(&first, options.DataBuffer(), sizeof first);
  // Only a first word of 0 answers 1; options that failed to load keep the 1 set above and so
  // answer 0.
  return first == 0 ? 1 : 0;
}

int32_t KivFont::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  if (id != kFontNameDependent) return 0;
  return KivDoc(DocumentId()).GetSerializedFontName(Cmper1(), buffer, size);
}

uint16_t KivFont::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data, int32_t size) {
  if (id != kFontNameDependent) return 0;
  if (Cmper1() == 0) return 1;
  SetCmper1(static_cast<int16_t>(
      KivDoc(FX_GetCurrentEnigmaDocument()).PutSerializedFontName(data, size, Version())));
  return 1;
}
