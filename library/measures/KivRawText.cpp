/*
 * Reads and writes a zero-terminated UTF-16 text in a variable-length record whose key is one
 * word, the text number. SetText sizes the buffer before copying, Text finds the end again by
 * scanning, and IsSame compares what Text returns.
 */
#include "library/measures/KivRawText.h"

#include <cstring>

#include "library/base/KivErrors.h"

KivRawText::KivRawText(uint32_t tag, uint16_t number)
    : KivEnigmaVarLenTemplate<uint16_t, 2>(tag, static_cast<int16_t>(number == 0 ? kNone : number), -1) {
  Reset(0);
}

uint16_t KivRawText::FillKey(KivEnigmaKey& key) const {
  // Emptied first, so words after the number don't keep old values.
  key = KivEnigmaKey{};
  key.SetWord(0, Cmper1());
  return 2;
}

void KivRawText::TakeKey(const KivEnigmaKey& key) {
  SetCmper1(static_cast<int16_t>(key.Word(0)));
}

uint16_t KivRawText::KeyEquals(const KivEnigmaKey& key) const {
  return key.Word(0) == Cmper1() ? 1 : 0;
}

std::u16string_view KivRawText::Text() const {
  if (!HasBuffer()) return {};
  const auto* units = static_cast<const char16_t*>(Data());
  // Halving drops an odd last byte, so no unit is read half outside the buffer.
  const std::size_t capacity = static_cast<std::size_t>(Size() / 2);
  std::size_t length = 0;
  while (length < capacity && units[length] != 0) ++length;
  return std::u16string_view(units, length);
}

uint16_t KivRawText::SetText(const char16_t* text) {
  if (text == nullptr) {
    ClearText();
    return 1;
  }
  const std::size_t length = std::char_traits<char16_t>::length(text);
  if (length == 0) SetKeepWhenEmpty(1);
  // The extra 2 bytes are the terminator: three units take 8 bytes.
  if (!SetSize(2 * static_cast<uint64_t>(length) + 2)) return 0;
  std::memcpy(Data(), text, 2 * length);
  std::memset(static_cast<uint8_t*>(Data()) + 2 * length, 0, 2);
  return 1;
}

void KivRawText::ClearText() {
  SetKeepWhenEmpty(0);
  SetSize(0);
  Clear();
}

uint16_t KivRawText::IsSame(const KivEnigmaData& other, KivEnigmaCache&) const {
  const auto* text = KivCastOrRaise<KivRawText>(
      other, "short __cdecl KivRawText::IsSame(const class KivEnigmaData &,class KivEnigmaCache &) const");
  if (text == nullptr) return 0;
  // Without a buffer on both sides, Text can't tell a missing text from an empty one.
  if (!HasBuffer() || !text->HasBuffer()) return !HasBuffer() && !text->HasBuffer() ? 1 : 0;
  return Text() == text->Text() ? 1 : 0;
}
