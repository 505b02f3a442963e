// Tether's run, note by note: the ties that start and end on each note of the region, the filters, the
// window's actions, and the tie ends at the start of a system and inside one.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "library/base/KivErrors.h"
#include "library/host/KivFrameRecords.h"
#include "library/notes/KivEntryPtr.h"
#include "library/notes/KivNotePtr.h"
#include "library/notes/KivTie.h"
#include "plugins/tether/Tether.h"

namespace {

// Note flags of the accidental at a tie end that begins a system: shown, in parentheses, and its bit 1.
constexpr uint32_t kAccidentalShown = 0x1000000;
constexpr uint32_t kAccidentalParenthesized = 0x800000;
constexpr uint32_t kAccidentalBit = 0x2;
// Durations (EDU) of a whole note and a double whole note.
constexpr int32_t kWhole = 4096;
constexpr int32_t kDoubleWhole = 8192;

// An error a step left: shown at once and cleared; one that stops the run stays pending, so that the run's
// edit is cancelled and the error shown once the run has ended. Answers 0 to stop.
uint16_t AfterStep() {
  const KivException* pending = KivException::Pending();
  // An exception with string id 0 doesn't stop the run and isn't reported here; it stays pending.
  if (pending == nullptr || pending->StringId() == 0) return 1;
  if (pending->Abort()) return 0;
  KivException::ReportPending();
  return 1;
}

// A dotted value: a multiple of 2^k - 1 (3 for one dot, 7 for two ...) that is at least that large.
bool IsDotted(int16_t duration) {
  // A value with k - 1 dots is 2^k - 1 times its smallest part: a dotted quarter is 1536 = 3 *
  // 512, a double-dotted one 1792 = 7 * 256. Plain values are powers of two, which no odd divisor
  // above 1 divides. Zero and negative durations leave at the first divisor and count as undotted.
  for (int k = 2; k <= 31; ++k) {
    const int64_t divisor = (int64_t{1} << k) - 1;
    if (divisor > duration) break;
    if (duration % divisor == 0) return true;
  }
  return false;
}

// Clears just the direction, staff-line and placement bits in the two flag words and leaves their
// other bits alone, while offsets and heights go to zero entirely. It changes the record in memory
// only; the caller has to commit it.
void ResetTie(EDTTieMods& r) {
  r.tieFlags &= static_cast<uint16_t>(~(kTieDirectionFixed | kTieDirectionUnder | kTieNoAvoidingLines));
  r.options &= static_cast<uint16_t>(~(kTieOuterPlacementSet | kTieOuterPlacement));
  r.startX = r.endX = r.startY = r.endY = 0;
  r.startOffsetFlags = r.endOffsetFlags = 0;
  r.startInset = r.startHeight = r.endInset = r.endHeight = 0;
  r.heightFlags = 0;
}

// A note of the key in force: a staff with a key at the note, and no alteration of the note's own from it.
bool NoteInKey(const KivNotePtr& note) {
  return note.Note() != nullptr && note.Note()->alteration == 0 && note.KeylessInfoAtNote() == 0;
}

}  // namespace

Tether::EntryKey Tether::KeyOf(const KivEntryPtr& entry) {
  return {entry.StaffId(), entry.MeasureNumber(), entry.LayerIndex(), entry.EntryNumber()};
}

// Remembers the answer for the last entry, so the notes of a chord, which share a key, ask for the
// setting once. passedKnown_ keeps the initial key from matching by accident.
bool Tether::EntryPasses(const KivEntryPtr& entry) {
  const EntryKey key = KeyOf(entry);
  if (!passedKnown_ || key != passedEntry_) {
    passedEntry_ = key;
    passedKnown_ = true;
    passed_ = entry.PassesStaffLayerSetting() != 0;
  }
  return passed_;
}

// Works like EntryPasses with its own one-entry memory. Without markers it answers 0, which skips
// nothing, and leaves that memory untouched.
uint32_t Tether::EntryMarkers(const KivEntryPtr& entry) {
  if (MeasureMarkers().empty()) return 0;
  const EntryKey key = KeyOf(entry);
  if (!markedKnown_ || key != markedEntry_) {
    markedEntry_ = key;
    markedKnown_ = true;
    marked_ = entry.GetMarkerExpressionFlags(MeasureMarkers());
  }
  return marked_;
}

