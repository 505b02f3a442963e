// KivFont: a font of the document ("fdfp" preference, cmper1 the font number) and what the host measures of
// text set in it.
#pragma once

#include <cstdint>
#include <string>

#include "library/expressions/KivExpressionRecordWrappers.h"
#include "platform/windows.h"

class KivFont : public KivFontBase {
 public:
  static constexpr uint32_t kDescriptionUnits = 1024;
  static constexpr uint32_t kNameUnits = 512;

  // The document's font record of font number n, not loaded, its data all 0.
  explicit KivFont(int16_t font = 0) : KivFontBase(font) {}

  uint16_t Number() const { return Record().font; }
  uint16_t Points() const { return Record().size; }
  uint16_t Effects() const { return Record().effects; }
  void Set(uint16_t number, uint16_t points, uint16_t effects) { Record() = EEnigmaFont{number, points, effects}; }
  bool IsFixedSize() const { return (Effects() & kFontEffectFixedSize) != 0; }

  // One line for a dialog: the name, the size, " fixed" for a fixed size and the first of " bold",
  // " italic", " underline", " strikeout" that the effects hold (",..." after it when they hold more than
  // one), cut to 1023 units; a name too long for the rest is the line alone. Answers out (1024 units).
  char16_t* Describe(const char16_t* name, char16_t* out) const;
  // The name of the font number in the record's document (made current for the call); empty when the host
  // names none. Answers out (512 units).
  char16_t* Name(char16_t* out) const;
  // Appends the font commands that set this font: the command ("^font" or "^fontTxt") with the name in
  // parentheses ("Font0,0" for font number 0), then "^size(n)" and "^nfx(n)". A font whose name the host
  // doesn't give can't be written: 0 with a load error pending (the commands appended name no font).
  uint16_t BuildFontInserts(const char16_t* command, std::u16string& text) const;

  // Whether the font is a SMuFL music font (whose time-signature digits lie at U+E080 to U+E089): on hosts
  // from 0x1B100000 the host's answer (false when it lacks the question); on older hosts whether the font's
  // metadata file "<base>/SMuFL/Fonts/<name>/<name>.json" opens, with the base the folder named by
  // LOCALAPPDATA, else by COMMONPROGRAMFILES (an unset variable gives an empty base).
  bool IsSMuFLFont() const;
  // The width of the widest line of the text (lines end at carriage returns), as the host measures it in
  // this font at 100 %, rounded half away from zero; 0 for an empty text.
  int32_t WidestLineWidth(const char16_t* text);
  // The four bounds the host measures for one character (a code point above 0xFFFF, or a negative one, as a
  // surrogate pair), rounded half away from zero, in the host's order. Answers the bounds.
  int32_t* CodePointBounds(int32_t (&bounds)[4], int32_t codePoint);

  // Dependent structure 2 is the font's name: serialized as the name, and put back as the number of the font
  // of that name in the current document (a font number of 0 stays 0).
  static constexpr int16_t kFontNameDependent = 2;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
};

// The host's font dialog for the font, as one undoable step (edit 20019): the host's current document is
// made current again afterwards when the dialog changed it; the edit is kept when the user confirmed and no
// error is pending, else cancelled. The font takes the user's choice only when confirmed. Answers the host's
// answer (nonzero: confirmed).
// 1 when the SMuFL metadata file of the font name under the base folder exists and opens for reading (it is
// closed at once, never read). A name that would lead out of its folder (a path separator, a drive colon,
// "." or "..") is refused with 0.
uint16_t SMuFLMetadataExists(const char16_t* base, const char16_t* name);

uint16_t RunFontDialog(KivFont& font, HWND owner, const char16_t* sample);
