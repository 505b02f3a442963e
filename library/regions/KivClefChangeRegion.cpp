// The clef-change operations that read the region being copied: where a clef lands, what it governs, the
// next change after it, and which measures hold changes.
#include <algorithm>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/measures/KivClef.h"
#include "library/measures/KivClefChange.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"

namespace {

const KivClefChange* SourceClef(const KivMeasOther& source, const char* context) {
  const auto* clef = dynamic_cast<const KivClefChange*>(&source);
  // The pointer form of dynamic_cast gives null on a mismatch. Null is still returned after Raise,
  // and both callers answer it with false.
  if (!clef) KivException::Raise(KivAppError(context, "dynamic_cast failed."));
  return clef;
}

}  // namespace

uint16_t KivClefChange::FindNextChange(const KivClefChange& source) {
  // A later change in the source's own measure comes first. This relies on the object starting as
  // a copy of the source, as GetTargetRegion makes it.
  if (HasList() && LoadNextAfter(source.Position())) return 1;
  uint16_t end = 0;
  if (const KivRegion* region = source.Region()) {
    end = region->endMeas;
  } else {
    uint64_t unused = 0;
    EREGION selection{}, whole{};
    FX_GetCurERegions(&unused, &selection, &whole);
    end = selection.endMeas;
  }
  // The 32-bit counter can pass an end of 65535, where a 16-bit one would wrap to 0 and never
  // finish.
  for (uint32_t m = static_cast<uint32_t>(source.Measure()) + 1; m <= end; ++m) {
    KivGfhold holder(static_cast<int16_t>(staff_), static_cast<int16_t>(m), 0);
    if (!LoadHolder(holder)) continue;
    *this = KivClefChange(staff_, static_cast<uint16_t>(m), 0, source.Region(), source.CopyCache());
    if (!Load()) return 0;
    // A measure that opens with a different clef is itself the change, at its start. If it opens
    // with the same clef, its list is searched for a change after position 0.
    if (ClefIndex() != source.ClefIndex()) return 1;
    if (HasList()) return LoadNextAfter(0);
  }
  return 0;
}

bool KivClefChange::MeasHasThisOther(const KivMeas& measure) const {
  const auto number = static_cast<uint16_t>(measure.Cmper1());
  // The region's first measure counts as holding a clef even when nothing changes there, as does
  // measure 1, which has no measure before it to compare with.
  if ((Region() && number == Region()->startMeas) || number <= 1) return true;
  const KivClefChange here(staff_, number, 0, nullptr, CopyCache());
  if (here.HasList()) return true;
  uint16_t previous = 0;
  if (!here.PreviousMeasureClef(&previous)) return false;
  return previous != static_cast<uint16_t>(here.SingleClef());
}

bool KivClefChange::GetTargetRegion(const KivMeasOther& source, int32_t offset, KivRegion& out) const {
  const KivClefChange* clef = SourceClef(source,
                                         "short __cdecl KivClefChange::GetTargetRegion(const class "
                                         "KivMeasOther &,const long,class KivRegion &) const");
  if (!clef || !clef->Region() || !Region()) return false;
  const KivRegion& from = *clef->Region();
  KivCurrentDocument current(from.DocumentId());
  out.SetDocumentId(from.DocumentId());
  out.startList = out.endList = from.startList;
  out.startSlot = out.endSlot = from.InstToSlot(clef->Staff());
  out.startMeas = clef->Measure();
  out.startPos = clef->Position();
  // The span ends before the next change, or with the source region.
  KivClefChange next(*clef);
  const bool found = next.FindNextChange(*clef) != 0;
  // A change inside a measure ends the span at that change. A change at position 0 ends it in the
  // measure before, at that measure's last position: for a change at the start of measure 9 and a
  // measure 8 lasting 4096, the span ends at 8, position 4095.
  if (found && next.Position() != 0) {
    out.endMeas = next.Measure();
    out.endPos = next.Position();
  } else {
    out.endMeas = found ? static_cast<uint16_t>(next.Measure() - 1) : from.endMeas;
    out.endPos = from.MeasureDuration(out.endMeas) - 1;
  }
  const KivRegion& to = *Region();
  const KivRegion::Target target{to.DocumentId(), to.startList, to.CursorSlot(), to.CursorMeasure()};
  // The sum is made in 64 bits and refused when it doesn't fit the 32-bit start that MoveToTarget
  // takes.
  const int64_t start = int64_t{offset} + clef->Position();
  if (start < INT32_MIN || start > INT32_MAX) return false;
  return out.MoveToTarget(target, static_cast<int32_t>(start), 1) != 0;
}

bool KivClefChange::CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool, int16_t) {
  const KivClefChange* clef = SourceClef(source,
                                         "short __cdecl KivClefChange::CopyMeasOtherAttributes(const class "
                                         "KivMeasOther &,const long,const short,const short)");
  if (!clef) return false;
  KivRegion span;
  if (!GetTargetRegion(source, offset, span)) return false;
  CopyAttributes(source);
  // The clef's own number belongs to its measure, so it is looked up again after a move and before
  // the position is set.
  if (span.startMeas != measure_) {
    measure_ = span.startMeas;
    LoadClefCmper();
  }
  SetPosition(static_cast<int16_t>(span.startPos));
  KivClefChange last(staff_, measure_);
  if (!KivClef::SearchMidMeasure(last, kEndOfMeasure)) {
    KivException::Raise(
        KivAppError("KivClefChange::CopyMeasOtherAttributes", "Unable to find last in measure."));
    return false;
  }
  // Another clef at or after this one governs from there on, so there is nothing to carry into the
  // following measures. A last clef at position 0 counts as such only when this measure has a clef
  // list.
  if (last.Inci() != Inci() && last.Position() >= Position() && (HasList() || last.Position() != 0))
    return true;
  // No later clef in this measure: the clef goes on at the start of the span's following measures.
  const uint16_t end = std::min(span.endMeas, Region()->endMeas);
  // The carrying stops at the end of the moved span or of the target region, whichever comes
  // first. Measures whose holder doesn't load are passed over.
  for (uint32_t m = static_cast<uint32_t>(measure_) + 1; m <= end; ++m) {
    KivGfhold holder(static_cast<int16_t>(staff_), static_cast<int16_t>(m), 0);
    if (!holder.Load()) continue;
    KivClefChange start(staff_, static_cast<uint16_t>(m));
    if (start.Load()) {
      start.SetClefIndex(ClefIndex());
      start.Commit();
    }
    // A measure with a clef list gets the new clef at its start, but its own later clefs govern
    // what follows, so the walk ends after it.
    if (holder.Flags() & kGfholdClefList) break;
  }
  return true;
}
