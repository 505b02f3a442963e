// KivStaffGroup: a bracketed or braced run of staves of one staff list over a range of measures ("GNDS",
// cmper1 the staff list, cmper2 the group id), with its full and abbreviated names (text blocks whose ids
// the record holds). The group's first and last staff are kept both as staff ids (in the record) and as
// slots of the group's staff list; a group that carries its slots (use-slots flag) goes to another document
// or staff list by position: Commit turns the slots into the staves at those slots of the current view.
//
// Cmper1 answers the group id (the number a stored group is known by); ListId the staff list.
#pragma once

#include <cstdint>
#include <vector>

#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/measures/KivText.h"

class KivRegion;

class KivStaffGroup : public KivStaffGroupBase {
 public:
  // Group `group` of staff list `list` (0: the view's staff order) of the current document, not loaded.
  explicit KivStaffGroup(int16_t list = 0, int16_t group = 0);

  uint16_t ListId() const { return KivEnigmaData::Cmper1(); }
  uint16_t GroupId() const { return static_cast<uint16_t>(Cmper2()); }
  uint16_t FirstStaff() const { return Record().firstStaff; }
  uint16_t LastStaff() const { return Record().lastStaff; }
  void SetStaves(uint16_t first, uint16_t last);
  uint16_t StartSlot() const { return startSlot_; }
  uint16_t EndSlot() const { return endSlot_; }
  void SetSlots(uint16_t start, uint16_t end);
  // The names (LoadSlotsAndNames loads them).
  KivText& FullName() { return fullName_; }
  KivText& AbbreviatedName() { return abbreviatedName_; }
  const KivText& FullName() const { return fullName_; }
  const KivText& AbbreviatedName() const { return abbreviatedName_; }
  // With the flag set the slots decide the staves (Commit, IsSame).
  bool UsesSlots() const { return useSlots_ != 0; }
  void SetUseSlots(bool use) { useSlots_ = use ? 1 : 0; }
  // Whether start measure <= measure <= end measure.
  bool ContainsMeasure(int16_t measure) const;

  uint16_t CanReadOlderSerialVersion(uint16_t) override { return 0; }
  int32_t GetFieldSize(int16_t field, uint16_t version) override;
  uint16_t GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) override;
  uint16_t PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) override;
  void ClearForPut() override { PutDataBlock(nullptr, DataSizeRaw()); }
  // A group that the next Commit creates anew in the same staff list (the host numbers it).
  void ClearData(int16_t inci) override;
  // The record, then its slots and names (LoadSlotsAndNames).
  uint16_t Load() override;
  // The next group of the same staff list: a walk never leaves its list (0 at its end, the list kept).
  uint16_t LoadNext() override;
  // With the use-slots flag the staves are taken from the slots first (ResolveSlotsToStaves; 0 when it
  // fails); then the names (a name without text is no name: id 0) and the record. A refused write takes back
  // those before it, and the group's wrappers are as before the commit: 0, the error pending.
  uint16_t Commit() override;
  // Commit for a group loaded from the host and changed since: `loaded` holds its record's bytes as loaded
  // (KivRecordUndo::BytesOf right after the load), kept for a refused write instead of a second read.
  uint16_t CommitLoaded(std::vector<uint8_t> loaded);
  // Maps a stored group into the current document by its slots: 0 when the start measure lies past the
  // document's last measure or a slot has no staff in the current view's staff order; otherwise the staves
  // are the staves at the slots, an end measure at or past the last measure becomes 32767 (to the end), 1.
  uint16_t ResolveSlotsToStaves();
  // The record, then the names' text blocks (those loaded). A refused delete brings back those before it: 0,
  // the error pending, the group whole with its names.
  uint16_t Delete() override;
  // Delete for a group whose record and names the wrapper holds as the host does (loaded, or committed, and
  // unchanged since): the bytes it holds are what a refused delete puts back, not read again.
  uint16_t DeleteLoaded();
  uint16_t Cmper1() const override { return GroupId(); }
  // Another group's appearance, names and measures onto this one, narrowed to the outermost staves of the
  // source that this group's staff list also holds; 0 when none (or the source's staves aren't in its list).
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  // The base reset; the names emptied.
  void Reset(int16_t inci) override;
  // The record created as it is (not read back), then the slots of the staves.
  uint16_t Create() override;
  // The same staves (by slot with this group's use-slots flag), appearance and names (exactly); not the text
  // ids, staff list, group id or measures.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  // Takes the record's data but keeps this group's name text ids.
  void PutDataBlock(const void* data, uint32_t size) override;
  uint16_t UsesSerializedImage() const override { return 1; }
  // The record alone (Load also takes the slots and names).
  uint16_t LoadRecordOnly() override { return KivStaffGroupBase::Load(); }

  // The slots of the first and last staff in the group's list, and the names.
  int16_t LoadSlotsAndNames();
  // The group of the multi-staff instrument ("GMto") that holds the staff, in this group's staff list. In a
  // run the instruments are walked once, and the walk is kept until an instrument is written. With a
  // context, a read the host refused (its walks asked again before they end) leaves KivLoadEDataFailed
  // under it pending (0).
  int16_t LoadByMultiStaffInstrument(uint16_t staff, const char* checkedContext = nullptr);
  // That group when it covers the measure; else another group over the same staves with a full name that
  // covers it. 0 when none. A context as above.
  int16_t LoadMultiStaffGroupAtMeasure(uint16_t staff, int16_t measure, const char* checkedContext = nullptr);
  // Whether this is the group that the multi-staff instrument of its first staff keeps at its start measure
  // (0, with the error pending, when a read was refused).
  int16_t IsMultiStaffInstrumentGroup() const;
  // The region slot (KivRegion::InstToSlot) of the first (last) staff of the group, walking its slots from
  // the top (bottom), that the region holds; 0 when none. A lookup the host answers none for is asked once
  // more: one it refused leaves KivStaffMappingError (29984) pending (0).
  uint16_t FirstStaffInRegion(const KivRegion& region) const;
  uint16_t LastStaffInRegion(const KivRegion& region) const;

 private:
  // The slots of the first and last staff in the group's list.
  void SlotsFromStaves();
  uint16_t StaffInRegion(const KivRegion& region, bool fromTop) const;
  uint16_t CommitWith(const std::vector<uint8_t>* loaded);
  uint16_t DeleteWith(bool asLoaded);

  KivText fullName_;
  KivText abbreviatedName_;
  uint16_t startSlot_ = 0;
  uint16_t endSlot_ = 0;
  uint8_t useSlots_ = 0;
};
