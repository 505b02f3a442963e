// The merge of one source layer into the destination layer in one staff measure (see Braid.h), in four
// phases: chords at equal times; rests for a partly selected measure whose destination is empty; runs of
// destination rests filled with the source entries that fit them exactly; the expressions of the moved
// entries.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/copy/KivEntryDetailsCopy.h"
#include "library/entries/KivEntryPtr.h"
#include "library/entries/KivScoreExpr.h"
#include "plugins/braid/Braid.h"

namespace {

// The kinds of details that go with moved music (KivEntryDetailsCopy.h): a chord takes everything but the
// tuplet (the destination keeps its own), a moved entry its tuplet too, a rest added to an empty
// destination only the tuplet; the source keeps only its tuplet, so that its rests keep the layer's rhythm.
// Smart-shape marks move apart (KivEntryPtr::MoveSmartShapeMarks).
constexpr uint64_t kChordDetails = 0x38F6FFFE;
constexpr uint64_t kMovedEntryDetails = 0x38F6FFFF;
constexpr uint64_t kAddedRestDetails = 0x00000001;
constexpr uint64_t kSourceClearDetails = 0x30F6FFFE;
constexpr uint32_t kMarkTag = KivTag("xEde");
constexpr uint32_t kLyricMarkTag = KivTag("xLde");
constexpr int16_t kMostNotes = 12;
// The fields of an entry that a moved entry takes (note value up to the last note slot); the entry number
// and the times stay the host's.
constexpr std::size_t kMovedFieldsStart = offsetof(EXENTRY, duration);
constexpr std::size_t kMovedFieldsEnd = offsetof(EXENTRY, elapsed);
constexpr const char* kContext =
    "short __cdecl Braid::MergeLayer(unsigned short,unsigned short,unsigned short,unsigned short)";

class LayerMerge {
 public:
  LayerMerge(const Braid& braid, uint16_t staff, uint16_t measure, uint16_t sourceLayer, uint16_t destinationLayer)
      : braid_(braid),
        config_(braid.Config()),
        region_(braid.WalkRegion()),
        staff_(staff),
        measure_(measure),
        sourceLayer_(sourceLayer),
        destinationLayer_(destinationLayer),
        source_(staff, measure, sourceLayer),
        destination_(staff, measure, destinationLayer) {}

  uint16_t Run() {
    // A staff measure of the walk always has its frames (a layer without music has one without entries).
    if (!source_.Frame() || !destination_.Frame()) return Refused("Unable to load a frame of entries.");
    if (!Chords()) return 0;
    bool reduce = false;
    if (!RestsForPartlySelectedMeasure(&reduce)) return 0;
    if (!FillRests(reduce)) return 0;
    return MoveExpressions();
  }

 private:
  // Whether an entry lies inside the region (both ends included), by its start on the measure's time line.
  bool Inside(const KivEntryPtr& entry) const {
    if (measure_ < region_.startMeas || measure_ > region_.endMeas) return false;
    if (measure_ == region_.startMeas && entry.GlobalElapsed() < region_.startPos) return false;
    return measure_ != region_.endMeas || entry.GlobalElapsed() <= region_.endPos;
  }

  // What a host refused, as an error of the merge; 0.
  static uint16_t Refused(const char* what) {
    KivException::Raise(KivAppError(kContext, what));
    return 0;
  }

