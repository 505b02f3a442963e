/*
 * Carries one plug-in command from the menu call to its work, with default bodies for the steps
 * that a particular command fills in. Run goes through Invoke, ConfirmScope, LoadConfig,
 * PrepareRun, SaveConfig and DoPlugIn in that order, and a 0 from a step that can refuse ends it.
 * Invoke settles which command and saved setting are meant and sets the region flags that
 * ConfirmScope reads. The saved setting number then decides where ReadStoredSettings and
 * WriteStoredSettings go: below 1 to the ordinary settings section, otherwise to the saved
 * setting's own record.
 */
#include "library/framework/Kiv.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivStringResources.h"
#include "library/base/KivVarLenStruct.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivSaveSettingsDlg.h"
#include "library/framework/KivSavedSettings.h"
#include "library/framework/KivSettingsStore.h"
#include "library/layout/KivMetricsCache.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"

namespace {

constexpr char kConfigPrefix[] = "VLCF";
constexpr char kAlertPrefix[] = "CKAT";

// The display name in the ANSI code page, a character that it lacks becoming the default character.
KivVarLenStruct<char> AnsiName(const char16_t* name) {
  uint64_t units = 0;
  while (name && name[units]) ++units;
  KivVarLenStruct<char> ansi;
  // Allows four bytes for each UTF-16 unit and one for the terminator: 5 units reserve 21 bytes,
  // of which the conversion may use 20.
  if (!ansi.SetSize(units * 4 + 1)) return ansi;
  // An empty name skips the conversion, which fails on a length of 0. A failed conversion leaves
  // an empty string, which the settings functions below take as no section.
  if (units > 0 && WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, KivWide(name), static_cast<int>(units),
                                       ansi.Data(), static_cast<int>(units * 4), nullptr, nullptr) <= 0)
    ansi.Data()[0] = '\0';
  return ansi;
}

// Stops at the capacity, so a buffer without a terminator is not read past its end.
uint32_t Length(const char16_t* text, uint32_t capacity) {
  uint32_t length = 0;
  while (length < capacity && text[length] != 0) ++length;
  return length;
}

// Appends a separator and the host's display text of a measure, when it fits and the measure is there.
void AppendMeasureNumber(char16_t* buffer, uint32_t capacity, char16_t separator, uint16_t measure) {
  constexpr uint16_t kNumberUnits = 24;
  uint32_t length = Length(buffer, capacity);
  // With a capacity of 10 and 7 units used, 2 are left beyond the terminator and nothing is added;
  // with 6 used, 3 are left and the separator and number go in.
  if (capacity < 1 || capacity - 1 - length < 3) return;
  KivMeas record(static_cast<int16_t>(measure), false);
  // Tested before the buffer is touched, so a missing measure leaves no stray separator.
  if (!record.Load()) return;
  char16_t number[kNumberUnits] = {};
  MeasureNumberString(static_cast<int16_t>(measure), number, kNumberUnits);
  buffer[length++] = separator;
  // A number too long for the buffer is cut, always leaving room for the terminator.
  for (uint32_t i = 0; number[i] != 0 && length + 1 < capacity; ++i) buffer[length++] = number[i];
  buffer[length] = 0;
}

}  // namespace

bool Kiv::SeveralDocumentsOpen() {
  // Asking for the document after 0 gives the first one; a second must follow it.
  const uint16_t first = FX_GetNextEnigmaDocument(0);
  return first != 0 && FX_GetNextEnigmaDocument(first) != 0;
}

// The command index starts as the menu index; Invoke replaces it when the menu item turns out to
// be a saved setting.
Kiv::Kiv(HWND hostWindow, uint16_t nameStringId, uint16_t menuIndex, Kiv* owner, uint16_t modelessObject)
    : hostWindow_(hostWindow),
      menuIndex_(menuIndex),
      nameStringId_(nameStringId),
      commandIndex_(static_cast<int16_t>(menuIndex)),
      ownerPlugIn_(owner),
      modelessObject_(modelessObject) {}

