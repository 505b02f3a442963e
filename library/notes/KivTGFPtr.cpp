/*
 * Loads, shares, copies, saves and searches one frame of entries held by the host. Host calls work
 * on the current document, so the code that loads or frees a frame first makes document_ current,
 * except in the few functions that rely on the caller for it. Adopt pairs a frame with its two
 * durations, and GlobalTime uses these to put entry times on the score's time line, where the
 * searches compare them. The owns_ flag decides whether Release gives the frame back to the host.
 */
#include "library/notes/KivTGFPtr.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/measures/KivGfhold.h"
#include "library/notes/KivEntryPtr.h"

int32_t KivScaleElapsed(int32_t elapsed, int32_t globalDuration, int32_t staffDuration) {
  if (staffDuration == 0) return elapsed;
  // Adding half the divisor rounds a positive result to the nearest unit: with a global duration
  // of 4096 and a staff duration of 3072, elapsed 512 gives 2098688 / 3072 = 683 (682.67 before
  // rounding). The product is formed in 64 bits because two large 32-bit values would overflow.
  const int64_t scaled = (static_cast<int64_t>(globalDuration) * elapsed + staffDuration / 2) /
                         static_cast<int64_t>(staffDuration);
  return scaled < INT32_MIN || scaled > INT32_MAX ? elapsed : static_cast<int32_t>(scaled);
}

KivTGFPtr::KivTGFPtr() : document_(FX_GetCurrentEnigmaDocument()) {}

KivTGFPtr::KivTGFPtr(uint16_t staff, uint16_t measure, uint16_t layer, uint16_t document)
    : document_(document != 0 ? document : FX_GetCurrentEnigmaDocument()) {
  // Needed before the slot lookup as well as the load: the slot, the frame and the durations Adopt
  // asks for all belong to the current document.
  KivCurrentDocument current(document_);
  const uint16_t slot = FX_InstToSlot(staff, 0);
  if (slot > 0) Adopt(static_cast<EXTGF2005a*>(FX_LoadTGF(0, slot, measure, layer, 1)), 1);
}

KivTGFPtr::KivTGFPtr(EXTGF2005a* frame, uint16_t owns) : document_(FX_GetCurrentEnigmaDocument()) {
  Adopt(frame, owns);
}

KivTGFPtr KivTGFPtr::EntriesOf(uint16_t staff, uint16_t measure, uint16_t layer, uint16_t slot) {
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  if (slot == 0) slot = FX_InstToSlot(staff, 0);
  auto* frame = slot > 0 ? static_cast<EXTGF2005a*>(FX_LoadTGF(0, slot, measure, layer, 1)) : nullptr;
  // Zero durations make KivScaleElapsed return elapsed times unscaled. This constructor never
  // owns, so ownership is set separately, or the loaded frame would never be freed.
  KivTGFPtr loaded(document, frame, 0, 0);
  loaded.owns_ = frame ? 1 : 0;
  return loaded;
}

KivTGFPtr KivTGFPtr::Loaded(uint16_t document, EXTGF2005a* frame, int32_t globalDuration,
                            int32_t staffDuration) {
  KivTGFPtr loaded(document, frame, globalDuration, staffDuration);
  loaded.owns_ = frame ? 1 : 0;
  return loaded;
}

void KivTGFPtr::FreeInCurrentDocument() {
  // Unlike Release, this doesn't switch documents, so the caller must have the frame's document
  // current.
  if (owns_ && frame_) FX_FreeTGF(frame_);
  frame_ = nullptr;
  owns_ = 0;
  globalDuration_ = staffDuration_ = 0;
}

KivTGFPtr::KivTGFPtr(uint16_t document, EXTGF2005a* frame, int32_t globalDuration, int32_t staffDuration)
    : document_(document),
      frame_(frame),
      globalDuration_(frame ? globalDuration : 0),
      staffDuration_(frame ? staffDuration : 0) {}

KivTGFPtr::KivTGFPtr(const KivTGFPtr& other) {
  CopyFrom(other);
}

// An owning pointer's frame is loaded again, so that each copy owns its own; a non-owning one is shared.
void KivTGFPtr::CopyFrom(const KivTGFPtr& other) {
  // Set first, because Reload makes document_ current to find the frame.
  document_ = other.document_;
  // The new copy's entries come from the host, not from the other pointer's memory.
  if (other.owns_)
    Reload(other);
  else
    frame_ = other.frame_;
  // The durations are taken over rather than asked for again, so a copy of an EntriesOf pointer
  // keeps its zeros. If the reload gave nothing, they stay 0.
  if (frame_) {
    globalDuration_ = other.globalDuration_;
    staffDuration_ = other.staffDuration_;
  }
}

// The source is left without frame or ownership, so its destructor frees nothing; it keeps its
// document.
KivTGFPtr::KivTGFPtr(KivTGFPtr&& other) noexcept
    : document_(other.document_),
      frame_(std::exchange(other.frame_, nullptr)),
      owns_(std::exchange(other.owns_, 0)),
      globalDuration_(std::exchange(other.globalDuration_, 0)),
      staffDuration_(std::exchange(other.staffDuration_, 0)) {}