  // A source entry whose music went to a destination entry: its details follow (and leave the source, its
  // marks too), and it becomes a rest of its note value, or goes when it is a grace note.
  uint16_t Settle(KivEntryPtr& destination, KivEntryPtr& source, uint64_t kinds) {
    // The kinds the source holds, by its entry's flags: the destination must hold them after the copy, and
    // the source none after the clear (else a record the host didn't give would be lost, or stay twice).
    const uint32_t held = source.Flags() & DetailFlags(kinds);
    if (CopyEntryDetails(destination, kinds, source, 1, 1, nullptr, nullptr, 0)) {
      if ((destination.Flags() & held) != held) return Refused("The details of a moved entry did not all follow it.");
      uint16_t deleted = 0;
      ClearEntryDetails(source, kSourceClearDetails, &deleted, nullptr, nullptr);
      if (source.Flags() & held & DetailFlags(kSourceClearDetails))
        return Refused("The details of a moved entry did not all leave it.");
      if (KivEntryPtr::MoveSmartShapeMarks(destination, source, kMarkTag))
        KivEntryPtr::MoveSmartShapeMarks(destination, source, kLyricMarkTag);
      if (source.Entry()->flags2 & kEntry2SmartShapeMarks)
        return Refused("The smart shapes of a moved entry did not all follow it.");
    }
    moved_.insert(destination.EntryNumber());
    if (source.IsGrace()) graces_.insert(source.EntryNumber());
    source.MakeRest(source.Entry()->duration, config_.hideAddedRests);
    return 1;
  }

  // The entry flags that say an entry holds records of the kinds (KivEntryRecordWrappers.h): tuplets,
  // articulations, lyrics, beam and stem alterations, secondary beam breaks, beam extensions, cross-staff
  // notes, note and notehead alterations, tie and dot alterations.
  static uint32_t DetailFlags(uint64_t kinds) {
    uint32_t flags = 0;
    if (kinds & kEntryDetailTuplets) flags |= kEntryTupletStart;
    if (kinds & kEntryDetailArticulations) flags |= kEntryArticulations;
    if (kinds & kEntryDetailLyrics) flags |= kEntryLyrics;
    if (kinds & (kEntryDetailPrimaryBeamAlterations | kEntryDetailStemAlterations | kEntryDetailCustomStems))
      flags |= kEntryBeamAlterations;
    if (kinds & kEntryDetailSecondaryBeamBreaks) flags |= kEntrySecondaryBeamBreaks;
    if (kinds & kEntryDetailBeamExtensions) flags |= kEntryBeamExtensions;
    if (kinds & kEntryDetailCrossStaff) flags |= kEntryCrossStaff;
    if (kinds & (kEntryDetailAccidentals | kEntryDetailNoteheads)) flags |= kEntryNoteAlterations;
    if (kinds & (kEntryDetailTieStarts | kEntryDetailDots)) flags |= kEntryTieDotAlterations;
    return flags;
  }

  // Phases 1 and 2: a destination note entry inside the region takes the notes of the source note entry at
  // its time with the same note value and actual duration, when they all fit the chord.
  uint16_t Chords() {
    std::map<int16_t, int16_t> pairs;  // source index -> destination index
    for (int16_t i = 0; i < destination_.EntryCount(); ++i) {
      const KivEntryPtr target = destination_.EntryAt(i);
      if (!Inside(target) || !(target.Flags() & kEntryNote)) continue;
      const int16_t j = source_.FindCorrespondingEntry(target.GlobalElapsed(), target.Bit23RunValue(),
                                                       (target.Flags() & kEntryVoice2) ? 1 : 0, 0);
      const EXENTRY* from = source_.EntryRecord(j);
      EXENTRY* into = target.Entry();
      if (!from || !(from->flags & kEntryNote) || from->actualDuration != into->actualDuration ||
          from->duration != into->duration)
        continue;
      const int16_t have = std::clamp<int16_t>(into->noteCount, 0, kMostNotes);
      const int16_t adding = std::clamp<int16_t>(from->noteCount, 0, kMostNotes);
      // A source entry whose notes don't all fit the chord stays as it is: none of its notes is lost.
      if (adding > kMostNotes - have) continue;
      for (int16_t k = 0; k < adding; ++k) {
        into->notes[have + k] = from->notes[k];
        into->notes[have + k].noteId = 0;  // a fresh id when the frame is saved
      }
      into->noteCount = static_cast<int16_t>(have + adding);
      pairs[j] = i;
    }
    if (!destination_.ReloadTGF()) return 0;
    for (const auto& [j, i] : pairs) {
      KivEntryPtr from = source_.EntryAt(j), into = destination_.EntryAt(i);
      if (from.IsEmpty() || into.IsEmpty()) continue;
      if (!Settle(into, from, kChordDetails)) return 0;
    }
    if (pairs.empty()) return 1;
    if (!source_.DeleteEntriesByNumber(graces_)) return 0;
    return destination_.ReloadTGF();
  }