Kiv::~Kiv() {
  // An error still pending when the command ends is dropped here, so it doesn't carry over to
  // whatever runs next.
  KivException::DiscardPending();
}

uint16_t Kiv::IsQuickRun() {
  return quickRun_;
}

// The order matters: ConfirmScope needs the region flags from Invoke, and LoadConfig comes after
// Invoke because the saved setting chosen there decides which settings are read.
uint16_t Kiv::Run(EREGION* selection, EREGION* wholeDocument) {
  cancelled_ = 0;
  if (!Invoke(selection, wholeDocument)) return 0;
  if (!ConfirmScope()) return 0;
  LoadConfig();
  if (!PrepareRun(selection, wholeDocument)) return 0;
  // Settings are stored only after PrepareRun has accepted them, and a quick run leaves the stored
  // ones as they were.
  if (!IsQuickRun()) SaveConfig();
  return DoPlugIn(selection, wholeDocument);
}

uint16_t Kiv::NameStringId() {
  return nameStringId_;
}

void Kiv::ResetDontShowAgain() {
  VLFX_DeleteSettings(kAlertPrefix, IDS_KIV_CONFIRM_SAVED_SETTINGS_UNTIL_RESTART, kKivDontShowAgainSection);
  // A prompt number of 0 means that the command has no such prompt, so there is nothing to delete.
  for (uint16_t prompt : {WholeDocumentPromptId(), AllDocumentsPromptId(), SelectionAllDocumentsPromptId()})
    if (prompt) VLFX_DeleteSettings(kAlertPrefix, static_cast<int16_t>(prompt), kKivDontShowAgainSection);
}

void Kiv::OnDeleteSavedSetting(uint16_t) {}
void Kiv::OnCopyToSavedSetting(uint16_t) {}
void Kiv::LoadConfig() {}
void Kiv::SaveConfig() {}

// Builds a text such as "Name 5-12" for measures 5 to 12, or "Name 5" when the region is a single
// measure.
char16_t* Kiv::SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION& region, uint32_t id) {
  GetString(buffer, capacity, id);
  if (!buffer || capacity == 0) return buffer;
  AppendMeasureNumber(buffer, capacity, u' ', region.startMeas);
  if (region.endMeas != region.startMeas) AppendMeasureNumber(buffer, capacity, u'-', region.endMeas);
  return buffer;
}

char16_t* Kiv::GetString(char16_t* buffer, uint32_t capacity, uint32_t id) {
  if (!buffer || capacity == 0) return buffer;
  // A nonzero id names a string resource; 0 asks for the name of the active saved setting or,
  // without one, of the command itself.
  if (id != 0) {
    LoadStringUtf16(buffer, static_cast<int32_t>(std::min<uint32_t>(capacity, INT32_MAX)), id);
    return buffer;
  }
  const char16_t* source = savedSettingNumber_ >= 1 ? savedSettingName_ : Name();
  // The saved name sits in a fixed array, so its size bounds the read; Name() is bounded by its
  // terminator alone.
  const uint32_t limit = savedSettingNumber_ >= 1 ? kSavedSettingNameUnits : UINT32_MAX;
  uint32_t length = 0;
  while (source && length + 1 < capacity && length < limit && source[length]) {
    buffer[length] = source[length];
    ++length;
  }
  // Clears the whole rest of the buffer, which also ends the text; the loop above leaves at least
  // one unit for this.
  std::fill(buffer + length, buffer + capacity, u'\0');
  return buffer;
}

// With this default, every menu index above 0 is taken for a saved setting, so a command with
// several menu items has to give its highest index here.
int16_t Kiv::LastCommandIndex() {
  return 0;
}
uint16_t Kiv::ShowProgress(uint64_t, int16_t) {
  return 1;
}
uint16_t Kiv::KeepEdit() {
  return 1;
}
uint16_t Kiv::SuspendsAutoUpdateLayout() {
  return 0;
}

