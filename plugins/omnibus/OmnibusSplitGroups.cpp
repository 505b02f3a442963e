// Split Groups: every group of the selected staves that runs over the split measure is cut in two there; the
// second half takes the group's settings and names, its full name marked with where it starts.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/framework/KivAlert.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaffGroup.h"
#include "library/regions/KivRegion.h"
#include "plugins/omnibus/Omnibus.h"
#include "plugins/omnibus/OmnibusModelessDialog.h"
#include "plugins/omnibus/OmnibusStaffGroups.h"
#include "plugins/omnibus/OmnibusStrings.h"

namespace {

constexpr const char* kContext = "short __cdecl Omnibus::SplitGroups(void)";
constexpr uint16_t kMeasureTextUnits = 512;

}  // namespace

bool OmnibusGroupOnSelectedStaves(const KivStaffGroup& group, const KivRegion& region) {
  const uint16_t low = std::min(region.startSlot, region.endSlot);
  const uint16_t high = std::max(region.startSlot, region.endSlot);
  const uint16_t first = group.FirstStaffInRegion(region);
  const uint16_t last = group.LastStaffInRegion(region);
  if (first == 0 || last == 0) return false;
  if (first < low || first > high || last < low || last > high) return false;
  return group.IsMultiStaffInstrumentGroup() == 0;
}

// Every read comes before the first write of its group, and a read the host refused stops the command with
// its error (the dispatcher cancels the edit): a refused read never passes for a group that isn't there, a
// system that doesn't hold the measure or a measure without a number.
uint16_t Omnibus::SplitGroups() {
  KivRegion region;
  region.Assign(&region_);
  int16_t split = static_cast<int16_t>(region.startMeas);

  FXWindowInfo window{};
  if (!FX_GetCurrentWindowInfo(&window)) {
    KivException::Raise(KivAppError(kContext, "Unable to read the document's window."));
    return 0;
  }
  if (window.pageView != 0) {
    KivStaffSystem system(split, 0, 1);
    if (system.IsLoaded()) {
      if (system.FirstMeasure() != split &&
          ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kYesNo, IDS_OMNIBUS_SPLIT_AT_SYSTEM) == IDYES)
        split = system.FirstMeasure();
    } else if (system.IsStored()) {
      return 0;  // the system's read was refused: its error is pending
    } else {
      KivException::DiscardPending();  // no system holds the measure: nothing to ask
    }
  }

  char16_t measureText[kMeasureTextUnits] = {};
  bool numbered = false;
  MeasureNumberString(split, measureText, kMeasureTextUnits, numbered);
  if (!numbered) {
    KivException::Raise(KivAppError(kContext, "Unable to read the measure's number."));
    return 0;
  }
  std::u16string suffix = OmnibusString(IDS_OMNIBUS_SPLIT_NAME_SUFFIX);
  if (const size_t at = suffix.find(u"%s"); at != std::u16string::npos) suffix.replace(at, 2, measureText);

  // The groups of list 0 read once before the first write: the halves made are never read back.
  // Each group's record as loaded is kept for its own save (no second read).
  std::vector<KivStaffGroup> groups;
  std::vector<std::vector<uint8_t>> loaded;
  for (KivStaffGroup group(0, 0); group.LoadNextOrRaise(kContext);) {
    groups.push_back(group);
    loaded.push_back(KivRecordUndo::BytesOf(group));
  }
  if (KivException::IsPending()) return 0;  // a step of the walk was refused
  uint16_t splitCount = 0;
  for (size_t i = 0; i < groups.size(); ++i) {
    KivStaffGroup& group = groups[i];
    const bool selected = OmnibusGroupOnSelectedStaves(group, region);
    if (KivException::IsPending()) return 0;
    if (!selected || !(group.Record().startMeasure < split && split <= group.Record().endMeasure)) continue;

    KivStaffGroup half(0, 0);
    half.ClearData(-1);
    // In the group's own list the copy keeps the group's staves; any others mean a lookup was refused.
    if (!half.CopyAttributes(group) || half.FirstStaff() != group.FirstStaff() ||
        half.LastStaff() != group.LastStaff()) {
      if (!KivException::IsPending()) KivException::Raise(KivStaffMappingError(kContext));
      return 0;
    }
    half.Record().startMeasure = split;
    group.Record().endMeasure = static_cast<int16_t>(split - 1);
    const std::u16string name = std::u16string(half.FullName().Text()) + suffix;
    half.FullName().RawText().SetText(name.c_str());
    // The new half first: when the old group can't be shortened, the half goes again.
    if (!half.Commit()) {
      KivException::Raise(KivCreateEDataFailed(kContext, half.Tag()));
      return 0;
    }
    if (!group.CommitLoaded(std::move(loaded[i]))) {
      KivException::Raise(KivSaveEDataFailed(kContext, group.Tag()));
      half.Delete();
      return 0;
    }
    ++splitCount;
  }
  if (splitCount == 0) {
    ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kMessage, IDS_OMNIBUS_NO_GROUPS_SPLIT);
    return 0;
  }
  return 1;
}