// Treats one note in up to three steps: the tie starting on it, the tie end at a measure's start,
// and the system-break treatment. Answers 1 to go on, also for a note that was skipped, and 0 to
// stop the run. *modified is only ever set, never cleared, and not when a step stops the run.
uint16_t Tether::ProcessNote(EXTGF2005a* frame, EXENTRY* entry, void* noteRecord, uint16_t* modified,
                             uint16_t staffSystem) {
  if (!frame || !entry || !noteRecord) return 1;
  auto* record = static_cast<EXNOTE*>(noteRecord);
  if (!(record->flags & (kNoteTieStart | kNoteTieEnd))) return 1;
  // The walk's own frame gives the entry without asking the host again.
  const KivTGFPtr* walked = WalkFrame();
  const std::ptrdiff_t index = entry - frame->entries;
  KivEntryPtr pointer = walked != nullptr && walked->Frame() == frame && index >= 0 && index < walked->EntryCount()
                            ? walked->EntryAt(static_cast<int16_t>(index))
                            : KivEntryPtr(entry, frame);
  // The note is found by its id among at most 12 notes of the entry; the index stays -1 if none
  // has it.
  int16_t noteIndex = -1;
  for (int16_t k = 0; k < std::clamp<int16_t>(entry->noteCount, 0, 12) && noteIndex < 0; ++k)
    if (entry->notes[k].noteId == record->noteId) noteIndex = k;
  KivNotePtr note(pointer, noteIndex);
  if (!EntryPasses(pointer) || !note.IsShownInPart()) return AfterStep();

  // The length filters need the frame drawn.
  if (options_.tieType >= kShortOnly && options_.tieType <= kLongOnly) {
    EMeasureMetrics metrics{};
    // Only the success of the call matters, as the metrics aren't used afterwards. The two errors
    // for missing metrics are discarded and the note is skipped, so an undrawn frame neither stops
    // the run nor shows a message. Any other error goes through AfterStep.
    if (!static_cast<const KivTGFPtr&>(pointer).GetEntryMetrics(&metrics)) {
      const KivException* pending = KivException::Pending();
      if (pending == nullptr) return 1;
      if (pending->StringId() == IDS_KIV_ERR_NO_ENTRY_METRICS ||
          pending->StringId() == IDS_KIV_ERR_NO_MEASURE_METRICS) {
        KivException::DiscardPending();
        return 1;
      }
      return AfterStep();
    }
  }

  const uint32_t markers = EntryMarkers(pointer);
  uint16_t changed = 0;
  if ((record->flags & kNoteTieStart) && !(markers & kSkipTies)) {
    KivTie tie(note, 0);
    ChangeTieOnNote(tie, note, &changed);
    // The return value of ChangeTieOnNote isn't read; a failure is noticed through the exception
    // it raised, which AfterStep finds pending.
    if (!AfterStep()) return 0;
  }
  // The tie-end record is read once for both of its treatments.
  const bool measureStart = entry->elapsed == 0;
  std::optional<KivTie> tieEnd;
  if ((record->flags & kNoteTieEnd) && measureStart && !(markers & kSkipTieEnds)) {
    tieEnd.emplace(note, 1);
    ChangeTieOnNote(*tieEnd, note, &changed);
    if (!AfterStep()) return 0;
  }
  // This step depends on systemBreaks alone: neither the markers nor NoteMatchesFilters are
  // consulted for it.
  if (options_.systemBreaks && (record->flags & kNoteTieEnd)) {
    if (!tieEnd) tieEnd.emplace(note, 1);
    // The system is looked up only at a measure's start. If it begins with measure 9, a tie end on
    // the first entry of 9 gets the system-break treatment, while one later in 9 or at the start
    // of 10 counts as inside the system.
    const uint16_t first = measureStart ? SystemFirstMeasure(staffSystem) : 0;
    if (measureStart && first == 0) return AfterStep();  // the system can't be read
    if (measureStart && pointer.MeasureNumber() == first)
      ProcessSystemBreakTieEnd(*tieEnd, note, &changed);
    else
      TieEndInsideSystem(*tieEnd, note, &changed);
    if (!AfterStep()) return 0;
  }
  if (changed) *modified = 1;
  return 1;
}

