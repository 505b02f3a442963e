// Position Rolled Chord Marks: the wavy rolled-chord articulation on the chords of the region is moved left
// of its chord and stretched over it; a chord rolled across several selected staves keeps the mark of its
// highest staff, the marks below are flagged as stood for.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/expressions/KivFont.h"
#include "library/layout/KivMetricsCache.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivNotePtr.h"
#include "library/regions/KivRegion.h"
#include "library/shapes/KivArticulation.h"
#include "library/shapes/KivArticulationDefinition.h"
#include "plugins/omnibus/Omnibus.h"

namespace {

constexpr const char* kContext =
    "short __cdecl `short __cdecl Omnibus::RolledChords(void)'::`2'::<lambda_1>::operator ()(class KivEntryPtr "
    "&,short &,const class KivRegion &) const";
constexpr uint32_t kNoteEntry = 0x40000000;
constexpr uint32_t kTieEnd = 0x20000000;
constexpr uint32_t kHasArticulations = 0x00200000;
constexpr uint8_t kStoodFor = 0x01;
constexpr uint16_t kRolledMark = 0x40;
constexpr uint16_t kNotRolledMark = 0x20;
constexpr uint16_t kCharacterCountsZero = 0x02;

bool IsRolledChordMark(const KivArticulationDefinition& definition) {
  const uint16_t flags = definition.Record().word10 & 0xFF;
  return (flags & kRolledMark) != 0 && (flags & kNotRolledMark) == 0;
}

// A note entry with a note that doesn't end a tie.
bool HasUntiedNote(const KivEntryPtr& entry) {
  if ((entry.Flags() & kNoteEntry) == 0) return false;
  for (uint16_t n = 0; n < entry.NoteCount(); ++n) {
    const EXNOTE* note = KivNotePtr(entry, static_cast<int16_t>(n)).Note();
    if (note && (note->flags & kTieEnd) == 0) return true;
  }
  return false;
}

// Loads an articulation of the entry by inci; false when there is none or when the host refused it, which
// leaves a load error pending. An entry that says it has articulations is asked once more: an articulation
// given then was refused the first time.
bool LoadArticulation(KivArticulation& articulation, const KivEntryPtr& entry, int16_t inci) {
  if (articulation.Load()) return true;
  if ((entry.Flags() & kHasArticulations) != 0 && KivArticulation(entry, inci).Load())
    KivException::Raise(KivLoadEDataFailed(kContext, articulation.Tag()));
  return false;
}

// Whether one of the entry's articulations names the definition (false with an error pending when a read
// was refused).
bool CarriesDefinition(const KivEntryPtr& entry, uint16_t definition) {
  for (int16_t inci = 0;; ++inci) {
    KivArticulation other(entry, inci);
    if (!LoadArticulation(other, entry, inci)) return false;
    if (other.Definition() == definition) return true;
  }
}

// The slot of a staff the walk handed over: the host always has one, so 0 is a lookup it refused (an error
// is left pending).
uint16_t SlotOfWalkedStaff(const KivRegion& region, const KivEntryPtr& entry) {
  const uint16_t slot = region.InstToSlot(entry.StaffId());
  if (slot == 0) KivException::Raise(KivAppError(kContext, "Unable to find the slot of a staff of the region."));
  return slot;
}

// The roll's column: the entry's measure and position over the region's staves (its own staff, at ownSlot,
// with Shift).
KivRegion Column(const KivRegion& region, const KivEntryPtr& entry, bool ownStaffOnly, uint16_t ownSlot) {
  KivRegion column(region);
  column.startMeas = column.endMeas = entry.MeasureNumber();
  column.startPos = column.endPos = static_cast<int32_t>(entry.Entry()->elapsed);
  if (ownStaffOnly) column.startSlot = column.endSlot = ownSlot;
  return column;
}

// Positions one rolled-chord mark of the entry: 1 to go on, 0 when a read was refused or a commit failed
// (error pending). Every read the placement rests on is made before the mark is written: a read the host
// refused ends the command with its error rather than place the mark from what it didn't give.
int16_t PositionMark(KivArticulation& mark, const KivArticulationDefinition& definition, KivEntryPtr& entry,
                     const KivRegion& region, bool ownStaffOnly, int32_t clearance, int32_t gap) {
  const uint16_t ownSlot = SlotOfWalkedStaff(region, entry);
  if (ownSlot == 0) return 0;
  const KivRegion column = Column(region, entry, ownStaffOnly, ownSlot);
  uint16_t topSlot = UINT16_MAX;
  KivRegion::Bounds bounds;
  column.ForEachEntryWithBounds(
      bounds,
      [&](const KivEntryPtr& other) -> int16_t {
        if (!HasUntiedNote(other) || !CarriesDefinition(other, mark.Definition())) return 1;
        const uint16_t slot = SlotOfWalkedStaff(column, other);
        if (slot == 0) return 1;
        topSlot = std::min(topSlot, slot);
        return 0;
      },
      KivRegion::kEndAtRefusal);
  if (KivException::IsPending()) return 0;
  if (topSlot == UINT16_MAX) return 1;
  if (topSlot < ownSlot) {
    mark.Record().flags |= kStoodFor;
    if (!mark.Commit(entry)) {
      KivException::Raise(KivSaveEDataFailed(kContext, mark.Tag()));
      return 0;
    }
    return 1;
  }
  if (!bounds.found) return 1;

  KivEntryMetrics metrics(entry, KivEntryMetrics::kQuiet);
  if (!metrics.IsLoaded()) return 1;
  // A host that gives no scale gives no usable metrics: the mark is left as it is.
  if (metrics.Scale() == 0) return 1;
  const double f = metrics.Scale() / 10000.0;
  // A mark without a second tag needs no stem direction (whose reads could be refused).
  const uint32_t tag = mark.SecondTag() == 0 || entry.BeamStemDirection() == 1 ? mark.Tag() : mark.SecondTag();
  const EMetricsAttachment* placed = metrics.FindAttachment(tag, static_cast<uint32_t>(mark.Inci()));
  if (!placed) return 1;

  KivFont font;
  font.Set(definition.Record().mainFont, definition.Record().word6, definition.Record().word8);
  int32_t glyph[4] = {};
  const int32_t character = (definition.Record().flags & kCharacterCountsZero) ? 0 : definition.Record().mainChar;
  font.CodePointBounds(glyph, static_cast<int32_t>(character));
  const int32_t glyphWidth = std::abs(glyph[2] - glyph[0]);
  const int32_t glyphHeight = std::abs(glyph[3] - glyph[1]);
  const int32_t half = glyphHeight / 2;

  const int32_t left = KivRoundHalfAway(bounds.left / f);
  const int32_t top = KivRoundHalfAway(bounds.top / f);
  const int32_t bottom = KivRoundHalfAway(bounds.bottom / f);
  const int32_t ownBottom = KivRoundHalfAway(metrics.BoundingRect()[3] / f);
  const int32_t placedX = KivRoundHalfAway(placed->x / f);
  const int32_t placedY = KivRoundHalfAway(placed->y / f);

  const int32_t span = std::abs(bottom - top) + 2 * clearance;
  // A glyph less than two units high has no half to round to: the span stands as it is.
  const int32_t rounded = half > 0 ? (span + half / 2) / half * half : span;
  const int32_t adjust = (rounded - span) / 2;
  mark.SetHorizontalOffset(static_cast<int16_t>(mark.HorizontalOffset() + (left - placedX) - gap - glyphWidth));
  mark.SetVerticalOffset(
      static_cast<int16_t>(mark.VerticalOffset() + (top - placedY) - adjust - glyphHeight + clearance));
  mark.Record().verticalExtent = static_cast<int16_t>(bottom - half - ownBottom - clearance);
  if (!mark.Commit(entry)) {
    KivException::Raise(KivSaveEDataFailed(kContext, mark.Tag()));
    return 0;
  }
  return 1;
}

}  // namespace

