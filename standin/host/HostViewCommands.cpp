/*
 * Carries out numbered view commands by changing the host's view or the document's staff list, and
 * reads and writes the custom zoom percentages. RunViewCommand answers 1 for a number it knows,
 * even if nothing changes, and 0 otherwise. The zoom commands get their percentage from the same
 * preference bytes that SetCustomZoomPercent writes.
 */
#include "standin/host/HostViewCommands.h"

#include "standin/host/Host.h"
#include "standin/host/MusicTags.h"

namespace standin {
namespace {

constexpr std::size_t kGeneralPrefsSize = 76;
constexpr std::size_t kFirstZoomSlot = 70;

}  // namespace

uint16_t CustomZoomPercent(const Document& document, uint16_t slot) {
  if (slot < 1 || slot > 3) return 0;
  const Bytes* prefs = document.Records().Find(tags::kGeneralPrefs, RecordKey{0, -1, 0});
  // Slot 2 lies at 70 + 2 * 1 = 72, low byte first: bytes 0x2C 0x01 are 300.
  const std::size_t at = kFirstZoomSlot + 2 * (slot - 1u);
  if (!prefs || prefs->size() < at + 2) return 0;
  return static_cast<uint16_t>((*prefs)[at] | (*prefs)[at + 1] << 8);
}

void SetCustomZoomPercent(Document& document, uint16_t slot, uint16_t percent) {
  if (slot < 1 || slot > 3) return;
  const Bytes* stored = document.Records().Find(tags::kGeneralPrefs, RecordKey{0, -1, 0});
  Bytes prefs = stored ? *stored : Bytes(kGeneralPrefsSize, 0);
  // A shorter record is filled up with zeros; a longer one keeps its further bytes.
  if (prefs.size() < kGeneralPrefsSize) prefs.resize(kGeneralPrefsSize, 0);
  const std::size_t at = kFirstZoomSlot + 2 * (slot - 1u);
  prefs[at] = static_cast<uint8_t>(percent & 0xFF);
  prefs[at + 1] = static_cast<uint8_t>(percent >> 8);
  document.Records().Put(tags::kGeneralPrefs, RecordKey{0, -1, 0}, std::move(prefs));
}

uint16_t RunViewCommand(Host& host, Document& document, uint32_t command) {
  if (command == kLeavePageView) {
    host.SetPageView(false);
    return 1;
  }
  if (command == kShowAllStaves) {
    host.SetPageView(false);
    document.ShowStaffList(0);
    return 1;
  }
  if (command >= kFirstStaffSetCommand && command < kFirstStaffSetCommand + kStaffSets) {
    host.SetPageView(false);
    // Command 10614 shows list 65500 + 2 = 65502.
    document.ShowStaffList(static_cast<uint16_t>(kFirstStaffSetList + (command - kFirstStaffSetCommand)));
    return 1;
  }
  if (command >= kCustomZoomSlot3 && command <= kCustomZoomSlot1) {
    // The commands count down as the slots count up: 35766 - 35765 + 1 is slot 2.
    const uint16_t percent = CustomZoomPercent(document, static_cast<uint16_t>(kCustomZoomSlot1 - command + 1));
    if (percent != 0) host.SetViewPercent(percent);
    return 1;
  }
  return 0;
}

}  // namespace standin
