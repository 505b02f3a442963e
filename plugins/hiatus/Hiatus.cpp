/*
 * Runs the commands that create, refresh and delete multimeasure rests, and keeps their settings.
 * PrepareRun decides whether the dialog is shown, then DoPlugIn asks its questions and branches on
 * Action. Delete, refresh and forced create open and close their own undo edit here, while plain
 * create goes through ProcessAllOpenDocuments and relies on StartProcessDocument to ready a
 * document. They share numberCategory_, which EnsureNumberCategory finds or makes, and committed_,
 * which records that something was written. Errors travel as a pending exception, and CloseEdit
 * cancels the edit if one with a message is waiting.
 */
#include "plugins/hiatus/Hiatus.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivStringResources.h"
#include "library/expressions/KivFont.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivDataStore.h"
#include "library/framework/KivSaveSettingsDlg.h"
#include "library/framework/KivSavedSettings.h"
#include "library/measures/KivMultiMeasRestPrefs.h"
#include "library/measures/KivTextExpression.h"
#include "plugins/hiatus/HiatusDlg.h"
#include "plugins/hiatus/HiatusStrings.h"

namespace {

constexpr uint32_t kUndoUnits = 1024;
constexpr uint16_t kNumberFontDefinition = 12;
constexpr uint16_t kAlertYesNoCancel = 3;
// DoPlugIn compares the answers of both the host's alert and the don't-show-again alert with
// kAnswerYes, so the two must keep using the same value for Yes.
constexpr uint16_t kAnswerYes = 6;
constexpr uint16_t kAnswerCancel = 2;
constexpr char kMigrationContext[] = "short __cdecl Hiatus::BeforeProcessDocument(const long,const char *const ,void *const )";

// Whether an error is pending that a user is told of (one with a message id).
bool MessagePending() {
  const KivException* pending = KivException::Pending();
  return pending != nullptr && pending->StringId() != 0;
}

}  // namespace

Hiatus::Hiatus(HWND hostWindow, uint16_t menuIndex) : Kiv(hostWindow, IDS_HIATUS_NAME, menuIndex) {
  name_.AppendResourceString(IDS_HIATUS_NAME);
}

Hiatus::~Hiatus() = default;

// Never null, even if the resource string gave no text. LoadConfig passes this name to
// ReadStoredSettings, so changing the string also changes which stored settings are asked for.
const char16_t* Hiatus::Name() {
  return name_.Text() ? name_.Text() : u"";
}

void Hiatus::LoadConfig() {
  HiatusConfig stored{};
  const uint32_t read = ReadStoredSettings(Name(), &stored, sizeof stored);
  // Only a record longer than the older layout is taken whole; one of exactly kOlderConfigSize
  // still counts as old and goes on to the defaults at the end.
  if (read > kOlderConfigSize) {
    config_ = stored;
    config_.size = sizeof config_;
    return;
  }
  if (read > 0) {
    // The fields a short record doesn't reach keep the initial values of stored.
    config_ = stored;
  } else {
    config_ = HiatusConfig{};
    KivMultiMeasRestPrefs prefs;
    if (prefs.Load()) {
      const EDTMultimeasureRestPrefs26_2& p = prefs.Record();
      config_.measureWidth = p.measureWidth;
      config_.numberVertical = p.numberVertical;
      config_.startNumberAt = p.startNumberAt;
      config_.symbolThreshold = p.symbolThreshold;
      config_.symbolSpacing = p.symbolSpacing;
      config_.numberHorizontal = p.numberHorizontal;
      config_.shapeStartAdjust = p.shapeStartAdjust;
      config_.shapeEndAdjust = p.shapeEndAdjust;
      // Of the document's flags just the symbols bit is taken over, and the not-stretched bit
      // where the host's version has reached kStretchVersion.
      config_.flags = p.flags & kMultimeasureRestSymbols;
      if (KivModule::HostVersion() >= kStretchVersion) config_.flags |= p.flags & kMultimeasureRestNotStretched;
    } else {
      // Missing preferences are no failure here: fixed values stand in, and the error is dropped
      // so that it can't stop a later command.
      KivException::DiscardPending();
      config_.measureWidth = 216;
      config_.numberVertical = 28;
      config_.startNumberAt = 2;
      config_.symbolThreshold = 9;
      config_.symbolSpacing = 72;
      config_.flags = kMultimeasureRestSymbols;
    }
    config_.spacingThreeSymbols = 36;
    config_.extraWidthPerSymbol = 36;
    // Derived from the value settled above, so it must follow both branches: a shapeEndAdjust of 0
    // gives -36, and 10 gives -26.
    config_.clefEndAdjust = static_cast<int16_t>(config_.shapeEndAdjust - 36);
    config_.neverSymbolsWithClef = 1;
    config_.extraWidthForClef = 72;
    config_.clefWidthSymbolCount = 1;
    config_.adjustCenteredRanges = 1;
  }
  // A record of the older layout (or none): the number expressions are used where they were before.
  config_.expressionForSingleBar = 1;
  config_.expressionForNonStandardStaves = 1;
  config_.expressionForMultistaffSystems = 1;
  config_.size = sizeof config_;
}

