#include "library/copy/KivMeasureItemsCopy.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/copy/KivCopyAnswer.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/measures/KivBeatChartElement.h"
#include "library/measures/KivChord.h"
#include "library/measures/KivClefChange.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasAttribute.h"
#include "library/measures/KivMeasureText.h"
#include "library/measures/KivMultimeasureRest.h"
#include "library/measures/KivNoteSpacing.h"
#include "library/regions/KivRegion.h"
#include "library/regions/KivStaffStyleAssign.h"
#include "library/shapes/KivSmartShapeMeas.h"

namespace {

// The kinds as the operations build their items: the extra space is two kinds (in front, behind).
enum class Kind {
  kSmartShapes,
  kExpressions,
  kClefs,
  kTexts,
  kStyles,
  kChords,
  kWidth,
  kNoteSpacing,
  kBeatCharts,
  kSpaceInFront,
  kSpaceBehind,
  kRests,
};

constexpr Kind kCopyOrder[] = {Kind::kSmartShapes,  Kind::kExpressions, Kind::kClefs,
                               Kind::kTexts,        Kind::kStyles,      Kind::kChords,
                               Kind::kWidth,        Kind::kNoteSpacing, Kind::kBeatCharts,
                               Kind::kSpaceInFront, Kind::kSpaceBehind, Kind::kRests};
// A clear leaves the measure's width.
constexpr Kind kClearOrder[] = {Kind::kSmartShapes,  Kind::kExpressions, Kind::kClefs,
                                Kind::kTexts,        Kind::kStyles,      Kind::kChords,
                                Kind::kSpaceInFront, Kind::kSpaceBehind, Kind::kNoteSpacing,
                                Kind::kBeatCharts,   Kind::kRests};
constexpr Kind kRelinkOrder[] = {Kind::kSmartShapes, Kind::kExpressions, Kind::kTexts, Kind::kChords};
// The cache keeps the measure-wide kinds, then each staff's; the width and the extra space travel in the
// measure record.
constexpr Kind kCachedWide[] = {Kind::kSmartShapes, Kind::kExpressions, Kind::kNoteSpacing, Kind::kBeatCharts,
                                Kind::kRests};
constexpr Kind kCachedPerStaff[] = {Kind::kClefs, Kind::kTexts, Kind::kStyles, Kind::kChords};

constexpr uint32_t kAnyExpressions =
    kMeasureItemExpressions | kMeasureItemNoteExpressions | kMeasureItemNoteExpressionsAny;
constexpr uint32_t kAnyStyles = kMeasureItemCopyableStyles | kMeasureItemOtherStyles;

bool Selected(Kind kind, uint32_t kinds) {
  switch (kind) {
    case Kind::kSmartShapes:
      return (kinds & kMeasureItemSmartShapes) != 0;
    case Kind::kExpressions:
      return (kinds & kAnyExpressions) != 0;
    case Kind::kClefs:
      return (kinds & kMeasureItemClefs) != 0;
    case Kind::kTexts:
      return (kinds & kMeasureItemTexts) != 0;
    case Kind::kStyles:
      return (kinds & kAnyStyles) != 0;
    case Kind::kChords:
      return (kinds & kMeasureItemChords) != 0;
    case Kind::kWidth:
      return (kinds & kMeasureItemWidth) != 0;
    case Kind::kNoteSpacing:
      return (kinds & kMeasureItemNoteSpacing) != 0;
    case Kind::kBeatCharts:
      return (kinds & kMeasureItemBeatCharts) != 0;
    case Kind::kSpaceInFront:
    case Kind::kSpaceBehind:
      return (kinds & kMeasureItemExtraSpace) != 0;
    case Kind::kRests:
      return (kinds & kMeasureItemMultimeasureRests) != 0;
  }
  return false;
}

uint16_t ExpressionSelection(uint32_t kinds) {
  return static_cast<uint16_t>(
      ((kinds & kMeasureItemNoteExpressions) ? KivScoreExpr::kSelectNoteFound : 0) |
      ((kinds & kMeasureItemExpressions) ? KivScoreExpr::kSelectMeasureAttached : 0) |
      ((kinds & kMeasureItemNoteExpressionsAny) ? KivScoreExpr::kSelectNoteAny : 0));
}

uint16_t StyleFilter(uint32_t kinds) {
  return static_cast<uint16_t>(
      ((kinds & kMeasureItemCopyableStyles) ? KivStaffStyleAssign::kFilterCopyable : 0) |
      ((kinds & kMeasureItemOtherStyles) ? KivStaffStyleAssign::kFilterOthers : 0));
}

// Which side of an operation an item serves: the source of a copy and the cache want a smart shape's link to
// have its shape (29983 otherwise); the target of a copy and the clear act on staff-style assignments in
// every view when the mask says so.
enum class Side { kSource, kTarget, kCache };

// The item of a kind for a measure (and a staff, for the kinds kept per staff), bound to a region and a copy
// cache, with the mask's filters.
std::unique_ptr<KivMeasOther> MakeItem(Kind kind, int16_t measure, uint16_t staff, KivRegion* region,
                                       KivEnigmaCache* cache, uint32_t kinds, Side side) {
  const auto staffKey = static_cast<int16_t>(staff);
  switch (kind) {
    case Kind::kSmartShapes: {
      auto item = std::make_unique<KivSmartShapeMeas>(measure, region, cache);
      item->SetStrict(side == Side::kTarget ? 0 : 1);
      return item;
    }
    case Kind::kExpressions: {
      auto item = std::make_unique<KivScoreExpr>(measure, -1, region, cache);
      item->SetSelectionBits(ExpressionSelection(kinds));
      return item;
    }
    case Kind::kClefs:
      return std::make_unique<KivClefChange>(staff, static_cast<uint16_t>(measure), -1, region, cache);
    case Kind::kTexts:
      return std::make_unique<KivMeasureText>(staffKey, measure, -1, region, cache);
    case Kind::kStyles: {
      auto item = std::make_unique<KivStaffStyleAssign>(staffKey, -1, region, cache);
      item->SetFilterFlags(StyleFilter(kinds));
      item->SetAllViews(side == Side::kTarget && (kinds & kMeasureItemStylesInAllViews) ? 1 : 0);
      return item;
    }
    case Kind::kChords:
      return std::make_unique<KivChord>(staffKey, measure, -1, region, cache);
    case Kind::kWidth:
      return std::make_unique<KivMeasWidth>(measure, region, cache);
    case Kind::kNoteSpacing:
      return std::make_unique<KivNoteSpacing>(measure, region, cache);
    case Kind::kBeatCharts:
      return std::make_unique<KivBeatChartElement>(region, cache, measure, -1);
    case Kind::kSpaceInFront:
      return std::make_unique<KivMeasExtraSpaceFront>(measure, region, cache);
    case Kind::kSpaceBehind:
      return std::make_unique<KivMeasExtraSpaceBack>(measure, region, cache);
    case Kind::kRests:
      return std::make_unique<KivMultimeasureRest>(measure, region, cache);
  }
  return nullptr;
}

// The staff at a region's cursor slot.
uint16_t CursorStaff(const KivRegion& region) {
  return region.SlotToInst(region.CursorSlot());
}

// Runs a pass over the measure's items of each selected kind, in the order given, with the items bound to
// the region and to a cache of the current view, as one: every item's writes are kept in one undo, and a
// kind that fails (or an error left pending on the way, KivCopyAnswer) ends the pass and takes back every
// write before it. 1 when every kind's pass succeeded.
template <std::size_t N, typename Pass>
uint16_t ForEachTargetKind(const Kind (&order)[N], const KivMeas& measure, uint32_t kinds, KivRegion& region,
                           Pass pass) {
  const bool pendingBefore = KivException::IsPending();
  KivEnigmaCache own(FX_GetCurrentEnigmaDocument(), 0, 0);
  const auto number = static_cast<int16_t>(measure.Cmper1());
  KivRecordUndo undo;
  for (Kind kind : order) {
    if (!Selected(kind, kinds)) continue;
    const auto item = MakeItem(kind, number, CursorStaff(region), &region, &own, kinds, Side::kTarget);
    item->SetWriteUndo(&undo);
    const uint16_t passed = pass(*item) && KivCopyAnswer(1, pendingBefore);
    undo.ForgetWrappers();  // the kind's item goes with the loop
    if (!passed) {
      undo.Undo();
      return 0;
    }
  }
  return 1;
}

}  // namespace

