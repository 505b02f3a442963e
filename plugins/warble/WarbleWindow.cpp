// Warble's window: its controls from the settings and back, the links of the parentheses, the font, the
// states of the controls, and its buttons.
#include <algorithm>
#include <cstdint>
#include <string>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivStringResources.h"
#include "library/base/KivUniStringUtil.h"
#include "library/enigma/KivDoc.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivDataStore.h"
#include "library/framework/KivHostSelectionDialog.h"
#include "library/shapes/KivArticulationDefinition.h"
#include "plugins/warble/Warble.h"

namespace {

// The selection dialog of the host that lists articulation definitions.
constexpr int16_t kArticulationSelection = 1;

// Values out of range stop at the limits instead of wrapping: 40000 becomes 32767.
int16_t Clamp16(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// A UTF-16 name as the settings keep it (UTF-8).
std::string Utf8Of(const char16_t* name) {
  // One UTF-16 unit needs at most three bytes of UTF-8, and a surrogate pair four for its two
  // units, so four per unit are enough.
  char narrow[4 * KivFont::kNameUnits] = {};
  KivUniStringUtil::UniChar_Utf8encode(narrow, name, sizeof narrow);
  return narrow;
}

}  // namespace

// Fills the controls from the settings. The font comes before OnSelectionChanged, which checks its
// name against the current document and then sets the control states from the values put in here.
uint16_t Warble::OnInitializeWindow(HWND window) {
  const WarbleConfig c = Config();
  duration_.Initialize(window, c.graceDuration, 1);
  durations_.Initialize(window, 0, 1);
  // A duration that the popup doesn't list selects its value 0; the edit field still holds the
  // real number.
  if (!durations_.SelectValue(c.graceDuration)) durations_.SetValue(0);
  modifyAll_.Initialize(window, (c.options & WarbleSettings::kModifyAll) ? 1 : 0, 1);
  leftLink_.Initialize(window, left_, 1);
  rightLink_.Initialize(window, right_, 1);
  leftCharacter_.Initialize(window, static_cast<int32_t>(c.leftCharacter), 1);
  rightCharacter_.Initialize(window, static_cast<int32_t>(c.rightCharacter), 1);
  leftH_.Initialize(window, c.leftH, 1);
  leftV_.Initialize(window, c.leftV, 1);
  rightH_.Initialize(window, c.rightH, 1);
  rightV_.Initialize(window, c.rightV, 1);
  space_.Initialize(window, c.space, 1);
  stemRight_.Initialize(window, c.stemRightSeparation, 1);
  resetNoteheads_.Initialize(window, c.resetNoteheads ? 1 : 0, 1);
  unforce_.Initialize(window, c.unforceHidden ? 1 : 0, 1);
  repositionOnly_.Initialize(window, c.repositionOnly ? 1 : 0, 1);
  flagStride_.Initialize(window, c.flagStride ? 1 : 0, 1);
  FontFromSettings();
  OnSelectionChanged(window);
  leftCharacter_.SetFocus();
  StartHostTimer(window);
  return 1;
}

// Takes the font by number when the settings say font 0, otherwise by name, because a font's
// number is looked up per document while the name is what the settings keep.
void Warble::FontFromSettings() {
  const WarbleConfig& c = Config();
  fontName_[0] = 0;
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  if (c.fontZero) {
    font_.Set(0, static_cast<uint16_t>(c.fontSize), c.fontStyle);
    KivDoc(document).FontNumToName(0, fontName_);
    return;
  }
  KivUniStringUtil::UniChar_Utf16encode(fontName_, settings_.FontName().c_str(), KivFont::kNameUnits);
  // With no document, or a name the document doesn't know (0xFFFF), the number becomes 0;
  // OnSelectionChanged then puts the name of font 0 in place of the stored one.
  const uint16_t number = document ? FX_FontNameToNum_UTF16(document, fontName_) : 0;
  font_.Set(number == 0xFFFF ? 0 : number, static_cast<uint16_t>(c.fontSize), c.fontStyle);
}

void Warble::ShowOffsets() {
  const WarbleConfig& c = Config();
  leftH_.SetValue(c.leftH);
  leftV_.SetValue(c.leftV);
  rightH_.SetValue(c.rightH);
  rightV_.SetValue(c.rightV);
}

// Also called when the window opens and after a font is chosen. The links are read only when the
// document differs from the last one seen, but the font and the control states are brought up to
// date on every call.
void Warble::OnSelectionChanged(HWND window) {
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  // Staying in one document keeps links changed in the window but not yet stored. Having no
  // document leaves lastDocument_ alone, so coming back to the same one reloads nothing.
  if (document != 0 && document != lastDocument_) {
    lastDocument_ = document;
    uint8_t record[kLinksBytes] = {};
    if (LoadLinkedArticulations(record, storedLeft_, storedRight_) > 4) ShowOffsets();
    leftLink_.SetValue(storedLeft_);
    rightLink_.SetValue(storedRight_);
  }
  // The font is looked up by its name in the current document; a name it doesn't know gives way to the
  // name of font 0.
  font_.SetDocumentId(document);
  if (fontName_[0] != 0 && font_.Number() != 0 && document != 0) {
    const uint16_t number = FX_FontNameToNum_UTF16(document, fontName_);
    if (number != 0 && number != 0xFFFF) {
      // Only the number changes with the document; size and style stay as chosen.
      font_.Set(number, font_.Points(), font_.Effects());
      UpdateControlStates(window);
      return;
    }
  }
  // A font without a name is no font, unless it is font 0: a host that names no font 0 still draws the
  // parentheses in it at the settings' size and style, and a window opened again on the settings a run
  // stored keeps them (a size of 0 would make other definitions than the run's).
  if (fontName_[0] == 0 && font_.Number() != 0) font_.Set(0, 0, 0);
  fontName_[0] = 0;
  if (document != 0) KivDoc(document).FontNumToName(0, fontName_);
  UpdateControlStates(window);
}

// Derives what is enabled from the links, the reposition box, the document and the selection, so
// it has to run after a change to one of them. The font matters only while at least one side is
// unlinked, as a linked side takes its definition as it is.
void Warble::UpdateControlStates(HWND window) {
  const bool leftLinked = leftLink_.IsOn() != 0;
  const bool rightLinked = rightLink_.IsOn() != 0;
  leftCharacter_.Enable(leftLinked ? 0 : 1);
  rightCharacter_.Enable(rightLinked ? 0 : 1);
  if (!(leftLinked && rightLinked) && font_.Points() != 0) {
    char16_t description[KivFont::kDescriptionUnits] = {};
    font_.Describe(fontName_, description);
    FX_SetDlgString_UTF16(window, IDC_WARBLE_FONT_DESCRIPTION, description);
  } else {
    FX_SetDlgString_UTF16(window, IDC_WARBLE_FONT_DESCRIPTION, u"");
  }
  // ConvertGrace skips both of these steps when it only repositions, so their boxes are disabled.
  const uint16_t repositioning = repositionOnly_.Value() ? 1 : 0;
  unforce_.Enable(repositioning ? 0 : 1);
  resetNoteheads_.Enable(repositioning ? 0 : 1);
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  FX_EnableDlgItem(window, IDC_WARBLE_FONT, !(leftLinked && rightLinked) && document != 0 ? 1 : 0);
  FX_EnableDlgItem(window, IDOK, HasSelection() ? 1 : 0);
}

uint16_t Warble::ActsOnTypedValues(HWND window, uint16_t controlId) {
  if (controlId == IDC_WARBLE_LEFT_LINK || controlId == IDC_WARBLE_RIGHT_LINK || controlId == IDC_WARBLE_FONT)
    return 0;
  return KivModeless::ActsOnTypedValues(window, controlId);
}

uint16_t Warble::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  switch (controlId) {
    case IDOK:
      if (!ParenthesesTyped(window)) return 1;
      OnGo(window, handled, 0, 0);
      // Once OnGo has set handled, the function returns without touching the controls again.
      if (*handled) return 1;
      // The run's numbers in left_ and right_ give way to the stored links. The buttons are set
      // before the states, which are worked out from IsOn().
      left_ = storedLeft_;
      right_ = storedRight_;
      leftLink_.SetValue(left_);
      rightLink_.SetValue(right_);
      UpdateControlStates(window);
      return 1;
    case IDCANCEL:
      *handled = 1;
      CloseWindow(window);
      return 1;
    case IDC_WARBLE_FONT:
      OnChooseFont(window);
      return 1;
    case IDC_WARBLE_REPOSITION_ONLY:
      repositionOnly_.Toggle();
      UpdateControlStates(window);
      return 1;
    case IDC_WARBLE_UNFORCE:
      unforce_.Toggle();
      return 1;
    case IDC_WARBLE_RESET_NOTEHEADS:
      resetNoteheads_.Toggle();
      return 1;
    case IDC_WARBLE_MODIFY_ALL:
      modifyAll_.Toggle();
      return 1;
    case IDC_WARBLE_FLAG_STRIDE:
      flagStride_.Toggle();
      return 1;
    case IDC_WARBLE_SAVE_SETTINGS:
      RunSaveSettingsDialog(window);
      return 1;
    case IDC_WARBLE_DURATION:
      // The edit and the popup follow each other: a typed value selects its entry, and a chosen
      // entry is written to the edit. The edit is the one CopyDialogToConfigData reads.
      if (notification == EN_CHANGE && duration_.CheckValueChanged())
        durations_.SelectValue(duration_.StoredValue());
      return 1;
    case IDC_WARBLE_DURATION_POPUP:
      if (durations_.HandleSelectionChange(controlId, notification))
        duration_.SetValue(static_cast<int32_t>(durations_.SelectedValue()));
      return 1;
    case IDC_WARBLE_LEFT_LINK:
      if (LinkArticulation(window, leftLink_, storedLeft_, leftCharacter_)) UpdateControlStates(window);
      return 1;
    case IDC_WARBLE_RIGHT_LINK:
      if (LinkArticulation(window, rightLink_, storedRight_, rightCharacter_)) UpdateControlStates(window);
      return 1;
    default:
      return 1;
  }
}

