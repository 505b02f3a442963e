#include "library/copy/KivEntryDetailsCopy.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "library/base/KivException.h"
#include "library/copy/KivCopyAnswer.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/measures/KivMeas.h"
#include "library/notes/KivBeamDetails.h"
#include "library/notes/KivCrossStaff.h"
#include "library/notes/KivEntryPartFieldDetail.h"
#include "library/notes/KivFlagOnlyDetail.h"
#include "library/notes/KivLyricAssign.h"
#include "library/notes/KivNoteAlts.h"
#include "library/notes/KivNoteCodes.h"
#include "library/notes/KivNoteMods.h"
#include "library/notes/KivStemDetails.h"
#include "library/notes/KivTieRaw.h"
#include "library/notes/KivTuplet.h"
#include "library/shapes/KivArticulation.h"
#include "library/shapes/KivSmartShapeAssign.h"

namespace {

using Detail = std::unique_ptr<KivEntryDetail>;
using Details = std::vector<Detail>;

// Which side of an operation a wrapper is built for: a copy's source and target differ in the tuplet's
// single-note option and in whether a smart shape must load.
enum class Side { kSource, kTarget, kOther };

// The entry's own fields handled here, by their bits.
constexpr int kPositionAdjustmentBit = 16;
constexpr int kNoteValueBit = 26;
// The steps of an operation: a kind's bit, or one of the entry's own fields.
constexpr int kPartFields = -1;

// The kinds whose records belong to notes.
constexpr uint64_t kNoteKinds = kEntryDetailCrossStaff | kEntryDetailAccidentals | kEntryDetailNoteheads |
                                kEntryDetailTieStarts | kEntryDetailTieEnds | kEntryDetailDots |
                                kEntryDetailPercussionCodes;
// The kinds a copy passes between a note and a rest.
constexpr uint64_t kAnyEntryKinds =
    kEntryDetailTuplets | kEntryDetailPrimaryBeamBreaks | kEntryDetailSecondaryBeamBreaks;

constexpr uint64_t Bit(int bit) {
  return uint64_t{1} << bit;
}

template <typename T, typename... Args>
void Add(Details& out, Args&&... args) {
  out.push_back(std::make_unique<T>(std::forward<Args>(args)...));
}

// The wrappers of one kind on an entry, in the order the kind's records are handled. The beam alterations
// take the current document's beam preference from `beams`, read once for the operation.
Details Wrappers(int bit, const KivEntryPtr& entry, uint64_t kinds, Side side,
                 KivBeamAlt::Preference& beams) {
  const uint16_t recordsOnly = (kinds & kEntryDetailTieAlterationsOnly) ? 1 : 0;
  const uint16_t shapeRequired = side == Side::kSource ? 0 : 1;
  Details out;
  switch (Bit(bit)) {
    case kEntryDetailTuplets:
      Add<KivTuplet>(
          out, entry,
          static_cast<uint16_t>(side == Side::kTarget && (kinds & kEntryDetailSingleNoteValues) ? 1 : 0));
      break;
    case kEntryDetailArticulations:
      Add<KivArticulation>(out, entry);
      break;
    case kEntryDetailLyrics:
      for (uint32_t tag : {KivLyricAssign::kVerse, KivLyricAssign::kChorus, KivLyricAssign::kSection})
        Add<KivLyricAssign>(out, entry, tag);
      Add<KivLyricEntryInfo>(out, entry);
      break;
    case kEntryDetailPrimaryBeamBreaks:
      Add<KivPrimaryBeamBreak>(out, entry);
      break;
    case kEntryDetailCrossStaff:
      Add<KivCrossStaff>(out, entry);
      break;
    case kEntryDetailPrimaryBeamAlterations:
      Add<KivBeamAlt>(out, entry, KivBeamAlt::kPrimaryDown, -1, beams);
      Add<KivBeamAlt>(out, entry, KivBeamAlt::kPrimaryUp, -1, beams);
      break;
    case kEntryDetailSecondaryBeamAlterations:
      Add<KivBeamAlt>(out, entry, KivBeamAlt::kSecondaryDown, -1, beams);
      Add<KivBeamAlt>(out, entry, KivBeamAlt::kSecondaryUp, -1, beams);
      break;
    case kEntryDetailSecondaryBeamBreaks:
      Add<KivSecondaryBeamBreak>(out, entry);
      break;
    case kEntryDetailBeamExtensions:
      Add<KivBeamExtension>(out, entry);
      break;
    case kEntryDetailStemAlterations:
      Add<KivStemAlt>(out, entry, KivStemAlt::kUnbeamed);
      break;
    case kEntryDetailBeamedStemAlterations:
      Add<KivStemAlt>(out, entry, KivStemAlt::kBeamed);
      break;
    case kEntryDetailCustomStems:
      Add<KivCustomStem>(out, entry);
      break;
    case kEntryDetailBeamStubDirections:
      Add<KivBeamStubDirection>(out, entry);
      break;
    case kEntryDetailFrozenStems:
      Add<KivFrozenStem>(out, entry);
      break;
    case kEntryDetailStemReversals:
      Add<KivStemReversal10>(out, entry);
      Add<KivStemReversal8>(out, entry);
      break;
    case kEntryDetailAccidentals:
      Add<KivAccidentalMods>(out, entry);
      break;
    case kEntryDetailNoteheads:
      Add<KivNoteheadMods>(out, entry);
      break;
    case kEntryDetailSmartShapes:
      Add<KivSmartShapeAssign>(out, entry, shapeRequired);
      break;
    case kEntryDetailTieStarts:
      Add<KivTieStartRaw>(out, entry, recordsOnly);
      break;
    case kEntryDetailTieEnds:
      Add<KivTieEndRaw>(out, entry, recordsOnly);
      break;
    case kEntryDetailDots:
      Add<KivDotAlts>(out, entry);
      break;
    case kEntryDetailLyricSmartShapes:
      Add<KivSmartShapeLyricAssign>(out, entry, shapeRequired);
      break;
    case kEntryDetailPercussionCodes:
      Add<KivPercNoteCode>(out, entry);
      break;
    case kEntryDetailNoteSizes:
      Add<KivNoteAlts>(out, entry);
      break;
    default:
      break;
  }
  return out;
}

// The beam stem direction of one entry, worked out by the first wrapper that needs it and handed to the
// wrappers built after it.
class Direction {
 public:
  void Give(Details& details) const {
    if (known_ == KivEntryDetail::kDirectionUnknown) return;
    for (Detail& detail : details) detail->SetStemDirection(known_);
  }
  void Take(const Details& details) {
    for (const Detail& detail : details)
      if (detail->KnownStemDirection() != KivEntryDetail::kDirectionUnknown)
        known_ = detail->KnownStemDirection();
  }

