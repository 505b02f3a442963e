// Stride's spacing engine: the walk's measures gathered into runs of equal settings, each run spaced by the
// host's note spacing command with the run's values in the document's music-spacing preferences.
#include <algorithm>
#include <cmath>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivStaffView.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/layout/KivFreezeSystem.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivClefChange.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivNoteSpacing.h"
#include "library/measures/KivStaff.h"
#include "library/measures/KivTimeSig.h"
#include "plugins/stride/Stride.h"

namespace {

constexpr char kSpaceContext[] = "short __cdecl Stride::SpaceRegionWithParameters(const class KivRegion &) const";
constexpr char kCopyContext[] =
    "short __cdecl Stride::CopyItemsFromScore(const short,const unsigned long,const short) const";
constexpr char kMarkerContext[] = "unsigned long __cdecl Stride::MeasureMarkerFlags(const short,const short)";
// Scaling is held times 10000, so a run's value is clamped to between 1.0 and 2.0.
constexpr int32_t kLowestScaling = 10000;
constexpr int32_t kHighestScaling = 20000;
// Staying below the uint16_t maximum lets a slot loop that tests slot <= lastSlot end instead of
// wrapping to 0.
constexpr uint16_t kLastSlotWithoutRecord = 32767;

bool InPart() {
  return FX_GetCurrentPartID() >= 1;
}

}  // namespace

// The first option set whose range holds the measure decides, so the order of the sets matters:
// with sets for 1 to 8 and 5 to 12, measure 6 takes the first. Without a match the document's own
// spacing values are used, and keepDocumentLink records whether its time signature link stays in
// force.
Stride::Parameters Stride::GetSpacingParamsForMeasure(uint16_t measure) {
  Parameters parameters;
  if (optionSets_) {
    for (int16_t i = 0; i < optionSets_->Count(); ++i) {
      const NoteSpacingOpts set = optionSets_->ItemAt(i);
      if (set.firstMeasure > measure || measure > set.lastMeasure) continue;
      parameters.referenceWidth = set.referenceWidth;
      parameters.scaling = set.scaling;
      parameters.referenceDuration = set.referenceDuration;
      // The set's stored duration is replaced by the beat length of this measure's time signature,
      // so one set can give different parameters, and therefore separate runs, where the meter
      // changes.
      if (set.flags & kStrideLinkTime) {
        const KivMeas record(static_cast<int16_t>(measure));  // one that doesn't load leaves its error pending
        KivTimeSig signature;
        record.MeasureTimeSig(signature);
        parameters.referenceDuration = signature.MinBeatLength();
      }
      return parameters;
    }
  }
  parameters.referenceDuration = spacing_.ReferenceDuration();
  parameters.referenceWidth = spacing_.ReferenceWidth();
  parameters.scaling = spacing_.Scaling();
  parameters.keepDocumentLink = spacing_.LinkedToTimeSignature() ? 1 : 0;
  return parameters;
}

// Combines the flags of the markers found in this measure, counting a marker only if its staff
// lies within the working region's slots. The result is 0 when there are no markers.
uint32_t Stride::MeasureMarkerFlags(uint16_t measure, uint16_t staffSystem) {
  if (MeasureMarkers().empty()) return 0;
  KivRegion staves(working_);
  FXWindowInfo info{};
  FX_GetCurrentWindowInfo(&info);
  // UseStaffList is called on the copy, so working_ keeps its own staff list. In page view the
  // slots follow the given system, otherwise the region's starting list.
  staves.UseStaffList(info.pageView ? staffSystem : working_.startList);
  uint32_t bits = 0;
  for (const auto& [inci, markers] : MeasureMarkers()) {
    // An expression the walk found and that doesn't load now is passed over, its error left pending: the
    // driver stops at its next check rather than space the measure without its marker.
    KivScoreExpr assignment(static_cast<int16_t>(measure), inci);
    if (!assignment.KivMeasOther::Load() || !assignment.LoadCachedItems()) {
      if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(kMarkerContext, KivScoreExpr::kTag));
      continue;
    }
    int16_t staff = assignment.Assignment().staff;
    // In a staff list, -1 stands for the top staff and -2 for the bottom one; both are turned into
    // a real staff number through the slots on view before the range check.
    if (assignment.IsStaffList() && (staff == -1 || staff == -2)) {
      const uint16_t slot = staff == -2 ? staves.LastSlot() : 1;
      staff = static_cast<int16_t>(staves.SlotToInst(slot));
    }
    // Slot 0 means the staff isn't in the working region, so the marker is ignored.
    const uint16_t slot = working_.InstToSlot(static_cast<uint16_t>(staff));
    if (slot != 0 && slot >= working_.startSlot && slot <= working_.endSlot) bits |= markers;
  }
  return bits;
}

