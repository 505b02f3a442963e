// The record bindings. Loads and saves are routed: the emulated preference tags are served by the library
// itself, and the fret-instrument record gets the host's old treatment of a partly filled buffer. The loads
// that a run keeps are answered from KivRunCache; every save, create and delete tells it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "library/base/KivEmulatedPrefs.h"
#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/base/KivRunCache.h"
#include "library/base/KivStepMemo.h"
#include "library/host/KivFrameRecords.h"
#include "library/host/KivTag.h"

namespace {

constexpr uint32_t kFretInstrumentTag = KivTag("If\25O");
constexpr uint32_t kFretInstrumentSize = 252;
// Saves of the emulated tags under an older version word than this go to the host as they are.
constexpr uint32_t kEmulatedSaveVersion = 0x08000000;

uint16_t HostLoad(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version) {
  auto* load = KIV_HOST_FUNCTION(FX_LoadEData);
  return load ? load(tag, key, data, size, version) : 0;
}

constexpr int16_t kNoteSlots = 12;
constexpr uint32_t kNoteIdShift = 16;

// Gives every note of an entry an id of its own: a note whose id is 0, or shared with another note of the
// entry, takes the next id above the largest; the first of two notes sharing an id is renumbered and the
// second keeps it.
void RenumberNotes(EXENTRY& entry, int16_t count) {
  int16_t largest = 0;
  for (int16_t k = 0; k < count; ++k)
    largest = std::max(largest, static_cast<int16_t>(entry.notes[k].noteId));
  for (int16_t k = 0; k < count; ++k) {
    const uint16_t id = entry.notes[k].noteId;
    bool shared = false;
    for (int16_t other = 0; other < count && !shared; ++other)
      shared = other != k && entry.notes[other].noteId == id;
    if (id == 0 || shared) {
      largest = static_cast<int16_t>(largest + 1);
      entry.notes[k].noteId = static_cast<uint16_t>(largest);
    }
  }
}

// The frame as the host must receive it: unique note ids mirrored in each note's flag bits 16-20, unused
// note slots zeroed, and an entry without notes given one placeholder note.
void NormalizeFrame(EXTGF2005a* frame) {
  if (frame == nullptr || frame->entries == nullptr || frame->entryCount <= 0) return;
  EXENTRY* entries = frame->entries;
  for (int16_t e = 0; e < frame->entryCount; ++e) {
    EXENTRY& entry = entries[e];
    const int16_t count = std::clamp<int16_t>(int16_t{entry.noteCount}, 0, kNoteSlots);
    RenumberNotes(entry, count);
    for (int16_t k = 0; k < count; ++k) {
      EXNOTE& note = entry.notes[k];
      note.flags =
          (note.flags & ~kNoteIdMirror) | (static_cast<uint32_t>(note.noteId & 0x1F) << kNoteIdShift);
    }
    for (int16_t k = count; k < kNoteSlots; ++k) std::memset(&entry.notes[k], 0, sizeof(EXNOTE));
    if (count == 0) {
      entry.flags |= kEntryPlaceholder;
      entry.noteCount = 1;
      entry.notes[0].flags = kNotePlaceholder;
    }
  }
}

}  // namespace

uint16_t FX_LoadEData(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version) {
  if (KivIsEmulatedPrefTag(tag)) {
    // Assembled from many source records: kept whole for the run, whatever key the caller passes.
    uint8_t none[8] = {};
    uint16_t answer = 0;
    if (KivRunCache::Load(tag, none, data, size, version, &answer)) return answer;
    const uint32_t sizeAsked = size ? *size : 0;
    answer = KivEmulatedPrefLoad(tag, data, size);
    KivRunCache::Keep(tag, none, data, sizeAsked, size, version, answer);
    return answer;
  }
  if (tag == kFretInstrumentTag && data) {
    // Only the part of the record that fits the caller's buffer is cleared.
    const uint32_t cleared = size ? std::min(kFretInstrumentSize, *size) : 0;
    std::memset(data, 0, cleared);
    if (!HostLoad(tag, key, data, size, version)) {
      const auto* bytes = static_cast<const uint8_t*>(data);
      return std::any_of(bytes, bytes + cleared, [](uint8_t b) { return b != 0; }) ? 1 : 0;
    }
  }
  uint16_t answer = 0;
  if (KivRunCache::Load(tag, key, data, size, version, &answer)) return answer;
  const uint32_t sizeAsked = size ? *size : 0;
  std::vector<uint8_t> before;  // the buffer before the load, to keep a record the host doesn't hold
  if (data && KivRunCache::KeepsMisses(tag)) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    before.assign(bytes, bytes + sizeAsked);
  }
  answer = HostLoad(tag, key, data, size, version);
  KivRunCache::Keep(tag, key, data, sizeAsked, size, version, answer,
                    before.empty() ? nullptr : before.data());
  return answer;
}

