// The room a region Tally commits takes among the others (regions never overlap), and the separately placed
// numbers of the measures that change hands.
#include <algorithm>
#include <tuple>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/layout/KivPartView.h"
#include "plugins/tally/Tally.h"

namespace {

constexpr char kRoomContext[] = "Tally::MakeRoomForWorkingRegion";

}  // namespace

uint16_t Tally::MakeRoomForWorkingRegion() {
  const int32_t first = region_.FirstMeasure();
  const int32_t end = region_.EndMeasure();
  const uint32_t self = region_.Cmper1();
  // Read whole before anything is written: a refused step of the walk is not its end.
  const bool pendingBefore = KivException::IsPending();
  std::vector<KivMeasNumberRegion> overlapping;
  KivMeasNumberRegion candidate(0);
  while (candidate.LoadNextOrRaise(kRoomContext))
    if (candidate.Cmper1() != self && candidate.FirstMeasure() < end && first < candidate.EndMeasure())
      overlapping.push_back(candidate);
  if (!pendingBefore && KivException::IsPending()) return 0;

  const auto save = [](KivMeasNumberRegion& region) {
    if (region.Commit()) return true;
    if (!KivException::IsPending()) KivException::Raise(KivSaveEDataFailed(kRoomContext, region.Tag()));
    return false;
  };
  for (KivMeasNumberRegion& other : overlapping) {
    const int32_t otherFirst = other.FirstMeasure();
    const int32_t otherEnd = other.EndMeasure();
    if (otherFirst >= first && otherEnd <= end) {
      if (!other.Delete()) {
        if (!KivException::IsPending()) KivException::Raise(KivDeleteEDataFailed(kRoomContext, other.Tag()));
        return 0;
      }
      continue;
    }
    // The number the region shows at the first measure after the working region, where what stays of it
    // after that region starts.
    const auto offsetAfter = static_cast<int16_t>(other.CalcDisplayNumber(static_cast<int16_t>(end)) - 1);
    if (otherFirst < first && otherEnd > end) {
      KivMeasNumberRegion after(-1);
      after.Record() = other.Record();
      after.Record().firstMeasure = static_cast<int16_t>(end);
      after.Record().offset = offsetAfter;
      if (!after.Commit()) {
        if (!KivException::IsPending()) KivException::Raise(KivCreateEDataFailed(kRoomContext, after.Tag()));
        return 0;
      }
      if (!MoveSeparateNumbers(other.RegionId(), after.RegionId(), end, otherEnd)) return 0;
    }
    // What the region placed on the measures it gives up goes with them, as it goes with a region that lies
    // within the working one: the working region places its own numbers there.
    if (!DeleteSeparateNumbers(other.RegionId(), std::max(first, otherFirst), std::min(end, otherEnd)))
      return 0;
    if (otherFirst < first) {
      other.Record().endMeasure = static_cast<int16_t>(first);
    } else {
      other.Record().firstMeasure = static_cast<int16_t>(end);
      other.Record().offset = offsetAfter;
    }
    if (!save(other)) return 0;
  }
  return 1;
}

uint16_t Tally::MoveSeparateNumbers(uint16_t from, uint16_t to, int32_t first, int32_t end) {
  const KivRememberedView remembered;
  // The score first: a part that shows the score's number reads it with its new region then, and only a
  // part's own version of a number is left to move in that part.
  KivPartView view(remembered.DocumentId(), -1);
  while (view.MoveToNextPart()) {
    if (!view.IsLoaded()) {
      if (!view.IsStored()) continue;
      KivException::Raise(KivLoadEDataFailed(kRoomContext, view.Tag()));
      return 0;
    }
    view.MakeCurrent();
    const bool pendingBefore = KivException::IsPending();
    KivMeasNumberSeparate number(0, 0, 0);  // before every staff's numbers
    while (number.LoadNextOrRaise(kRoomContext)) {
      if (number.RegionId() != from || number.Cmper2() < first || number.Cmper2() >= end) continue;
      number.Record().regionId = to;
      if (!number.Commit()) {
        if (!KivException::IsPending()) KivException::Raise(KivSaveEDataFailed(kRoomContext, number.Tag()));
        return 0;
      }
    }
    if (!pendingBefore && KivException::IsPending()) return 0;
  }
  return 1;
}

uint16_t Tally::DeleteSeparateNumbers(uint16_t id, int32_t first, int32_t end) {
  if (first >= end) return 1;
  const KivRememberedView remembered;
  // In the score, whose delete takes every part's version with it.
  KivPartView(remembered.DocumentId(), 0).MakeCurrent();
  const bool pendingBefore = KivException::IsPending();
  // The staff, measure and inci of each.
  std::vector<std::tuple<int16_t, int16_t, int16_t>> keys;
  KivMeasNumberSeparate number(0, 0, 0);  // before every staff's numbers
  while (number.LoadNextOrRaise(kRoomContext))
    if (number.RegionId() == id && number.Cmper2() >= first && number.Cmper2() < end)
      keys.emplace_back(static_cast<int16_t>(number.Cmper1()), number.Cmper2(), number.Inci());
  if (!pendingBefore && KivException::IsPending()) return 0;
  // From the last: the host moves a measure's later numbers down into a deleted one's place, not its earlier.
  for (auto at = keys.rbegin(); at != keys.rend(); ++at) {
    const auto [staff, measure, inci] = *at;
    KivMeasNumberSeparate gone(staff, measure, inci);
    if (!gone.Load()) {
      KivException::Raise(KivLoadEDataFailed(kRoomContext, gone.Tag()));
      return 0;
    }
    if (!gone.Delete()) {
      if (!KivException::IsPending()) KivException::Raise(KivDeleteEDataFailed(kRoomContext, gone.Tag()));
      return 0;
    }
  }
  return 1;
}
