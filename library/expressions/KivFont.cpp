/*
 * Measures text in a font, carries its name between documents, describes it in words or text
 * inserts, and runs the font dialog. Measurements pass the font's data buffer to the host, then
 * read doubles from a raw metrics block and round them to integers. Name lookups go through
 * KivDoc, using the font's own document except when a serialized name is put into the current one.
 * The dialog works on a copy of the record inside a host edit, which is ended or cancelled
 * according to the answer.
 */
#include "library/expressions/KivFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivStringResources.h"
#include "library/enigma/KivDoc.h"
#include "resources/KivLibraryStrings.h"

namespace {

constexpr double kFullSize = 100.0;
constexpr std::size_t kMetricsBytes = 80;
constexpr std::size_t kWidthOffset = 40;
// Four doubles from offset 48 end exactly at byte 80, so kMetricsBytes must grow if more is read.
constexpr std::size_t kBoundsOffset = 48;
constexpr uint32_t kEditNameUnits = 512;

// The decimal digits of a number.
std::u16string Decimal(int64_t value) {
  std::u16string digits;
  for (const char c : std::to_string(value)) digits.push_back(static_cast<char16_t>(c));
  return digits;
}

// Copies a text into out (capacity units), cut to capacity - 1 and terminated.
char16_t* CopyOut(const std::u16string& text, char16_t* out, uint32_t capacity) {
  // The capacity must be at least 1: with 0 the unsigned subtraction wraps, and the terminator
  // would still be written.
  const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out);
  out[n] = 0;
  return out;
}

double MetricAt(const uint8_t* metrics, std::size_t offset) {
  double value;
  // Copied bytewise because the byte buffer doesn't guarantee the alignment of a double.
  std::memcpy(&value, metrics + offset, sizeof value);
  return value;
}

// Half away from zero, within the range of an i32.
int32_t Round(double value) {
  // Only NaN differs from itself; it becomes 0. Ordinary halves move outward: 2.5 gives 3 and -2.5
  // gives -3.
  if (!(value == value)) return 0;
  const double rounded = value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
  // Limits are checked before the cast, since converting an out-of-range double to an integer is
  // undefined.
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

}  // namespace

// Lines are separated by code unit 13, which is left out of the measured length. Null or empty
// text gives 0, and so does text whose lines all measure negative.
int32_t KivFont::WidestLineWidth(const char16_t* text) {
  if (text == nullptr || text[0] == 0) return 0;
  int32_t widest = 0;
  const char16_t* line = text;
  for (;;) {
    uint32_t length = 0;
    while (line[length] != 0 && line[length] != 13) ++length;
    uint8_t metrics[kMetricsBytes] = {};
    FX_GetTextMetrics_UTF16(line, GetDataBuffer(), length, kFullSize, metrics);
    const int32_t width = Round(MetricAt(metrics, kWidthOffset));
    if (width > widest) widest = width;
    // Stops at the terminator before the step below, which would otherwise move past the end of
    // the text.
    if (line[length] == 0) break;
    line += length + 1;
  }
  return widest;
}

int32_t* KivFont::CodePointBounds(int32_t (&bounds)[4], int32_t codePoint) {
  const auto value = static_cast<uint32_t>(codePoint);
  char16_t units[3] = {};
  uint32_t length = 1;
  if (codePoint < 0 || codePoint > 0xFFFF) {
    // Builds a UTF-16 surrogate pair: 0x1F600 becomes 0xD83D and 0xDE00. The low half needs no
    // subtraction, as 0x10000 has no bits in the lowest ten.
    units[0] = static_cast<char16_t>(((value - 0x10000u) >> 10) | 0xD800u);
    units[1] = static_cast<char16_t>((value & 0x3FFu) | 0xDC00u);
    length = 2;
  } else {
    units[0] = static_cast<char16_t>(value);
  }
  uint8_t metrics[kMetricsBytes] = {};
  FX_GetTextMetrics_UTF16(units, GetDataBuffer(), length, kFullSize, metrics);
  for (int i = 0; i < 4; ++i) bounds[i] = Round(MetricAt(metrics, kBoundsOffset + 8 * i));
  return bounds;
}

int32_t KivFont::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  if (id != kFontNameDependent) return 0;
  return KivDoc(DocumentId()).GetSerializedFontName(Cmper1(), buffer, size, Version());
}

