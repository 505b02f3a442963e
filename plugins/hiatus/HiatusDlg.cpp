/*
 * Moves the settings between the dialog's controls and the owner's HiatusConfig, and carries out
 * the two buttons that change the document. Opening the dialog fills the controls from the record.
 * From then on the controls hold the state, and only CopyDialogToConfigData, which OK calls,
 * writes it back. The shape and font buttons don't wait for OK: each lets the user choose first,
 * notes the current document, opens an edit with StartEdit, writes, and hands the outcome to
 * CloseEdit, which keeps or cancels the whole edit.
 */
#include "plugins/hiatus/HiatusDlg.h"

#include <algorithm>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/expressions/KivFont.h"
#include "library/framework/KivHostSelectionDialog.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivMultiMeasRestPrefs.h"
#include "library/measures/KivMultimeasureRest.h"
#include "plugins/hiatus/Hiatus.h"
#include "plugins/hiatus/HiatusStrings.h"

namespace {

// The host's selection dialog of shapes.
constexpr int16_t kShapeSelection = 6;
constexpr uint16_t kYesNo = 4;
constexpr uint16_t kNumberFontDefinition = 12;
// SMuFL has its time-signature digits 0 to 9 in order from this code point, so the digit 7 becomes
// 0xE087.
constexpr char16_t kSMuFLZero = 0xE080;

// Shows a load error of the preferences at once.
void ReportPrefsNotLoaded(const char* context) {
  // An error left by the failed load is dropped first, so that the one shown names the
  // preferences.
  KivException::DiscardPending();
  KivException::RaiseAndReport(KivLoadEDataFailed(context, KivMultiMeasRestPrefs::kTag));
}

// Closes a button's edit: kept when its write succeeded and no error with a message waits.
void CloseEdit(uint16_t succeeded, uint16_t document) {
  // The current document can change while the edit is open, for instance behind a question to the
  // user, and the edit has to be closed in the document where it was started.
  if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
  const KivException* pending = KivException::Pending();
  // A pending error with a message cancels the edit even when the write succeeded; one without a
  // string id doesn't.
  if (succeeded && (pending == nullptr || pending->StringId() == 0))
    FX_EndFinaleEdit();
  else
    FX_CancelFinaleEdit();
  // This runs after a cancelled edit too, so the display follows the restored state as well as a
  // kept change.
  FX_RedrawMusic(nullptr);
}

void StartEdit(uint32_t stringId) {
  KivVarStringUtf16 undo;
  undo.AppendResourceString(stringId);
  // A string that yields no text gives the edit an empty name instead of a null pointer.
  FX_StartFinaleEdit_UTF16(undo.Text() ? undo.Text() : u"");
}

}  // namespace

HiatusDlg::HiatusDlg(Hiatus* owner)
    : KivDialog(owner, IDD_HIATUS_SETTINGS, u"Hiatus", nullptr, u"6.10"), hiatus_(owner) {}

uint16_t HiatusDlg::OnInitializeWindow(HWND window) {
  const HiatusConfig& c = hiatus_->Config();
  // Each row ties a control to the record field it shows. A new number field needs a row here and
  // a line in CopyDialogToConfigData, and one in RevertSettingsFromDoc if the document's
  // preferences hold it.
  const Edit edits[] = {
      {&startAdjust_, &HiatusConfig::shapeStartAdjust},     {&endAdjust_, &HiatusConfig::shapeEndAdjust},
      {&clefEndAdjust_, &HiatusConfig::clefEndAdjust},      {&numberHorizontal_, &HiatusConfig::numberHorizontal},
      {&numberVertical_, &HiatusConfig::numberVertical},    {&startNumberAt_, &HiatusConfig::startNumberAt},
      {&measureWidth_, &HiatusConfig::measureWidth},        {&symbolThreshold_, &HiatusConfig::symbolThreshold},
      {&symbolSpacing_, &HiatusConfig::symbolSpacing},      {&spacingThreeSymbols_, &HiatusConfig::spacingThreeSymbols},
      {&extraWidthPerSymbol_, &HiatusConfig::extraWidthPerSymbol},
      {&extraWidthForClef_, &HiatusConfig::extraWidthForClef},
      {&clefSymbolCount_, &HiatusConfig::clefWidthSymbolCount},
  };
  for (const Edit& e : edits) e.control->Initialize(window, c.*e.field, 1);
  // These fields take a whole word each, and any nonzero value shows as checked. The stretch and
  // symbol boxes are missing because they are single bits of the flags word.
  const Box boxes[] = {
      {&neverSymbolsWithClef_, &HiatusConfig::neverSymbolsWithClef},
      {&adjustCentered_, &HiatusConfig::adjustCenteredRanges},
      {&hideNumber_, &HiatusConfig::hideNumber},
      {&expressionSingleBar_, &HiatusConfig::expressionForSingleBar},
      {&expressionNonStandard_, &HiatusConfig::expressionForNonStandardStaves},
      {&expressionMultistaff_, &HiatusConfig::expressionForMultistaffSystems},
      {&deleteExisting_, &HiatusConfig::deleteExisting},
      {&forceCreateSaved_, &HiatusConfig::forceCreateForSavedSetting},
      {&ignoreHidden_, &HiatusConfig::ignoreHiddenExpressions},
      {&minimumWidth_, &HiatusConfig::minimumWidthForSingleRests},
      {&updateDocument_, &HiatusConfig::updateDocumentSettings},
  };
  for (const Box& b : boxes) b.control->Initialize(window, (c.*b.field) ? 1 : 0, 1);
  // The record keeps the opposite sense: the box is checked when the "not stretched" bit is clear.
  stretch_.Initialize(window, (c.flags & kMultimeasureRestNotStretched) ? 0 : 1, 1);
  useSymbols_.Initialize(window, (c.flags & kMultimeasureRestSymbols) ? 1 : 0, 1);
  // This must come after the boxes are initialized, because the enabling is worked out from their
  // values.
  UpdateEnabling(window);
  startAdjust_.SetFocus();
  return 1;
}

