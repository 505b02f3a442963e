// Clear and Relink: the selected kinds of entry details and measure items of the selection deleted, or
// relinked so that a linked part follows the score again (or the current part or score, by the option). Each
// is one undoable edit of its own; the paste runs the clear inside its edit first when asked to.
#include <algorithm>
#include <vector>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivMassEdit.h"
#include "library/copy/KivEntryDetailsCopy.h"
#include "library/copy/KivMeasureItemsCopy.h"
#include "library/framework/KivAlert.h"
#include "library/notes/KivEntryRecordWrappers.h"
#include "library/notes/KivNotePtr.h"
#include "library/host/KivEntryRecords.h"
#include "library/host/KivFrameRecords.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "plugins/ferry/Ferry.h"

namespace {

constexpr char kProcessTargetEntry[] =
    "short __cdecl Ferry::ProcessTargetEntry(const enum ProcessTargetWithoutSourceCommand,class KivEntryPtr &,short "
    "*) const";

}  // namespace

uint16_t Ferry::ClearOrRelinkTarget(ProcessTargetWithoutSourceCommand command, uint16_t ownEdit) {
  const uint64_t entryKinds = EntryDetailMask(-1);
  KivRegion target;
  if (!TargetFromSelection(target)) {
    ShowAlertMessageId(Window(), 0, IDS_FERRY_NO_REGION);
    return 0;
  }
  if (command == kRelink) {
    // The host relinks both or neither.
    const bool positions = config_.positionAdjustments != 0;
    const bool frozen = config_.stemBeam && config_.freezeStems;
    if (positions != frozen &&
        ShowDontShowAgainAlert(this, Window(), KivAlert::kYesNo, IDS_FERRY_RELINK_BOTH) != IDYES)
      return 0;
  }
  const uint16_t viewDocument = FX_GetCurrentEnigmaDocument();
  const int16_t viewPart = FX_GetCurrentPartID();
  if (ownEdit) {
    char16_t undo[kSnapshotUnits] = {};
    SettingsDescription(undo, kSnapshotUnits, target.Record(),
                        command == kClear ? IDS_FERRY_MASS_CLEAR : IDS_FERRY_MASS_RELINK);
    FX_StartFinaleEdit_UTF16(undo);
  }
  bool failed = false;
  uint16_t rebeamNeeded = 0;
  {
    KivMassEdit massEdit(&target);
    const int16_t layers = FX_GetMaxLayers();
    const uint16_t firstSlot = std::min(target.startSlot, target.endSlot);
    const uint16_t lastSlot = std::max(target.startSlot, target.endSlot);
    const uint16_t firstMeasure = std::min(target.startMeas, target.endMeas);
    std::vector<uint16_t> framed;  // by measure of the slot: the layers its frame holder names (bits)
    for (uint32_t slot = firstSlot; slot <= lastSlot && !failed; ++slot) {
      bool firstLayer = true;
      framed.clear();
      for (int16_t layer = 0; layer < layers && !failed; ++layer) {
        if (!FX_GetShowLayer(static_cast<uint16_t>(layer))) continue;
        if (entryKinds == 0 && !firstLayer) break;
        target.SetCursor(static_cast<uint16_t>(slot), target.startMeas, -target.startPos);
        while (target.CursorValid()) {
          if (firstLayer && !ClearMeas(command, target)) failed = true;
          // The staff measure's frame holder, read once (before anything is cleared), tells the layers that
          // hold a frame: only those are loaded. A holder the host doesn't give has every layer loaded.
          const std::size_t at = static_cast<std::size_t>(target.CursorMeasure() - firstMeasure);
          if (entryKinds != 0 && !failed && at >= framed.size()) {
            framed.resize(at + 1, 0xFFFF);
            std::vector<uint16_t> frames(static_cast<std::size_t>(std::max<int16_t>(layers, 0)), 0);
            if (KivGfhold::ReadFrames(static_cast<int16_t>(target.SlotToInst(static_cast<uint16_t>(slot))),
                                      static_cast<int16_t>(target.CursorMeasure()), frames.data(), layers,
                                      nullptr)) {
              framed[at] = 0;
              for (std::size_t k = 0; k < frames.size() && k < 16; ++k)
                if (frames[k] != 0) framed[at] = static_cast<uint16_t>(framed[at] | 1u << k);
            }
          }
          if (entryKinds != 0 && !failed && at < framed.size() && (framed[at] >> layer & 1u)) {
            KivTGFPtr frame = target.GetCursorFrame(layer);
            // The entries of a frame are its staff's: its slot is asked once.
            const uint16_t frameSlot = frame.Frame() ? target.InstToSlot(frame.StaffId()) : 0;
            const bool inside =
                frame.DocumentId() == target.DocumentId() && frameSlot >= firstSlot && frameSlot <= lastSlot;
            const int16_t count = inside ? frame.EntryCount() : 0;
            for (int16_t index = 0; index < count; ++index) {
              KivEntryPtr entry = frame.EntryAt(index);
              if (entry.IsEmpty() || !target.HoldsTime(entry.MeasureNumber(), entry.GlobalElapsed())) continue;
              entry.SetRegion(&target);
              if (!ProcessTargetEntry(command, entry, &rebeamNeeded)) {
                failed = true;
                break;
              }
            }
          }
          const uint16_t measure = target.CursorValid() ? target.CursorMeasure() : target.endMeas;
          if (!massEdit.Progress(entryKinds != 0 ? 1 : 4, target.SlotToInst(static_cast<uint16_t>(slot)), measure,
                                 entryKinds != 0 ? layer : -1))
            failed = true;
          if (failed) break;
          target.AdvanceCursor();
        }
        firstLayer = false;
      }
    }
    // A failed step fails the command, whatever the error it left says; an error that asks to abort fails a
    // walk that went through.
    if (KivException::IsPending() && KivException::ReportPending()) failed = true;
    massEdit.End(failed ? 1 : 0);
  }
  if (!failed) {
    if (rebeamNeeded && config_.rebeam) RebeamRegion(target);
    if (ownEdit) {
      EREGION redraw = target.Record();
      FX_RedrawMusic(&redraw);
    }
  }
  if (config_.lyrics) FX_ExecuteMenuItem(kUpdateLyricsCommand);
  if (ownEdit) {
    MakeViewCurrent(viewDocument, viewPart);
    if (KivException::IsPending() && KivException::ReportPending()) failed = true;
    if (!failed) {
      FX_EndFinaleEdit();
    } else {
      FX_CancelFinaleEdit();
    }
    MakeViewCurrent(viewDocument, viewPart);
  }
  return failed ? 0 : 1;
}

