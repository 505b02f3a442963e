/*
 * Keeps a range of staff slots and time in the host's region record, and rewrites that record when
 * the region is moved, normalized or put in another staff list. Slot, staff and duration lookups
 * answer from a cache when it has something for them and otherwise ask the host, so code that
 * changes the list or the document has to drop the caches first. Staff lookups read startList,
 * which therefore has to be set before slots are worked out. endPos is the last EDU covered,
 * except for kToMeasureEnd. MoveToTarget combines these parts: it totals the durations, sets a raw
 * end and lets NormalizeEndpoints carry it over barlines.
 */
#include "library/regions/KivRegion.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordWords.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasOther.h"

namespace {

constexpr uint16_t kMaxSlot = 0xFFFF;
constexpr char kChangeContext[] = "void __cdecl KivRegion::ChangeToIUList(const int)";

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The window's view flag: nonzero in page view; 0 when the host can't tell.
uint16_t WindowPageView() {
  FXWindowInfo info{};
  return FX_GetCurrentWindowInfo(&info) ? info.pageView : 0;
}

}  // namespace

KivRegion::KivRegion() : EREGION{}, KivDoc(FX_GetCurrentEnigmaDocument()) {
  Assign(nullptr);
}

KivRegion::KivRegion(uint16_t staff, uint16_t measure) : KivRegion() {
  startList = endList = 0;
  // The list has to be set by now, because the staff's slot is looked up in startList.
  SetSlotsOf(staff);
  startMeas = endMeas = measure;
  startPos = 0;
  endPos = kToMeasureEnd;
  SetCursor(startSlot, measure, 0);
}

KivRegion::KivRegion(uint16_t staff, uint16_t staffList, uint16_t measure, int32_t position) : KivRegion() {
  startList = endList = staffList;
  SetSlotsOf(staff);
  startMeas = endMeas = measure;
  // Both ends on one position still cover one EDU, since DurationInMeasure counts the end position
  // itself: 100 - 100 + 1 = 1.
  startPos = endPos = position;
}

// The view flag, cursor, layer restriction and caches are left out, so two regions can be the same
// here and still differ in those.
bool KivRegion::IsSameAs(const KivRegion& other) const {
  const EREGION& a = Record();
  const EREGION& b = other.Record();
  return DocumentId() == other.DocumentId() && partId_ == other.partId_ && a.startList == b.startList &&
         a.startSlot == b.startSlot && a.startMeas == b.startMeas && a.startPos == b.startPos &&
         a.endList == b.endList && a.endSlot == b.endSlot && a.endMeas == b.endMeas && a.endPos == b.endPos;
}

KivRegion::KivRegion(const KivRegion& other) : EREGION{}, KivDoc(other.DocumentId()) {
  CopyFrom(other);
}

KivRegion& KivRegion::operator=(const KivRegion& other) {
  // Without this test, assigning a region to itself would throw away its own caches.
  if (this != &other) CopyFrom(other);
  return *this;
}

KivRegion::~KivRegion() {
  FreeCachedFrames();
}

void KivRegion::CopyFrom(const KivRegion& other) {
  scratch_.SetSize(0);
  FreeCachedFrames();
  staffCache_.clear();
  durationCache_.clear();
  static_cast<EREGION&>(*this) = other.Record();
  SetDocumentId(other.DocumentId());
  partId_ = other.partId_;
  pageView_ = other.pageView_;
  cursorSlot_ = other.cursorSlot_;
  cursorMeasure_ = other.cursorMeasure_;
  cursorPosition_ = other.cursorPosition_;
  cursorValid_ = other.cursorValid_;
  layerRestricted_ = other.layerRestricted_;
  layer_ = other.layer_;
}

void KivRegion::Assign(const EREGION* region) {
  if (DocumentId() == FX_GetCurrentEnigmaDocument()) {
    partId_ = FX_GetCurrentPartID();
    pageView_ = WindowPageView();
  } else {
    partId_ = 0;
    pageView_ = 0;
  }
  // Frames cached under a layer restriction have one cell per slot, so they can't be indexed once
  // the restriction is lifted. This has to come before the flag is reset.
  if (layerRestricted_) FreeCachedFrames();
  layerRestricted_ = 0;
  cursorSlot_ = 0;
  cursorPosition_ = 0;
  cursorValid_ = 0;
  static_cast<EREGION&>(*this) = region != nullptr ? *region : EREGION{};
}

void KivRegion::SetSlotsOf(uint16_t staff) {
  const uint16_t slot = staff != 0 ? InstToSlot(staff) : 0;
  if (slot != 0) {
    startSlot = endSlot = slot;
  } else {
    startSlot = 1;
    // An empty staff list gives endSlot 0 below startSlot 1, a region without slots.
    endSlot = LastSlot();
  }
}

