#include "plugins/roster/Roster.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/regions/KivRegion.h"
#include "library/enigma/KivGeneralPrefs.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivDataStore.h"
#include "library/framework/KivHostMenu.h"
#include "library/framework/KivSettingsStore.h"
#include "library/layout/KivInstrumentUsed.h"
#include "plugins/roster/RosterDlg.h"
#include "plugins/roster/RosterStrings.h"

namespace {

constexpr uint32_t kUndoUnits = 256;
constexpr uint32_t kFirstPlugInBarPosition = 5;
// The host menu commands by their codes (ExecuteHostCommand).
constexpr uint32_t kShowAllStavesCode = 7;
constexpr uint32_t kShowStaffSetCode = 8;
constexpr uint32_t kCustomZoom1Code = 17;
constexpr uint32_t kCustomZoom2Code = 18;
constexpr uint32_t kCustomZoom3Code = 19;
constexpr uint32_t kLeavePageViewCode = 21;

// What the menu texts were last made for.
struct MenuState {
  bool submenuMade = false;
  bool seen = false;
  uint16_t document = 0;
  int16_t part = 0;
  HMENU menu = nullptr;  // the top-level menu that holds the plug-in's submenu
  std::u16string texts[Roster::kLastSet + 1];  // the text each set's item has now ("": its plain name)
} menuState;

// The set items' texts are renamed in the menu that holds "Configure...". An item is found by the whole
// text it has now: a saved setting whose name begins with a set's name ("Staff Set 2 Strings") keeps it.
HMENU RenameSetItem(const std::u16string& now, const std::u16string& text, const std::u16string& required) {
  HMENU bar = GetMenu(KivModule::HostWindow());
  if (menuState.menu)
    return RenameMenuItemsByPrefix(menuState.menu, now.c_str(), text.c_str(), required.c_str(), 1);
  if (!bar) return nullptr;
  const int count = GetMenuItemCount(bar);
  for (int position = static_cast<int>(kFirstPlugInBarPosition); position < count; ++position) {
    HMENU submenu = GetSubMenu(bar, position);
    if (!submenu) continue;
    if (RenameMenuItemsByPrefix(submenu, now.c_str(), text.c_str(), required.c_str(), 1)) {
      menuState.menu = submenu;
      return submenu;
    }
  }
  return nullptr;
}

}  // namespace

Roster::Roster(HWND hostWindow, uint16_t menuIndex)
    : Kiv(hostWindow, IDS_ROSTER_NAME, menuIndex), partId_(FX_GetCurrentPartID()) {
  name_.AppendResourceString(IDS_ROSTER_NAME);
}

Roster::~Roster() = default;

const char16_t* Roster::Name() {
  return name_.Text() ? name_.Text() : u"";
}

void Roster::ResetDontShowAgain() {
  Kiv::ResetDontShowAgain();
  VLFX_DeleteSettings("CKAT", IDS_ROSTER_MISSING_STAVES, kKivDontShowAgainSection);
}

uint16_t Roster::SetList(uint16_t set) {
  return set >= 1 && set <= kLastSet ? static_cast<uint16_t>(kFirstSetList + set - 1) : 0;
}

uint16_t Roster::ShownStaffSet() {
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  const uint16_t list = FX_GetCurERegions(&unused, &selection, &whole) ? selection.startList : whole.startList;
  return list >= kFirstSetList && list < kFirstSetList + kLastSet ? static_cast<uint16_t>(list - kFirstSetList + 1)
                                                                 : 0;
}

