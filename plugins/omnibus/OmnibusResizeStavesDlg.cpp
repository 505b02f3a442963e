// The resize window: the size shown follows the selection; Go writes the staff-enduction records of the
// selected staves in every system of the selection, and takes every write back when one is refused.
#include "plugins/omnibus/OmnibusResizeStavesDlg.h"

#include <cmath>
#include <cstdio>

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

uint16_t OmnibusResizeStavesDlg::ResizeSystem(uint16_t number, const KivRegion& region, KivRecordUndo& undo) {
  KivStaffSystem system(number);
  if (!system.IsLoaded()) {
    KivException::DiscardPending();
    char text[KivAppError::kTextBytes];
    std::snprintf(text, sizeof text, "Unable to load system %d", static_cast<int>(number));
    RaiseAborting(KivAppError(kContext, text));
    return 0;
  }
  const bool full = Percent() == 100;
  bool wroteSize = false;
  for (uint16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
    const uint16_t staff = region.SlotToInst(slot);
    if (staff == 0 || FX_InstToSlot(staff, number) == 0) continue;
    if (full && !(system.Record().flags & kSystemHasEnduction)) continue;
    KivStaffEnduction enduction(number, staff);
    const bool exists = enduction.Load() != 0;
    bool written = true;
    if (full) {
      if (exists) written = undo.Delete(enduction, kContext) != 0;
    } else {
      enduction.SetPercent(Percent());
      written = undo.Commit(enduction, kContext, false) != 0;
      wroteSize = wroteSize || written;
    }
    if (!written) {
      KivException::DiscardPending();
      char text[KivAppError::kTextBytes];
      std::snprintf(text, sizeof text, "Unable to apply percent %f to staff %d on system %d", scale_ * 100.0,
                    static_cast<int>(staff), static_cast<int>(number));
      RaiseAborting(KivAppError(kContext, text));
      return 0;
    }
  }
  // A staff given a size of its own marks the system at once; after sizes were removed the system's staves
  // tell whether any is left.
  if (full)
    system.SyncEnductionFlag();
  else if (wroteSize)
    system.Record().flags |= kSystemHasEnduction;
  if (!undo.Commit(system, kContext, false)) {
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
  KivRecordUndo undo;
  for (uint16_t number = first; number <= last; ++number) {
    if (!ResizeSystem(number, region, undo)) {
      undo.Undo();
      return 0;
    }
  }
  return 1;
}
