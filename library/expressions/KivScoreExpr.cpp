// An expression assignment as a record: what it learns of its definition and note, staff-list groups made and
// deleted together, where it stands. The protocol of measure-attached items is in KivScoreExprCopy.cpp.
#include "library/expressions/KivScoreExpr.h"

#include <algorithm>
#include <vector>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/expressions/KivScoreExprStaffList.h"
#include "library/layout/KivMeasureMetrics.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivShapeExpression.h"
#include "library/measures/KivStaff.h"
#include "library/measures/KivTextExpression.h"
#include "library/notes/KivEntryPtr.h"
#include "library/regions/KivRegion.h"

namespace {

// Reads, makes, deletes and describes the expression assignments of a measure. A load takes the
// host's record first, then LoadCachedItems adds what the text or shape definition says and, for
// an attached assignment, what its note says; both halves sit in one struct, so code that clears
// the learned half must save the host half. Staff-list assignments are bound by a nonzero group
// number. Group work walks the measure's incis from 0 to the first that doesn't load, so it relies
// on numbering without holes. Creating and deleting a group go through the write undo, so that a
// refusal can take back the earlier writes.
constexpr int16_t kAttachedPlacement = 9;
constexpr int16_t kPositionPlacement = 3;
constexpr uint16_t kTextLearnedFlag = 0x0400;
constexpr uint16_t kShapeLearnedFlag = 0x4000;
// Goes into entryLayer when the note was found but its pointer has no frame to tell a layer.
constexpr uint16_t kNoLayer = 0xFFFF;

// What an assignment learns of its definition (read through the cache when it reads another document).
struct Learned {
  bool loaded = false;
  // Kept even when the load fails, so that the error raised can name the definition's tag.
  uint32_t tag = 0;
  int16_t placement = 0;
  uint16_t category = 0;
  uint16_t flag = 0;  // text: flags & 0x0400; shape: flags & 0x4000
};

// The fields are filled whether or not the load worked; the caller has to test loaded before using
// them.
Learned LearnShape(uint16_t number, KivEnigmaCache& cache, bool throughCache) {
  KivShapeExpression definition(number);
  Learned learned;
  learned.tag = definition.Tag();
  learned.loaded =
      (throughCache ? definition.LoadFromCache(cache, nullptr, nullptr) : definition.Load()) != 0;
  learned.placement = definition.Record().placement;
  learned.category = definition.CategoryNumber();
  learned.flag = definition.Record().flags & kShapeLearnedFlag;
  return learned;
}

Learned LearnText(uint16_t number, KivEnigmaCache& cache, bool throughCache) {
  KivTextExpression definition(number);
  Learned learned;
  learned.tag = definition.Tag();
  // The record alone: its text block and enclosure are not needed here.
  learned.loaded = (throughCache ? definition.KivEnigmaVarLen::LoadFromCache(cache, nullptr, nullptr)
                                 : definition.LoadRecordOnly()) != 0;
  learned.placement = definition.Fixed().placement;
  learned.category = definition.CategoryNumber();
  learned.flag = definition.Fixed().flags & kTextLearnedFlag;
  return learned;
}

// The record of an assignment of the measure at an inci, without what its definition tells; false when
// there is none.
bool LoadAssignment(KivScoreExpr& scratch, uint16_t measure, int32_t inci) {
  scratch.SetCmper1(static_cast<int16_t>(measure));
  scratch.Reset(static_cast<int16_t>(inci));
  // The qualified call goes round the override and so round LoadCachedItems: a scan over many
  // records reads no definitions, and a definition that can't be loaded neither ends it nor leaves
  // an error.
  return scratch.KivMeasOther::Load() != 0;
}

}  // namespace

KivScoreExpr::KivScoreExpr(int16_t measure, int16_t inci, KivRegion* region, KivEnigmaCache* copyCache)
    : KivScoreExprBase(measure, inci, region, copyCache) {}

int32_t KivScoreExpr::StoredPosition() const {
  // Joined as unsigned so that a negative position survives the round trip. 70000 is stored as
  // high 1 and low 4464, and 65536 + 4464 gives it back.
  return static_cast<int32_t>(static_cast<uint32_t>(Assignment().positionHigh) << 16 |
                              Assignment().positionLow);
}

void KivScoreExpr::SetStoredPosition(int32_t position) {
  Assignment().positionLow = static_cast<uint16_t>(position);
  Assignment().positionHigh = static_cast<uint16_t>(static_cast<uint32_t>(position) >> 16);
}

