// The frames of a region's cells: the frame cache, the measure cursor, the frame under the cursor and the
// entry at an offset.
#include <algorithm>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"
#include "library/entries/KivRegion.h"
#include "library/measures/KivGfhold.h"

// A region restricted to one layer keeps one cell per measure and slot, whatever that layer's
// number is.
int32_t KivRegion::CachedLayers() const {
  return LayerRestricted() ? 1 : std::max<int16_t>(FX_GetMaxLayers(), 0);
}

void KivRegion::FreeCachedFrames() {
  frameCache_.clear();
}

// Fills the cache for the whole region, or leaves it empty and answers 0 if a frame that should
// exist can't be loaded. A cell stays null where the slot has no staff or the layer has no frame,
// which is not a failure.
uint16_t KivRegion::CacheFrames() {
  FreeCachedFrames();
  KivCurrentDocument current(DocumentId());
  // Computed in 32 bits, so an end before its start gives a count below 1 instead of wrapping to a
  // large one.
  const int32_t measures = static_cast<int32_t>(endMeas) - startMeas + 1;
  const int32_t slots = static_cast<int32_t>(endSlot) - startSlot + 1;
  const int32_t layers = CachedLayers();
  // A region that covers no measure or no slot (an end before its start) has no cells.
  if (measures < 1 || slots < 1 || layers < 1) return 1;
  frameCache_.resize(static_cast<std::size_t>(measures) * static_cast<std::size_t>(slots) *
                     static_cast<std::size_t>(layers));
  std::size_t cell = 0;
  for (int32_t m = 0; m < measures; ++m) {
    const auto measure = static_cast<uint16_t>(startMeas + m);
    // The cell index advances in the loop header, so the `continue` statements below still step
    // over the skipped slot's cells.
    for (int32_t s = 0; s < slots; ++s, cell += static_cast<std::size_t>(layers)) {
      const auto slot = static_cast<uint16_t>(startSlot + s);
      const uint16_t staff = SlotToInst(slot);
      if (staff == 0) continue;
      KivGfhold holder(static_cast<int16_t>(staff), static_cast<int16_t>(measure), 0);
      if (!holder.Load() || !holder.HasAnyFrame()) continue;
      for (int32_t k = 0; k < layers; ++k) {
        const auto layer = static_cast<int16_t>(LayerRestricted() ? Layer() : k);
        if (holder.LayerFrame(layer) == 0) continue;
        auto* frame =
            static_cast<EXTGF2005a*>(FX_LoadTGF(startList, slot, measure, static_cast<uint16_t>(layer), 1));
        // Dropping the whole cache keeps a half-filled one from passing off frames not yet loaded
        // as empty cells.
        if (!frame) {
          FreeCachedFrames();
          return 0;
        }
        frameCache_[cell + static_cast<std::size_t>(k)] = std::make_unique<KivTGFPtr>(frame, 1);
      }
    }
  }
  return 1;
}

const KivTGFPtr* KivRegion::CachedFrame(uint16_t measure, uint16_t slot, int16_t layer) const {
  const int32_t layers = CachedLayers();
  const int32_t m = static_cast<int32_t>(measure) - startMeas;
  const int32_t s = static_cast<int32_t>(slot) - startSlot;
  const int32_t slots = static_cast<int32_t>(endSlot) - startSlot + 1;
  const int32_t k = LayerRestricted() ? 0 : layer;
  // A slot past the end must be refused here, as its index would land in the next measure's cells.
  // A measure past the end is caught by the size test below.
  if (m < 0 || s < 0 || s >= slots || k < 0 || k >= layers) return nullptr;
  // Cells run by measure, then slot, then layer, in the order CacheFrames fills them. With 4 slots
  // and 2 layers, measure offset 1, slot offset 2 and layer 1 give (1 * 4 + 2) * 2 + 1 = 13.
  const std::size_t cell =
      (static_cast<std::size_t>(m) * static_cast<std::size_t>(slots) + static_cast<std::size_t>(s)) *
          static_cast<std::size_t>(layers) +
      static_cast<std::size_t>(k);
  return cell < frameCache_.size() ? frameCache_[cell].get() : nullptr;
}

KivTGFPtr KivRegion::GetCursorFrame(int16_t layer) {
  if (!CursorValid()) return KivTGFPtr();
  if (LayerRestricted()) layer = static_cast<int16_t>(Layer());
  // Once frames are cached, the host is not asked again: a null cell answers an empty frame.
  if (HasCachedFrames()) {
    const KivTGFPtr* cell = CachedFrame(CursorMeasure(), CursorSlot(), layer);
    return cell ? KivTGFPtr(*cell) : KivTGFPtr();
  }
  KivCurrentDocument current(DocumentId());
  return KivTGFPtr(static_cast<EXTGF2005a*>(
                       FX_LoadTGF(startList, CursorSlot(), CursorMeasure(), static_cast<uint16_t>(layer), 1)),
                   1);
}