 private:
  int32_t known_ = KivEntryDetail::kDirectionUnknown;
};

// Whether both entries exist and are both notes or both rests.
bool SameEntryKind(const KivEntryPtr& a, const KivEntryPtr& b) {
  return a.Entry() != nullptr && b.Entry() != nullptr &&
         KivEntryDetail::IsRest(a) == KivEntryDetail::IsRest(b);
}

// The measure of an entry whose position adjustment was copied: the positioning of its notes (the low three
// bits of the measure's word at 12) moves from 1 to 4 and from 2 to 6, the write kept in the undo. 0 when
// the commit failed.
uint16_t MarkAdjustedPositions(const KivEntryPtr& entry, KivRecordUndo& undo) {
  KivMeas measure(static_cast<int16_t>(entry.MeasureNumber()), false);
  if (!measure.Load()) return 1;
  const std::vector<uint8_t> loaded = KivRecordUndo::BytesOf(measure);
  uint16_t& word = measure.Record().flags12;
  const uint16_t was = word;
  if ((word & 0x7) == 1) word = static_cast<uint16_t>((word & 0xFFFC) | 4);
  if ((word & 0x7) == 2) word = static_cast<uint16_t>((word & 0xFFFE) | 6);
  return word == was ? 1 : undo.CommitLoaded(measure, loaded, "CopyEntryDetails", false);
}

// Runs an operation on an entry's details as one: its writes go into the caller's undo (none: one of its
// own, taken back when the operation answers 0), and an answer 0 gives the entry's frame back in memory as
// it was (the flags and fields the operation changed there).
template <typename Writes>
uint16_t AsOneOnEntry(const KivEntryPtr& entry, KivRecordUndo* undo, Writes writes) {
  const std::vector<EXENTRY> before = entry.EntriesInMemory();
  KivRecordUndo own;
  if (writes(undo != nullptr ? *undo : own)) return 1;
  if (undo == nullptr) own.Undo();
  entry.PutBackEntries(before);
  return 0;
}

constexpr int kCopyOrder[] = {
    14, kNoteValueBit,         0, 1, 3, 24, 5, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 18, 29, 19, 20, 21, 23,
    28, kPositionAdjustmentBit};
constexpr int kClearOrder[] = {0,  1,  3,  24, 5,  4,  6,  7,  8,  9,  10, 11,
                               12, 13, 15, 17, 18, 29, 19, 20, 21, 23, 28, kPositionAdjustmentBit,
                               14};
constexpr int kRelinkOrder[] = {0,  1,  3,  5,  4,  6,  7,  8,  9,  10, 11,
                                12, 13, 15, 17, 18, 29, 19, 20, 21, 23, kPartFields};
constexpr int kCacheOrder[] = {0,  1,  3,  24, 5,  4,  6,  7,  8,  9,  10, 11,
                               12, 13, 14, 15, 17, 18, 29, 19, 20, 21, 23};

}  // namespace

