// Roster: the eight staff sets of the host's scroll view. The host shows a staff set (its staff lists
// 65500 to 65507) on its own; Roster defines each set from the active staves, the selected staves or a
// list picked in its dialog, with a description and optionally a view percentage, and shows a set from its
// own menu item. A set's options and description travel with the document (the in-document data store,
// one record per set and linked part); its staves are the host's own staff-set list; the last settings of
// "Configure" stay in the registry. Items: 0 "Configure...", 1 to 8 "Staff Set 1" to "Staff Set 8" (renamed
// with the sets' descriptions), then the saved settings.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "library/base/KivVarStringUtf16.h"
#include "library/framework/Kiv.h"
#include "plugins/roster/RosterSet.h"

class Roster : public Kiv {
 public:
  static constexpr int16_t kConfigure = 0;
  static constexpr int16_t kLastSet = 8;
  static constexpr uint16_t kConfigId = 21600;
  static constexpr uint16_t kFirstSetList = 65500;
  // The host version from which the view's custom zoom slots are read and written.
  static constexpr uint32_t kZoomVersion = 0x1B300000;

  Roster(HWND hostWindow, uint16_t menuIndex);
  ~Roster() override;

  uint16_t NameStringId() override { return kConfigId; }
  uint32_t ConfigSize() override { return set_.Size(); }
  void* ConfigData() override { return set_.Data(); }
  void PutConfigData(const void* data, uint32_t size) override { set_.Assign(data, size); }
  void ResetDontShowAgain() override;
  const char16_t* Name() override;
  void LoadConfig() override;
  void SaveConfig() override;
  char16_t* SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION& region, uint32_t id) override;
  int16_t LastCommandIndex() override { return kLastSet; }
  uint16_t PrepareRun(EREGION* selection, EREGION* wholeDocument) override;
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;

  // Writes the set's staves into its host staff set: the number written, -1 (an error pending) when the host
  // refused a write.
  int16_t ApplySet();
  // Renames the set items of the plug-in's submenu after the current document's sets (forced, or when the
  // document or part changed since the last time). Nothing before the start-up job made the submenu.
  static void UpdateMenuTexts(uint16_t force);
  // The start-up job made the submenu.
  static void SetSubmenuMade();

  CfgDataPtr& Set() { return set_; }
  int16_t PartId() const { return partId_; }
  // The host staff set the window shows (from the current region's staff list), 0 for none.
  static uint16_t ShownStaffSet();
  // The staff list of host staff set k (1-8); 0 for another k.
  static uint16_t SetList(uint16_t set);

 private:
  // Whether the item is one of the eight sets (no saved setting runs).
  bool IsSetItem() const { return savedSettingNumber_ < 1 && commandIndex_ >= 1 && commandIndex_ <= kLastSet; }
  // The set's staves with their places, from the region's staves (those that hold music with "Use Active")
  // or from the record's list (the staves the score holds), all read before anything is written; false with
  // the error pending when a read the set rests on was refused.
  bool StavesFromRegion(std::vector<std::pair<uint16_t, int32_t>>& chosen);
  void StavesFromList(std::vector<std::pair<uint16_t, int32_t>>& chosen);
  // The view percentage: a custom zoom slot of the general preferences set for the view (1 when a slot was
  // changed; its old percentage in `restore`).
  uint16_t SetZoomSlot(uint16_t wanted, uint16_t& slot, uint16_t& restore);
  static uint16_t RestoreZoomSlot(uint16_t slot, uint16_t percent);

  KivVarStringUtf16 name_;
  int16_t partId_ = 0;
  uint16_t ranWithoutDialog_ = 0;
  CfgDataPtr set_;
  // The region's staff list as LoadConfig read it, for the run's ApplyFromRegion (nothing writes the list
  // between them: the dialog is the plug-in's own).
  std::optional<RosterListRead> listRead_;
};