uint16_t FX_SaveEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  if (KivIsEmulatedPrefTag(tag) && version >= kEmulatedSaveVersion) {
    // The structure as the run read it (nothing it is assembled from written since): no source record
    // would change, and none is read again to learn so.
    if (KivEmulatedPrefSaveChangesNothing(tag, data, KivRunCache::KeptBytes(tag, size), size)) return 1;
    KivRunCache::Written(tag, key, true);
    return KivEmulatedPrefSave(tag, data, size);
  }
  KivRunCache::Written(tag, key, true);
  auto* save = KIV_HOST_FUNCTION(FX_SaveEData);
  return save ? save(tag, key, data, size, version) : 0;
}

uint16_t FX_CreateEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  KivRunCache::Written(tag, key);
  auto* create = KIV_HOST_FUNCTION(FX_CreateEData);
  return create ? create(tag, key, data, size, version) : 0;
}

uint16_t FX_DeleteEData(uint32_t tag, void* key, uint32_t version) {
  KivRunCache::Written(tag, key);
  auto* remove = KIV_HOST_FUNCTION(FX_DeleteEData);
  return remove ? remove(tag, key, version) : 0;
}

uint16_t FX_NextEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  auto* next = KIV_HOST_FUNCTION(FX_NextEData);
  return next ? next(tag, key, data, size, version) : 0;
}

uint16_t FX_PreviousEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  auto* previous = KIV_HOST_FUNCTION(FX_PreviousEData);
  return previous ? previous(tag, key, data, size, version) : 0;
}

namespace {

// What a change of the frame may have changed of what the run keeps: its staff measure's frame holder.
void FramesChangedBy(const void* frame) {
  const auto* tgf = static_cast<const EXTGF2005a*>(frame);
  if (tgf) KivRunCache::FramesChanged(tgf->staff, tgf->measure);
  else KivRunCache::FramesChanged();
}

}  // namespace

void NormalizeFrameForSave(void* frame) {
  NormalizeFrame(static_cast<EXTGF2005a*>(frame));
}

uint16_t FX_SaveTGF(void* frame) {
  auto* save = KIV_HOST_FUNCTION(FX_SaveTGF);
  if (save == nullptr) return 0;
  NormalizeFrame(static_cast<EXTGF2005a*>(frame));
  KivStepMemo::Drop();  // a step's beam groups may change with the frame
  FramesChangedBy(frame);
  return save(frame, kKivInterfaceVersion);
}

uint16_t FX_InsertEXENTRY(void* frame, int16_t index, int16_t count) {
  auto* insert = KIV_HOST_FUNCTION(FX_InsertEXENTRY);
  if (insert == nullptr) return 0;
  NormalizeFrame(static_cast<EXTGF2005a*>(frame));
  FramesChangedBy(frame);
  return insert(frame, index, count, kKivInterfaceVersion);
}

uint16_t FX_DeleteEXENTRY(void* frame, int16_t index, int16_t count) {
  auto* remove = KIV_HOST_FUNCTION(FX_DeleteEXENTRY);
  if (remove == nullptr) return 0;
  NormalizeFrame(static_cast<EXTGF2005a*>(frame));
  FramesChangedBy(frame);
  return remove(frame, index, count, kKivInterfaceVersion);
}

uint16_t FX_ReduceEntries(void* frame) {
  auto* reduce = KIV_HOST_FUNCTION(FX_ReduceEntries);
  if (reduce == nullptr) return 0;
  NormalizeFrame(static_cast<EXTGF2005a*>(frame));
  FramesChangedBy(frame);
  return reduce(frame, kKivInterfaceVersion);
}
