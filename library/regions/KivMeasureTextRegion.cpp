// Where a copied measure text lands, with its text: the staff's measure at the start of its target region.
#include "library/base/KivErrors.h"
#include "library/measures/KivMeasureText.h"
#include "library/regions/KivRegion.h"

bool KivMeasureText::CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched, int16_t) {
  const auto* text =
      KivCastOrRaise<KivMeasureText>(source, "KivMeasureText::CopyMeasOtherAttributes", kKivInvalidSourceInput);
  if (text == nullptr) return false;
  KivRegion landed;
  if (!GetTargetRegion(source, offset, landed)) return false;
  const uint16_t own = Record().textBlock;
  Record() = text->Record();
  if (matched) Record().textBlock = own;
  if (landed.startPos != 0) targetOffset_ = static_cast<uint32_t>(landed.startPos);
  if (text->ReadsThroughCache()) {
    // From another document or part: the text is brought over only for an item that will be committed.
    if (!IsOutsideRegion() && !SkipInTarget() && !TakeTextFromOtherDocument(*text)) return false;
  } else if (!text_.CopyAttributes(text->text_)) {
    return false;
  }
  if (Cmper2() != static_cast<int16_t>(landed.startMeas)) SetCmper2(static_cast<int16_t>(landed.startMeas));
  return true;
}
