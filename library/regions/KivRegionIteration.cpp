// The walk over a region's entries (ForEachEntry) and the entries' rectangle (ForEachEntryWithBounds).
#include <algorithm>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/measures/KivGfhold.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/regions/KivRegion.h"

namespace {
constexpr const char* kWalkContext = "KivRegion::ForEachEntry";
}  // namespace

// Frames are loaded by the slot in hand, only in the layers that the staff's frame holder names, with the
// measure's durations asked once; the region's document must be current (frames of another document hold no
// entry of the region), and stays so.
void KivRegion::WalkEntries(EntryVisitor& visitor, Refusals refusals) const {
  const bool endAtRefusal = refusals == kEndAtRefusal;
  const auto firstMeasure = static_cast<int16_t>(startMeas);
  // Measures compare as signed 16-bit numbers, positions as signed 32-bit ones.
  const auto lastMeasure = static_cast<int16_t>(endMeas);
  if (firstMeasure > lastMeasure || startSlot > endSlot) return;
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  if (document != DocumentId()) return;
  bool go = true;
  const int16_t maxLayers = FX_GetMaxLayers();
  const int32_t firstLayer = LayerRestricted() ? Layer() : 0;
  const int32_t lastLayer = LayerRestricted() ? Layer() : maxLayers - 1;
  std::vector<uint16_t> frames(static_cast<std::size_t>(std::max<int16_t>(maxLayers, 0)), 0);
  std::vector<uint16_t> staves;
  // The staves of the slots, once (the document is current already).
  for (uint32_t slot = startSlot; slot <= endSlot; ++slot) {
    const auto at = static_cast<uint16_t>(slot);
    staves.push_back(staffCache_.empty() ? FX_SlotToInst(at, startList) : SlotToInst(at));
    if (staves.back() == 0 && endAtRefusal && staffCache_.empty() && FX_SlotToInst(at, startList) != 0) {
      KivException::Raise(KivAppError(kWalkContext, "The host did not give a staff of the region."));
      return;
    }
  }
  for (int32_t m = firstMeasure; go && m <= lastMeasure; ++m) {
    const auto measure = static_cast<uint16_t>(m);
    int32_t globalDuration = 0;  // asked with the measure's first frame
    for (uint32_t slot = startSlot; go && slot <= endSlot; ++slot) {
      const uint16_t staff = staves[slot - startSlot];
      if (staff == 0) continue;
      if (!KivGfhold::ReadFrames(static_cast<int16_t>(staff), static_cast<int16_t>(measure), frames.data(),
                                 maxLayers, nullptr)) {
        if (endAtRefusal && KivGfhold::ReadFrames(static_cast<int16_t>(staff), static_cast<int16_t>(measure),
                                                  frames.data(), maxLayers, nullptr)) {
          KivException::Raise(KivLoadEDataFailed(kWalkContext, KivGfholdBase::kTag));
          go = false;
        }
        continue;
      }
      int32_t staffDuration = 0;
      for (int32_t layer = firstLayer; go && layer <= lastLayer; ++layer) {
        if (layer >= maxLayers || frames[static_cast<std::size_t>(layer)] == 0) continue;
        auto* loaded = static_cast<EXTGF2005a*>(
            FX_LoadTGF(startList, static_cast<uint16_t>(slot), measure, static_cast<uint16_t>(layer), 1));
        if (!loaded) {
          // The holder names the frame: a frame the host doesn't give was refused.
          if (endAtRefusal) {
            KivException::Raise(KivLoadEDataFailed(kWalkContext, KivTGFPtr::kSaveFailureTag));
            go = false;
          }
          continue;
        }
        if (globalDuration == 0) globalDuration = FX_GetMeasureDuration(measure, 0);
        if (staffDuration == 0) staffDuration = FX_GetMeasureDuration(measure, staff);
        KivTGFPtr frame = KivTGFPtr::Loaded(document, loaded, globalDuration, staffDuration);
        bool changed = false;
        for (int16_t index = 0; go && index < frame.EntryCount(); ++index) {
          KivEntryPtr entry = frame.EntryAt(index);
          if (!HoldsTime(measure, entry.GlobalElapsed())) continue;
          int16_t modified = 0;
          if (!visitor.Visit(entry, modified, *this)) go = false;
          if (modified) changed = true;
        }
        if (changed) {
          if (FX_GetCurrentEnigmaDocument() != document)
            KivException::Raise(KivAppError("short __cdecl KivTGFPtr::SaveTGF(void) const",
                                            "Attempted to update a non-current document"));
          else if (!FX_SaveTGF(frame.Frame())) {
            // The changes of a frame the host refused are lost: the walk ends, and the error is left for the
            // command to report (it then cancels its edit).
            KivException::Raise(KivSaveEDataFailed(kWalkContext, KivTGFPtr::kSaveFailureTag));
            go = false;
          }
        }
        frame.FreeInCurrentDocument();
      }
    }
  }
}

bool KivRegion::AddEntryBounds(const KivEntryPtr& entry, Bounds& bounds) {
  KivEntryMetrics metrics(entry, KivEntryMetrics::kQuiet);
  if (!metrics.IsLoaded()) return false;
  const int32_t left = metrics.Record().header.left;
  const int32_t right = metrics.Record().header.right;
  const std::array<int32_t, 4> rect = metrics.BoundingRect();
  bounds.left = std::min(bounds.left, left);
  bounds.top = std::max(bounds.top, rect[1]);
  bounds.right = std::max(bounds.right, right);
  bounds.bottom = std::min(bounds.bottom, rect[3]);
  return true;
}
