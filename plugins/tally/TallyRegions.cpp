// What Tally does to measure-number regions: the window's attributes into a region's panels and back, the
// region that Create or Extend and Copy Previous work on, and the range modes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/base/KivMassEdit.h"
#include "plugins/tally/Tally.h"

namespace {

constexpr char kRangeContext[] = "Tally::ProcessRegionRange";
constexpr char kFindContext[] = "Tally::FindRegionForMode";
// ShiftedMeasures leaves a region edge at this measure or later where it is.
constexpr int16_t kToTheEnd = 32757;
constexpr uint16_t kHideFirstNumber = 0x0100;
constexpr uint16_t kShowOnTopStaff = 0x2000;
constexpr uint16_t kShowOnBottomStaff = 0x4000;
constexpr uint16_t kAlignmentFieldA = 0x000C;  // the justification read back
// The alignment codes are unshifted two-bit values. Within field A, center is 2 << 2 = 0x0008 and
// right is 1 << 2 = 0x0004; zero stands for left.
constexpr uint16_t kAlignmentCenter = 2;
constexpr uint16_t kAlignmentRight = 1;
constexpr uint32_t kDigitZero = u'0';

bool AnyPreserve(const TallyConfig& config) {
  return config.preserveFonts || config.preservePositions || config.preserveEnclosures;
}

// Copies at most kTextUnits - 1 units and zeroes the rest, so the field ends in a zero and keeps
// nothing of a longer earlier text. The fill comes before the copy, so the two arrays must not be
// the same one.
void CopyText(char16_t (&field)[TallyConfig::kTextUnits], const char16_t (&text)[TallyConfig::kTextUnits]) {
  std::size_t n = 0;
  while (n < TallyConfig::kTextUnits - 1 && text[n] != 0) ++n;
  std::fill(std::begin(field), std::end(field), u'\0');
  std::copy(text, text + n, field);
}

}  // namespace

// The reverse of ApplyConfigToRegion, read from the one panel in use. Stored offsets count from
// zero and the window's numbers from one: an offset of 8 is shown as first number 9, and an
// everyStart of 0 as beginning with 1.
void Tally::FillConfigFromRegion(const KivMeasNumberRegion& region) {
  const EDTMeasNumberBlock& panel = region.PanelInUse();
  config_.fontNumber = region.FontNumber();
  config_.fontSize = region.FontSize();
  config_.fontEffects = region.FontEffects();
  config_.showEvery = panel.everyCount >= 1 ? panel.everyCount : int16_t{1};
  config_.firstNumber = static_cast<int16_t>(region.NumberOffset() + 1);
  config_.x = region.PositionX();
  config_.y = region.PositionY();
  config_.beginningWith = static_cast<int16_t>(panel.everyStart + 1);
  std::memcpy(config_.prefix, region.Record().prefix, sizeof config_.prefix);
  std::memcpy(config_.suffix, region.Record().suffix, sizeof config_.suffix);
  // The raw copy takes the region's field whole, and that may fill every unit; CopyText and other
  // readers of the settings count on a terminator.
  config_.prefix[TallyConfig::kTextUnits - 1] = 0;
  config_.suffix[TallyConfig::kTextUnits - 1] = 0;
  config_.topStaff = (panel.flagsA & kShowOnTopStaff) ? 1 : 0;
  config_.bottomStaff = (panel.flagsA & kShowOnBottomStaff) ? 1 : 0;
  config_.hideFirstNumber = (panel.flagsA & kHideFirstNumber) ? 1 : 0;
  // Tested before the alignment bits, because ApplyConfigToPanel writes alignment 0 for both
  // System Left and Measure Left; this flag is what tells them apart.
  if (panel.flagsA & kNumberBlockSystemStarts)
    config_.justification = kTallySystemLeft;
  else if ((panel.flagsA & kAlignmentFieldA) == kAlignmentCenter << 2)
    config_.justification = kTallyMeasureCenter;
  else if ((panel.flagsA & kAlignmentFieldA) == kAlignmentRight << 2)
    config_.justification = kTallyMeasureRight;
  else
    config_.justification = kTallyMeasureLeft;
}

