// KivMeasOther: the base of the records attached to a measure (expression assignments, smart-shape measure
// links, clef changes, multimeasure rests, beat-chart elements, chords, measure texts, staff-style
// assignments, and the measure's own attributes). It keeps the measure's flag bit for its kind in step with
// the records, reads items of another document or part through a copy cache, and carries the protocol by
// which items are found, matched, copied, cleared and relinked one measure at a time.
//
// An item knows:
//   the mask of its kind's bit in one of the measure record's flag words (0: the kind keeps no bit), and
//     which word: 0 = word 14, 1 = word 12, 2 = word 20 (kNoFlagWord: none);
//   the region being processed (not owned): the source region on the source side of a copy, the target
//     region on the target side; its cursor (slot and measure) says which staff and measure are at hand;
//   the copy cache (not owned) through which it reads records of another document or part; a cache of the
//     current view (KivEnigmaCache::IsSourceView) counts as none.
//
// The protocol's operations, in their order, with the names other callers use for the same operation:
//    1 MeasNum             the item's measure (cmper1; per-staff kinds cmper2)
//    2 SetMeasNum          moves the item to another measure before a copy (default: nothing)
//    3 IsSameMeasOther     equal to another item apart from the measure (default: equal data)
//    4 CopyMeasOtherAttributes  becomes a copy of a source item placed in the target (default: its data)
//    5 GetDuplicateKey     a key under which like items at one place are counted (default: none)
//    6 MeasHasThisOther    whether a measure's flag word says it holds items of the kind
//    7 IsOnRegionStaff     the item is in the region's cursor measure, on the cursor slot's staff
//    8 IsOutsideRegion     the item lies outside the region's bounds (always, without a region)
//    9 CopiesAcrossDocuments  may be copied from another document or part (default: yes)
//   10 GetTargetRegion     where a source item lands in this item's region
//   11 UpdateMeasureFlags  sets or clears the kind's bit in the measure record
//   12 MeasPos             the item's position in its measure, EDU (default 0)
//   13 SkipInTarget        a copied item is not committed           (IsRejectedAfterCopy)
//   14 SkipAsSource        a source item is not copied              (IsExcludedFromCopy)
//   15 KeepWhenClearing    a clearing pass keeps the item           (KeepOnClear)
//   16 SkipRelink          a relinking pass leaves the item alone   (KeepOnRelink)
//   17 BeforeCopyCommit    called just before a copy commits it     (PrepareCommit)
//   18 RestartAfterClear   after a delete the clearing pass starts again at inci 0 (RestartAfterDelete)
//   19 IsPerStaff          the kind is keyed by staff and measure
//   20 SetKeyStaff         writes a staff into a key of the kind
//   21 RegionStaff         the staff the item belongs to
//   22 PrepareCopySource   called on each source item before it is copied
//   23 UsesMatchWindow     a copy may match the item within a window around its position (default: yes)
// The other names are inline forwarders: a kind overrides the operation under its name in the list.
// The operations that read the region (7, 8, 10, 21, FindMatchingItem and MoveOntoRegion) are defined with
// the regions, in regions/KivMeasOtherRegion.cpp.
//
// The two templates bind a host record:
//   KivMeasOtherTemplate<record, tag, mask, flag-word selector, version>    key measure (cmper1), inci
//   KivMeasDetailTemplate<record, tag, mask, flag-word selector, version>   key staff (cmper1), measure
//                                                                            (cmper2), inci
#pragma once

#include <cstdint>
#include <tuple>

#include "library/enigma/KivRecordTemplates.h"
#include "library/enigma/KivRecordUndo.h"

class KivEnigmaCache;
class KivMeas;
class KivRegion;

class KivMeasOther : public KivOther {
 public:
  static constexpr uint32_t kNoFlagWord = 0xFFFFFFFF;
  // The incis of a key are 16-bit: a walk over a measure's items that would go beyond this inci has met a
  // host that never says "none".
  static constexpr int32_t kLastInci = 0x7FFF;

  // Items counted alike (GetDuplicateKey): ordered by the first word unsigned, then the other two signed.
  struct DuplicateKey {
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t third = 0;
    bool operator<(const DuplicateKey& other) const {
      return std::make_tuple(first, static_cast<int32_t>(second), static_cast<int32_t>(third)) <
             std::make_tuple(other.first, static_cast<int32_t>(other.second),
                             static_cast<int32_t>(other.third));
    }
  };

  KivMeasOther(uint32_t tag, int16_t cmper1, int16_t inci, uint32_t version, uint16_t mask, uint32_t flagWord,
               KivRegion* region = nullptr, KivEnigmaCache* copyCache = nullptr)
      : KivOther(tag, cmper1, inci, version),
        mask_(mask),
        flagWord_(flagWord),
        region_(region),
        copyCache_(copyCache) {}

