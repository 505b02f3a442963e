// Warble's work on one grace note of the walk: its main note, the resets, its parentheses, and its place
// after the main note.
#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "library/base/KivErrors.h"
#include "library/base/KivStepMemo.h"
#include "library/measures/KivTextExpression.h"
#include "library/notes/KivBeamDetails.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivNotePtr.h"
#include "library/notes/KivStemDetails.h"
#include "library/shapes/KivArticulation.h"
#include "plugins/warble/Warble.h"
#include "plugins/warble/WarbleGeometry.h"

namespace {

constexpr char kParensContext[] =
    "short __cdecl Warble::AddNewParens(class KivEntryPtr &,const class KivEntryMetrics &,const long,const "
    "long,const long) const";
constexpr char kEntryContext[] =
    "short __cdecl Warble::ProcessEntry(struct EXTGF2005a *,struct EXENTRY *,unsigned short *)";
// The note flag that forces the accidental to show.
constexpr uint32_t kNoteAccidentalForced = 0x2;
// Grace notes shorter than a quarter get beam alterations of their own.
constexpr int16_t kQuarter = 1024;
constexpr int16_t kMostIncis = 0x7FFF;

// The metrics of an entry, taken (again) from the host: none loaded leaves an error pending.
std::unique_ptr<KivEntryMetrics> MetricsOf(const KivEntryPtr& entry) {
  std::unique_ptr<KivEntryMetrics> metrics(new (std::nothrow) KivEntryMetrics(entry));
  if (!metrics) KivException::Raise(KivMemoryError(kEntryContext));
  if (metrics && !metrics->IsLoaded()) metrics.reset();
  return metrics;
}

// A note's staff position (0 when the entry has no such note), the staff read once for the entry's notes.
int32_t StaffPositionOf(const KivEntryPtr& entry, int16_t note, KivNoteStaffFacts& facts) {
  if (note < 0) return 0;
  uint16_t position = 0;
  if (!KivNotePtr(entry.Sharing(), note).GetStaffInfo(&position, nullptr, nullptr, facts)) return 0;
  return static_cast<int16_t>(position);
}

}  // namespace

uint16_t Warble::ProcessEntry(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified, int16_t*, uint16_t) {
  if (!frame || !entry) return 1;
  if (!(entry->flags & kEntryGrace) || entry->duration != Config().graceDuration) return 1;
  // The walk's own frame object gives the entry pointer without asking the host again.
  const KivTGFPtr* walked = WalkFrame();
  const std::ptrdiff_t index = entry - frame->entries;
  KivEntryPtr grace = walked != nullptr && walked->Frame() == frame && index >= 0 && index < walked->EntryCount()
                          ? walked->EntryAt(static_cast<int16_t>(index))
                          : KivEntryPtr(entry, frame);
  if (grace.IsEmpty()) return 1;
  // The staff's voicing is asked once for the grace note's outer notes (kept until its frame is saved).
  const KivStepMemo::Scope step;
  KivEntryPtr main = grace.FindMainEntry();
  bool attached = false;
  if (!main.IsEmpty() && (main.Flags() & kEntryNote)) {
    if (main.GetMarkerExpressionFlags(MeasureMarkers()) & KivTextExpression::kWarbleSkip) return 1;
    attached = true;
  } else if (!(Config().options & WarbleSettings::kModifyAll)) {
    return 1;
  }
  if (!ConvertGrace(grace, main, attached)) return 0;
  *modified = 1;
  return 1;
}

uint16_t Warble::SaveFrame(const KivEntryPtr& entry) {
  if (entry.SaveTGF()) return 1;
  KivException::Raise(KivSaveEDataFailed(kEntryContext, KivTGFPtr::kSaveFailureTag));
  return 0;
}

