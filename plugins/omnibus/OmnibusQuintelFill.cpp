// Fill 5-Beat Bars Quintel Style: the lone note of a bar of five beats (four or five beats long) becomes a
// double-dotted note of seven beats in a 7:5 tuplet, so that it still fills the bar; its first dot stands
// left of the notehead, the second where a first dot stands, the accidental and an incoming tie moved out of
// the left dot's way. A note rewritten before (seven beats) has its dots, accidental and tie placed again.
//
// Each entry is measured before anything of it is written: an entry the host doesn't draw in the view (or one
// of no width, or drawn at no scale) is left as it is and the pass goes on; any failure stops the command,
// whose edit is then cancelled.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/expressions/KivFont.h"
#include "library/host/KivEnigmaRecords.h"
#include "library/layout/KivMetricsCache.h"
#include "library/notes/KivNoteCodes.h"
#include "library/notes/KivNoteMods.h"
#include "library/notes/KivNotePtr.h"
#include "library/notes/KivTie.h"
#include "library/notes/KivTuplet.h"
#include "plugins/omnibus/Omnibus.h"

namespace {

constexpr char kFillContext[] = "short __cdecl Omnibus::QuintelFill5(void)";
constexpr char kEntryContext[] =
    "short __cdecl Omnibus::ProcessEntryForQuintelFill(class EXTGF2005a *,class EXENTRY *,short *)";
constexpr uint16_t kTupletFlagsKept = 0xCFF0;

int32_t StaffScale(const EMeasureMetrics& measure) {
  int32_t scale = 0;
  std::memcpy(&scale, measure.bytes + 18, sizeof scale);
  return scale;
}

std::u16string CodePointText(uint32_t codePoint) {
  std::u16string text;
  if (codePoint > 0xFFFF) {
    codePoint -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
    text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
  } else if (codePoint != 0) {
    text += static_cast<char16_t>(codePoint);
  }
  return text;
}

// The horizontal place of a note's head from the entry's left edge, at 100 % (below 1: 0).
int32_t HeadOffset(const EEntryMetrics& metrics, uint16_t noteId, int32_t scale) {
  const int16_t count = std::min<int16_t>(metrics.header.noteCount, 12);
  for (int16_t n = 0; n < count; ++n) {
    if (metrics.notes[n].noteId != noteId) continue;
    const int32_t value =
        KivRoundHalfAway((metrics.notes[n].x - metrics.header.heads.left) / (scale / 10000.0));
    return value < 1 ? 0 : value;
  }
  return 0;
}

// Places one tie end where the fill wants it: the start at its default, the end `x` left of it. `start` says
// which end is this record's own (a tie-start record on the earlier note, or a tie-end record on this one).
uint16_t PlaceTie(KivTie& tie, KivNotePtr& owner, int16_t x, uint16_t pageView, bool start, bool redo) {
  if (!redo && tie.IsLoaded()) return 1;
  int32_t startType = KivTie::kUndetermined;
  int32_t endType = KivTie::kUndetermined;
  tie.PlacementTypes(&startType, &endType, pageView);
  const int32_t applies = start ? startType : endType;
  if (applies != 0 && applies != 1 && applies != KivTie::kUndetermined) return 1;
  tie.StoreEndOffset(startType, 0, 0, 0, pageView, 1);
  tie.StoreEndOffset(endType, x, 0, 1, pageView, 1);
  if (tie.CommitForNote(owner)) return 1;
  KivException::Raise(KivAppError(kEntryContext, start ? "Unable to save forward tie alterations."
                                                       : "Unable to save tie end alterations."));
  return 0;
}

}  // namespace

uint16_t Omnibus::QuintelFill5() {
  // The dot is measured in the document's font 0: without it every dot would be taken as 0 wide and the
  // dots put over the notehead, so a font that can't be read stops the command.
  KivFont font(0);
  if (!font.Load()) {
    KivException::Raise(KivLoadEDataFailed(kFillContext, font.Tag()));
    return 0;
  }
  KivMusicCharsPrefs characters;
  if (!characters.Load()) {
    KivException::Raise(KivAppError(kFillContext, "Unable to load KivMusicCharsPrefs."));
    return 0;
  }
  KivDotPrefs dots;
  if (!dots.Load()) {
    KivException::Raise(KivAppError(kFillContext, "Unable to load KivDotPrefs."));
    return 0;
  }
  uint32_t dot = 0;
  std::memcpy(&dot, characters.Characters().Record().bytes + kMusicCharsAugmentationDot, sizeof dot);
  const std::u16string dotText = CodePointText(dot);
  dotWidth_ = font.WidestLineWidth(dotText.c_str());
  dotSpacing_ = static_cast<int16_t>(dots.Fields().words[0]);
  FXWindowInfo window{};
  pageView_ = FX_GetCurrentWindowInfo(&window) ? window.pageView : 0;
  return Succeeded(WalkEntriesInCommandEdit());
}