bool Warble::ParenthesesTyped(HWND window) {
  // An empty field reads as code point 0, which no parenthesis shows: the run would make a definition of
  // nothing. The user is asked for a character instead.
  KivEditUnicodeChar* empty = nullptr;
  // A linked side needs no character. The right one isn't asked for when only repositioning, since
  // ConvertGrace then looks for the left parenthesis alone. If both are missing, the left field
  // gets the focus first.
  if (!leftLink_.IsOn() && leftCharacter_.Value() == 0)
    empty = &leftCharacter_;
  else if (!repositionOnly_.Value() && !rightLink_.IsOn() && rightCharacter_.Value() == 0)
    empty = &rightCharacter_;
  if (!empty) return true;
  ShowAlertMessageId(window, 0, IDS_WARBLE_NO_CHARACTER);
  empty->SetFocus();
  return false;
}

// Works as a toggle: a linked button is unlinked at once, an unlinked one asks for a definition.
// Unlinking leaves stored as it was, so the next selection starts from that number. Returns 1 only
// when the link changed, which tells OnCommand to update the control states.
uint16_t Warble::LinkArticulation(HWND window, WarbleLinkUnlinkButton& button, uint16_t& stored,
                                  KivEditUnicodeChar& character) {
  if (button.IsOn()) {
    button.SetValue(0);
    return 1;
  }
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  // The dialog works on a copy, so a cancelled or refused choice leaves stored untouched.
  uint16_t chosen = stored;
  const uint16_t picked = RunHostSelectionDialog(window, kArticulationSelection, &chosen, nullptr,
                                                 IDS_WARBLE_SELECTION_PROMPT);
  uint16_t result = 0;
  if (picked) {
    KivArticulationDefinition definition(static_cast<int16_t>(chosen));
    if (!definition.Load()) {
      ShowAlertMessageId(window, 0, IDS_WARBLE_NOT_FOUND);
    } else {
      // Only a definition with manual positioning can be linked. If it has none and the user
      // declines the change, or the change can't be saved, manual stays false and nothing is
      // linked.
      bool manual = HasManualPositioning(definition);
      if (!manual && ShowDontShowAgainAlert(this, window, KivAlert::kYesNo, IDS_WARBLE_MAKE_MANUAL) == IDYES) {
        const KivVarStringUtf16 edit(IDS_WARBLE_MANUAL_EDIT);
        FX_StartFinaleEdit_UTF16(edit.Text());
        MakeManual(definition);
        if (definition.Save() && !KivException::IsPending()) {
          FX_EndFinaleEdit();
          manual = true;
        } else {
          FX_CancelFinaleEdit();
          // An error already pending is reported as it is; a new one is raised only when the save
          // failed without leaving one.
          if (!KivException::IsPending())
            KivException::Raise(KivSaveEDataFailed("Warble::LinkArticulation", definition.Tag()));
          KivException::ReportPending();
        }
      }
      if (manual) {
        stored = chosen;
        button.SetValue(chosen);
        const EDTArticulationDefinition25_6& record = definition.Record();
        // A shape has no character, so the field gets 0. After unlinking, that 0 counts as empty
        // and ParenthesesTyped asks for a character.
        character.SetValue((record.flags & kArticulationMainShape) ? 0 : static_cast<int32_t>(record.mainChar));
        result = 1;
      }
    }
  }
  // The document that was current before the dialog is made current again if it changed meanwhile.
  if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
  return result;
}