// Writes the window's attributes into one panel. The three preserve settings count only when the
// preserve argument is nonzero; with zero the panel is overwritten whole, which a new region needs
// since it has nothing to preserve. The hide-first flag is written either way.
void Tally::ApplyConfigToPanel(KivMeasNumberRegion& region, int16_t panel, uint16_t preserve) const {
  region.SetPanelFlag(config_.hideFirstNumber ? 1 : 0, kHideFirstNumber, panel);
  EDTMeasNumberBlock& block = region.Panel(panel);
  if (!(preserve && config_.preserveFonts)) {
    block.font1 = block.font2 = block.font3 = config_.fontNumber;
    block.size1 = block.size2 = block.size3 = config_.fontSize;
    block.effects1 = block.effects2 = block.effects3 = config_.fontEffects;
  }
  // Preserving positions also keeps the interval, the starting measure, the staves shown on and
  // the justification, not just x and y.
  if (!(preserve && config_.preservePositions)) {
    block.everyCount = config_.showEvery <= 0 ? int16_t{1} : config_.showEvery;
    for (int16_t* position : {block.startOfSystem, block.insideSystem, block.multimeasureRest}) {
      position[0] = config_.x;
      position[1] = config_.y;
    }
    block.everyStart = static_cast<int16_t>(config_.beginningWith - 1);
    region.SetPanelFlag(config_.topStaff ? 1 : 0, kShowOnTopStaff, panel);
    region.SetPanelFlag(config_.bottomStaff ? 1 : 0, kShowOnBottomStaff, panel);
    const bool systemLeft = config_.justification == kTallySystemLeft;
    region.SetPanelFlag(systemLeft ? 0 : 1, kNumberBlockEveryN, panel);
    region.SetPanelFlag(systemLeft ? 1 : 0, kNumberBlockSystemStarts, panel);
    // Stays -1 for a justification outside the four known ones, and the panel's alignment bits are
    // then left as they are.
    int32_t alignment = -1;
    if (config_.justification == kTallySystemLeft || config_.justification == kTallyMeasureLeft) alignment = 0;
    if (config_.justification == kTallyMeasureCenter) alignment = kAlignmentCenter;
    if (config_.justification == kTallyMeasureRight) alignment = kAlignmentRight;
    if (alignment >= 0) {
      const auto a = static_cast<uint16_t>(alignment);
      // The same two-bit code goes into three neighbouring fields of both flag words. Center (2)
      // gives 8 + 32 + 128 = 0xA8 under mask 0x00FC and 2 + 8 + 32 = 0x2A under mask 0x003F; right
      // (1) gives 0x54 and 0x15.
      region.SetAlignmentBits(0x00FC, static_cast<uint16_t>(a << 2 | a << 4 | a << 6), 0x003F,
                              static_cast<uint16_t>(a | a << 2 | a << 4), panel);
    }
    region.SetPanelFlag(0, kNumberBlockExtras | kNumberBlock400, panel);
    block.extra1 = block.extra2 = 0;
  }
  if (!(preserve && config_.preserveEnclosures)) {
    std::memset(block.enclosure1, 0, sizeof block.enclosure1);
    std::memset(block.enclosure2, 0, sizeof block.enclosure2);
    region.SetPanelFlag(0, kNumberBlockEnclosure1 | kNumberBlockEnclosure2, panel);
  }
}

// Changes the record in memory; the caller commits it. An existing region in a range mode gets
// panel 0 alone. Outside the range modes, an existing region with something to preserve gets
// panels 1 and 2 under the preserve settings. Everything else, including an existing region with
// nothing to preserve, is set up like a new one.
void Tally::ApplyConfigToRegion(KivMeasNumberRegion& region, uint16_t existing, uint16_t range) const {
  EDTMeasNumberRegion25_4& record = region.Record();
  // Modify Range without a first number given keeps the region's own offset; otherwise all regions
  // of the range would start from the same number.
  if (!(config_.mode == kTallyModifyRange && !config_.firstNumberGiven))
    record.offset = static_cast<int16_t>(config_.firstNumber - 1);
  CopyText(record.prefix, config_.prefix);
  CopyText(record.suffix, config_.suffix);
  const bool preserve = AnyPreserve(config_);
  if (existing) {
    if (range) {
      ApplyConfigToPanel(region, 0, preserve ? 1 : 0);
      return;
    }
    if (preserve) {
      ApplyConfigToPanel(region, 1, 1);
      ApplyConfigToPanel(region, 2, 1);
      return;
    }
  }
  record.firstSymbol = kDigitZero;
  record.flags |= kNumberRegionFromZero | kNumberRegionScoreServesParts;
  // A count the region already has is kept; ten goes with the digits that start at '0'.
  if (record.symbolCount == 0) record.symbolCount = 10;
  ApplyConfigToPanel(region, 1, 0);
  ApplyConfigToPanel(region, 2, 0);
}

