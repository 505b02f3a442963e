// A plug-in with modeless windows (KivModeless) and a window of every kind of control, for the tests to drive
// through the entry points and the scripted user. Its items:
//   0  Watcher...: a window that counts what its host timer reports and runs its command with Go: it raises
//      every note of the run's region by one step (the library's document walk), one undoable edit for each
//      document; it can fail with an error that is reported, or one that stops the run. Its status line:
//        "open 1 current 0 selection 2 host 1 special 1 last 10502 selected 1"
//      (the calls of each hook, the last host menu command, whether the host has a selection); its runs
//      line, one "document:part" for every run of the command. Shift makes a quick run without a window.
//      Its configuration: WatcherConfig.
//   1  Second Watcher...: another window of the same kind, whose position is kept under another name.
//   2  Controls...: a window with a control object for every control; after every command its report shows
//      what each control reads ("box 1 three 2 radio 1 ... options 0"). Set gives every control the value
//      of the configuration (ControlsConfig), which the window also
//      shows when it opens and keeps when it is closed.
#include <cstdio>
#include <cstring>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivCheckBox.h"
#include "library/framework/KivEditMeasText.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivEditText.h"
#include "library/framework/KivEditTimeEDU.h"
#include "library/framework/KivEditUnicodeChar.h"
#include "library/framework/KivEditUnits.h"
#include "library/framework/KivListBox.h"
#include "library/framework/KivModeless.h"
#include "library/framework/KivModelessPlugIn.h"
#include "library/framework/KivPopupDocList.h"
#include "library/framework/KivPopupPartList.h"
#include "library/framework/KivRadioButton.h"
#include "library/framework/KivStatefulCommandButton.h"
#include "library/host/KivFrameRecords.h"
#include "library/layout/KivPartView.h"
#include "tests/testplugin/TestModelessPlugin.h"
#include "tests/testplugin/TestPlugInItems.h"
#include "tests/testplugin/kivtest_modeless_ids.h"

namespace {

using kivtest::ControlsConfig;
using kivtest::kControls;
using kivtest::kModelessItemCount;
using kivtest::kSecondWatcher;
using kivtest::kWatcher;
using kivtest::WatcherConfig;

// The text is copied into a string of its own because the KivVarStringUtf16 is a temporary that
// ends with this statement; a pointer from its Text() would be left dangling.
std::u16string StringOf(uint32_t id) {
  return KivVarStringUtf16(id).Text();
}

void ShowNarrow(HWND window, uint16_t control, const std::string& text) {
  KivDialog::SetItemTextNarrow(window, control, text.c_str());
}

// ---- The watcher ----

enum Failure : uint16_t { kNoFailure = 1, kError = 2, kStoppingError = 3 };

// Go travels from OnCommand through OnGo to DoPlugIn, whose DoProcessDocument calls ProcessNote
// back for the notes. The answers that shape a run (documents, parts, score) come from config_,
// and CopyDialogToConfigData is what moves the controls' state there. The host hooks stand apart
// from the run: they count and rewrite the status line.
class Watcher : public KivModeless {
 public:
  Watcher(HWND host, uint16_t index, const char16_t* dialogName = u"Watcher")
      : KivModeless(host, index, KIVML_WATCHER, dialogName, u"1.0") {}

  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  // The text lives in name_ because the caller gets a bare pointer; it holds until the next Name()
  // or the end of the object. The name is the same for both watcher windows whatever their
  // dialogName, so the two read the same stored settings.
  const char16_t* Name() override {
    name_ = StringOf(KIVML_WATCHER);
    return name_.c_str();
  }
  void LoadConfig() override {
    // Without stored settings the failure starts at kNoFailure, which is 1: a zero there, as
    // config_ has before loading, matches no value of Failure.
    if (!ReadStoredSettings(Name(), &config_, sizeof config_))
      config_ = WatcherConfig{0, 0, 0, 0, kNoFailure, 0};
  }
  void SaveConfig() override { WriteStoredSettings(); }
  // An index, not a count, hence one less: three items end at index 2.
  int16_t LastCommandIndex() override { return kModelessItemCount - 1; }

  // This and the part and score answers below read config_, not the check boxes, so a tick changed
  // in the window has no effect on them until CopyDialogToConfigData has run.
  uint16_t AllOpenDocuments() override { return config_.allDocuments; }
  uint16_t CanRunWithoutDialog() override { return 1; }
  uint16_t ProcessEachPart() override { return config_.everyPart; }
  uint16_t IncludeScore() override { return config_.scoreToo; }

