// Which entry an expression assignment is attached to, and the marker words of the expressions an entry
// carries.
#include "library/base/KivCurrentDocument.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/notes/KivEntryPtr.h"

// Staff, measure, elapsed position, layer and grace position must all agree. With `inner` set the
// answer stops at those tests; otherwise the previous entry is tested too.
uint16_t KivEntryPtr::IsExpressionAttached(const KivScoreExpr& expression, uint16_t inner,
                                           uint16_t skipVoiceLaunch, uint16_t layerTest) const {
  const EXENTRY* entry = Entry();
  if (entry == nullptr || !expression.IsEntryAttached()) return 0;
  if (skipVoiceLaunch && (Flags() & kEntryVoice2Launch)) return 0;
  if (expression.DocumentId() != DocumentId() || expression.MeasNum() != MeasureNumber() ||
      expression.SingleStaff() == 0 || expression.SingleStaff() != StaffId())
    return 0;
  if (static_cast<uint32_t>(expression.StoredPosition()) != entry->elapsed) return 0;
  // An assignment layer of 0 fits any layer; others count from 1, so layer 2 matches LayerIndex()
  // 1.
  const uint16_t layer = expression.Assignment().flags & kAssignLayer;
  if (layerTest && layer != 0 && layer != LayerIndex() + 1) return 0;
  if (expression.Assignment().gracePosition != static_cast<uint16_t>(Bit23RunPosition())) return 0;
  if (inner) return 1;
  // An earlier entry of the voice at the same place takes the expression.
  const KivEntryPtr previous = PreviousSkippingBit28(1);
  // Passing inner = 1 keeps the recursion one level deep. The layer test is forced on, so an
  // earlier entry in the wrong layer can't claim the expression.
  return previous.IsExpressionAttached(expression, 1, skipVoiceLaunch, 1) ? 0 : 1;
}

// Combines the bits of each listed expression attached to this entry. Assignments that fail to
// load are skipped, and the entry's document is made current before loading starts.
uint32_t KivEntryPtr::GetMarkerExpressionFlags(const std::map<int16_t, uint32_t>& markers) const {
  if (markers.empty() || IsEmpty()) return 0;
  KivCurrentDocument current(DocumentId());
  uint32_t flags = 0;
  for (const auto& [inci, bits] : markers) {
    KivScoreExpr expression(static_cast<int16_t>(MeasureNumber()), inci);
    if (expression.Load() && IsExpressionAttached(expression, 0, 0)) flags |= bits;
  }
  return flags;
}