uint16_t KivScoreExpr::SingleStaff() const {
  // A negative staff stands for a place (-1 top, -2 bottom); cast unchecked, -1 would become staff
  // 65535.
  if (IsStaffList() || Assignment().staff < 0) return 0;
  return static_cast<uint16_t>(Assignment().staff);
}

bool KivScoreExpr::VisibleInCurrentView() const {
  // A part ID below 1 counts as the score. With both "only" flags set neither comparison excludes
  // the assignment, so it shows in score and parts alike.
  return FX_GetCurrentPartID() < 1 ? VisibleInScore() != 0 : VisibleInParts() != 0;
}

uint16_t KivScoreExpr::ReadDocument() const {
  return CopyCache() != nullptr ? CopyCache()->DocumentId() : DocumentId();
}

void KivScoreExpr::Reset(int16_t inci) {
  KivScoreExprBase::Reset(inci);
  MyExpressionAssign& record = Record();
  // The host's record is carried over the clearing: assigning a fresh MyExpressionAssign would
  // wipe it along with the learned bytes.
  const EDTScoreExpression2009 host = record.host;
  record = MyExpressionAssign{};
  record.host = host;
  targetOffset_ = 0;
  landedStaff_ = 0;
  groupDeleted_ = 0;
  learnedIn_ = 0;
  // After a reset the record is no longer the one CopyInto handed over, so Create must take the
  // ordinary way.
  heldIn_ = 0;
}

uint16_t KivScoreExpr::Load() {
  if (!KivScoreExprBase::Load()) return 0;
  return LoadCachedItems();
}

uint16_t KivScoreExpr::LoadNext() {
  if (!KivOther::LoadNext()) return 0;
  // The walk has moved to the next record; clearing the mark makes Load read it as a new one, with
  // learned bytes of its own.
  SetLoaded(0);
  return Load();
}

uint16_t KivScoreExpr::LoadCachedItems() {
  MyExpressionAssign& record = Record();
  const EDTScoreExpression2009 host = record.host;
  // Cleared before the definition is read, so a failed load leaves zeros and not what an earlier
  // definition told.
  record = MyExpressionAssign{};
  record.host = host;
  learnedIn_ = 0;
  KivEnigmaCache none(FX_GetCurrentEnigmaDocument(), 0, 0);
  KivEnigmaCache& cache = CopyCache() != nullptr ? *CopyCache() : none;
  const bool throughCache = !cache.IsSourceView();
  const Learned learned = IsShape() ? LearnShape(DefinitionNumber(), cache, throughCache)
                                    : LearnText(DefinitionNumber(), cache, throughCache);
  if (!learned.loaded) {
    // Raising leaves the error pending and execution goes on: entryAttached is still 0, so the
    // note is not looked for and the answer is 0.
    KivException::Raise(KivLoadEDataFailed("short __cdecl KivScoreExpr::LoadCachedItems(void)", learned.tag));
  } else {
    // Placement 3 gives a meaningful position without a note, 9 and above give both, and another
    // value such as 5 gives neither, so that MeasPos answers 0.
    record.positionMeaningful =
        learned.placement == kPositionPlacement || learned.placement >= kAttachedPlacement;
    record.entryAttached = learned.placement >= kAttachedPlacement;
    record.category = learned.category;
    record.definitionFlag = learned.flag;
    // Set just for a definition read without a copy cache; CopyInto passes this on as the proof
    // that the learned bytes hold in that document.
    if (CopyCache() == nullptr) learnedIn_ = DocumentId();
  }
  if (record.entryAttached) {
    KivEntryPtr entry;
    // Fails for a staff-list assignment even when its definition is of an attached kind; the note
    // bytes then stay 0.
    if (FindAttachedEntry(entry)) {
      const uint32_t flags = entry.Flags();
      record.entryIsRest = (flags & kEntryNote) == 0;
      record.entryIsGrace = (flags & kEntryGrace) != 0;
      record.graceOffset = entry.Bit23RunValue();
      record.entryLayer = entry.Frame() != nullptr ? entry.LayerIndex() : kNoLayer;
      record.entryInVoice2 = (flags & kEntryVoice2) != 0;
    }
  }
  return learned.loaded ? 1 : 0;
}