  // Phase 3a: a partly selected measure whose destination layer is empty gets a rest for each source entry
  // (grace notes aside), with its tuplet, so that the time outside the region keeps the source's rhythm.
  uint16_t RestsForPartlySelectedMeasure(bool* reduce) {
    const int32_t limit = measure_ == region_.endMeas && region_.endPos != KivRegion::kToMeasureEnd
                              ? region_.endPos + 1
                              : KivRegion::kToMeasureEnd;
    const bool partly = (measure_ == region_.startMeas && region_.startPos > 0) ||
                        limit < destination_.GlobalMeasureDuration();
    if (!partly || source_.EntryCount() == 0 || destination_.EntryCount() != 0) return 1;
    int16_t next = 0;
    for (int16_t k = 0; k < source_.EntryCount(); ++k) {
      const EXENTRY* from = source_.EntryRecord(k);
      if (from->flags & kEntryGrace) continue;
      const int16_t value = from->duration;
      if (!destination_.InsertEntries(next, 1)) return Refused("Unable to insert an entry.");
      destination_.EntryAt(next).MakeRest(value, config_.hideAddedRests);
      if (!destination_.ReloadTGF()) return 0;
      KivEntryPtr rest = destination_.EntryAt(next), source = source_.EntryAt(k);
      CopyEntryDetails(rest, kAddedRestDetails, source, 1, 1, nullptr, nullptr, 0);
      if (!destination_.SaveTGF()) {
        if (!KivException::IsPending()) KivException::Raise(KivSaveEDataFailed(kContext, KivTGFPtr::kSaveFailureTag));
        return 0;
      }
      ++next;
    }
    *reduce = true;
    return 1;
  }

  // Phase 3b: each run of destination rests (ComputeEntryPlacement) that source entries fill exactly takes
  // them in place of its rests.
  uint16_t FillRests(bool reduce) {
    int32_t first = 0, count = 0, total = 0;
    bool found = braid_.ComputeEntryPlacement(destination_, source_, 0, &first, &count, &total);
    // Each turn moves on by at least one entry: the bound only guards against a host that misbehaves.
    for (int32_t turns = 0; found && turns <= 2 * destination_.EntryCount() + 2; ++turns) {
      const int32_t entries = destination_.EntryCount();
      int32_t time = 0;
      if (first < entries) {
        time = static_cast<int32_t>(destination_.EntryRecord(static_cast<int16_t>(first))->elapsed);
      } else if (entries > 0) {
        const EXENTRY* last = destination_.EntryRecord(static_cast<int16_t>(entries - 1));
        time = static_cast<int32_t>(last->elapsed + last->actualDuration);
      }
      if (source_.EntryCount() == 0 || time >= source_.Duration()) break;
      int32_t from = 0, fill = 0;
      if (Braid::FindSourceRun(source_, time, total, &from, &fill)) {
        if (!Replace(first, count, from, fill)) return 0;
        count = fill;
      }
      const int32_t next = first + count;
      if (next >= destination_.EntryCount()) break;
      found = braid_.ComputeEntryPlacement(destination_, source_, next, &first, &count, &total);
    }
    if (!source_.DeleteEntriesByNumber(graces_)) return 0;
    if (reduce && !destination_.ReduceEntries(0)) return 0;
    if (!destination_.SaveTGF()) {
      if (!KivException::IsPending()) KivException::Raise(KivSaveEDataFailed(kContext, KivTGFPtr::kSaveFailureTag));
      return 0;
    }
    return 1;
  }