uint16_t Omnibus::ProcessEntryForQuintelFill(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified) {
  if (!frame || !entry || frame->entryCount != 1 || !(entry->flags & kEntryNote)) return 1;
  KivEntryPtr note = WalkEntry(frame, entry);
  if (note.IsEmpty()) return 1;
  const int32_t bar = KivDoc().GetMeasureDuration(note.MeasureNumber(), note.StaffId());
  const int32_t beat = bar / 5;
  if (beat <= 0 || beat * 5 != bar) return 1;
  const int32_t before = entry->duration;
  if (before != 4 * beat && before != 5 * beat && before != 7 * beat) return 1;

  // Measured first, so that an entry without an extent is left whole.
  EMetricsRect extent{};
  EEntryMetrics metrics{};
  EMeasureMetrics measure{};
  const bool errorBefore = KivException::IsPending();
  if (!note.AbsExtentRect(extent, &metrics, &measure)) {
    // The host draws no such entry in this view (its staff, layer or the entry itself hidden): it is passed
    // over. Any other failure stops the pass with its error.
    return PassOverUndrawn(errorBefore) ? 1 : 0;
  }
  const int32_t width = extent.right - extent.left + 1;
  const int32_t scale = StaffScale(measure);
  if (width == 0 || scale <= 0) return 1;

  const bool rewritten = before != 7 * beat;
  if (rewritten) {
    entry->duration = 7 * beat;
    KivTuplet tuplet(note);
    tuplet.SetRatio(7, static_cast<int16_t>(beat), 5, static_cast<int16_t>(beat));
    tuplet.Record().flags &= kTupletFlagsKept;
    if (!tuplet.Commit(note)) {
      KivException::Raise(KivCreateEDataFailed(kEntryContext, tuplet.Tag()));
      return 0;
    }
  }

  for (int16_t n = 0; n < static_cast<int16_t>(entry->noteCount) && n < 12; ++n) {
    KivNotePtr head(note, n);
    KivDotAlts dotAlts(note);
    const bool dotsLeft = dotAlts.LoadForNote(head) && dotAlts.Record().horizontalOffset < 0;
    dotAlts.Record().horizontalOffset = static_cast<int16_t>(-(2 * dotSpacing_ + width + dotWidth_));
    dotAlts.Record().spacing = static_cast<int16_t>(2 * dotSpacing_ + width);
    if (!dotAlts.CommitForNote(head)) {
      KivException::Raise(KivSaveEDataFailed(kEntryContext, dotAlts.Tag()));
      return 0;
    }

    KivAccidentalMods accidental(note);
    const bool accidentalMoved = accidental.LoadForNote(head) != 0;
    if (before == 4 * beat || !dotsLeft || !accidentalMoved) {
      accidental.Record().horizontalOffset =
          static_cast<int16_t>(accidental.Record().horizontalOffset - (dotSpacing_ + dotWidth_));
      if (!accidental.CommitForNote(head)) {
        KivException::Raise(KivSaveEDataFailed(kEntryContext, accidental.Tag()));
        return 0;
      }
    }

    const EXNOTE* record = head.Note();
    if (before != 4 * beat && !(record && (record->flags & kNoteTieEnd))) continue;
    KivNotePtr from;
    head.FindTiedFromNote(from);
    if (!from.Note()) continue;
    const auto x = static_cast<int16_t>(-(HeadOffset(metrics, record->noteId, scale) + dotWidth_));
    const bool redo = rewritten || !dotsLeft;
    KivTie forward(from, 0);
    if (!PlaceTie(forward, from, x, pageView_, true, redo)) return 0;
    // The earlier note's frame is another than this one when it lies in an earlier measure.
    if (from.Frame() != frame && !from.SaveTGF()) {
      KivException::Raise(KivSaveEDataFailed(kEntryContext, KivTGFPtr::kSaveFailureTag));
      return 0;
    }
    KivTie backward(head, 1);
    if (!PlaceTie(backward, head, x, pageView_, false, redo)) return 0;
  }
  if (modified) *modified = 1;
  return 1;
}
