// Vellum's window: the page size (a preset, the current page's or one typed), the shift or scale options,
// booklet creep and the pages to process; the captions follow the host's current page, page count and
// parts through the timer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/framework/KivDialogItems.h"
#include "library/framework/KivGenericControl.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivPartView.h"
#include "plugins/vellum/Vellum.h"

namespace {

constexpr uint16_t kCheckValue = 1;  // FX_GetDlgItemVal / FX_SetDlgItemVal: a button's state
constexpr uint16_t kUserUnits = 0;   // FX_GetDlgItemUser: in the user's unit, answered in EVPU
// UpdateCaptions compares the list's length with this to tell whether the separator and the "set
// to current" entry are present, so it must equal the number of entries FillSizes adds before
// those two.
constexpr int16_t kSizeEntries = 16;  // the presets and "*Custom*"
constexpr uint32_t kTextUnits = 512;
// The order is shared by position with boxes in OnInitializeWindow and with the ticked indexes in
// CopyDialogToConfigData. Moving or adding an id here means changing both, or a tick lands in
// another setting.
constexpr uint16_t kCheckBoxes[] = {
    IDC_VELLUM_NEW_SIZE,    IDC_VELLUM_SINGLE_SIDED,   IDC_VELLUM_SET_TOP,    IDC_VELLUM_SCALE_SYSTEMS,
    IDC_VELLUM_SCALE_PAGES, IDC_VELLUM_INCLUDES_COVER, IDC_VELLUM_SIGNATURE,  IDC_VELLUM_HOLD_INNER,
    IDC_VELLUM_CREEP,       IDC_VELLUM_UPDATE_FORMAT,  IDC_VELLUM_CLOSE_ON_GO};

// The radio groups, first and last button, in the order of Vellum::Buttons::chosen.
constexpr uint16_t kRadioGroups[][2] = {{IDC_VELLUM_PORTRAIT, IDC_VELLUM_LANDSCAPE},
                                        {IDC_VELLUM_SHIFT, IDC_VELLUM_SCALE},
                                        {IDC_VELLUM_PREFER_TOP, IDC_VELLUM_PREFER_BOTTOM},
                                        {IDC_VELLUM_SCALE_SYSTEMS_CHOICE, IDC_VELLUM_SCALE_PAGES_CHOICE},
                                        {IDC_VELLUM_CURRENT_PAGE, IDC_VELLUM_PAGE_RANGE}};

// Tells OnCommand which controls it toggles itself; an id left out of kCheckBoxes would fall
// through to the switch there and not toggle.
bool IsCheckBox(uint16_t id) {
  for (const uint16_t box : kCheckBoxes)
    if (box == id) return true;
  return false;
}

// Walks the ids numerically, so each label and control meant to switch together must have an id
// between first and last, and nothing else may.
void EnableRange(HWND window, uint16_t first, uint16_t last, bool enable) {
  for (uint16_t id = first; id <= last; ++id) FX_EnableDlgItem(window, id, enable ? 1 : 0);
}

// Adds more after the text already there and cuts it off when full, keeping the last unit for the
// terminator: a capacity of 512 holds at most 511 units. A null more adds nothing; the capacity
// must be at least 1.
void Append(char16_t* text, uint32_t capacity, const char16_t* more) {
  uint32_t n = 0;
  while (n + 1 < capacity && text[n]) ++n;
  for (; more && *more && n + 1 < capacity; ++more) text[n++] = *more;
  text[n] = 0;
}

// The longest 32-bit number, "-2147483648", takes 11 characters, so 16 leaves room for the
// terminator. The digits are plain ASCII, which lets each char be widened to UTF-16 by a cast.
void AppendNumber(char16_t* text, uint32_t capacity, int32_t number) {
  char digits[16] = {};
  std::snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
  char16_t wide[16] = {};
  for (int i = 0; digits[i]; ++i) wide[i] = static_cast<char16_t>(digits[i]);
  Append(text, capacity, wide);
}

// Clamps instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536 and turn a
// large length negative.
int16_t ToInt16(int32_t value) {
  return static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
}

}  // namespace

// Answers from the copy in buttons_ while buttonsKnown_ holds, and from the window otherwise. Code
// that sets a button must therefore clear buttonsKnown_ before anything asks again, or the old
// state comes back. A group with nothing chosen holds -1, which equals no button's offset, so its
// buttons all read as off.
bool Vellum::IsTicked(HWND window, uint16_t controlId) const {
  if (buttonsKnown_) {
    for (int i = 0; i < kCheckBoxCount; ++i)
      if (kCheckBoxes[i] == controlId) return buttons_.ticked[i] != 0;
    for (int g = 0; g < kRadioGroupCount; ++g)
      if (controlId >= kRadioGroups[g][0] && controlId <= kRadioGroups[g][1])
        return buttons_.chosen[g] == controlId - kRadioGroups[g][0];
  }
  return FX_GetDlgItemVal(window, controlId, kCheckValue) != 0;
}

