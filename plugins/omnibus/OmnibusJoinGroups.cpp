// Join Groups: a group of the selected staves that continues, with the same staves and settings, a group
// ending just before it is merged back into that earlier group.
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/framework/KivAlert.h"
#include "library/measures/KivStaffGroup.h"
#include "library/regions/KivRegion.h"
#include "plugins/omnibus/Omnibus.h"
#include "plugins/omnibus/OmnibusStaffGroups.h"
#include "plugins/omnibus/OmnibusStrings.h"

namespace {

constexpr const char* kContext = "short __cdecl Omnibus::JoinGroups(void)";

// The five appearance words that a split leaves equal in both halves (record bytes 10 to 19).
bool SameSettings(const EDTGroupSpec& a, const EDTGroupSpec& b) {
  return std::memcmp(&a.appearance[2], &b.appearance[2], 5 * sizeof(uint16_t)) == 0;
}

// The first group of the list (in its order, those deleted passed over) that `later` continues; none when
// there is none.
KivStaffGroup* FindEarlierHalf(const KivStaffGroup& later, std::vector<KivStaffGroup>& groups,
                               const std::vector<bool>& deleted) {
  const EDTGroupSpec& a = later.Record();
  for (size_t i = 0; i < groups.size(); ++i) {
    if (deleted[i]) continue;
    const EDTGroupSpec& b = groups[i].Record();
    if (b.endMeasure == a.startMeasure - 1 && b.firstStaff == a.firstStaff && b.lastStaff == a.lastStaff &&
        SameSettings(a, b))
      return &groups[i];
  }
  return nullptr;
}

}  // namespace

// A read the host refused stops the command with its error (the dispatcher cancels the edit): it never passes
// for a group that isn't there, nor ends in "No groups joined.".
uint16_t Omnibus::JoinGroups() {
  KivRegion region;
  region.Assign(&region_);
  // The groups of list 0 read once: the walk and each search for an earlier half go over them, kept as
  // written (a lengthened group) and deleted; each group's record as the host holds it is kept for its save,
  // and its record and names as the walk read them (or the join wrote them) for its delete (no second read).
  std::vector<KivStaffGroup> groups;
  std::vector<std::vector<uint8_t>> stored;
  for (KivStaffGroup group(0, 0); group.LoadNextOrRaise(kContext);) {
    groups.push_back(group);
    stored.push_back(KivRecordUndo::BytesOf(group));
  }
  if (KivException::IsPending()) return 0;  // a step of the walk was refused
  std::vector<bool> deleted(groups.size(), false);
  uint16_t joined = 0;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (deleted[i]) continue;
    KivStaffGroup& group = groups[i];
    const bool selected = OmnibusGroupOnSelectedStaves(group, region);
    if (KivException::IsPending()) return 0;
    if (!selected) continue;
    const int16_t start = group.Record().startMeasure;
    if (start < static_cast<int16_t>(region.startMeas) || start > static_cast<int16_t>(region.endMeas))
      continue;
    KivStaffGroup* const found = FindEarlierHalf(group, groups, deleted);
    if (found == nullptr) continue;
    KivStaffGroup& earlier = *found;
    std::vector<uint8_t>& earlierStored = stored[static_cast<size_t>(found - groups.data())];

    // The earlier group is lengthened first; the later one (with its names) goes after.
    const int16_t earlierEnd = earlier.Record().endMeasure;
    earlier.Record().endMeasure = group.Record().endMeasure;
    if (!earlier.CommitLoaded(earlierStored)) {
      KivException::Raise(KivSaveEDataFailed(kContext, earlier.Tag()));
      return 0;
    }
    const KivStaffGroup gone = group;
    if (!group.DeleteLoaded()) {
      KivException::Raise(KivDeleteEDataFailed(kContext, gone.Tag()));
      earlier.Record().endMeasure = earlierEnd;
      earlier.Commit();
      return 0;
    }
    earlierStored = KivRecordUndo::BytesOf(earlier);
    deleted[i] = true;
    ++joined;
  }
  if (joined == 0) {
    ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kMessage, IDS_OMNIBUS_NO_GROUPS_JOINED);
    return 0;
  }
  return 1;
}
