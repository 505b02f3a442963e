// WarbleLinkUnlinkButton: the window's "Link..." / "Unlink" button of one parenthesis. Its value is the
// number of the articulation definition linked (0: none); its label shows the definition's characters in
// quotes and its number in brackets ("'( ' [3]"; a symbol that is a shape shows no character).
#pragma once

#include <cstdint>

#include "library/framework/KivStatefulCommandButton.h"

class WarbleLinkUnlinkButton : public KivStatefulCommandButton {
 public:
  WarbleLinkUnlinkButton(uint16_t controlId, uint16_t labelId);

  int32_t Value() override;
  // Reads the definition's main and flipped characters (0 for a shape, or when it doesn't load), then
  // shows the caption and the label.
  void SetValue(int32_t number) override;
  uint16_t IsOn() override;
  void ShowLabel() override;

  uint32_t MainCharacter() const { return main_; }
  uint32_t FlippedCharacter() const { return flipped_; }

 private:
  uint32_t main_ = 0;
  uint32_t flipped_ = 0;
};
