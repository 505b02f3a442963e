// The operations of multimeasure rests that read regions and staff systems: the region a rest covers, the
// room a committed rest makes among its neighbours, and where a copied rest lands and how far it reaches.
#include <algorithm>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/layout/KivLayoutRecordWrappers.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMultimeasureRest.h"
#include "library/regions/KivRegion.h"

KivRegion& KivMultimeasureRest::GetRegion(KivRegion& out) const {
  return GetRegion(out, Region() != nullptr ? Region()->startList : 0);
}

KivRegion& KivMultimeasureRest::GetRegion(KivRegion& out, uint16_t staffList) const {
  const uint16_t document = Region() != nullptr ? Region()->DocumentId() : DocumentId();
  out.SetDocumentId(document);
  EREGION record{};
  record.startList = record.endList = staffList;
  record.startSlot = 1;
  record.startMeas = static_cast<uint16_t>(FirstMeasure());
  record.startPos = 0;
  record.endMeas = static_cast<uint16_t>(EndMeasure() - 1);
  record.endPos = KivRegion::kToMeasureEnd;
  out.Assign(&record);
  out.endSlot = out.LastSlot();
  return out;
}

uint16_t KivMultimeasureRest::Commit() {
  if (int32_t{EndMeasure()} - 1 < FirstMeasure()) {
    KivException::Raise(KivAppError("KivMultimeasureRest::Commit", "The rest holds no measure."));
    return 0;
  }
  const int32_t count = int32_t{EndMeasure()} - FirstMeasure();
  if (!thresholdExceeded_ && Threshold() > count) Record().threshold = static_cast<int16_t>(count);
  // The neighbours and the rest itself as one: a refused write takes back every write before it, and a new
  // rest stays new (not the record it was to take over).
  const uint16_t loaded = IsLoaded();
  const uint16_t done = WriteAsOne([this](KivRecordUndo& undo, bool) -> uint16_t {
    if (Region() != nullptr) {
      KivRegion covered;
      if (AdjustNeighbours(GetRegion(covered), undo) < 0) return 0;
    }
    // A new rest where one starts already takes that one's place: one rest per measure.
    if (!IsLoaded() && !ReadsThroughCache()) {
      KivMultimeasureRest there(FirstMeasure());
      if (there.KivEnigmaData::Load()) SetLoaded(1);
    }
    return KivMultimeasureRestBase::Commit();
  });
  if (!done) SetLoaded(loaded);
  return done;
}

bool KivMultimeasureRest::AdjustNeighbours(KivRegion& restRegion) {
  KivRecordUndo undo;
  const int changed = AdjustNeighbours(restRegion, undo);
  if (changed < 0) undo.Undo();
  return changed > 0;
}

int KivMultimeasureRest::AdjustNeighbours(KivRegion& restRegion, KivRecordUndo& undo) {
  constexpr const char* kContext = "KivMultimeasureRest::AdjustNeighbours";
  const int32_t first = restRegion.startMeas;
  const int32_t last = restRegion.endMeas;
  bool changed = false;
  bool split = false;
  // Each neighbour is committed through the region, its writes kept in the undo.
  const auto commit = [&](KivMultimeasureRest& rest) {
    rest.SetWriteUndo(&undo);
    const uint16_t done = restRegion.CommitMeasureItem(rest);
    rest.SetWriteUndo(nullptr);
    return done != 0;
  };

  // A rest that starts before the region and reaches into it ends before it; its part after the region
  // becomes a rest of its own (made before the rest is cut short).
  KivMultimeasureRest before;
  if (before.LoadLastCmper1(static_cast<uint16_t>(first)) && before.FirstMeasure() < first &&
      int32_t{before.EndMeasure()} - 1 >= first) {
    if (int32_t{before.EndMeasure()} - 1 > last) {
      KivMultimeasureRest tail(static_cast<int16_t>(last + 1));
      tail.CopyAttributes(before);
      tail.SetEndMeasure(before.EndMeasure());
      if (!commit(tail)) return -1;
      split = true;
    }
    before.SetEndMeasure(static_cast<uint16_t>(first));
    if (!commit(before)) return -1;
    changed = true;
  }

  // The rests that start within the region: deleted, or started after it when they reach beyond it (and no
  // rest was split around the region): the rest at its new measure is made before the old one goes. This
  // rest's own record is not a neighbour; an older rest where a new one starts is (the new one's commit
  // takes its record over, so it is not deleted here). A measure holds one rest at most: the walk visits no
  // more records than the region has measures.
  KivMultimeasureRest scan(static_cast<int16_t>(first - 1));
  scan.Reset(0);
  for (int32_t n = 0; n <= last - first && scan.LoadNext() && scan.FirstMeasure() <= last; ++n) {
    const bool here = scan.FirstMeasure() == FirstMeasure();
    if (here && IsLoaded()) continue;
    if (int32_t{scan.EndMeasure()} - 1 < first) continue;
    changed = true;
    if (!split && int32_t{scan.EndMeasure()} - 1 > last) {
      KivMultimeasureRest later(static_cast<int16_t>(last + 1));
      later.CopyAttributes(scan);
      later.SetEndMeasure(scan.EndMeasure());
      if (!commit(later)) return -1;
    }
    if (!here && !undo.Delete(scan, kContext)) return -1;
  }
  return changed ? 1 : 0;
}