  // The controls take their values from config_, which must have been loaded by then. ShowStatus
  // comes last to fill the status line at once, with its counters at zero, instead of leaving it
  // until the first hook call.
  uint16_t OnInitializeWindow(HWND window) override {
    allDocuments_.Initialize(window, config_.allDocuments, 1);
    everyPart_.Initialize(window, config_.everyPart, 1);
    scoreToo_.Initialize(window, config_.scoreToo, 1);
    closeAfter_.Initialize(window, config_.closeAfter, 1);
    failure_.Initialize(window, config_.failure, 1);
    StartHostTimer(window);
    ShowStatus(window);
    return 1;
  }
  uint16_t CopyDialogToConfigData(HWND) override {
    config_.allDocuments = static_cast<uint16_t>(allDocuments_.Value());
    config_.everyPart = static_cast<uint16_t>(everyPart_.Value());
    config_.scoreToo = static_cast<uint16_t>(scoreToo_.Value());
    config_.closeAfter = static_cast<uint16_t>(closeAfter_.Value());
    // The popup's value is its entry counted from 1, the same numbers as Failure: the second entry
    // gives 2, kError.
    config_.failure = static_cast<uint16_t>(failure_.Value());
    return 1;
  }
  uint16_t OnCommand(HWND window, uint16_t control, uint8_t* handled) override {
    switch (control) {
      case IDOK:
        // DoPlugIn appends to runs_ on each run, so the list is emptied before Go; otherwise the
        // line would still show the runs of the previous press.
        runs_.clear();
        // The settings are taken from the window by Go.
        OnGo(window, handled, static_cast<uint16_t>(closeAfter_.Value()),
             static_cast<uint16_t>(allDocuments_.Value()));
        // Written after OnGo, when DoPlugIn has added its entries. When OnGo has set `handled`,
        // the window is not touched again here.
        if (!*handled) ShowNarrow(window, KIVML_WATCHER_RUNS, runs_);
        break;
      case IDCANCEL:
        *handled = 1;
        Close(window);
        break;
      default:
        break;
    }
    return 1;
  }

  // Counts the host timer's ticks (each 100 ms while the host's message loop runs).
  void OnTimer(HWND window) override {
    // Counted up before it is shown, so the first tick reads "ticks 1". The base class's handler
    // is called as well, since this override takes its place.
    ShowNarrow(window, KIVML_WATCHER_TICKS, "ticks " + std::to_string(++ticks_));
    KivModeless::OnTimer(window);
  }

  void OnSelectionChanged(HWND window) override {
    ++selectionChanges_;
    ShowStatus(window);
  }
  void OnOpenDocumentsChanged(HWND window) override {
    ++documentChanges_;
    ShowStatus(window);
  }
  void OnCurrentDocumentChanged(HWND window) override {
    ++currentChanges_;
    ShowStatus(window);
  }
  // Besides the count, the command's number is kept, so the status line can name the latest one; a
  // later command replaces it.
  void OnHostMenuCommand(HWND window, uint32_t command) override {
    ++hostCommands_;
    lastCommand_ = command;
    ShowStatus(window);
  }
  void OnSpecialHostCommand(HWND window, uint32_t) override {
    ++specialCommands_;
    ShowStatus(window);
  }

  // Raises the notes of the region in the current view.
  uint16_t DoPlugIn(EREGION* selection, EREGION* whole) override {
    // A copy, so that the walk gets a region of its own to point to and the caller's stays as it
    // was. Without a selection the whole document is taken, so `whole` must not be null then.
    EREGION region = selection ? *selection : *whole;
    // Adds one "document:part" entry, with a space before it unless it is the first: document 1
    // with part 0 and then part 2 gives "1:0 1:2". It is noted before the walk, so a run that
    // fails is listed too.
    runs_ += (runs_.empty() ? "" : " ") + std::to_string(FX_GetCurrentEnigmaDocument()) + ":" +
             std::to_string(FX_GetCurrentPartID());
    const uint16_t walked = DoProcessDocument(&region, 3, 1, 1, 0, -1, 0, 0, nullptr);
    // The error is raised after the walk, so the notes have already been moved when it leaves this
    // method, and `walked` is not returned.
    if (config_.failure == kError || config_.failure == kStoppingError) {
      KivAppError error("Watcher::DoPlugIn", "The run failed.");
      // Abort is what tells the two failures apart: 1 for kStoppingError, 0 for kError, which is
      // reported.
      error.SetAbort(config_.failure == kStoppingError ? 1 : 0);
      KivException::Raise(error);
    }
    return walked;
  }
  // Called back by the walk that DoPlugIn starts. The note arrives as an untyped pointer and is an
  // EXNOTE here; `modified` is set for each note because none is left unchanged.
  uint16_t ProcessNote(EXTGF2005a*, EXENTRY*, void* note, uint16_t* modified, uint16_t) override {
    ++static_cast<EXNOTE*>(note)->displacement;
    *modified = 1;
    return 1;
  }

