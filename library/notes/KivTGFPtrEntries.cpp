// Frame entry operations: entries inserted, deleted and found by number, the host's tidying, and the save
// and reload that gives the pointer the host's entries.
#include <algorithm>
#include <array>
#include <vector>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/notes/KivTGFPtr.h"

namespace {

constexpr const char* kReloadContext = "KivTGFPtr::ReloadTGF";
constexpr int16_t kNoteSlots = 12;

struct Pitch {
  int16_t displacement;
  int16_t alteration;
};

}  // namespace

uint16_t DeleteFrameEntries(EXTGF2005a* frame, int16_t index, int16_t count) {
  if (frame == nullptr) return 0;
  // The pitches of every note before the host deletes.
  const int16_t before = frame->entries != nullptr ? std::max<int16_t>(frame->entryCount, 0) : 0;
  std::vector<std::array<Pitch, kNoteSlots>> kept(static_cast<std::size_t>(before));
  for (int16_t e = 0; e < before; ++e)
    for (int16_t k = 0; k < kNoteSlots; ++k)
      kept[e][k] = {frame->entries[e].notes[k].displacement, frame->entries[e].notes[k].alteration};
  const uint16_t answer = FX_DeleteEXENTRY(frame, index, count);
  const int16_t after = frame->entries != nullptr ? std::max<int16_t>(frame->entryCount, 0) : 0;
  for (int16_t e = 0; e < after; ++e) {
    const int32_t former = e < index ? e : int32_t{e} + count;
    if (former < 0 || former >= before) continue;
    EXENTRY& entry = frame->entries[e];
    const int16_t notes = std::clamp<int16_t>(entry.noteCount, 0, kNoteSlots);
    for (int16_t k = 0; k < notes; ++k) {
      const Pitch& pitch = kept[static_cast<std::size_t>(former)][k];
      if (entry.notes[k].displacement == pitch.displacement) continue;
      entry.notes[k].displacement = pitch.displacement;
      entry.notes[k].alteration = pitch.alteration;
    }
  }
  return answer;
}

int32_t KivTGFPtr::Duration() const {
  return frame_ ? FX_GetTGFDuration(frame_) : 0;
}

uint16_t KivTGFPtr::InsertEntries(int16_t index, int16_t count) {
  return frame_ ? FX_InsertEXENTRY(frame_, index, count) : 0;
}

uint16_t KivTGFPtr::ReduceEntries(uint16_t reload) {
  if (frame_ && !FX_ReduceEntries(frame_)) {
    KivException::Raise(KivAppError("KivTGFPtr::ReduceEntries", "Unable to reduce entries."));
    return 0;
  }
  return reload ? ReloadTGF() : 1;
}

uint16_t KivTGFPtr::DeleteEntriesByNumber(const std::set<uint32_t>& numbers, uint16_t reload) {
  for (const uint32_t number : numbers) {
    const int32_t index = FindEntryIndex(number);
    if (index >= 0 && !DeleteFrameEntries(frame_, static_cast<int16_t>(index), 1)) {
      // Nothing is saved: the document keeps every entry.
      KivException::Raise(KivAppError("KivTGFPtr::DeleteEntriesByNumber", "Unable to delete entries."));
      return 0;
    }
  }
  if (!ReduceEntries(0)) return 0;
  if (!reload) {
    KivCurrentDocument current(document_);
    if (SaveTGF()) return 1;
    KivException::Raise(KivSaveEDataFailed(kReloadContext, kSaveFailureTag));
    return 0;
  }
  // The save is the one write: once it is made the deletes are done. The frame is then loaded again; when the
  // host doesn't give it, the frame as saved holds the host's entries already (SaveKeepingFrame).
  if (!SaveKeepingFrame()) return 0;
  TakeFrameLoadedAgain();
  return 1;
}

uint16_t KivTGFPtr::TakeFrameLoadedAgain() {
  KivCurrentDocument current(document_);
  auto* again =
      static_cast<EXTGF2005a*>(FX_LoadTGF(frame_->list, frame_->slot, frame_->measure, frame_->layer, 1));
  if (!again) return 0;
  FX_FreeTGF(frame_);
  frame_ = again;  // the same staff and measure: the durations stay
  return 1;
}

int32_t KivTGFPtr::FindEntryIndex(uint32_t entryNumber) const {
  for (int16_t i = 0; i < EntryCount(); ++i)
    if (frame_->entries[i].entryNumber == entryNumber) return i;
  return -1;
}

uint16_t KivTGFPtr::OwnsFrameToSave() const {
  if (!frame_) {
    KivException::Raise(KivAppError(kReloadContext, "TGFPtr is NULL."));
    return 0;
  }
  if (!owns_) {
    KivException::Raise(KivAppError(kReloadContext, "TGFPtr is not self-destroy."));
    return 0;
  }
  return 1;
}

uint16_t KivTGFPtr::SaveKeepingFrame() {
  if (!OwnsFrameToSave()) return 0;
  KivCurrentDocument current(document_);
  if (SaveTGF()) return 1;  // a document that isn't current is reported by the save
  KivException::Raise(KivSaveEDataFailed(kReloadContext, kSaveFailureTag));
  return 0;
}

uint16_t KivTGFPtr::ReloadTGF() {
  if (!OwnsFrameToSave()) return 0;
  KivCurrentDocument current(document_);
  if (!SaveTGF()) {  // a document that isn't current is reported by the save
    KivException::Raise(KivSaveEDataFailed(kReloadContext, kSaveFailureTag));
    return 0;
  }
  if (TakeFrameLoadedAgain()) return 1;
  KivException::Raise(KivAppError(kReloadContext, "Unable to reload."));
  return 0;
}
