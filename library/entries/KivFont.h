// KivFont: a font of the document ("fdfp" preference, cmper1 the font number) and what the host measures of
// text set in it.
#pragma once

#include <cstdint>

#include "library/entries/KivEntryRecordWrappers.h"

class KivFont : public KivFontBase {
 public:
  explicit KivFont(int16_t font = 0) : KivFontBase(font) {}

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