uint16_t CopyEntryDetails(KivEntryPtr& target, uint64_t kinds, KivEntryPtr& source, uint16_t createMissing,
                          uint16_t createNew, uint16_t* rebeamNeeded, uint16_t* changed,
                          uint16_t clearIfSourceMissing, KivRecordUndo* undo) {
  uint16_t localRebeam = 0;
  uint16_t localChanged = 0;
  if (rebeamNeeded == nullptr) rebeamNeeded = &localRebeam;
  if (changed == nullptr) changed = &localChanged;
  const uint16_t matchByPitch = (kinds & kEntryDetailMatchByPitch) ? 1 : 0;
  // New definitions: one for each source definition, taken again for every later entry that names it through
  // the same cache.
  if (createNew != 0) createNew = KivEnigmaData::kNewOncePerSource;
  const KivEntryPtr to = target.Sharing();
  const KivEntryPtr from = source.Sharing();
  Direction targetDirection;
  Direction sourceDirection;
  KivBeamAlt::Preference beams;
  const bool pendingBefore = KivException::IsPending();
  const auto copyAll = [&](KivRecordUndo& writes) -> uint16_t {
    for (int bit : kCopyOrder) {
      if (!(kinds & Bit(bit))) continue;
      if (bit == kNoteValueBit) {
        if (SameEntryKind(target, source)) {
          target.Entry()->duration = source.Entry()->duration;
          *changed = 1;
          *rebeamNeeded = 1;
        }
        continue;
      }
      if (bit == kPositionAdjustmentBit) {
        if (SameEntryKind(target, source)) {
          target.Entry()->positionAdjust = source.Entry()->positionAdjust;
          *changed = 1;
          if (!MarkAdjustedPositions(target, writes)) return 0;
        }
        continue;
      }
      Details targets = Wrappers(bit, to, kinds, Side::kTarget, beams);
      Details sources = Wrappers(bit, from, kinds, Side::kSource, beams);
      targetDirection.Give(targets);
      sourceDirection.Give(sources);
      const uint16_t sameEntryKind = (Bit(bit) & kAnyEntryKinds) ? 0 : 1;
      for (std::size_t k = 0; k < targets.size() && k < sources.size(); ++k) {
        targets[k]->SetWriteUndo(&writes);
        uint16_t done = 0;
        if (Bit(bit) & kNoteKinds)
          done = static_cast<KivNoteDetail&>(*targets[k])
                     .CopyNoteDetail(*sources[k], target, createMissing, matchByPitch, createNew, changed);
        else
          done = targets[k]->CopyDetail(*sources[k], target, createMissing, sameEntryKind, createNew, changed,
                                        clearIfSourceMissing);
        if (!done) return 0;
      }
      targetDirection.Take(targets);
      sourceDirection.Take(sources);
      // Tuplets, or what changed before them, may need the target rebeamed.
      if (bit == 0 && *changed) *rebeamNeeded = 1;
    }
    return KivCopyAnswer(1, pendingBefore);
  };
  return AsOneOnEntry(target, undo, copyAll);
}