  // The destination's run (first, count) replaced by the source entries (from, fill).
  uint16_t Replace(int32_t first, int32_t count, int32_t from, int32_t fill) {
    const auto at = static_cast<int16_t>(first);
    if (count > 0 && !DeleteFrameEntries(destination_.Frame(), at, static_cast<int16_t>(count)))
      return Refused("Unable to delete an entry.");
    if (!destination_.InsertEntries(at, static_cast<int16_t>(fill))) return Refused("Unable to insert an entry.");
    for (int32_t k = 0; k < fill; ++k) {
      const auto* source = reinterpret_cast<const uint8_t*>(source_.EntryRecord(static_cast<int16_t>(from + k)));
      auto* target = reinterpret_cast<uint8_t*>(destination_.EntryRecord(static_cast<int16_t>(first + k)));
      std::memcpy(target + kMovedFieldsStart, source + kMovedFieldsStart, kMovedFieldsEnd - kMovedFieldsStart);
      // The flags that say the entry holds details come with the details themselves (Settle), not before.
      destination_.EntryRecord(static_cast<int16_t>(first + k))->flags &= ~DetailFlags(kMovedEntryDetails);
    }
    if (!destination_.ReloadTGF()) return 0;
    for (int32_t k = 0; k < fill; ++k) {
      KivEntryPtr into = destination_.EntryAt(static_cast<int16_t>(first + k));
      KivEntryPtr source = source_.EntryAt(static_cast<int16_t>(from + k));
      if (into.IsEmpty() || source.IsEmpty()) continue;
      const int16_t notes = std::min(std::clamp<int16_t>(into.Entry()->noteCount, 0, kMostNotes),
                                     std::clamp<int16_t>(source.Entry()->noteCount, 0, kMostNotes));
      for (int16_t n = 0; n < notes; ++n) {
        EXNOTE& note = into.Entry()->notes[n];
        note.flags = (note.flags & ~kNoteTieEnd) | (source.Entry()->notes[n].flags & kNoteTieEnd);
      }
      if (!Settle(into, source, kMovedEntryDetails)) return 0;
    }
    return destination_.ReloadTGF();
  }

  // Phase 4: the expressions of the source layer, on a single staff of the region, attached to a moved
  // entry, now belong to the destination layer.
  uint16_t MoveExpressions() {
    if (moved_.empty()) return 1;  // nothing can have moved
    const auto layerField = static_cast<uint16_t>(sourceLayer_ + 1);
    std::vector<int16_t> kept;
    for (int16_t inci = 0; inci >= 0; ++inci) {
      KivScoreExpr expression(static_cast<int16_t>(measure_), inci);
      if (!expression.Load()) break;
      // Only an expression of this staff can belong to its entries; the staff is the walk's, in the region.
      if (expression.IsStaffList() || expression.SingleStaff() != staff_) continue;
      const int32_t position = expression.MeasPos();
      if ((measure_ == region_.startMeas && position < region_.startPos) ||
          (measure_ == region_.endMeas && position > region_.endPos))
        continue;
      if ((expression.Assignment().flags & kAssignLayer) == layerField) kept.push_back(inci);
    }
    for (const int16_t inci : kept) {
      KivScoreExpr expression(static_cast<int16_t>(measure_), inci);
      if (!expression.Load()) continue;
      for (const uint32_t number : moved_) {
        const int32_t index = destination_.FindEntryIndex(number);
        if (index < 0) continue;
        const KivEntryPtr entry = destination_.EntryAt(static_cast<int16_t>(index));
        if (!entry.IsExpressionAttached(expression, 0, 0, 0)) continue;
        expression.SetLayerAssignment(static_cast<int16_t>(destinationLayer_));
        if (!expression.Commit()) return 0;
        break;
      }
    }
    return 1;
  }

  const Braid& braid_;
  const BraidConfig& config_;
  const KivRegion& region_;
  uint16_t staff_;
  uint16_t measure_;
  uint16_t sourceLayer_;
  uint16_t destinationLayer_;
  KivTGFPtr source_;
  KivTGFPtr destination_;
  std::set<uint32_t> moved_;   // entry numbers of destination entries that took music
  std::set<uint32_t> graces_;  // entry numbers of source grace notes that moved
};

}  // namespace

uint16_t Braid::MergeLayer(uint16_t staff, uint16_t measure, uint16_t sourceLayer, uint16_t destinationLayer) {
  return LayerMerge(*this, staff, measure, sourceLayer, destinationLayer).Run();
}