// Gives the offset of the first ticked button from the group's first id, which is also the value
// kept in the settings: landscape gives 1. With none ticked the answer is -1, and callers must
// allow for it.
int16_t Vellum::RadioChoice(HWND window, uint16_t first, uint16_t last) const {
  for (uint16_t id = first; id <= last; ++id)
    if (IsTicked(window, id)) return static_cast<int16_t>(id - first);
  return -1;
}

void Vellum::SetRadio(HWND window, uint16_t first, uint16_t last, int16_t choice) {
  buttonsKnown_ = false;  // read again by the next copy
  // Every button of the group is written, so the earlier choice goes off as the new one comes on.
  // A choice outside the group, -1 included, turns them all off.
  for (uint16_t id = first; id <= last; ++id)
    FX_SetDlgItemVal(window, id, kCheckValue, choice == id - first ? 1 : 0);
}

// The position in this list is the field's bit in takenFields_: the width has bit 0 (mask 1) and
// the end of the range bit 9 (mask 512). The mask is 16 bits wide, so the list can't grow past 16
// fields. An unknown id gives -1, which must not be used as a shift.
int Vellum::FieldBit(uint16_t controlId) {
  constexpr uint16_t kFields[] = {IDC_VELLUM_WIDTH,   IDC_VELLUM_HEIGHT,       IDC_VELLUM_INNER,
                                  IDC_VELLUM_TOP,     IDC_VELLUM_SYSTEMS_PERCENT, IDC_VELLUM_PAGES_PERCENT,
                                  IDC_VELLUM_COVER,   IDC_VELLUM_CREEP_PAGES,  IDC_VELLUM_RANGE_FIRST,
                                  IDC_VELLUM_RANGE_LAST};
  for (int bit = 0; bit < static_cast<int>(sizeof kFields / sizeof kFields[0]); ++bit)
    if (kFields[bit] == controlId) return bit;
  return -1;
}

// Finds the field object by its control id, or null when no field has it. Its fields and the ids
// in FieldBit must stay in step, since ReadEditNumber shifts by FieldBit's answer as soon as a
// field is found here.
KivEditNumber* Vellum::Field(uint16_t controlId) {
  for (KivEditNumber* field :
       std::initializer_list<KivEditNumber*>{&widthField_, &heightField_, &innerField_, &topField_, &systemsField_,
                                             &pagesField_, &coverField_, &creepPagesField_, &firstField_,
                                             &lastField_})
    if (field->ControlId() == controlId) return field;
  return nullptr;
}

// Takes EVPU whatever unit the user sees. The branch without a field object serves a plain control
// such as the hidden box FillSizes uses to turn a length into text.
void Vellum::ShowLength(HWND window, uint16_t controlId, int32_t evpu) {
  if (KivEditNumber* field = Field(controlId))
    field->SetValue(evpu);
  else
    FX_SetDlgItemUser(window, controlId, kUserUnits, evpu);
}

// Rebuilds the list with each entry's value telling what it is: 1 to kPresets for a preset,
// kCustom, 0 for the separator and -1 for taking the current page's size. It reads shownPage_ to
// decide on the last two, so that must be set first.
void Vellum::FillSizes(HWND window, bool keepSelection) {
  const int32_t selected = sizes_.Value();
  sizes_.ClearAll();
  // A length in the user's unit as the hidden box shows it, each length shown once (the presets share
  // some).
  std::map<int32_t, std::u16string> shown;
  // The length is written into the hidden box and read back as text, which gives the user's unit
  // and format. The returned pointer stays good while more lengths are added, because a std::map
  // doesn't move its elements.
  const auto length = [&](int32_t evpu) -> const char16_t* {
    auto [at, added] = shown.try_emplace(evpu);
    if (added) {
      char16_t number[64] = {};
      ShowLength(window, IDC_VELLUM_FORMAT_BOX, evpu);
      FX_GetDlgString_UTF16(window, IDC_VELLUM_FORMAT_BOX, number, 64);
      at->second = number;
    }
    return at->second.c_str();
  };
  for (uint16_t preset = 1; preset <= kPresets; ++preset) {
    const Size size = PresetSize(preset);
    KivVarStringUtf16 text(IDS_VELLUM_PRESET_FIRST + preset - 1);
    text.Append(u" (");
    text.Append(length(size.width));
    text.Append(u" x ");
    text.Append(length(size.height));
    text.Append(u")");
    sizes_.AddItem(text.Text(), static_cast<int16_t>(preset));
  }
  sizes_.AddItem(KivVarStringUtf16(IDS_VELLUM_PRESET_CUSTOM).Text(), kCustom);
  if (shownPage_ >= 1) {
    sizes_.AddItem(u"-", 0);
    sizes_.AddItem(KivVarStringUtf16(IDS_VELLUM_SET_TO_CURRENT).Text(), -1);
  }
  // The selection is a position counted from 1, taken before the list was cleared. It is put back
  // only if the new list still reaches that far, as the last two entries may have gone.
  if (keepSelection && selected >= 1 && selected <= sizes_.ItemCount()) sizes_.SetValue(selected);
}

