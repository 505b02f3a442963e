// KivClefChange: one clef at one position of one staff's measure, whichever form the measure's frame holder
// (KivGfhold) gives its clefs: a single clef for the whole measure, or the number of a list of clef changes
// ("ECto", keyed by the list number and the item's index; item 0 the clef at the start of the measure,
// positions in the measure's time as the score counts it). The object's first key is the list number, or
// 0xFFFF (kNoList) for a measure without a list: it then stands for the holder's single clef, at inci 0.
//
// Writing keeps the two forms consistent: a clef committed inside a measure with a single clef makes the
// clef a list (item 0 the clef at the start); deleting item 1 of a two-item list makes it a single clef
// again; deleting the clef at the start of a measure lets the previous measure's last clef go on. The item in
// force at a position is KivClef::SearchMidMeasure's.
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/measures/KivGfhold.h"

class KivClefChange : public KivClefChangeBase {
 public:
  static constexpr uint16_t kNoList = 0xFFFF;
  // The position that stands for the end of a measure.
  static constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;

  // The clef of a staff's measure at an item (inci) of its list, in the current document, not loaded; set
  // up from the frame holder in force (LoadClefCmper).
  KivClefChange(uint16_t staff, uint16_t measure, int16_t inci = 0, KivRegion* region = nullptr,
                KivEnigmaCache* copyCache = nullptr);

  // The base reset, the clef-change size of the document, then LoadClefCmper.
  void Reset(int16_t inci) override;
  // A list item (through the copy cache when it reads through one); a single clef at inci 0 is made from
  // the holder's clef words (always 1); a single clef has nothing at another inci.
  uint16_t Load() override;
  // A single clef: the last item of the measure.
  uint16_t LoadLastInci() override;
  // As one: a refused write, or a read that fails on the way with its error pending, takes back the writes
  // before it (into the attached undo, when there is one) and leaves the object as it was (0, the error
  // pending).
  uint16_t Commit() override;
  // The same as one: a start clef gives way to the clef in force before it, an item inside the measure goes
  // (the last but the start clef: the measure back to a single clef).
  uint16_t Delete() override;
  // Item 0 is never empty; another item is when its record is all zero.
  uint16_t IsEmpty() const override;
  // Loaded, or a single clef at inci 0.
  uint16_t IsLoaded() const override;
  // A single clef caches the frame holder in force; a list item itself with its dependents.
  uint16_t CacheThis(KivEnigmaCache& cache, uint16_t withDependents, uint16_t keepExisting) override;
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;

  // The protocol of measure-attached items (KivMeasOther). The item's measure, staff and position.
  uint16_t MeasNum() const override { return measure_; }
  uint16_t RegionStaff() const override { return staff_; }
  int32_t MeasPos() const override { return Position(); }
  // Equal to another clef change when it is the same clef; another kind is an error.
  bool IsSameMeasOther(const KivMeasOther& other, int32_t tolerance) const override;
  // A measure holds clef changes when it is the region's first or the document's first, when it has a list,
  // or when its clef differs from the previous measure's last one.
  bool MeasHasThisOther(const KivMeas& measure) const override;
  // The span the source clef governs (to the next change after it, or the source region's end), moved onto
  // this item's region at the offset plus the source's position.
  bool GetTargetRegion(const KivMeasOther& source, int32_t offset, KivRegion& out) const override;
  // Becomes the source clef at the start of its target span; when no later clef follows in that measure,
  // the clef also goes on into the following measures of the span (their clefs at the start), up to the
  // first one with a list of its own.
  bool CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                               int16_t copyFlag) override;
  // A new clef inside a measure that changes nothing (the clef before it is the same) is not written.
  bool SkipInTarget() override;
  // Clearing removes the clefs inside a measure and keeps a measure's first clef when it goes on from the
  // previous measure (and in the first measure).
  bool KeepWhenClearing() override;
  // A single clef and item 0 are the measure's own: relinking leaves them alone.
  bool SkipRelink() override { return !HasList() || Inci() == 0; }

  // Sets the first key, the single clef and its holder words from the frame holder in force.
  void LoadClefCmper();
  // The frame holder in force for the staff's measure: the measure's own or an earlier measure's, else one
  // that starts the staff with its first clef. Always succeeds.
  void FindEffectiveGfhold(KivGfhold& holder) const;
  // This item's position rescaled to the staff's own time.
  int32_t ScaledPosition() const;
  // The clef in force at the end of the measure before this one (false when it can't be found).
  bool PreviousMeasureClef(uint16_t* clef) const;
  // Positions this object on an item (inci) and loads it.
  uint16_t LoadItem(int16_t inci);
  // Loads the item with the smallest position after `position` (items 1 on); 0 when there is none.
  uint16_t LoadNextAfter(int32_t position);
  // Moves this object (a copy of the source) to the next clef change after the source: in the source's
  // measure, or in a following measure (up to the source region's end, or the host's selection's) with a
  // holder of its own that changes the clef or has a list. 0 when there is none.
  uint16_t FindNextChange(const KivClefChange& source);
  // The clef in force at the end of a holder's measure (the clef the next measure starts with), with the
  // holder's clef flags (the last item's flags for a list) and size; 0 with an error pending when a list's
  // last item can't be loaded. A document given is made current for a list's items.
  static uint16_t LoadCmper(const KivGfhold& holder, uint16_t document, uint16_t* flags, uint16_t* value);

  uint16_t Staff() const { return staff_; }
  uint16_t Measure() const { return measure_; }
  void SetMeasure(uint16_t measure) { measure_ = measure; }
  bool HasList() const { return Cmper1() != kNoList; }
  uint16_t ListNumber() const { return Cmper1(); }
  int16_t SingleClef() const { return singleClef_; }
  uint16_t HolderFlags() const { return holderFlags_; }
  uint16_t HolderSize() const { return holderSize_; }
  uint16_t ClefIndex() const { return Record().clef; }
  void SetClefIndex(uint16_t clef) { Record().clef = clef; }
  int32_t Position() const { return Record().position; }
  void SetPosition(int16_t position) { Record().position = position; }

 private:
  // The document whose measure durations and records the object reads.
  uint16_t SourceDocument() const;
  // Loads a frame holder of the staff (through the copy cache when the object reads through one).
  bool LoadHolder(KivGfhold& holder) const;
  // A measure's own holder written with a single clef (list bit cleared), its size flag kept in step (into
  // the attached undo, when there is one).
  uint16_t CommitSingleClef(KivGfhold& holder, uint16_t clef, uint16_t size);
  // The commit's two forms, each write kept in the undo.
  uint16_t CommitSingle(KivRecordUndo& undo);
  uint16_t CommitInList(KivRecordUndo& undo);
  uint16_t DeleteListItem(KivRecordUndo& undo);
  uint16_t DeleteStartClef();

  uint16_t staff_;
  uint16_t measure_;
  int16_t singleClef_ = -1;
  uint16_t holderFlags_ = 0;
  uint16_t holderSize_ = 0;
};