uint16_t KivScoreExpr::FindAttachedEntry(KivEntryPtr& out) const {
  if (IsStaffList() || !IsEntryAttached()) return 0;
  // The low three bits hold layer + 1: 0 becomes -1 and lets every layer through, 3 becomes 2 and
  // admits that layer alone.
  const int16_t wanted = static_cast<int16_t>((Assignment().flags & kAssignLayer) - 1);
  const int16_t layers = FX_GetMaxLayers();
  for (int16_t layer = 0; layer < layers; ++layer) {
    if (wanted != -1 && wanted != layer) continue;
    KivTGFPtr frame(SingleStaff(), MeasNum(), static_cast<uint16_t>(layer), DocumentId());
    for (int16_t index = 0; index < frame.EntryCount(); ++index) {
      const EXENTRY* entry = frame.EntryRecord(index);
      // Stopping here relies on the entries standing in rising time order. Entries at the position
      // itself are still tested, and the first match wins, lower layers first.
      if (static_cast<int64_t>(entry->elapsed) > MeasPos()) break;
      if (!frame.EntryAt(index).IsExpressionAttached(*this, 0)) continue;
      // The frame is moved into the result and is not usable afterwards, hence the immediate
      // return.
      out = KivEntryPtr(index, std::move(frame));
      return 1;
    }
  }
  return 0;
}

uint16_t KivScoreExpr::LoadRecordOnly() {
  if (Inci() == -1) {
    // The last assignment of the measure.
    KivScoreExpr scratch(static_cast<int16_t>(MeasNum()), -1, Region(), CopyCache());
    // Counts up to the first inci that doesn't load: with records at 0, 1 and 2 it stops at 3 and
    // the last one is 2. An empty measure stops at 0 and answers 0.
    int32_t free = 0;
    while (free <= KivMeasOther::kLastInci && LoadAssignment(scratch, MeasNum(), free)) ++free;
    if (free == 0) return 0;
    Reset(static_cast<int16_t>(free - 1));
  }
  return Load();
}

uint16_t KivScoreExpr::Create() {
  // Group 0 marks a staff-list assignment not yet expanded. The records CreateGroup makes carry a
  // nonzero group, so their own Create falls through to the base and doesn't expand again.
  if (IsStaffList() && Assignment().group == 0) return CreateGroup();
  // Skipping the read-back needs a record held for the very document now current. An attached
  // assignment is excluded because its note bytes must be learned in the new measure.
  if (heldIn_ == 0 || heldIn_ != FX_GetCurrentEnigmaDocument() || IsEntryAttached() || IsLoaded())
    return KivScoreExprBase::Create();
  // Made as held: the host stores the bytes it is given, and the definition was learned in this document.
  if (!CreateInHost()) {
    KivException::Raise(KivCreateEDataFailed("KivEnigmaData::Create", Tag()));
    return 0;
  }
  // Sets by hand the state that reading the record back would otherwise have given.
  SetLoaded(1);
  SetDocumentId(heldIn_);
  return 1;
}

KivScoreExpr KivScoreExpr::CopyInto(int16_t measure) const {
  KivScoreExpr copy(measure, -1, Region(), CopyCache());
  copy.Record() = Record();
  // When the source learned nothing in its own document, learnedIn_ is 0, so heldIn_ is 0 too and
  // Create reads the copy back.
  if (IsLoaded() && !IsStaffList() && CopyCache() == nullptr) copy.learnedIn_ = copy.heldIn_ = learnedIn_;
  return copy;
}