  uint16_t MeasureFlagMask() const { return mask_; }
  uint32_t FlagWordSelector() const { return flagWord_; }
  KivRegion* Region() const { return region_; }
  void SetRegion(KivRegion* region) { region_ = region; }
  KivEnigmaCache* CopyCache() const { return copyCache_; }
  void SetCopyCache(KivEnigmaCache* cache) { copyCache_ = cache; }
  // Whether the item reads through a copy cache of another document or part.
  bool ReadsThroughCache() const;

  // Through the copy cache when the item reads through one.
  uint16_t Load() override;
  // The ordinary walk to the next record, which is then loaded as Load does.
  uint16_t LoadNext() override;
  // Deletes an empty record (unless kept when empty), else creates or saves it; then UpdateMeasureFlags. A
  // refused flag takes the record's write back: 0 with the error pending, the records as before.
  uint16_t Commit() override;
  // Commit with the undo attached for its writes (the record's and the measure's flag).
  uint16_t CommitKept(KivRecordUndo& undo) override;
  // Deletes the record: through the attached undo when there is one (read first, kept for its Undo; a
  // refusal, or a read the host refuses, answers 0 and leaves the error to the caller).
  uint16_t Delete() override;
  // The undo of the operation whose writes this item makes (not owned; none: the item's operations keep
  // their own). An operation that writes several items attaches its undo to each, so that a refusal can
  // take back every write it made; the item's commits, flags and deletes then go into it.
  KivRecordUndo* WriteUndo() const { return undo_; }
  void SetWriteUndo(KivRecordUndo* undo) { undo_ = undo; }

  virtual uint16_t MeasNum() const { return Cmper1(); }
  virtual void SetMeasNum(uint16_t /*measure*/) {}
  virtual bool IsSameMeasOther(const KivMeasOther& other, int32_t tolerance) const;
  // `matched`: this object already holds a like item found in the target measure. `copyFlag`: new
  // definitions are created for the copy rather than matched.
  virtual bool CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                                       int16_t copyFlag);
  virtual bool GetDuplicateKey(DuplicateKey& /*key*/) const { return false; }
  virtual bool MeasHasThisOther(const KivMeas& measure) const;
  virtual bool IsOnRegionStaff() const;
  virtual bool IsOutsideRegion() const;
  virtual bool CopiesAcrossDocuments() const { return true; }
  // A one-point region at the source item's measure and position on the source region's cursor slot,
  // moved onto this item's region at its cursor slot and measure, `offset` + the source's position from
  // that measure's start (carried across barlines). False without both regions or when the move fails.
  virtual bool GetTargetRegion(const KivMeasOther& source, int32_t offset, KivRegion& out) const;
  // Whether the kind is present in the item's measure: yes when the item stands on its record of this
  // document, else probed (the item's key as it stands; for per-staff kinds each staff of the document's
  // staff order in turn); sets or clears the mask in the measure record, which is committed. True at once
  // for a kind without a bit. False, with the error pending, when the measure doesn't load or its commit is
  // refused.
  virtual bool UpdateMeasureFlags();
  virtual int32_t MeasPos() const { return 0; }
  virtual bool SkipInTarget() { return false; }
  virtual bool SkipAsSource() { return false; }
  virtual bool KeepWhenClearing() { return false; }
  virtual bool SkipRelink() { return false; }
  virtual void BeforeCopyCommit() {}
  virtual bool RestartAfterClear() { return false; }
  virtual bool IsPerStaff() const { return false; }
  virtual void SetKeyStaff(uint16_t /*staff*/, KivEnigmaKey& /*key*/) const {}
  virtual uint16_t RegionStaff() const;
  virtual bool PrepareCopySource() { return true; }
  virtual bool UsesMatchWindow() const { return true; }

  bool IsRejectedAfterCopy() { return SkipInTarget(); }
  bool IsExcludedFromCopy() { return SkipAsSource(); }
  bool KeepOnClear() { return KeepWhenClearing(); }
  bool KeepOnRelink() { return SkipRelink(); }
  void PrepareCommit() { BeforeCopyCommit(); }
  bool RestartAfterDelete() { return RestartAfterClear(); }

  // Finds in target measure `measure` the (skip + 1)-th item on the target's region staff that equals the
  // source item and lies within `window` EDU of where the source item lands (offset + its position from the
  // target cursor measure's start, GetTargetRegion); the target is left loaded on it. False (the target reset
  // to inci -1) when there is none. The second form lands the source at offset 0.
  static bool FindMatchingItem(KivMeasOther& target, const KivMeasOther& source, uint16_t measure,
                               int32_t offset, int32_t window, int32_t skip);
  static bool FindMatchingItem(KivMeasOther& target, const KivMeasOther& source, uint16_t measure,
                               int32_t window, int32_t skip) {
    return FindMatchingItem(target, source, measure, 0, window, skip);
  }
  // Copies every item of the source's kind in the source measure that lies in the source region, on its
  // cursor staff, into the target measure, each landing at offset + its position from the target cursor
  // measure's start: a like item already there (within the window, where the kind uses one) is updated, the
  // n-th source item of a duplicate key taking the n-th like target item; others are created (not with
  // create 0, which only updates), with the records they depend on when the source is another document or
  // part. Nothing is done when the source measure holds no item of the kind, nor with create 0 when the
  // target measure holds none. False when a commit fails (the walk ends there), or a step of an item's copy
  // fails with its error pending (a step that merely answers no passes the item over). The second form
  // copies at offset 0, window 0, creating.
  static bool CopyItemsFromMeasure(KivMeasOther& target, KivMeasOther& source, const KivMeas& sourceMeasure,
                                   const KivMeas& targetMeasure, int32_t offset, int32_t window, bool create,
                                   int16_t copyFlag);
  static bool CopyItemsFromMeasure(KivMeasOther& target, KivMeasOther& source, const KivMeas& sourceMeasure,
                                   const KivMeas& targetMeasure, int16_t copyFlag) {
    return CopyItemsFromMeasure(target, source, sourceMeasure, targetMeasure, 0, 0, true, copyFlag);
  }
  // Deletes the items of the kind in the measure that lie in the region, on its cursor staff, and are not
  // kept (KeepWhenClearing), keeping the measure's flag bit up to date. 1, or 0 when a delete or a flag
  // update fails, or the measure can't tell whether it holds items of the kind.
  uint16_t CleanUpMeasure(const KivMeas& measure);
  // Relinks the items of the kind in the measure that lie in the region, on its cursor staff, and are not
  // left alone (SkipRelink), in the score (unless inCurrentView) so that every part shows them as the score
  // does; the view current before is current again afterwards. 1, or 0 when a relink fails. With an undo
  // attached, the measure's list of the kind's records, as the score and each linked part store it, is kept
  // in it before the first relink (a class that relinks more than its record keeps that too).
  uint16_t RelinkMeasure(const KivMeas& measure, bool inCurrentView);

 protected:
  // Runs an operation that writes several records with its writes kept in an undo: the one attached to the
  // item (the caller takes them back), else one of its own, which takes them back when the operation
  // answers 0. `own` tells the operation whether the undo is its own.
  template <typename Operation>
  uint16_t WriteAsOne(Operation operation) {
    if (undo_ != nullptr) return operation(*undo_, false);
    KivRecordUndo own;
    undo_ = &own;
    const uint16_t result = operation(own, true);
    undo_ = nullptr;
    if (!result) own.Undo();
    return result;
  }
  // Commits a record of this item's operation: through the attached undo when there is one.
  uint16_t CommitRecordOf(KivEnigmaData& record, const char* context) const;
  // Moves a region that starts at the source item onto this item's region: at its cursor slot and measure,
  // `offset` + the source's position from that measure's start (GetTargetRegion's last step).
  bool MoveOntoRegion(KivRegion& out, const KivMeasOther& source, int32_t offset) const;

 private:
  uint16_t mask_;
  uint32_t flagWord_;
  KivRegion* region_;              // not owned
  KivEnigmaCache* copyCache_;      // not owned
  KivRecordUndo* undo_ = nullptr;  // not owned
};