// Looks the size up among the presets, which are compared upright: for any orientation but
// portrait the sides are swapped. A preset of 2448 by 3168 EVPU (8.5 by 11 inches) thus matches a
// landscape width of 3168 and height of 2448. The first match wins, and with none the custom entry
// is chosen.
void Vellum::SelectMatchingPreset(HWND window) {
  // The size as the boxes' last readings hold it.
  const int32_t width = widthValue_;
  const int32_t height = heightValue_;
  const bool portrait = RadioChoice(window, IDC_VELLUM_PORTRAIT, IDC_VELLUM_LANDSCAPE) == 0;
  int16_t chosen = kCustom;
  for (uint16_t preset = 1; preset <= kPresets && chosen == kCustom; ++preset) {
    const Size size = PresetSize(preset);
    if (portrait ? size.width == width && size.height == height
                 : size.height == width && size.width == height)
      chosen = static_cast<int16_t>(preset);
  }
  // An entry's value is used as its position here. That holds because FillSizes adds the presets
  // first and in order, from 1, with the custom entry after them.
  sizes_.SetValue(chosen);
}

// Writes the lengths out again from the EVPU holders, not from the boxes' text, so a change of
// unit neither misreads nor rounds them. The percents and page numbers have no unit and are left
// alone.
void Vellum::ShowHolders(HWND window) {
  ShowLength(window, IDC_VELLUM_WIDTH, widthValue_);
  ShowLength(window, IDC_VELLUM_HEIGHT, heightValue_);
  ShowLength(window, IDC_VELLUM_INNER, innerValue_);
  ShowLength(window, IDC_VELLUM_TOP, topValue_);
  coverField_.SetValue(coverValue_);
  creepPagesField_.SetValue(creepPagesValue_);
}

void Vellum::SetMarginLabel(HWND window) {
  const KivVarStringUtf16 label(IsTicked(window, IDC_VELLUM_SINGLE_SIDED) ? IDS_VELLUM_LEFT
                                                                          : IDS_VELLUM_INNER);
  FX_SetDlgString_UTF16(window, IDC_VELLUM_MARGIN_LABEL, label.Text());
}

// Reads the buttons through IsTicked, so it must run after a button was set and buttonsKnown_
// cleared. With neither shift nor scale chosen the mode is -1 and the scale options are enabled,
// which agrees with ProcessPage, where any mode but 0 scales.
void Vellum::EnableOptions(HWND window) {
  EnableRange(window, IDC_VELLUM_SIZES, IDC_VELLUM_LANDSCAPE, IsTicked(window, IDC_VELLUM_NEW_SIZE));
  FX_EnableDlgItem(window, IDC_VELLUM_FORMAT_BOX, 0);
  const int16_t mode = RadioChoice(window, IDC_VELLUM_SHIFT, IDC_VELLUM_SCALE);
  EnableRange(window, IDC_VELLUM_MARGINS_LABEL, IDC_VELLUM_PAGES_SIGN, mode == 0);
  EnableRange(window, IDC_VELLUM_PREFER_LABEL, IDC_VELLUM_SCALE_PAGES_CHOICE, mode != 0);
  EnableRange(window, IDC_VELLUM_COVER_LABEL, IDC_VELLUM_HOLD_INNER, IsTicked(window, IDC_VELLUM_CREEP));
}