void Roster::LoadConfig() {
  listRead_.reset();
  set_.Default();
  const uint32_t stored = ReadStoredSettings(Name(), set_.Data(), set_.Size());
  const uint32_t declared = set_.DeclaredSize();
  set_.Upgrade(stored);
  if (stored == 0) {
    set_.Default();
    char16_t file[kKivDocumentNameUnits] = {};
    if (!GetDocumentFileName(FX_GetCurrentEnigmaDocument(), file) || file[0] == 0)
      set_.SetDescription(RosterText(IDS_ROSTER_TOP_DOCUMENT_WINDOW));
    else
      set_.SetDescription(file);
    set_.SetWord(CfgDataPtr::kHostSet, kLastSet);
    set_.SetWord(CfgDataPtr::kSetViewPercent, 0);
    set_.SetWord(CfgDataPtr::kZoomSlot, CfgDataPtr::kNoZoomSlot);
  }
  uint16_t k = 0;
  if (savedSettingNumber_ < 1) {
    k = commandIndex_ >= 1 && commandIndex_ <= kLastSet ? static_cast<uint16_t>(commandIndex_) : ShownStaffSet();
    if (k > 0) set_.SetWord(CfgDataPtr::kHostSet, k);
    if (!set_.PopulateFromRegion(region_, &listRead_)) return;
  } else if (stored > 0) {
    // The saved setting's staves: the whole record, as far as its count declares and its bytes hold.
    set_.Default();
    set_.MakeRoom(declared);
    set_.Upgrade(ReadStoredSettings(Name(), set_.Data(), set_.Size()));
  }
  if (set_.StaffSource() == 0) set_.SetWord(CfgDataPtr::kStaffSource, CfgDataPtr::kUseList);
  if (set_.ZoomSlot() > 3) set_.SetWord(CfgDataPtr::kZoomSlot, CfgDataPtr::kNoZoomSlot);
  // A stored set shown as no host staff set would write into the document's own staff order: it is set 8.
  if (set_.HostSet() < 1 || set_.HostSet() > kLastSet) set_.SetWord(CfgDataPtr::kHostSet, kLastSet);
  RosterStoreRecord kept;
  // A read of the store that the host refused is not "no record": it stays pending, and the run stops.
  if (k > 0 && RosterStoreRecord::Read(k, partId_, kept, "Roster::LoadConfig")) {
    set_.SetWord(CfgDataPtr::kSetViewPercent, kept.setViewPercent);
    set_.SetWord(CfgDataPtr::kZoomSlot, kept.zoomSlot);
    set_.SetWord(CfgDataPtr::kStaffSource, kept.staffSource);
    set_.SetWord(CfgDataPtr::kViewPercent, kept.viewPercent);
    set_.SetDescription(kept.description);
  } else if (IsSetItem() && !KivException::IsPending()) {
    // A set of which the document keeps no record: the last Configure's options and description are
    // another set's. The host's set is shown as it is (the dialog opens when it holds no staff).
    set_.SetWord(CfgDataPtr::kStaffSource, CfgDataPtr::kUseList);
    set_.SetDescription(u"");
  }
}

void Roster::SaveConfig() {
  if (IsSetItem()) return;
  WriteStoredSettings();
}

char16_t* Roster::SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION& region, uint32_t id) {
  if (savedSettingNumber_ >= 1) return Kiv::SettingsDescription(buffer, capacity, region, id);
  return GetString(buffer, capacity, static_cast<uint32_t>(IDS_ROSTER_COMMAND + std::max<int16_t>(commandIndex_, 0)));
}

uint16_t Roster::PrepareRun(EREGION*, EREGION*) {
  // What the settings were read from failed (the document's store): nothing is run.
  if (KivException::IsPending()) {
    KivException::ReportPending();
    return 0;
  }
  // The staves LoadConfig just read from the score's list stand in it: only the others are asked for.
  std::set<uint16_t> inScore;
  if (listRead_ && listRead_->list == 0) inScore.insert(listRead_->staves.begin(), listRead_->staves.end());
  inScore.erase(0);
  for (uint32_t i = 0; i < set_.Count(); ++i) {
    const auto staff = static_cast<uint16_t>(set_.EntryAt(i).staff);
    if (inScore.count(staff) != 0 || FX_InstToSlot(staff, 0) >= 1) continue;
    if (ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kYesNo, IDS_ROSTER_MISSING_STAVES) == IDYES) break;
    return 0;
  }
  bool quiet = false;
  if (IsSetItem())
    quiet = (FX_SlotToInst(1, SetList(static_cast<uint16_t>(commandIndex_))) != 0 ||
             set_.StaffSource() != CfgDataPtr::kUseList) &&
            !IsQuickRun();
  else if (savedSettingNumber_ >= 1)
    quiet = IsQuickRun() != 0;
  ranWithoutDialog_ = quiet ? 1 : 0;
  if (quiet) return 1;
  RosterDlg dialog(this);
  dialog.Run(hostWindow_, 1);
  return dialog.Accepted();
}