KivEntryPtr KivRegion::FindEntryAtOffset(int32_t position, uint16_t layer, uint16_t voice,
                                         int32_t graceOffset) {
  if (!CursorValid()) return KivEntryPtr();
  const uint16_t slot = CursorSlot() != 0 ? CursorSlot() : startSlot;
  // The range test takes the slots in either order, so a region whose end slot lies before its
  // start slot is accepted.
  if (slot < std::min(startSlot, endSlot) || slot > std::max(startSlot, endSlot)) {
    ClearCursor();
    return KivEntryPtr();
  }
  // Positions count from the region's start, so the first measure begins at -startPos. With
  // startPos 1024 and a first measure of 4096, the second measure begins at 3072.
  SetCursor(slot, startMeas, -startPos);
  if (position > 0 && !SeekCursor(position)) return KivEntryPtr();
  KivTGFPtr frame = GetCursorFrame(static_cast<int16_t>(layer));
  if (!frame.Frame()) {
    ClearCursor();
    return KivEntryPtr();
  }
  // Turns the region position into a time within the cursor's measure: 3500 with the cursor at
  // 3072 gives 428. The 64-bit difference is checked before it is narrowed.
  const int64_t time = static_cast<int64_t>(position) - CursorPosition();
  if (time >= INT32_MIN && time <= INT32_MAX) {
    const int16_t index =
        frame.FindCorrespondingEntry(static_cast<int32_t>(time), graceOffset, static_cast<int16_t>(voice), 0);
    if (index >= 0) return KivEntryPtr(index, std::move(frame));
  }
  // The look back applies only to a negative position in a region that starts at the beginning of
  // its measure. With a later start, a small negative position can still fall within the first
  // measure.
  if (startPos != 0 || position >= 0) return KivEntryPtr();
  // Before the region's first measure: the end of the measure before.
  KivTGFPtr previous = frame.PreviousMeasureFrame();
  if (!previous.Frame()) return KivEntryPtr();
  // Counts back from the end of the previous measure: a duration of 4096 and position -512 give
  // 3584. A position before that measure's start finds nothing, as only one measure is tried.
  const int64_t before = static_cast<int64_t>(previous.GlobalMeasureDuration()) + position;
  if (before < 0) return KivEntryPtr();
  const int16_t index = previous.FindCorrespondingEntry(static_cast<int32_t>(before), graceOffset,
                                                        static_cast<int16_t>(voice), 0);
  return index >= 0 ? KivEntryPtr(index, std::move(previous)) : KivEntryPtr();
}

uint16_t KivRegion::AdvanceCursor() {
  const bool inside =
      cursorSlot_ >= std::min(startSlot, endSlot) && cursorSlot_ <= std::max(startSlot, endSlot);
  if (cursorValid_ && inside && cursorMeasure_ < endMeas) {
    // Adds the length of the measure being left, so it must come before the increment.
    cursorPosition_ += MeasureDuration(cursorMeasure_);
    ++cursorMeasure_;
    return 1;
  }
  ClearCursor();
  return 0;
}

// Moves the cursor to the measure that holds the offset. A later offset continues from the current
// measure; 0 or an offset before the cursor starts again from the region's first measure.
uint16_t KivRegion::SeekCursor(int32_t offset) {
  if (!cursorValid_ || offset < 0) {
    ClearCursor();
    return 0;
  }
  if (offset == 0 || offset < cursorPosition_) {
    const uint16_t slot = cursorSlot_ != 0 ? cursorSlot_ : startSlot;
    if (slot >= std::min(startSlot, endSlot) && slot <= std::max(startSlot, endSlot))
      SetCursor(slot, startMeas, -startPos);
    else
      ClearCursor();
    if (offset == 0) return cursorValid_;
  }
  // An offset exactly at a measure's end belongs to the next measure. Past the region's last
  // measure AdvanceCursor clears the cursor, which ends the loop and makes the answer 0. The
  // 64-bit sum can't overflow.
  while (cursorValid_ && static_cast<int64_t>(offset) >=
                             static_cast<int64_t>(cursorPosition_) + MeasureDuration(cursorMeasure_))
    AdvanceCursor();
  return cursorValid_;
}