// Runs at each timer tick and compares the host's state with what was last shown, touching a
// control only where something differs. With force everything is written, as the window needs when
// it opens.
void Vellum::UpdateCaptions(HWND window, bool force) {
  const bool open = FX_GetCurrentEnigmaDocument() != 0;
  // Through int16_t a number such as 65535 becomes -1, and anything below 1 counts as having no
  // current page.
  const auto page = static_cast<int32_t>(static_cast<int16_t>(CurrentPageNumber()));
  // The pages chosen, read when a change needs them (a tick that changes nothing reads no button).
  int16_t chosen = -2;
  const auto choice = [&] {
    if (chosen == -2) chosen = RadioChoice(window, IDC_VELLUM_CURRENT_PAGE, IDC_VELLUM_PAGE_RANGE);
    return chosen;
  };
  if (force || page != shownPage_) {
    shownPage_ = page;
    char16_t caption[kTextUnits] = {};
    Append(caption, kTextUnits, currentCaption_);
    if (page >= 1) {
      Append(caption, kTextUnits, u" (");
      AppendNumber(caption, kTextUnits, page);
      Append(caption, kTextUnits, u")");
      // Adds the two entries only when they are missing: going from page 3 to page 4 finds them
      // there, and so does the forced call after FillSizes has added them.
      if (sizes_.ItemCount() <= kSizeEntries) {
        sizes_.AddItem(u"-", 0);
        sizes_.AddItem(KivVarStringUtf16(IDS_VELLUM_SET_TO_CURRENT).Text(), -1);
      }
    } else {
      while (sizes_.ItemCount() > kSizeEntries) sizes_.RemoveItem(sizes_.ItemCount());
      // The selection is found again from the held width and height, so it doesn't depend on the
      // entries just removed.
      SelectMatchingPreset(window);
    }
    FX_SetDlgString_UTF16(window, IDC_VELLUM_CURRENT_PAGE, caption);
    FX_EnableDlgItem(window, IDC_VELLUM_CURRENT_PAGE, page >= 1 ? 1 : 0);
    // OK follows the page only while the current page is the chosen scope; with another scope,
    // losing the page must not block Go.
    if (choice() == kVellumPagesCurrent) FX_EnableDlgItem(window, IDOK, page >= 1 ? 1 : 0);
  }
  // Without a document there are no pages or parts to count, so the remaining captions stay as
  // last shown.
  if (!open) return;
  const int32_t count = CurrentDocPageCount();
  // An error raised while counting is dropped, as it would otherwise stay pending after a mere
  // tick and be taken for the failure of a later action.
  KivException::DiscardPending();
  if (force || count != shownCount_) {
    shownCount_ = count;
    char16_t caption[kTextUnits] = {};
    Append(caption, kTextUnits, allPagesCaption_);
    if (count > 0) {
      Append(caption, kTextUnits, u" (1-");
      AppendNumber(caption, kTextUnits, count);
      Append(caption, kTextUnits, u")");
    }
    FX_SetDlgString_UTF16(window, IDC_VELLUM_ALL_PAGES, caption);
  }
  KivPartView walk(FX_GetCurrentEnigmaDocument(), -1);
  // The walk has to move twice before the document counts as having parts; a single step leaves
  // the choice of all parts disabled.
  const int16_t parts = walk.MoveToNextPart() && walk.MoveToNextPart() ? 1 : 0;
  KivException::DiscardPending();
  if (force || parts != hasParts_) {
    hasParts_ = parts;
    FX_EnableDlgItem(window, IDC_VELLUM_ALL_PARTS, static_cast<uint16_t>(parts));
    if (choice() == kVellumPagesAllParts) FX_EnableDlgItem(window, IDOK, static_cast<uint16_t>(parts));
  }
  // The caption names the same format block that ProcessPages will pick, which also depends on
  // whether the current part's id is 0.
  const int16_t inPart = FX_GetCurrentPartID() != 0 ? 1 : 0;
  if (force || inPart != inPart_) {
    inPart_ = inPart;
    FX_SetDlgString_UTF16(
        window, IDC_VELLUM_UPDATE_FORMAT,
        KivVarStringUtf16(inPart ? IDS_VELLUM_FORMAT_PARTS : IDS_VELLUM_FORMAT_SCORE).Text());
  }
}

