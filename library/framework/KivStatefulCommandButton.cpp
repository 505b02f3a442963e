/*
 * Keeps a number and derives caption and label from it: SetValue stores it first, because IsOn
 * reads it to pick the string and to decide on the label.
 */
#include "library/framework/KivStatefulCommandButton.h"

#include "library/base/KivFx.h"
#include "library/base/KivStringResources.h"

KivStatefulCommandButton::KivStatefulCommandButton(uint16_t controlId, uint32_t offStringId,
                                                   uint32_t onStringId, uint16_t labelId)
    : KivGenericControl(controlId), offStringId_(offStringId), onStringId_(onStringId), labelId_(labelId) {}

int32_t KivStatefulCommandButton::Value() {
  return state_;
}

void KivStatefulCommandButton::SetValue(int32_t value) {
  state_ = value;
  char16_t caption[kCaptionUnits];
  LoadStringUtf16(caption, kCaptionUnits, IsOn() ? onStringId_ : offStringId_);
  SetText(caption);
  if (labelId_ == 0) return;
  // ShowLabel is empty here, so turning the button on leaves the label's text alone unless a
  // derived class overrides it.
  if (IsOn())
    ShowLabel();
  else
    FX_SetDlgString_UTF16(dialog_, labelId_, u"");
}

uint16_t KivStatefulCommandButton::IsOn() {
  return state_ != 0 ? 1 : 0;
}

void KivStatefulCommandButton::ShowLabel() {}