void KivRegion::SetToStaffRange(uint16_t staff, uint16_t staffList, const Range& range) {
  Assign(nullptr);
  startList = endList = staffList;
  SetSlotsOf(staff);
  startMeas = range.startMeasure;
  startPos = range.startPosition;
  endMeas = range.endMeasure;
  endPos = range.endPosition;
}

uint16_t KivRegion::SlotToInst(uint16_t slot) const {
  // An empty cache counts as no cache, so the host is asked. Slots count from 1 and the vector
  // from 0, hence slot - 1.
  if (!staffCache_.empty()) return slot >= 1 && slot <= staffCache_.size() ? staffCache_[slot - 1] : 0;
  KivCurrentDocument current(DocumentId());
  return FX_SlotToInst(slot, startList);
}

uint16_t KivRegion::InstToSlot(uint16_t staff) const {
  if (!staffCache_.empty()) {
    const auto found = std::find(staffCache_.begin(), staffCache_.end(), staff);
    return found == staffCache_.end() ? 0 : static_cast<uint16_t>(found - staffCache_.begin() + 1);
  }
  KivCurrentDocument current(DocumentId());
  return FX_InstToSlot(staff, startList);
}

uint16_t KivRegion::LastSlot() const {
  if (!staffCache_.empty()) return static_cast<uint16_t>(staffCache_.size());
  // The first slot without a staff ends the list. The bound stops the count before slot + 1 would
  // wrap to 0 in 16 bits.
  uint16_t slot = 0;
  while (slot < kMaxSlot && SlotToInst(static_cast<uint16_t>(slot + 1)) != 0) ++slot;
  return slot;
}

uint16_t KivRegion::IsTopOrBottomStaff(uint16_t staff, int16_t which) const {
  if (staff == 0) return 0;
  if (which == -1) return SlotToInst(1) == staff ? 1 : 0;
  if (which == -2) {
    const uint16_t last = LastSlot();
    return last != 0 && SlotToInst(last) == staff ? 1 : 0;
  }
  return 0;
}

int32_t KivRegion::MeasureDuration(int32_t measure) const {
  // NormalizeEndpoint can step to measure 0 or 65536; without this test the cast below would turn
  // 65536 into measure 0.
  if (measure < 1 || measure > 0xFFFF) return 0;
  if (measure >= durationCacheStart_ &&
      measure - durationCacheStart_ < static_cast<int32_t>(durationCache_.size()))
    return durationCache_[measure - durationCacheStart_];
  return GetMeasureDuration(static_cast<uint16_t>(measure), 0);
}

// With measures of 4096 EDU, a region from measure 3 at 1024 to measure 5 at 2047 covers 3072,
// 4096 and 2048. The measure has to be one of the region's: any other isn't told apart from a
// middle one and gets its full duration.
int32_t KivRegion::DurationInMeasure(uint16_t measure) const {
  const int64_t d = MeasureDuration(measure);
  int64_t covered = d;
  if (startMeas == endMeas)
    covered = endPos == kToMeasureEnd ? d - startPos : static_cast<int64_t>(endPos) - startPos + 1;
  else if (measure == startMeas)
    covered = d - startPos;
  else if (measure == endMeas)
    covered = endPos == kToMeasureEnd ? d : static_cast<int64_t>(endPos) + 1;
  // A start beyond the measure's end would give a negative time, which counts as none.
  return Clamp32(std::max<int64_t>(covered, 0));
}

int64_t KivRegion::TotalDuration() const {
  int64_t total = 0;
  // The counter is wider than the measure number because a 16-bit one would wrap at 0xFFFF and
  // never pass endMeas.
  for (uint32_t measure = startMeas; measure <= endMeas; ++measure)
    total += DurationInMeasure(static_cast<uint16_t>(measure));
  return total;
}

uint16_t KivRegion::CacheStaffList() {
  staffCache_.clear();
  KivCurrentDocument current(DocumentId());
  for (uint32_t slot = 1; slot <= kMaxSlot; ++slot) {
    // The host is asked directly: SlotToInst would answer from the half-filled cache after the
    // first staff and end the list there.
    const uint16_t staff = FX_SlotToInst(static_cast<uint16_t>(slot), startList);
    if (staff < 1) break;
    staffCache_.push_back(staff);
  }
  return 1;
}

uint16_t KivRegion::CacheMeasureDurations() {
  durationCache_.clear();
  // The cache remembers its own first measure, so lookups by measure number still hold after
  // startMeas changes within the document.
  durationCacheStart_ = startMeas;
  for (uint32_t measure = startMeas; measure <= endMeas; ++measure)
    durationCache_.push_back(GetMeasureDuration(static_cast<uint16_t>(measure), 0));
  return 1;
}

