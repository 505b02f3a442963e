// Tally's window: the controls each mode needs, the status line that tells what Go would do with the current
// selection, the attributes from the settings and back, and its buttons.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "library/base/KivFx.h"
#include "library/base/KivStringResources.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivDialogItems.h"
#include "library/measures/KivMeas.h"
#include "plugins/tally/Tally.h"
#include "plugins/tally/TallyRangeDlg.h"
#include "plugins/tally/TallyStrings.h"

namespace {

constexpr int32_t kStringUnits = 256;

constexpr char16_t kFontSample[] = u"1 2 3 4 5 6 7 8 9 10";
constexpr uint32_t kStatusUnits = 256;
constexpr uint32_t kMeasureTextUnits = 24;
// Where the range dialog opens without a position of its own, from the window's top-left corner.
constexpr int32_t kRangeOffsetX = 10;
constexpr int32_t kRangeOffsetY = 30;

bool IsRangeMode(int16_t mode) {
  return mode >= kTallyDeleteRange && mode <= kTallyScoreToParts;
}

// Shows or hides an item; one that shows so already is left alone.
void ShowItem(HWND window, uint16_t item, bool show) {
  HWND control = GetDlgItem(window, item);
  if (control && ((GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0) == show) return;
  ShowDlgItemWithText(window, item, -1, show ? 0 : 1);
}

// Gives an item a text sized to it (its width + 2). The item's own window tells what it shows: an equal
// text is left alone, and the item stays shown or hidden as it is (ShowItem changes that).
void SetFittedText(HWND window, uint16_t item, const std::u16string& text) {
  if (WindowText(GetDlgItem(window, item)) == text) return;
  FX_SetDlgString_UTF16(window, item, text.c_str());
  SizeDlgItem(window, item, -1, GetDlgItemTextWidth(window, item, text.c_str()) + 2);
}

// The status line's text, shown.
void ShowStatusText(HWND window, const std::u16string& text) {
  SetFittedText(window, IDC_TALLY_STATUS, text);
  ShowItem(window, IDC_TALLY_STATUS, true);
}

// A string-table entry as it stands (a format is filled in by the caller).
std::u16string StringText(uint32_t id) {
  char16_t text[kStringUnits] = {};
  LoadStringUtf16(text, kStringUnits, id);
  return text;
}

// A string-table format with one number or one text filled in (the formats of the window are short).
std::u16string Format(uint32_t id, const std::u16string& argument) {
  const std::u16string format = StringText(id);
  const std::size_t at = format.find(u"%s");
  if (at == std::u16string::npos) return format;
  return format.substr(0, at) + argument + format.substr(at + 2);
}

std::u16string Decimal(int32_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string IdRange(int32_t from, int32_t to) {
  std::u16string text = StringText(IDS_TALLY_ID_RANGE);
  for (const int32_t n : {from, to}) {
    const std::size_t at = text.find(u"%d");
    if (at == std::u16string::npos) break;
    text = text.substr(0, at) + Decimal(n) + text.substr(at + 2);
  }
  return text;
}

std::u16string MeasureText(int16_t measure) {
  char16_t buffer[kMeasureTextUnits] = {};
  MeasureNumberString(measure, buffer, kMeasureTextUnits);
  return buffer;
}

// The status line's label and the edit beside it (placed right of the label) holding the value, shown; the
// edit takes the focus.
void ShowStatusLabelAndValue(HWND window, uint32_t label, int32_t value) {
  SetFittedText(window, IDC_TALLY_STATUS, StringText(label));
  PlaceDlgItemRightOf(window, IDC_TALLY_STATUS_EDIT, IDC_TALLY_STATUS);
  const std::u16string number = Decimal(value);
  if (WindowText(GetDlgItem(window, IDC_TALLY_STATUS_EDIT)) != number)
    FX_SetDlgString_UTF16(window, IDC_TALLY_STATUS_EDIT, number.c_str());
  ShowItem(window, IDC_TALLY_STATUS, true);
  ShowItem(window, IDC_TALLY_STATUS_EDIT, true);
  FX_SetDlgFocus(window, IDC_TALLY_STATUS_EDIT);
}

}  // namespace

bool TallyFirstNumberEdit::IsEmpty() const {
  HWND item = Item();
  return item && GetWindowTextLengthW(item) == 0;
}

bool TallyFirstNumberEdit::TakesTypedValue() {
  return IsEmpty() || KivEditNumber::TakesTypedValue();
}

int32_t* Tally::StatusEditValue(int16_t mode) {
  if (mode == kTallyNumberRepeated) return &numberWhenMoreThan_;
  if (mode == kTallyShiftRange) return &shiftBy_;
  return nullptr;
}

int16_t& Tally::OptionValue(int16_t mode) {
  if (mode == kTallyNumberRepeated) return separateStaves_;
  if (mode == kTallyShiftRange) return shiftVisibleNumbers_;
  return extendRegardless_;
}

uint16_t Tally::OnInitializeWindow(HWND window) {
  prefix_.InitializeText(window, config_.prefix, 1);
  suffix_.InitializeText(window, config_.suffix, 1);
  modes_.Initialize(window, config_.mode, 1);
  justification_.Initialize(window, config_.justification, 1);
  chosenMode_ = config_.mode;
  chosenJustification_ = config_.justification;
  firstNumber_.Initialize(window, config_.firstNumber, 1);
  topStaff_.Initialize(window, config_.topStaff ? 1 : 0, 1);
  bottomStaff_.Initialize(window, config_.bottomStaff ? 1 : 0, 1);
  x_.Initialize(window, config_.x, 1);
  y_.Initialize(window, config_.y, 1);
  showEvery_.Initialize(window, config_.showEvery, 1);
  beginningWith_.Initialize(window, config_.beginningWith, 1);
  hideFirst_.Initialize(window, config_.hideFirstNumber ? 1 : 0, 1);
  // The stored value of the mode shown, should the host not show the status line's number later.
  statusEdit_.Initialize(window, config_.mode == kTallyNumberRepeated ? config_.numberWhenMoreThan
                                 : config_.mode == kTallyShiftRange   ? config_.shiftBy
                                                                      : 0,
                         1);
  ShowConfig(window, true);
  preserveFonts_.Initialize(window, config_.preserveFonts ? 1 : 0, 1);
  preservePositions_.Initialize(window, config_.preservePositions ? 1 : 0, 1);
  preserveEnclosures_.Initialize(window, config_.preserveEnclosures ? 1 : 0, 1);
  closeOnGo_.Initialize(window, config_.closeOnGo ? 1 : 0, 1);
  extendRegardless_ = config_.extendRegardless ? 1 : 0;
  shiftVisibleNumbers_ = config_.shiftVisibleNumbers ? 1 : 0;
  separateStaves_ = config_.separateStaves ? 1 : 0;
  option_.Initialize(window, 0, 1);
  alwaysShowLast_ = std::max<int32_t>(config_.alwaysShowLast, 0);
  showLast_.Initialize(window, alwaysShowLast_ > 0 ? 1 : 0, 1);
  showLastCount_.Initialize(window, alwaysShowLast_, 1);
  shiftBy_ = config_.shiftBy;
  numberWhenMoreThan_ = config_.numberWhenMoreThan;
  // "Show Every" n "Measures": the labels fit their texts, the edit and the second label follow.
  // Their texts are the template's, read from their own windows (no host call).
  for (const uint16_t label : {IDC_TALLY_SHOW_EVERY_LABEL, IDC_TALLY_MEASURES_LABEL}) {
    const std::u16string text = WindowText(GetDlgItem(window, label));
    SizeDlgItem(window, label, -1, GetDlgItemTextWidth(window, label, text.c_str()) + 2);
  }
  PlaceDlgItemRightOf(window, IDC_TALLY_SHOW_EVERY, IDC_TALLY_SHOW_EVERY_LABEL);
  PlaceDlgItemRightOf(window, IDC_TALLY_MEASURES_LABEL, IDC_TALLY_SHOW_EVERY);
  // The boxes show the settings as the opening just gave them: the status told for the mode gives a box a
  // value only where the region it shows differs.
  readConfig_ = config_;
  showsRead_ = true;
  modeShown_ = 0;
  OnModeChanged(window);
  showsRead_ = false;
  // Every box holds what the settings hold now (the window gave each its value): nothing to read back until
  // the user does something in the window or the window gives a box another value.
  itemsChanged_ = false;
  StartHostTimer(window);
  return 1;
}

void Tally::ShowConfig(HWND window, bool initialized) {
  if (initialized || windowFont_.Number() != config_.fontNumber || windowFont_.Points() != config_.fontSize ||
      windowFont_.Effects() != config_.fontEffects) {
    windowFont_.Set(config_.fontNumber, config_.fontSize, config_.fontEffects);
    ShowFontDescription(window);
  }
  workingX_ = config_.x;
  workingY_ = config_.y;
  // The boxes hold what the last read took from them when it was Go's (which takes only typed values that
  // its fields take): a value equal to what was read then is shown already.
  const TallyConfig* shown = showsRead_ ? &readConfig_ : nullptr;
  if (chosenMode_ == kTallyModifyRange) {
    if (!firstNumber_.IsEmpty()) firstNumber_.SetText(u"");
    // Shown empty: each region keeps its own number unless one is typed.
    config_.firstNumberGiven = 0;
    itemsChanged_ = true;
  } else if (!initialized &&
             !(shown && shown->firstNumber == config_.firstNumber && !firstNumber_.IsEmpty())) {
    firstNumber_.SetValue(config_.firstNumber);
    itemsChanged_ = true;
  }
  // The items the window's opening just gave these values.
  if (initialized) return;
  // The check boxes and the list show what the window last gave them or the user chose.
  for (auto [box, value] : {std::pair{&topStaff_, config_.topStaff}, std::pair{&bottomStaff_, config_.bottomStaff},
                            std::pair{&hideFirst_, config_.hideFirstNumber}}) {
    if (box->ValueShort() != (value ? 1 : 0)) box->SetValue(value ? 1 : 0);
  }
  if (chosenJustification_ != config_.justification) {
    justification_.SetValue(config_.justification);
    chosenJustification_ = config_.justification;
  }
  const auto showNumber = [this, shown](KivEditNumber& box, int16_t TallyConfig::*field, int16_t value) {
    if (shown && shown->*field == value) return;
    box.SetValue(value);
    itemsChanged_ = true;
  };
  showNumber(x_, &TallyConfig::x, config_.x);
  showNumber(y_, &TallyConfig::y, config_.y);
  showNumber(showEvery_, &TallyConfig::showEvery, config_.showEvery);
  showNumber(beginningWith_, &TallyConfig::beginningWith, config_.beginningWith);
  // A text box's own window tells what it shows (no host call; a text the host refused to give stays out).
  const auto showText = [this](KivEditUnicodeText& box, const char16_t* text) {
    if (WindowText(box.Item()) == std::u16string_view(text)) return;
    box.SetText(text);
    itemsChanged_ = true;
  };
  showText(prefix_, config_.prefix);
  showText(suffix_, config_.suffix);
}

void Tally::ShowFontDescription(HWND window) {
  if (windowFont_.Points() == 0) {
    KivFont standard(0);
    if (standard.Load()) windowFont_.Set(standard.Number(), standard.Points(), standard.Effects());
  }
  char16_t name[KivFont::kNameUnits] = {};
  char16_t description[KivFont::kDescriptionUnits] = {};
  windowFont_.Name(name);
  SetFittedText(window, IDC_TALLY_FONT_TEXT, windowFont_.Describe(name, description));
}

void Tally::OnModeChanged(HWND window, bool afterGo) {
  const int16_t mode = chosenMode_;
  FormatRegionListText(window, mode);
  if (afterGo || mode != modeShown_) {
    if (!afterGo && modeShown_ != 0) CopyDialogToConfigData(window);
    UpdateStatus(window, mode);
  }
  const bool creates = mode == kTallyCreateOrExtend || mode == kTallyCreate || mode == kTallyCopyPrevious;
  if (mode != modeShown_) {
    const bool attributes = mode != kTallyDeleteRange && mode != kTallyShiftRange && mode != kTallyScoreToParts;
    for (uint16_t item = IDC_TALLY_SET_FONT; item <= IDC_TALLY_SUFFIX; ++item) ShowItem(window, item, attributes);
    ShowItem(window, IDC_TALLY_JUSTIFY_LABEL, attributes);
    ShowItem(window, IDC_TALLY_SHOW_LAST, creates);
    ShowItem(window, IDC_TALLY_SHOW_LAST_COUNT, creates);
    const bool preserves = mode == kTallyCreateOrExtend || mode == kTallyCopyPrevious || mode == kTallyModifyRange;
    for (uint16_t item = IDC_TALLY_PRESERVE_LABEL; item <= IDC_TALLY_PRESERVE_ENCLOSURES; ++item)
      ShowItem(window, item, preserves);
  }
  if ((mode != modeShown_ || afterGo) && (creates || mode == kTallyModifyRange)) firstNumber_.SetFocus();
  modeShown_ = mode;
  const uint16_t everyN = chosenJustification_ != kTallySystemLeft ? 1 : 0;
  for (KivEditNumber* box : {&showEvery_, &beginningWith_})
    if (box->IsEnabled() != everyN) box->Enable(everyN);
}

void Tally::UpdateStatus(HWND window, int16_t mode) {
  uint64_t unused = 0;
  EREGION selected{};
  EREGION whole{};
  const bool hasSelection = FX_GetCurERegions(&unused, &selected, &whole) != 0;
  SetRegion(hasSelection ? &selected : nullptr, &whole);
  if (PrepareMode(mode, 0)) {
    if (action_ == kTallyCopy) {
      // A copy goes on counting from the previous region's last number.
      KivMeasNumberRegion previous(region_);
      previous.Record().offset =
          static_cast<int16_t>(previous.CalcDisplayNumber(static_cast<int16_t>(previous.EndMeasure() - 1)));
      FillConfigFromRegion(previous);
      ShowConfig(window);
    } else if ((action_ >= kTallyExtendStart && action_ <= kTallyModify) ||
               (action_ == kTallyRangeOperation && mode == kTallyModifyRange && region_.IsLoaded())) {
      FillConfigFromRegion(region_);
      ShowConfig(window);
    }
  }
  if (mode == kTallyNumberRepeated || mode == kTallyShiftRange) {
    // Shown for the mode already (the status told again after a Go): the edit holds the value the Go read.
    if (statusEditMode_ == mode && !itemsChanged_) {
      statusEdit_.SetFocus();
    } else {
      ShowStatusLabelAndValue(window, mode == kTallyNumberRepeated ? IDS_TALLY_NUMBER_WHEN : IDS_TALLY_SHIFT_BY,
                              *StatusEditValue(mode));
      statusEditMode_ = mode;
      itemsChanged_ = true;
    }
    ShowOption(window, mode);
    return;
  }
  statusEditMode_ = 0;
  if (IsRangeMode(mode)) {
    ShowItem(window, IDC_TALLY_STATUS_EDIT, false);
    if (action_ == kTallyNoRegions)
      ShowStatusText(window, StringText(IDS_TALLY_NO_REGIONS));
    else
      ShowItem(window, IDC_TALLY_STATUS, false);
  } else if (mode >= kTallyCreateOrExtend && mode <= kTallyCopyPrevious) {
    ShowItem(window, IDC_TALLY_STATUS_EDIT, false);
    uint32_t id = 0;
    if (action_ == kTallyNewRegion) id = IDS_TALLY_CREATING;
    if (action_ >= kTallyExtendStart && action_ <= kTallyModify) id = IDS_TALLY_EXTENDING;
    if (action_ == kTallyCopy) id = IDS_TALLY_PREVIOUS_IS;
    if (action_ == kTallyNothingToCopy) id = IDS_TALLY_NO_PREVIOUS;
    if (action_ == kTallyNoSelection) id = IDS_TALLY_STATUS_NO_SELECTION;
    if (id == 0) {
      ShowItem(window, IDC_TALLY_STATUS, false);
    } else if (action_ < kTallyStops && region_.IsLoaded()) {
      char16_t description[kStatusUnits] = {};
      region_.Describe(description, kStatusUnits);
      ShowStatusText(window, StringText(id) + description);
    } else {
      ShowStatusText(window, StringText(id));
    }
  } else {
    ShowItem(window, IDC_TALLY_STATUS, false);
    ShowItem(window, IDC_TALLY_STATUS_EDIT, false);
  }
  ShowOption(window, mode);
}

void Tally::ShowOption(HWND window, int16_t mode) {
  uint32_t caption = IDS_TALLY_EXTEND_REGARDLESS;
  if (mode == kTallyNumberRepeated) caption = IDS_TALLY_SEPARATE_STAVES;
  if (mode == kTallyShiftRange) caption = IDS_TALLY_SHIFT_VISIBLE;
  ShowItem(window, IDC_TALLY_OPTION, true);
  // The check box's own window tells the caption it shows (the template's first).
  const std::u16string text = StringText(caption);
  if (WindowText(GetDlgItem(window, IDC_TALLY_OPTION)) != text)
    FX_SetDlgString_UTF16(window, IDC_TALLY_OPTION, text.c_str());
  const int32_t option = OptionValue(mode) ? 1 : 0;
  if (option_.ValueShort() != option) option_.SetValue(option);
  const uint16_t optionEnabled =
      mode == kTallyNumberRepeated || mode == kTallyShiftRange || mode == kTallyCreateOrExtend ? 1 : 0;
  if (option_.IsEnabled() != optionEnabled) option_.Enable(optionEnabled);
}

void Tally::FormatRegionListText(HWND window, int16_t mode) {
  const bool range = IsRangeMode(mode);
  // The texts belong to the range modes: given (where they changed) only while those show them, before
  // they are shown.
  if (range) {
    std::u16string regions;
    if (config_.regionChoice == kTallyAllRegions) regions = StringText(IDS_TALLY_ALL);
    if (config_.regionChoice == kTallyMostRecent) regions = StringText(IDS_TALLY_MOST_RECENT);
    if (config_.regionChoice == kTallyIdRange) regions = IdRange(config_.fromId, config_.toId);
    SetFittedText(window, IDC_TALLY_REGION_TEXT, regions);
    std::u16string measures;
    if (config_.fromMeasureOn)
      measures = Format(IDS_TALLY_MEASURE, MeasureText(config_.fromMeasure));
    else if (config_.toMeasureOn)
      measures = Format(IDS_TALLY_MEASURE, MeasureText(1));
    if (config_.toMeasureOn) measures += Format(IDS_TALLY_TO_MEASURE, MeasureText(config_.toMeasure));
    SetFittedText(window, IDC_TALLY_MEASURE_TEXT, measures);
  }
  for (const uint16_t item : {IDC_TALLY_RANGE, IDC_TALLY_REGION_TEXT, IDC_TALLY_MEASURE_TEXT})
    ShowItem(window, item, range);
}

uint16_t Tally::CopyDialogToConfigData(HWND) {
  config_.mode = chosenMode_;
  config_.fontNumber = windowFont_.Number();
  config_.fontSize = windowFont_.Points();
  config_.fontEffects = windowFont_.Effects();
  // The boxes are read again only after the user did something in the window or the window gave one a
  // value (each change of a box comes to OnCommand): else they hold what the last read took.
  if (itemsChanged_) {
    if (int32_t* value = StatusEditValue(modeShown_)) *value = statusEdit_.Value();
    const bool given = !firstNumber_.IsEmpty();
    if (config_.mode == kTallyModifyRange) config_.firstNumberGiven = given ? 1 : 0;
    // An empty "First Number:" keeps the number (Modify Range then keeps each region's own).
    if (given) config_.firstNumber = static_cast<int16_t>(firstNumber_.Value());
    config_.x = static_cast<int16_t>(x_.Value());
    config_.y = static_cast<int16_t>(y_.Value());
    config_.showEvery = static_cast<int16_t>(showEvery_.Value());
    config_.beginningWith = static_cast<int16_t>(beginningWith_.Value());
    alwaysShowLast_ = showLast_.ValueShort() ? std::clamp<int32_t>(showLastCount_.Value(), 0, INT16_MAX) : 0;
    std::fill(std::begin(config_.prefix), std::end(config_.prefix), u'\0');
    std::fill(std::begin(config_.suffix), std::end(config_.suffix), u'\0');
    prefix_.GetText(config_.prefix, TallyConfig::kTextUnits);
    suffix_.GetText(config_.suffix, TallyConfig::kTextUnits);
    itemsChanged_ = false;
  }
  // The check boxes hold what the window last gave them (a click on one goes through OnCommand).
  config_.topStaff = topStaff_.ValueShort() ? 1 : 0;
  config_.bottomStaff = bottomStaff_.ValueShort() ? 1 : 0;
  config_.justification = chosenJustification_;
  config_.hideFirstNumber = hideFirst_.ValueShort() ? 1 : 0;
  config_.alwaysShowLast = static_cast<int16_t>(alwaysShowLast_);
  config_.extendRegardless = extendRegardless_;
  config_.shiftVisibleNumbers = shiftVisibleNumbers_;
  config_.separateStaves = separateStaves_;
  config_.preserveFonts = preserveFonts_.ValueShort() ? 1 : 0;
  config_.preservePositions = preservePositions_.ValueShort() ? 1 : 0;
  config_.preserveEnclosures = preserveEnclosures_.ValueShort() ? 1 : 0;
  config_.closeOnGo = closeOnGo_.ValueShort() ? 1 : 0;
  config_.shiftBy = static_cast<int16_t>(std::clamp<int32_t>(shiftBy_, INT16_MIN, INT16_MAX));
  config_.numberWhenMoreThan = static_cast<int16_t>(std::clamp<int32_t>(numberWhenMoreThan_, INT16_MIN, INT16_MAX));
  readConfig_ = config_;
  showsRead_ = goReads_;
  return 1;
}

void Tally::RunRangeDialog(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  SetSavedPosition(static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.top));
  TallyRangeDlg dialog(this);
  if (!dialog.LoadPosition(dialog.PositionKeyOffset()))
    dialog.SetSavedPosition(static_cast<int16_t>(rect.left + kRangeOffsetX),
                            static_cast<int16_t>(rect.top + kRangeOffsetY));
  dialog.Run(window, 1);
  if (dialog.Accepted()) OnModeChanged(window);
}

void Tally::OnDocumentChanged(HWND) {
  // The new document may show distances in other units: the position as last typed, shown in them.
  x_.SetValue(workingX_);
  y_.SetValue(workingY_);
  itemsChanged_ = true;
}

uint16_t Tally::ActsOnTypedValues(HWND window, uint16_t controlId) {
  if (controlId == IDC_TALLY_RANGE || controlId == IDC_TALLY_SET_FONT) return 0;
  return KivModeless::ActsOnTypedValues(window, controlId);
}

uint16_t Tally::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  // Anything but Go, Close and the focus coming to or going from a box or a list may change what the items
  // hold.
  const bool list = controlId == IDC_TALLY_MODE || controlId == IDC_TALLY_JUSTIFY;
  const bool focus = list ? notification == CBN_SETFOCUS || notification == CBN_KILLFOCUS
                          : notification == EN_SETFOCUS || notification == EN_KILLFOCUS;
  if (controlId != IDOK && controlId != IDCANCEL && !focus) itemsChanged_ = true;
  switch (controlId) {
    case IDOK:
      // Go took the typed values only when every field takes its own: what it read is what the boxes show.
      goReads_ = true;
      OnGo(window, handled, config_.closeOnGo = closeOnGo_.ValueShort() ? 1 : 0, 0);
      if (*handled) return 1;
      goReads_ = false;
      // The window stays open: its status told anew from the regions the run left (the mode's items stay as
      // they are shown).
      OnModeChanged(window, true);
      showsRead_ = false;
      return 1;
    case IDCANCEL:
      CopyDialogToConfigData(window);
      *handled = 1;
      Close(window);  // the window's end deletes this object
      return 1;
    case IDC_TALLY_MODE:
    case IDC_TALLY_JUSTIFY:
      if (notification == CBN_SELENDOK) {
        // The user's choice, read once.
        if (controlId == IDC_TALLY_MODE)
          chosenMode_ = static_cast<int16_t>(modes_.Value());
        else
          chosenJustification_ = static_cast<int16_t>(justification_.Value());
        OnModeChanged(window);
      }
      return 1;
    case IDC_TALLY_RANGE:
      RunRangeDialog(window);
      return 1;
    case IDC_TALLY_SET_FONT:
      if (RunFontDialog(windowFont_, window, kFontSample)) ShowFontDescription(window);
      return 1;
    case IDC_TALLY_TOP_STAFF:
      topStaff_.Toggle();
      return 1;
    case IDC_TALLY_BOTTOM_STAFF:
      bottomStaff_.Toggle();
      return 1;
    case IDC_TALLY_HIDE_FIRST:
      hideFirst_.Toggle();
      return 1;
    case IDC_TALLY_SHOW_LAST:
      showLast_.Toggle();
      return 1;
    case IDC_TALLY_PRESERVE_FONTS:
      preserveFonts_.Toggle();
      return 1;
    case IDC_TALLY_PRESERVE_POSITIONS:
      preservePositions_.Toggle();
      return 1;
    case IDC_TALLY_PRESERVE_ENCLOSURES:
      preserveEnclosures_.Toggle();
      return 1;
    case IDC_TALLY_CLOSE_ON_GO:
      closeOnGo_.Toggle();
      return 1;
    case IDC_TALLY_OPTION:
      OptionValue(modeShown_) = static_cast<int16_t>(option_.Toggle() ? 1 : 0);
      return 1;
    case IDC_TALLY_SHOW_LAST_COUNT:
      if (notification == EN_CHANGE && showLastCount_.TakesTypedValue()) {
        const int32_t count = showLastCount_.Value();
        if (count != alwaysShowLast_ && count != 0) showLast_.SetValue(1);
        alwaysShowLast_ = count;
      }
      return 1;
    case IDC_TALLY_X:
      if (notification == EN_CHANGE && x_.TakesTypedValue()) workingX_ = x_.Value();
      return 1;
    case IDC_TALLY_Y:
      if (notification == EN_CHANGE && y_.TakesTypedValue()) workingY_ = y_.Value();
      return 1;
    case IDC_TALLY_SAVE_SETTINGS:
      // The dialog saves what the boxes hold and then puts the settings back as they were: the boxes are
      // still to be read, by the Go that follows.
      RunSaveSettingsDialog(window);
      itemsChanged_ = true;
      return 1;
    default:
      return 1;
  }
}