// The rules read the boxes and not the record, so they follow clicks that haven't been accepted
// yet. A disabled field keeps its value, and CopyDialogToConfigData still stores it.
void HiatusDlg::UpdateEnabling(HWND window) {
  const bool symbols = useSymbols_.Value() != 0;
  // When symbols are never used with a clef, CommitMMRestFromConfig clears the symbol bit of a
  // rest before a clef change, so the extra clef width, which only symbol rests get, has no
  // effect.
  const bool clefSymbols = symbols && neverSymbolsWithClef_.Value() == 0;
  const bool number = hideNumber_.Value() == 0;
  for (KivGenericControl* c : std::initializer_list<KivGenericControl*>{
           &symbolThreshold_, &symbolSpacing_, &spacingThreeSymbols_, &extraWidthPerSymbol_})
    c->Enable(symbols ? 1 : 0);
  extraWidthForClef_.Enable(clefSymbols ? 1 : 0);
  clefSymbolCount_.Enable(clefSymbols ? 1 : 0);
  // On older hosts InitMMRestFromConfig leaves the stretch bit of a rest alone, so the box would
  // change nothing there.
  stretch_.Enable(KivModule::HostVersion() >= Hiatus::kStretchVersion ? 1 : 0);
  for (KivGenericControl* c : std::initializer_list<KivGenericControl*>{
           &numberHorizontal_, &numberVertical_, &startNumberAt_, &expressionSingleBar_, &expressionNonStandard_,
           &expressionMultistaff_})
    c->Enable(number ? 1 : 0);
  FX_EnableDlgItem(window, IDC_HIATUS_SAVE_SETTINGS, hiatus_->CommandIndex() == Hiatus::kSettings ? 1 : 0);
}

void HiatusDlg::OnControlChanged(HWND window, uint16_t controlId, uint32_t) {
  // These are the three boxes UpdateEnabling reads; a rule that depends on another box needs its
  // id here.
  if (controlId == IDC_HIATUS_NEVER_SYMBOLS_WITH_CLEF || controlId == IDC_HIATUS_USE_SYMBOLS ||
      controlId == IDC_HIATUS_HIDE_NUMBER)
    UpdateEnabling(window);
}

uint16_t HiatusDlg::ActsOnTypedValues(HWND window, uint16_t controlId) {
  // None of these buttons reads a number field: shape and font come from the document, and
  // reverting overwrites fields.
  if (controlId == IDC_HIATUS_CHOOSE_SHAPE || controlId == IDC_HIATUS_NUMBER_FONT || controlId == IDC_HIATUS_REVERT)
    return 0;
  return KivDialog::ActsOnTypedValues(window, controlId);
}