uint16_t Vellum::OnInitializeWindow(HWND window) {
  FX_ShowHideDlgItem(window, IDC_VELLUM_FORMAT_BOX, 0);
  FX_EnableDlgItem(window, IDC_VELLUM_FORMAT_BOX, 0);
  // The two captions are kept as they are before any number is added. UpdateCaptions builds on
  // these copies each time; reading the controls later would pile up text such as " (3) (4)".
  FX_GetDlgString_UTF16(window, IDC_VELLUM_CURRENT_PAGE, currentCaption_, kTextUnits);
  FX_GetDlgString_UTF16(window, IDC_VELLUM_ALL_PAGES, allPagesCaption_, kTextUnits);
  sizes_.Initialize(window, 0, 1);
  widthValue_ = config_.width;
  heightValue_ = config_.height;
  innerValue_ = config_.inner;
  topValue_ = config_.top;
  coverValue_ = config_.coverOffset;
  creepPagesValue_ = config_.pagesOffset;
  // Each field set up showing its setting, the percents exact.
  widthField_.Initialize(window, widthValue_, 1);
  heightField_.Initialize(window, heightValue_, 1);
  innerField_.Initialize(window, innerValue_, 1);
  topField_.Initialize(window, topValue_, 1);
  systemsField_.Initialize(window, 0, 1);
  systemsField_.SetNumber(config_.systemsPercentExact);
  pagesField_.Initialize(window, 0, 1);
  pagesField_.SetNumber(config_.pagesPercentExact);
  coverField_.Initialize(window, coverValue_, 1);
  creepPagesField_.Initialize(window, creepPagesValue_, 1);
  firstField_.Initialize(window, config_.rangeFirst, 1);
  lastField_.Initialize(window, config_.rangeLast, 1);
  // Each field read once as it shows its setting: its holder and whether it takes it.
  takenFields_ = 0;
  // For the two percents this reading also fills systemsExact_ and pagesExact_, which TakePercent
  // copies into the settings even if the user never touches the fields.
  for (const uint16_t edit : {IDC_VELLUM_WIDTH, IDC_VELLUM_HEIGHT, IDC_VELLUM_INNER, IDC_VELLUM_TOP,
                              IDC_VELLUM_SYSTEMS_PERCENT, IDC_VELLUM_PAGES_PERCENT, IDC_VELLUM_COVER,
                              IDC_VELLUM_CREEP_PAGES, IDC_VELLUM_RANGE_FIRST, IDC_VELLUM_RANGE_LAST})
    *EditBoxValueHolder(window, edit) = ReadEditNumber(window, static_cast<int16_t>(edit));
  // Set before FillSizes, which adds the entry for the current page only if this is at least 1.
  shownPage_ = static_cast<int16_t>(CurrentPageNumber());
  FillSizes(window, false);
  // In the order of kCheckBoxes, as the loops below pair the two by index.
  const uint16_t boxes[] = {config_.newPageSize,  config_.singleSided, config_.setTop,
                            config_.scaleSystems, config_.scalePages,  config_.includesCover,
                            config_.signature,    config_.holdInner,   config_.creep,
                            config_.updateFormat, config_.closeOnGo};
  for (size_t i = 0; i < sizeof boxes / sizeof boxes[0]; ++i)
    FX_SetDlgItemVal(window, kCheckBoxes[i], kCheckValue, boxes[i] ? 1 : 0);
  SetRadio(window, IDC_VELLUM_PORTRAIT, IDC_VELLUM_LANDSCAPE, config_.orientation);
  SetRadio(window, IDC_VELLUM_SHIFT, IDC_VELLUM_SCALE, config_.mode);
  SetRadio(window, IDC_VELLUM_PREFER_TOP, IDC_VELLUM_PREFER_BOTTOM, config_.prefer);
  SetRadio(window, IDC_VELLUM_SCALE_SYSTEMS_CHOICE, IDC_VELLUM_SCALE_PAGES_CHOICE, config_.scale);
  SetRadio(window, IDC_VELLUM_CURRENT_PAGE, IDC_VELLUM_PAGE_RANGE, config_.pages);
  // The buttons as just set: a choice outside its group sets none of its buttons.
  for (int i = 0; i < kCheckBoxCount; ++i) buttons_.ticked[i] = boxes[i] ? 1 : 0;
  const int16_t choices[kRadioGroupCount] = {config_.orientation, config_.mode, config_.prefer, config_.scale,
                                             config_.pages};
  for (int g = 0; g < kRadioGroupCount; ++g) {
    // A stored choice of 7 for the pages, whose group runs from 0 to 4, is held as -1, the same
    // answer RadioChoice would give for the window.
    const bool inGroup = choices[g] >= 0 && choices[g] <= kRadioGroups[g][1] - kRadioGroups[g][0];
    buttons_.chosen[g] = inGroup ? choices[g] : int16_t{-1};
  }
  // Must come after the SetRadio calls, each of which clears it.
  buttonsKnown_ = true;

  SetMarginLabel(window);
  UpdateCaptions(window, true);  // outside page view it selects the preset the size matches
  EnableOptions(window);
  // In page view UpdateCaptions leaves the selection alone, so the preset is selected here.
  if (shownPage_ >= 1) SelectMatchingPreset(window);
  FX_SetDlgFocus(window, IDC_VELLUM_RANGE_FIRST);
  StartHostTimer(window);
  return 1;
}

void Vellum::OnTimer(HWND window) {
  KivModeless::OnTimer(window);
  UpdateCaptions(window, false);
}

// The holders keep EVPU and only the text depends on the unit shown, so the list and the boxes are
// written anew while the values stay the same.
void Vellum::OnDocumentChanged(HWND window) {
  FillSizes(window, true);
  ShowHolders(window);
}

// Copies the page's size and its left and top margins into the holders and boxes. A page that
// can't be loaded changes nothing, and its error is dropped.
void Vellum::PutPageIntoEdits(HWND window, uint16_t number) {
  const KivPage page(number);
  if (page.IsLoaded()) {
    widthValue_ = page.Record().width;
    heightValue_ = page.Record().height;
    innerValue_ = page.Record().leftMargin;
    // The page keeps its top margin with the opposite sign: a record's -144 is shown as 144, half
    // an inch.
    topValue_ = -page.Record().topMargin;
    ShowLength(window, IDC_VELLUM_WIDTH, widthValue_);
    ShowLength(window, IDC_VELLUM_HEIGHT, heightValue_);
    ShowLength(window, IDC_VELLUM_INNER, innerValue_);
    ShowLength(window, IDC_VELLUM_TOP, topValue_);
  }
  KivException::DiscardPending();
}

