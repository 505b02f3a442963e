#include "plugins/rafter/Rafter.h"

#include "library/host/KivFrameRecords.h"
#include "library/notes/KivEntryPtr.h"
#include "library/notes/KivTGFPtr.h"
#include "plugins/rafter/RafterStrings.h"

namespace {

// The document walk per entry.
constexpr uint32_t kEachEntry = 2;

}  // namespace

Rafter::Rafter(HWND hostWindow, uint16_t menuIndex) : Kiv(hostWindow, IDS_RAFTER_NAME, menuIndex) {
  name_.AppendResourceString(IDS_RAFTER_NAME);
}

Rafter::~Rafter() = default;

const char16_t* Rafter::Name() {
  return name_.Text();
}

uint16_t Rafter::DoPlugIn(EREGION*, EREGION*) {
  if (NoSelection()) return 0;
  groupStart_ = 1;
  return ProcessAllOpenDocuments(kEachEntry, 1);
}

uint16_t Rafter::ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                                 int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                                 uint16_t skipMultimeasureRests, uint16_t* continueFlag) {
  // The first frame of the document always counts as a new staff and layer.
  lastStaff_ = 0;
  lastLayer_ = 0xFFFF;
  KivRegion current;
  current.Assign(region);
  documentRegion_ = current;
  return DoProcessDocument(region, mode, staffFlag, measureFlag, layerFlag, firstMeasure, markerMask,
                           skipMultimeasureRests, continueFlag);
}

uint16_t Rafter::ProcessEntry(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified, int16_t*, uint16_t) {
  if (!frame || !entry) return 1;
  if (frame->staff != lastStaff_ || frame->layer != lastLayer_) {
    groupStart_ = secondVoiceGroupStart_ = 1;
    lastStaff_ = frame->staff;
    lastLayer_ = frame->layer;
  }
  const bool secondVoice = (entry->flags & kEntryVoice2) != 0;
  // Each run of second-voice entries begins a group of its own.
  if (!secondVoice) secondVoiceGroupStart_ = 1;
  if (entry->duration >= kShortestUnbeamed) return 1;

  uint16_t& groupStart = secondVoice ? secondVoiceGroupStart_ : groupStart_;
  if (IsQuickRun()) {
    entry->flags |= kEntryBeamBreak;
  } else if (groupStart) {
    entry->flags |= kEntryBeamBreak;
    groupStart = 0;
  } else {
    entry->flags &= ~kEntryBeamBreak;
  }

  // The entry after it in its voice and measure begins a group of its own when it lies outside the region.
  const KivEntryPtr next = EntryOf(entry, frame).NextSkippingBit28(1);
  EXENTRY* after = next.Entry();
  if (after && after->duration < kShortestUnbeamed && IsOutsideRegion(next)) after->flags |= kEntryBeamBreak;

  if (modified) *modified = 1;
  return 1;
}

KivEntryPtr Rafter::EntryOf(const EXENTRY* entry, EXTGF2005a* frame) {
  const std::ptrdiff_t index = entry - frame->entries;
  // The walk's own frame object knows the frame's document and durations without asking the host.
  const KivTGFPtr* walked = WalkFrame();
  if (walked != nullptr && walked->Frame() == frame && frame->entries && index >= 0 && index < walked->EntryCount())
    return walked->EntryAt(static_cast<int16_t>(index));
  // Otherwise a frame object is made once for each frame handed over (a frame may be handed out at the
  // address of one freed before it).
  const FrameKey key{frame->staff, frame->measure, frame->layer};
  if (frame != frame_.Frame() || !(key == frameKey_)) {
    frame_ = KivTGFPtr(frame, 0);
    frameKey_ = key;
  }
  if (!frame->entries || index < 0 || index >= frame_.EntryCount()) return KivEntryPtr(entry, frame);
  return KivEntryPtr(static_cast<int16_t>(index), frame_);
}

bool Rafter::IsOutsideRegion(const KivEntryPtr& entry) const {
  if (entry.DocumentId() != documentRegion_.DocumentId()) return true;
  const auto measure = static_cast<int16_t>(entry.MeasureNumber());
  const int32_t position = entry.GlobalElapsed();
  const auto startMeasure = static_cast<int16_t>(documentRegion_.startMeas);
  const auto endMeasure = static_cast<int16_t>(documentRegion_.endMeas);
  if (measure < startMeasure || (measure == startMeasure && position < documentRegion_.startPos)) return true;
  return measure > endMeasure || (measure == endMeasure && position > documentRegion_.endPos);
}