uint16_t Kiv::ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                              int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                              uint16_t skipMultimeasureRests, uint16_t* continueFlag) {
  return DoProcessDocument(region, mode, staffFlag, measureFlag, layerFlag, firstMeasure, markerMask,
                           skipMultimeasureRests, continueFlag);
}

uint16_t Kiv::StartProcessDocument() {
  return 1;
}
uint16_t Kiv::ProcessMeasStack(uint16_t, uint16_t) {
  return 1;
}
uint16_t Kiv::ProcessMeas(uint16_t, uint16_t, uint16_t, uint16_t) {
  return 1;
}
uint16_t Kiv::ProcessFrame(EREGION*, EXTGF2005a*, uint16_t*, uint16_t) {
  return 1;
}
uint16_t Kiv::ProcessEntry(EXTGF2005a*, EXENTRY*, uint16_t*, int16_t*, uint16_t) {
  return 1;
}
uint16_t Kiv::ProcessNote(EXTGF2005a*, EXENTRY*, void*, uint16_t*, uint16_t) {
  return 1;
}
// Accepts by default, because Run stops on 0.
uint16_t Kiv::PrepareRun(EREGION*, EREGION*) {
  return 1;
}
uint16_t Kiv::DoPlugIn(EREGION*, EREGION*) {
  return 0;
}
// 0 stands for no prompt, and ConfirmScope then asks nothing about the whole document.
uint16_t Kiv::WholeDocumentPromptId() {
  return 0;
}
uint16_t Kiv::AllDocumentsPromptId() {
  return 0;
}
void Kiv::PutConfigData(const void* data, uint32_t size) {
  void* record = ConfigData();
  // Copies no more than the smaller of the two sizes, so a shorter stored record leaves the
  // remaining fields at their present values.
  if (record && data) std::memcpy(record, data, std::min(size, ConfigSize()));
}

uint16_t Kiv::SelectionAllDocumentsPromptId() {
  return 0;
}

uint16_t Kiv::Invoke(EREGION* selection, EREGION* wholeDocument) {
  // Menu indexes past the command's own items belong to saved settings, counted from 1: with a
  // last index of 2, index 5 is saved setting 3.
  if (commandIndex_ > LastCommandIndex()) {
    if (KivSavedSettingsRestartNeeded()) {
      KivVarStringUtf16 text;
      text.AppendResourceString(IDS_KIV_RESTART_FOR_SAVED_SETTINGS);
      FX_AlertMessage_UTF16(hostWindow_, 0, 0, text.Text());
      return 0;
    }
    savedSettingNumber_ = static_cast<int16_t>(commandIndex_ - LastCommandIndex());
    uint16_t command = 0;
    uint16_t quick = 0;
    uint16_t flags = 0;
    if (!GetSavedSettingHeader(NameStringId(), static_cast<uint16_t>(savedSettingNumber_), savedSettingName_,
                               &command, &quick, &flags)) {
      KivException::RaiseAndReport(KivAppError("Kiv::Invoke", "Saved settings for menu item not found."));
      return 0;
    }
    // From here on the object acts as the command stored in the saved setting, with that setting's
    // quick run switch.
    commandIndex_ = static_cast<int16_t>(command);
    quickRun_ = quick;
    // FindActiveSavedSetting compares this value with the serial in a header to recognise the same
    // saved setting again.
    savedSettingFlags_ = flags;
  }
  // A negative key state means that Shift is down; it reverses the quick run switch for this run,
  // whichever way the switch was set.
  if (GetKeyState(VK_SHIFT) < 0) quickRun_ = quickRun_ ? 0 : 1;
  SetRegion(selection, wholeDocument);
  // Each run starts with no cached metrics, so it can't measure with values from an earlier one.
  KivMetricsCache::Clear();
  return 1;
}

