// Add Arpeggiated Ties and Add "Laissez vibrer" Ties: curves that look like ties where Finale's ties can't
// go. Arpeggiated ties join each note to the same pitch in the next entry (grace notes get real ties, other
// notes slurs shaped like ties); laissez-vibrer ties leave each note and end in the air, or, when the
// selection holds no note to start from, run from the notes sounding into it across each of its barlines.
// The curves are slurs attached to beats, made in the score.
//
// Running a command again replaces its slurs: before the first slur of a kind is made for an entry (or a
// staff measure), the slurs of the same kind with the same two ends are deleted. The slurs that may be
// replaced are read once per measure, from the measure's links, when first needed.
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivStepMemo.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivRecordWords.h"
#include "library/enigma/KivTiePrefs.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivFrameSearch.h"
#include "library/notes/KivNotePtr.h"
#include "library/regions/KivRegion.h"
#include "library/shapes/KivSmartShape.h"
#include "library/notes/KivTie.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivSmartShapeLinkIndex.h"
#include "library/measures/KivSmartShapeMeasSimple.h"
#include "library/layout/KivMetricsCache.h"
#include "plugins/omnibus/Omnibus.h"

namespace {

constexpr char kArpeggiatedContext[] =
    "short __cdecl Omnibus::ProcessEntryForArpeggiatedTies(class EXTGF2005a *,class EXENTRY *,short *)";
constexpr char kLaissezVibrerContext[] =
    "short __cdecl Omnibus::ProcessEntryForLaissezVibrer(class EXTGF2005a *,class EXENTRY *,short *)";
constexpr char kMeasureContext[] =
    "short __cdecl Omnibus::ProcessMeas(const short,const short,const short,const unsigned short)";
constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;
constexpr int32_t kEntryNoteFlag = 0x40000000;
constexpr uint32_t kSecondVoice = 0x10000000;
constexpr int16_t kSlurBelow = 0;
constexpr int16_t kSlurAbove = 1;

// A slur's kind and ends as stored: type, start staff, measure and position, end staff, measure and position.
using SlurKey = std::array<int32_t, 7>;

SlurKey KeyOf(const EDTSmartShape& shape) {
  return {shape.type,
          shape.startStaff,
          shape.startMeasure,
          static_cast<int32_t>(shape.start),
          shape.endStaff,
          shape.endMeasure,
          static_cast<int32_t>(shape.end)};
}

// A new tie-like slur of the type (1 above, 0 below) between two places.
KivSmartShape NewSlur(int16_t type, uint16_t startStaff, uint16_t startMeasure, int32_t startPosition,
                      uint16_t endStaff, uint16_t endMeasure, int32_t endPosition) {
  KivSmartShape slur(-1);
  slur.InitializeForType(type);
  EDTSmartShape& record = slur.Record();
  record.startStaff = static_cast<int16_t>(startStaff);
  record.startMeasure = static_cast<int16_t>(startMeasure);
  slur.SetStartPosToStaffTime(startPosition);
  record.endStaff = static_cast<int16_t>(endStaff);
  record.endMeasure = static_cast<int16_t>(endMeasure);
  slur.SetEndPosToStaffTime(endPosition);
  return slur;
}

// The curve of a tie: the pieces at system breaks as the tie preferences draw a tie's. The preferences are
// read once per call, when its first curve needs them.
class TieContour {
 public:
  explicit TieContour(const char* context) : context_(context) {}
  // False, with a load error pending, when the preferences can't be read.
  bool Apply(KivSmartShape& slur, int16_t startY) {
    if (!loaded_) {
      if (!prefs_.Load()) {
        KivException::Raise(KivLoadEDataFailed(context_, prefs_.Tag()));
        return false;
      }
      loaded_ = true;
    }
    EDTSmartShape& record = slur.Record();
    record.startBreak.x = prefs_.Record().systemBreakEndX;
    record.startBreak.y = static_cast<int16_t>(startY - slur.StartYForSegment());
    record.endBreak.x =
        static_cast<int16_t>(prefs_.Record().tieEndStartX - static_cast<int16_t>(KivDataWord(prefs_, 0)));
    const uint32_t direction = slur.Direction();
    const uint16_t flags = direction == 1 ? 0x4200 : direction == 2 ? 0x4100 : 0x4000;
    if (record.startBreak.flags == 0) record.startBreak.flags = flags;
    if (record.endBreak.flags == 0) record.endBreak.flags = flags;
    slur.SetStartYForSegment(startY);
    return true;
  }

