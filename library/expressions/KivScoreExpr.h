// KivScoreExpr: an expression assignment ("YDOS", keyed by the measure and an inci): a text or shape
// expression definition (KivTextExpression, KivShapeExpression) placed on a measure, at a position, on one
// staff or on an expression staff list (KivScoreExprStaffList), in one layer or all, in the score, the
// parts or both.
//
// After each load the wrapper keeps what it learned of the definition and, for an expression attached to a
// note, of that note (the 20 bytes of MyExpressionAssign after the host's record). Creating an assignment on
// a staff list makes one record per staff of the list (and its top and bottom places), sharing a new group
// number; deleting any record of a group deletes the whole group. As a measure-attached item (KivMeasOther)
// it is found, matched, copied, cleared and relinked between measures, regions, parts and documents, its
// definition and category carried along; three selection bits tell which assignments a copy keeps and a
// clearing pass deletes (bit 0 note-attached ones whose note is found again, bit 1 measure-attached and
// staff-list ones, bit 2 note-attached ones whatever the note; 7 all).
#pragma once

#include <cstdint>
#include <map>

#include "library/measures/KivMeasureRecordWrappers.h"

class KivEntryPtr;
class KivRegion;
class KivVarStringUtf16;

class KivScoreExpr : public KivScoreExprBase {
 public:
  static constexpr uint16_t kAllSelected = 7;
  static constexpr uint16_t kSelectNoteFound = 0x1;
  static constexpr uint16_t kSelectMeasureAttached = 0x2;
  static constexpr uint16_t kSelectNoteAny = 0x4;

  // The assignment at the measure and inci of the current document (inci -1: one that Commit creates), with
  // the region being processed and the cache that reads another document or part; not loaded.
  explicit KivScoreExpr(int16_t measure = 0, int16_t inci = -1, KivRegion* region = nullptr,
                        KivEnigmaCache* copyCache = nullptr);

  // The host's record and what the wrapper learned.
  EDTScoreExpression2009& Assignment() { return Record().host; }
  const EDTScoreExpression2009& Assignment() const { return Record().host; }
  uint16_t DefinitionNumber() const { return Assignment().definition; }
  // The layer the assignment belongs to (0-based), or every layer for -1: the flag word's low three bits,
  // the layer + 1 (0: every layer).
  void SetLayerAssignment(int16_t layer) {
    Assignment().flags = static_cast<uint16_t>((Assignment().flags & ~kAssignLayer) |
                                               (layer < 0 ? 0 : ((layer + 1) & kAssignLayer)));
  }
  bool IsShape() const { return (Assignment().flags & kAssignShape) != 0; }
  bool IsStaffList() const { return Assignment().staffList != 0; }
  bool IsEntryAttached() const { return Record().entryAttached != 0; }
  bool PositionMeaningful() const { return Record().positionMeaningful != 0; }
  // The position as stored (the two halves), whether meaningful or not.
  int32_t StoredPosition() const;
  void SetStoredPosition(int32_t position);
  // The staff of a single-staff assignment: 0 for a staff list and for a negative staff.
  uint16_t SingleStaff() const;
  uint16_t SelectionBits() const { return selection_; }
  void SetSelectionBits(uint16_t bits) { selection_ = bits; }
  int32_t TargetOffset() const { return targetOffset_; }
  uint16_t GroupDeleted() const { return groupDeleted_; }

  // The record, then LoadCachedItems (its answer).
  uint16_t Load() override;
  uint16_t LoadNext() override;
  // The record; with every record of its group (then GroupDeleted is set). As one: a refused delete brings
  // back what went before it (0, the error pending).
  uint16_t Delete() override;
  // Delete with its deletes kept in the caller's undo.
  uint16_t DeleteKept(KivRecordUndo& undo) override;
  // The measure-attached commit; a new staff-list assignment's records (Create) and the measure's flag as
  // one, its group number kept for the next commit when one is refused.
  uint16_t Commit() override;
  // The base reset; the learned bytes, the target offset, the landed staff and the group-deleted flag
  // cleared (the selection bits and the groups met are kept).
  void Reset(int16_t inci) override;
  // A new staff-list assignment becomes one record per staff of its list (see the .cpp); inside a commit the
  // records go into its write undo. A single-staff one made from CopyInto is not read back: the wrapper
  // holds what the host stores and what it learned of the definition.
  uint16_t Create() override;
  // A new single-staff assignment in the measure (not loaded: Commit makes it) holding this loaded
  // assignment's record and what it learned of its definition in its document. One attached to a note is
  // read back once made, to learn its note there.
  KivScoreExpr CopyInto(int16_t measure) const;
  // No definition.
  uint16_t IsEmpty() const override { return DefinitionNumber() == 0; }
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  // The definition (and its dependents) into this document; an equal one there is reused.
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;
  // The source's staff list carried into this document, mapped through the regions' slots: this
  // document's list with the same staves, or a new one. 0, with the error pending, when it can't be read
  // from the cache or made.
  uint16_t CarryStaffList(const KivScoreExpr& from, KivEnigmaCache& cache);
  // At inci -1 the last record of the measure; then Load.
  uint16_t LoadRecordOnly() override;
  // A new assignment is read back with what its definition tells (and found when the host left its inci).
  uint16_t ReadsBackCreated() const override { return 1; }
  uint16_t IsVisible() override { return (Assignment().flags & kAssignHidden) == 0; }
  uint16_t IsVisibleInScore() override { return VisibleInScore(); }
  uint16_t IsVisibleInParts() override { return VisibleInParts(); }
  void Hide() override { Assignment().flags |= kAssignHidden; }
  void Unhide() override { Assignment().flags &= static_cast<uint16_t>(~kAssignHidden); }

