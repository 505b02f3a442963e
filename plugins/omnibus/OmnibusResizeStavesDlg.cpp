// The resize window: the size shown follows the selection; Go writes the staff-enduction records of the
// selected staves in every system of the selection, and takes every write back when one is refused.
#include "plugins/omnibus/OmnibusResizeStavesDlg.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/framework/KivAlert.h"
#include "library/layout/KivStaffEnduction.h"
#include "library/layout/KivStaffSystem.h"
#include "library/regions/KivRegion.h"

namespace {

constexpr char kContext[] =
    "short __cdecl OmnibusResizeStavesDlg::DoPlugIn(struct EREGION *,struct EREGION *)";
constexpr uint16_t kAnswerNo = 7;

// Leaves the error pending with its abort flag set: the window's Go cancels its edit.
void RaiseAborting(KivException&& error) {
  error.SetAbort(1);
  KivException::Raise(error);
}

// The system holding the measure (0 when none holds it).
uint16_t SystemOf(int32_t measure) {
  return KivStaffSystem::SystemHolding(measure);
}

}  // namespace

OmnibusResizeStavesDlg::OmnibusResizeStavesDlg(Omnibus& owner, const char16_t* title)
    : OmnibusModelessDialog(owner, IDD_OMNIBUS_RESIZE_STAVES, title, 0, 0) {}

uint16_t OmnibusResizeStavesDlg::Percent() const {
  return static_cast<uint16_t>(KivRoundToInt32(scale_ * 100.0));
}

uint16_t OmnibusResizeStavesDlg::OnInitializeWindow(HWND window) {
  percent_.Initialize(window, Percent(), 1);
  OnSelectionChanged(window);
  percent_.SetFocus();
  StartHostTimer(window);
  return 1;
}

void OmnibusResizeStavesDlg::OnSelectionChanged(HWND window) {
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  hostHasSelection_ = FX_GetCurERegions(&unused, &selection, &whole) != 0 ? 1 : 0;
  if (hostHasSelection_) {
    scale_ = 1.0;
    const uint16_t number = SystemOf(selection.startMeas);
    if (number != 0) {
      const bool pending = KivException::IsPending();
      const KivStaffSystem system(number);
      if (system.IsLoaded() && (system.Record().flags & kSystemHasEnduction)) {
        KivRegion region;
        region.Assign(&selection);
        KivStaffEnduction enduction(number, region.SlotToInst(selection.startSlot));
        if (enduction.Load()) scale_ = enduction.Percent() / 100.0;
      }
      if (!pending) KivException::DiscardPending();
    }
    percent_.SetValue(Percent());
  }
  FX_EnableDlgItem(window, IDOK, hostHasSelection_);
}

uint16_t OmnibusResizeStavesDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  switch (controlId) {
    case IDOK:
      scale_ = percent_.Value() / 100.0;
      // Asked before Go opens its undoable edit, so that a No leaves no empty edit behind.
      if (hostHasSelection_ && !OmnibusInPageView() &&
          ShowDontShowAgainAlert(this, window, KivAlert::kYesNo, IDS_OMNIBUS_STAFF_SIZE_PAGE_VIEW) ==
              kAnswerNo)
        break;
      OnGo(window, handled, 0, 0);
      break;
    case IDCANCEL:
      *handled = 1;
      Close(window);
      break;
    default:
      break;
  }
  return 1;
}

uint16_t OmnibusResizeStavesDlg::ResizeSystem(uint16_t number, const std::vector<uint16_t>& staves,
                                              KivRecordUndo& undo) {
  KivStaffSystem system(number);
  if (!system.IsLoaded()) {
    KivException::DiscardPending();
    char text[KivAppError::kTextBytes];
    std::snprintf(text, sizeof text, "Unable to load system %d", static_cast<int>(number));
    RaiseAborting(KivAppError(kContext, text));
    return 0;
  }
  const std::vector<uint8_t> loaded = KivRecordUndo::BytesOf(system);
  const bool full = Percent() == 100;
  // The system's enductions, by staff, in one walk of its records.
  std::map<uint16_t, KivStaffEnduction> enductions;
  for (KivStaffEnduction walk(number, 0); walk.LoadNext() && walk.Cmper1() == number;)
    enductions.emplace(static_cast<uint16_t>(walk.Cmper2()), walk);
  bool sized = false;
  for (const uint16_t staff : staves) {
    if (staff == 0) continue;
    if (full && !(system.Record().flags & kSystemHasEnduction)) continue;
    const auto found = enductions.find(staff);
    if (full && found == enductions.end()) continue;  // already at full size
    if (FX_InstToSlot(staff, number) == 0) continue;
    bool written = true;
    if (full) {
      written = undo.DeleteLoaded(found->second, kContext) != 0;
      if (written) enductions.erase(found);
    } else if (found == enductions.end() || found->second.Percent() != Percent()) {
      KivStaffEnduction fresh(number, staff);
      KivStaffEnduction& enduction = found != enductions.end() ? found->second : fresh;
      std::vector<uint8_t> before = KivRecordUndo::BytesOf(enduction);
      enduction.SetPercent(Percent());
      written = undo.CommitLoaded(enduction, std::move(before), kContext, false) != 0;
    }
    sized = sized || (written && !full);
    if (!written) {
      KivException::DiscardPending();
      char text[KivAppError::kTextBytes];
      std::snprintf(text, sizeof text, "Unable to apply percent %f to staff %d on system %d", scale_ * 100.0,
                    static_cast<int>(staff), static_cast<int>(number));
      RaiseAborting(KivAppError(kContext, text));
      return 0;
    }
  }
  // A staff given a size of its own marks the system at once; after sizes were removed the system tells
  // whether a staff of its list keeps one.
  if (full) {
    bool kept = false;
    for (const auto& [staff, enduction] : enductions)
      if (FX_InstToSlot(staff, number) != 0) {
        kept = true;
        break;
      }
    if (kept)
      system.Record().flags |= kSystemHasEnduction;
    else
      system.Record().flags &= static_cast<uint16_t>(~kSystemHasEnduction);
  } else if (sized) {
    system.Record().flags |= kSystemHasEnduction;
  }
  if (KivRecordUndo::BytesOf(system) != loaded && !undo.CommitLoaded(system, loaded, kContext, false)) {
    KivException::DiscardPending();
    RaiseAborting(KivSaveEDataFailed(kContext, system.Tag()));
    return 0;
  }
  return 1;
}

uint16_t OmnibusResizeStavesDlg::DoPlugIn(EREGION* selection, EREGION*) {
  if (!selection) return 0;
  KivRegion region;
  region.Assign(selection);
  const uint16_t first = SystemOf(region.startMeas);
  const uint16_t last = SystemOf(region.endMeas);
  if (first == 0 || last == 0 || first > last) return 1;
  // The region's staves, asked once for every system.
  std::vector<uint16_t> staves;
  for (uint16_t slot = region.startSlot; slot <= region.endSlot; ++slot)
    staves.push_back(region.SlotToInst(slot));
  KivRecordUndo undo{KivRecordUndo::InOneView{}};
  for (uint16_t number = first; number <= last; ++number) {
    if (!ResizeSystem(number, staves, undo)) {
      undo.Undo();
      return 0;
    }
  }
  return 1;
}