// Works in two independent parts. The accidental is a matter of the note's flags and is removed
// even if the tie has no stored record; position and placement are reset only in a record that
// exists, so none is created just to hold defaults.
uint16_t Tether::TieEndInsideSystem(KivTie& tie, KivNotePtr& note, uint16_t* changed) {
  EXNOTE* record = note.Note();
  // With parenthesizedOnly set, an accidental shown without parentheses stays.
  if (options_.removeAccidentals && (record->flags & kAccidentalShown) &&
      ((record->flags & kAccidentalParenthesized) || !options_.parenthesizedOnly)) {
    record->flags &= ~(kAccidentalShown | kAccidentalParenthesized | kAccidentalBit);
    *changed = 1;
  }
  if (!options_.defaultPosition && !options_.defaultPlacement) return 1;
  if (!tie.IsLoaded()) return 1;
  if (options_.defaultPosition) {
    EDTTieMods& r = tie.Record();
    r.startX = r.endX = r.startY = r.endY = 0;
    r.startOffsetFlags = r.endOffsetFlags = 0;
  }
  if (options_.defaultPlacement) SetTiePlacement(tie, 1);
  if (!tie.CommitForNote(note)) return 0;
  *changed = 1;
  return 1;
}

// Two bits hold three states: 1 clears both and so returns to the default, 2 sets both, and 3 sets
// kTieOuterPlacementSet while clearing kTieOuterPlacement. The change stays in memory until the
// caller commits the tie. Any other choice raises an error and answers 0.
uint16_t Tether::SetTiePlacement(KivTie& tie, uint16_t choice) {
  uint16_t& options = tie.Record().options;
  switch (choice) {
    case 1:
      options &= static_cast<uint16_t>(~(kTieOuterPlacementSet | kTieOuterPlacement));
      return 1;
    case 2:
      options |= kTieOuterPlacementSet | kTieOuterPlacement;
      return 1;
    case 3:
      options = static_cast<uint16_t>((options | kTieOuterPlacementSet) & ~kTieOuterPlacement);
      return 1;
    default:
      KivException::Raise(KivAppError("Tether::SetTiePlacement", "Illegal value for choicePlacement"));
      return 0;
  }
}

// True when the chosen actions amount to defaults: no offset other than zero, no height, direction
// and placement either off or at 1 (the default), and staff lines at 2 (left as they are).
// ChangeTieOnNote uses it to avoid writing records that would say nothing.
bool Tether::ActionsChangeNothing() const {
  bool noOffsets = !options_.offsetTies;
  if (!noOffsets) {
    noOffsets = true;
    for (const auto& group : options_.offsets)
      for (const int16_t value : group) noOffsets = noOffsets && value == 0;
  }
  return noOffsets && !options_.setHeight && (!options_.setDirection || options_.direction == 1) &&
         (!options_.setOuterPlacement || options_.outerPlacement == 1) && options_.avoidStaffLines == 2;
}

// The ranges meet without overlap: a dotted half (3072) falls under 2, a dotted whole (6144) under
// 3, and 8192 or more under 4. A note without an entry passes only when the filter is off (1).
bool Tether::PassesNoteheadFilter(const KivNotePtr& note) const {
  const uint16_t filter = options_.noteheadFilter;
  if (filter == 1) return true;
  const EXENTRY* entry = note.Entry();
  if (entry == nullptr) return false;
  const int32_t d = entry->duration;
  switch (filter) {
    case 2:
      return d < kWhole;
    case 3:
      return d >= kWhole && d < kDoubleWhole;
    case 4:
      return d >= kDoubleWhole;
    default:
      return false;
  }
}