uint16_t Warble::ConvertGrace(KivEntryPtr& grace, KivEntryPtr& main, bool attached) {
  const WarbleConfig c = Config();
  std::unique_ptr<KivEntryMetrics> metrics = MetricsOf(grace);
  if (!metrics) return 0;
  if (!c.repositionOnly) {
    uint16_t changed = 0;
    if (c.resetNoteheads && !grace.DeleteNoteheadMods(&changed)) return 0;
    if (c.unforceHidden) {
      EXENTRY* record = grace.Entry();
      for (int16_t i = 0; i < static_cast<int16_t>(grace.StoredNoteCount()); ++i) {
        const uint32_t flags = record->notes[i].flags;
        if (!(flags & kNoteAccidentalForced)) continue;
        if (i >= std::min<int16_t>(metrics->NoteCount(), 12) || !metrics->Record().notes[i].accidental) {
          record->notes[i].flags = flags & ~kNoteAccidentalForced;
          changed = 1;
        }
      }
    }
    if (changed) {
      if (!SaveFrame(grace)) return 0;
      metrics = MetricsOf(grace);
      if (!metrics) return 0;
    }
  }
  const int16_t bottom = grace.BottomNoteIndex();
  const int16_t top = grace.TopNoteIndex();
  int32_t left = 0, right = 0;
  warble::Extents(*metrics, &left, &right);
  int32_t ledgerLeft = 0, ledgerRight = 0;
  if (grace.GetExtentsForNoteheadsWithLedgerLines(*metrics, ledgerLeft, ledgerRight, bottom, top, &ledgerLines_)) {
    left = std::min(left, ledgerLeft);
    right = std::max(right, ledgerRight);
  } else if (KivException::IsPending()) {
    return 0;
  }
  // The left parenthesis's articulation: the one made here (every other of its definition was removed
  // first), else the first of the entry's articulations that shows it.
  int16_t inci = -1;
  if (!c.repositionOnly) {
    // Whether the entry's flags tell of stem or beam details before its custom stems are written (an entry
    // without any has no beam alteration to look for).
    const bool stemDetails = KivCustomStem(grace.Sharing()).EntryHasDetailFlag() != 0;
    if (!grace.ZeroCustomStems()) return 0;
    if (grace.Entry()->duration < kQuarter) {
      // Each alteration is made when the entry has none yet; a refused one stops the run.
      for (const uint32_t tag : {KivBeamAlt::kPrimaryUp, KivBeamAlt::kPrimaryDown}) {
        KivBeamAlt existing(grace.Sharing(), tag, 0);
        if (stemDetails && existing.Load()) continue;
        KivBeamAlt made(grace.Sharing(), tag, 0);
        made.SetKeepWhenEmpty(1);
        if (!made.Commit(grace)) return 0;
      }
    }
    KivNoteStaffFacts& facts = ledgerLines_.NoteFacts();
    const int32_t y = 6 * (StaffPositionOf(grace, top, facts) - StaffPositionOf(grace, bottom, facts));
    if (!RemoveParens(grace)) return 0;
    if (!AddNewParens(grace, *metrics, left, right, y, &inci)) return 0;
  }
  // A grace note without a main note is converted where it stands: nothing places it, and the walk saves
  // its frame.
  if (!attached) return 1;
  if (c.repositionOnly || left_ == 0) {
    inci = -1;
    for (int16_t at = 0; at < kMostIncis && inci < 0; ++at) {
      KivArticulation articulation(grace.Sharing(), at);
      if (!articulation.Load()) break;
      if (articulation.Definition() == left_) inci = at;
    }
  }
  // The edge the trill-to note is placed by: its left parenthesis as drawn, else its own left extent less
  // the parenthesis's offset.
  bool found = false;
  int32_t edge = 0;
  int32_t correction = 0;
  if (inci >= 0) {
    if (!c.repositionOnly) {
      if (!SaveFrame(grace)) return 0;
      metrics = MetricsOf(grace);
      if (!metrics) return 0;
    }
    const EMetricsAttachment* drawn = metrics->FindAttachment(KivArticulation::kTag, static_cast<uint32_t>(inci));
    if (drawn) {
      edge = static_cast<int32_t>(std::round(drawn->x * warble::ScaleOf(*metrics)));
      found = true;
    }
  }
  if (!found) {
    edge = left;
    correction = c.leftH;
  }

  // After the main note: its right edge (its ledger lines' too), the space, and the separation when its
  // stem is on the right.
  std::unique_ptr<KivEntryMetrics> mainMetrics = MetricsOf(main);
  if (!mainMetrics) return 0;
  const EEntryMetricsHeader& m = mainMetrics->Record().header;
  int32_t separation = c.space;
  const int32_t a = m.stem.right, b = m.right, headsRight = m.heads.right;
  if (!(a < b && (a + 1 < headsRight || headsRight < b))) separation += c.stemRightSeparation;
  int32_t mainRight = std::max({headsRight, a, b});
  if (main.GetExtentsForNoteheadsWithLedgerLines(*mainMetrics, ledgerLeft, ledgerRight, 0,
                                                 static_cast<int16_t>(main.StoredNoteCount() - 1), &ledgerLines_))
    mainRight = std::max(mainRight, ledgerRight);
  else if (KivException::IsPending())
    return 0;
  EXENTRY* record = grace.Entry();
  record->positionAdjust = warble::Clamp16(int64_t{record->positionAdjust} +
                                           warble::Unscaled(static_cast<double>(mainRight) - edge, *metrics) -
                                           correction + separation);
  converted_.insert(grace.EntryNumber());
  ++alignment_[AlignmentKey{main.FirstLoadKey(), main.SlotNumber(), main.MeasureNumber(),
                            static_cast<int32_t>(main.Entry()->elapsed)}]
        .graces;
  return 1;
}