void Hiatus::SaveConfig() {
  // Numbers from 1 up mean the command runs from a saved setting, and the changes go back to that
  // one rather than to the general settings.
  if (savedSettingNumber_ >= 1)
    KivSaveSettingsDlg::PutSavedSettings(NameStringId(), savedSettingNumber_, &config_, sizeof config_);
  else
    WriteStoredSettings();
}

char16_t* Hiatus::GetString(char16_t* buffer, uint32_t capacity, uint32_t id) {
  if (savedSettingNumber_ >= 1) return Kiv::GetString(buffer, capacity, id);
  if (!buffer || capacity == 0) return buffer;
  KivVarStringUtf16 text;
  // A negative command index is read as 0, so that the id can't fall before the first command's
  // string.
  text.AppendResourceString(static_cast<uint32_t>(IDS_HIATUS_COMMAND + std::max<int16_t>(commandIndex_, 0)));
  text.Append(u" ");
  if (id != 0)
    text.AppendResourceString(id);
  else
    text.Append(Name());
  const char16_t* source = text.Text() ? text.Text() : u"";
  uint32_t length = 0;
  // One unit is held back for the terminator: with a capacity of 4, a text of six units is cut to
  // three and a zero.
  while (length + 1 < capacity && source[length]) {
    buffer[length] = source[length];
    ++length;
  }
  buffer[length] = 0;
  return buffer;
}

int16_t Hiatus::Action() const {
  // A saved setting always creates, whatever the menu index says; its own option decides between
  // plain and forced.
  if (savedSettingNumber_ >= 1) return config_.forceCreateForSavedSetting ? kForceCreate : kCreate;
  return commandIndex_;
}

uint16_t Hiatus::PrepareRun(EREGION*, EREGION*) {
  // For commands other than the settings one, quickRun_ is reversed: 0 becomes 1 and runs without
  // the dialog, 1 becomes 0 and shows it. The settings command shows its dialog either way, unless
  // it comes from a saved setting with quickRun_ on, which stays 1.
  if (commandIndex_ != kSettings || (quickRun_ && savedSettingNumber_ < 1)) quickRun_ = quickRun_ ? 0 : 1;
  if (quickRun_) return 1;
  HiatusDlg dialog(this);
  dialog.Run(hostWindow_, 1);
  return dialog.Accepted() ? 1 : 0;
}

KivRegion Hiatus::SelectionRegion() const {
  KivRegion region;
  region.Assign(&region_);
  return region;
}