// Answers 1 for a command dealt with here and 0 for one left to the caller. Notifications of no
// interest from its own edit boxes and list still count as dealt with.
uint16_t Vellum::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  if (IsCheckBox(controlId)) {
    if (notification != BN_CLICKED) return 0;
    // The window toggles the box itself, so the new value is the opposite of the state before the
    // click. OnControlChanged then clears the held buttons, without which the next click would see
    // the old state.
    const uint32_t value = IsTicked(window, controlId) ? 0 : 1;
    FX_SetDlgItemVal(window, controlId, kCheckValue, value);
    OnControlChanged(window, controlId, value);
    return 1;
  }
  switch (controlId) {
    case IDOK:
      // Go reports it when no document is open. Its scope and closing are the settings as the window shows
      // them; Go's own copy finds them read.
      CopyDialogToConfigData(window);
      // Answers last for one Go. Within it AskToConvert remembers a yes or a no,
      // AgreeToSystemPercents only a yes, and stopped_ makes DoPlugIn return at once for whatever
      // is still to be visited.
      convertAsked_ = convertAnswer_ = systemsAgreed_ = stopped_ = 0;
      OnGo(window, handled, config_.closeOnGo, AllOpenDocuments());
      return 1;
    case IDCANCEL:
      // Closing keeps what was entered, so the controls are copied before Close; after it no
      // member may be touched.
      CopyDialogToConfigData(window);
      *handled = 1;
      Close(window);  // the window's end deletes this object
      return 1;
    case IDC_VELLUM_SIZES: {
      if (notification != CBN_SELENDOK) return 1;
      const int32_t position = sizes_.Value();
      const int16_t preset = sizes_.ValueAt(position);
      if (preset == -1 && shownPage_ >= 1) PutPageIntoEdits(window, static_cast<uint16_t>(shownPage_));
      // The separator and the current-page entry are not sizes, so the selection moves on to the
      // preset or custom entry that fits the size now held. Choosing the custom entry itself
      // changes nothing.
      if (preset <= 0) {
        SelectMatchingPreset(window);
      } else if (preset <= static_cast<int16_t>(kPresets)) {
        const Size size = PresetSize(static_cast<uint16_t>(preset));
        const bool landscape = RadioChoice(window, IDC_VELLUM_PORTRAIT, IDC_VELLUM_LANDSCAPE) == 1;
        widthValue_ = landscape ? size.height : size.width;
        heightValue_ = landscape ? size.width : size.height;
        ShowLength(window, IDC_VELLUM_WIDTH, widthValue_);
        ShowLength(window, IDC_VELLUM_HEIGHT, heightValue_);
        // Set last, so the entry the user picked stays selected even if an earlier preset of the
        // same size was matched while the boxes changed.
        sizes_.SetValue(position);
      }
      return 1;
    }
    case IDC_VELLUM_WIDTH:
    case IDC_VELLUM_HEIGHT:
      // The holders must have the new value before the preset is looked up, so the match waits for
      // CommitEditValue to succeed.
      if (notification == EN_CHANGE && CommitEditValue(window, controlId, 0, 1)) SelectMatchingPreset(window);
      return 1;
    case IDC_VELLUM_PORTRAIT:
    case IDC_VELLUM_LANDSCAPE:
      // A click on the button already chosen must do nothing, or the sides would swap while the
      // orientation stayed. Otherwise 2448 by 3168 becomes 3168 by 2448, and since SetRadio has
      // run first, the same preset still matches.
      if (!IsTicked(window, controlId)) {
        SetRadio(window, IDC_VELLUM_PORTRAIT, IDC_VELLUM_LANDSCAPE,
                 static_cast<int16_t>(controlId - IDC_VELLUM_PORTRAIT));
        const int32_t width = widthValue_;
        widthValue_ = heightValue_;
        heightValue_ = width;
        ShowLength(window, IDC_VELLUM_WIDTH, widthValue_);
        ShowLength(window, IDC_VELLUM_HEIGHT, heightValue_);
        SelectMatchingPreset(window);
      }
      return 1;
    case IDC_VELLUM_SHIFT:
    case IDC_VELLUM_SCALE:
      SetRadio(window, IDC_VELLUM_SHIFT, IDC_VELLUM_SCALE,
               static_cast<int16_t>(controlId - IDC_VELLUM_SHIFT));
      EnableOptions(window);
      return 1;
    case IDC_VELLUM_INNER:
    case IDC_VELLUM_COVER:
    case IDC_VELLUM_CREEP_PAGES:
      if (notification == EN_CHANGE) CommitEditValue(window, controlId, 0, 1);
      return 1;
    case IDC_VELLUM_TOP:
      if (notification == EN_CHANGE) CommitEditValue(window, controlId, IDC_VELLUM_SET_TOP, 0);
      return 1;
    case IDC_VELLUM_SYSTEMS_PERCENT:
      if (notification == EN_CHANGE) CommitEditValue(window, controlId, IDC_VELLUM_SCALE_SYSTEMS, 0);
      return 1;
    case IDC_VELLUM_PAGES_PERCENT:
      if (notification == EN_CHANGE) CommitEditValue(window, controlId, IDC_VELLUM_SCALE_PAGES, 0);
      return 1;
    case IDC_VELLUM_PREFER_TOP:
    case IDC_VELLUM_PREFER_BOTTOM:
      SetRadio(window, IDC_VELLUM_PREFER_TOP, IDC_VELLUM_PREFER_BOTTOM,
               static_cast<int16_t>(controlId - IDC_VELLUM_PREFER_TOP));
      return 1;
    case IDC_VELLUM_SCALE_SYSTEMS_CHOICE:
    case IDC_VELLUM_SCALE_PAGES_CHOICE:
      SetRadio(window, IDC_VELLUM_SCALE_SYSTEMS_CHOICE, IDC_VELLUM_SCALE_PAGES_CHOICE,
               static_cast<int16_t>(controlId - IDC_VELLUM_SCALE_SYSTEMS_CHOICE));
      return 1;
    case IDC_VELLUM_CURRENT_PAGE:
    case IDC_VELLUM_ALL_PAGES:
    case IDC_VELLUM_ALL_PARTS:
    case IDC_VELLUM_ALL_DOCUMENTS:
    case IDC_VELLUM_PAGE_RANGE: {
      // Read before SetRadio replaces it. Only the current page and all parts can have left OK
      // disabled through UpdateCaptions, so moving away from either enables it again; a scope that
      // can't be run has its own button disabled and can't be clicked.
      const int16_t before = RadioChoice(window, IDC_VELLUM_CURRENT_PAGE, IDC_VELLUM_PAGE_RANGE);
      const auto choice = static_cast<int16_t>(controlId - IDC_VELLUM_CURRENT_PAGE);
      SetRadio(window, IDC_VELLUM_CURRENT_PAGE, IDC_VELLUM_PAGE_RANGE, choice);
      if ((before == kVellumPagesCurrent || before == kVellumPagesAllParts) && choice != before)
        FX_EnableDlgItem(window, IDOK, 1);
      return 1;
    }
    case IDC_VELLUM_RANGE_FIRST:
    case IDC_VELLUM_RANGE_LAST:
      // Typing a range chooses the page-range scope, except with the signature ticked, when
      // CreepShift uses these two numbers for the signature's pages and the scope may be another.
      // CommitEditValue stands first so that the value is taken whatever the other tests say.
      if (notification == EN_CHANGE && CommitEditValue(window, controlId, 0, 0) &&
          !IsTicked(window, IDC_VELLUM_SIGNATURE) &&
          RadioChoice(window, IDC_VELLUM_CURRENT_PAGE, IDC_VELLUM_PAGE_RANGE) != kVellumPagesRange)
        SetRadio(window, IDC_VELLUM_CURRENT_PAGE, IDC_VELLUM_PAGE_RANGE, kVellumPagesRange);
      return 1;
    case IDC_VELLUM_SAVE_SETTINGS:
      RunSaveSettingsDialog(window);
      return 1;
    default:
      return 0;
  }
}