 private:
  const char* context_;
  KivTiePrefs prefs_;
  bool loaded_ = false;
};

// The metrics of the entries the steps of a run place slurs at, each asked of the host once, when first
// needed. A step's metrics stay for the next step (the entry a slur ends at is the next step's entry, whose
// slurs start there) and go after it; a grace note tied by the run drops them all (its frames are saved).
class StepMetrics {
 public:
  const KivEntryMetrics& Of(const KivEntryPtr& entry) {
    const Key key{entry.DocumentId(), entry.StaffId(), entry.MeasureNumber(), entry.EntryNumber()};
    auto found = current_.find(key);
    if (found != current_.end()) return *found->second;
    auto before = previous_.find(key);
    if (before != previous_.end()) {
      found = current_.emplace(key, std::move(before->second)).first;
      previous_.erase(before);
      return *found->second;
    }
    return *current_.emplace(key, std::make_unique<KivEntryMetrics>(entry)).first->second;
  }
  // A step begins: what the step before it asked is kept for it, what the one before that asked goes.
  void NextStep() {
    previous_ = std::move(current_);
    current_.clear();
  }
  void Drop() {
    previous_.clear();
    current_.clear();
  }

 private:
  using Key = std::tuple<uint16_t, uint16_t, uint16_t, uint32_t>;
  std::map<Key, std::unique_ptr<KivEntryMetrics>> current_;
  std::map<Key, std::unique_ptr<KivEntryMetrics>> previous_;
};

// The record is packed: its fields are compared by value.
bool SameRegion(const EREGION& a, const EREGION& b) {
  const int32_t aStart = a.startPos, bStart = b.startPos, aEnd = a.endPos, bEnd = b.endPos;
  return a.startList == b.startList && a.startSlot == b.startSlot && a.startMeas == b.startMeas &&
         aStart == bStart && a.endList == b.endList && a.endSlot == b.endSlot && a.endMeas == b.endMeas &&
         aEnd == bEnd;
}

// How far the arpeggiated search reaches: one EDU past the region's end, or the start of the next measure
// from its end.
KivRegion ArpeggioReach(const EREGION& region) {
  KivRegion search;
  search.Assign(&region);
  if (search.endPos != kEndOfMeasure) ++search.endPos;
  const uint16_t lastMeasure = KivDoc().LastMeasure();
  if (search.endPos >= KivDoc().GetMeasureDuration(static_cast<uint16_t>(search.endMeas), 0) &&
      search.endMeas < lastMeasure) {
    ++search.endMeas;
    search.endPos = 0;
  }
  return search;
}

}  // namespace

// What a run of a tie command keeps from step to step: the slurs it may replace, by the measure they start
// in, and the index through which it finds the measures' links (each measure's links read once, whatever
// number of slurs it holds); the entries' metrics (StepMetrics); the reach of the arpeggiated search,
// worked out once for the region and document it was asked for.
struct Omnibus::TieSlurs {
  std::map<int16_t, std::vector<std::pair<SlurKey, int16_t>>> byMeasure;
  KivSmartShapeLinkIndex links;
  StepMetrics metrics;
  std::optional<std::tuple<uint16_t, EREGION, KivRegion>> reach;

  const KivRegion& Reach(uint16_t document, const EREGION& region) {
    if (!reach || std::get<0>(*reach) != document || !SameRegion(std::get<1>(*reach), region))
      reach.emplace(document, region, ArpeggioReach(region));
    return std::get<2>(*reach);
  }