bool Roster::StavesFromRegion(std::vector<std::pair<uint16_t, int32_t>>& chosen) {
  constexpr const char* kContext = "short __cdecl Roster::ApplySet(void)";
  KivRegion region;
  region.Assign(&region_);
  const bool active = set_.StaffSource() == CfgDataPtr::kUseActive;
  const EREGION& r = region.Record();
  // The staves of the region's list and their positions, read once (LoadConfig's read when it read the
  // same list); an entry the list holds that the host refused stops the run.
  std::vector<uint16_t> staves;
  std::vector<int32_t> positions;
  if (active) {
    // Every staff of the score's list, its entries read to the list's end once (what LoadConfig read of it,
    // and the rest): they tell each slot's staff too, and no slot is asked of the host again.
    RosterListRead whole = listRead_ && listRead_->list == 0 ? std::move(*listRead_) : RosterListRead{};
    listRead_.reset();
    if (!ReadListOn(whole, UINT32_MAX, kContext)) return false;
    region.UseStaves(0, whole.staves);
    staves = std::move(whole.staves);
    positions = std::move(whole.positions);
  } else if (listRead_ && listRead_->list == r.startList && listRead_->lastSlot == r.endSlot) {
    staves = std::move(listRead_->staves);
    positions = std::move(listRead_->positions);
  } else {
    positions = ListPositions(r.startList, r.endSlot, &staves, kContext);
    if (KivException::IsPending()) return false;
  }
  listRead_.reset();
  const int32_t reference = positions.empty() ? 0 : positions[0];
  // The set's staves and their places, all read before the first is written: a write to the set's list
  // would have the staves' slots asked again for every staff after it.
  int32_t sum = 0;
  for (uint32_t slot = std::max<uint16_t>(r.startSlot, 1); slot <= positions.size(); ++slot) {
    if (active && !region.AnyMeasureTestsStaff(static_cast<uint16_t>(slot), 1)) {
      // A measure or frame that could not be read: the set is not written from half the music.
      if (KivException::IsPending()) return false;
      continue;
    }
    const uint16_t staff = staves[slot - 1];
    if (staff == 0) continue;
    sum = chosen.empty() ? reference : sum + positions[slot - 1] - positions[slot - 2];
    chosen.emplace_back(staff, sum);
  }
  return true;
}

void Roster::StavesFromList(std::vector<std::pair<uint16_t, int32_t>>& chosen) {
  int32_t sum = 0;
  for (uint32_t i = 0; i < set_.Count(); ++i) {
    const CfgDataPtr::Entry entry = set_.EntryAt(i);
    if (FX_InstToSlot(static_cast<uint16_t>(entry.staff), 0) == 0) continue;
    sum = chosen.empty() ? set_.EntryAt(0).distance : sum + entry.distance;
    chosen.emplace_back(static_cast<uint16_t>(entry.staff), sum);
  }
}

int16_t Roster::ApplySet() {
  const uint16_t list = SetList(set_.HostSet());
  if (list == 0) return 0;  // never the document's own staff order
  std::vector<std::pair<uint16_t, int32_t>> chosen;
  switch (set_.StaffSource()) {
    case CfgDataPtr::kUseActive:
    case CfgDataPtr::kUseSelected:
      if (!StavesFromRegion(chosen)) return -1;
      break;
    case CfgDataPtr::kUseList:
      StavesFromList(chosen);
      break;
    default:
      break;
  }
  return WriteStaffSet(list, chosen);
}

uint16_t Roster::SetZoomSlot(uint16_t wanted, uint16_t& slot, uint16_t& restore) {
  slot = set_.ZoomSlot();
  KivGeneralPrefs prefs;
  if (!prefs.Load()) {
    KivException::RaiseAndReport(KivLoadEDataFailed("short __cdecl Roster::DoPlugIn(void)", prefs.Tag()));
    return 0;
  }
  if (slot < 1 || slot > 3) return 0;
  restore = prefs.CustomZoom(slot);
  if (restore == wanted) return 0;
  prefs.SetCustomZoom(slot, wanted);
  if (prefs.Commit()) return 1;
  KivException::RaiseAndReport(KivSaveEDataFailed("short __cdecl Roster::DoPlugIn(void)", prefs.Tag()));
  return 0;
}

uint16_t Roster::RestoreZoomSlot(uint16_t slot, uint16_t percent) {
  KivGeneralPrefs prefs;
  if (!prefs.Load()) {
    KivException::Raise(KivLoadEDataFailed("short __cdecl Roster::DoPlugIn(void)", prefs.Tag()));
    return 0;
  }
  prefs.SetCustomZoom(slot, percent);
  if (prefs.Commit()) return 1;
  KivException::Raise(KivSaveEDataFailed("short __cdecl Roster::DoPlugIn(void)", prefs.Tag()));
  return 0;
}