uint16_t Hiatus::DoPlugIn(EREGION*, EREGION*) {
  committed_ = 0;
  const int16_t action = Action();
  if (action != kSettings) {
    KivMultiMeasRestPrefs prefs;
    if (!prefs.Load()) {
      KivException::DiscardPending();
      KivException::Raise(KivLoadEDataFailed("short __cdecl KivMultiMeasRestPrefs::AutoUpdateSelected(void)",
                                             KivMultiMeasRestPrefs::kTag));
    } else if (prefs.Record().automaticUpdate != 0) {
      KivVarStringUtf16 question;
      question.AppendResourceString(IDS_HIATUS_UNCHECK_AUTO_UPDATE);
      const uint16_t answer = FX_AlertMessage_UTF16(hostWindow_, kAlertYesNoCancel, 0, question.Text());
      // Cancel ends the command before anything is written. An answer other than Yes or Cancel
      // goes on and leaves automatic updating as it is.
      if (answer == kAnswerCancel) return 0;
      if (answer == kAnswerYes) uncheckAutomaticUpdate_ = 1;
    }
    if (config_.adjustCenteredRanges && FX_GetNextPartID(0) >= 1 &&
        KivModule::HostVersion() < kUnlinkedNumbersVersion &&
        ShowDontShowAgainAlert(this, hostWindow_, KivAlert::kYesNo, IDS_HIATUS_PARTS_NUMBERS) != kAnswerYes)
      return 0;
  }
  switch (action) {
    case kSettings: {
      // Without this option there is nothing to write to the document, so no edit is opened and
      // the command counts as done.
      if (!config_.updateDocumentSettings) return 1;
      KivVarStringUtf16 undo;
      undo.AppendResourceString(IDS_HIATUS_UPDATE_DOCUMENT);
      FX_StartFinaleEdit_UTF16(undo.Text() ? undo.Text() : u"");
      const uint16_t done = CommitPrefsToDocument();
      CloseEdit(done);
      return done;
    }
    case kCreate:
      // StartProcessDocument reads runRegion_ when it deletes existing rests, so it has to be set
      // before the documents are processed.
      runRegion_.Assign(&region_);
      return ProcessAllOpenDocuments(KivDriverArguments{4, 0, 1, 0, -1, 0, 0});
    case kForceCreate:
      return noSelection_ ? 0 : ForceCreate();
    case kDelete:
    case kRefresh:
      return RunInEdit(action);
    default: {
      KivException::DiscardPending();
      char text[64] = {};
      std::snprintf(text, sizeof text, "Invalid menu option [%d]", action);
      KivException::RaiseAndReport(
          KivAppError("short __cdecl Hiatus::DoPlugIn(struct EREGION *,struct EREGION *)", text));
      return 0;
    }
  }
}

// Success alone isn't enough: an error with a message id that is still pending also cancels the
// edit, undoing what was written in it. An error without an id doesn't count.
void Hiatus::CloseEdit(uint16_t succeeded) {
  if (succeeded && !MessagePending())
    FX_EndFinaleEdit();
  else
    FX_CancelFinaleEdit();
}

uint16_t Hiatus::RunInEdit(int16_t action) {
  const uint16_t remembered = FX_GetCurrentEnigmaDocument();
  if (!numberCategory_.IsLoaded()) EnsureNumberCategory(0);
  // EnsureNumberCategory(0) also returns 0 when the document simply has no such category, which is
  // fine for this command. A pending message is what tells a real failure from that.
  if (MessagePending()) return 0;
  char16_t undo[kUndoUnits] = {};
  SettingsDescription(undo, kUndoUnits, region_, 0);
  // The document the command began in is made current again before the edit opens, and once more
  // before it closes, so that both ends of the edit fall in the same document.
  if (FX_GetCurrentEnigmaDocument() != remembered) FX_SetCurrentEnigmaDocument(remembered);
  FX_StartFinaleEdit_UTF16(undo);
  uint16_t done = 0;
  if (action == kDelete) {
    done = DeleteInRegion(1);
  } else {
    done = RefreshRegion(SelectionRegion());
  }
  if (done) FX_UpdateLayout(1, 0);
  if (FX_GetCurrentEnigmaDocument() != remembered) FX_SetCurrentEnigmaDocument(remembered);
  CloseEdit(done);
  return done;
}