  // Deletes the measure-attached slurs of the new slur's kind and ends; 0 (error pending) when a delete
  // failed.
  uint16_t Replace(const KivSmartShape& slur) {
    const EDTSmartShape& record = slur.Record();
    auto [at, added] = byMeasure.try_emplace(record.startMeasure);
    if (added) {
      const std::vector<uint16_t> shapes = links.ShapesIn(record.startMeasure);
      for (const uint16_t number : shapes) {
        // The record alone: its centre shapes would cost a read of every link of its measures.
        KivSmartShape found;
        found.SetCmper1(static_cast<int16_t>(number));
        if (!found.LoadRecordOnly() || found.IsEntryAttached()) continue;
        if (found.Type() != kSlurBelow && found.Type() != kSlurAbove) continue;
        if (found.Record().startMeasure != record.startMeasure) continue;
        at->second.emplace_back(KeyOf(found.Record()), static_cast<int16_t>(number));
      }
    }
    const SlurKey key = KeyOf(record);
    auto& slurs = at->second;
    for (auto it = slurs.begin(); it != slurs.end();) {
      if (it->first != key) {
        ++it;
        continue;
      }
      if (!Delete(it->second, key)) return 0;
      it = slurs.erase(it);
    }
    return 1;
  }

  // Deletes the slur when it still has the kind and ends; 0 (error pending) when that failed.
  uint16_t Delete(int16_t number, const SlurKey& key) {
    KivSmartShape old(-1, &links);
    old.SetCmper1(number);
    if (!old.Load() || KeyOf(old.Record()) != key) return 1;
    return old.Delete() ? 1 : 0;
  }
};

// The kinds of slur one call has made: the first of each kind replaces the old ones.
class Omnibus::SlurGuard {
 public:
  explicit SlurGuard(TieSlurs* slurs) : slurs_(slurs) {}
  uint16_t Before(const KivSmartShape& slur) {
    if (!slurs_ || !made_.insert(slur.Type()).second) return 1;
    return slurs_->Replace(slur);
  }

 private:
  TieSlurs* slurs_;
  std::set<int16_t> made_;
};

uint16_t Omnibus::RunTieWalks(bool laissezVibrer) {
  // The run writes slurs, and ties in frames (a frame saved drops what is kept): the beam groups and the
  // staves' voicing hold from step to step.
  const KivStepMemo::Scope steps;
  TieSlurs slurs;
  tieSlurs_ = &slurs;
  laissezVibrerDone_ = 0;
  uint16_t result = WalkEntriesInCommandEdit();
  if (laissezVibrer && result && !KivException::IsPending() && !Cancelled() && !laissezVibrerDone_) {
    KivDriverArguments measures;
    measures.mode = 0;
    measures.layerProgress = 0;
    result = WalkInCommandEdit(measures);
  }
  tieSlurs_ = nullptr;
  return Succeeded(result);
}

uint16_t Omnibus::ArpeggiatedTies() {
  return RunTieWalks(false);
}

uint16_t Omnibus::LaissezVibrerTies() {
  return RunTieWalks(true);
}