namespace {

// What the caller's "new definitions" asks of the definitions' copies: one new definition for each source
// definition, taken again for every later item that names it through the same cache.
int16_t NewDefinitions(int16_t createNew) {
  return createNew != 0 ? static_cast<int16_t>(KivEnigmaData::kNewOncePerSource) : 0;
}

// The copy of one measure's items with every write kept in the undo.
uint16_t CopyMeasureItemsKept(const KivMeas& targetMeasure, uint32_t kinds, KivRegion& source,
                              KivRegion& target, KivEnigmaCache* sourceCache, int32_t offset, int32_t window,
                              uint16_t create, int16_t createNew, KivRecordUndo& undo) {
  const bool pendingBefore = KivException::IsPending();
  KivEnigmaCache own(FX_GetCurrentEnigmaDocument(), 0, 0);
  const auto sourceNumber = static_cast<int16_t>(source.CursorMeasure());
  const auto targetNumber = static_cast<int16_t>(targetMeasure.Cmper1());
  KivMeas sourceMeasure(sourceNumber, false);
  const bool throughCache = sourceCache != nullptr && !sourceCache->IsSourceView();
  if (!(throughCache ? sourceMeasure.LoadFromCache(*sourceCache, nullptr, nullptr) : sourceMeasure.Load())) {
    KivException::Raise(KivLoadEDataFailed("CopyMeasureItems", sourceMeasure.Tag()));
    return 0;
  }
  const uint16_t sourceStaff = CursorStaff(source);
  const uint16_t targetStaff = CursorStaff(target);
  uint16_t result = 1;
  for (Kind kind : kCopyOrder) {
    if (!Selected(kind, kinds)) continue;
    const auto to = MakeItem(kind, targetNumber, targetStaff, &target, &own, kinds, Side::kTarget);
    const auto from = MakeItem(kind, sourceNumber, sourceStaff, &source, sourceCache, kinds, Side::kSource);
    to->SetWriteUndo(&undo);
    if (!KivMeasOther::CopyItemsFromMeasure(*to, *from, sourceMeasure, targetMeasure, offset, window,
                                            create != 0, NewDefinitions(createNew)))
      result = 0;
    undo.ForgetWrappers();  // the kind's items go with the loop
  }
  return KivCopyAnswer(result, pendingBefore);
}

}  // namespace