bool KivMultimeasureRest::IsOutsideRegion() const {
  const KivRegion* region = Region();
  if (region == nullptr) return true;
  KivRegion covered;
  GetRegion(covered);
  if (covered.DocumentId() != region->DocumentId()) return true;
  const bool startsWithin = region->startMeas < covered.startMeas ||
                            (region->startMeas == covered.startMeas && region->startPos <= 0);
  const bool endsWithin = region->endMeas > covered.endMeas ||
                          (region->endMeas == covered.endMeas && region->endPos >= KivRegion::kToMeasureEnd);
  return !(startsWithin && endsWithin);
}

bool KivMultimeasureRest::GetTargetRegion(const KivMeasOther& source, int32_t offset, KivRegion& out) const {
  const auto* rest =
      KivCastOrRaise<KivMultimeasureRest>(source,
                                          "short __cdecl KivMultimeasureRest::GetTargetRegion(const class "
                                          "KivMeasOther &,const long,class KivRegion "
                                          "&) const",
                                          kKivInvalidSourceInput);
  if (rest == nullptr) return false;
  const KivRegion* from = rest->Region();
  if (Region() == nullptr || from == nullptr) return false;
  out.SetDocumentId(from->DocumentId());
  out.startList = out.endList = from->startList;
  out.startSlot = out.endSlot = from->CursorSlot();
  out.startMeas = out.endMeas = static_cast<uint16_t>(rest->FirstMeasure());
  out.startPos = rest->MeasPos();
  const int32_t more = int32_t{rest->EndMeasure()} - rest->FirstMeasure() - 1;
  if (more > 0) out.endMeas = static_cast<uint16_t>(out.endMeas + more);
  out.endPos = KivRegion::kToMeasureEnd;
  return MoveOntoRegion(out, source, offset);
}

bool KivMultimeasureRest::CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool, int16_t) {
  const auto* rest =
      KivCastOrRaise<KivMultimeasureRest>(source,
                                          "short __cdecl KivMultimeasureRest::CopyMeasOtherAttributes(const "
                                          "class KivMeasOther &,const long,const "
                                          "short,const short)",
                                          kKivInvalidSourceInput);
  if (rest == nullptr) return false;
  const int32_t first = FirstMeasure();
  const int32_t end = first + (int32_t{rest->EndMeasure()} - rest->FirstMeasure());
  // The rest stops at the first measure of the target that can't lie in it or continue it, or after one
  // that must end it, each as the staves of the staff system that holds the measure see it.
  KivCurrentDocument target(Region() != nullptr ? Region()->DocumentId() : 0);
  int32_t stop = first;
  uint16_t system = 1;
  for (; stop < end; ++stop) {
    system = KivStaffSystem::FindSystemOfMeasure(static_cast<int16_t>(stop), 0, system);
    KivMeas measure(static_cast<int16_t>(stop), false);
    if (!measure.Load()) break;
    const uint16_t mask = measure.GetMultimeasureFlags(system);
    if ((mask & KivMeas::kRestExcluded) || ((mask & KivMeas::kRestMayNotContinue) && stop != first)) break;
    if (mask & KivMeas::kRestMustEnd) {
      ++stop;
      break;
    }
  }
  SetEndMeasure(static_cast<uint16_t>(std::min(stop, end)));
  KivRegion landed;
  if (!GetTargetRegion(source, offset, landed)) return false;
  CopyAttributes(source);
  if (landed.startPos != 0) targetOffset_ = static_cast<uint32_t>(landed.startPos);
  return true;
}

bool KivMultimeasureRest::SkipInTarget() {
  if (targetOffset_ != 0) return true;
  const KivRegion* region = Region();
  KivCurrentDocument target(region != nullptr ? region->DocumentId() : 0);
  uint16_t system = 0;
  if (region != nullptr)
    system = KivStaffSystem::SystemHolding(
        static_cast<int16_t>(region->CursorMeasure() > 0 ? region->CursorMeasure() : region->startMeas));
  KivMeas measure(FirstMeasure(), false);
  if (!measure.Load()) return false;
  return (measure.GetMultimeasureFlags(system) & KivMeas::kRestExcluded) != 0;
}