template <typename R, uint32_t ExTag, uint16_t Mask, uint32_t FlagWord,
          uint32_t VersionWord = kKivInterfaceVersion>
class KivMeasOtherTemplate : public KivWithRecord<KivMeasOther, R> {
 public:
  static constexpr uint32_t kTag = ExTag;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivMeasOtherTemplate(int16_t measure = 0, int16_t inci = 0, KivRegion* region = nullptr,
                                KivEnigmaCache* copyCache = nullptr)
      : KivWithRecord<KivMeasOther, R>(ExTag, measure, inci, VersionWord, Mask, FlagWord, region, copyCache) {
    this->Reset(inci);
  }
};

template <typename R, uint32_t ExTag, uint16_t Mask, uint32_t FlagWord,
          uint32_t VersionWord = kKivInterfaceVersion>
class KivMeasDetailTemplate : public KivWithRecord<KivMeasOther, R> {
 public:
  static constexpr uint32_t kTag = ExTag;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivMeasDetailTemplate(int16_t staff = 0, int16_t measure = 0, int16_t inci = 0,
                                 KivRegion* region = nullptr, KivEnigmaCache* copyCache = nullptr)
      : KivWithRecord<KivMeasOther, R>(ExTag, staff, inci, VersionWord, Mask, FlagWord, region, copyCache) {
    this->SetCmper2(measure);
    this->Reset(inci);
  }

  uint16_t FillKey(KivEnigmaKey& key) const override { return this->FillDetailKey(key); }
  void TakeKey(const KivEnigmaKey& key) override { this->TakeDetailKey(key); }
  uint16_t KeyEquals(const KivEnigmaKey& key) const override { return this->DetailKeyEquals(key); }

  uint16_t MeasNum() const override { return static_cast<uint16_t>(this->Cmper2()); }
  bool IsPerStaff() const override { return true; }
  void SetKeyStaff(uint16_t staff, KivEnigmaKey& key) const override { key.SetWord(0, staff); }
  uint16_t RegionStaff() const override { return this->Cmper1(); }
};