uint16_t Hiatus::ForceCreate() {
  KivRegion region = SelectionRegion();
  const uint16_t remembered = FX_GetCurrentEnigmaDocument();
  char16_t undo[kUndoUnits] = {};
  SettingsDescription(undo, kUndoUnits, region_, 0);
  if (FX_GetCurrentEnigmaDocument() != remembered) FX_SetCurrentEnigmaDocument(remembered);
  FX_StartFinaleEdit_UTF16(undo);
  uint16_t done = 0;
  // The category may be created here, so this happens inside the edit: if a later step fails,
  // cancelling takes the new category back too.
  if (!EnsureNumberCategory(1))
    RaiseNoCategory("short __cdecl Hiatus::ForceCreate(void)");
  else
    done = CreateForRegion(region, 1);
  if (done && config_.updateDocumentSettings && !CommitPrefsToDocument()) done = 0;
  if (done) FX_UpdateLayout(1, 0);
  if (FX_GetCurrentEnigmaDocument() != remembered) FX_SetCurrentEnigmaDocument(remembered);
  CloseEdit(done);
  return done;
}

uint16_t Hiatus::DeleteInRegion(uint16_t deleteAll) {
  return ClearRegion(SelectionRegion(), deleteAll);
}

uint16_t Hiatus::StartProcessDocument() {
  if (!numberCategory_.IsLoaded()) EnsureNumberCategory(0);
  if (MessagePending()) return 0;
  MigrateLegacyExpression();
  // The Yes given in DoPlugIn is carried out here, where the write belongs to the document's
  // processing.
  if (uncheckAutomaticUpdate_) {
    KivMultiMeasRestPrefs prefs;
    if (!prefs.Load()) {
      if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(kMigrationContext, KivMultiMeasRestPrefs::kTag));
    } else {
      prefs.Record().automaticUpdate = 0;
      if (prefs.Commit())
        committed_ = 1;
      else if (!KivException::IsPending())
        KivException::Raise(KivSaveEDataFailed(kMigrationContext, KivMultiMeasRestPrefs::kTag));
    }
    uncheckAutomaticUpdate_ = 0;
  }
  if (config_.deleteExisting) {
    KivRegion region;
    region.Assign(&runRegion_);
    // The option's own value is passed on as the delete mode, not merely whether it is set.
    if (ClearRegion(region, config_.deleteExisting)) committed_ = 1;
  }
  return MessagePending() ? 0 : 1;
}

void Hiatus::MigrateLegacyExpression() {
  uint8_t payload[2] = {};
  // Fewer than two bytes means there is no legacy number and nothing to move. The number is stored
  // low byte first: 0x2C, 0x01 reads as 300.
  if (DataStoreRead(static_cast<int16_t>(IDS_HIATUS_NAME), kLegacyKey, payload, sizeof payload) < sizeof payload)
    return;
  const auto number = static_cast<uint16_t>(payload[0] | (payload[1] << 8));
  if (number == 0) return;
  if (!EnsureNumberCategory(1)) {
    RaiseNoCategory("short __cdecl Hiatus::BeforeProcessDocument(const long,const char *const ,void *const )");
    return;
  }
  // The definition the store names is moved before the store forgets it: a read the host refuses stops here
  // (its error pending, the store kept); only a definition that is not there is forgotten with it.
  const bool pending = KivException::IsPending();
  KivTextExpression legacy(number);
  const uint16_t loaded = legacy.Load();
  if (!loaded && legacy.IsStored()) {
    if (!KivException::IsPending())
      KivException::Raise(KivLoadEDataFailed(kMigrationContext, KivTextExpression::kTag));
    return;
  }
  // An expression already in the category skips the move and goes straight to the deletion below.
  // That is also how a run recovers if an earlier one moved the expression but couldn't delete the
  // store entry.
  if (loaded && legacy.CategoryNumber() != numberCategory_.Cmper1()) {
    KivVarStringUtf16 description;
    description.AppendResourceString(IDS_HIATUS_LEGACY_EXPRESSION);
    legacy.SetDescription(description.Text() ? description.Text() : u"");
    legacy.SetCategoryID(static_cast<uint16_t>(numberCategory_.Cmper1()));
    if (!legacy.Commit()) {
      if (!KivException::IsPending()) KivException::Raise(KivSaveEDataFailed(kMigrationContext, KivTextExpression::kTag));
      return;
    }
    committed_ = 1;
  } else if (!pending) {
    // Only an error raised by the load above may be dropped; one that was pending before it
    // belongs to someone else and stays.
    KivException::DiscardPending();
  }
  if (DataStoreDelete(static_cast<int16_t>(IDS_HIATUS_NAME), kLegacyKey))
    committed_ = 1;
  else if (!KivException::IsPending())
    KivException::Raise(KivSaveEDataFailed(kMigrationContext, KivTextExpression::kTag));
}

