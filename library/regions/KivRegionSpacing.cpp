// The spacing that linked parts keep for themselves, cached before measures move and written back after:
// KivRegion::CacheMeasureSpacing, RestoreMeasureSpacing and their forms over every part.
#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/layout/KivPartView.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivNoteSpacing.h"
#include "library/regions/KivRegion.h"

int16_t KivRegion::CacheMeasureSpacing(MeasureSpacingMap& spacing) const {
  spacing.clear();
  for (int32_t m = startMeas; m <= endMeas; ++m) {
    KivMeas measure(static_cast<int16_t>(m), false);
    KivNoteSpacing chart(static_cast<int16_t>(m));
    if (!measure.Load() || !chart.Load()) {
      spacing.clear();
      return 0;
    }
    spacing[static_cast<uint16_t>(m - startMeas)] =
        MeasureSpacing{measure.Record().width, chart.MakeSharedCopy()};
  }
  return 1;
}

int16_t KivRegion::RestoreMeasureSpacing(const MeasureSpacingMap& spacing) const {
  constexpr const char* kContext = "KivRegion::RestoreMeasureSpacing";
  // Every measure's chart and width as one: a refused write, or a measure that can't be read, takes back
  // the writes before it.
  KivRecordUndo undo;
  const auto refused = [&undo](uint32_t tag) -> int16_t {
    if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(kContext, tag));
    undo.Undo();
    return 0;
  };
  for (const auto& [offset, cached] : spacing) {
    const auto target = static_cast<int16_t>(startMeas + offset);
    // The chart first, with the chart bits of the measure it was taken from; then the width.
    KivNoteSpacing chart(target);
    if (!chart.Load()) return refused(chart.MeasureRecord().Tag());
    if (cached.spacing) {
      chart.Elements() = cached.spacing->Elements();
      uint16_t& flags = chart.MeasureRecord().Record().flags12;
      flags =
          static_cast<uint16_t>((flags & ~kMeasureBeatChartBits) |
                                (cached.spacing->MeasureRecord().Record().flags12 & kMeasureBeatChartBits));
    }
    chart.SetWriteUndo(&undo);
    if (!chart.Commit()) {
      undo.Undo();
      return 0;
    }
    KivMeas measure(target, false);
    if (!measure.Load()) return refused(measure.Tag());
    measure.Record().width = cached.width;
    if (!undo.Commit(measure, kContext, false)) {
      undo.Undo();
      return 0;
    }
  }
  return 1;
}

int16_t KivRegion::CacheSpacingInAllViews(MeasureSpacingCache& cache) const {
  const KivRememberedView saved;
  const uint16_t document = DocumentId() != 0 ? DocumentId() : FX_GetCurrentEnigmaDocument();
  KivPartView(document, 0).MakeCurrent();
  int16_t result = 1;
  KivPartView view(document, 0);
  // Every part is restored from what is read here: a part the host doesn't give is no end of the parts.
  while (view.LoadNextOrRaise("KivRegion::CacheSpacingInAllViews")) {
    if (view.PartId() < 1) continue;
    view.MakeCurrent();
    MeasureSpacingMap& spacing = cache[static_cast<uint16_t>(view.PartId())];
    spacing.clear();
    if (!CacheMeasureSpacing(spacing)) result = 0;
  }
  return KivException::IsPending() ? 0 : result;
}

int16_t KivRegion::RestoreSpacingInAllViews(const MeasureSpacingCache& cache) const {
  const KivRememberedView saved;
  const uint16_t document = DocumentId() != 0 ? DocumentId() : FX_GetCurrentEnigmaDocument();
  int16_t result = 1;
  for (const auto& [part, spacing] : cache) {
    KivPartView view(document, static_cast<int16_t>(part));
    KivPartView(document, 0).MakeCurrent();
    if (!view.Load()) {
      result = 0;
      continue;
    }
    view.MakeCurrent();
    if (!RestoreMeasureSpacing(spacing)) result = 0;
  }
  return result;
}