KivTGFPtr& KivTGFPtr::operator=(const KivTGFPtr& other) {
  // Without this check, Release would free the very frame that is about to be copied.
  if (this == &other) return *this;
  Release();
  CopyFrom(other);
  return *this;
}

KivTGFPtr& KivTGFPtr::operator=(KivTGFPtr&& other) noexcept {
  if (this == &other) return *this;
  Release();
  document_ = other.document_;
  frame_ = std::exchange(other.frame_, nullptr);
  owns_ = std::exchange(other.owns_, 0);
  globalDuration_ = std::exchange(other.globalDuration_, 0);
  staffDuration_ = std::exchange(other.staffDuration_, 0);
  return *this;
}

KivTGFPtr::~KivTGFPtr() {
  Release();
}

void KivTGFPtr::Release() {
  // An empty or borrowed pointer makes no host call here. The document number is kept, and LoadTGF
  // relies on that.
  if (owns_ && frame_) {
    KivCurrentDocument current(document_);
    FX_FreeTGF(frame_);
  }
  frame_ = nullptr;
  owns_ = 0;
  globalDuration_ = 0;
  staffDuration_ = 0;
}

void KivTGFPtr::Adopt(EXTGF2005a* frame, uint16_t owns) {
  frame_ = frame;
  owns_ = frame && owns ? 1 : 0;
  if (!frame) {
    globalDuration_ = staffDuration_ = 0;
    return;
  }
  // Staff 0 asks for the measure as the score counts it. The frame's document must be current
  // here, as the call names no document.
  globalDuration_ = FX_GetMeasureDuration(frame->measure, 0);
  staffDuration_ = FX_GetMeasureDuration(frame->measure, frame->staff);
}

void KivTGFPtr::Reload(const KivTGFPtr& other) {
  // Not null: ownership is set only together with a frame, and only an owning pointer is reloaded.
  const EXTGF2005a* source = other.frame_;
  KivCurrentDocument current(document_);
  auto* frame =
      static_cast<EXTGF2005a*>(FX_LoadTGF(source->list, source->slot, source->measure, source->layer, 1));
  frame_ = frame;
  owns_ = frame ? 1 : 0;
}

std::vector<EXENTRY> KivTGFPtr::EntriesInMemory() const {
  const EXENTRY* entries = Entries();
  return entries != nullptr ? std::vector<EXENTRY>(entries, entries + EntryCount()) : std::vector<EXENTRY>{};
}

void KivTGFPtr::PutBackEntries(const std::vector<EXENTRY>& entries) const {
  // With another count the saved entries would no longer line up with the frame's, and a longer
  // list would run past its array.
  if (entries.empty() || static_cast<std::size_t>(EntryCount()) != entries.size()) return;
  std::copy(entries.begin(), entries.end(), Entries());
}

int16_t KivTGFPtr::EntryCount() const {
  // A missing array or a negative count reads as 0, so loops bounded by EntryCount can index the
  // array directly.
  if (!frame_ || !frame_->entries || frame_->entryCount < 0) return 0;
  return frame_->entryCount;
}

EXENTRY* KivTGFPtr::EntryRecord(int16_t index) const {
  if (index < 0 || index >= EntryCount()) return nullptr;
  return frame_->entries + index;
}

int32_t KivTGFPtr::GlobalTime(uint32_t elapsed) const {
  if (!frame_) return 0;
  return KivScaleElapsed(static_cast<int32_t>(elapsed), globalDuration_, staffDuration_);
}

uint16_t KivTGFPtr::LoadTGF(uint16_t firstLoadKey, uint16_t slot, uint16_t measure, uint16_t layer) {
  const uint16_t document = document_;
  // The old frame goes before the new one is asked for, so a failed load leaves the pointer empty
  // rather than on its former frame.
  Release();
  document_ = document;
  KivCurrentDocument current(document_);
  Adopt(static_cast<EXTGF2005a*>(FX_LoadTGF(firstLoadKey, slot, measure, layer, 1)), 1);
  return frame_ ? 1 : 0;
}

KivTGFPtr KivTGFPtr::NeighbourFrame(int32_t measure) const {
  KivTGFPtr neighbour;
  // The measure arrives as 32 bits, so the one after 65535 is refused as 65536 instead of wrapping
  // round to 0.
  if (!frame_ || measure < 1 || measure > std::numeric_limits<uint16_t>::max()) return neighbour;
  neighbour.document_ = document_;
  if (!neighbour.LoadTGF(frame_->list, frame_->slot, static_cast<uint16_t>(measure), frame_->layer))
    return KivTGFPtr();
  return neighbour;
}

KivTGFPtr KivTGFPtr::NextMeasureFrame() const {
  return NeighbourFrame(int32_t{MeasureNumber()} + 1);
}