uint16_t HiatusDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  // Every check box of the dialog has to be listed, since a click on one that isn't falls through
  // to the switch and is never toggled.
  KivCheckBox* const boxes[] = {&stretch_,          &neverSymbolsWithClef_, &adjustCentered_,
                                &hideNumber_,       &expressionSingleBar_,  &expressionNonStandard_,
                                &expressionMultistaff_, &useSymbols_,       &deleteExisting_,
                                &forceCreateSaved_, &ignoreHidden_,         &minimumWidth_,
                                &updateDocument_};
  for (KivCheckBox* box : boxes) {
    if (box->ControlId() != controlId) continue;
    // The toggle is evaluated before the call, so UpdateEnabling already sees the new value.
    OnControlChanged(window, controlId, static_cast<uint32_t>(box->Toggle()));
    return 1;
  }
  switch (controlId) {
    case IDC_HIATUS_CHOOSE_SHAPE:
      OnUpdateShape(window);
      return 1;
    case IDC_HIATUS_NUMBER_FONT:
      OnUpdateNumberFont(window);
      return 1;
    case IDC_HIATUS_REVERT:
      RevertSettingsFromDoc(window);
      return 1;
    case IDC_HIATUS_SAVE_SETTINGS:
      RunSaveSettingsDialog(window);
      return 1;
    case IDOK:
      // The record is filled before the dialog is accepted.
      CopyDialogToConfigData(window);
      *handled = 1;
      Accept(window);
      return 1;
    // Cancel copies nothing to the record, but shape and font changes stay in the document,
    // because their edits were closed when the buttons ran.
    case IDCANCEL:
      *handled = 1;
      Close(window);
      return 1;
    default:
      return 0;
  }
}

uint16_t HiatusDlg::CopyDialogToConfigData(HWND) {
  HiatusConfig& c = hiatus_->Config();
  const auto word = [](KivGenericControl& control) {
    // A value outside 16 bits is held at the limit instead of wrapping: 40000 is stored as 32767.
    return static_cast<int16_t>(std::clamp<int32_t>(control.Value(), INT16_MIN, INT16_MAX));
  };
  const auto flag = [](KivGenericControl& control) { return static_cast<uint16_t>(control.Value() ? 1 : 0); };
  // Clearing one bit and setting it again when needed keeps the other bits of the word. An
  // unchecked box sets this one.
  c.flags = static_cast<uint16_t>(c.flags & ~kMultimeasureRestNotStretched);
  if (!stretch_.Value()) c.flags |= kMultimeasureRestNotStretched;
  c.shapeStartAdjust = word(startAdjust_);
  c.shapeEndAdjust = word(endAdjust_);
  c.clefEndAdjust = word(clefEndAdjust_);
  c.neverSymbolsWithClef = flag(neverSymbolsWithClef_);
  c.adjustCenteredRanges = flag(adjustCentered_);
  c.hideNumber = flag(hideNumber_);
  c.numberHorizontal = word(numberHorizontal_);
  // There is no negation here, just as OnInitializeWindow passes the field in unchanged; the
  // control turns the sign for display.
  c.numberVertical = word(numberVertical_);
  c.startNumberAt = word(startNumberAt_);
  c.measureWidth = word(measureWidth_);
  c.flags = static_cast<uint16_t>(c.flags & ~kMultimeasureRestSymbols);
  if (useSymbols_.Value()) c.flags |= kMultimeasureRestSymbols;
  c.symbolThreshold = word(symbolThreshold_);
  c.symbolSpacing = word(symbolSpacing_);
  c.spacingThreeSymbols = word(spacingThreeSymbols_);
  c.extraWidthPerSymbol = word(extraWidthPerSymbol_);
  c.extraWidthForClef = word(extraWidthForClef_);
  c.clefWidthSymbolCount = word(clefSymbolCount_);
  c.forceCreateForSavedSetting = flag(forceCreateSaved_);
  c.updateDocumentSettings = flag(updateDocument_);
  c.deleteExisting = flag(deleteExisting_);
  c.minimumWidthForSingleRests = flag(minimumWidth_);
  c.ignoreHiddenExpressions = flag(ignoreHidden_);
  c.expressionForSingleBar = flag(expressionSingleBar_);
  c.expressionForNonStandardStaves = flag(expressionNonStandard_);
  c.expressionForMultistaffSystems = flag(expressionMultistaff_);
  // The record is stamped with its present size, 52, whatever it held before.
  c.size = sizeof c;
  return 1;
}

// Only controls change here, so the record keeps its old values until OK. Settings the preferences
// aren't read for stay as the dialog shows them.
void HiatusDlg::RevertSettingsFromDoc(HWND window) {
  KivMultiMeasRestPrefs prefs;
  if (!prefs.Load()) {
    ReportPrefsNotLoaded("void __cdecl HiatusDlg::RevertSettingsFromDoc(struct HWND__ *const )");
    return;
  }
  const EDTMultimeasureRestPrefs26_2& p = prefs.Record();
  measureWidth_.SetValue(p.measureWidth);
  numberHorizontal_.SetValue(p.numberHorizontal);
  numberVertical_.SetValue(p.numberVertical);
  startNumberAt_.SetValue(p.startNumberAt);
  symbolThreshold_.SetValue(p.symbolThreshold);
  symbolSpacing_.SetValue(p.symbolSpacing);
  startAdjust_.SetValue(p.shapeStartAdjust);
  endAdjust_.SetValue(p.shapeEndAdjust);
  useSymbols_.SetValue((p.flags & kMultimeasureRestSymbols) ? 1 : 0);
  // The symbol box was set by code, not by a click, so the fields that depend on it are brought up
  // to date here.
  UpdateEnabling(window);
}

