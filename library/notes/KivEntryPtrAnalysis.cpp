// What an entry pointer answers about its entry beyond the record: its beam group and the stem direction
// the group takes, the fixed and the drawn stem directions, other layers' visible entries, the notes part
// voicing shows, and the notes matched by pitch.
#include <algorithm>
#include <utility>

#include "library/base/KivErrors.h"
#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"
#include "library/base/KivStepMemo.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/notes/KivBeam.h"
#include "library/notes/KivEntryPtr.h"
#include "library/notes/KivLayer.h"
#include "library/notes/KivNotePtr.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivPartVoicing.h"
#include "library/measures/KivStaffAt.h"

namespace {

// Entries shorter than a quarter note are beamed.
constexpr int16_t kBeamable = 1024;
constexpr int32_t kUnknown = 99;

bool Beamable(const EXENTRY& entry) {
  return entry.duration < kBeamable;
}

// The staff's notation word and flag word at a place (zeros for a staff the host doesn't have).
EDTStaffSpec2014 StaffAt(const KivEntryPtr& entry) {
  EDTStaffSpec2014 staff{};
  KivStaffRecordAt(entry.StaffId(), static_cast<int16_t>(entry.MeasureNumber()),
                   static_cast<uint32_t>(entry.GlobalElapsed()), staff);
  return staff;
}

// Whether a layer passes the staff's notation word as an entry of it would (PassesStaffLayerSetting).
bool LayerShownByNotation(uint16_t notation, uint16_t layer) {
  if (layer == ((notation >> 4) & 0xF)) {
    const uint16_t style = notation & kStaffNotationStyle;
    return !(style == 1 || (style >= 3 && style <= 6));
  }
  return (notation & kStaffOtherLayersShown) != 0;
}

}  // namespace

int32_t KivEntryPtr::BeamStemDirection(uint16_t skipNoteTest) const {
  const EXENTRY* entry = Entry();
  if (!entry || (!skipNoteTest && !(entry->flags & kEntryNote))) return kUnknown;
  if (cache_) {
    const int32_t cached = cache_->EntryBeamDirection(entry->entryNumber);
    if (cached != kUnknown) return cached;
  }
  // A step that keeps its answers (KivStepMemo) walks each entry's group once.
  const uint32_t place = static_cast<uint32_t>(StaffId()) << 16 | MeasureNumber();
  int32_t kept = kUnknown;
  if (KivStepMemo::Find(KivStepMemo::Kind::kBeamStemDirection, DocumentId(), place, LayerIndex(),
                        entry->entryNumber, &kept))
    return kept;
  KivCurrentDocument current(DocumentId());
  int16_t first = 0, last = 0;
  FindBeamGroup(&first, &last);
  const int32_t direction = KivBeam(EntryAt(first), EntryAt(last)).StemDirection();
  if (cache_) cache_->SetEntryBeamDirection(entry->entryNumber, direction);
  KivStepMemo::Keep(KivStepMemo::Kind::kBeamStemDirection, DocumentId(), place, LayerIndex(),
                    entry->entryNumber, direction);
  return direction;
}

int32_t KivEntryPtr::FixedStemDirection() const {
  const EXENTRY* entry = Entry();
  if (!entry) return kUnknown;
  KivCurrentDocument current(DocumentId());
  const EDTStaffSpec2014 staff = StaffAt(*this);
  if ((staff.notation & kStaffNotationStyle) == 2) return (staff.notation & 0x800) ? 1 : 2;
  if (entry->flags & kEntryStemFrozen) return (entry->flags & kEntryStemUp) ? 1 : 2;
  const KivLayer layer(static_cast<int16_t>(LayerIndex()));
  if ((layer.Flags() & kLayerFixesStems) && layer.AppliesTo(*this)) return (layer.Flags() & kLayerUp) ? 1 : 2;
  if (staff.display & kStaffStemsUp) return 1;
  if (staff.display & kStaffStemsDown) return 2;
  if (entry->flags & (kEntryVoice2 | kEntryVoice2Launch)) return (entry->flags & kEntryStemUp) ? 1 : 2;
  return 0;
}

