// The removal of a marking category's text expressions from a region's measures.
#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/measures/KivTextExpression.h"
#include "library/regions/KivRegion.h"

namespace {

constexpr char kContext[] =
    "unsigned short __cdecl KivRegion::DeleteExpressionsOfCategory(const unsigned short)";

}  // namespace

uint16_t KivRegion::DeleteExpressionsOfCategory(uint16_t category) {
  const KivCurrentDocument current(DocumentId());
  // Every removal and flag as one: a refusal takes back what went before it.
  KivRecordUndo undo;
  const auto refused = [&undo] {
    undo.Undo();
    return uint16_t{0};
  };
  uint16_t removed = 0;
  for (int32_t m = startMeas; m <= endMeas && m > 0; ++m) {
    bool deletedHere = false;
    for (int32_t inci = 0; inci <= KivMeasOther::kLastInci; ++inci) {
      const bool pending = KivException::IsPending();
      KivScoreExpr assignment(static_cast<int16_t>(m), static_cast<int16_t>(inci));
      if (!assignment.KivMeasOther::Load() || !assignment.LoadCachedItems()) {
        // The end of the measure's assignments, or one whose definition is gone: the walk of the measure
        // ends there, as the host leaves them.
        if (!pending) KivException::DiscardPending();
        break;
      }
      if (assignment.IsShape() || !assignment.IsVisibleInCurrentView() || !assignment.IsVisible()) continue;
      KivTextExpression definition(assignment.DefinitionNumber());
      if (!definition.LoadRecordOnly()) {
        if (!pending) KivException::DiscardPending();
        break;
      }
      if (definition.CategoryNumber() != category) continue;
      if (!assignment.DeleteOrKeepUnlinked(undo)) {
        if (!KivException::IsPending()) KivException::Raise(KivDeleteEDataFailed(kContext, KivScoreExpr::kTag));
        return refused();
      }
      // The undo keeps the wrapper of a record it only hid (to put it back): this one goes with the step.
      undo.ForgetWrappers();
      removed = 1;
      deletedHere = true;
      // Deleted, the next assignment has taken this inci; only hidden here, it is passed the next time.
      --inci;
    }
    // The measure says it holds expressions only while one is left there. Read first, so that a refused
    // read can't clear the bit of expressions that stay; a refused read or write of the bit answers 0 with
    // its error pending, like a refused removal.
    if (deletedHere) {
      const bool pending = KivException::IsPending();
      KivScoreExpr left(static_cast<int16_t>(m), 0);
      if (!left.KivMeasOther::Load()) {
        if (left.IsStored()) {
          if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(kContext, KivScoreExpr::kTag));
          return refused();
        }
        if (!pending) KivException::DiscardPending();
      }
      left.SetWriteUndo(&undo);
      if (!left.UpdateMeasureFlags()) return refused();
    }
  }
  return removed;
}