// Walks measure by measure until the position fits. With measures of 4096 EDU, 9000 in measure 3
// becomes 4904 in measure 4, then 808 in measure 5; -100 in measure 3 becomes 3996 in measure 2.
// kToMeasureEnd gets no special treatment and is walked like any other position. The point is
// written only on success.
uint16_t KivRegion::NormalizeEndpoint(Endpoint& point, uint16_t atEndAllowed, uint16_t mayStepBack) const {
  const int sign = point.position >= 0 ? 1 : -1;
  int32_t measure = point.measure;
  int64_t position = point.position;
  for (;;) {
    const int32_t d = MeasureDuration(measure);
    if (d < 1) {
      // No such measure: past the document's end (walking forward) or before its start (walking back).
      if (!mayStepBack) return 0;
      if (sign > 0) {
        --measure;
        const int32_t before = MeasureDuration(measure);
        if (measure < 1 || before < 1) return 0;
        position = before - 1;
      } else {
        ++measure;
        if (measure < 1) return 0;
        position = 0;
      }
      break;
    }
    if ((position >= 0 && position < d) || (position == d && atEndAllowed)) break;
    // A forward step never takes the position below 0, and a backward step that reaches 0 or more
    // lands inside the measure entered. A changed sign therefore means the durations didn't agree
    // between two calls.
    if ((position >= 0 ? 1 : -1) != sign) {
      KivException::Raise(KivAppError("KivRegion::NormalizeEndpoint", "Sign Error"));
      return 0;
    }
    if (sign > 0) {
      position -= d;  // the measure being left
      ++measure;
    } else {
      --measure;
      position += std::max(MeasureDuration(measure), 0);  // the measure entered
    }
    // Measure 0 has no duration, so the next round takes the branch for a missing measure, which
    // fails or moves up to measure 1.
    if (measure < 1) {
      position = 0;
      measure = 0;
    }
  }
  point.measure = static_cast<uint16_t>(measure);
  point.position = static_cast<int32_t>(position);
  return 1;
}

uint16_t KivRegion::NormalizeEndpoints(uint16_t startAtEndAllowed, uint16_t endAtEndAllowed,
                                       uint16_t mayStepBack) {
  Endpoint start = StartPoint();
  Endpoint end = EndPoint();
  if (!NormalizeEndpoint(start, startAtEndAllowed, mayStepBack) ||
      !NormalizeEndpoint(end, endAtEndAllowed, mayStepBack))
    return 0;
  startMeas = start.measure;
  startPos = start.position;
  endMeas = end.measure;
  endPos = end.position;
  return 1;
}

void KivRegion::SetStartPosition(int32_t position, uint16_t staff) {
  KivCurrentDocument current(DocumentId());
  KivMeas measure(static_cast<int16_t>(startMeas));
  if (!measure.IsLoaded()) return;
  int32_t d = GetMeasureDuration(startMeas, staff);
  // In a region of one measure the start has to stay before the end: with endPos 2047, 2046 is
  // taken and 2047 is not. kToMeasureEnd leaves the measure's duration as the limit.
  if (startMeas == endMeas) d = std::min(d, endPos);
  if (position < d) startPos = position;
}

uint16_t KivRegion::MoveToTarget(const Target& target, int32_t startPosition, uint16_t mayStepBack) {
  if (target.firstSlot < 1) return 0;
  KivCurrentDocument current(target.document);
  // The number of slots is kept: slots 2 to 4 moved to first slot 5 end at slot 7.
  const int32_t lastTargetSlot = static_cast<int32_t>(endSlot) - startSlot + target.firstSlot;
  if (lastTargetSlot < 1 || lastTargetSlot > kMaxSlot) return 0;
  const uint16_t lastStaff = FX_SlotToInst(static_cast<uint16_t>(lastTargetSlot), target.list);
  const uint16_t lastSlot = lastStaff != 0 ? FX_InstToSlot(lastStaff, target.list) : 0;
  if (lastStaff == 0 || lastSlot == 0) return 0;

  const EREGION remembered = Record();
  const uint16_t rememberedDocument = DocumentId();
  // An end that stood exactly on its measure's duration may do so again in the target; otherwise
  // it would be carried to position 0 of the next measure. Both flags and the total have to be
  // read before the fields are overwritten.
  const uint16_t startWhole = startPos == MeasureDuration(startMeas) ? 1 : 0;
  const uint16_t endWhole = MeasureDuration(endMeas) == endPos ? 1 : 0;
  const int64_t total = TotalDuration();
  // The end is inclusive, hence the - 1: start 512 and total 4096 give 4607, which becomes 511 in
  // the next measure when measures last 4096.
  const int64_t end = static_cast<int64_t>(startPosition) - 1 + total;
  if (end < INT32_MIN || end > INT32_MAX) return 0;

  // The durations kept are of the source's measures: the target's are asked for.
  durationCache_.clear();
  staffCache_.clear();
  startList = endList = target.list;
  startSlot = target.firstSlot;
  endSlot = lastSlot;
  startMeas = endMeas = target.measure;
  startPos = startPosition;
  endPos = static_cast<int32_t>(end);
  SetDocumentId(target.document);
  if (!NormalizeEndpoints(startWhole, endWhole, mayStepBack)) {
    // Only the record and document need putting back. The dropped staves and durations are asked
    // of the host again, and the frame cache still matches the old cells.
    static_cast<EREGION&>(*this) = remembered;
    SetDocumentId(rememberedDocument);
    return 0;
  }
  FreeCachedFrames();
  return 1;
}