// The held buttons are dropped before the switch, because EnableOptions and SetMarginLabel ask
// IsTicked and would otherwise act on the state before the click.
void Vellum::OnControlChanged(HWND window, uint16_t controlId, uint32_t) {
  // A check box the window (or a field's companion) just set: the next copy reads the buttons.
  buttonsKnown_ = false;
  switch (controlId) {
    case IDC_VELLUM_NEW_SIZE:
    case IDC_VELLUM_CREEP:
      EnableOptions(window);
      break;
    case IDC_VELLUM_SINGLE_SIDED:
      SetMarginLabel(window);
      break;
    default:
      break;
  }
}

// Maps a field to the member that holds its last reading. An unknown id raises an error and gives
// null, which FieldValue and OnInitializeWindow don't test for, so they may pass only ids listed
// here.
int32_t* Vellum::EditBoxValueHolder(HWND, uint16_t controlId) {
  switch (controlId) {
    case IDC_VELLUM_WIDTH:
      return &widthValue_;
    case IDC_VELLUM_HEIGHT:
      return &heightValue_;
    case IDC_VELLUM_INNER:
      return &innerValue_;
    case IDC_VELLUM_TOP:
      return &topValue_;
    case IDC_VELLUM_SYSTEMS_PERCENT:
      return &systemsValue_;
    case IDC_VELLUM_PAGES_PERCENT:
      return &pagesValue_;
    case IDC_VELLUM_COVER:
      return &coverValue_;
    case IDC_VELLUM_CREEP_PAGES:
      return &creepPagesValue_;
    case IDC_VELLUM_RANGE_FIRST:
      return &firstValue_;
    case IDC_VELLUM_RANGE_LAST:
      return &lastValue_;
    default:
      KivException::Raise(KivAppError("Vellum::EditBoxValueHolder", "The input cmdID is not an edit box."));
      return nullptr;
  }
}

int32_t Vellum::ReadEditNumber(HWND window, int16_t controlId) {
  // A field that holds what it can't take reads as the value it had.
  KivEditNumber* field = Field(static_cast<uint16_t>(controlId));
  if (!field) return KivDialog::ReadEditNumber(window, controlId);
  int32_t value = 0;
  bool taken = false;
  // The percent fields are read with a second result, the unrounded value, so that 87.4 isn't
  // reduced to 87 before TakePercent keeps it.
  if (field == &systemsField_)
    taken = systemsField_.Read(&value, &systemsExact_);
  else if (field == &pagesField_)
    taken = pagesField_.Read(&value, &pagesExact_);
  else
    taken = field->Read(&value);
  const auto bit = static_cast<uint16_t>(1U << FieldBit(static_cast<uint16_t>(controlId)));
  // The bit is cleared as well as set, so it always tells of the latest reading: a field corrected
  // after a refused entry counts as taken again.
  takenFields_ = static_cast<uint16_t>(taken ? takenFields_ | bit : takenFields_ & ~bit);
  return value;
}

