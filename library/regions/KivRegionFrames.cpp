// The frames of a region's cells: the frame cache, the measure cursor, the frame under the cursor and the
// entry at an offset.
#include <algorithm>
#include <cstdlib>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"
#include "library/measures/KivGfhold.h"
#include "library/regions/KivRegion.h"

// A restricted region keeps one frame per measure and slot, whatever its layer's number. A
// negative count from the host becomes 0, which CacheFrames treats as no cells.
int32_t KivRegion::CachedLayers() const {
  return LayerRestricted() ? 1 : std::max<int16_t>(FX_GetMaxLayers(), 0);
}

// The end slot may lie above or below the start slot: 7 to 4 gives 4 slots.
int32_t KivRegion::CachedSlots() const {
  return std::abs(static_cast<int32_t>(endSlot) - startSlot) + 1;
}

// Cells run by measure, then slot, then layer. With slots 2 to 4, four layers and a start measure
// of 5, layer 2 of slot 3 in measure 6 is (1 * 3 + 1) * 4 + 2 = 18. A cell outside the region
// gives -1.
int32_t KivRegion::CellIndex(int16_t measure, int16_t slot, int16_t layer) const {
  // The casts through uint16_t bring numbers above 32767 back from their negative 16-bit form
  // before the subtraction.
  const int32_t m = static_cast<int32_t>(static_cast<uint16_t>(measure)) - startMeas;
  const int32_t s = static_cast<int32_t>(static_cast<uint16_t>(slot)) - std::min(startSlot, endSlot);
  const int32_t l = LayerRestricted() ? 0 : layer;
  const int32_t slots = CachedSlots();
  const int32_t layers = CachedLayers();
  if (m < 0 || m > static_cast<int32_t>(endMeas) - startMeas || s < 0 || s >= slots || l < 0 || l >= layers)
    return -1;
  return (m * slots + s) * layers + l;
}

void KivRegion::FreeCachedFrames() {
  frameCache_.clear();
}

uint16_t KivRegion::LoadSourceCache() {
  // Each cache is filled before the answers are combined, so a failure of one doesn't keep the
  // others from being tried.
  const uint16_t frames = CacheFrames();
  const uint16_t staves = CacheStaffList();
  const uint16_t durations = CacheMeasureDurations();
  return frames && staves && durations ? 1 : 0;
}

void KivRegion::FreeSourceCache() {
  FreeCachedFrames();
  staffCache_.clear();
  durationCache_.clear();
}

// Builds the cache anew. A cell without a frame stays null and isn't an error; a frame that the
// holder names but the host doesn't give drops the whole cache and returns 0, so no partly filled
// cache remains.
uint16_t KivRegion::CacheFrames() {
  FreeCachedFrames();
  KivCurrentDocument current(DocumentId());
  const int32_t measures = static_cast<int32_t>(endMeas) - startMeas + 1;
  const int32_t slots = CachedSlots();
  const int32_t layers = CachedLayers();
  // A region that covers no measure (an end before its start) has no cells.
  if (measures < 1 || layers < 1) return 1;
  // The new cells are null pointers, which is what GetCursorFrame reads as "no frame here".
  // Widening each factor first keeps the product out of 32-bit arithmetic.
  frameCache_.resize(static_cast<std::size_t>(measures) * static_cast<std::size_t>(slots) *
                     static_cast<std::size_t>(layers));
  const uint16_t lowSlot = std::min(startSlot, endSlot);
  for (int32_t m = 0; m < measures; ++m) {
    const auto measure = static_cast<uint16_t>(startMeas + m);
    for (int32_t s = 0; s < slots; ++s) {
      const auto slot = static_cast<uint16_t>(lowSlot + s);
      const uint16_t staff = SlotToInst(slot);
      if (staff == 0) continue;
      KivGfhold holder(static_cast<int16_t>(staff), static_cast<int16_t>(measure), 0);
      if (!holder.Load() || !holder.HasAnyFrame()) continue;
      for (int32_t k = 0; k < layers; ++k) {
        // In a restricted region k is only 0 and the real layer comes from the region; CellIndex
        // maps it back to place 0.
        const auto layer = static_cast<int16_t>(LayerRestricted() ? Layer() : k);
        if (holder.LayerFrame(layer) == 0) continue;
        auto* frame =
            static_cast<EXTGF2005a*>(FX_LoadTGF(startList, slot, measure, static_cast<uint16_t>(layer), 1));
        if (!frame) {
          FreeCachedFrames();
          return 0;
        }
        const int32_t cell = CellIndex(static_cast<int16_t>(measure), static_cast<int16_t>(slot), layer);
        frameCache_[static_cast<std::size_t>(cell)] = std::make_unique<KivTGFPtr>(frame, 1);
      }
    }
  }
  return 1;
}