uint16_t KivScoreExpr::CreateGroup() {
  // The group numbers of the measure's assignments: their records alone (what they learn of their
  // definitions is not needed here).
  KivScoreExpr scratch(static_cast<int16_t>(MeasNum()), -1, Region(), CopyCache());
  int16_t largest = 0;
  for (int32_t inci = 0; inci <= KivMeasOther::kLastInci; ++inci) {
    scratch.SetCmper1(static_cast<int16_t>(MeasNum()));
    scratch.Reset(static_cast<int16_t>(inci));
    if (!scratch.KivScoreExprBase::Load()) break;
    largest = std::max(largest, scratch.Assignment().group);
  }
  // One above the largest in use: groups 0, 2 and 5 give 6, and a measure without groups gives 1.
  // It must be set before the records are copied from this one, since they take their number from
  // it.
  Assignment().group = static_cast<int16_t>(largest + 1);

  KivScoreExprStaffList list(Assignment().staffList, nullptr);
  int16_t last = -1;
  if (list.Load()) {
    // The top and bottom places come first, then the staves of the score in slot order.
    std::vector<int16_t> staves = {-1, -2};
    {
      const int16_t part = FX_GetCurrentPartID();
      // Slots are asked for with the score current, as a part may show fewer staves; the caller's
      // part is put back after the walk.
      FX_SetCurrentPartID(0);
      for (uint16_t slot = 1; slot != 0; ++slot) {
        const uint16_t staff = FX_SlotToInst(slot, 0);
        if (staff == 0) break;
        staves.push_back(static_cast<int16_t>(staff));
      }
      FX_SetCurrentPartID(part);
    }
    const int16_t own = Assignment().staff;
    for (int16_t staff : staves) {
      const uint16_t lists = list.ListsContainingStaff(static_cast<uint16_t>(staff), nullptr);
      if (lists == 0) continue;
      KivScoreExpr record(*this);
      record.Assignment().staff = staff;
      record.SetInci(-1);
      record.SetLoaded(0);
      // The record for the assignment's own staff keeps the flags it was given. The others take
      // theirs from the list: a staff in the score list alone becomes score only, one in both
      // lists gets neither flag.
      if (staff != own) {
        uint16_t& flags = record.Assignment().flags;
        flags &= static_cast<uint16_t>(~(kAssignScoreOnly | kAssignPartsOnly));
        const uint16_t both = KivScoreExprStaffList::kScoreList | KivScoreExprStaffList::kPartsList;
        if ((lists & both) == KivScoreExprStaffList::kScoreList) flags |= kAssignScoreOnly;
        if ((lists & both) == KivScoreExprStaffList::kPartsList) flags |= kAssignPartsOnly;
      }
      // Each record goes into the write undo when the commit has one: a refusal takes the group back.
      record.SetWriteUndo(nullptr);
      const uint16_t made = WriteUndo() != nullptr
                                ? WriteUndo()->Commit(record, "KivScoreExpr::Create", false)
                                : record.Create();
      if (!made) return 0;
      last = record.Inci();
      // This wrapper ends up standing for the record on its own staff; if the list lacks that
      // staff, the last record made is taken below.
      if (staff == own) SetInci(last);
    }
  }
  if (Inci() == -1) {
    if (last == -1) return 0;
    SetInci(last);
  }
  SetLoaded(0);
  return LoadRecordOnly();
}

uint16_t KivScoreExpr::Commit() {
  // A group not made is made again by the next commit: it keeps the group number it had.
  const int16_t group = Assignment().group;
  const uint16_t done = KivScoreExprBase::Commit();
  // CreateGroup may already have set a number. Left in place, it would make the next Create take
  // this for a member of a group and write one record instead of expanding the list.
  if (!done) Assignment().group = group;
  return done;
}

uint16_t KivScoreExpr::Delete() {
  constexpr const char* kContext = "KivScoreExpr::Delete";
  // Read before anything is deleted, because the search for the other members still needs it
  // afterwards.
  const int16_t group = Assignment().group;
  bool members = false;
  // The record and the rest of its group as one: a refused delete brings back what went before it.
  const uint16_t done = WriteAsOne([&](KivRecordUndo& undo, bool own) -> uint16_t {
    // A loaded record deleted alone, in an undo of its own, is never put back: its stored bytes aren't
    // read again for it.
    const bool alone = own && group == 0 && IsLoaded();
    if (!(alone ? undo.DeleteLoaded(*this, kContext) : undo.Delete(*this, kContext))) return 0;
    if (group == 0) return 1;
    KivScoreExpr member(static_cast<int16_t>(MeasNum()), -1, Region(), CopyCache());
    // No step in the loop header: after a deletion the next record has moved into the same inci,
    // and stepping on would pass over it. Only a record of another group advances the count.
    for (int32_t inci = 0; inci <= KivMeasOther::kLastInci && LoadAssignment(member, MeasNum(), inci);) {
      if (member.Assignment().group != group) {
        ++inci;
        continue;
      }
      if (!undo.Delete(member, kContext)) return 0;
      members = true;  // the records after it moved down: the same inci again
    }
    return 1;
  });
  if (!done) return 0;
  // Reset clears groupDeleted_, so the flag is set after it. RestartAfterClear reports it to a
  // clearing pass, since more than one inci has shifted.
  Reset(-1);
  if (members) groupDeleted_ = 1;
  return 1;
}

uint16_t KivScoreExpr::DeleteKept(KivRecordUndo& undo) {
  KivRecordUndo* const attached = WriteUndo();
  SetWriteUndo(&undo);
  const uint16_t done = Delete();
  // Put back whether or not the delete worked, so the caller's undo doesn't stay attached to this
  // wrapper.
  SetWriteUndo(attached);
  return done;
}