uint16_t Warble::RemoveParens(KivEntryPtr& entry) {
  // An entry whose flags say it holds no articulation has none to look at.
  if (!KivArticulation(entry.Sharing(), 0).EntryHasDetailFlag()) return 1;
  // Whether the entry is known to have no articulation left (the walk found none at its first inci).
  bool none = false;
  for (int16_t inci = 0; inci < kMostIncis;) {
    KivArticulation articulation(entry.Sharing(), inci);
    if (!articulation.Load()) {
      none = inci == 0;
      break;
    }
    const uint16_t definition = articulation.Definition();
    if (definition != 0 && (definition == left_ || definition == right_)) {
      // The records after it move up: the same inci is looked at again.
      if (!articulation.Delete(entry)) return 0;
      continue;
    }
    ++inci;
  }
  EXENTRY* record = entry.Entry();
  if (record && (none || !KivArticulation(entry.Sharing(), 0).Load())) record->flags &= ~kEntryArticulations;
  return 1;
}

uint16_t Warble::AddNewParens(KivEntryPtr& entry, const KivEntryMetrics& metrics, int32_t xl, int32_t xr,
                              int32_t y, int16_t* leftInci) {
  const WarbleConfig& c = Config();
  const int32_t reference = ReferenceEdge(metrics);
  KivArticulation leftParen(entry.Sharing());
  leftParen.SetDefinition(left_);
  leftParen.SetHorizontalOffset(warble::Clamp16(c.leftH + warble::Unscaled(xl - reference, metrics)));
  leftParen.SetVerticalOffset(warble::Clamp16(int64_t{y} + c.leftV));
  KivArticulation rightParen(entry.Sharing());
  rightParen.SetDefinition(right_);
  rightParen.SetHorizontalOffset(warble::Clamp16(c.rightH + warble::Unscaled(xr - reference, metrics)));
  rightParen.SetVerticalOffset(warble::Clamp16(int64_t{y} + c.rightV));
  if (leftParen.Commit(entry) && rightParen.Commit(entry)) {
    if (leftInci) *leftInci = leftParen.Inci();
    return 1;
  }
  KivException::Raise(KivSaveEDataFailed(kParensContext, KivArticulation::kTag));
  return 0;
}