// Chooses one of three courses: a tie outside the filters is reset if revertOthers asks for it, a
// matching one is reset under revertToDefault, and otherwise the actions are applied one by one.
// All of them edit the same record, which is committed once at the end, so a return before that
// point writes nothing.
uint16_t Tether::ChangeTieOnNote(KivTie& tie, KivNotePtr& note, uint16_t* changed) {
  EDTTieMods& r = tie.Record();
  const bool stored = tie.IsLoaded() != 0;
  if (!NoteMatchesFilters(tie)) {
    // NoteMatchesFilters also answers 0 when a lookup fails. With an error pending the tie isn't
    // known to be outside the filters, so its settings must not be reset.
    if (!options_.revertOthers || KivException::IsPending()) return 1;
    ResetTie(r);
  } else if (options_.revertToDefault) {
    if (!stored) return 1;
    ResetTie(r);
  } else {
    // A tie without a stored record already has the default direction and placement. A stored one
    // may hold a fixed direction, so asking for the default there is a real change and the work
    // goes on.
    if (ActionsChangeNothing() && (!stored || (!options_.setDirection && !options_.setOuterPlacement))) return 1;
    if (options_.setDirection) {
      switch (options_.direction) {
        case 1:
          r.tieFlags &= static_cast<uint16_t>(~(kTieDirectionFixed | kTieDirectionUnder));
          break;
        case 2:
          r.tieFlags = static_cast<uint16_t>((r.tieFlags | kTieDirectionFixed) & ~kTieDirectionUnder);
          break;
        case 3:
          r.tieFlags |= kTieDirectionFixed | kTieDirectionUnder;
          break;
        default:
          KivException::Raise(KivAppError("Tether::SetTieDirection", "Illegal value for choiceDirection"));
          return 0;
      }
    }
    if (options_.setOuterPlacement && !SetTiePlacement(tie, options_.outerPlacement)) return 0;
    // The option and the bit have opposite senses: 0 sets kTieNoAvoidingLines, 1 clears it, and 2
    // keeps whatever the tie has.
    switch (options_.avoidStaffLines) {
      case 0:
        r.tieFlags |= kTieNoAvoidingLines;
        break;
      case 1:
        r.tieFlags &= static_cast<uint16_t>(~kTieNoAvoidingLines);
        break;
      case 2:
        break;
      default:
        KivException::Raise(KivAppError("Tether::SetAvoidAccidentals", "Illegal value for doAvoidStaffLines"));
        return 0;
    }
    if (options_.offsetTies) {
      // A copy, because the notehead filter zeroes values for this tie only; the options have to
      // stay whole for the next one.
      int16_t values[kTetherPlacementTypes][4];
      std::copy(&options_.offsets[0][0], &options_.offsets[0][0] + 4 * kTetherPlacementTypes, &values[0][0]);
      bool startFails = false, endFails = false;
      // A tie's two ends lie at different notes, so each end is tested against its own notehead
      // and can lose its offsets alone. For a tie end only the end side is tested, and the start
      // values stay as given.
      if (!tie.IsTieEnd()) {
        startFails = !PassesNoteheadFilter(note);
        KivNotePtr tied;
        note.FindTiedToNote(tied, tie.SearchesOtherStaff());
        endFails = !PassesNoteheadFilter(tied);
      } else {
        endFails = !PassesNoteheadFilter(note);
      }
      bool any = false;
      for (auto& group : values) {
        if (startFails) group[kStartH] = group[kStartV] = 0;
        if (endFails) group[kEndH] = group[kEndV] = 0;
        for (const int16_t value : group) any = any || value != 0;
      }
      // With resetOffsetsFirst the call is made even if the notehead filter has zeroed every
      // value, since the old offsets are still to be dealt with.
      if (any || options_.resetOffsetsFirst) {
        int32_t startType = KivTie::kUndetermined, endType = KivTie::kUndetermined;
        tie.PlacementTypes(&startType, &endType, viewWord_);
        // Takes a horizontal and a vertical value side by side, so each V index has to follow its
        // H index. Start and end can have different placement types: with types 0 and 1, the
        // deltas are the start pair of group 0 and the end pair of group 1. An undetermined type
        // gives zeros.
        const auto pair = [&](int32_t type, int first) -> std::pair<int16_t, int16_t> {
          if (type < 0 || type >= kTetherPlacementTypes) return {0, 0};
          return {values[type][first], values[type][first + 1]};
        };
        const auto [sx, sy] = pair(startType, kStartH);
        const auto [ex, ey] = pair(endType, kEndH);
        const int16_t deltas[4] = {sx, sy, ex, ey};
        tie.StoreOffsets(startType, endType, deltas, viewWord_, options_.resetOffsetsFirst);
      }
    }
    if (options_.setHeight) {
      r.startInset = r.endInset = options_.inset;
      r.startHeight = r.endHeight = options_.height;
      // Assigned rather than added, so earlier height flags are replaced.
      r.heightFlags = tie.Prefs().Record().heightsOwn == 0 ? kTieHeightsGiven | kTieHeightsOwn : kTieHeightsGiven;
    }
  }
  if (!tie.CommitForNote(note)) {
    KivException::Raise(KivAppError("Tether::ChangeTieOnNote", "Call to tie.CommitAltRecord() failed."));
    return 0;
  }
  *changed = 1;
  return 1;
}