// Font numbers belong to a document, so the name is resolved in the current one and the record
// takes the number found there. Number 0 is kept without a lookup.
uint16_t KivFont::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data, int32_t size) {
  if (id != kFontNameDependent) return 0;
  if (Cmper1() == 0) return 1;
  SetCmper1(static_cast<int16_t>(
      KivDoc(FX_GetCurrentEnigmaDocument()).PutSerializedFontName(data, size, Version())));
  return 1;
}

// Only the first style set is named; more are shown as ",...", so bold italic at 12 points reads
// "Name 12 bold,...". A null name counts as empty.
char16_t* KivFont::Describe(const char16_t* name, char16_t* out) const {
  if (out == nullptr) return out;
  const std::u16string given = name != nullptr ? std::u16string(name) : std::u16string();
  constexpr std::size_t kMost = kDescriptionUnits - 1;
  // A name that leaves no room for the size is the description alone.
  if (given.size() + 6 >= kDescriptionUnits) return CopyOut(given, out, kDescriptionUnits);
  std::u16string text = given + u" " + Decimal(Points());
  const auto append = [&text](const std::u16string& word) {
    // Words go in whole or not at all, so a long name never leaves a clipped style.
    if (text.size() + word.size() > kMost) return false;
    text += word;
    return true;
  };
  const uint16_t effects = Effects();
  if (effects & kFontEffectFixedSize) append(u" fixed");
  constexpr struct {
    uint16_t bit;
    const char16_t* word;
  } kStyles[] = {{kFontEffectBold, u" bold"},
                 {kFontEffectItalic, u" italic"},
                 {kFontEffectUnderline, u" underline"},
                 {kFontEffectStrikeout, u" strikeout"}};
  int styles = 0;
  bool named = false;
  for (const auto& style : kStyles) {
    if (!(effects & style.bit)) continue;
    if (styles++ == 0) named = append(style.word);
  }
  // Left out when the first style didn't fit, since the dots would then follow no style word.
  if (styles > 1 && named) append(u",...");
  return CopyOut(text, out, kDescriptionUnits);
}

char16_t* KivFont::Name(char16_t* out) const {
  KivDoc(DocumentId()).FontNumToName(Number(), out);
  return out;
}

// Font number 0 gets a fixed name without a lookup. With the command "^font", 12 points and
// effects 1 it appends "^font(Font0,0)^size(12)^nfx(1)". When the name lookup fails, the text has
// already been extended before the error is raised.
uint16_t KivFont::BuildFontInserts(const char16_t* command, std::u16string& text) const {
  char16_t name[kNameUnits] = {};
  uint16_t named = 1;
  if (Number() == 0)
    CopyOut(u"Font0,0", name, kNameUnits);
  else
    named = KivDoc(DocumentId()).FontNumToName(Number(), name);
  text += command != nullptr ? command : u"";
  text += u"(";
  text += name;
  text += u")^size(" + Decimal(Points()) + u")^nfx(" + Decimal(Effects()) + u")";
  if (!named)
    KivException::Raise(KivLoadEDataFailed(
        "void __cdecl KivFont::BuildFontInserts(const unsigned short *const ,class std::basic_string<unsigned "
        "short> &) const",
        kTag));
  return named;
}

uint16_t RunFontDialog(KivFont& font, HWND owner, const char16_t* sample) {
  const std::u16string text = sample != nullptr ? std::u16string(sample) : std::u16string();
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  char16_t editName[kEditNameUnits];
  LoadStringUtf16(editName, kEditNameUnits, IDS_KIV_FONT_DIALOG_EDIT);
  FX_StartFinaleEdit_UTF16(editName);
  // The user's choice goes into a copy; the font takes it only when confirmed.
  EEnigmaFont chosen = font.Record();
  const uint16_t answer = FX_FontDialog_UTF16(owner, &chosen, text.c_str(), 0, 0);
  // Puts the starting document back if the dialog left another one current, so that the edit is
  // closed in the document where it was opened.
  if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
  // A pending exception cancels the edit even after a confirmed choice; the caller still gets the
  // dialog's nonzero answer.
  if (answer != 0 && !KivException::IsPending()) {
    font.Record() = chosen;
    FX_EndFinaleEdit();
  } else {
    FX_CancelFinaleEdit();
  }
  return answer;
}