int32_t KivEntryPtr::StemDirectionFromMetrics() const {
  EEntryMetrics metrics{};
  if (!GetEntryMetrics(metrics, nullptr, nullptr)) return kUnknown;
  const EMetricsRect& heads = metrics.header.heads;
  const EMetricsRect& stem = metrics.header.stem;
  if (heads.top <= stem.top && heads.bottom < stem.bottom) return 1;
  if (heads.top > stem.top && heads.bottom >= stem.bottom) return 2;
  return kUnknown;
}

uint16_t KivEntryPtr::IsBeamedToPrevious(uint16_t inner, uint16_t forward) const {
  const EXENTRY* entry = Entry();
  if (!entry) return 0;
  const bool breaks = (entry->flags & kEntryBeamBreak) != 0;
  if (breaks && (!inner || forward)) return 0;
  const bool restsJoin = KivDoc(DocumentId()).BeamPrefsFlag() != 0;
  if (((entry->flags & kEntryNote) || restsJoin) && PassesStaffLayerSetting())
    return Beamable(*entry) ? 1 : 0;
  // A rest or a hidden entry belongs to a group only inside it.
  if (breaks || index_ == 0 || index_ == EntryCount() - 1) return 0;
  if (!(inner && forward) && !PreviousSkippingBit28(1).IsBeamedToPrevious(1, 0)) return 0;
  if (!(inner && !forward) && !NextSkippingBit28(1).IsBeamedToPrevious(1, 1)) return 0;
  return Beamable(*entry) ? 1 : 0;
}

void KivEntryPtr::FindBeamGroup(int16_t* first, int16_t* last) const {
  const EXENTRY* entry = Entry();
  int16_t from = index_, to = index_;
  if (entry && Beamable(*entry)) {
    const bool restsJoin = KivDoc(DocumentId()).BeamPrefsFlag() != 0;
    const bool grace = IsGrace() != 0;
    // Back over the entries beamed to their previous ones, to the voice's first entry in the frame. An entry
    // that can't be beamed (a quarter or longer) is no part of the group it stands before.
    KivEntryPtr cursor = Sharing();
    while (cursor.IsBeamedToPrevious(0, 0) && !(grace && !cursor.IsGrace())) {
      KivEntryPtr previous = cursor.PreviousSkippingBit28(1);
      if (!previous.Entry() || !Beamable(*previous.Entry())) break;
      cursor = std::move(previous);
      from = cursor.Index();
    }
    // A group doesn't start with a rest (unless rests join beams and it is visible and beamable) or a note
    // part voicing hides.
    if (from >= 0 && from < index_) {
      const KivEntryPtr start = EntryAt(from);
      const bool keeps = restsJoin && start.PassesStaffLayerSetting() && Beamable(*start.Entry());
      if (start.IsRestOrHiddenByVoicing() && !keeps) from = start.NextSkippingBit28(1).Index();
    }
    // Only entries of the same grace state on a staff that forms beam groups join from before.
    while (from >= 0 && from < index_) {
      const KivEntryPtr at = EntryAt(from);
      if ((at.IsGrace() != 0) == grace && (StaffAt(at).display & kStaffBeamGroups) == kStaffBeamGroups) break;
      from = at.NextSkippingBit28(1).Index();
    }
    const bool alone = (!(entry->flags & kEntryNote) && !restsJoin) || !PassesStaffLayerSetting() ||
                       (StaffAt(*this).display & kStaffBeamGroups) != kStaffBeamGroups;
    if (from == index_ && alone) {
      to = index_;
    } else {
      // On over the entries beamed to their previous ones (within the frame: no copy of it is loaded).
      for (KivEntryPtr cursor = Sharing().NextSkippingBit28(1); cursor.Entry();
           cursor = cursor.NextSkippingBit28(1)) {
        if (!cursor.IsBeamedToPrevious(0, 0) || (grace && !cursor.IsGrace())) break;
        to = cursor.Index();
      }
      // Trailing entries of another grace state leave the group.
      while (to > index_ && (EntryAt(to).IsGrace() != 0) != grace) {
        const int16_t before = EntryAt(to).PreviousSkippingBit28(1).Index();
        if (before < 0 || before >= to) break;
        to = before;
      }
    }
  }
  if (from < 0) from = 0;
  if (first) *first = from;
  if (last) *last = to;
}

