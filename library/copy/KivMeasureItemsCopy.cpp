#include "library/copy/KivMeasureItemsCopy.h"

#include <algorithm>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/entries/KivRegion.h"
#include "library/entries/KivScoreExpr.h"
#include "library/entries/KivSmartShapeMeas.h"
#include "library/entries/KivStaffStyleAssign.h"
#include "library/measures/KivBeatChartElement.h"
#include "library/measures/KivChord.h"
#include "library/measures/KivClefChange.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasAttribute.h"
#include "library/measures/KivMeasureText.h"
#include "library/measures/KivMultimeasureRest.h"
#include "library/measures/KivNoteSpacing.h"

namespace {

constexpr uint32_t kAnyExpressions =
    kMeasureItemExpressions | kMeasureItemNoteExpressions | kMeasureItemNoteExpressionsAny;
constexpr uint32_t kAnyStyles = kMeasureItemCopyableStyles | kMeasureItemOtherStyles;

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

// The staff at a region's cursor slot.
uint16_t CursorStaff(const KivRegion& region) {
  return region.SlotToInst(region.CursorSlot());
}

// Moves a region's cursor on by its measure; false (the cursor cleared) when it is not valid, its slot lies
// outside the region's slots or the next measure would pass `lastMeasure`.
bool AdvanceCursor(KivRegion& region, uint16_t lastMeasure) {
  const uint16_t low = std::min(region.startSlot, region.endSlot);
  const uint16_t high = std::max(region.startSlot, region.endSlot);
  const uint16_t measure = region.CursorMeasure();
  if (!region.CursorValid() || region.CursorSlot() < low || region.CursorSlot() > high ||
      measure >= lastMeasure) {
    region.ClearCursor();
    return false;
  }
  const int64_t offset = int64_t{region.CursorPosition()} + region.MeasureDuration(measure);
  region.SetCursor(region.CursorSlot(), static_cast<uint16_t>(measure + 1),
                   static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX)));
  return true;
}

}  // namespace

namespace {

bool CopyMeasureItemsKept(const KivMeas& targetMeasure, uint32_t kinds, KivRegion& source, KivRegion& target,
                          KivEnigmaCache* cache, int16_t copyFlag, KivRecordUndo& undo) {
  KivEnigmaCache own(FX_GetCurrentEnigmaDocument(), 0, 0);
  const auto sourceNumber = static_cast<int16_t>(source.CursorMeasure());
  const auto targetNumber = static_cast<int16_t>(targetMeasure.Cmper1());
  KivMeas sourceMeasure(sourceNumber, false);
  const bool throughCache = cache != nullptr && !cache->IsSourceView();
  if (!(throughCache ? sourceMeasure.LoadFromCache(*cache, nullptr, nullptr) : sourceMeasure.Load())) {
    KivException::Raise(KivLoadEDataFailed("CopyMeasureItems", sourceMeasure.Tag()));
    return false;
  }
  const auto sourceStaff = static_cast<int16_t>(CursorStaff(source));
  const auto targetStaff = static_cast<int16_t>(CursorStaff(target));

  bool result = true;
  const auto copy = [&](KivMeasOther& to, KivMeasOther& from) {
    to.SetWriteUndo(&undo);
    if (!KivMeasOther::CopyItemsFromMeasure(to, from, sourceMeasure, targetMeasure, copyFlag)) result = false;
    to.SetWriteUndo(nullptr);
  };
  if (kinds & kMeasureItemSmartShapes) {
    KivSmartShapeMeas to(targetNumber, &target, &own), from(sourceNumber, &source, cache);
    to.SetStrict(1);  // the copy's target
    copy(to, from);
  }
  if (kinds & kAnyExpressions) {
    KivScoreExpr to(targetNumber, -1, &target, &own), from(sourceNumber, -1, &source, cache);
    to.SetSelectionBits(ExpressionSelection(kinds));
    from.SetSelectionBits(ExpressionSelection(kinds));
    copy(to, from);
  }
  if (kinds & kMeasureItemClefs) {
    KivClefChange to(static_cast<uint16_t>(targetStaff), static_cast<uint16_t>(targetNumber), -1, &target,
                     &own);
    KivClefChange from(static_cast<uint16_t>(sourceStaff), static_cast<uint16_t>(sourceNumber), -1, &source,
                       cache);
    copy(to, from);
  }
  if (kinds & kMeasureItemTexts) {
    KivMeasureText to(targetStaff, targetNumber, -1, &target, &own),
        from(sourceStaff, sourceNumber, -1, &source, cache);
    copy(to, from);
  }
  if (kinds & kAnyStyles) {
    KivStaffStyleAssign to(targetStaff, -1, &target, &own), from(sourceStaff, -1, &source, cache);
    to.SetFilterFlags(StyleFilter(kinds));
    from.SetFilterFlags(StyleFilter(kinds));
    to.SetAllViews((kinds & kMeasureItemStylesInAllViews) ? 1 : 0);
    copy(to, from);
  }
  if (kinds & kMeasureItemChords) {
    KivChord to(targetStaff, targetNumber, -1, &target, &own),
        from(sourceStaff, sourceNumber, -1, &source, cache);
    copy(to, from);
  }
  if (kinds & kMeasureItemWidth) {
    KivMeasWidth to(targetNumber, &target, &own), from(sourceNumber, &source, cache);
    copy(to, from);
  }
  if (kinds & kMeasureItemNoteSpacing) {
    KivNoteSpacing to(targetNumber, &target, &own), from(sourceNumber, &source, cache);
    copy(to, from);
  }
  if (kinds & kMeasureItemBeatCharts) {
    KivBeatChartElement to(&target, &own, targetNumber, -1), from(&source, cache, sourceNumber, -1);
    copy(to, from);
  }
  if (kinds & kMeasureItemExtraSpace) {
    KivMeasExtraSpaceFront toFront(targetNumber, &target, &own), fromFront(sourceNumber, &source, cache);
    copy(toFront, fromFront);
    KivMeasExtraSpaceBack toBack(targetNumber, &target, &own), fromBack(sourceNumber, &source, cache);
    copy(toBack, fromBack);
  }
  if (kinds & kMeasureItemMultimeasureRests) {
    KivMultimeasureRest to(targetNumber, &target, &own), from(sourceNumber, &source, cache);
    copy(to, from);
  }
  return result;
}

}  // namespace

