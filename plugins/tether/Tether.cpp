/*
 * Loads and saves the tie settings, sets up the note-by-note run and remembers layout facts while
 * it lasts. DoPlugIn starts the run; ProcessDocument drops what was remembered from an earlier
 * document before KivModeless does the walk, and SystemFirstMeasure then fills its map as systems
 * are asked for.
 */
#include "plugins/tether/Tether.h"

#include <cstring>

#include "library/base/KivFx.h"
#include "library/layout/KivStaffSystem.h"
#include "library/notes/KivTie.h"

namespace {

// The window's dialog name: the section of its positions.
constexpr char16_t kDialogName[] = u"Tether";
constexpr char16_t kVersion[] = u"6.10";
// Tether walks the notes of the region.
constexpr uint32_t kNoteMode = 3;

}  // namespace

Tether::Tether(HWND hostWindow, uint16_t menuIndex)
    : KivModeless(hostWindow, menuIndex, IDS_TETHER_NAME, kDialogName, kVersion), name_(IDS_TETHER_NAME) {}

Tether::~Tether() = default;

const char16_t* Tether::Name() {
  const char16_t* text = name_.Text();
  return text ? text : u"";
}

void Tether::LoadConfig() {
  uint8_t stored[sizeof(TetherOptions)] = {};
  const uint32_t read = ReadStoredSettings(Name(), stored, sizeof stored);
  options_ = TetherOptionsFromStored(stored, read);
}

// Taken-over options are written whole, even if the system-break dialog was confirmed too; with
// neither flag set, nothing is written.
void Tether::SaveConfig() {
  if (optionsTakenOver_) {
    WriteStoredSettings();
    return;
  }
  if (!systemBreaksConfirmed_) return;
  // Only the system-break dialog's fields go over what is stored.
  uint16_t dialogFields[16];
  // Copied aside first because LoadConfig replaces all of options_. The copy spans 16 uint16_t (32
  // bytes) from addAccidentals on, so those fields must stay together and in order in
  // TetherOptions.
  std::memcpy(dialogFields, &options_.addAccidentals, sizeof dialogFields);
  LoadConfig();
  std::memcpy(&options_.addAccidentals, dialogFields, sizeof dialogFields);
  WriteStoredSettings();
}

bool Tether::HostHasSelection() {
  uint64_t unused = 0;
  EREGION selection{}, whole{};
  return FX_GetCurERegions(&unused, &selection, &whole) != 0;
}

// A selection overrides the setting without changing it: allDocuments = 1 gives 0 while a region
// is selected.
uint16_t Tether::AllOpenDocuments() {
  return options_.allDocuments && !HostHasSelection() ? 1 : 0;
}

uint16_t Tether::ProcessEachPart() {
  return options_.allParts && !HostHasSelection() ? 1 : 0;
}

uint16_t Tether::DoPlugIn(EREGION*, EREGION*) {
  // Note by note, with the expressions of each measure that carry Tether's markers collected first.
  KivDriverArguments arguments;
  arguments.mode = kNoteMode;
  // 0x20 | 0x40 gives the mask 0x60.
  arguments.markerMask = kSkipTies | kSkipTieEnds;
  return ProcessAllOpenDocuments(arguments);
}

uint16_t Tether::ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                                 int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                                 uint16_t skipMultimeasureRests, uint16_t* continueFlag) {
  viewWord_ = KivTie::CurrentViewWord();
  // Keys hold system or entry numbers but no document, so entries left here would answer for the
  // next document's.
  systemFirst_.clear();
  markedKnown_ = false;
  passedKnown_ = false;
  return KivModeless::ProcessDocument(region, mode, staffFlag, measureFlag, layerFlag, firstMeasure, markerMask,
                                      skipMultimeasureRests, continueFlag);
}

uint16_t Tether::SystemFirstMeasure(uint16_t system) {
  auto found = systemFirst_.find(system);
  if (found == systemFirst_.end()) {
    const KivStaffSystem record(system);  // one that doesn't load leaves its error pending
    // A failure isn't stored in the map, so the next call for this system tries the load again.
    if (!record.IsLoaded()) return 0;
    found = systemFirst_.emplace(system, static_cast<uint16_t>(record.FirstMeasure())).first;
  }
  return found->second;
}
