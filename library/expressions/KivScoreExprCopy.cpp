// An expression assignment as a measure-attached item: like assignments, where a copy lands (its note found
// again in the target), which copies and clearings keep it, and the definition it carries into another
// document.
#include <algorithm>
#include <set>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivStaffView.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/expressions/KivScoreExprStaffList.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivShapeExpression.h"
#include "library/measures/KivTextExpression.h"
#include "library/notes/KivEntryPtr.h"
#include "library/regions/KivRegion.h"

namespace {

constexpr const char* kSameContext = "KivScoreExpr::IsSameMeasOther";

// The grace offset of the note an assignment belongs to (0 when it is not found), with the assignment's
// document and part current.
int32_t AttachedGraceOffset(const KivScoreExpr& expression) {
  const KivEnigmaCache* cache = expression.CopyCache();
  KivRememberedView remembered;
  MakeDocumentPartCurrent(cache != nullptr
                              ? KivDocumentPart{cache->DocumentId(), cache->PartId(), cache->PartGiven()}
                              : KivDocumentPart{expression.DocumentId(), 0, 0});
  KivEntryPtr entry;
  return expression.FindAttachedEntry(entry) ? entry.Bit23RunValue() : 0;
}

// Whether a record of the target and a source are alike in standing on a staff list or not, as a copy of the
// source made here would stand: a staff-list source whose category here uses no list is copied onto a single
// staff (ResolveCategoryStaffList), so a single-staff record of the target may be its copy.
bool ListedAlike(const KivScoreExpr& here, const KivScoreExpr& source) {
  if (here.IsStaffList() == source.IsStaffList()) return true;
  if (here.IsStaffList() || here.Record().category == 0) return false;
  KivMarkingCategory category(static_cast<int16_t>(here.Record().category));
  return !category.Load() || category.StaffListInUse() == 0;
}

}  // namespace

bool KivScoreExpr::IsSameMeasOther(const KivMeasOther& other, int32_t) const {
  const auto* theirs = dynamic_cast<const KivScoreExpr*>(&other);
  if (theirs == nullptr) {
    KivException::Raise(KivAppError(kSameContext, "Invalid source input."));
    return false;
  }
  if (IsShape() != theirs->IsShape() || !ListedAlike(*this, *theirs) ||
      (Assignment().gracePosition != 0) != (theirs->Assignment().gracePosition != 0))
    return false;
  if (Assignment().gracePosition != 0 && AttachedGraceOffset(*this) != AttachedGraceOffset(*theirs))
    return false;
  if (ReadDocument() == theirs->ReadDocument()) return DefinitionNumber() == theirs->DefinitionNumber();
  KivEnigmaCache* cache = theirs->CopyCache();
  if (cache == nullptr) {
    KivException::Raise(KivAppError(kSameContext, "Different docs called without an Enigma cache."));
    return false;
  }
  if (IsShape()) {
    KivShapeExpression mine(DefinitionNumber()), source(theirs->DefinitionNumber());
    return mine.IsSameAsSource(source, *cache) != 0;
  }
  KivTextExpression mine(DefinitionNumber()), source(theirs->DefinitionNumber());
  return mine.IsSameAsSource(source, *cache) != 0;
}

bool KivScoreExpr::GetDuplicateKey(DuplicateKey& key) const {
  key.first = (IsShape() ? 0x80000000u : 0u) |
              static_cast<uint32_t>(Assignment().gracePosition & 0x7FFF) << 16 | DefinitionNumber();
  key.second = static_cast<uint32_t>(MeasPos());
  key.third = 0;
  return true;
}

bool KivScoreExpr::IsOnRegionStaff() const {
  const KivRegion* region = Region();
  if (region == nullptr || MeasNum() != region->CursorMeasure() || !VisibleInCurrentView()) return false;
  const uint16_t cursorStaff = region->SlotToInst(region->CursorSlot());
  const int16_t staff = Assignment().staff;
  if (staff > 0) return static_cast<uint16_t>(staff) == cursorStaff;
  return (staff == -1 || staff == -2) && region->IsTopOrBottomStaff(cursorStaff, staff);
}