 private:
  // Rebuilds the whole line from the counters. The words take 56 characters and the seven numbers
  // at most 11 each, 133 together, so 160 is enough; a longer line would be cut by snprintf.
  void ShowStatus(HWND window) {
    char text[160];
    std::snprintf(text, sizeof text, "open %d current %d selection %d host %d special %d last %u selected %u",
                  documentChanges_, currentChanges_, selectionChanges_, hostCommands_, specialCommands_,
                  lastCommand_, HasSelection());
    ShowNarrow(window, KIVML_WATCHER_STATUS, text);
  }

  // Read and stored as raw bytes through ConfigData and ConfigSize, so it must stay a plain
  // struct: a string or pointer in it would not survive being stored.
  WatcherConfig config_{};
  std::u16string name_;
  std::string runs_;
  KivCheckBox allDocuments_{KIVML_WATCHER_ALL_DOCUMENTS};
  KivCheckBox everyPart_{KIVML_WATCHER_EVERY_PART};
  KivCheckBox scoreToo_{KIVML_WATCHER_SCORE_TOO};
  KivCheckBox closeAfter_{KIVML_WATCHER_CLOSE_AFTER};
  // Three entries whose strings follow KIVML_STR_FAILURE_FIRST; they have to stay in the order of
  // Failure, as DoPlugIn compares the entry's number with it.
  KivPopupListTemplate<int16_t> failure_{KIVML_WATCHER_FAILURE, 3, KIVML_STR_FAILURE_FIRST, int16_t{0}};
  // The counters start with the object and are not reset by Go, so they cover the window's whole
  // life.
  int ticks_ = 0;
  int documentChanges_ = 0;
  int currentChanges_ = 0;
  int selectionChanges_ = 0;
  int hostCommands_ = 0;
  int specialCommands_ = 0;
  uint32_t lastCommand_ = 0;
};

// ---- The controls ----

constexpr int16_t kModeValues[] = {KivEditTimeEDU::kBeats, KivEditTimeEDU::kEdu};

// Edits a single value that belongs to its caller: `smaller_` points into the caller's
// configuration, which has to outlive this dialog. OK writes through the pointer; Cancel leaves
// the value alone.
class OptionsDialog : public KivDialog {
 public:
  OptionsDialog(Kiv* owner, uint16_t* smaller)
      : KivDialog(owner, KIVML_OPTIONS, u"Controls Options"), smaller_(smaller) {}
  uint16_t OnInitializeWindow(HWND window) override {
    box_.Initialize(window, *smaller_, 1);
    return 1;
  }
  uint16_t OnCommand(HWND window, uint16_t control, uint8_t* handled) override {
    // The value is stored before Accept, so what follows the acceptance already finds the new one.
    if (control == IDOK) {
      *smaller_ = static_cast<uint16_t>(box_.Value());
      *handled = 1;
      Accept(window);
    } else if (control == IDCANCEL) {
      *handled = 1;
      Close(window);
    }
    return 1;
  }

 private:
  uint16_t* smaller_;
  KivCheckBox box_{KIVML_OPTIONS_SMALLER};
};

// config_ is the source for the controls when the window opens and when Set is pressed;
// CopyDialogToConfigData goes the other way, on Cancel among others. Commands other than Cancel
// end in Report, which reads the controls afresh, so its line shows their state after the command
// has been carried out.
class Controls : public KivModeless {
 public:
  Controls(HWND host, uint16_t index) : KivModeless(host, index, KIVML_CONTROLS, u"Controls") {}

  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  const char16_t* Name() override {
    name_ = StringOf(KIVML_CONTROLS);
    return name_.c_str();
  }
  void LoadConfig() override {
    // Without stored settings three values differ from the struct's own defaults: the first box is
    // enabled, the position is shown in beats, and the measure is 1.
    if (!ReadStoredSettings(Name(), &config_, sizeof config_)) {
      config_ = ControlsConfig{};
      config_.allow = 1;
      config_.timeMode = KivEditTimeEDU::kBeats;
      config_.measure = 1;
    }
  }
  void SaveConfig() override { WriteStoredSettings(); }
  int16_t LastCommandIndex() override { return kModelessItemCount - 1; }
  uint16_t AllOpenDocuments() override { return 0; }

