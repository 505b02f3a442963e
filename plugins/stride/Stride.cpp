// Stride's object, its settings and the command: the preferences prepared for the runs and put back after
// them.
#include "plugins/stride/Stride.h"

#include <algorithm>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordWords.h"
#include "library/framework/KivPlugInMenu.h"

namespace {

constexpr char16_t kDialogName[] = u"Stride";
constexpr char kDoPlugInContext[] = "short __cdecl Stride::DoPlugIn(struct EREGION *,struct EREGION *)";
constexpr uint16_t kDefaultLedgerDistance = 12;
// The four music-character values the extra space for upstem flags lowers.
constexpr std::size_t kUpstemFlagOffsets[] = {274, 278, 282, 286};

}  // namespace

Stride::Stride(HWND hostWindow, uint16_t menuIndex)
    : KivModeless(hostWindow, menuIndex, IDS_STRIDE_NAME, kDialogName, KivPlugInMenu::kVersionText),
      name_(IDS_STRIDE_NAME) {}

Stride::~Stride() = default;

uint16_t Stride::ShiftSelectOpensDialog() {
  Stride reader(nullptr, 0);
  reader.LoadConfig();
  return reader.config_.shiftSelectOpensDialog ? 1 : 0;
}

uint16_t Stride::IsQuickRun() {
  if (SavedSettingNumber() < 1 && config_.shiftSelectOpensDialog) return quickRun_ ? 0 : 1;
  return quickRun_;
}

const char16_t* Stride::Name() {
  const char16_t* text = name_.Text();
  return text ? text : u"";
}

void Stride::LoadConfig() {
  const uint32_t read = ReadStoredSettings(Name(), &config_, sizeof config_);
  if (read == 0) config_ = StrideConfig{0, 0, 0, 0, 0, 0, 0, 0};
  if (read <= 6) {
    KivMusicSpacingPrefs prefs;
    if (prefs.Load()) {
      config_.ledgerDistance = prefs.LedgerDistance();
    } else {
      KivException::DiscardPending();
      config_.ledgerDistance = kDefaultLedgerDistance;
    }
  }
  config_.size = sizeof config_;
}

void Stride::SaveConfig() {
  WriteStoredSettings();
}

uint16_t Stride::DoPlugIn(EREGION* selection, EREGION*) {
  if (!spacing_.Load()) {
    KivException::Raise(KivLoadEDataFailed(kDoPlugInContext, KivTag("QOfp")));
    return 0;
  }
  if (!lines_.Load()) {
    KivException::Raise(KivAppError(kDoPlugInContext, "KivLinesPrefs load failed."));
    return 0;
  }
  if (!characters_.Load()) {
    KivException::Raise(KivAppError(kDoPlugInContext, "KivMusicCharsPrefs load failed."));
    return 0;
  }
  busy_ = 1;
  EREGION whole = Region();
  whole.startPos = 0;
  whole.endPos = KivRegion::kToMeasureEnd;
  // The run's region is of the document in front now: a window gone back to with another document in front
  // spaces that one, and the selection of the document it opened on is left alone.
  working_ = KivRegion();
  working_.Assign(&whole);

  // The ledger lines: the two extents change by the difference between the document's distance and the
  // one asked for, for the run only. A write the host refuses stops the run before anything is spaced: the
  // runs would be spaced with the document's values.
  const int32_t difference = int32_t{spacing_.LedgerDistance()} - int32_t{config_.ledgerDistance};
  // The preferences the run writes besides the spacing ones: only they are put back after it.
  bool linesWritten = false;
  bool charactersWritten = false;
  if (!(spacing_.Record().flags11 & kMusicSpacingLedgerFixed) && difference != 0) {
    linesWritten = true;
    KivLinesPrefs shifted(lines_);
    const int32_t left = std::max(0, int32_t{lines_.LedgerLeft()} - difference + difference / 2);
    const int32_t right = std::max(0, int32_t{lines_.LedgerRight()} - difference / 2);
    shifted.SetLedgerExtents(static_cast<uint16_t>(left), static_cast<uint16_t>(right));
    if (!shifted.Commit() && !KivException::IsPending())
      KivException::Raise(KivSaveEDataFailed(kDoPlugInContext, KivLinesPrefs::kTag));
  }
  if (config_.upstemFlagSpace != 0 && !KivException::IsPending()) {
    charactersWritten = true;
    KivMusicCharsPrefs lowered(characters_);
    for (std::size_t offset : kUpstemFlagOffsets)
      KivSetDataWord(
          lowered.Characters(), offset,
          static_cast<uint16_t>(KivDataWord(lowered.Characters(), offset) - config_.upstemFlagSpace));
    if (!lowered.Commit() && !KivException::IsPending())
      KivException::Raise(KivSaveEDataFailed(kDoPlugInContext, KivMusicCharsPrefs::kTag));
  }

  optionSets_ =
      std::make_unique<DocStoreNoteSpacingOptsPtr>(this, StrideStoreSlot(this), CurrentPartListId(this));
  if (!KivException::IsPending()) optionSets_->Load();
  const uint16_t result = KivException::IsPending() ? 0 : ProcessAllOpenDocuments();

  // The preferences as they were before the run, whatever the run did: the spacing preferences each run
  // wrote, and the ledger lines and music characters where the run changed them (the others were not
  // written: put back, they would be read again and saved unchanged).
  for (KivEnigmaData* prefs :
       {static_cast<KivEnigmaData*>(&spacing_), linesWritten ? static_cast<KivEnigmaData*>(&lines_) : nullptr,
        charactersWritten ? static_cast<KivEnigmaData*>(&characters_) : nullptr})
    if (prefs && !prefs->Commit()) KivException::Raise(KivSaveEDataFailed(kDoPlugInContext, KivTag("QOfp")));

  if (selection) {
    FX_SetCurERegion(selection);
    FX_RedrawMusic(selection);
  } else {
    EREGION none{};
    FX_SetCurERegion(&none);
    FX_RedrawMusic(&whole);
  }
  busy_ = 0;
  return result;
}