uint16_t Roster::DoPlugIn(EREGION*, EREGION*) {
  const uint16_t shown = ShownStaffSet();
  FXWindowInfo window{};
  const bool windowRead = FX_GetCurrentWindowInfo(&window) != 0;
  const bool pageView = windowRead && window.pageView != 0;
  const int32_t current = windowRead ? window.viewPercent : -1;

  char16_t undo[kUndoUnits] = {};
  SettingsDescription(undo, kUndoUnits, region_, 0);
  FX_StartFinaleEdit_UTF16(undo);
  const auto fail = [] {
    FX_CancelFinaleEdit();
    KivException::ReportPending();
    return uint16_t{0};
  };

  const uint16_t set = set_.HostSet();
  bool empty = false;
  if (!(ranWithoutDialog_ && IsSetItem() && set_.StaffSource() == CfgDataPtr::kUseList)) {
    const std::vector<uint8_t> payload = RosterStoreRecord::Of(set_).Payload();
    if (!DataStoreWrite(this, RosterStoreRecord::kRecordId, RosterStoreRecord::Key(set, partId_), payload.data(),
                        static_cast<uint32_t>(payload.size())))
      return fail();
    const int16_t written = ApplySet();
    if (written < 0) return fail();
    empty = written == 0;
  }
  if (!ranWithoutDialog_) UpdateMenuTexts(1);

  if (pageView) ExecuteHostCommand(kLeavePageViewCode, 0);
  if (empty)
    ExecuteHostCommand(kShowAllStavesCode, 0);
  else if (set != shown)
    ExecuteHostCommand(kShowStaffSetCode, set - 1);

  const bool zoomSlots = KivModule::HostVersion() >= kZoomVersion;
  const uint16_t wanted = set_.ViewPercent();
  const bool setsPercent = set_.SetsViewPercent() != 0;
  uint16_t slot = 0;
  uint16_t restore = 0;
  uint16_t slotChanged = 0;
  if (zoomSlots && wanted != 0 && setsPercent && wanted != current) slotChanged = SetZoomSlot(wanted, slot, restore);

  const bool percentInEffect = wanted == 0 || wanted == current;
  const bool noZoom = !setsPercent || (zoomSlots && percentInEffect);
  const uint16_t result = !pageView && set == shown && !empty && noZoom ? 1 : 0;
  if (!result && setsPercent && (!zoomSlots || !percentInEffect)) {
    const uint16_t zoom = set_.ZoomSlot();
    ExecuteHostCommand(zoom == 1 ? kCustomZoom1Code : zoom == 3 ? kCustomZoom3Code : kCustomZoom2Code, 0);
  }
  // The slot gets its own percentage back inside the edit, so that a refusal takes the whole run back.
  if (slotChanged && !RestoreZoomSlot(slot, restore)) return fail();
  FX_EndFinaleEdit();
  return result;
}

void Roster::SetSubmenuMade() {
  menuState.submenuMade = true;
}

void Roster::UpdateMenuTexts(uint16_t force) {
  if (!menuState.submenuMade) return;
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  const int16_t part = FX_GetCurrentPartID();
  if (!force && menuState.seen && document == menuState.document && part == menuState.part) return;
  Roster configure(KivModule::HostWindow(), kConfigure);
  configure.LoadConfig();
  KivException::DiscardPending();
  CfgDataPtr& set = configure.Set();
  const bool hidden = set.HidesDescriptions() != 0;
  const uint32_t ours = static_cast<uint32_t>(CfgDataPtr::kVersionMajor) << 16 | CfgDataPtr::kVersionMinor;
  if (!force && (hidden || set.Version() > ours)) return;
  set.SetWord(CfgDataPtr::kMajor, CfgDataPtr::kVersionMajor);
  set.SetWord(CfgDataPtr::kMinor, CfgDataPtr::kVersionMinor);
  configure.WriteStoredSettings();
  menuState.seen = true;
  menuState.document = document;
  menuState.part = part;
  const std::u16string required = RosterText(IDS_ROSTER_CONFIGURE) + u"...";
  // The sets' records read in one walk of the store.
  std::vector<std::optional<RosterStoreRecord>> stored(kLastSet + 1u);
  if (document != 0 && !hidden) stored = RosterStoreRecord::ReadSets(static_cast<uint16_t>(kLastSet), part);
  for (uint16_t k = 1; k <= kLastSet; ++k) {
    const std::u16string prefix = RosterText(IDS_ROSTER_COMMAND + k);
    std::u16string text = prefix;
    if (stored[k]) text += stored[k]->description.empty() ? u"*" : u" - " + stored[k]->description;
    std::u16string& now = menuState.texts[k];
    if (now.empty()) now = prefix;
    if (now == text || RenameSetItem(now, text, required)) now = text;
  }
}
