// A measure's new expression assignments (KivMeas::CreateNewExp), made through a region of the measure so
// that an equal assignment already there is found and kept instead of doubled.
#include <algorithm>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivStaffView.h"
#include "library/expressions/KivFont.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivTextExpression.h"
#include "library/regions/KivRegion.h"

namespace {

constexpr const char* kAssignContext =
    "unsigned short __cdecl KivMeas::CreateNewExp(const unsigned short,const short,const long,const long,const "
    "short) const";
constexpr const char* kTextContext =
    "unsigned short __cdecl KivMeas::CreateNewExp(const short,const unsigned short *const ,const unsigned short "
    "*const ,const short,const short,const short,const short,const short,const long,const long,const short,const "
    "struct EDTEnclosure25_4 *const ,const unsigned short) const";
constexpr int16_t kTextPositionWord = 3;
constexpr uint16_t kCategoryFlags = kExpressionFontFromCategory | kExpressionPositionFromCategory;

int16_t Offset(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

uint16_t JustificationOf(int16_t alignment) {
  if (alignment == 4 || alignment == 5) return 1;
  return alignment == 6 ? 2 : 0;
}

}  // namespace

uint16_t KivMeas::CreateNewExp(uint16_t definition, int16_t staff, int32_t x, int32_t y,
                               uint16_t partView) const {
  const bool pending = KivException::IsPending();
  const auto measure = static_cast<uint16_t>(Cmper1());
  // The measure on the staff's slot (every slot for no staff, or a staff without one).
  KivRegion region(staff > 0 ? static_cast<uint16_t>(staff) : 0, measure);
  KivScoreExpr assignment(static_cast<int16_t>(measure), -1, &region);
  assignment.Assignment().definition = definition;
  assignment.Assignment().staff = staff;
  assignment.Assignment().horizontalOffset = Offset(x);
  assignment.Assignment().verticalOffset = Offset(y);
  KivScoreExpr found(static_cast<int16_t>(measure), -1, &region);
  const bool exists =
      KivMeasOther::FindMatchingItem(found, assignment, measure, region.DurationInMeasure(measure), 0);
  KivScoreExpr& target = exists ? found : assignment;
  target.Unhide();
  // An assignment found again was adjusted when it was made: adjusting it again would move it once more.
  if (!exists) target.AdjustForFixedSizeText();
  // A read that failed (an assignment or measure the host didn't give) could hide an equal assignment:
  // nothing is written.
  if (!pending && KivException::IsPending()) return 0;
  // The record, then the measure's bit for its expressions; a refused bit takes the record back.
  // (A commit that leaves an error of its own, the definition not read back, is taken back too.)
  KivRecordUndo undo;
  bool made = true;
  if (partView && !exists && FX_GetCurrentPartID() > 0) {
    // Made hidden in the score first, then shown in this part.
    const KivRememberedView part;
    target.Hide();
    KivSwitchToScore();
    made = undo.Commit(target, kAssignContext) != 0;
    part.Restore();
    target.Unhide();
  }
  if (!made || !undo.Commit(target, kAssignContext) || (!pending && KivException::IsPending()) ||
      !target.UpdateMeasureFlags()) {
    undo.Undo();
    KivException::Raise(KivSaveEDataFailed(kAssignContext, target.Tag()));
    return 0;
  }
  return definition;
}

uint16_t KivMeas::CreateNewExp(int16_t staff, const char16_t* text, uint16_t font, uint16_t size, uint16_t effects,
                               int16_t alignment, int32_t x, int32_t y, uint16_t partView,
                               uint16_t category) const {
  const bool pending = KivException::IsPending();
  KivTextExpression definition;
  definition.Text().RawText().SetText(text != nullptr ? text : u"");
  KivFont leading;
  leading.Set(font, size, effects);
  definition.Text().ReplaceLeadingFont(leading);
  EDTTextExpression2012& fixed = definition.Fixed();
  fixed.position24 = kTextPositionWord;
  fixed.placement = alignment;
  fixed.justification = JustificationOf(alignment);
  definition.SetCategoryID(category);
  if (category == 0) fixed.category &= static_cast<uint16_t>(~kCategoryFlags);
  // Only a definition of the same category is taken: one of the user's own elsewhere in the document stays
  // where it is.
  uint16_t number = definition.FindIdenticalInCategory();
  if (!pending && KivException::IsPending()) return 0;
  const bool made = number == KivTextExpression::kNone;
  if (made) {
    if (!definition.CommitNew()) {
      KivException::Raise(KivSaveEDataFailed(kTextContext, definition.Tag()));
      return 0;
    }
    number = static_cast<uint16_t>(definition.Cmper1());
  }
  const uint16_t assigned = CreateNewExp(number, staff, x, y, partView);
  if (assigned == 0 && made) {
    // The definition made for the assignment that failed goes again (the last definition: it can).
    KivTextExpression unused(number);
    if (unused.Load()) unused.Delete();
  }
  return assigned;
}
