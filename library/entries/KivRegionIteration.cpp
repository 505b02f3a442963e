// The walk over a region's entries (ForEachEntry) and the entries' rectangle (ForEachEntryWithBounds).
#include <algorithm>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/entries/KivEntryMetrics.h"
#include "library/entries/KivRegion.h"

// Goes through measures, then staves by slot, then layers, and shows the visitor each entry that
// lies in the region. A visitor that returns false ends the whole walk, but a frame it has already
// changed is still saved.
void KivRegion::WalkEntries(EntryVisitor& visitor) const {
  bool go = true;
  const int16_t maxLayers = FX_GetMaxLayers();
  const int32_t firstLayer = LayerRestricted() ? Layer() : 0;
  const int32_t lastLayer = LayerRestricted() ? Layer() : maxLayers - 1;
  // Measures compare as signed 16-bit numbers, positions as signed 32-bit ones.
  const auto lastMeasure = static_cast<int16_t>(endMeas);
  // The 32-bit counter can pass 32767 without wrapping, so the loop also ends when that is the
  // last measure.
  for (int32_t m = static_cast<int16_t>(startMeas); go && m <= lastMeasure; ++m) {
    const auto measure = static_cast<uint16_t>(m);
    for (uint32_t slot = startSlot; go && slot <= endSlot; ++slot) {
      const uint16_t staff = SlotToInst(static_cast<uint16_t>(slot));
      if (staff == 0) continue;
      for (int32_t layer = firstLayer; go && layer <= lastLayer; ++layer) {
        KivTGFPtr frame(staff, measure, static_cast<uint16_t>(layer));
        bool changed = false;
        // The count is asked for again on each round, so a visitor that changes the number of
        // entries affects how far the loop runs.
        for (int16_t index = 0; go && index < frame.EntryCount(); ++index) {
          KivEntryPtr entry = frame.EntryAt(index);
          const int32_t position = entry.GlobalElapsed();
          // The start position limits only the first measure and the end position only the last;
          // measures between are taken whole. Both limits are inclusive: with startPos 1024, an
          // entry at 1024 in the first measure is visited and one at 1023 is not.
          const bool afterStart = m > static_cast<int16_t>(startMeas) ||
                                  (m == static_cast<int16_t>(startMeas) && startPos <= position);
          const bool beforeEnd = lastMeasure > m || (lastMeasure == m && position <= endPos);
          if (entry.DocumentId() != DocumentId() || !afterStart || !beforeEnd) continue;
          int16_t modified = 0;
          if (!visitor.Visit(entry, modified, *this)) go = false;
          if (modified) changed = true;
        }
        // Saves once per frame, after its last visited entry, however many entries were modified.
        if (changed && frame.Frame()) {
          // A frame of a document other than the current one is reported and not saved. Unlike a
          // save the host refuses, this leaves `go` as it was.
          if (FX_GetCurrentEnigmaDocument() != frame.DocumentId())
            KivException::Raise(KivAppError("short __cdecl KivTGFPtr::SaveTGF(void) const",
                                            "Attempted to update a non-current document"));
          else if (!FX_SaveTGF(frame.Frame())) {
            // The changes of a frame the host refused are lost: the walk ends, and the error is left for the
            // command to report (it then cancels its edit).
            KivException::Raise(KivSaveEDataFailed("KivRegion::ForEachEntry", KivTGFPtr::kSaveFailureTag));
            go = false;
          }
        }
      }
    }
  }
}

// Widens the bounds to take in one entry: the sides come from the metrics header, the top and
// bottom from the bounding rectangle. An entry whose metrics don't load leaves the bounds
// untouched and answers false.
bool KivRegion::AddEntryBounds(const KivEntryPtr& entry, Bounds& bounds) {
  KivEntryMetrics metrics(entry);
  if (!metrics.IsLoaded()) return false;
  const int32_t left = metrics.Record().header.left;
  const int32_t right = metrics.Record().header.right;
  const std::array<int32_t, 4> rect = metrics.BoundingRect();
  bounds.left = std::min(bounds.left, left);
  // Top grows by the maximum and bottom by the minimum, as vertical values increase upwards: tops
  // of 40 and 60 give 60, bottoms of -10 and -30 give -30.
  bounds.top = std::max(bounds.top, rect[1]);
  bounds.right = std::max(bounds.right, right);
  bounds.bottom = std::min(bounds.bottom, rect[3]);
  return true;
}