// Runs from simple tests on the note to those that need the tie's length, direction and slurs, and
// leaves at the first that fails. A 0 can therefore mean either no match or a failed lookup.
uint16_t Tether::NoteMatchesFilters(KivTie& tie) {
  const KivNotePtr& note = tie.Note();
  const EXNOTE* record = note.Note();
  const EXENTRY* entry = note.Entry();
  if (record == nullptr || entry == nullptr) return 0;
  const uint16_t layer = note.LayerIndex();
  if (layer >= 4 || !options_.layers[layer]) return 0;
  // The tie has to start on this note too, so a tie end on a dotted note passes only if the note
  // is tied onward.
  if (options_.dottedOnly && (!IsDotted(entry->duration) || !(record->flags & kNoteTieStart))) return 0;
  uint16_t position = 0, reference = 0;
  if (!note.GetStaffInfo(&position, nullptr, &reference)) return 0;
  // Even positions are lines and odd ones spaces; the low bit also holds for negative positions,
  // so -1 is a space.
  const bool onSpace = (static_cast<int16_t>(position) & 1) != 0;
  if ((options_.staffPosition == 2 && onSpace) || (options_.staffPosition == 3 && !onSpace)) return 0;

  const bool bothBits = [](const EXNOTE* n) {
    return n != nullptr && (n->flags & kNoteTieStart) && (n->flags & kNoteTieEnd);
  }(record);
  switch (options_.tieType) {
    case kTiesOnly:
      if (tie.IsTieEnd() || !(record->flags & kNoteTieStart)) return 0;
      break;
    case kTieEndsOnly:
      if (!tie.IsTieEnd() || !(record->flags & kNoteTieEnd)) return 0;
      break;
    case kShortOnly:
    case kMediumOnly:
    case kLongOnly: {
      const EDTTiePrefs26_2& prefs = tie.Prefs().Record();
      if (prefs.tieEndsUnsized && tie.IsTieEnd()) return 0;
      const int32_t length = tie.Length(viewWord_);
      const int32_t shortest = prefs.shortLength, longest = prefs.longLength;
      // With limits 50 and 100, a length of 50 is short, 51 to 99 medium and 100 long. If the
      // limits cross, as with 100 and 80, long wins: 90 is long, 79 is short, and nothing is
      // medium.
      const bool isShort = length <= shortest && length < longest;
      const bool isLong = length >= longest;
      if (options_.tieType == kShortOnly && !isShort) return 0;
      if (options_.tieType == kMediumOnly && (isShort || isLong || length <= shortest)) return 0;
      if (options_.tieType == kLongOnly && !isLong) return 0;
      break;
    }
    case kContinuingFrom:
      if (tie.IsTieEnd() || !bothBits) return 0;
      break;
    // In three tied notes A, B and C, the tie from A to B continues to another, because B both
    // ends and starts a tie; the tie from B to C is the one that continues from another. For a tie
    // end, the note reached is the note itself.
    case kContinuingTo: {
      KivNotePtr end;
      if (tie.IsTieEnd())
        end = note;
      else
        note.FindTiedToNote(end, tie.SearchesOtherStaff());
      const EXNOTE* reached = end.Note();
      if (reached == nullptr || !(reached->flags & kNoteTieStart) || !(reached->flags & kNoteTieEnd)) return 0;
      break;
    }
    default:
      break;
  }
  const int32_t direction = tie.Direction();
  // The filter value is the direction plus one, so a tie whose direction is neither 1 nor 2 fails
  // both settings.
  if ((options_.directionFilter == 2 && direction != 1) || (options_.directionFilter == 3 && direction != 2))
    return 0;
  if (options_.insideStavesOnly && !tie.IsInsideStaff()) return 0;
  if (!options_.slurFilter) return 1;

  KivNotePtr anchor;
  const uint16_t chase = options_.chaseSlurs ? 1 : 0;
  const uint16_t flags = options_.slurFlags;
  // The first search that succeeds ends the chain and supplies the anchor, so with several flags
  // set their order decides which note the outer-tie tests below look at.
  const bool found = ((flags & kStartingWithSlur) && tie.FindSlurStart(chase, 0, anchor)) ||
                     ((flags & kEndingWithSlur) && tie.FindSlurEnd(chase, 0, anchor)) ||
                     ((flags & kConnectingToSlur) && tie.FindSlurStart(chase, 1, anchor)) ||
                     ((flags & kConnectingFromSlur) && tie.FindSlurEnd(chase, 1, anchor));
  if (!found) return 0;
  if (options_.tiesAffected == 0) return 1;
  const bool bottom = anchor.IsBottomNote() != 0, top = anchor.IsTopNote() != 0;
  if (!bottom && !top) return 0;
  if (options_.tiesAffected == 1) return 1;
  const int32_t stem = anchor.BeamStemDirection(1);
  const int32_t ownStem = note.BeamStemDirection(1);
  // The stem of the anchor decides which outer note counts: the bottom one for stem 1, otherwise
  // the top one. The tie's own direction is compared with its own note's stem. With stem 1 on
  // both, a bottom anchor and direction 2 pass, while direction 1 fails unless the whole-note
  // exception applies.
  const bool outerAgainstStem = stem == 1 ? bottom : top;
  const bool opposite = (direction == 1 && ownStem != 1) || (direction == 2 && ownStem != 2) ||
                        (direction != 1 && direction != 2);
  if (outerAgainstStem && opposite) return 1;
  return options_.exceptWholeNotes && anchor.Entry() != nullptr && anchor.Entry()->duration >= kWhole ? 1 : 0;
}