  // The protocol of measure-attached items.
  void SetMeasNum(uint16_t measure) override { SetCmper1(static_cast<int16_t>(measure)); }
  bool IsSameMeasOther(const KivMeasOther& other, int32_t tolerance) const override;
  bool CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                               int16_t copyFlag) override;
  bool GetDuplicateKey(DuplicateKey& key) const override;
  bool IsOnRegionStaff() const override;
  int32_t MeasPos() const override { return PositionMeaningful() ? StoredPosition() : 0; }
  bool SkipInTarget() override;
  bool SkipAsSource() override;
  bool KeepWhenClearing() override;
  // The staff list of the category (ResolveCategoryStaffList); a copy left without a list stands on the
  // staff it landed on, not on the top or bottom place of the list it no longer has.
  void BeforeCopyCommit() override;
  bool RestartAfterClear() override { return groupDeleted_ != 0; }
  bool PrepareCopySource() override { return !IsEntryAttached(); }
  // A note-attached assignment is matched at its note's place only.
  bool UsesMatchWindow() const override { return !IsEntryAttached(); }

  // Learns from the definition (placement, category, a flag) and, for a note-attached assignment, from its
  // note. 1 when the definition loaded; else a load error is left pending.
  uint16_t LoadCachedItems();
  // The entry a note-attached single-staff assignment belongs to: 1 with the pointer set, else 0.
  uint16_t FindAttachedEntry(KivEntryPtr& out) const;
  // Whether the assignment shows on the region's staves (for a staff-list group: any record of its group).
  uint16_t IsOnRegionSlot(const KivRegion& region);
  // "Staff - position (Score Only)": where the assignment stands, for a loaded one (else empty).
  void DescribeLocation(KivVarStringUtf16& out, const KivRegion* region);
  // For a new record: the staff list of its category (when the category uses one), else none. Answers the
  // assignment's staff list afterwards (0: a single staff).
  uint16_t ResolveCategoryStaffList();
  // Keeps a justified text in a fixed-size font where it was measured: for a single-staff (no staff list)
  // text assignment whose definition and measure metrics load (the assignment's staff, 0 for none), the
  // horizontal offset loses the definition's width correction (KivTextExpression::MeasureTextWidth).
  void AdjustForFixedSizeText();

 private:
  uint16_t VisibleInScore() const {
    return (Assignment().flags & (kAssignScoreOnly | kAssignPartsOnly)) != kAssignPartsOnly;
  }
  uint16_t VisibleInParts() const {
    return (Assignment().flags & (kAssignScoreOnly | kAssignPartsOnly)) != kAssignScoreOnly;
  }
  bool VisibleInCurrentView() const;
  // The document the assignment reads: its copy cache's, else its own.
  uint16_t ReadDocument() const;
  // Expands a new staff-list assignment (Create).
  uint16_t CreateGroup();

  uint16_t selection_ = kAllSelected;
  int32_t targetOffset_ = 0;
  uint16_t landedStaff_ = 0;  // CopyMeasOtherAttributes: the target staff the copy landed on (0: none)
  uint16_t groupDeleted_ = 0;
  uint16_t learnedIn_ = 0;  // the document whose definition the learned bytes describe (0: none)
  uint16_t heldIn_ = 0;     // CopyInto's: the document the record is made in as held (0: read back)
  std::map<int16_t, uint16_t> groupsMet_;  // SkipAsSource: group number -> records met
};