// Compares with a scratch region built as a new one would be. It is never committed, so the
// document does not change.
uint16_t Tally::RegionMatchesConfig(const KivMeasNumberRegion& region) const {
  KivMeasNumberRegion fresh(-1);
  ApplyConfigToRegion(fresh, 0, 0);
  return KivMeasNumberRegion::IsSameAttributes(region, fresh);
}

// One walk gathers the candidates for all modes, and the mode then picks among them. Create or
// Extend prefers a region over the same measures, then a reaching one, then an adjacent one, and
// otherwise asks for a new region. The argument is replaced only when a region was chosen; with
// kTallyNewRegion or kTallyNothingToCopy it stays as the caller passed it.
int16_t Tally::FindRegionForMode(int16_t mode, KivMeasNumberRegion& region) {
  const int16_t first = SelectionFirst();
  const int16_t last = SelectionLast();
  const bool spansAll = WholeMeasureRange() != 0;
  // What a new region of the window's attributes shows, built once for the whole walk.
  KivMeasNumberRegion fresh(-1);
  ApplyConfigToRegion(fresh, 0, 0);
  int16_t previous = 0;
  int32_t previousLast = INT32_MIN;
  int16_t sameRange = 0;
  bool sameRangeMatches = false;
  int16_t reaching = 0;
  int16_t adjacent = 0;
  int16_t adjacentCode = kTallyNewRegion;
  // Every region the document holds, whatever gaps a Delete Range left in their numbers. A region the host
  // holds but would not give is not the end of them (another region would be copied or extended in its
  // place): the walk fails, and the caller says so when it should.
  const bool pendingBefore = KivException::IsPending();
  KivMeasNumberRegion candidate(0);
  while (candidate.LoadNextOrRaise(kFindContext)) {
    const auto n = static_cast<int16_t>(candidate.Cmper1());
    const int32_t start = candidate.FirstMeasure();
    const int32_t end = candidate.EndMeasure() - 1;
    // Keeps the region that ends latest before the selection. For a selection starting at 20 and
    // regions ending at 8 and 15, the one ending at 15 is copied, whatever their ids.
    if (end < first && end > previousLast) {
      previous = n;
      previousLast = end;
    }
    bool matchKnown = false;
    bool matches = false;
    // The attributes are compared at most once per candidate, and only if one of the tests below
    // gets that far.
    const auto matchesConfig = [&] {
      if (!matchKnown) matches = KivMeasNumberRegion::IsSameAttributes(candidate, fresh) != 0;
      matchKnown = true;
      return matches;
    };
    // A later region over the same measures may replace one whose attributes differ, but the first
    // that matches stays. When the selection spans the whole document, a region running past its
    // last measure counts as the same range.
    if (!sameRangeMatches && start == first && (end == last || (spansAll && end >= last))) {
      sameRange = n;
      sameRangeMatches = matchesConfig();
    }
    // A region that reaches over the selection from one of its edges, its numbers starting from the window's
    // first number: the region an extend left (a Go run again), or one that numbers the selection as asked
    // already. It is modified, not split by a new region over the selection.
    if (reaching == 0 && ((start == first && end > last) || (end == last && start < first)) &&
        candidate.NumberOffset() == config_.firstNumber - 1 && (config_.extendRegardless || matchesConfig()))
      reaching = n;
    // For a selection of 9 to 16, a region starting at 17 has its start extended and one ending at
    // 8 its end. The first suitable one in the walk wins.
    if (adjacent == 0 && (config_.extendRegardless || matchesConfig())) {
      if (start == last + 1) {
        adjacent = n;
        adjacentCode = kTallyExtendStart;
      } else if (first == end + 1) {
        adjacent = n;
        adjacentCode = kTallyExtendEnd;
      }
    }
  }
  // Only an exception raised by this walk is turned into a return code; one that was pending
  // before is left in place.
  if (!pendingBefore && KivException::IsPending()) {
    KivException::DiscardPending();
    return kTallyReadFailed;
  }
  int16_t chosen = 0;
  int16_t code = kTallyNewRegion;
  if (mode == kTallyCopyPrevious) {
    if (previous == 0) return kTallyNothingToCopy;
    chosen = previous;
    code = kTallyCopy;
  } else if (mode == kTallyCreateOrExtend) {
    if (sameRange != 0 || reaching != 0) {
      chosen = sameRange != 0 ? sameRange : reaching;
      code = kTallyModify;
    } else if (adjacent != 0) {
      chosen = adjacent;
      code = adjacentCode;
    }
  }
  if (chosen == 0) return code;
  region = KivMeasNumberRegion(chosen);
  if (!region.Load()) {
    // Read once already: a new region made in its place would stand beside the one the window named.
    region = KivMeasNumberRegion(-1);
    return kTallyReadFailed;
  }
  return code;
}