// addAccidentals governs the whole treatment, and a note in the key is left out entirely unless
// includeNotesInKey is set: it gets no accidental, placement or offset. Placement and offset are
// gathered in the record and committed together at the end.
uint16_t Tether::ProcessSystemBreakTieEnd(KivTie& tie, KivNotePtr& note, uint16_t* changed) {
  if (!options_.addAccidentals) return 1;
  if (NoteInKey(note) && !options_.includeNotesInKey) return 1;
  EXNOTE* record = note.Note();
  record->flags |= kAccidentalShown | kAccidentalBit;
  if (options_.parenthesize) record->flags |= kAccidentalParenthesized;
  *changed = 1;
  if (options_.placeWithAccidentals && !SetTiePlacement(tie, options_.breakPlacement)) return 0;
  if (options_.offsetTieEnds && (!options_.outerNotesOnly || note.IsBottomNote() || note.IsTopNote())) {
    uint16_t position = 0, reference = 0;
    if (!note.GetStaffInfo(&position, nullptr, &reference)) return 0;
    const int32_t direction = tie.Direction();
    if (direction == 1 || direction == 2) {
      // Lines come before spaces, and within each direction 1 before 2: position 3 with direction
      // 2 gives 2 * 1 + 1 = 3. This is the order of the dialog's four choices, less one. The
      // direction test above keeps the index within 0 to 3.
      const int index = 2 * (static_cast<int16_t>(position) & 1) + (direction - 1);
      const int16_t v = options_.breakOffsets[index];
      int32_t startType = KivTie::kUndetermined, endType = KivTie::kUndetermined;
      tie.PlacementTypes(&startType, &endType, viewWord_);
      // The same vertical value goes to both ends and nothing horizontal, so one end isn't shifted
      // against the other.
      const int16_t deltas[4] = {0, v, 0, v};
      tie.StoreOffsets(startType, endType, deltas, viewWord_, 0);
    }
  }
  return tie.CommitForNote(note);
}