void Kiv::SetRegion(EREGION* selection, EREGION* wholeDocument) {
  if (!wholeDocument) return;
  // A null selection means that nothing is selected: the region becomes the whole document and all
  // three flags are set.
  if (!selection) {
    region_ = *wholeDocument;
    wholeMeasureRange_ = allStaves_ = noSelection_ = 1;
    return;
  }
  region_ = *selection;
  if (region_.startList != region_.endList) {
    // A selection over two staff lists is re-expressed in one: the start list when it holds the last staff,
    // else the document's own list.
    const uint16_t lastStaff = FX_SlotToInst(region_.endSlot, region_.endList);
    // The end slot is counted in the end list, so it is first turned into a staff and then looked
    // up in the start list, where 0 means absent.
    const uint16_t list = FX_InstToSlot(lastStaff, region_.startList) != 0 ? region_.startList : 0;
    KivRegion region;
    region.Assign(&region_);
    region.ChangeToIUList(list);
    region_ = region.Record();
  }
  wholeMeasureRange_ =
      region_.startMeas == wholeDocument->startMeas && region_.endMeas == wholeDocument->endMeas ? 1 : 0;
  // Equal slots cover the same staves only when both ends are counted in list 0, so a region in
  // any other list doesn't pass as all staves.
  allStaves_ = region_.startSlot == wholeDocument->startSlot && region_.endSlot == wholeDocument->endSlot &&
                       region_.startList == 0 && region_.endList == 0
                   ? 1
                   : 0;
  noSelection_ = 0;
}

uint16_t Kiv::ScopePromptId() {
  // The prompt for all documents is of use only with a second document open; otherwise the one for
  // the whole document is taken, which may be 0.
  if (AllDocumentsPromptId() && SeveralDocumentsOpen()) return AllDocumentsPromptId();
  return WholeDocumentPromptId();
}

uint16_t Kiv::ConfirmScope() {
  // With a selection the command goes ahead whatever the answer; Yes only widens it to all open
  // documents.
  if (!noSelection_) {
    const uint16_t prompt = SelectionAllDocumentsPromptId();
    if (prompt && SeveralDocumentsOpen() && ShowDontShowAgainAlert(this, hostWindow_, 4, prompt) == IDYES)
      allOpenDocuments_ = 1;
    return 1;
  }
  // Set in advance, so that it also holds when no prompt is shown; a No further down takes it
  // back.
  allOpenDocuments_ = AllDocumentsPromptId() && SeveralDocumentsOpen() ? 1 : 0;
  const uint16_t prompt = ScopePromptId();
  if (!prompt || !wholeMeasureRange_) return 1;
  if (ShowDontShowAgainAlert(this, hostWindow_, 4, prompt) != IDNO) return 1;
  // A No to the whole document prompt ends the run. A No to the prompt for all documents only
  // narrows the scope, and the whole document prompt, if there is one, is asked next.
  const uint16_t wholeDocument = WholeDocumentPromptId();
  if (prompt == wholeDocument) return 0;
  allOpenDocuments_ = 0;
  if (!wholeDocument) return 1;
  return ShowDontShowAgainAlert(this, hostWindow_, 4, wholeDocument) == IDNO ? 0 : 1;
}

uint16_t Kiv::RunOnCurrentSelection() {
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  const bool selected = FX_GetCurERegions(&unused, &selection, &whole) != 0;
  // Passing null rather than an empty region is what lets SetRegion fall back to the whole
  // document.
  return Run(selected ? &selection : nullptr, &whole);
}