uint16_t KivScoreExpr::IsOnRegionSlot(const KivRegion& region) {
  // Without a group, visibility alone decides; the region's staves are not consulted.
  if (!IsStaffList() || Assignment().group == 0) return IsVisibleInCurrentView();
  KivScoreExpr member(static_cast<int16_t>(MeasNum()), -1, Region(), CopyCache());
  for (int32_t inci = 0; inci <= KivMeasOther::kLastInci && LoadAssignment(member, MeasNum(), inci); ++inci) {
    if (member.Assignment().group != Assignment().group || !member.IsVisibleInCurrentView()) continue;
    const int16_t staff = member.Assignment().staff;
    // The places are resolved against this region: -2 is the staff at its end slot, -1 the one at
    // its start slot. One visible member on a staff of the region is enough.
    const uint16_t onStaff = staff == -2   ? region.SlotToInst(region.endSlot)
                             : staff == -1 ? region.SlotToInst(region.startSlot)
                                           : static_cast<uint16_t>(staff);
    if (onStaff != 0 && region.InstToSlot(onStaff) != 0) return 1;
  }
  return 0;
}

void KivScoreExpr::DescribeLocation(KivVarStringUtf16& out, const KivRegion* region) {
  constexpr std::size_t kPositionUnits = 1024;
  out.Set(u"");
  if (!IsLoaded()) return;
  const int16_t staff = Assignment().staff;
  if (IsStaffList() && staff == -1) {
    out.AppendResourceString(IDS_KIV_EXPRESSION_TOP_STAFF);
  } else if (IsStaffList() && staff == -2) {
    out.AppendResourceString(IDS_KIV_EXPRESSION_BOTTOM_STAFF);
  } else {
    KivStaff shown(static_cast<uint16_t>(staff), static_cast<int16_t>(MeasNum()),
                   static_cast<uint32_t>(MeasPos()));
    out.Set(shown.DisplayName().Text());
  }
  out.Append(u" - ");
  // The top and bottom places are negative, so the staff is held at 0 or above before the cast.
  const KivRegion measure(static_cast<uint16_t>(std::max<int16_t>(staff, 0)), MeasNum());
  const KivRegion& at = region != nullptr ? *region : measure;
  // Works on a copy of the region's record, so the caller's region keeps its own start.
  EREGION position = at.Record();
  position.startMeas = MeasNum();
  position.startPos = MeasPos();
  char16_t text[kPositionUnits];
  {
    // Makes the region's document current while the position text is built; the scope ends that
    // before the flags are described.
    KivCurrentDocument document(at.DocumentId());
    out.Append(MeasurePositionText(text, position, 0, 0));
  }
  const uint16_t where = Assignment().flags & (kAssignScoreOnly | kAssignPartsOnly);
  if (where == 0) return;
  out.Append(u" (");
  if (where == kAssignScoreOnly)
    out.AppendResourceString(IDS_KIV_EXPRESSION_SCORE_ONLY);
  else if (where == kAssignPartsOnly)
    out.AppendResourceString(IDS_KIV_EXPRESSION_PARTS_ONLY);
  else
    out.Append(KivVarStringUtf16::Format("%d", where).Text());
  out.Append(u")");
}

uint16_t KivScoreExpr::ResolveCategoryStaffList() {
  // A loaded record keeps the list it was stored with, and one without a category has nothing to
  // resolve.
  if (IsLoaded() || Record().category == 0) return Assignment().staffList;
  KivMarkingCategory category(static_cast<int16_t>(Record().category));
  // A category that can't be loaded is dropped from the record, which also makes a later call
  // return early. The list then becomes 0, a single staff.
  if (!category.Load()) Record().category = 0;
  Assignment().staffList = category.IsLoaded() ? category.StaffListInUse() : 0;
  return Assignment().staffList;
}

void KivScoreExpr::AdjustForFixedSizeText() {
  if (IsShape() || IsStaffList()) return;
  KivTextExpression definition(DefinitionNumber());
  if (!definition.Load()) return;
  const int16_t staff = Assignment().staff > 0 ? Assignment().staff : 0;
  KivMeasureMetrics metrics(static_cast<uint16_t>(staff), MeasNum());
  // The second kind of metrics is tried when the first doesn't load; without either the offset
  // stays as it was.
  if (!metrics.Load(0) && !metrics.Load(1)) return;
  // Subtracted in 64 bits and then clamped to the 16-bit field: -32760 less 20 would be -32780 and
  // is stored as -32768 instead of wrapping to a positive offset.
  const int64_t offset = int64_t{Assignment().horizontalOffset} - definition.MeasureTextWidth(metrics.Record());
  Assignment().horizontalOffset = static_cast<int16_t>(std::clamp<int64_t>(offset, INT16_MIN, INT16_MAX));
}
