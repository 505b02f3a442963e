// The merge of one source layer into the destination layer in one staff measure (BraidLayerMerge.h): its
// run through the phases, what happens to each source entry whose music moved, and the expressions of the
// moved entries.
#include <cstddef>
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/copy/KivEntryDetailsCopy.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/measures/KivMeas.h"
#include "plugins/braid/Braid.h"
#include "plugins/braid/BraidLayerMerge.h"
#include "plugins/braid/BraidTies.h"

namespace braid {
namespace {

constexpr const char* kContext =
    "short __cdecl Braid::MergeLayer(unsigned short,unsigned short,unsigned short,unsigned short)";
constexpr uint32_t kMarkTag = KivTag("xEde");
constexpr uint32_t kLyricMarkTag = KivTag("xLde");

}  // namespace

uint32_t DetailFlags(uint64_t kinds) {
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

void TakeMusic(EXENTRY& into, const EXENTRY& from) {
  constexpr std::size_t start = offsetof(EXENTRY, duration);
  constexpr std::size_t end = offsetof(EXENTRY, elapsed);
  std::memcpy(reinterpret_cast<uint8_t*>(&into) + start, reinterpret_cast<const uint8_t*>(&from) + start,
              end - start);
  into.flags &= ~DetailFlags(kMovedEntryDetails);
  into.flags2 &= static_cast<uint16_t>(~kEntry2SmartShapeMarks);
}

bool IsInside(const KivRegion& region, uint16_t measure, int32_t globalTime) {
  if (measure < region.startMeas || measure > region.endMeas) return false;
  if (measure == region.startMeas && globalTime < region.startPos) return false;
  return measure != region.endMeas || globalTime <= region.endPos;
}

LayerMerge::LayerMerge(const BraidConfig& config, const KivRegion& region, uint16_t slot, BraidTies& ties,
                       uint16_t staff, uint16_t measure, uint16_t sourceLayer, uint16_t destinationLayer)
    : config_(config),
      region_(region),
      slot_(slot),
      ties_(ties),
      staff_(staff),
      measure_(measure),
      sourceLayer_(sourceLayer),
      destinationLayer_(destinationLayer),
      source_(staff, measure, sourceLayer),
      destination_(staff, measure, destinationLayer) {}

uint16_t LayerMerge::Run() {
  // A staff measure of the walk always has its frames (a layer without music has one without entries).
  if (!source_.Frame() || !destination_.Frame()) return Refused("Unable to load a frame of entries.");
  if (!Chords()) return 0;
  bool reduce = false;
  if (!RestsForPartlySelectedMeasure(&reduce)) return 0;
  const std::size_t chorded = moved_.size();
  if (!FillRests(reduce)) return 0;
  // Music that filled a run of rests may now stand at the time of a source entry of its voice that stays
  // (a second voice that runs on past its launcher meets the next launcher's there): the chords are looked
  // for once more, as a run again would, so that one run merges all it can. A chord adds notes only, so it
  // opens no run of rests: once more is enough.
  if (moved_.size() > chorded && !Chords()) return 0;
  ties_.Merged(destination_);
  return MoveExpressions();
}

bool LayerMerge::PartlySelected() const {
  const int32_t limit = measure_ == region_.endMeas && region_.endPos != KivRegion::kToMeasureEnd
                            ? region_.endPos + 1
                            : KivRegion::kToMeasureEnd;
  return (measure_ == region_.startMeas && region_.startPos > 0) ||
         limit < destination_.GlobalMeasureDuration();
}

uint16_t LayerMerge::Refused(const char* what) {
  KivException::Raise(KivAppError(kContext, what));
  return 0;
}

uint16_t LayerMerge::Failed(const char* what) {
  if (!KivException::IsPending()) KivException::Raise(KivAppError(kContext, what));
  return 0;
}

uint16_t LayerMerge::Settle(KivEntryPtr& destination, KivEntryPtr& source, uint64_t kinds,
                            const std::map<uint16_t, uint16_t>* noteIds) {
  if (!ties_.Leaving(source)) return 0;
  // The kinds the source holds, by its entry's flags: the destination must hold them after the copy, and
  // the source none after the clear (a record the host didn't give would else be lost, or stay twice).
  const uint32_t held = source.Flags() & DetailFlags(kinds);
  if (!CopyEntryDetails(destination, kinds, source, 1, 1, nullptr, nullptr, 0))
    return Failed("The details of a moved entry could not be copied.");
  if ((destination.Flags() & held) != held)
    return Refused("The details of a moved entry did not all follow it.");
  uint16_t deleted = 0;
  if (!ClearEntryDetails(source, kSourceClearDetails, &deleted, nullptr, nullptr))
    return Failed("The details of a moved entry could not be cleared.");
  if (source.Flags() & held & DetailFlags(kSourceClearDetails))
    return Refused("The details of a moved entry did not all leave it.");
  // The entry's second flag word says whether it holds smart-shape marks; lyric marks have no flag.
  const bool marked = (source.Entry()->flags2 & kEntry2SmartShapeMarks) != 0;
  if ((marked && !KivEntryPtr::MoveSmartShapeMarks(destination, source, kMarkTag, noteIds)) ||
      !KivEntryPtr::MoveSmartShapeMarks(destination, source, kLyricMarkTag, noteIds))
    return Failed("The smart shapes of a moved entry could not be moved.");
  if (source.Entry()->flags2 & kEntry2SmartShapeMarks)
    return Refused("The smart shapes of a moved entry did not all follow it.");
  ties_.Arrived(source, destination, noteIds);
  moved_.insert(destination.EntryNumber());
  if (source.IsGrace()) graces_.insert(source.EntryNumber());
  source.MakeRest(source.Entry()->duration, config_.hideAddedRests);
  return 1;
}

uint16_t LayerMerge::CopyTuplet(KivEntryPtr& destination, KivEntryPtr& source) {
  const uint32_t held = source.Flags() & kEntryTupletStart;
  if (!CopyEntryDetails(destination, kRestDetails, source, 1, 1, nullptr, nullptr, 0))
    return Failed("The tuplet of a rest could not be copied.");
  if ((destination.Flags() & held) != held) return Refused("The tuplet of a rest did not follow it.");
  return 1;
}

// Phase 4: the expressions of the source layer on this staff, inside the region, attached to a moved entry,
// now belong to the destination layer. The measure's assignments are read once, each written at most once.
uint16_t LayerMerge::MoveExpressions() {
  if (moved_.empty()) return 1;  // nothing can have moved
  // The measure's flag says whether it holds expressions at all (its record is read once for the run); a
  // measure that doesn't load has its assignments looked for.
  KivMeas record(static_cast<int16_t>(measure_), false);
  if (record.Load() && !KivScoreExpr(static_cast<int16_t>(measure_), 0).MeasHasThisOther(record)) return 1;
  const auto layerField = static_cast<uint16_t>(sourceLayer_ + 1);
  std::vector<KivEntryPtr> entries;
  for (const uint32_t number : moved_) {
    const int32_t index = destination_.FindEntryIndex(number);
    if (index >= 0) entries.push_back(destination_.EntryAt(static_cast<int16_t>(index)));
  }
  for (int16_t inci = 0; inci >= 0; ++inci) {
    KivScoreExpr expression(static_cast<int16_t>(measure_), inci);
    // A read the host refuses is not the end of the measure's assignments.
    if (!expression.LoadOrRaiseIfStored(kContext)) return KivException::IsPending() ? 0 : 1;
    if (expression.IsStaffList() || expression.SingleStaff() != staff_) continue;
    if (!IsInside(region_, measure_, expression.MeasPos())) continue;
    if ((expression.Assignment().flags & kAssignLayer) != layerField) continue;
    for (const KivEntryPtr& entry : entries) {
      if (!entry.IsExpressionAttached(expression, 0, 0, 0)) continue;
      expression.SetLayerAssignment(static_cast<int16_t>(destinationLayer_));
      if (!expression.Commit()) return Failed("An expression could not be moved to the destination layer.");
      break;
    }
  }
  return 1;
}

}  // namespace braid

uint16_t Braid::MergeLayer(uint16_t staff, uint16_t measure, uint16_t sourceLayer,
                           uint16_t destinationLayer) {
  return braid::LayerMerge(config_, walkRegion_, cellSlot_, ties_, staff, measure, sourceLayer,
                           destinationLayer)
      .Run();
}
