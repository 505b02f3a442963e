// KivScoreExprStaffList: an expression staff list, the staves that an expression assignment on a staff list
// stands on (KivScoreExpr). The host keeps list n as a set of records under the number n: the staves of the
// score ("sCto"), those of the parts ("pCto") and a name ("LCso"); hosts before 0x0E000000 keep two further
// lists. The wrapper has no record of its own (tag 0, no data): it loads, commits, deletes, compares, copies
// and caches its members together, and tells which of its lists hold a staff.
//
// A list's elements are staves; -1 and -2 stand for the top and the bottom staff of whatever region the list
// is applied to. Between documents the staves are mapped through their slots (in the region given to the
// list, else in the document's staff order).
#pragma once

#include <cstdint>
#include <vector>

#include "library/enigma/KivEnigmaStringUtf16.h"
#include "library/host/KivMeasureRecords.h"
#include "library/host/KivTag.h"

class KivRegion;

class KivScoreExprStaffList : public KivEnigmaData {
 public:
  static constexpr uint16_t kNone = 0xFFFF;
  // ListsContainingStaff's bits.
  static constexpr uint16_t kScoreList = 0x1;
  static constexpr uint16_t kPartsList = 0x2;
  static constexpr uint16_t kThirdList = 0x4;
  static constexpr uint16_t kFourthList = 0x8;

  // One list of staves (16-bit elements kept as whole 12-byte records).
  class KivScoreExprStaffListData : public KivEnigmaVarArrayTemplate<EDTStaffList> {
   public:
    KivScoreExprStaffListData(uint32_t tag, uint16_t number, KivRegion* region);

    // From another document the source's staves are mapped through their slots; the elements that are not
    // 0 are taken in order, the rest of the last record filled with 0.
    uint16_t CopyAttributes(const KivEnigmaData& other) override;
    // The same length (across documents or parts: of the other's staves mapped into this document), and
    // every element of the other that is not 0 is one of this list's.
    uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;

    // The elements (none without a buffer).
    std::vector<int16_t> Staves() const;
    // Whether the list holds the staff (-1 and -2 too: the top and bottom places themselves), or holds -1 or
    // -2 and the region's first or last staff is this one.
    bool Contains(uint16_t staff, const KivRegion* region) const;
    KivRegion* Region() const { return region_; }
    void SetRegion(KivRegion* region) { region_ = region; }

   private:
    // This list's staves as staves of another document (its slots mapped back through `into`'s region or
    // that document's staff order); 0 stays 0. The length is rounded up to whole records.
    std::vector<int16_t> MappedInto(const KivScoreExprStaffListData& into) const;

    KivRegion* region_;  // not owned
  };

  class KivScoreExprStaffListName : public KivOtherStringUtf16 {
   public:
    static constexpr uint32_t kTag = KivTag("LCso");
    explicit KivScoreExprStaffListName(uint16_t number) : KivOtherStringUtf16(kTag, number) {}
  };

  // List `number` of the current document, applied to the region (none: null); not loaded.
  KivScoreExprStaffList(KivRegion* region, uint16_t number);
  explicit KivScoreExprStaffList(uint16_t number, KivRegion* region = nullptr)
      : KivScoreExprStaffList(region, number) {}

  // Which of the lists hold the staff (kScoreList, kPartsList; on older hosts also kThirdList and
  // kFourthList); -1 and -2 count through the region given. Without a region argument, the list's own.
  uint16_t ListsContainingStaff(uint16_t staff, const KivRegion* region) const;
  uint16_t ListsContainingStaff(uint16_t staff) const { return ListsContainingStaff(staff, region_); }

  KivScoreExprStaffListData& ScoreList() { return score_; }
  KivScoreExprStaffListData& PartsList() { return parts_; }
  const KivScoreExprStaffListData& ScoreList() const { return score_; }
  const KivScoreExprStaffListData& PartsList() const { return parts_; }
  KivScoreExprStaffListName& Name() { return name_; }
  const KivScoreExprStaffListName& Name() const { return name_; }

  void* GetDataBuffer() override { return nullptr; }
  uint32_t DataSizeRaw() const override { return 0; }
  void ClearData(int16_t inci) override;
  void ClearDataZeroKeys() override;
  // Loads every member; 1 when any loaded (the wrapper then belongs to the current document).
  uint16_t Load() override;
  // The list of the lowest number after this one that any member holds. A member whose step the host
  // refuses (asked again, it finds a list) answers 0 with KivLoadEDataFailed pending, not the other
  // members' next list.
  uint16_t LoadNext() override;
  uint16_t LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) override;
  // Commits every member; a list the host numbers gives its number to the wrapper and the other members.
  // A member the host refuses leaves every member as it was stored (and the wrapper as it was), 0 with the
  // error pending.
  uint16_t Commit() override;
  // Deletes every member; a refusal puts back the members deleted before it, 0 with the error pending.
  uint16_t Delete() override;
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  void Reset(int16_t inci) override;
  uint16_t Save() override { return 0; }
  uint16_t Create() override { return 0; }
  // Lists 1 to 8 are the same by number, others by name (older hosts: by their lists and names).
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  uint16_t CacheTargetID(const KivEnigmaKey& targetKey, KivEnigmaCache& cache) override;
  // Key: the list number and 0.
  uint16_t FillKey(KivEnigmaKey& key) const override;
  void TakeKey(const KivEnigmaKey& key) override;
  uint16_t KeyEquals(const KivEnigmaKey& key) const override;
  uint16_t CacheThis(KivEnigmaCache& cache, uint16_t withDependents, uint16_t keepExisting) override;

 private:
  // The members in their order (the two further lists only on older hosts).
  std::vector<KivEnigmaVarArray*> Members();
  std::vector<const KivScoreExprStaffListData*> Lists() const;
  void SetNumber(uint16_t number);

  KivRegion* region_;  // not owned
  KivScoreExprStaffListData score_;
  KivScoreExprStaffListData parts_;
  KivScoreExprStaffListData third_;
  KivScoreExprStaffListData fourth_;
  KivScoreExprStaffListName name_;
};