uint16_t Ferry::ProcessTargetEntry(ProcessTargetWithoutSourceCommand command, KivEntryPtr& entry,
                                   uint16_t* rebeamNeeded) {
  const uint64_t kinds = EntryDetailMask(-1);
  if (kinds == 0) return 1;
  uint16_t changed = 0;
  uint16_t result = 0;
  if (command == kRelink) {
    result = RelinkEntryDetails(entry, kinds, config_.relinkToScore ? 0 : 1);
  } else if (command == kClear) {
    uint16_t deleted = 0;
    result = (kinds & kTimeKinds) ? ClearTimeKinds(entry, kinds & kTimeKinds, rebeamNeeded, &changed) : 1;
    if (result && (kinds & ~kTimeKinds)) result = CutTiesLeavingTarget(entry, kinds, &changed);
    if (result && (kinds & ~kTimeKinds))
      result = ClearEntryDetails(entry, kinds & ~kTimeKinds, &deleted, rebeamNeeded, &changed);
  } else {
    return 1;
  }
  if (!result) {
    KivException::Raise(KivAppError(kProcessTargetEntry, "Clear Entry Details failed."));
    KivException::ReportPending();
    return 0;
  }
  if (command != kClear || !changed) return 1;
  const bool current = FX_GetCurrentEnigmaDocument() == entry.DocumentId();
  if (entry.SaveTGF()) return 1;
  if (current) KivException::Raise(KivSaveEDataFailed("Ferry::ClearEntry", KivTGFPtr::kSaveFailureTag));
  KivException::ReportPending();
  return 0;
}