uint16_t Omnibus::RolledChords() {
  KivRegion region;
  region.Assign(&region_);
  const bool ownStaffOnly = quickRun_ != 0;
  constexpr int32_t kClearance = 6;
  constexpr int32_t kGap = 18;
  // A cell, articulation or definition the host refused ends the walk with its error pending: the dispatcher
  // reports it and cancels the edit, so no mark stays placed from a partial read.
  region.ForEachEntry(
      [ownStaffOnly](KivEntryPtr& entry, int16_t& modified, const KivRegion& walked) -> int16_t {
        modified = 0;
        for (int16_t inci = 0;; ++inci) {
          KivArticulation mark(entry, inci);
          if (!LoadArticulation(mark, entry, inci)) return KivException::IsPending() ? 0 : 1;
          if (mark.Record().flags & kStoodFor) break;
          KivArticulationDefinition definition(static_cast<int16_t>(mark.Definition()));
          if (!definition.LoadOrRaiseIfStored(kContext)) {
            if (KivException::IsPending()) return 0;
            continue;
          }
          if (!IsRolledChordMark(definition)) continue;
          if (!PositionMark(mark, definition, entry, walked, ownStaffOnly, kClearance, kGap)) return 0;
        }
        return 1;
      },
      KivRegion::kEndAtRefusal);
  return 1;
}