// A restricted region overrides the layer asked for. With a cache the answer comes from it alone,
// and loadDirectly has no effect; without one, loadDirectly skips the look at the frame holder and
// asks the host at once.
KivTGFPtr KivRegion::GetCursorFrame(int16_t layer, uint16_t loadDirectly) {
  if (!CursorValid()) return KivTGFPtr();
  if (LayerRestricted()) layer = static_cast<int16_t>(Layer());
  if (HasCachedFrames()) {
    const int32_t cell = CellIndex(static_cast<int16_t>(CursorMeasure()), static_cast<int16_t>(CursorSlot()), layer);
    if (cell < 0 || static_cast<std::size_t>(cell) >= frameCache_.size() || !frameCache_[static_cast<std::size_t>(cell)])
      return KivTGFPtr();
    return frameCache_[static_cast<std::size_t>(cell)]->Shared();
  }
  KivCurrentDocument current(DocumentId());
  if (!loadDirectly) {
    KivGfhold holder(static_cast<int16_t>(SlotToInst(CursorSlot())), static_cast<int16_t>(CursorMeasure()), 0);
    if (holder.Cmper1() == 0 || !holder.Load() || holder.LayerFrame(layer) == 0) return KivTGFPtr();
  }
  return KivTGFPtr(static_cast<EXTGF2005a*>(
                       FX_LoadTGF(startList, CursorSlot(), CursorMeasure(), static_cast<uint16_t>(layer), 1)),
                   1);
}

// Both ends are included, and positions count only in the first and last measures. For measures 3
// to 5 with startPos 1024 and endPos 2048, position 512 is outside in measure 3 but inside in
// measure 4, and 2048 is still inside in measure 5.
bool KivRegion::HoldsTime(uint16_t measure, int32_t position) const {
  if (measure < startMeas || measure > endMeas) return false;
  if (measure == startMeas && position < startPos) return false;
  return measure != endMeas || position <= endPos;
}

// The position is an offset from the region's start, not from a measure. The search moves the
// region's own cursor, so a later call continues from the measure reached here, and a cursor that
// was cleared finds nothing until it is set again.
KivEntryPtr KivRegion::FindEntryAtOffset(int32_t position, uint16_t layer, uint16_t voice, int32_t graceOffset,
                                         uint16_t insideOnly) {
  if (!CursorValid()) return KivEntryPtr();
  const uint16_t slot = CursorSlot() != 0 ? CursorSlot() : startSlot;
  if (slot < std::min(startSlot, endSlot) || slot > std::max(startSlot, endSlot)) {
    ClearCursor();
    return KivEntryPtr();
  }
  cursorSlot_ = slot;
  // The cursor moves on from where it stands (a walk forward never starts again from the region's start);
  // the times before the region's start are in its start measure.
  if (!SeekCursor(std::max(position, 0))) return KivEntryPtr();
  KivEntryPtr found = EntryAtCursor(position, layer, voice, graceOffset);
  // The search can land outside the region, for example in the measure before it or after endPos
  // in the last measure; insideOnly turns such a find into an empty entry.
  if (!insideOnly || found.IsEmpty()) return found;
  const uint16_t foundSlot = InstToSlot(found.StaffId());
  if (found.DocumentId() != DocumentId() || foundSlot < std::min(startSlot, endSlot) ||
      foundSlot > std::max(startSlot, endSlot) || !HoldsTime(found.MeasureNumber(), found.GlobalElapsed()))
    return KivEntryPtr();
  return found;
}

