// Split Groups: every group of the selected staves that runs over the split measure is cut in two there; the
// second half takes the group's settings and names, its full name marked with where it starts.
#include <algorithm>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/entries/KivRegion.h"
#include "library/framework/KivAlert.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaffGroup.h"
#include "plugins/omnibus/Omnibus.h"
#include "plugins/omnibus/OmnibusModelessDialog.h"
#include "plugins/omnibus/OmnibusStaffGroups.h"
#include "plugins/omnibus/OmnibusStrings.h"

namespace {

constexpr const char* kContext = "short __cdecl Omnibus::SplitGroups(void)";
constexpr uint16_t kMeasureTextUnits = 512;

// Whether the host's window shows page view.
bool InPageView() {
  FXWindowInfo info{};
  return FX_GetCurrentWindowInfo(&info) != 0 && info.pageView != 0;
}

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

uint16_t Omnibus::SplitGroups() {
  KivRegion region;
  region.Assign(&region_);
  int16_t split = static_cast<int16_t>(region.startMeas);

  if (InPageView()) {
    const uint16_t number = KivStaffSystem::SystemHolding(split);
    if (number != 0) {
      KivStaffSystem system(number);
      if (system.IsLoaded() && system.FirstMeasure() != split &&
          ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kYesNo, IDS_OMNIBUS_SPLIT_AT_SYSTEM) == IDYES)
        split = system.FirstMeasure();
    }
    KivException::DiscardPending();
  }

  char16_t measureText[kMeasureTextUnits] = {};
  MeasureNumberString(split, measureText, kMeasureTextUnits);
  std::u16string suffix = OmnibusString(IDS_OMNIBUS_SPLIT_NAME_SUFFIX);
  if (const size_t at = suffix.find(u"%s"); at != std::u16string::npos) suffix.replace(at, 2, measureText);

  uint16_t splitCount = 0;
  KivStaffGroup group(0, 0);
  for (uint16_t loaded = group.LoadNext(); loaded; loaded = group.LoadNext()) {
    if (!OmnibusGroupOnSelectedStaves(group, region)) continue;
    if (!(group.Record().startMeasure < split && split <= group.Record().endMeasure)) continue;

    KivStaffGroup half(0, 0);
    half.ClearData(-1);
    if (!half.CopyAttributes(group)) return 0;
    half.Record().startMeasure = split;
    group.Record().endMeasure = static_cast<int16_t>(split - 1);
    const std::u16string name = std::u16string(half.FullName().Text()) + suffix;
    half.FullName().RawText().SetText(name.c_str());
    // The new half first: when the old group can't be shortened, the half goes again.
    if (!half.Commit()) {
      KivException::Raise(KivCreateEDataFailed(kContext, half.Tag()));
      return 0;
    }
    if (!group.Commit()) {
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
