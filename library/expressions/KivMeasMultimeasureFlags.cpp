// What stops a multimeasure rest at a measure (KivMeas, of the measures family below): the staves of a staff
// system (layout), the measure's text repeats and the expression assignments on those staves (entries).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "library/base/KivErrors.h"

#include "library/base/KivFx.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/layout/KivInstrumentUsed.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivShapeExpression.h"
#include "library/measures/KivTextExpression.h"
#include "library/measures/KivTextRepeatDef.h"
#include "library/regions/KivRegion.h"

namespace {

constexpr char kContext[] = "KivMeas::GetMultimeasureFlags";

// Whether a record whose load answered none is missing; one the host holds but didn't give leaves a load error
// pending (false): what breaks a rest is not read as absent because a read was refused.
bool Missing(const KivEnigmaData& record) {
  if (!record.IsStored()) return true;
  if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(kContext, record.Tag()));
  return false;
}

// Flag word 14's bits.
constexpr uint16_t kTextRepeats = 0x0001;
constexpr uint16_t kBreakStarts = 0x0002;
constexpr uint16_t kBreakEnds = 0x0004;
constexpr uint16_t kBreakBefore = 0x0008;
constexpr uint16_t kBreakAfter = 0x2000;

// What the measure's flag word 14 and its text repeats say.
uint16_t FlagWordBreaks(const KivMeas& measure) {
  const uint16_t word = measure.Record().flags14;
  uint16_t mask = 0;
  if (word & kBreakBefore) mask |= KivMeas::kRestMayNotContinue;
  if ((word & kBreakStarts) && !(word & kBreakEnds)) mask |= KivMeas::kRestMayNotContinue;
  if (word & kBreakEnds) mask |= KivMeas::kRestMustEnd;
  if (!(word & kTextRepeats)) return mask;
  for (int32_t inci = 0; inci <= KivMeasOther::kLastInci; ++inci) {
    KivTextRepeatRecord repeat(static_cast<int16_t>(measure.Cmper1()), static_cast<int16_t>(inci));
    if (!repeat.Load()) {
      Missing(repeat);
      break;
    }
    KivTextRepeatDef definition(static_cast<int16_t>(repeat.Record().definition));
    if (!definition.Load()) {
      if (!Missing(definition)) break;
      continue;
    }
    mask |= (definition.Record().flags & kTextRepeatRestAction) == kTextRepeatEndsRest
                ? KivMeas::kRestMustEnd
                : KivMeas::kRestMayNotContinue;
  }
  return mask;
}

}  // namespace

uint16_t KivMeas::MultimeasureRestBreakFlags(uint16_t measure, uint16_t system, uint16_t ignoreHidden) {
  const KivMeas record(static_cast<int16_t>(measure));
  return record.IsLoaded() ? record.GetMultimeasureFlags(system, ignoreHidden) : 0;
}

uint16_t KivMeas::GetMultimeasureFlags(uint16_t system, uint16_t ignoreHidden) const {
  // The staves in question: the system's (its staff list, over its measures), else the document's order.
  // A staff the host refuses to name is not passed over: the flags then stop with the error pending.
  uint16_t list = 0;
  int16_t first = 0;
  int16_t end = 0;
  if (system != 0) {
    const KivStaffSystem record(system);
    if (record.IsLoaded()) {
      list = system;
      first = record.FirstMeasure();
      end = record.EndMeasure();
    }
  }
  std::vector<uint16_t> order;
  if (!KivInstrumentUsed::ListStaves(list, order)) return kNoRest;
  KivRegion staves;
  if (list != 0) {
    const EREGION range{list, 1, static_cast<uint16_t>(first), 0, list, static_cast<uint16_t>(order.size()),
                        static_cast<uint16_t>(end - 1), KivRegion::kToMeasureEnd};
    staves.Assign(&range);
  }
  uint16_t mask = 0;
  bool flagWordRead = false;
  for (const uint16_t staff : order) {
    const auto id = static_cast<int16_t>(staff);
    if (!StaffMeasureCountsAsEmpty(id)) return kNoRest;
    if (!(mask & kRestMayNotContinue) && (InstHasVisibleKeySig(id) || InstHasVisibleTimeSig(id)))
      mask |= kRestMayNotContinue;
    if ((mask & (kRestMayNotContinue | kRestMustEnd)) != (kRestMayNotContinue | kRestMustEnd) &&
        !flagWordRead) {
      mask |= FlagWordBreaks(*this);  // the measure's own: the same for every staff
      flagWordRead = true;
    }
  }
  if (mask == kNoRest) return mask;

  KivScoreExpr assignment(static_cast<int16_t>(Cmper1()), 0);
  for (int32_t inci = 0; inci <= KivMeasOther::kLastInci; ++inci) {
    assignment.Reset(static_cast<int16_t>(inci));
    if (!assignment.KivMeasOther::Load()) {
      Missing(assignment);
      break;
    }
    if (!assignment.IsVisibleInCurrentView() || (ignoreHidden && !assignment.IsVisible())) continue;
    const int16_t staffField = assignment.Assignment().staff;
    uint16_t staff = staffField > 0 ? static_cast<uint16_t>(staffField) : 0;
    if (assignment.IsStaffList() && staffField == -1) staff = staves.SlotToInst(staves.startSlot);
    if (assignment.IsStaffList() && staffField == -2) staff = staves.SlotToInst(staves.endSlot);
    if (staff == 0 || std::find(order.begin(), order.end(), staff) == order.end()) continue;
    // The definition's flag that the assignment learns: it breaks a multimeasure rest. A definition the
    // document doesn't have (a damaged document) ends this measure's look, its error forgotten; one the host
    // holds but didn't give stops with its error.
    const bool pending = KivException::IsPending();
    if (!assignment.LoadCachedItems()) {
      const bool missing = assignment.IsShape()
                               ? !KivShapeExpression(assignment.DefinitionNumber()).IsStored()
                               : !KivTextExpression(assignment.DefinitionNumber()).IsStored();
      if (missing && !pending) KivException::DiscardPending();
      break;
    }
    if (assignment.Record().definitionFlag != 0) mask |= kRestMayNotContinue;
    if (assignment.IsShape()) continue;  // a shape expression has no description
    KivTextExpression definition(assignment.DefinitionNumber());
    if (!definition.LoadRecordOnly()) {
      if (!Missing(definition)) break;
      continue;
    }
    if (definition.MarkerFlags(KivTextExpression::kHiatusSkip) & KivTextExpression::kHiatusSkip) return kNoRest;
  }
  if (Record().flags14 & kBreakAfter) mask |= kRestMustEnd;
  return mask;
}