void Warble::OnChooseFont(HWND window) {
  if (FX_GetCurrentEnigmaDocument() == 0) return;
  char16_t sample[32] = {};
  char16_t piece[16] = {};
  KivEditUnicodeChar::FormatCharacter(leftCharacter_.Value(), 0, piece);
  std::u16string text = piece;
  text += u' ';
  KivEditUnicodeChar::FormatCharacter(rightCharacter_.Value(), 0, piece);
  text += piece;
  // At most 31 units are copied into the zeroed array of 32, so the sample is terminated even when
  // the text is cut.
  std::copy_n(text.c_str(), std::min<std::size_t>(text.size() + 1, 31), sample);
  if (!RunFontDialog(font_, window, sample)) return;
  // The name is read back for the chosen number because OnSelectionChanged looks the font up by
  // name; an old name left here would undo the choice.
  fontName_[0] = 0;
  KivDoc(FX_GetCurrentEnigmaDocument()).FontNumToName(font_.Number(), fontName_);
  OnSelectionChanged(window);
}

// The reverse of OnInitializeWindow: moves the controls' values into the settings and the links
// into left_ and right_.
uint16_t Warble::CopyDialogToConfigData(HWND) {
  WarbleConfig& c = settings_.Config();
  c.graceDuration = Clamp16(duration_.Value());
  // Only the kModifyAll bit is replaced; the other option bits keep their values.
  c.options = static_cast<uint16_t>((c.options & ~WarbleSettings::kModifyAll) |
                                    (modifyAll_.Value() ? WarbleSettings::kModifyAll : 0));
  left_ = static_cast<uint16_t>(leftLink_.Value());
  c.leftCharacter = static_cast<uint32_t>(leftCharacter_.Value());
  c.leftH = Clamp16(leftH_.Value());
  c.leftV = Clamp16(leftV_.Value());
  right_ = static_cast<uint16_t>(rightLink_.Value());
  c.rightCharacter = static_cast<uint32_t>(rightCharacter_.Value());
  c.rightH = Clamp16(rightH_.Value());
  c.rightV = Clamp16(rightV_.Value());
  c.space = Clamp16(space_.Value());
  c.stemRightSeparation = Clamp16(stemRight_.Value());
  c.resetNoteheads = resetNoteheads_.Value() ? 1 : 0;
  c.unforceHidden = unforce_.Value() ? 1 : 0;
  c.repositionOnly = repositionOnly_.Value() ? 1 : 0;
  c.flagStride = flagStride_.Value() ? 1 : 0;
  c.fontZero = font_.Number() == 0 ? 1 : 0;
  // The size is unsigned in the font but signed in the settings, so it is capped at 32767 to keep
  // it from turning negative.
  c.fontSize = static_cast<int16_t>(std::min<uint16_t>(font_.Points(), INT16_MAX));
  c.fontStyle = font_.Effects();
  // This has to stay last: SetFontName releases the record and builds it anew, so c may no longer
  // refer to it afterwards. Font 0 is stored without a name, as FontFromSettings finds it by
  // number.
  settings_.SetFontName(c.fontZero ? std::string() : Utf8Of(fontName_));
  return 1;
}