uint16_t Ferry::CutTiesLeavingTarget(KivEntryPtr& entry, uint64_t kinds, uint16_t* changed) {
  if (!(kinds & (kEntryDetailTieStarts | kEntryDetailTieEnds)) || (kinds & kEntryDetailTieAlterationsOnly))
    return 1;
  const EXENTRY* record = entry.Entry();
  const KivRegion* target = entry.Region();
  if (!record || !(record->flags & kEntryNote) || !target) return 1;
  const int16_t count = std::min<int16_t>(record->noteCount, 12);
  for (int16_t k = 0; k < count; ++k) {
    // Read through a pointer that shares the walk's frame: a partner in that frame is changed there, and
    // saved with the entry; one in another measure is saved at once.
    const KivNotePtr note(entry.Sharing(), k);
    const uint32_t flags = note.Note()->flags;
    for (const uint32_t end : {kNoteTieStart, kNoteTieEnd}) {
      if (!(flags & end) || !(kinds & (end == kNoteTieStart ? kEntryDetailTieStarts : kEntryDetailTieEnds)))
        continue;
      KivNotePtr partner;
      if (end == kNoteTieStart) {
        note.FindTiedToNote(partner, 0);
      } else {
        note.FindTiedFromNote(partner);
      }
      if (!partner.Note() || target->HoldsTime(partner.MeasureNumber(), partner.GlobalElapsed())) continue;
      partner.Note()->flags &= ~(end == kNoteTieStart ? kNoteTieEnd : kNoteTieStart);
      if (partner.Frame() == entry.Frame()) {
        *changed = 1;
      } else if (!partner.SaveTGF()) {
        if (!KivException::IsPending())
          KivException::Raise(KivSaveEDataFailed("Ferry::ClearEntry", KivTGFPtr::kSaveFailureTag));
        return 0;
      }
    }
  }
  return 1;
}

uint16_t Ferry::ClearTimeKinds(KivEntryPtr& entry, uint64_t kinds, uint16_t* rebeamNeeded, uint16_t* changed) {
  constexpr uint32_t kTupletTag = KivTupletBase::kTag;
  constexpr uint32_t kVersion = KivTupletBase::kVersion;
  constexpr uint16_t kMostTuplets = 64;
  // Of the time kinds a clear takes only tuplets, and only from an entry whose flags say it starts one: any
  // other entry keeps its time, and neither its frame's duration nor its tuplets are asked.
  if (!(kinds & kEntryDetailTuplets) || !(entry.Flags() & kEntryTupletStart)) return 1;
  const int32_t filled = entry.Duration();
  const EXENTRY kept = *entry.Entry();
  // The entry's tuplets as they are, read whole: a read the host refuses (it gives the record when asked
  // again) stops the clear rather than lose a tuplet that may have to be put back.
  std::vector<EDTTuplet2005> tuplets;
  for (uint16_t inci = 0; inci < kMostTuplets; ++inci) {
    EDTTuplet2005 record{};
    if (entry.LoadEntryDetail(kTupletTag, inci, &record, sizeof record, kVersion)) {
      tuplets.push_back(record);
      continue;
    }
    if (entry.LoadEntryDetail(kTupletTag, inci, nullptr, 0, kVersion)) {
      KivException::Raise(KivLoadEDataFailed("Ferry::ClearEntry", kTupletTag));
      return 0;
    }
    break;
  }
  uint16_t deleted = 0;
  uint16_t cleared = 0;
  uint16_t rebeam = 0;
  if (!ClearEntryDetails(entry, kinds, &deleted, &rebeam, &cleared)) return 0;
  if (!cleared || entry.Duration() <= std::max(filled, entry.StaffMeasureDuration())) {
    if (cleared) *changed = 1;
    if (rebeam) *rebeamNeeded = 1;
    return 1;
  }
  // The measure can't hold the notes without their tuplets: they stay.
  for (std::size_t inci = 0; inci < tuplets.size(); ++inci)
    if (!entry.CreateEntryDetail(kTupletTag, &tuplets[inci], sizeof tuplets[inci], static_cast<int16_t>(inci), kVersion)) {
      if (!KivException::IsPending()) KivException::Raise(KivSaveEDataFailed("Ferry::ClearEntry", kTupletTag));
      return 0;
    }
  *entry.Entry() = kept;
  return 1;
}

uint16_t Ferry::ClearMeas(ProcessTargetWithoutSourceCommand command, KivRegion& region) {
  const uint16_t number = region.CursorMeasure();
  KivMeas measure(static_cast<int16_t>(number), false);
  if (number >= 65535 || !measure.Load()) {
    KivException::Raise(KivLoadEDataFailed("Ferry::ClearMeas", KivTag("SMOS")));
    return 0;
  }
  const uint32_t kinds = MeasureItemMask(0);
  if (kinds == 0) return 1;
  if (command == kClear) return ClearMeasureItems(measure, kinds, region);
  return RelinkMeasureItems(measure, kinds, region, config_.relinkToScore ? 0 : 1);
}