bool KivScoreExpr::CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                                           int16_t) {
  const auto* from = dynamic_cast<const KivScoreExpr*>(&source);
  if (from == nullptr) {
    KivException::Raise(KivAppError("KivScoreExpr::CopyMeasOtherAttributes", "Invalid source input."));
    return false;
  }
  KivRegion* region = Region();
  if (from->ReadDocument() == ReadDocument() && region != nullptr && from->IsStaffList()) {
    // Within a document a staff-list assignment goes only where its list has the staff.
    KivScoreExprStaffList list(from->Assignment().staffList, from->Region());
    if (list.Load() && list.ListsContainingStaff(region->SlotToInst(region->CursorSlot())) == 0) return false;
  }
  KivRegion landed;
  if (!GetTargetRegion(source, offset, landed)) return false;
  const uint16_t targetStaff = landed.SlotToInst(landed.startSlot);
  // An assignment is never written onto staff 0 when the host can't name the target's staff.
  if (targetStaff == 0) {
    KivException::Raise(KivAppError("KivScoreExpr::CopyMeasOtherAttributes", "The target staff is unknown."));
    return false;
  }

  const EDTScoreExpression2009 kept = Assignment();
  if (!CopyAttributes(source)) return false;
  EDTScoreExpression2009& record = Assignment();
  if (matched) {
    record.definition = kept.definition;
    record.group = kept.group;
    if (IsStaffList()) {
      record.staffList = kept.staffList;
      record.staff = kept.staff;
    }
  } else {
    record.group = 0;
  }
  record.gracePosition = 0;
  if (Record().entryIsGrace) {
    landed.SetCursor(landed.startSlot, landed.startMeas, 0);
    const KivEntryPtr entry =
        landed.FindEntryAtOffset(0, Record().entryLayer, Record().entryInVoice2, Record().graceOffset);
    if (!entry.IsEmpty()) {
      record.gracePosition = static_cast<uint16_t>(entry.Bit23RunPosition());
      landed.startMeas = entry.MeasureNumber();
      landed.startPos = static_cast<int32_t>(entry.Entry()->elapsed);
    }
  }
  if (landed.startMeas != MeasNum()) SetMeasNum(landed.startMeas);
  if (PositionMeaningful())
    SetStoredPosition(landed.startPos);
  else if (landed.startPos >= 0)
    targetOffset_ = landed.startPos;
  if (!IsStaffList() || record.staff >= 1) record.staff = static_cast<int16_t>(targetStaff);
  landedStaff_ = targetStaff;
  return true;
}

void KivScoreExpr::BeforeCopyCommit() {
  ResolveCategoryStaffList();
  // A staff-list record's top or bottom place (-1, -2) means a staff only through its list: a copy whose
  // category takes the list away stands on the target staff.
  if (!IsStaffList() && Assignment().staff < 1 && landedStaff_ != 0)
    Assignment().staff = static_cast<int16_t>(landedStaff_);
}

bool KivScoreExpr::SkipInTarget() {
  if (targetOffset_ >= 1 && !PositionMeaningful()) return true;
  if (!VisibleInCurrentView()) return true;
  if (IsStaffList() || !IsEntryAttached()) return false;
  KivEntryPtr entry;
  const bool found = FindAttachedEntry(entry) != 0;
  const bool sameNote = found && ((entry.Flags() & kEntryNote) == 0) == (Record().entryIsRest != 0) &&
                        ((entry.Flags() & kEntryGrace) != 0) == (Record().entryIsGrace != 0);
  return !(selection_ & (sameNote ? kSelectNoteFound : kSelectNoteAny));
}

bool KivScoreExpr::SkipAsSource() {
  if (KeepWhenClearing()) return true;
  if (!IsStaffList() || Assignment().group == 0) return false;
  // A group is copied once, by its first record met.
  return groupsMet_[Assignment().group]++ > 0;
}

bool KivScoreExpr::KeepWhenClearing() {
  const uint16_t bits = selection_ & kAllSelected;
  if (bits < kAllSelected) {
    bool kept = false;
    if (IsStaffList())
      kept = !(bits & kSelectMeasureAttached);
    else if (IsEntryAttached())
      kept = (bits & kSelectMeasureAttached) != 0;
    else
      kept = (bits & (kSelectNoteFound | kSelectNoteAny)) != 0;
    if (kept) return true;
  }
  return !VisibleInCurrentView();
}

uint16_t KivScoreExpr::CacheDependentStructs(KivEnigmaCache& cache) {
  if (IsStaffList()) {
    // The staff list goes along, for a copy into another document to carry.
    KivScoreExprStaffList list(Assignment().staffList, Region());
    if (list.Load() && !list.CacheThis(cache, 1, 1)) return 0;
  }
  if (DefinitionNumber() == 0) return 1;
  if (IsShape()) {
    KivShapeExpression definition(DefinitionNumber());
    return definition.Load() ? definition.CacheThis(cache, 1, 1) : 0;
  }
  KivTextExpression definition(DefinitionNumber());
  return definition.Load() ? definition.CacheThis(cache, 1, 1) : 0;
}