uint16_t Omnibus::ProcessEntryForArpeggiatedTies(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified) {
  if (!frame || !entry || !(entry->flags & kEntryNote)) return 1;
  KivEntryPtr from = WalkEntry(frame, entry);
  if (from.IsEmpty()) return 1;
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  std::optional<KivRegion> own;
  const KivRegion& search =
      tieSlurs_ ? tieSlurs_->Reach(document, region_) : own.emplace(ArpeggioReach(region_));
  const uint16_t lowSlot = static_cast<uint16_t>(std::min(search.startSlot, search.endSlot));
  const uint16_t highSlot = static_cast<uint16_t>(std::max(search.startSlot, search.endSlot));
  const uint16_t view = KivTie::CurrentViewWord();

  SlurGuard guard(tieSlurs_);
  TieContour contour(kArpeggiatedContext);
  StepMetrics ownMetrics;
  StepMetrics& metrics = tieSlurs_ ? tieSlurs_->metrics : ownMetrics;
  metrics.NextStep();
  int32_t stem = 0;  // the stem direction of the entry's beam group, asked when the first slur needs it
  for (int16_t n = 0; n < std::min<int16_t>(entry->noteCount, 12); ++n) {
    KivNotePtr note(from, n);
    EXNOTE* record = note.Note();
    if (!record || (record->flags & kNoteTieStart)) continue;
    KivNotePtr target;
    note.FindTiedToNote(target, 1);
    EXNOTE* reached = target.Note();
    if (!reached || target.DocumentId() != document) continue;
    const uint16_t slot = search.InstToSlot(target.StaffId());
    if (slot < lowSlot || slot > highSlot) continue;
    const int32_t measure = target.MeasureNumber();
    const int32_t position = target.GlobalElapsed();
    if (measure < search.startMeas || (measure == search.startMeas && position < search.startPos)) continue;
    if (measure > search.endMeas || (measure == search.endMeas && position > search.endPos)) continue;

    if (entry->flags & kEntryGrace) {
      record->flags |= kNoteTieStart;
      reached->flags |= kNoteTieEnd;
      metrics.Drop();
      if (target.Frame() != frame && !target.SaveTGF()) {
        if (!KivException::IsPending())
          KivException::Raise(KivSaveEDataFailed(kArpeggiatedContext, KivTGFPtr::kSaveFailureTag));
        return 0;
      }
      if (modified) *modified = 1;
      continue;
    }

    KivTie tie(note, 0);
    if (stem == 0) stem = from.BeamStemDirection();
    const int32_t direction = tie.Direction();
    const int16_t type = stem == 1   ? (direction == 1 ? kSlurAbove : kSlurBelow)
                         : stem == 2 ? (direction == 2 ? kSlurBelow : kSlurAbove)
                                     : kSlurAbove;
    KivSmartShape slur = NewSlur(type, note.DisplayStaff(), from.MeasureNumber(), from.GlobalElapsed(),
                                 target.DisplayStaff(), static_cast<uint16_t>(measure), position);
    if (!guard.Before(slur)) return 0;
    const int32_t d = type == kSlurAbove ? 1 : 2;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    tie.EndpointPosition(&x1, &y1, d, view, metrics.Of(from));
    KivTie(target, 1).EndpointPosition(&x2, &y2, d, view, metrics.Of(target));
    slur.SetEndpointOffsets(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                            static_cast<int16_t>(y1));
    if (!contour.Apply(slur, static_cast<int16_t>(y1))) return 0;
    if (!slur.Commit()) {
      KivException::Raise(KivCreateEDataFailed(kArpeggiatedContext, slur.Tag()));
      return 0;
    }
  }
  return 1;
}

uint16_t Omnibus::ProcessEntryForLaissezVibrer(EXTGF2005a* frame, EXENTRY* entry, uint16_t*) {
  if (!frame || !entry || !(entry->flags & kEntryNote) || (entry->flags & kEntryGrace)) return 1;
  KivEntryPtr from = WalkEntry(frame, entry);
  if (from.IsEmpty()) return 1;

  // How far the slur reaches: past the entry's right edge by 48, from its reference edge.
  const bool errorBefore = KivException::IsPending();
  const KivEntryMetrics metrics(from);
  if (!metrics.IsLoaded()) return PassOverUndrawn(errorBefore) ? 1 : 0;
  const double f = metrics.Scale() / 10000.0;
  // Metrics without a scale can't be brought to the page: the entry is passed over.
  if (metrics.Scale() == 0) return 1;
  const EMetricsRect r1 = metrics.Record().header.heads;
  const EMetricsRect r2 = metrics.Record().header.stem;
  const int32_t right = KivRoundHalfAway((r1.right > r2.right ? r1.right : r2.right) / f);
  const auto reference = static_cast<int16_t>(r1.top <= r2.top && r1.bottom < r2.bottom ? r1.left : r2.left);
  const int32_t endX = right - KivRoundHalfAway(reference / f) + 48;
  const uint16_t view = KivTie::CurrentViewWord();

  SlurGuard guard(tieSlurs_);
  for (int16_t n = 0; n < std::min<int16_t>(entry->noteCount, 12); ++n) {
    KivNotePtr note(from, n);
    const EXNOTE* record = note.Note();
    if (!record || (record->flags & kNoteTieStart)) continue;
    KivTie tie(note, 0);
    const int16_t type = tie.Direction() == 1 ? kSlurAbove : kSlurBelow;
    const uint16_t staff = note.DisplayStaff();
    KivSmartShape slur = NewSlur(type, staff, from.MeasureNumber(), from.GlobalElapsed(), staff,
                                 from.MeasureNumber(), from.GlobalElapsed());
    if (!guard.Before(slur)) return 0;
    int32_t x = 0, y = 0;
    tie.EndpointPosition(&x, &y, type == kSlurAbove ? 1 : 2, view, metrics);
    slur.SetEndpointOffsets(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(endX),
                            static_cast<int16_t>(y));
    if (!slur.Commit()) {
      KivException::Raise(KivCreateEDataFailed(kLaissezVibrerContext, slur.Tag()));
      return 0;
    }
    laissezVibrerDone_ = 1;
  }
  return 1;
}