// Lists the stored numbers within from and to, both included. The walk gives the region after the
// one it stands on, so it begins one lower: from 5 starts at 4 and finds 5 if it exists. Values of
// from below 1 count as 1.
bool Tally::RegionNumbers(int16_t from, int16_t to, std::vector<int16_t>& numbers) {
  numbers.clear();
  KivMeasNumberRegion region(static_cast<int16_t>(std::max<int16_t>(from, 1) - 1));
  while (region.LoadNextOrRaise(kRangeContext) && static_cast<int16_t>(region.Cmper1()) <= to)
    numbers.push_back(static_cast<int16_t>(region.Cmper1()));
  return !KivException::IsPending();
}

// Zero when no last region loads, which ProcessRegionRange takes as nothing to do.
int16_t Tally::LastRegionNumber() {
  KivMeasNumberRegion last(0);
  if (!last.LoadLast()) return 0;
  return static_cast<int16_t>(last.Cmper1());
}

// Returns 0 for an empty range, a failure and a stop alike; cancelled_ is set when a shift is
// refused or the progress call ends the run. The numbers are settled first, then a shift is
// checked as a whole, and only then does the mass edit open.
uint16_t Tally::ProcessRegionRange(int16_t last) {
  int16_t from = 0;
  int16_t to = 0;
  switch (config_.regionChoice) {
    case kTallyAllRegions:
      from = 1;
      to = last;
      break;
    case kTallyMostRecent:
      from = to = last;
      break;
    case kTallyIdRange:
      from = std::max<int16_t>(config_.fromId, 1);
      to = config_.toId;
      break;
    default:
      return 0;
  }
  // An upper id outside 1 to last means the last region: with 12 as the last, 5 thru 40 works on 5
  // to 12.
  if (to < 1 || to > last) {
    if (last < 1) return 0;
    to = last;
  }
  if (to < from) return 0;
  const int16_t mode = config_.mode;
  // The regions the document holds between the two numbers (a Delete Range leaves gaps), read before the
  // first is changed.
  std::vector<int16_t> numbers;
  if (!RegionNumbers(from, to, numbers)) return 0;
  if (mode == kTallyShiftRange && !ShiftKeepsRegionsApart(numbers)) {
    cancelled_ = 1;  // refused before anything moved: no step to undo
    return 0;
  }
  KivMassEdit edit(nullptr, static_cast<uint64_t>(numbers.size()));
  for (auto at = numbers.rbegin(); at != numbers.rend(); ++at) {
    KivMeasNumberRegion region(*at);
    if (!region.Load()) {
      KivException::Raise(KivLoadEDataFailed(kRangeContext, region.Tag()));
      edit.End(1);
      return 0;
    }
    const int32_t start = region.FirstMeasure();
    const int32_t lastMeasure = region.EndMeasure() - 1;
    // Other modes need both the first and the last measure within the bounds. A shift takes each
    // region here and judges its two edges separately in ShiftedMeasures.
    const bool takesPart =
        mode == kTallyShiftRange || (InMeasureBounds(start) && InMeasureBounds(lastMeasure));
    uint16_t done = 1;
    if (takesPart) {
      switch (mode) {
        case kTallyDeleteRange:
          done = region.Delete();
          if (!done) KivException::Raise(KivDeleteEDataFailed(kRangeContext, region.Tag()));
          break;
        case kTallyModifyRange:
          ApplyConfigToRegion(region, 1, 1);
          done = region.Commit();
          break;
        case kTallyShiftRange: {
          int16_t newStart = 0;
          int16_t newEnd = 0;
          // A region the shift cannot place is not written, and since done is still 1 the run goes
          // on to the next.
          if (!ShiftedMeasures(region, newStart, newEnd)) break;
          EDTMeasNumberRegion25_4& record = region.Record();
          record.firstMeasure = newStart;
          record.endMeasure = newEnd;
          // Numbering that starts at 1 stays so. With a shift of 4, an offset of 8 becomes 12, so
          // first number 9 becomes 13.
          if (config_.shiftVisibleNumbers && record.offset > 0)
            record.offset = static_cast<int16_t>(record.offset + config_.shiftBy);
          done = region.Commit();
          break;
        }
        case kTallyScoreToParts:
          region.Record().parts = region.Record().score;
          done = region.Commit();
          break;
        default:
          break;
      }
      if (!done && mode != kTallyDeleteRange) KivException::Raise(KivSaveEDataFailed(kRangeContext, region.Tag()));
    }
    // Regions that took no part are counted too, since the total given to the mass edit is the
    // whole list. A stop with done still set came from the progress call, not from a failed write.
    if (!done || !edit.Progress(1, 0, 0, 0)) {
      edit.End(1);
      if (done) cancelled_ = 1;
      return 0;
    }
  }
  edit.End(0);
  return 1;
}