// Gives each distance field its own stored value again, so the number it already holds is shown
// anew; the settings aren't read.
void Warble::OnDocumentChanged(HWND window) {
  for (KivEditEVPUUnits* edit : {&leftH_, &leftV_, &rightH_, &rightV_, &space_, &stemRight_}) {
    edit->SetValue(edit->StoredValue());
  }
  UpdateControlStates(window);
}

// Stores the links as one undoable edit, which is ended only when something was written and no
// error is pending, and cancelled otherwise.
void Warble::CloseWindow(HWND window) {
  const KivVarStringUtf16 edit(IDS_WARBLE_SAVE_LINKS);
  FX_StartFinaleEdit_UTF16(edit.Text());
  uint16_t left = static_cast<uint16_t>(leftLink_.Value());
  uint16_t right = static_cast<uint16_t>(rightLink_.Value());
  uint16_t written = 0;
  bool write = left != 0 || right != 0;
  // With both sides unlinked, zeros are written only if a record exists under the document's key
  // or under key 0. Without that write the old links would come back at the next load; where there
  // is no record, none is made.
  if (!write) {
    const uint32_t key = LinksKey();
    write = DataStoreRead(kLinksRecord, key, nullptr, 0) > 0 || (key != 0 && DataStoreRead(kLinksRecord, 0, nullptr, 0) > 0);
  }
  // Each link is kept while its definition places itself manually; one the host can't read now is no reason
  // to unlink it: the stored links stay as they are.
  for (uint16_t* number : {&left, &right}) {
    if (!write || *number == 0) continue;
    KivArticulationDefinition definition(static_cast<int16_t>(*number));
    if (!definition.Load())
      write = false;
    else if (!HasManualPositioning(definition))
      *number = 0;
  }
  if (write) written = StoreLinkedArticulations(left, right, false);
  if (written && !KivException::IsPending())
    FX_EndFinaleEdit();
  else
    FX_CancelFinaleEdit();
  // Errors are reported before Close, because no member may be used after it.
  KivException::ReportPending();
  Close(window);  // the window's end deletes this object
}
