// The paste: the source validated, then every target staff and shown layer walked measure by measure of the
// source, the source's staves reused in turn and its span repeated until the target ends; measure items on
// the first layer walked of a staff, entry details of the source entries onto the target entries at the
// same elapsed time. One undoable edit, cancelled as a whole when a step fails.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <tuple>
#include <string_view>
#include <vector>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivMassEdit.h"
#include "library/copy/KivEntryDetailsCopy.h"
#include "library/copy/KivMeasureItemsCopy.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/framework/KivAlert.h"
#include "library/host/KivFrameRecords.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "plugins/ferry/Ferry.h"

namespace {

// The kinds that are the measure's as a whole: pasted from the first target staff only, and the only ones
// pasted onto an empty target measure when empty measures are skipped.
constexpr uint32_t kMeasureWideKinds =
    kMeasureItemWidth | kMeasureItemNoteSpacing | kMeasureItemMultimeasureRests | kMeasureItemExtraSpace;

// Whether a staff's measure holds a frame in some layer: from the document when the cache's view is
// current (or no cache is given), else from the cache. What is pasted rests on the answer: a holder the
// document keeps but the host doesn't give leaves a load error pending (and answers false).
bool HasMusic(uint16_t staff, uint16_t measure, KivEnigmaCache* cache) {
  if (staff == 0) return false;
  KivGfhold holder(static_cast<int16_t>(staff), static_cast<int16_t>(measure), 0);
  uint16_t hasTarget = 0;
  if (cache && !cache->IsSourceView())
    return holder.LoadFromCache(*cache, nullptr, &hasTarget) && holder.HasAnyFrame();
  if (holder.Load()) return holder.HasAnyFrame();
  if (holder.IsStored() && !KivException::IsPending())
    KivException::Raise(KivLoadEDataFailed("Ferry::MoveMeas", KivGfhold::kTag));
  return false;
}

// Whether the document is still open, and its part (when not the score) still there: looked up in the
// host's lists of open documents and of the document's parts (their ids need not follow one another).
bool SourceStillOpen(uint16_t document, int16_t part) {
  if (document == 0) return false;
  bool open = false;
  for (uint16_t next = FX_GetNextEnigmaDocument(0), steps = 0; next != 0 && steps < UINT16_MAX;
       next = FX_GetNextEnigmaDocument(next), ++steps)
    if (next == document) {
      open = true;
      break;
    }
  if (!open || part == 0) return open;
  if (part < 0) return false;
  KivCurrentDocument current(document);
  // The host's parts come in rising order; a part id that does not rise ends the walk.
  for (int16_t next = FX_GetNextPartID(0), before = 0; next > before; before = next, next = FX_GetNextPartID(static_cast<uint16_t>(next)))
    if (next == part) return true;
  return false;
}

// The places, in the measure's time, where an entry of some layer of the target's staff starts in the
// measure under the target cursor, in rising order.
std::vector<int32_t> MusicStartsAtCursor(KivRegion& target) {
  std::vector<int32_t> starts;
  const int16_t layers = FX_GetMaxLayers();
  for (int16_t layer = 0; layer < layers; ++layer) {
    const KivTGFPtr frame = target.GetCursorFrame(layer);
    for (int16_t i = 0; i < frame.EntryCount(); ++i)
      if (const EXENTRY* entry = frame.EntryRecord(i)) starts.push_back(frame.GlobalTime(entry->elapsed));
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

// The places of the target staff's music in the measure last read (MusicStartsAtCursor).
struct MusicPlaces {
  uint16_t measure = 0;
  std::vector<int32_t> starts;
};

// Moves the target cursor to the first place, at or after `from` (a time from the target's start), where an
// entry of the cursor slot's staff starts in some layer, and answers that place; the cursor is left invalid
// when there is none before the target's end. A measure's places are read when the cursor comes to it, and
// again with `reread` (the walk may have changed the time the music there takes).
int32_t NextMusicPlace(KivRegion& target, int32_t from, MusicPlaces& places, bool reread) {
  for (target.SeekCursor(from); target.CursorValid();) {
    const uint16_t measure = target.CursorMeasure();
    if (reread || places.measure != measure) {
      places.starts = MusicStartsAtCursor(target);
      places.measure = measure;
      reread = false;
    }
    const int32_t measureStart = target.CursorPosition();
    const auto at = std::lower_bound(places.starts.begin(), places.starts.end(), from - measureStart);
    if (at != places.starts.end()) {
      const int32_t place = measureStart + *at;
      // Music that overfills its measure starts past its end, on the next measure's time line.
      if (!target.SeekCursor(place) || target.CursorMeasure() == measure) return place;
      from = target.CursorPosition();
      continue;
    }
    if (!target.AdvanceCursor()) break;
    from = target.CursorPosition();
  }
  return from;
}

}  // namespace

uint16_t Ferry::Paste(HWND window) {
  if (!sourceSet_) {
    ShowDontShowAgainAlert(this, window, KivAlert::kMessage, IDS_FERRY_NO_SOURCE);
    return 0;
  }
  if (!ValidateSource(window)) return 0;
  if (!MoveEntry(config_.attributesOnly ? 0 : 1)) return 0;
  // The window's end deletes this object: nothing is touched after it.
  if (config_.closeAfterPasting && window) Close(window);
  return 1;
}

uint16_t Ferry::ValidateSource(HWND window) {
  if (!sourceSet_) {
    ClearSource();
    RefreshSourceText(window);
    return 0;
  }
  const uint16_t document = source_.DocumentId();
  const int16_t part = source_.PartId();
  if (!SourceStillOpen(document, part)) {
    ShowAlertMessageId(window, 0, IDS_FERRY_SOURCE_GONE);
    ClearSource();
    RefreshSourceText(window);
    return 0;
  }
  const uint16_t viewDocument = FX_GetCurrentEnigmaDocument();
  const int16_t viewPart = FX_GetCurrentPartID();
  char16_t text[kDescriptionUnits] = {};
  MakeViewCurrent(document, part);
  DescribeSourceRegion(source_, text, kDescriptionUnits, 0);
  MakeViewCurrent(viewDocument, viewPart);
  if (KivException::IsPending()) {
    if (KivException::Pending()->StringId() == IDS_KIV_ERR_LOAD_EDATA) {
      KivException::DiscardPending();
      ShowAlertMessageId(window, 0, IDS_FERRY_SOURCE_GONE);
    } else {
      KivException::ReportPending();
    }
    ClearSource();
    RefreshSourceText(window);
    return 0;
  }
  if (std::u16string_view(text) == std::u16string_view(snapshot_)) return 1;
  if (FX_GetNextPartID(0) > 0) {
    ShowAlertMessageId(window, 0, IDS_FERRY_VIEW_CHANGED);
    return 0;
  }
  RefreshSourceText(window);
  if (ShowDontShowAgainAlert(this, window, KivAlert::kYesNo, IDS_FERRY_SOURCE_CHANGED) == IDYES) return 1;
  ClearSource();
  RefreshSourceText(window);
  return 0;
}

struct Ferry::PasteStep {
  KivRegion& target;
  KivEnigmaCache& cache;
  int32_t total;
  uint16_t create;
  uint16_t layer;
  int32_t cycle;
  uint64_t kinds;  // of this pass
  uint16_t rebeamNeeded;
  // The second pass's kinds when it runs inside the first (FoldsSecondPass), else 0: each step lands them
  // after the first pass's kinds, on the target frames the step loaded.
  uint64_t laterKinds = 0;
  // The target's measure under the cursor as the step began: what the step writes lies there or after it.
  uint16_t writesFrom = 0;
};

// A target frame a step landed on, kept for the rest of the step: a measure's frame is loaded once a step,
// whichever of its walks and voices lands on it.
struct Ferry::LandedFrame {
  uint16_t measure = 0;
  KivTGFPtr frame;
  // Whether its staff lies in the target's slots (and its document is the target's).
  bool inside = false;
  // The time it filled as the walk came to it (only for the note values and tuplets, FitsMeasure).
  int32_t filled = 0;
};

uint16_t Ferry::MoveEntry(uint16_t create) {
  KivRegion target;
  if (!TargetFromSelection(target)) {
    ShowAlertMessageId(Window(), 0, IDS_FERRY_NO_TARGET);
    return 0;
  }
  if (!source_.LayerRestricted() && source_.IsSameAs(target)) return 1;

  const uint16_t viewDocument = FX_GetCurrentEnigmaDocument();
  const int16_t viewPart = FX_GetCurrentPartID();
  const uint16_t sourceDocument = source_.DocumentId();
  const int16_t sourcePart = source_.PartId();
  MakeViewCurrent(sourceDocument, sourcePart);
  source_.ClearCursor();
  const int32_t total = static_cast<int32_t>(std::clamp<int64_t>(source_.TotalDuration(), INT32_MIN, INT32_MAX));
  KivEnigmaCache cache(sourceDocument, static_cast<uint16_t>(sourcePart), 1);
  uint32_t measureKinds = MeasureItemMask(0);
  const bool layoutChanges = (measureKinds & kMeasureItemMultimeasureRests) != 0;
  chordsLeftOut_ = 0;
  if (sourceDocument != viewDocument || sourcePart != viewPart) {
    // A source whose frames can't be read is not pasted: the walk would read the target's view instead.
    if (!source_.LoadSourceCache()) {
      source_.FreeSourceCache();
      MakeViewCurrent(viewDocument, viewPart);
      ShowPendingError();
      ShowAlertMessageId(Window(), 0, IDS_FERRY_SOURCE_CACHE);
      return 0;
    }
    const uint64_t allKinds = EntryDetailMask(-1);
    // What is pasted is read from the cache: a source detail or item that could not be cached (a record the
    // host refused, a definition without its text) is not pasted as something else.
    const bool entriesCached = allKinds == 0 || source_.CacheSourceEntries(allKinds, cache);
    if (measureKinds & kMeasureItemChords) {
      ShowDontShowAgainAlert(this, Window(), KivAlert::kMessage, IDS_FERRY_NO_CHORDS);
      measureKinds &= ~static_cast<uint32_t>(kMeasureItemChords);
      chordsLeftOut_ = 1;
    }
    if (!source_.CacheSourceMeasures(measureKinds, cache) || !entriesCached || KivException::IsPending()) {
      source_.FreeSourceCache();
      MakeViewCurrent(viewDocument, viewPart);
      ShowPendingError();
      ShowAlertMessageId(Window(), 0, IDS_FERRY_SOURCE_CACHE);
      chordsLeftOut_ = 0;
      return 0;
    }
  } else {
    // The source's measure durations, read once: the source cursor steps through them for every target
    // staff, layer, pass and repeat.
    source_.CacheMeasureDurations();
  }

  MakeViewCurrent(viewDocument, viewPart);
  char16_t undo[kSnapshotUnits] = {};
  SettingsDescription(undo, kSnapshotUnits, target.Record(), 0);
  FX_StartFinaleEdit_UTF16(undo);

  bool failed = false;
  tiedLandings_.clear();
  if (config_.clearFirst && !ClearOrRelinkTarget(kClear, 0)) failed = true;
  if (!failed && total >= 1) {
    KivMassEdit massEdit(&target);
    // The target's measure durations, read once for the walk: the target cursor is sought for every source
    // entry that lands. Nothing the paste writes changes a measure's duration (measure attributes commit the
    // target measure's own record with only their field taken from the source; entry details go to frames
    // and the entries' own records), so the durations hold until the paste ends.
    target.CacheMeasureDurations();
    const uint64_t entryKinds = EntryDetailMask(-1);
    const int16_t layers = FX_GetMaxLayers();
    const uint16_t firstSlot = std::min(target.startSlot, target.endSlot);
    const uint16_t lastSlot = std::max(target.startSlot, target.endSlot);
    const bool twoPasses = config_.tuplets || config_.rhythmicValues ||
                           (MeasureItemMask(0) & kMeasureItemBeatCharts) != 0;
    const bool folded = twoPasses && FoldsSecondPass(target, sourceDocument != viewDocument || sourcePart != viewPart);
    for (uint16_t pass = 0; pass <= 1 && !failed; ++pass) {
      pass_ = pass;
      if (pass == 1 && (!twoPasses || folded)) break;
      PasteStep step{target, cache, total, create, 0, 0, EntryDetailMask(static_cast<int16_t>(pass)), 0};
      if (folded) step.laterKinds = EntryDetailMask(1);
      for (uint32_t slot = firstSlot; slot <= lastSlot && !failed; ++slot) {
        bool firstLayer = true;
        for (int16_t layer = 0; layer < layers && !failed; ++layer) {
          if (!FX_GetShowLayer(static_cast<uint16_t>(layer))) continue;
          if (entryKinds == 0 && !firstLayer) break;
          const uint16_t sourceSlot = SourceSlot(target, static_cast<uint16_t>(slot));
          target.SetCursor(static_cast<uint16_t>(slot), target.startMeas, -target.startPos);
          source_.SetCursor(sourceSlot, source_.startMeas, -source_.startPos);
          step.layer = static_cast<uint16_t>(layer);
          step.cycle = 0;
          // A source of one place (a note selected alone, a click) lasts one EDU: laid down again after each
          // EDU, it would land its measure-attached items on every EDU of the target (thousands to a
          // measure, each copy looking through those made before it) and load a target frame at each, while
          // its entry's details reach only the entries that start where it lands. It is laid down where the
          // target starts, then only where an entry of the target's staff (in some layer) starts.
          MusicPlaces places;
          while (source_.CursorValid() && target.CursorValid()) {
            // What the step writes lies in the target's measure under the cursor or after it (an item's end
            // may reach further): the source frames kept from there on are read again after each write.
            const uint16_t writesFrom = target.CursorMeasure();
            if (firstLayer && !MoveMeas(source_, total, target,
                                        source_.CursorPosition() - target.CursorPosition() + step.cycle, create,
                                        cache))
              failed = true;
            if (firstLayer) ForgetSourceFrames(writesFrom);
            step.writesFrom = writesFrom;
            if (entryKinds != 0 && !failed && !PasteEntries(step)) failed = true;
            ForgetSourceFrames(writesFrom);
            const uint16_t measure = target.CursorValid() ? target.CursorMeasure() : target.endMeas;
            if (!massEdit.Progress(entryKinds != 0 ? 1 : 4, target.SlotToInst(static_cast<uint16_t>(slot)), measure,
                                   entryKinds != 0 ? layer : -1))
              failed = true;
            if (failed) break;
            if (source_.AdvanceCursor()) {
              target.SeekCursor(std::max(0, source_.CursorPosition() + step.cycle));
            } else {
              // The source's span is laid down again after the last one.
              step.cycle += total;
              source_.SetCursor(sourceSlot, source_.startMeas, -source_.startPos);
              if (total == 1) {
                // The places read again when the step may have changed the time the music takes.
                step.cycle = NextMusicPlace(target, step.cycle, places,
                                            ((step.kinds | step.laterKinds) & kTimeKinds) != 0);
              } else {
                target.SeekCursor(step.cycle);
              }
            }
          }
          firstLayer = false;
        }
      }
      // The host rebeams frames of its own choosing (with the second pass folded in, after it: nothing it
      // pasted is something a rebeam changes).
      if (!failed && step.rebeamNeeded && config_.rebeam) {
        sourceFrames_.clear();
        RebeamRegion(target);
      }
    }
    sourceFrames_.clear();
    pass_ = 0;
    // A failed step fails the paste, whatever the error it left says; an error that asks to abort fails a
    // walk that went through.
    if (KivException::IsPending() && KivException::ReportPending()) failed = true;
    if (!failed && !MendPastedTies()) failed = true;
    tiedLandings_.clear();
    massEdit.End(failed ? 1 : 0);
    if (!failed) {
      if (layoutChanges) FX_UpdateLayout(1, 0);
      EREGION redraw = target.Record();
      FX_RedrawMusic(&redraw);
    }
  }
  if (config_.lyrics) FX_ExecuteMenuItem(kUpdateLyricsCommand);
  MakeViewCurrent(viewDocument, viewPart);
  // Whatever is still pending is shown now, so that it neither blocks nor turns up in a later command.
  if (KivException::IsPending() && KivException::ReportPending()) failed = true;
  if (!failed) {
    FX_EndFinaleEdit();
  } else {
    FX_CancelFinaleEdit();
  }
  MakeViewCurrent(viewDocument, viewPart);
  source_.FreeSourceCache();
  chordsLeftOut_ = 0;
  return failed ? 0 : 1;
}

uint16_t Ferry::SourceSlot(const KivRegion& target, uint16_t targetSlot) const {
  const int32_t sources = std::abs(static_cast<int32_t>(source_.endSlot) - source_.startSlot) + 1;
  const int32_t step = source_.endSlot >= source_.startSlot ? 1 : -1;
  const uint16_t firstSlot = std::min(target.startSlot, target.endSlot);
  return static_cast<uint16_t>(source_.startSlot + step * (static_cast<int32_t>(targetSlot - firstSlot) % sources));
}

bool Ferry::FoldsSecondPass(const KivRegion& target, bool sourceCached) const {
  // The passes split the note values and tuplets from the rest, not the beat charts alone, and the second
  // pastes again no beat chart.
  if (!config_.tuplets && !config_.rhythmicValues) return false;
  if (config_.beatCharts) return false;
  // Details an entry keeps to itself: its records and its own bits, in its own frame. A beam or stem
  // detail would be pasted before the rebeam the first pass asks for instead of after it; a tie, a shape
  // or a lyric reaches other entries and frames; a position adjustment writes the measure.
  constexpr uint64_t kEntryOwnKinds =
      kEntryDetailArticulations | kEntryDetailAccidentals | kEntryDetailNoteheads | kEntryDetailDots;
  if ((EntryDetailMask(1) & ~kEntryOwnKinds) != 0) return false;
  // The first pass changes the time of the target's entries, and a step of the second pass reads its source
  // entries' times before the later steps of the first have run: none of them may write those.
  if (sourceCached) return true;
  if (source_.endMeas < target.startMeas || target.endMeas < source_.startMeas) return true;
  // Slots name the same staves only in the same staff list.
  if (source_.startList != target.startList || source_.endList != target.endList) return false;
  const uint16_t firstSlot = std::min(target.startSlot, target.endSlot);
  const uint16_t lastSlot = std::max(target.startSlot, target.endSlot);
  if (std::max(source_.startSlot, source_.endSlot) < firstSlot || std::min(source_.startSlot, source_.endSlot) > lastSlot)
    return true;
  // Each target staff takes its own staff (every layer its own layer), and the target starts no earlier than
  // the source: a step writes where later steps read, or what it reads itself.
  if (source_.LayerRestricted() || target.LayerRestricted()) return false;
  for (uint32_t slot = firstSlot; slot <= lastSlot; ++slot)
    if (SourceSlot(target, static_cast<uint16_t>(slot)) != slot) return false;
  return target.startMeas > source_.startMeas ||
         (target.startMeas == source_.startMeas && target.startPos >= source_.startPos);
}

uint16_t Ferry::PasteEntries(PasteStep& step) {
  // Nothing of the entries in this pass: the measure items alone.
  if (step.kinds == 0 && step.laterKinds == 0) return 1;
  KivRegion& target = step.target;
  const uint16_t cursorSlot = target.CursorSlot();
  const uint16_t cursorMeasure = target.CursorMeasure();
  const int32_t cursorPosition = target.CursorPosition();
  std::vector<LandedFrame> landed;
  if (step.kinds != 0 && !LandEntries(step, step.kinds, landed)) return 0;
  if (step.laterKinds == 0) return 1;
  // The second pass's kinds, on the step's music as the first left it: the source frames it may have
  // written are read again, and the target cursor walks again from where the step began.
  ForgetSourceFrames(step.writesFrom);
  target.SetCursor(cursorSlot, cursorMeasure, cursorPosition);
  return LandEntries(step, step.laterKinds, landed);
}

uint16_t Ferry::LandEntries(PasteStep& step, uint64_t kinds, std::vector<LandedFrame>& landed) {
  KivTGFPtr frame = SourceFrame(static_cast<int16_t>(step.layer));
  const int16_t count = frame.EntryCount();
  const uint16_t sourceDocument = source_.DocumentId();
  KivRegion& target = step.target;
  const uint16_t firstSlot = std::min(target.startSlot, target.endSlot);
  const uint16_t lastSlot = std::max(target.startSlot, target.endSlot);
  // The target frame under the target cursor: every entry of it is found, changed and saved in the one
  // frame the step loaded for its measure. Note values and tuplets pasted onto a stretch of a measure may
  // make its music longer, and music never runs past its measure's end: the time the frame filled as the
  // walk came to it is what a change is held to.
  LandedFrame* at = nullptr;
  for (int16_t index = 0; index < count; ++index) {
    KivEntryPtr entry = frame.EntryAt(index);
    if (entry.IsEmpty() || entry.DocumentId() != sourceDocument ||
        !source_.HoldsTime(entry.MeasureNumber(), entry.GlobalElapsed()))
      continue;
    const int64_t offset = int64_t{source_.CursorPosition()} + entry.GlobalElapsed() + step.cycle;
    if (offset > INT32_MAX) continue;
    // Past the end of the target's last measure: this entry lands nowhere, but a later one of the frame may
    // still land inside (the second voice follows the first, from its own start). The cursor stays where
    // it stood.
    const uint16_t cursorSlot = target.CursorSlot();
    const uint16_t cursorMeasure = target.CursorMeasure();
    const int32_t cursorPosition = target.CursorPosition();
    if (!target.SeekCursor(static_cast<int32_t>(std::max<int64_t>(offset, 0)))) {
      target.SetCursor(cursorSlot, cursorMeasure, cursorPosition);
      continue;
    }
    // Before the target's start nothing lies inside it.
    if (offset < 0) continue;
    if (at == nullptr || at->measure != target.CursorMeasure()) {
      const uint16_t measure = target.CursorMeasure();
      // Without a second walk to come, only the frame under the cursor is kept: what the kinds write may
      // reach another frame of the step (the end of a shape, a tie's other note), which is read again.
      if (step.laterKinds == 0) {
        at = nullptr;
        landed.clear();
      }
      const auto kept = std::find_if(landed.begin(), landed.end(),
                                     [measure](const LandedFrame& frame) { return frame.measure == measure; });
      const bool cameBack = kept != landed.end() && kept->frame.Frame() != nullptr;
      if (kept == landed.end()) {
        landed.emplace_back();
        landed.back().measure = measure;
        at = &landed.back();
      } else {
        at = &*kept;
      }
      if (cameBack) {
        // Its time is taken again: the walk may have changed it since (a second voice comes back to it).
        if (at->inside && (kinds & kTimeKinds)) at->filled = at->frame.Duration();
      } else {
        // A frame the host didn't give is asked for again when the walk comes back to its measure.
        at->frame = target.GetCursorFrame(static_cast<int16_t>(step.layer));
        const uint16_t slot = at->frame.Frame() ? target.InstToSlot(at->frame.StaffId()) : 0;
        at->inside = at->frame.Frame() && at->frame.DocumentId() == target.DocumentId() && slot >= firstSlot &&
                     slot <= lastSlot;
        at->filled = at->inside && (kinds & kTimeKinds) ? at->frame.Duration() : 0;
      }
    }
    if (!at->inside) continue;
    KivTGFPtr& onto = at->frame;
    const uint16_t voice = (entry.Flags() & kEntryVoice2) ? 1 : 0;
    const int16_t found = onto.FindCorrespondingEntry(static_cast<int32_t>(offset - target.CursorPosition()),
                                                      entry.Bit23RunValue(), static_cast<int16_t>(voice), 0);
    if (found < 0) continue;
    KivEntryPtr landing = onto.EntryAt(found);
    if (!target.HoldsTime(landing.MeasureNumber(), landing.GlobalElapsed())) continue;
    entry.SetRegion(&source_);
    if (step.cache.HasItems()) entry.SetCache(&step.cache);
    landing.SetRegion(&target);
    uint16_t changed = 0;
    if (!CopyEntryDetails(landing, kinds, entry, step.create, config_.createNewDefinitions, &step.rebeamNeeded,
                          &changed, config_.clearIfSourceMissing))
      return 0;
    if (!changed) continue;
    if ((kinds & (kEntryDetailTieStarts | kEntryDetailTieEnds)) && !(kinds & kEntryDetailTieAlterationsOnly))
      tiedLandings_.insert({landing.StaffId(), landing.MeasureNumber(), landing.LayerIndex(), landing.EntryNumber()});
    if ((kinds & kTimeKinds) && !FitsMeasure(onto, at->filled)) return 0;
    // A frame of another document than the current one is refused by SaveTGF with its own error.
    const bool current = FX_GetCurrentEnigmaDocument() == onto.DocumentId();
    if (onto.SaveTGF()) continue;
    if (current) KivException::Raise(KivSaveEDataFailed("Ferry::MoveEntry", KivTGFPtr::kSaveFailureTag));
    KivException::ReportPending();
    return 0;
  }
  return 1;
}

KivTGFPtr Ferry::SourceFrame(int16_t layer) {
  if (source_.HasCachedFrames() || !source_.CursorValid()) return source_.GetCursorFrame(layer);
  const auto key = std::make_tuple(source_.CursorSlot(), source_.CursorMeasure(), layer);
  auto kept = sourceFrames_.find(key);
  if (kept == sourceFrames_.end()) {
    auto frame = std::make_unique<KivTGFPtr>(source_.GetCursorFrame(layer));
    // A frame the host didn't give is asked for again next time.
    if (!frame->Frame()) return KivTGFPtr();
    kept = sourceFrames_.emplace(key, std::move(frame)).first;
  }
  return kept->second->Shared();
}

void Ferry::ForgetSourceFrames(uint16_t fromMeasure) {
  for (auto kept = sourceFrames_.begin(); kept != sourceFrames_.end();)
    kept = std::get<1>(kept->first) >= fromMeasure ? sourceFrames_.erase(kept) : std::next(kept);
}

uint16_t Ferry::MoveMeas(KivRegion& source, int32_t total, KivRegion& target, int32_t offset, uint16_t create,
                         KivEnigmaCache& cache) {
  const bool onFirstSlot = target.CursorSlot() == target.startSlot;
  uint32_t filter = ~0u;
  const bool pending = KivException::IsPending();
  if (config_.skipEmptyMeasures &&
      HasMusic(source.SlotToInst(source.CursorSlot()), source.CursorMeasure(), &cache) &&
      !HasMusic(target.SlotToInst(target.CursorSlot()), target.CursorMeasure(), nullptr))
    filter = onFirstSlot ? kMeasureWideKinds : 0;
  if (!pending && KivException::IsPending()) return 0;
  uint32_t kinds = MeasureItemMask(static_cast<int16_t>(pass_)) & filter;
  if (!onFirstSlot) kinds &= ~kMeasureWideKinds;
  if (chordsLeftOut_) kinds &= ~static_cast<uint32_t>(kMeasureItemChords);
  if (kinds == 0) return 1;
  const uint16_t number = target.CursorMeasure();
  KivMeas measure(static_cast<int16_t>(number), false);
  if (number >= 65535 || !measure.Load()) {
    KivException::Raise(KivLoadEDataFailed("Ferry::MoveMeas", KivTag("SMOS")));
    return 0;
  }
  const int32_t window = config_.matchWithin && config_.matchWindow < total ? config_.matchWindow : 0;
  return CopyMeasureItems(measure, kinds, source, target, &cache, offset, window, create,
                          static_cast<int16_t>(config_.createNewDefinitions));
}