KivEntryPtr KivRegion::EntryAtCursor(int32_t position, uint16_t layer, uint16_t voice, int32_t graceOffset) {
  KivTGFPtr frame = GetCursorFrame(static_cast<int16_t>(layer));
  if (!frame.Frame()) return KivEntryPtr();
  // The cursor's position is the offset at which its measure begins. With startPos 1024 the first
  // measure begins at -1024, so offset 0 becomes time 1024 in that measure.
  const int64_t time = static_cast<int64_t>(position) - CursorPosition();
  if (time >= INT32_MIN && time <= INT32_MAX) {
    const int16_t index =
        frame.FindCorrespondingEntry(static_cast<int32_t>(time), graceOffset, static_cast<int16_t>(voice), 0);
    if (index >= 0) return KivEntryPtr(index, std::move(frame));
  }
  if (startPos != 0 || position >= 0) return KivEntryPtr();
  // Before the region's first measure: the end of the measure before.
  KivTGFPtr previous = frame.PreviousMeasureFrame();
  if (!previous.Frame()) return KivEntryPtr();
  // Counts back from the end of the measure before: a duration of 4096 and a position of -1024
  // give 3072. A position of -5000 gives -904 and finds nothing, as only one measure is looked
  // back.
  const int64_t before = static_cast<int64_t>(previous.GlobalMeasureDuration()) + position;
  if (before < 0) return KivEntryPtr();
  const int16_t index = previous.FindCorrespondingEntry(static_cast<int32_t>(before), graceOffset,
                                                        static_cast<int16_t>(voice), 0);
  return index >= 0 ? KivEntryPtr(index, std::move(previous)) : KivEntryPtr();
}

uint16_t KivRegion::AdvanceCursor() {
  return AdvanceCursorBy(cursorValid_ ? MeasureDuration(cursorMeasure_) : 0);
}

// The duration is that of the measure being left, passed in so that SeekCursor needn't ask for it
// twice. At the last measure, or with a slot outside the region, the cursor is cleared and 0
// returned.
uint16_t KivRegion::AdvanceCursorBy(int32_t duration) {
  const bool inside =
      cursorSlot_ >= std::min(startSlot, endSlot) && cursorSlot_ <= std::max(startSlot, endSlot);
  if (cursorValid_ && inside && cursorMeasure_ < endMeas) {
    // Measure durations come from the document: the offset stops at the largest a position can be.
    cursorPosition_ =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{cursorPosition_} + duration, INT32_MIN, INT32_MAX));
    ++cursorMeasure_;
    return 1;
  }
  ClearCursor();
  return 0;
}

// Leaves the cursor on the measure that holds the offset, or clears it when the offset is negative
// or past the last measure.
uint16_t KivRegion::SeekCursor(int32_t offset) {
  if (!cursorValid_ || offset < 0) {
    ClearCursor();
    return 0;
  }
  // The cursor only steps forward, so an earlier offset starts again from the first measure,
  // placed at -startPos because offset 0 is the region's start and not the measure's.
  if (offset == 0 || offset < cursorPosition_) {
    const uint16_t slot = cursorSlot_ != 0 ? cursorSlot_ : startSlot;
    if (slot >= std::min(startSlot, endSlot) && slot <= std::max(startSlot, endSlot))
      SetCursor(slot, startMeas, -startPos);
    else
      ClearCursor();
    if (offset == 0) return cursorValid_;
  }
  // Each measure's duration is asked once on the way.
  while (cursorValid_) {
    const int32_t duration = MeasureDuration(cursorMeasure_);
    // An offset at a measure's end belongs to the next one: a first measure of 4096 that begins at
    // -1024 ends at 3072, and offset 3072 moves on. The sum is taken in 64 bits because the
    // position may already stand at the 32-bit limit.
    if (static_cast<int64_t>(offset) < static_cast<int64_t>(cursorPosition_) + duration) break;
    AdvanceCursorBy(duration);
  }
  return cursorValid_;
}