  uint16_t OnInitializeWindow(HWND window) override {
    // The two links are made before the controls get their values, so that they are in place when
    // the count and the position are filled in. They point to members of this object, which live
    // as long as the controls that use them.
    count_.SetLink(&repeat_, 1);
    time_.SetModeControl(&mode_);
    // The popup wants a position counted from 1, not the mode itself: kEdu stands second in
    // kModeValues and gives 2, another mode gives 1. It is set before time_, which takes its way
    // of showing from it.
    mode_.Initialize(window, config_.timeMode == KivEditTimeEDU::kEdu ? 2 : 1, 1);
    box_.Initialize(window, config_.box, config_.allow);
    allow_.Initialize(window, config_.allow, 1);
    three_.Initialize(window, config_.three, 1);
    radio_.Initialize(window, config_.radio, 1);
    // The tick is derived from the count and has no field of its own in config_: a count of 1
    // leaves it clear, 4 ticks it.
    repeat_.Initialize(window, config_.count > 1 ? 1 : 0, 1);
    count_.Initialize(window, config_.count, 1);
    number_.Initialize(window, config_.number, 1);
    time_.Initialize(window, config_.time, 1);
    distance_.Initialize(window, config_.distance, 1);
    efix_.Initialize(window, config_.efix, 1);
    measure_.Initialize(window, config_.measure, 1);
    character_.Initialize(window, config_.character, 1);
    text_.InitializeText(window, u"Notes", 1);
    documents_.Initialize(window, 0, 1);
    documents_.Fill(FX_GetCurrentEnigmaDocument());
    parts_.Initialize(window, 0, 1);
    FillParts();
    // Both lists get the same three lines, with the values 10, 20 and 30, so that a value can't be
    // mistaken for a position in the report.
    for (KivListBoxInt<int32_t>* list : {&list_, &multi_}) {
      list->Initialize(window, 0, 1);
      for (int32_t line = 0; line < 3; ++line)
        list->AddItem(StringOf(KIVML_STR_LINE_FIRST + line).c_str(), 10 * (line + 1));
    }
    link_.Initialize(window, config_.link, 1);
    options_.Initialize(window, config_.smaller, 1);
    Report(window);
    return 1;
  }

  // The repeat box, the text, the document and part popups and the two lists are not kept.
  // `smaller` is missing too, because OptionsDialog writes it straight into config_.
  uint16_t CopyDialogToConfigData(HWND) override {
    config_.box = static_cast<uint16_t>(box_.ValueShort());
    config_.allow = static_cast<uint16_t>(allow_.Value());
    config_.three = static_cast<uint16_t>(three_.Value());
    config_.radio = static_cast<int16_t>(radio_.Value());
    config_.count = count_.Value();
    config_.number = number_.Value();
    // SelectedValue gives the mode (kBeats or kEdu), not the popup's position; LoadConfig and
    // OnInitializeWindow expect the mode.
    config_.timeMode = mode_.SelectedValue();
    config_.time = time_.Value();
    config_.distance = distance_.Value();
    config_.efix = efix_.Value();
    config_.measure = measure_.Value();
    config_.character = character_.Value();
    config_.link = link_.Value();
    return 1;
  }

  // Only Go acts on what was typed: Set fills the fields from the stored values, and the list and link
  // buttons don't read them.
  uint16_t ActsOnTypedValues(HWND window, uint16_t controlId) override {
    return controlId == IDOK ? KivModeless::ActsOnTypedValues(window, controlId) : 0;
  }