uint16_t Vellum::TakesField(uint16_t, uint16_t field) {
  // The answer is 0 only for a known field whose last reading was taken; a refused reading and an
  // unknown id both give 1.
  const int bit = FieldBit(field);
  return bit < 0 || !(takenFields_ & (1U << bit)) ? 1 : 0;
}

// A percent into the settings, exact and rounded; a field that holds what it can't take (the window is
// closing: Go and Save Settings refuse it) leaves both. The fields of the packed record are written through
// copies (a float in it need not be aligned).
void Vellum::TakePercent(uint16_t controlId, double exact, void* rounded, void* exactField) const {
  if (!(takenFields_ & (1U << FieldBit(controlId)))) return;
  const auto asFloat = static_cast<float>(exact);
  // The whole percent is rounded from the double and clamped to 16 bits: 87.4 is stored as 87
  // beside the exact 87.4.
  const int16_t whole = ToInt16(KivRoundToInt32(exact));
  std::memcpy(exactField, &asFloat, sizeof asFloat);
  std::memcpy(rounded, &whole, sizeof whole);
}

// A field's value as its last reading left it in its holder (what Value answered then: the value last
// stored when the field couldn't take what the box held). Nothing changes a box without telling the window.
int32_t Vellum::FieldValue(uint16_t controlId) {
  // The null window is harmless because EditBoxValueHolder doesn't use that argument.
  return *EditBoxValueHolder(nullptr, controlId);
}

void Vellum::ReadButtons(HWND window) {
  if (buttonsKnown_) return;
  for (int i = 0; i < kCheckBoxCount; ++i) buttons_.ticked[i] = IsTicked(window, kCheckBoxes[i]) ? 1 : 0;
  for (int g = 0; g < kRadioGroupCount; ++g)
    buttons_.chosen[g] = RadioChoice(window, kRadioGroups[g][0], kRadioGroups[g][1]);
  // Set only after both loops: IsTicked and RadioChoice read the window while this is false, and
  // would otherwise answer from the half-filled copy.
  buttonsKnown_ = true;
}

uint16_t Vellum::CopyDialogToConfigData(HWND window) {
  // Each control as its last reading found it: a box is read as the window opens and at each change the
  // window tells of, the buttons once after the window set one.
  ReadButtons(window);
  // The indexes below follow kCheckBoxes, and those of chosen follow kRadioGroups.
  const uint16_t* ticked = buttons_.ticked;
  config_.size = sizeof config_;
  config_.newPageSize = ticked[0];
  config_.singleSided = ticked[1];
  config_.setTop = ticked[2];
  config_.scaleSystems = ticked[3];
  config_.scalePages = ticked[4];
  config_.includesCover = ticked[5];
  config_.signature = ticked[6];
  config_.holdInner = ticked[7];
  config_.creep = ticked[8];
  config_.updateFormat = ticked[9];
  config_.closeOnGo = ticked[10];
  // A group with no button set goes into the settings as -1, which SetRadio and the range check in
  // OnInitializeWindow accept when the window next opens.
  config_.orientation = buttons_.chosen[0];
  config_.mode = buttons_.chosen[1];
  config_.prefer = buttons_.chosen[2];
  config_.scale = buttons_.chosen[3];
  config_.pages = buttons_.chosen[4];
  config_.width = FieldValue(IDC_VELLUM_WIDTH);
  config_.height = FieldValue(IDC_VELLUM_HEIGHT);
  // The width and height keep 32 bits; the margins, offsets and page numbers have 16-bit places in
  // the record and are clamped to fit.
  config_.inner = ToInt16(FieldValue(IDC_VELLUM_INNER));
  config_.top = ToInt16(FieldValue(IDC_VELLUM_TOP));
  TakePercent(IDC_VELLUM_SYSTEMS_PERCENT, systemsExact_, &config_.systemsPercent,
              &config_.systemsPercentExact);
  TakePercent(IDC_VELLUM_PAGES_PERCENT, pagesExact_, &config_.pagesPercent, &config_.pagesPercentExact);
  config_.coverOffset = ToInt16(FieldValue(IDC_VELLUM_COVER));
  config_.pagesOffset = ToInt16(FieldValue(IDC_VELLUM_CREEP_PAGES));
  config_.rangeFirst = ToInt16(FieldValue(IDC_VELLUM_RANGE_FIRST));
  config_.rangeLast = ToInt16(FieldValue(IDC_VELLUM_RANGE_LAST));
  return 1;
}