uint16_t KivRegion::MoveToEntry(const KivEntryPtr& entry, uint16_t staffList) {
  if (entry.Entry() == nullptr) return 0;
  uint16_t slot = 0;
  {
    KivCurrentDocument current(entry.DocumentId());
    slot = FX_InstToSlot(entry.StaffId(), staffList);
  }
  // A staff missing from the list gives slot 0, which MoveToTarget refuses before it changes
  // anything.
  const Target target{entry.DocumentId(), staffList, slot, entry.MeasureNumber()};
  if (!MoveToTarget(target, entry.GlobalElapsed(), 0)) return 0;
  ClearCursor();
  return 1;
}

// The end staves are read through the old list before it is replaced, then looked up in the new
// one. Slots 2 and 3 holding staves 5 and 7 become 1 and 2 in a list of 5, 7, 9. The staff cache
// goes first, or it would answer for the old list.
void KivRegion::ChangeToIUList(int32_t staffList) {
  staffCache_.clear();
  uint16_t firstStaff = 0;
  uint16_t lastStaff = 0;
  {
    KivCurrentDocument current(DocumentId());
    firstStaff = FX_SlotToInst(startSlot, startList);
    lastStaff = FX_SlotToInst(endSlot, endList);
  }
  startList = endList = static_cast<uint16_t>(staffList);
  startSlot = InstToSlot(firstStaff);
  if (startSlot == 0) {
    KivException::Raise(KivAppError(kChangeContext, "New first slot is zero."));
    startSlot = 1;
  }
  endSlot = InstToSlot(lastStaff);
  if (endSlot == 0) {
    KivException::Raise(KivAppError(kChangeContext, "New last slot is zero."));
    // LastSlot is 0 for an empty list, so the end is held at slot 1 at least.
    endSlot = std::max<uint16_t>(LastSlot(), 1);
  }
}

void KivRegion::ShowInHost(uint16_t makeSelection) {
  const uint16_t staff = SlotToInst(startSlot);
  FX_ScrollTo(startMeas, staff);
  if (!WindowPageView()) FX_ScrollTo(startMeas, staff);
  if (makeSelection) {
    EREGION selection = Record();
    FX_SetCurERegion(&selection);
  }
}

uint16_t KivRegion::CommitMeasureItem(KivMeasOther& item) {
  constexpr std::size_t kEndMeasure = 2;
  constexpr std::size_t kThreshold = 8;
  const int32_t span =
      static_cast<int32_t>(KivDataWord(item, kEndMeasure)) - static_cast<int16_t>(item.Cmper1());
  // With first measure 5 and end word 9 the span is 4: a threshold of 3 commits the item, a
  // threshold of 5 goes on to the delete.
  if (span >= static_cast<int16_t>(KivDataWord(item, kThreshold))) return item.Commit();
  // An item that was never loaded has nothing stored to delete, so this counts as success.
  if (!item.IsLoaded()) return 1;
  if (item.WriteUndo() != nullptr) {
    if (!item.WriteUndo()->Delete(item, "KivRegion::CommitMeasureItem")) return 0;
    item.Reset(-1);
    return 1;
  }
  if (item.Delete()) return 1;
  KivException::Raise(KivDeleteEDataFailed("KivRegion::CommitMeasureItem", item.Tag()));
  return 0;
}

uint16_t RebeamRegion(const KivRegion& region) {
  KivRegion copy(region);
  KivCurrentDocument current(copy.DocumentId());
  // The host works through a pointer to this local record, so the caller's region keeps its bounds
  // whatever the call writes there.
  EREGION record = copy.Record();
  return FX_RebeamRegion(&record, 0);
}