// An error already pending is kept, as it is closer to the cause than this general one.
void Hiatus::RaiseNoCategory(const char* context) {
  if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(context, KivMarkingCategory::kTag));
}

uint16_t Hiatus::CommitPrefsToDocument() {
  static constexpr char kContext[] = "short __cdecl Hiatus::CommitPrefsToDocument(void)";
  KivMultiMeasRestPrefs prefs;
  if (!prefs.Load()) {
    // The document always has them: the host refused, and the command says so.
    if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(kContext, KivMultiMeasRestPrefs::kTag));
    return 0;
  }
  EDTMultimeasureRestPrefs26_2& p = prefs.Record();
  p.measureWidth = config_.measureWidth;
  p.numberVertical = config_.numberVertical;
  p.startNumberAt = config_.startNumberAt;
  p.symbolThreshold = config_.symbolThreshold;
  p.symbolSpacing = config_.symbolSpacing;
  p.numberHorizontal = config_.numberHorizontal;
  p.shapeStartAdjust = config_.shapeStartAdjust;
  p.shapeEndAdjust = config_.shapeEndAdjust;
  // Only the bits this plug-in manages are replaced, the document's others survive. If the mask
  // were 0x3, document flags of 0x6 and settings of 0x1 would give 0x5.
  uint16_t mask = kMultimeasureRestSymbols;
  if (KivModule::HostVersion() >= kStretchVersion) mask |= kMultimeasureRestNotStretched;
  p.flags = static_cast<uint16_t>((p.flags & ~mask) | (config_.flags & mask));
  if (!prefs.Commit()) {
    if (!KivException::IsPending()) KivException::Raise(KivSaveEDataFailed(kContext, KivMultiMeasRestPrefs::kTag));
    return 0;
  }
  committed_ = 1;
  return 1;
}

// Returns 1 with the category loaded and numberFontIsSMuFL_ worked out from its first font. A 0
// without a pending error means the category doesn't exist and create was 0; the flag is then 0 as
// well.
uint16_t Hiatus::EnsureNumberCategory(uint16_t create) {
  numberFontIsSMuFL_ = 0;
  if (!numberCategory_.IsLoaded()) {
    KivVarStringUtf16 name;
    name.AppendResourceString(IDS_HIATUS_NUMBER_CATEGORY);
    const char16_t* text = name.Text() ? name.Text() : u"";
    if (!numberCategory_.LoadByName(text)) {
      // The host answers none at the end of its categories and when it can't give one: a category that a
      // second look finds was refused by the first, and the command stops rather than miss its numbers.
      if (KivMarkingCategory(-1).LoadByName(text)) {
        RaiseNoCategory("short __cdecl Hiatus::EnsureNumberCategory(const short)");
        return 0;
      }
      if (!create) return 0;
      // Made with the numbers' font and positions, and not read back but for the record the host
      // assembles from what was made.
      KivFont font(kNumberFontDefinition);
      const bool fontLoaded = font.Load() != 0;
      // The font is optional: if it can't be read, the category is made without setting one, and
      // the error is dropped so that CloseEdit doesn't cancel the edit over it.
      if (!fontLoaded) KivException::DiscardPending();
      // The callback holds font by reference, so it must not be kept beyond this block.
      const auto fill = [&font, fontLoaded](EDTMarkingCategoryRaw& raw) {
        if (fontLoaded) raw.fonts[0] = KivCategoryFont{font.Number(), font.Points(), font.Effects()};
        const int16_t positions[6] = {1, 5, 0, 3, 0, 0};
        std::memcpy(raw.positions, positions, sizeof positions);
      };
      if (!numberCategory_.CreateWithName(text, fill)) return 0;
    }
  }
  const KivCategoryFont& text = numberCategory_.Record().fonts[0];
  KivFont font;
  font.Set(text.font, text.size, text.effects);
  numberFontIsSMuFL_ = font.IsSMuFLFont() ? 1 : 0;
  return 1;
}