uint16_t ClearEntryDetails(KivEntryPtr& entry, uint64_t kinds, uint16_t* deleted, uint16_t* rebeamNeeded,
                           uint16_t* changed, KivRecordUndo* undo) {
  uint16_t localRebeam = 0;
  uint16_t localChanged = 0;
  if (rebeamNeeded == nullptr) rebeamNeeded = &localRebeam;
  if (changed == nullptr) changed = &localChanged;
  *deleted = 0;
  const KivEntryPtr on = entry.Sharing();
  Direction direction;
  KivBeamAlt::Preference beams;
  const bool pendingBefore = KivException::IsPending();
  const auto clearAll = [&](KivRecordUndo& writes) -> uint16_t {
    for (int bit : kClearOrder) {
      if (!(kinds & Bit(bit))) continue;
      if (bit == kPositionAdjustmentBit) {
        if (EXENTRY* record = entry.Entry()) {
          record->positionAdjust = 0;
          *changed = 1;
        }
        continue;
      }
      Details details = Wrappers(bit, on, kinds, Side::kOther, beams);
      direction.Give(details);
      for (Detail& detail : details) {
        detail->SetWriteUndo(&writes);
        if (!detail->ClearDetail(entry, changed, deleted)) return 0;
      }
      direction.Take(details);
      if (bit == 0 && *changed) *rebeamNeeded = 1;
    }
    return KivCopyAnswer(1, pendingBefore);
  };
  return AsOneOnEntry(entry, undo, clearAll);
}

uint16_t RelinkEntryDetails(KivEntryPtr& entry, uint64_t kinds, uint16_t inCurrentView) {
  const KivEntryPtr on = entry.Sharing();
  Direction direction;
  KivBeamAlt::Preference beams;
  const bool pendingBefore = KivException::IsPending();
  // Every kind's writes in one undo: a refusal anywhere takes back the kinds relinked before it.
  KivRecordUndo undo;
  const auto relinkAll = [&]() -> uint16_t {
    for (int bit : kRelinkOrder) {
      if (bit == kPartFields) {
        if (kinds & (kEntryDetailFrozenStems | kEntryDetailPositionAdjustments)) {
          KivEntryPartFieldDetail fields(on, 0);
          if (!fields.RelinkDetail(inCurrentView, undo)) return 0;
        }
        continue;
      }
      if (!(kinds & Bit(bit))) continue;
      Details details = Wrappers(bit, on, kinds, Side::kOther, beams);
      direction.Give(details);
      for (Detail& detail : details)
        if (!detail->RelinkDetail(inCurrentView, undo)) return 0;
      direction.Take(details);
    }
    return 1;
  };
  if (KivCopyAnswer(relinkAll(), pendingBefore)) return 1;
  undo.Undo();
  return 0;
}

uint16_t CacheEntryDetails(KivEntryPtr& entry, uint64_t kinds, KivEnigmaCache& cache) {
  const KivEntryPtr on = entry.Sharing();
  Direction direction;
  KivBeamAlt::Preference beams;
  const bool pendingBefore = KivException::IsPending();
  uint16_t result = 1;
  for (int bit : kCacheOrder) {
    if (!(kinds & Bit(bit))) continue;
    Details details = Wrappers(bit, on, kinds, Side::kOther, beams);
    direction.Give(details);
    for (Detail& detail : details)
      if (!detail->CacheDetail(cache)) result = 0;
    direction.Take(details);
  }
  return KivCopyAnswer(result, pendingBefore);
}