uint32_t Kiv::ReadStoredSettings(const char16_t* name, void* buffer, uint32_t size) {
  // Without a saved setting the values come from a section named after the given name; a name that
  // is empty after conversion reads nothing.
  if (savedSettingNumber_ < 1) {
    const KivVarLenStruct<char> section = AnsiName(name);
    if (section.IsEmpty() || section.Data()[0] == '\0') return 0;
    return VLFX_GetSettings(kConfigPrefix, static_cast<int16_t>(NameStringId()), buffer, size,
                            section.Data());
  }
  // Header and payload together must fit a signed 16-bit length, since the header keeps the total
  // in 16 bits.
  if (size > static_cast<uint32_t>(INT16_MAX) - kKivSavedSettingHeaderSize) return 0;
  if (FindActiveSavedSetting() < 1) return 0;
  SavedSettingPtr record;
  if (!record.Allocate(static_cast<int32_t>(kKivSavedSettingHeaderSize + size))) return 0;
  KivSavedSettingHeader prepared{};
  prepared.totalLength = static_cast<uint16_t>(kKivSavedSettingHeaderSize + size);
  prepared.headerLength = kKivSavedSettingHeaderSize;
  prepared.hostVersion = KivModule::HostVersion();
  record.SetHeader(prepared);
  const int32_t read = record.GetFromFile(static_cast<int16_t>(NameStringId() + savedSettingNumber_));
  // A record no longer than its header has no payload, which counts as nothing read.
  if (read <= kKivSavedSettingHeaderSize) return 0;
  if (buffer) std::memcpy(buffer, record.Data() + kKivSavedSettingHeaderSize, size);
  const KivSavedSettingHeader header = record.Header();
  // Takes the smaller of what was read and what the header claims: 40 payload bytes read with 32
  // claimed give 32. Both counts leave out the header.
  return std::min<uint32_t>(static_cast<uint32_t>(read) - kKivSavedSettingHeaderSize,
                            static_cast<uint32_t>(header.totalLength - header.headerLength));
}

uint16_t Kiv::WriteStoredSettings(const char16_t* sectionName) {
  const uint32_t size = ConfigSize();
  if (savedSettingNumber_ < 1) {
    // A null section name falls back to the command's own name.
    const KivVarLenStruct<char> section = AnsiName(sectionName ? sectionName : Name());
    if (section.IsEmpty() || section.Data()[0] == '\0') return 0;
    return VLFX_SaveSettings(kConfigPrefix, static_cast<int16_t>(NameStringId()), ConfigData(), size,
                             section.Data());
  }
  // The payload of the active saved setting is rewritten; its name and switches stay.
  if (FindActiveSavedSetting() < 1) {
    KivException::RaiseAndReport(
        KivAppError("KivSaveSettingsDlg::PutSavedSettings", "Can't find specified saved setting."));
    return 0;
  }
  return KivSaveSettingsDlg::PutSavedSettings(NameStringId(), savedSettingNumber_, ConfigData(), size);
}

int16_t Kiv::FindActiveSavedSetting() {
  // With no saved setting active, or no serial to compare, the number is returned as it stands;
  // callers treat anything below 1 as not found.
  if (savedSettingNumber_ < 1 || savedSettingFlags_ == 0) return savedSettingNumber_;
  const uint16_t base = NameStringId();
  uint16_t serial = 0;
  // The remembered number is tried first, and the search below runs only when its serial no longer
  // matches.
  if (GetSavedSettingHeader(base, static_cast<uint16_t>(savedSettingNumber_), nullptr, nullptr, nullptr, &serial) &&
      serial == savedSettingFlags_)
    return savedSettingNumber_;
  // Keeps base plus number within a signed 16-bit resource number: a base of 200 allows numbers up
  // to 32567.
  const int32_t most = INT16_MAX - base;
  for (int32_t n = 1; n <= most; ++n) {
    // The first number without a header ends the search, so the saved settings must be numbered
    // without gaps.
    if (!GetSavedSettingHeader(base, static_cast<uint16_t>(n), nullptr, nullptr, nullptr, &serial)) break;
    if (serial != savedSettingFlags_) continue;
    // The new place is remembered, so later reads and writes find it at the first try.
    savedSettingNumber_ = static_cast<int16_t>(n);
    return savedSettingNumber_;
  }
  return 0;
}

void Kiv::SetActiveSavedSetting(int16_t n, uint16_t serial, const char16_t* name) {
  savedSettingNumber_ = n;
  savedSettingFlags_ = serial;
  // Clearing the array first, and copying at most one unit less than its size, keeps the name
  // terminated; a null name leaves it empty.
  std::fill(std::begin(savedSettingName_), std::end(savedSettingName_), u'\0');
  for (uint32_t i = 0; name && name[i] && i + 1 < kSavedSettingNameUnits; ++i) savedSettingName_[i] = name[i];
}