// Takes the measures one by one in ascending order and spaces a run once it is known to have
// ended. working_.startMeas is the start of the open run and run_ its settings. For measures 1 to
// 10 with a change at 5, the call for 5 spaces 1 to 4 and opens a run at 5, and the call for 10
// spaces 5 to 10. If 5 is left out instead, the new run opens at 6. It answers 1 to go on and 0
// when spacing failed.
uint16_t Stride::ProcessMeasStack(uint16_t measure, uint16_t staffSystem) {
  Parameters here = GetSpacingParamsForMeasure(measure);
  const bool inPart = InPart();
  const bool partClefs = config_.partsIgnoreClefs && inPart;
  const bool partGrace = config_.partsIgnoreGraceNotes && inPart;
  const bool graceOff = spacing_.GraceNotesTakeNoSpace();
  const bool clefsSpaced = spacing_.SpacesClefs();
  // The first measure of a run seeds run_ without its marker bits. If a marker then makes it
  // differ, the code below replaces run_ but has no earlier measures to space.
  if (measure == working_.startMeas) {
    run_ = here;
    run_.ignoreGraceNotes = partGrace && !graceOff ? 1 : 0;
    run_.ignoreClefs = partClefs && clefsSpaced ? 1 : 0;
  }
  const uint32_t bits = MeasureMarkerFlags(measure, staffSystem);
  // The flag is set only where it changes something: when the document already gives grace notes
  // no space, a marker must not split the run. Clefs follow the same rule in reverse, needing a
  // document that spaces them.
  here.ignoreGraceNotes = !graceOff && (partGrace || (bits & kIgnoreGraceNotes)) ? 1 : 0;
  here.ignoreClefs = clefsSpaced && (partClefs || (bits & kIgnoreClefs)) ? 1 : 0;
  const bool changed = !(here == run_);
  // A skipped measure never reaches CopyItemsFromScore, because the skip flag ends the test first.
  const uint16_t leftOut = (bits & kSkipMeasure) || CopyItemsFromScore(measure, bits, staffSystem) ? 1 : 0;

  if (!changed && !leftOut) return measure != working_.endMeas ? 1 : SpaceRegionWithParameters(working_);

  // The run ends before this measure.
  if (measure != working_.startMeas) {
    KivRegion before(working_);
    before.endMeas = static_cast<uint16_t>(measure - 1);
    before.endPos = KivRegion::kToMeasureEnd;
    if (!SpaceRegionWithParameters(before)) return 0;
  }
  // Adding leftOut, which is 0 or 1, starts the next run at this measure or just after it.
  working_.startMeas = static_cast<uint16_t>(measure + leftOut);
  working_.startPos = 0;
  run_ = here;
  // When the last measure is left out, startMeas has moved past endMeas and there is nothing more
  // to space.
  if (leftOut || measure != working_.endMeas) return 1;
  return SpaceRegionWithParameters(working_);
}