KivTGFPtr KivTGFPtr::PreviousMeasureFrame() const {
  if (MeasureNumber() < 2) return KivTGFPtr();
  return NeighbourFrame(int32_t{MeasureNumber()} - 1);
}

KivEntryPtr KivTGFPtr::EntryAt(int16_t index) const {
  if (index < 0 || index >= EntryCount()) return KivEntryPtr();
  // Shares the frame because copying an owning pointer would load it again, and changes through
  // the entry would then miss this frame.
  return KivEntryPtr(index, Shared());
}

bool KivTGFPtr::MeasureUsesSeveralLayers() const {
  if (!frame_ || KivException::IsPending()) return false;
  KivCurrentDocument current(document_);
  KivGfhold holder(static_cast<int16_t>(frame_->staff), static_cast<int16_t>(frame_->measure), 1);
  if (!holder.IsLoaded()) return false;
  int used = 0;
  for (int16_t layer = 0; layer < FX_GetMaxLayers(); ++layer)
    if (holder.LayerFrame(layer) != 0) ++used;
  return used > 1;
}

uint16_t KivTGFPtr::SaveTGF() const {
  // Checked before the frame, so even an empty pointer of another document raises the error.
  // Ownership isn't asked: a borrowed frame can be saved too.
  if (FX_GetCurrentEnigmaDocument() != document_) {
    KivException::Raise(KivAppError("short __cdecl KivTGFPtr::SaveTGF(void) const",
                                    "Attempted to update a non-current document"));
    return 0;
  }
  if (!frame_) return 0;
  return FX_SaveTGF(frame_);
}

int32_t KivTGFPtr::GraceOffset(int16_t index) const {
  const EXENTRY* entry = EntryRecord(index);
  if (!entry || !(entry->flags & kEntryGrace)) return 0;
  int32_t offset = 0;
  // Sums from this grace note to the end of its run, so earlier ones lie further from the main
  // note: two of duration 512 give -1024 and -512.
  for (int16_t i = index; i < EntryCount(); ++i) {
    const EXENTRY& grace = frame_->entries[i];
    if (!(grace.flags & kEntryGrace)) break;
    offset -= grace.duration;
  }
  return offset;
}

int16_t KivTGFPtr::FindCorrespondingEntry(int32_t time, int32_t graceOffset, int16_t voice,
                                          uint16_t notesOnly) const {
  if (!frame_) return -1;
  const bool secondVoice = voice != 0;
  for (int16_t i = 0; i < EntryCount(); ++i) {
    const EXENTRY& entry = frame_->entries[i];
    if (notesOnly && !(entry.flags & kEntryNote)) continue;
    if (GlobalTime(entry.elapsed) != time) continue;
    if (graceOffset != kAnyGraceOffset && GraceOffset(i) != graceOffset) continue;
    if (((entry.flags & kEntryVoice2) != 0) == secondVoice) return i;
  }
  // No entry of the wanted voice matched, so one of the other voice is accepted at the same time
  // and grace offset.
  return FindEntry(time, graceOffset, 0, 0, 0, notesOnly);
}

int16_t KivTGFPtr::FindEntry(int32_t time, int32_t graceOffset, uint16_t voiceCheck, uint16_t voice,
                             uint16_t nearest, uint16_t notesOnly) const {
  const int16_t found = FindEntryOnce(time, graceOffset, voiceCheck, voice, nearest, notesOnly);
  if (found >= 0 || !voiceCheck) return found;
  // The second walk also drops nearest, so it accepts only an exact time. It isn't reached when
  // the first walk found a nearest candidate, whatever that candidate's voice.
  return FindEntryOnce(time, graceOffset, 0, voice, 0, notesOnly);
}

int16_t KivTGFPtr::FindEntryOnce(int32_t time, int32_t graceOffset, uint16_t voiceCheck, uint16_t voice,
                                 uint16_t nearest, uint16_t notesOnly) const {
  int16_t best = -1;
  for (int16_t i = 0; i < EntryCount(); ++i) {
    const EXENTRY& entry = frame_->entries[i];
    if (notesOnly && !(entry.flags & kEntryNote)) continue;
    const int32_t at = GlobalTime(entry.elapsed);
    // Candidates are noted without regard to voice, and a later one in frame order replaces an
    // earlier one. With entries at 0, 1024 and 2048, time 1536 ends on index 1; without nearest
    // the answer is -1.
    if (nearest) {
      if (at < time)
        best = i;
      else if (at == time && (graceOffset == kAnyGraceOffset || GraceOffset(i) >= graceOffset))
        best = i;
    }
    if (at != time) continue;
    if (graceOffset != kAnyGraceOffset && graceOffset != GraceOffset(i)) continue;
    const bool second = (entry.flags & kEntryVoice2) != 0;
    // An exact match ends the walk at once and wins over the nearest candidate.
    if (!voiceCheck || (voice == 0 && !second) || (voice != 0 && second)) return i;
  }
  return best;
}
