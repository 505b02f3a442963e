/*
 * Turns the number of a linked articulation definition into the button's on/off state and label:
 * SetValue caches the definition's characters before the base class takes the number, and
 * ShowLabel builds its text from that cache without loading the definition again.
 */
#include "plugins/warble/WarbleLinkUnlinkButton.h"

#include <string>

#include "library/base/KivFx.h"
#include "library/shapes/KivArticulationDefinition.h"
#include "plugins/warble/WarbleStrings.h"

namespace {

// A code point as UTF-16 (a surrogate pair above 0xFFFF; nothing for one that is no character).
void AppendCharacter(std::u16string& text, uint32_t c) {
  if (c >= 0x10000 && c <= 0x10FFFF) {
    // For 0x1D100 the rest after 0x10000 is 0xD100: its upper ten bits, 0x34, give 0xD834 and its
    // lower ten, 0x100, give 0xDD00.
    text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else if (c < 0x10000) {
    text += static_cast<char16_t>(c);
  }
}

}  // namespace

WarbleLinkUnlinkButton::WarbleLinkUnlinkButton(uint16_t controlId, uint16_t labelId)
    : KivStatefulCommandButton(controlId, IDS_WARBLE_LINK, IDS_WARBLE_UNLINK, labelId) {}

int32_t WarbleLinkUnlinkButton::Value() {
  return state_;
}

uint16_t WarbleLinkUnlinkButton::IsOn() {
  return state_ != 0 ? 1 : 0;
}

void WarbleLinkUnlinkButton::SetValue(int32_t number) {
  // Both are cleared first, so unlinking or a failed load leaves no characters of the previous
  // definition in the label.
  main_ = 0;
  flipped_ = 0;
  if (number != 0) {
    KivArticulationDefinition definition(static_cast<int16_t>(number));
    if (definition.Load()) {
      const EDTArticulationDefinition25_6& record = definition.Record();
      if (!(record.flags & kArticulationMainShape)) main_ = record.mainChar;
      if (!(record.flags & kArticulationFlippedShape)) flipped_ = record.flippedChar;
    }
  }
  KivStatefulCommandButton::SetValue(number);
}

void WarbleLinkUnlinkButton::ShowLabel() {
  std::u16string text;
  if (main_ != 0 || flipped_ != 0) {
    text += u'\'';
    if (main_ != 0) AppendCharacter(text, main_);
    // Equal characters are shown once: 40 and 41 give '( )', while 40 and 40 give '('.
    if (flipped_ != main_) {
      if (main_ != 0) text += u' ';
      AppendCharacter(text, flipped_);
    }
    text += u"' ";
  }
  const std::string number = "[" + std::to_string(state_) + "]";
  text.append(number.begin(), number.end());
  FX_SetDlgString_UTF16(dialog_, labelId_, text.c_str());
}