  uint16_t OnCommand(HWND window, uint16_t control, uint8_t* handled) override {
    const uint32_t notification = static_cast<uint32_t>(Notification());
    switch (control) {
      case IDCANCEL:
        CopyDialogToConfigData(window);
        *handled = 1;
        Close(window);
        // Leaves at once, as the Report after the switch would read and write controls of a window
        // that has just been closed.
        return 1;
      case KIVML_ALLOW:
        box_.Enable(static_cast<uint16_t>(allow_.Value()));
        break;
      case KIVML_THREE:
        three_.Toggle();
        break;
      case KIVML_COUNT:
        // Edit fields also send notifications that change no text, such as gaining the focus;
        // those pass without a check.
        if (notification == EN_CHANGE) count_.CheckValueChanged();
        break;
      case KIVML_NUMBER:
        if (notification == EN_CHANGE) number_.CheckValueChanged();
        break;
      case KIVML_MODE:
        // The position keeps its EDU and shows them in the chosen way.
        if (mode_.HandleSelectionChange(control, notification)) time_.SetValue(time_.StoredValue());
        break;
      case KIVML_TIME:
        if (notification == EN_CHANGE) time_.CheckValueChanged();
        break;
      case KIVML_PARTS:
        // Adds up what the popup returns, so the report's "parts" tells whether a command really
        // changed the selection.
        partChanges_ += parts_.HandleSelectionChange(control, notification);
        break;
      case KIVML_REPLACE:
        list_.ReplaceItemText(StringOf(KIVML_STR_NEW_LINE).c_str(), 2);
        multi_.ReplaceItemText(StringOf(KIVML_STR_NEW_LINE).c_str(), 2);
        break;
      case KIVML_REMOVE:
        list_.RemoveItem(1);
        break;
      case KIVML_LINK:
        // Goes back and forth between 0 and 7: pressed while off it becomes 7, pressed again 0.
        link_.SetValue(link_.IsOn() ? 0 : 7);
        break;
      case KIVML_OPTIONS_BOX:
        // Passes the opposite of the tick the box shows now: 0 for a ticked box, 1 for a clear
        // one.
        RunCheckBoxDialog(window, control, FX_GetDlgItemVal(window, control, 1) ? 0 : 1);
        break;
      case KIVML_SET:
        // Puts back what config_ holds, so typed text that has not been copied there is replaced.
        Apply();
        break;
      default:
        break;
    }
    Report(window);
    return 1;
  }

  int16_t CheckBoxDialogValue(HWND, uint16_t) override { return static_cast<int16_t>(config_.smaller); }
  // The new dialog passes to the caller, as no pointer to it is kept here. It gets the address of
  // config_.smaller, the same field that CheckBoxDialogValue reads, so an OK there shows up
  // without a copy step. Another control has no dialog and gets null.
  KivDialog* CheckBoxDialog(HWND, uint16_t control, uint32_t) override {
    return control == KIVML_OPTIONS_BOX ? new OptionsDialog(this, &config_.smaller) : nullptr;
  }

 private:
  // The score and the parts of the current document, and a separator that stands for nothing.
  void FillParts() {
    const KivPartView shown(FX_GetCurrentEnigmaDocument());
    // Fill returns the value to select; it is set after the separator has been added, so the
    // selection is made on the finished list.
    const int32_t position = parts_.Fill(shown);
    parts_.AddItem(u"-", KivPopupPartList::kSeparator);
    parts_.SetValue(position);
  }

  // Writes no value to the allow box, the repeat box, the mode popup or the options box. The
  // position therefore appears in the mode that the popup has at the moment, not in
  // config_.timeMode.
  void Apply() {
    box_.SetValue(config_.box);
    three_.SetValue(config_.three);
    radio_.SetValue(config_.radio);
    count_.SetValue(config_.count);
    number_.SetValue(config_.number);
    time_.SetValue(config_.time);
    distance_.SetValue(config_.distance);
    efix_.SetValue(config_.efix);
    measure_.SetValue(config_.measure);
    character_.SetValue(config_.character);
    link_.SetValue(config_.link);
  }

  // Joins the selected positions with commas and no spaces, as "1,3". An empty selection gives
  // "-", so the report keeps a word in that place and can still be split at its spaces.
  static std::string Positions(KivListBoxInt<int32_t>& list) {
    std::string text;
    for (int32_t position : list.SelectedPositions())
      text += (text.empty() ? "" : ",") + std::to_string(position);
    return text.empty() ? "-" : text;
  }