bool CopyMeasureItems(const KivMeas& targetMeasure, uint32_t kinds, KivRegion& source, KivRegion& target,
                      KivEnigmaCache* cache, int16_t copyFlag) {
  KivRecordUndo undo;
  const bool pending = KivException::IsPending();
  if (CopyMeasureItemsKept(targetMeasure, kinds, source, target, cache, copyFlag, undo) &&
      (pending || !KivException::IsPending()))
    return true;
  undo.Undo();
  return false;
}

bool CopyMeasureItemsInRegion(KivRegion& target, uint32_t kinds, KivRegion& source, KivEnigmaCache* cache,
                              int16_t copyFlag) {
  source.SetCursor(source.startSlot, source.startMeas, -source.startPos);
  target.SetCursor(target.startSlot, target.startMeas, -target.startPos);
  // Every item written is taken back together when one fails, or when an error came up on the way (an
  // item whose definition couldn't be read, say).
  KivRecordUndo undo;
  const bool pending = KivException::IsPending();
  for (uint32_t measure = target.startMeas; measure <= target.endMeas; ++measure) {
    KivMeas record(static_cast<int16_t>(measure), false);
    if ((record.Load() && !CopyMeasureItemsKept(record, kinds, source, target, cache, copyFlag, undo)) ||
        (!pending && KivException::IsPending())) {
      undo.Undo();
      return false;
    }
    if (!AdvanceCursor(source, source.endMeas)) return true;
    AdvanceCursor(target, target.endMeas);
  }
  return true;
}

bool CacheMeasureItems(const KivMeas& sourceMeasure, uint32_t kinds, KivRegion& source,
                       KivEnigmaCache& cache) {
  const auto number = static_cast<int16_t>(sourceMeasure.Cmper1());
  bool result = true;
  const auto cacheAll = [&](KivEnigmaData& item) {
    if (!item.CacheDetail(cache)) result = false;
  };
  if (kinds & kMeasureItemSmartShapes) {
    KivSmartShapeMeas links(number, &source, &cache);
    cacheAll(links);
  }
  if (kinds & kAnyExpressions) {
    KivScoreExpr expressions(number, -1, &source, &cache);
    expressions.SetSelectionBits(ExpressionSelection(kinds));
    cacheAll(expressions);
  }
  if (kinds & kMeasureItemNoteSpacing) {
    KivNoteSpacing spacing(number, &source, &cache);
    cacheAll(spacing);
  }
  if (kinds & kMeasureItemBeatCharts) {
    KivBeatChartElement chart(&source, &cache, number, -1);
    cacheAll(chart);
  }
  if (kinds & kMeasureItemMultimeasureRests) {
    KivMultimeasureRest rest(number, &source, &cache);
    cacheAll(rest);
  }
  const uint16_t low = std::min(source.startSlot, source.endSlot);
  const uint16_t high = std::max(source.startSlot, source.endSlot);
  for (uint32_t slot = low; slot <= high; ++slot) {
    const uint16_t staff = source.SlotToInst(static_cast<uint16_t>(slot));
    if (staff == 0) continue;
    KivGfhold holder(static_cast<int16_t>(staff), number, 0);
    if (holder.Cmper1() != 0 && holder.Cmper1() != 0xFFFF && holder.Load() && !holder.CacheThis(cache, 1, 1))
      result = false;
    if (kinds & kMeasureItemClefs) {
      KivClefChange clefs(staff, static_cast<uint16_t>(number), -1, &source, &cache);
      cacheAll(clefs);
    }
    if (kinds & kMeasureItemTexts) {
      KivMeasureText texts(static_cast<int16_t>(staff), number, -1, &source, &cache);
      cacheAll(texts);
    }
    if (kinds & kAnyStyles) {
      KivStaffStyleAssign styles(static_cast<int16_t>(staff), -1, &source, &cache);
      styles.SetFilterFlags(StyleFilter(kinds));
      cacheAll(styles);
    }
    if (kinds & kMeasureItemChords) {
      KivChord chords(static_cast<int16_t>(staff), number, -1, &source, &cache);
      cacheAll(chords);
    }
  }
  return result;
}
