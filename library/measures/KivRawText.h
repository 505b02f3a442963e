// KivRawText: the raw text of a text block, a record of UTF-16 code units ending with a 0 unit, in which
// caret commands carry fonts and special characters (KivCaretCommands.h). Its tag has 0x7478 in its upper
// half; the lower half names the store ("lbxt" text blocks, "ssxt" custom-line texts ...). It is keyed by
// the text number alone (65535: none). The buffer never holds less than 2 bytes.
//
// A raw text comes from a document: its buffer may end without a 0 unit, and every reading of it stops at
// the buffer's end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/enigma/KivEnigmaVarLen.h"
#include "library/host/KivTag.h"

class KivRawText : public KivEnigmaVarLenTemplate<uint16_t, 2> {
 public:
  static constexpr uint32_t kTextBlockTag = KivTag("lbxt");
  static constexpr uint32_t kCustomLineTag = KivTag("ssxt");
  static constexpr uint16_t kTagUpperHalf = 0x7478;
  static constexpr uint16_t kNone = 0xFFFF;

  // Number 0 is none (65535).
  explicit KivRawText(uint32_t tag, uint16_t number = kNone);

  // The raw-text tag with this lower half.
  static constexpr uint32_t TagFor(uint16_t lowerHalf) {
    return static_cast<uint32_t>(kTagUpperHalf) << 16 | lowerHalf;
  }

  // Equal when both have a buffer and their texts are equal unit for unit, terminators included, or when
  // neither has one. The other record must be a raw text.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  // The key block is the text number alone (2 bytes).
  uint16_t FillKey(KivEnigmaKey& key) const override;
  void TakeKey(const KivEnigmaKey& key) override;
  uint16_t KeyEquals(const KivEnigmaKey& key) const override;
  uint16_t HasNoCmper1() const override { return Cmper1() == kNone; }

  // Stores a text (its units up to its terminator, and a terminator). An empty text is kept when committed;
  // no text at all empties the buffer and lets Commit delete the record. 0 when the memory can't be had.
  uint16_t SetText(const char16_t* text);
  // No text: the buffer holds one 0 unit, and Commit deletes the record.
  void ClearText();
  // The text: the units up to the first 0 unit or the end of the buffer; empty without a buffer.
  std::u16string_view Text() const;
  // Whether the record holds a buffer at all.
  bool HasBuffer() const { return !KivVarLenStruct<void>::IsEmpty(); }
};