  // Most names are followed by one number, but "list" has two (Value, then SelectedValue) and
  // "multi" has the positions and then Value. "box" and "shown" are two readings of the same check
  // box, ValueShort and Value; the first is the one that is stored. The options tick is read from
  // the window itself, not from options_.
  void Report(HWND window) {
    char text[512];
    std::snprintf(
        text, sizeof text,
        "box %d shown %d three %d radio %d count %d repeat %d number %d time %d mode %d distance %d efix %d "
        "measure %d char %d text %d doc %d part %d parts %d list %d %d multi %s %d link %d options %d",
        box_.ValueShort(), box_.Value(), three_.Value(), radio_.Value(), count_.Value(), repeat_.Value(),
        number_.StoredValue(), time_.Value(), static_cast<int>(time_.Mode()), distance_.Value(),
        efix_.Value(), measure_.Value(), character_.Value(), text_.TextLength(),
        documents_.SelectedDocument(), parts_.SelectedPart(), partChanges_, list_.Value(),
        list_.SelectedValue(), Positions(multi_).c_str(), multi_.Value(), link_.Value(),
        FX_GetDlgItemVal(window, KIVML_OPTIONS_BOX, 1));
    ShowNarrow(window, KIVML_REPORT, text);
  }

  ControlsConfig config_{};
  std::u16string name_;
  int partChanges_ = 0;
  KivCheckBox box_{KIVML_BOX, 1};
  KivCheckBox allow_{KIVML_ALLOW};
  KivCheckBox three_{KIVML_THREE, 0, 1};
  KivRadioButton radio_{KIVML_RADIO_FIRST, KIVML_RADIO_LAST};
  KivEditReplicateNumber count_{KIVML_COUNT};
  KivCheckBox repeat_{KIVML_REPEAT};
  KivEditNumber number_{KIVML_NUMBER};
  // Positions 1 and 2 stand for the entries of kModeValues in order, so its order, the strings
  // from KIVML_STR_MODE_FIRST and the 1 or 2 chosen in OnInitializeWindow must change together.
  KivPopupListInt<int16_t> mode_{KIVML_MODE, 2, KIVML_STR_MODE_FIRST, kModeValues, 0, 0};
  KivEditTimeEDU time_{KIVML_TIME, KivEditTimeEDU::kBeats, 1, 1};
  KivEditEVPUUnits distance_{KIVML_DISTANCE};
  KivEditEFIXUnits efix_{KIVML_EFIX};
  KivEditMeasText measure_{KIVML_MEASURE};
  KivEditUnicodeChar character_{KIVML_CHARACTER, 1};
  KivEditUnicodeText text_{KIVML_TEXT};
  KivPopupDocList documents_{KIVML_DOCUMENTS};
  KivPopupPartList parts_{KIVML_PARTS};
  KivListBoxInt<int32_t> list_{KIVML_LIST, 0};
  KivListBoxInt<int32_t> multi_{KIVML_MULTI, 1};
  KivStatefulCommandButton link_{KIVML_LINK, KIVML_STR_LINK, KIVML_STR_UNLINK, KIVML_LINK_LABEL};
  KivCheckBox options_{KIVML_OPTIONS_BOX};
};

// Each item has a window of its own; the watcher's is the plug-in's window of the helper's kind.
class ModelessPlugIn : public KivModelessPlugIn<Watcher, TestPlugInItems> {
 public:
  ModelessPlugIn()
      : KivModelessPlugIn<Watcher, TestPlugInItems>(KIVML_STR_ITEM_FIRST, kModelessItemCount,
                                                    KIVML_STR_DESCRIPTION) {}

 protected:
  // The second watcher and the controls window are made on the heap because a modeless window
  // outlives this call; no pointer is kept here, so nothing in this class may delete them. Any
  // other index goes to the base class, which is built for Watcher.
  uint16_t RunCommand(HWND host, uint16_t index, EREGION* selection, EREGION* whole) override {
    switch (index) {
      case kSecondWatcher:
        return (new Watcher(host, index, u"Second Watcher"))->Run(selection, whole);
      case kControls:
        return (new Controls(host, index))->Run(selection, whole);
      default:
        return KivModelessPlugIn<Watcher, TestPlugInItems>::RunCommand(host, index, selection, whole);
    }
  }
};

}  // namespace

// The plug-in is built at the first call, and later calls return the same object, so references to
// it stay valid while the module is loaded.
KivPlugInEntries& KivThePlugIn() {
  static ModelessPlugIn plugIn;
  return plugIn;
}
