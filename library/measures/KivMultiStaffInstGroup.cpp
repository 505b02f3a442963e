/*
 * Ties an instrument's three staves to their positions in the current view, so that a stored image
 * can be put back by position rather than by staff number. Loading takes the slots once the base
 * has the record, and the dependent structures then carry slots and group out and in. The getter
 * subclass takes the slots and skips the group; the putter subclass must be loaded first, since it
 * writes the stored group's attributes into the group that Load fetched.
 */
#include "library/measures/KivMultiStaffInstGroup.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivFx.h"
#include "library/enigma/KivStaffView.h"
#include "library/measures/KivStaffGroup.h"

KivMultiStaffInstGroup::KivMultiStaffInstGroup(int16_t number) : KivMultiStaffInstGroupBase(number, 0) {}

uint16_t KivMultiStaffInstGroup::Load() {
  if (!KivMultiStaffInstGroupBase::Load()) return 0;
  return CacheSlots();
}

uint16_t KivMultiStaffInstGroup::LoadNext() {
  if (!KivMultiStaffInstGroupBase::LoadNext()) return 0;
  return CacheSlots();
}

void KivMultiStaffInstGroup::Reset(int16_t) {
  KivMultiStaffInstGroupBase::Reset(0);
  slots_ = Slots{};
}

// Needs the record in place, since it maps Record().staves; the slots hold for the view that is
// current at this moment.
uint16_t KivMultiStaffInstGroup::CacheSlots() {
  const KivStaffView view;
  slots_.document = view.DocumentId();
  slots_.part = static_cast<uint16_t>(view.PartId());
  for (int i = 0; i < 3; ++i) slots_.slots[i] = FX_InstToSlot(Record().staves[i], 0);
  return 1;
}

int32_t KivMultiStaffInstGroup::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer,
                                                             int32_t size) {
  if (id == kSlotsDependent) {
    if (buffer != nullptr && size > 0)
      std::memcpy(buffer, &slots_, std::min<std::size_t>(static_cast<std::size_t>(size), sizeof slots_));
    // The full 10 bytes are reported even when the buffer is null or shorter, so a call without a
    // buffer learns the size.
    return static_cast<int32_t>(sizeof slots_);
  }
  if (id == kGroupDependent) {
    KivStaffGroup group(0, static_cast<int16_t>(Record().group));
    const uint32_t room = buffer != nullptr && size > 0 ? static_cast<uint32_t>(size) : 0;
    return static_cast<int32_t>(group.GetSerializedItem(buffer, room));
  }
  return 0;
}

uint16_t KivMultiStaffInstGroup::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                              int32_t size) {
  if (id == kSlotsDependent) {
    // A short block replaces only what it covers: 6 bytes set document, part and the first slot,
    // and the other two slots keep their values.
    if (data != nullptr && size > 0)
      std::memcpy(&slots_, data, std::min<std::size_t>(static_cast<std::size_t>(size), sizeof slots_));
    const uint16_t* slots = slots_.slots;
    uint16_t* staves = Record().staves;
    if (std::any_of(slots, slots + 3, [](uint16_t slot) { return slot != 0; }))
      for (int i = 0; i < 3; ++i) staves[i] = FX_SlotToInst(slots[i], 0);
    return std::any_of(staves, staves + 3, [](uint16_t staff) { return staff != 0; }) ? 1 : 0;
  }
  if (id == kGroupDependent) {
    KivStaffGroup target(0, -1);
    target.SetUseSlots(true);
    KivStaffGroup scratch(0, -1);
    const uint32_t bytes = size > 0 ? static_cast<uint32_t>(size) : 0;
    Record().group = target.ResolveTargetRecord(data, bytes, scratch, 0, 0);
    return 1;
  }
  return 0;
}

uint16_t KivMultiStaffInstGroupSlotsGetter::PutSerializedDependentStruct(int16_t id, uint16_t version,
                                                                         const void* data, int32_t size) {
  if (id == kGroupDependent) return 1;
  return KivMultiStaffInstGroup::PutSerializedDependentStruct(id, version, data, size);
}

uint16_t KivMultiStaffInstGroupSlotsAttributesPutter::Load() {
  active_ = 0;
  if (KivMultiStaffInstGroupBase::Load()) {
    active_ = Record().group != 0 ? 1 : 0;
    group_ = KivStaffGroup(0, static_cast<int16_t>(Record().group));
    // An instrument without a group still loads and gets its slots, but active_ stays 0 and later
    // puts are refused.
    if (!active_ || group_.Load()) return CacheSlots();
  }
  active_ = 0;
  Reset(0);
  return 0;
}

uint16_t KivMultiStaffInstGroupSlotsAttributesPutter::PutSerializedDependentStruct(int16_t id,
                                                                                   uint16_t version,
                                                                                   const void* data,
                                                                                   int32_t size) {
  if (!IsLoaded() || !active_) return 0;
  if (id != kGroupDependent)
    return KivMultiStaffInstGroup::PutSerializedDependentStruct(id, version, data, size);
  const uint32_t bytes = KivDependentBytes(size);
  // Fewer than 12 bytes can't hold an item header, so nothing is taken and the group stays as
  // loaded, which counts as success.
  if (bytes < KivSerializableObject::kHeaderBytes) return 1;
  // The group's own staves, slots and measures stay.
  const EDTGroupSpec own = group_.Record();
  const uint16_t startSlot = group_.StartSlot();
  const uint16_t endSlot = group_.EndSlot();
  if (!PutSerialized(group_, data, bytes)) return 0;
  // The put can bring in the stored group's placement along with its names, so the saved values go
  // back before Commit writes the group.
  group_.SetStaves(own.firstStaff, own.lastStaff);
  group_.SetSlots(startSlot, endSlot);
  group_.Record().startMeasure = own.startMeasure;
  group_.Record().endMeasure = own.endMeasure;
  return 1;
}