uint16_t KivScoreExpr::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                            int16_t forceNew) {
  const auto* from = KivCastOrRaise<KivScoreExpr>(source,
                                                  "short __cdecl KivScoreExpr::CopyDependentStructs(const "
                                                  "class KivEnigmaData &,class KivEnigmaCache &,const "
                                                  "short)");
  if (from == nullptr) return 0;
  const bool otherDocument = DocumentId() != source.DocumentId();
  bool created = false;
  const uint16_t number = from->DefinitionNumber();
  if (number != 0 && IsShape()) {
    KivShapeExpression sourceDefinition(number);
    if (sourceDefinition.LoadFromCache(cache, nullptr, nullptr)) {
      const uint16_t newOne = !sourceDefinition.IsFlagged() ? 1 : static_cast<uint16_t>(forceNew);
      KivShapeExpression target;
      if (otherDocument) target.SetDropCategoryFlagsOnCreate(1);
      KivShapeExpression fresh(number);
      if (!target.CopyWithDependents(fresh, cache, newOne, 1, 1)) return 0;
      Assignment().definition = target.Cmper1();
      Record().category = target.CategoryNumber();
      created = target.Created() != 0;
    }
  } else if (number != 0) {
    KivTextExpression sourceDefinition(number);
    KivTextExpression target;
    if (otherDocument) target.SetCheckCategoryOnCreate(1);
    if (!target.CopyWithDependents(sourceDefinition, cache, static_cast<uint16_t>(forceNew), 1, 1)) return 0;
    Assignment().definition = target.Cmper1();
    Record().category = target.CategoryNumber();
    created = target.Created() != 0;
  }
  if (!otherDocument) return 1;
  // A reused definition's category names a staff list of this document (a new assignment takes its
  // category's list): the list is this document's. A list number that came with the source's record names a
  // list of the source's document, whatever the definition.
  KivRegion* region = Region();
  if (!created && (IsStaffList() || Assignment().staff < 1) && region != nullptr && !IsLoaded() &&
      Record().category != 0 && ResolveCategoryStaffList() != 0) {
    KivScoreExprStaffList list(Assignment().staffList, region);
    return !list.Load() || list.ListsContainingStaff(region->SlotToInst(region->CursorSlot())) != 0 ? 1 : 0;
  }
  // A list number of the source's document names another list here, or none: the list is carried.
  return IsStaffList() ? CarryStaffList(*from, cache) : uint16_t{1};
}

namespace {

// The staves a list holds, whatever their places.
std::multiset<int16_t> StavesOf(const KivScoreExprStaffList::KivScoreExprStaffListData& list) {
  std::multiset<int16_t> staves;
  for (const int16_t staff : list.Staves())
    if (staff != 0) staves.insert(staff);
  return staves;
}

}  // namespace

uint16_t KivScoreExpr::CarryStaffList(const KivScoreExpr& from, KivEnigmaCache& cache) {
  constexpr const char* kContext = "KivScoreExpr::CarryStaffList";
  // The staves are mapped through the documents' staff order (the copy's regions hold one slot at a time).
  KivScoreExprStaffList source(from.Assignment().staffList, nullptr);
  if (!source.LoadFromCache(cache, nullptr, nullptr)) {
    KivException::Raise(KivLoadEDataFailed(kContext, KivScoreExprStaffList::KivScoreExprStaffListName::kTag));
    return 0;
  }
  KivScoreExprStaffList mapped(KivScoreExprStaffList::kNone, nullptr);
  if (!mapped.CopyAttributes(source)) return 0;
  // A list of this document with the same staves in its score and parts lists is taken; else the mapped
  // list is made.
  KivScoreExprStaffList here(0, nullptr);
  uint16_t last = 0;
  while (here.LoadNext()) {
    last = here.Cmper1();
    if (StavesOf(here.ScoreList()) == StavesOf(mapped.ScoreList()) &&
        StavesOf(here.PartsList()) == StavesOf(mapped.PartsList())) {
      Assignment().staffList = static_cast<uint16_t>(here.Cmper1());
      return 1;
    }
  }
  // A step of the walk the host refused is no end of it (a list not met could be the one): the step after
  // the last list met, asked again, finds none.
  if (!KivException::IsPending()) {
    KivScoreExprStaffList again(last, nullptr);
    if (last != 0) again.Load();
    if (again.LoadNext())
      KivException::Raise(
          KivLoadEDataFailed(kContext, KivScoreExprStaffList::KivScoreExprStaffListName::kTag));
  }
  if (KivException::IsPending()) return 0;
  if (!mapped.Commit() || mapped.Cmper1() == KivScoreExprStaffList::kNone) {
    mapped.Delete();
    if (!KivException::IsPending())
      KivException::Raise(
          KivCreateEDataFailed(kContext, KivScoreExprStaffList::KivScoreExprStaffListName::kTag));
    return 0;
  }
  Assignment().staffList = static_cast<uint16_t>(mapped.Cmper1());
  return 1;
}
