/*
 * Takes a command from the stored settings to the changed document. DoPlugIn starts the run over
 * the documents, and ProcessDocument handles one: it counts the pages, deletes orphans if set, and
 * adds the new pages, each step only when the one before succeeded. Errors travel as a pending
 * KivException, which DoPlugIn reports at the end.
 */
#include "plugins/addendum/Addendum.h"

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/framework/KivPlugInMenu.h"
#include "library/layout/KivPage.h"

namespace {

// The window's dialog name: the section of its positions.
constexpr char16_t kDialogName[] = u"Addendum";
constexpr const char* kProcessContext = "Addendum::ProcessDocument";

}  // namespace

Addendum::Addendum(HWND hostWindow, uint16_t menuIndex)
    : KivModeless(hostWindow, menuIndex, IDS_ADDENDUM_NAME, kDialogName, KivPlugInMenu::kVersionText),
      name_(IDS_ADDENDUM_NAME) {}

Addendum::~Addendum() = default;

// Never returns null; LoadConfig also passes the result on when it reads the settings.
const char16_t* Addendum::Name() {
  const char16_t* text = name_.Text();
  return text ? text : u"";
}

uint16_t Addendum::Run(EREGION* selection, EREGION* wholeDocument) {
  // Set before the base run, because NeedsLayoutUpdate compares documents with it.
  rememberedDocument_ = FX_GetCurrentEnigmaDocument();
  return KivModeless::Run(selection, wholeDocument);
}

void Addendum::LoadConfig() {
  const uint32_t read = ReadStoredSettings(Name(), &config_, sizeof config_);
  if (read == 0) {
    config_ = AddendumConfig{};
    config_.pages = 1;
  }
  // deleteOrphans is the last field, at offset 10, so a 10-byte record fills only the five before
  // it. A read of 0 bytes passes here too.
  if (read < sizeof config_) config_.deleteOrphans = 1;
  config_.size = sizeof config_;
}

void Addendum::SaveConfig() {
  WriteStoredSettings();
}

char16_t* Addendum::SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION&, uint32_t) {
  if (!buffer || capacity == 0) return buffer;
  if (config_.nearestFour || SavedSettingNumber() >= 1) return GetString(buffer, capacity, 0);
  const KivVarStringUtf16 text(IDS_ADDENDUM_UNDO, static_cast<int>(config_.pages));
  const char16_t* units = text.Text() ? text.Text() : u"";
  uint32_t n = 0;
  // Stops one unit short of the capacity to leave room for the null: a capacity of 4 copies at
  // most 3 units.
  for (; n + 1 < capacity && units[n]; ++n) buffer[n] = units[n];
  buffer[n] = 0;
  return buffer;
}

uint16_t Addendum::DoPlugIn(EREGION*, EREGION*) {
  if (!KivException::IsPending()) ProcessAllOpenDocuments(0, 0);
  if (!KivException::IsPending()) return 1;
  const uint16_t abort = KivException::Pending()->Abort();
  KivException::ReportPending();
  return abort ? 0 : 1;
}

uint16_t Addendum::ProcessDocument(EREGION*, uint32_t, uint16_t, uint16_t, int16_t, int16_t, uint32_t,
                                   uint16_t, uint16_t* continueFlag) {
  uint16_t count = 0;
  // Orphans go first because new numbers start at count + 1: with 6 pages and an orphan 8, adding
  // two pages would meet it.
  const bool added = CountCurrentDocPages(&count, kProcessContext) &&
                     (!config_.deleteOrphans || DeleteOrphanedPages(count)) && AddThePages(count);
  if (!added || KivException::IsPending()) {
    if (continueFlag) *continueFlag = 0;
    SetCancelled(1);  // Go cancels the document's edit
  }
  return 0;
}

bool Addendum::DeleteOrphanedPages(uint16_t count) {
  for (;;) {
    KivPage last;
    // Each round loads the last record afresh. With a count of 6 and records 1 to 6 and 9, page 9
    // is deleted, then 6 is found and the loop ends.
    const bool found = last.LoadLastCmper1(KivPage::kNone) != 0;
    if (found ? last.Cmper1() == count : count == 0) return true;
    // The last page is one the count has, or holds music: a read was refused.
    if (!found || last.Cmper1() < count || last.FirstSystem() != KivPage::kNoSystem) {
      KivException::Raise(KivLoadEDataFailed(kProcessContext, last.Tag()));
      return false;
    }
    // The qualified name calls the base class's Delete directly, without virtual dispatch.
    if (!last.KivEnigmaData::Delete()) {
      KivException::Raise(KivDeleteEDataFailed(kProcessContext, last.Tag()));
      return false;
    }
  }
}