uint16_t KivEntryPtr::OtherLayersHaveVisibleEntries() const {
  const EXENTRY* entry = Entry();
  if (!entry || !MeasureUsesSeveralLayers()) return 0;
  KivCurrentDocument current(DocumentId());
  const uint16_t notation = StaffAt(*this).notation;
  const bool voiced = StaffUsesPartVoicing(StaffId()) != 0;
  const int16_t layers = FX_GetMaxLayers();
  for (int16_t layer = 0; layer < layers; ++layer) {
    if (layer == LayerIndex() || !LayerShownByNotation(notation, static_cast<uint16_t>(layer))) continue;
    if (KivLayer(layer).Flags() & kLayerSkippedByOthers) continue;
    const KivTGFPtr frame(StaffId(), MeasureNumber(), static_cast<uint16_t>(layer), DocumentId());
    for (int16_t i = 0; i < frame.EntryCount(); ++i) {
      if (frame.EntryRecord(i)->flags & kEntryIgnored) continue;
      if (!voiced) return 1;
      EEntryMetrics metrics{};
      EMeasureMetrics measure{};
      if (FX_GetEntryMetrics(MeasureNumber(), StaffId(), frame.EntryRecord(i)->entryNumber, &metrics,
                             &measure, 0))
        return 1;
    }
  }
  return 0;
}

uint16_t KivEntryPtr::IsRestOrHiddenByVoicing() const {
  const EXENTRY* entry = Entry();
  if (!entry || !(entry->flags & kEntryNote)) return 1;
  KivCurrentDocument current(DocumentId());
  if (!StaffUsesPartVoicing(StaffId())) return 0;
  EEntryMetrics metrics{};
  if (!GetEntryMetrics(metrics, nullptr, nullptr)) return 1;
  return metrics.header.noteCount < 1 ? 1 : 0;
}

namespace {

// The index of the entry's note with an id, searched from `from` towards `to` (inclusive); 0 for none.
int16_t IndexOfId(const EXENTRY& entry, uint16_t id, int16_t from, int16_t to) {
  const int16_t step = from <= to ? 1 : -1;
  for (int16_t k = from; step > 0 ? k <= to : k >= to; k = static_cast<int16_t>(k + step))
    if (entry.notes[k].noteId == id) return k;
  return 0;
}

}  // namespace

int16_t KivEntryPtr::OuterNoteIndex(bool top) const {
  const EXENTRY* entry = Entry();
  if (!entry || (entry->flags & kEntryPlaceholder) || entry->noteCount < 1) return -1;
  const auto last = static_cast<int16_t>(std::min<int16_t>(entry->noteCount, 12) - 1);
  KivCurrentDocument current(DocumentId());
  EEntryMetrics metrics{};
  if (StaffUsesPartVoicing(StaffId()) && GetEntryMetrics(metrics, nullptr, nullptr)) {
    const int16_t listed = std::clamp<int16_t>(metrics.header.noteCount, 0, 12);
    if (listed == 0) return 0;
    // The part's top note searched from the highest note down to the second, its bottom note from the first.
    return top ? IndexOfId(*entry, metrics.notes[listed - 1].noteId, last, 1)
               : IndexOfId(*entry, metrics.notes[0].noteId, 0, last);
  }
  return top ? last : int16_t{0};
}

uint16_t KivEntryPtr::HasSecondOnStemSide(int32_t stem) const {
  const EXENTRY* entry = Entry();
  if (!entry) return 0;
  for (int16_t k = 0; k < std::min<int16_t>(entry->noteCount, 12); ++k)
    if (KivNotePtr(*this, k).IsInSecond(stem)) return 1;
  return 0;
}

uint16_t KivEntryPtr::StoredNoteCount() const {
  const EXENTRY* entry = Entry();
  return entry ? static_cast<uint16_t>(std::clamp<int16_t>(entry->noteCount, 0, 12)) : 0;
}