uint16_t Stride::SpaceRegionWithParameters(const KivRegion& region) {
  // Each run starts from a copy of spacing_, so values set for the previous run don't carry over.
  KivMusicSpacingPrefs prefs(spacing_);
  EDTMusicSpacingPrefs26_2& record = prefs.Record();
  // With the document's link kept, its duration, width and scaling are left alone. Otherwise the
  // link is turned off along with writing the run's own values.
  if (!run_.keepDocumentLink) {
    record.timeSignatureLink = 0;
    record.referenceDuration = run_.referenceDuration;
    record.referenceWidth = run_.referenceWidth;
    record.scaling = std::clamp(run_.scaling, kLowestScaling, kHighestScaling);
  }
  if (run_.ignoreGraceNotes) record.graceNotes = 1;
  if (!prefs.Commit()) {
    KivException::Raise(KivSaveEDataFailed(kSpaceContext, KivTag("QOfp")));
    return 0;
  }
  ClefStore clefs;
  // The clefs are recorded before the host's command runs, so that RestoreMidMeasureClefs can undo
  // what the command does to them.
  if (prefs.SpacesClefs() && run_.ignoreClefs) clefs = CollectMidMeasureClefs(region);

  // In a part, the score keeps its widths and beat charts: saved before the host's command, put back after.
  // A save that fails stops the run before the host changes anything.
  const bool inPart = InPart();
  KivRegion::MeasureSpacingMap scoreSpacing;
  if (inPart) {
    // The score is made current only inside this block; the selection and the command that follow
    // are meant for the part.
    KivRememberedView part;
    KivScoreView().MakeCurrent();
    if (!region.CacheMeasureSpacing(scoreSpacing)) {
      if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(kSpaceContext, KivMeas::kTag));
      return 0;
    }
  }
  if (!region.SelectInHost()) return 0;
  if (!FX_ExecuteMenuItem(kApplyNoteSpacingCommand)) {
    KivException::Raise(KivAppError(kSpaceContext, "The host did not apply its note spacing."));
    return 0;
  }
  if (inPart) {
    KivRememberedView part;
    KivScoreView().MakeCurrent();
    // A failed restore raises its error but doesn't return, so the clefs below are still put back.
    if (!region.RestoreMeasureSpacing(scoreSpacing) && !KivException::IsPending())
      KivException::Raise(KivSaveEDataFailed(kSpaceContext, KivMeas::kTag));
  }
  if (!clefs.empty()) RestoreMidMeasureClefs(region, clefs);

  if (config_.forceEmptyMeasures) {
    // A measure is set to the minimum width only when every slot's staff was read and found empty: a slot
    // whose staff the host doesn't name (asked once more, it names one then; or one inside the region's
    // slots) stops the run with a load error rather than count the measure empty.
    const uint16_t lastSlot = region.endSlot != 0 ? region.endSlot : kLastSlotWithoutRecord;
    // The test m != 0 ends the loop if the counter wraps after 65535.
    for (uint16_t m = region.startMeas; m != 0 && m <= region.endMeas; ++m) {
      KivMeas measure(static_cast<int16_t>(m));
      // Measures are only ever narrowed here: one already at or below the minimum width is left as
      // it is.
      if (!measure.IsLoaded() || measure.Record().width <= prefs.MinimumWidth()) continue;
      bool empty = true;
      for (uint16_t slot = region.endSlot != 0 ? region.startSlot : 0; empty && slot <= lastSlot; ++slot) {
        const uint16_t staff = region.SlotToInst(slot);
        if (staff == 0) {
          if (region.endSlot != 0 || region.SlotToInst(slot) != 0) {
            KivException::Raise(KivLoadEDataFailed(kSpaceContext, KivStaff::kTag));
            return 0;
          }
          break;
        }
        // Read checked: a refused read leaves its error pending and the run stops.
        const bool pending = KivException::IsPending();
        empty = KivStaff::CheckNotationStyleAt(measure, staff, 1) != 0;
        // Only an error raised by this read stops the run; one that was pending before it does
        // not.
        if (!pending && KivException::IsPending()) return 0;
      }
      if (!empty) continue;
      measure.Record().width = static_cast<int16_t>(prefs.MinimumWidth());
      if (!measure.Commit()) {
        if (!KivException::IsPending()) KivException::Raise(KivSaveEDataFailed(kSpaceContext, KivMeas::kTag));
        return 0;
      }
    }
  }
  return 1;
}