uint16_t Omnibus::ProcessMeasForLaissezVibrer(uint16_t staff, uint16_t measure) {
  const auto first = static_cast<int16_t>(region_.startMeas);
  const auto last = static_cast<int16_t>(region_.endMeas);
  const auto m = static_cast<int16_t>(measure);
  if (m > first && m >= last) return 1;
  const int32_t startPos = region_.startPos;
  const int32_t endPos = region_.endPos;

  // The latest note sounding into the selection, on any shown layer: it bounds the search of each layer.
  const KivMeas start(first);
  int16_t bound = 0;
  int32_t time = 0;
  if (!FindLastEntryBefore(start, staff, static_cast<uint32_t>(startPos), -1, 1, &bound, &time)) return 1;

  const KivDoc doc;
  const int32_t duration = doc.GetMeasureDuration(measure, 0);
  const bool span = quickRun_ || first == last;
  const int32_t p =
      span ? duration - (doc.GetMeasureDuration(static_cast<uint16_t>(first), 0) - startPos) : duration;
  const auto endMeasure = static_cast<uint16_t>(std::min<int32_t>(m + 1, last));
  // A selection that runs to the end of its last measure ends there: the slur ends at that measure's end
  // (read as it stands, the end would lie past every measure and no slur would be drawn).
  const bool toMeasureEnd = endPos == kEndOfMeasure;
  const int32_t q = !span ? 0 : toMeasureEnd ? doc.GetMeasureDuration(endMeasure, 0) : endPos + 1;
  if (p < 0 || (!toMeasureEnd && duration < q)) return 1;
  int16_t startX = 0;
  if (!span) {
    const KivMeas here(m);
    const KivMeas next(static_cast<int16_t>(endMeasure));
    startX = static_cast<int16_t>(here.TotalBackSpaceExtra() - next.TotalFrontSpaceExtra());
  }
  const uint16_t view = KivTie::CurrentViewWord();

  SlurGuard guard(tieSlurs_);
  TieContour contour(kMeasureContext);
  const uint16_t layers = FX_GetMaxLayers();
  for (uint16_t layer = 0; layer < layers; ++layer) {
    if (!FX_GetShowLayer(layer)) continue;
    int16_t found = 0;
    int32_t at = 0;
    if (!FindLastEntryBefore(start, staff, static_cast<uint32_t>(startPos), static_cast<int16_t>(layer),
                             bound, &found, &at))
      continue;
    const KivTGFPtr frame(staff, static_cast<uint16_t>(found), layer);
    // The note of each voice that sounds into the selection (a second voice only when the layer has one).
    std::vector<int16_t> sounding;
    for (const uint16_t voice : {0, 1}) {
      const int16_t index = frame.FindCorrespondingEntry(at, 0, static_cast<int16_t>(voice), 1);
      if (index < 0) continue;
      const EXENTRY* held = frame.EntryRecord(index);
      if (!(held->flags & kEntryNote) || ((held->flags & kSecondVoice) != 0) != (voice == 1)) continue;
      sounding.push_back(index);
    }
    for (const int16_t index : sounding) {
      const KivEntryPtr held = frame.EntryAt(index);
      for (int16_t n = 0; n < std::min<int16_t>(held.Entry()->noteCount, 12); ++n) {
        KivNotePtr note(held, n);
        if (!note.Note()) continue;
        KivTie tie(note, 0);
        const int32_t direction = tie.Direction();
        const int16_t type = direction == 1 ? kSlurAbove : kSlurBelow;
        const uint16_t shown = note.DisplayStaff();
        KivSmartShape slur = NewSlur(type, shown, measure, p, shown, endMeasure, q);
        if (!guard.Before(slur)) return 0;
        int32_t x = 0, y = 0;
        tie.EndpointPosition(&x, &y, direction, view);
        slur.SetEndpointOffsets(startX, static_cast<int16_t>(y), 0, static_cast<int16_t>(y));
        if (!contour.Apply(slur, static_cast<int16_t>(y))) return 0;
        if (!slur.Commit()) {
          KivException::Raise(KivCreateEDataFailed(kMeasureContext, slur.Tag()));
          return 0;
        }
      }
    }
  }
  return 1;
}