uint16_t CopyMeasureItems(const KivMeas& targetMeasure, uint32_t kinds, KivRegion& source, KivRegion& target,
                          KivEnigmaCache* sourceCache, int32_t offset, int32_t window, uint16_t create,
                          int16_t createNew) {
  KivRecordUndo undo;
  if (CopyMeasureItemsKept(targetMeasure, kinds, source, target, sourceCache, offset, window, create,
                           createNew, undo))
    return 1;
  undo.Undo();
  return 0;
}

uint16_t ClearMeasureItems(const KivMeas& measure, uint32_t kinds, KivRegion& region) {
  return ForEachTargetKind(kClearOrder, measure, kinds, region,
                           [&measure](KivMeasOther& item) { return item.CleanUpMeasure(measure); });
}

uint16_t RelinkMeasureItems(const KivMeas& measure, uint32_t kinds, KivRegion& region,
                            uint16_t inCurrentView) {
  return ForEachTargetKind(kRelinkOrder, measure, kinds, region, [&](KivMeasOther& item) {
    return item.RelinkMeasure(measure, inCurrentView != 0);
  });
}

uint16_t CacheMeasureItems(const KivMeas& sourceMeasure, uint32_t kinds, KivRegion& source,
                           KivEnigmaCache& cache) {
  const bool pendingBefore = KivException::IsPending();
  const auto number = static_cast<int16_t>(sourceMeasure.Cmper1());
  uint16_t result = 1;
  for (Kind kind : kCachedWide) {
    if (!Selected(kind, kinds)) continue;
    if (!MakeItem(kind, number, 0, &source, &cache, kinds, Side::kCache)->CacheDetail(cache)) result = 0;
  }
  const uint16_t low = std::min(source.startSlot, source.endSlot);
  const uint16_t high = std::max(source.startSlot, source.endSlot);
  for (uint32_t slot = low; slot <= high; ++slot) {
    const uint16_t staff = source.SlotToInst(static_cast<uint16_t>(slot));
    if (staff == 0) continue;
    KivGfhold holder(static_cast<int16_t>(staff), number, 0);
    if (holder.Cmper1() != 0 && holder.Cmper1() != 0xFFFF && holder.Load() && !holder.CacheThis(cache, 1, 1))
      result = 0;
    for (Kind kind : kCachedPerStaff) {
      if (!Selected(kind, kinds)) continue;
      if (!MakeItem(kind, number, staff, &source, &cache, kinds, Side::kCache)->CacheDetail(cache))
        result = 0;
    }
  }
  return KivCopyAnswer(result, pendingBefore);
}

uint16_t CopyMeasureItemsInRegion(KivRegion& target, uint32_t kinds, KivRegion& source, KivEnigmaCache* cache,
                                  int16_t createNew) {
  source.SetCursor(source.startSlot, source.startMeas, -source.startPos);
  target.SetCursor(target.startSlot, target.startMeas, -target.startPos);
  KivRecordUndo undo;  // every item written, taken back together when one fails
  for (uint32_t measure = target.startMeas; measure <= target.endMeas; ++measure) {
    KivMeas record(static_cast<int16_t>(measure), false);
    if (record.Load() &&
        !CopyMeasureItemsKept(record, kinds, source, target, cache, 0, 0, 1, createNew, undo)) {
      undo.Undo();
      return 0;
    }
    if (!source.AdvanceCursor()) return 1;
    target.AdvanceCursor();
  }
  return 1;
}