// Saves the clef items of each measure and staff in the region, keyed by measure, staff and item
// number so that each can be found again.
Stride::ClefStore Stride::CollectMidMeasureClefs(const KivRegion& region) {
  ClefStore store;
  for (uint16_t m = region.startMeas; m != 0 && m <= region.endMeas; ++m) {
    for (uint16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
      const uint16_t staff = region.SlotToInst(slot);
      if (staff == 0) break;
      KivGfhold holder(static_cast<int16_t>(staff), static_cast<int16_t>(m), 1);
      if (!holder.IsLoaded()) continue;  // its error left pending
      // Only a holder flagged as having a clef list has items to save.
      if (!(holder.Flags() & kGfholdClefList)) continue;
      KivClefChange item(staff, m);
      // The items are numbered from 0 without gaps as far as this loop is concerned: the first
      // that doesn't load ends the list.
      for (int16_t inci = 0; inci <= KivMeasOther::kLastInci && item.LoadItem(inci); ++inci)
        store[{m, staff, static_cast<uint16_t>(inci)}] = item.Record();
    }
  }
  return store;
}

// Puts back the saved clef records after the host's spacing. An item that no longer exists is
// passed over, not created again.
void Stride::RestoreMidMeasureClefs(const KivRegion& region, const ClefStore& store) {
  for (const auto& [key, saved] : store) {
    const auto [m, staff, inci] = key;
    if (m < region.startMeas || m > region.endMeas) continue;
    KivClefChange item(staff, m);
    if (!item.HasList() || !item.LoadItem(static_cast<int16_t>(inci))) continue;
    // An unchanged record is not written, which saves a needless commit.
    if (std::memcmp(&item.Record(), &saved, sizeof saved) == 0) continue;
    item.Record() = saved;
    if (!item.Commit() && !KivException::IsPending())
      KivException::Raise(KivSaveEDataFailed(kSpaceContext, KivClefChange::kTag));
  }
}

// Applies the score's spacing or system break to a part's measure. An answer of 1 tells
// ProcessMeasStack to leave the measure out of the run, so the host's command doesn't overwrite
// the copied spacing. Matching the system alone answers 0, and the measure is still spaced. In the
// score itself nothing is copied.
uint16_t Stride::CopyItemsFromScore(uint16_t measure, uint32_t bits, uint16_t staffSystem) {
  if (!(bits & (kUseScoreSpacing | kMatchScoreSystem)) || !InPart()) return 0;
  KivNoteSpacing spacing(static_cast<int16_t>(measure));
  uint16_t spacingLoaded = 0;
  int16_t systemFirst = 0;
  int16_t systemEnd = 0;
  {
    // The score's data is read in this block with the score in view; the writes after it belong to
    // the part.
    KivRememberedView part;
    KivScoreView().MakeCurrent();
    if (bits & kUseScoreSpacing) spacingLoaded = spacing.Load();
    if (bits & kMatchScoreSystem) {
      const KivStaffSystem system(static_cast<int16_t>(measure), 1, 1);
      if (!system.IsLoaded()) {
        char text[KivAppError::kTextBytes];
        std::snprintf(text, sizeof text, "Unable to find Score System for measure %d", measure);
        KivException::Raise(KivAppError(kCopyContext, text));
        return 0;
      }
      systemFirst = system.FirstMeasure();
      systemEnd = system.EndMeasure();
    }
  }
  if ((bits & kUseScoreSpacing) && spacingLoaded) {
    // The part's own measure record takes the score's width; the chart is written with it.
    const int16_t width = spacing.MeasureRecord().Record().width;
    KivNoteSpacing own(static_cast<int16_t>(measure));
    if (own.Load()) {
      own.Elements() = spacing.Elements();
      own.MeasureRecord().Record().width = width;
      if (!own.Commit() && !KivException::IsPending())
        KivException::Raise(KivSaveEDataFailed(kCopyContext, KivMeas::kTag));
    }
  }
  if (bits & kMatchScoreSystem) {
    // The part's present system is unfrozen before the new freeze is written, which takes its
    // measures from the score's system.
    const KivStaffSystem system(staffSystem);
    if (system.IsLoaded()) system.UnfreezeMeasures();
    KivFreezeSystem freeze(systemFirst);
    if (systemEnd - 1 > 0) freeze.SetEndMeasure(systemEnd);
    if (!freeze.Commit()) {
      KivException::Raise(KivSaveEDataFailed(kCopyContext, KivTag("MFto")));
      return 0;
    }
  }
  return (bits & kUseScoreSpacing) ? 1 : 0;
}
