// KivMultiStaffInstGroup: a multi-staff instrument ("GMto"): up to three staves that make one instrument,
// and the staff group (of staff list 0) that belongs to it. Beside the record it keeps where its staves
// stood when it was loaded: the view (document and part) and the slot of each staff in that view's staff
// order. A stored instrument carries those slots and its group, so that it can be put back into another
// document by position.
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/measures/KivStaffGroup.h"

class KivMultiStaffInstGroup : public KivMultiStaffInstGroupBase {
 public:
  // Dependent structures of the serialized image.
  static constexpr int16_t kSlotsDependent = 2;  // the view and the three slots (10 bytes)
  static constexpr int16_t kGroupDependent = 3;  // the instrument's staff group, as a stored item

  // The view and the slots, as they are stored.
  struct Slots {
    uint16_t document;
    uint16_t part;
    uint16_t slots[3];
  };

  // Instrument `number` of the current document, not loaded.
  explicit KivMultiStaffInstGroup(int16_t number = 0);

  const Slots& SlotsTaken() const { return slots_; }

  uint16_t Load() override;
  uint16_t LoadNext() override;
  // The base reset at inci 0 whatever the argument; the view and the slots cleared.
  void Reset(int16_t inci) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  // The slots: unless all three are 0 the staves become the staves at those slots of the current view; 1
  // when the instrument then has a staff. The group: put back as a group of the current document by slot (an
  // equal group there, else a new one), whose id the instrument takes.
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;

  // Takes the current view and the slots of the three staves in its staff order.
  virtual uint16_t CacheSlots();

 private:
  Slots slots_{};
};
static_assert(sizeof(KivMultiStaffInstGroup::Slots) == 10);

// An instrument that only reads the slots of a stored instrument's image (dependent 2, as the base takes
// them: SlotsTaken) and passes its group over.
class KivMultiStaffInstGroupSlotsGetter : public KivMultiStaffInstGroup {
 public:
  using KivMultiStaffInstGroup::KivMultiStaffInstGroup;

  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
};

// An instrument of the document that takes a stored instrument's group as attributes: the stored group's
// names and appearance go into its own group, whose staves, slots and measures stay. Load loads the
// instrument, its group and its slots; while it is loaded and has a group, its image puts the slots
// (dependent 2, as the base) and the group's attributes (dependent 3: a group image of 12 bytes or more);
// Commit commits the group.
class KivMultiStaffInstGroupSlotsAttributesPutter : public KivMultiStaffInstGroup {
 public:
  using KivMultiStaffInstGroup::KivMultiStaffInstGroup;

  // The instrument and its group (when it names one), and the slots of its staves in the current view's
  // staff order. When either doesn't load the object is reset and the answer is 0.
  uint16_t Load() override;
  uint16_t Commit() override { return group_.Commit(); }
  // The instrument stays as it was loaded.
  void ClearForPut() override {}
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;

  KivStaffGroup& Group() { return group_; }

 private:
  KivStaffGroup group_;
  uint16_t active_ = 0;  // loaded, with a group
};