uint16_t HiatusDlg::OnUpdateShape(HWND window) {
  constexpr char kContext[] = "short __cdecl HiatusDlg::OnUpdateShape(void) const";
  KivMultiMeasRestPrefs prefs;
  if (!prefs.Load()) {
    ReportPrefsNotLoaded(kContext);
    return 0;
  }
  uint16_t shape = prefs.Record().shape;
  // Leaving the selection dialog returns before an edit is opened, so there is nothing to close.
  if (!RunHostSelectionDialog(window, kShapeSelection, &shape, nullptr, IDS_HIATUS_UPDATE_SHAPE)) return 0;
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  StartEdit(IDS_HIATUS_UPDATE_SHAPE);
  prefs.Record().shape = shape;
  // The preferences supply the shape of rests made later, through InitMMRestFromConfig. Existing
  // rests carry a shape of their own, which is why the user is asked about them next.
  uint16_t committed = prefs.Commit();
  if (committed) {
    KivVarStringUtf16 question;
    question.AppendResourceString(IDS_HIATUS_UPDATE_ALL_SHAPES);
    const uint16_t answer = FX_AlertMessage_UTF16(window, kYesNo, 0, question.Text());
    if (answer != IDYES && answer != IDNO) {
      // The host couldn't ask: nothing is changed without the user's answer.
      KivException::Raise(KivAppError(kContext, "The host did not ask whether every rest takes the shape."));
      committed = 0;
    } else if (answer == IDYES) {
      // Every rest takes the shape: a step the host refuses ends the walk with its error, not as its end.
      const bool pending = KivException::IsPending();
      // The walk starts from key 0, before measure 1, so the first step can reach a rest in the
      // first measure.
      KivMultimeasureRest rest(0);
      rest.Reset(0);
      while (committed && rest.LoadNextOrRaise(kContext)) {
        rest.Record().shape = shape;
        // A threshold above the rest's length is lowered to it: 5 on a rest of 3 measures becomes
        // 3. Rests marked as exceeding it are left alone, because CommitMMRestFromConfig gave them
        // count + 1 on purpose, so that text expressions show the number.
        if (rest.EndMeasure() - 1 >= rest.FirstMeasure() && !rest.ThresholdExceeded())
          rest.Record().threshold =
              static_cast<int16_t>(std::min<int32_t>(rest.Record().threshold, rest.Count()));
        committed = rest.Commit();
        if (!committed && !KivException::IsPending())
          KivException::Raise(KivSaveEDataFailed(kContext, KivMultimeasureRest::kTag));
      }
      // The walk ends alike at the last rest and at a refused read, so a newly pending error tells
      // them apart. One that was pending before the walk isn't counted against it.
      if (!pending && KivException::IsPending()) committed = 0;
    }
  } else if (!KivException::IsPending()) {
    KivException::Raise(KivSaveEDataFailed(kContext, KivMultiMeasRestPrefs::kTag));
  }
  CloseEdit(committed, document);
  // The edit is gone: the user is told why now.
  if (!committed && KivException::IsPending()) KivException::ReportPending();
  return committed;
}

uint16_t HiatusDlg::OnUpdateNumberFont(HWND window) {
  KivFont font(kNumberFontDefinition);
  // A font that can't be loaded doesn't stop the command, and its error is dropped because
  // CloseEdit could otherwise cancel the edit over it.
  if (!font.Load()) KivException::DiscardPending();
  std::u16string sample = u"1 2 3 4 5 6 7 8 9 0";
  // The font held before the choice decides the sample's digits: in a SMuFL font 3 becomes 0xE083,
  // while the blanks stay.
  if (font.IsSMuFLFont())
    for (char16_t& c : sample)
      if (c >= u'0' && c <= u'9') c = static_cast<char16_t>(kSMuFLZero + (c - u'0'));
  if (!RunFontDialog(font, window, sample.c_str())) return 0;
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  StartEdit(IDS_HIATUS_UPDATE_NUMBER_FONT);
  uint16_t committed = font.Commit();
  if (committed) {
    KivVarStringUtf16 name;
    name.AppendResourceString(IDS_HIATUS_NUMBER_CATEGORY);
    KivMarkingCategory category;
    // Finding no category leaves the result at success, since there are no numbers to update. Once
    // one is found, both its update and its save must succeed, or the font change is cancelled
    // with them.
    if (category.LoadByName(name.Text() ? name.Text() : u"")) {
      if (!category.SetTextFontAndUpdateExps(font) || !category.Commit()) committed = 0;
    }
  }
  CloseEdit(committed, document);
  return committed;
}
