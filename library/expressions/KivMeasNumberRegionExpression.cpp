// A region's number at a measure written as a text expression of a category (a count of repeated
// measures).
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasNumberRegion.h"

namespace {

constexpr uint16_t kHideFirstNumber = 0x0100;
// A two-bit field: 0x0008 alone is centred and 0x0004 alone right; 0 and both bits together
// (0x000C) take the switch's default.
constexpr uint16_t kJustification = 0x000C;
constexpr uint16_t kCentred = 0x0008;
constexpr uint16_t kRight = 0x0004;
// CreateNewExp derives the justification from these: 5 gives 1, 6 gives 2, and 2 gives 0.
constexpr int16_t kAlignCentre = 5;
constexpr int16_t kAlignRight = 6;
constexpr int16_t kAlignMeasureLeft = 2;
constexpr uint32_t kTextUnits = 1024;

}  // namespace

// Answers the number of the text definition assigned, or 0 on failure. A first number left out on
// purpose answers 1, so nonzero doesn't prove an expression exists.
uint16_t KivMeasNumberRegion::CreateNumberExpression(int16_t staff, int16_t measure, uint16_t category) const {
  const EDTMeasNumberBlock& panel = PanelInUse();
  if ((panel.flagsA & kHideFirstNumber) && measure == FirstMeasure()) return 1;
  const bool pending = KivException::IsPending();
  const KivMeas meas(measure);
  if (!meas.IsLoaded()) return 0;
  char16_t text[kTextUnits] = {};
  FormatNumber(text, kTextUnits, static_cast<int16_t>(CalcDisplayNumber(measure)));
  int16_t alignment = 0;
  int32_t extra = 0;
  switch (panel.flagsA & kJustification) {
    case kCentred:
      alignment = kAlignCentre;
      extra = meas.AdjustmentForCenteredExpressions();
      // Preferences that can't be read would place the count off the middle.
      if (!pending && KivException::IsPending()) return 0;
      break;
    case kRight:
      alignment = kAlignRight;
      break;
    default:
      alignment = (panel.flagsA & kNumberBlockEveryN) ? kAlignMeasureLeft : int16_t{0};
      break;
  }
  // Summed in 32 bits, then clamped to 16 by CreateNewExp: 32000 + 1000 is stored as 32767. In a
  // part, a new assignment is hidden in the score.
  return meas.CreateNewExp(staff, text, panel.font2, panel.size2, FontEffects(), alignment,
                           int32_t{panel.insideSystem[0]} + extra, panel.insideSystem[1],
                           FX_GetCurrentPartID() > 0 ? 1 : 0, category);
}