// Both limits are inclusive, and one that is switched off does not restrict.
bool Tally::InMeasureBounds(int32_t measure) const {
  if (config_.fromMeasureOn && measure < config_.fromMeasure) return false;
  if (config_.toMeasureOn && measure > config_.toMeasure) return false;
  return true;
}

// Moves each edge on its own, so a region partly within the bounds is stretched or shortened. The
// end is exclusive, but its last measure is what is tested. Measures 5 to 8 (end 9) shifted by -6
// become start 1, end 3; shifted by -9 both edges land on 1, no measure is left and the result is
// false, with start and end not set.
bool Tally::ShiftedMeasures(const KivMeasNumberRegion& region, int16_t& start, int16_t& end) const {
  const int32_t first = region.FirstMeasure();
  const int32_t last = region.EndMeasure() - 1;
  int32_t newStart = first;
  int32_t newEnd = region.EndMeasure();
  if (first < kToTheEnd && InMeasureBounds(first)) newStart = std::max<int32_t>(first + config_.shiftBy, 1);
  if (last < kToTheEnd && InMeasureBounds(last)) newEnd = std::max<int32_t>(newEnd + config_.shiftBy, 1);
  // Measure numbers end where 16 bits do; a shift that would leave the region without a measure there, or
  // anywhere, leaves it as it is.
  newStart = std::min<int32_t>(newStart, INT16_MAX);
  newEnd = std::min<int32_t>(newEnd, INT16_MAX);
  if (newStart >= newEnd) return false;
  start = static_cast<int16_t>(newStart);
  end = static_cast<int16_t>(newEnd);
  return true;
}

// Works out the whole result of a shift without writing anything, so a refusal leaves the document
// as it was. The numbers must be in ascending order for the binary search, as RegionNumbers
// collects them.
uint16_t Tally::ShiftKeepsRegionsApart(const std::vector<int16_t>& numbers) {
  struct Placed {
    int16_t number;
    int32_t start;
    int32_t end;
    bool moves;
  };
  // Every region of the document where the shift leaves it.
  std::vector<Placed> placed;
  const bool pendingBefore = KivException::IsPending();
  KivMeasNumberRegion region(0);
  while (region.LoadNextOrRaise(kRangeContext)) {
    const auto number = static_cast<int16_t>(region.Cmper1());
    Placed at{number, region.FirstMeasure(), region.EndMeasure(), false};
    int16_t start = 0;
    int16_t end = 0;
    // A listed region whose edges both stay put counts as not moving.
    if (std::binary_search(numbers.begin(), numbers.end(), number) && ShiftedMeasures(region, start, end) &&
        (start != at.start || end != at.end)) {
      at = {number, start, end, true};
    }
    placed.push_back(at);
  }
  if (!pendingBefore && KivException::IsPending()) return 0;
  for (const Placed& moved : placed) {
    if (!moved.moves) continue;
    for (const Placed& other : placed) {
      // Ends are exclusive, so regions 5 to 9 and 9 to 12 only touch and pass. Pairs in which
      // neither region moves are not tested, so an overlap already there does not block the shift.
      if (other.number == moved.number || other.end <= moved.start || moved.end <= other.start) continue;
      ShowAlertMessageId(window_ ? window_ : hostWindow_, 0, IDS_TALLY_SHIFT_OVERLAPS,
                         static_cast<int>(moved.number), static_cast<int>(other.number));
      return 0;
    }
  }
  return 1;
}
