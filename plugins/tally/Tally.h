// Tally, the plug-in that creates and edits measure-number regions and counts out repeated bars, from a
// modeless window (the dialog of the same id). The user picks one of eight modes (TallyMode), sets the
// attributes of the numbers and presses Go:
//   1 Create or Extend: modifies the region that covers exactly the selected measures; else, among regions
//     whose attributes are the window's (any, with "Extend adjacent regions regardless of attributes."),
//     modifies one that reaches over them from their first or last measure with its numbers from the
//     window's first number (as an earlier Go's extend left it), else extends one that ends right before or
//     starts right after them; else creates one;
//   2 Create: a new region over the selected measures;
//   3 Copy Previous: a new region over the selection from the region that ends last before it, continuing
//     its numbers;
//   4 Number Repeated Measures: counts runs of equal measures with text expressions of the category
//     "Meas Nums";
//   5-8 Delete, Modify, Shift, Copy Score Panel to Parts: on the regions chosen with "Range...".
// Each Go is one undoable edit named after the mode and the measures or regions it worked on; a command
// that fails part of the way leaves the document as it was (the error is reported after the run).
//
// Settings: TallyConfig (324 bytes), saved when a command runs and when the window closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/expressions/KivFont.h"
#include "library/regions/KivRegion.h"
#include "library/framework/KivCheckBox.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivEditText.h"
#include "library/framework/KivEditUnits.h"
#include "library/framework/KivModeless.h"
#include "library/framework/KivPopupList.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivMeasNumberRegion.h"
#include "library/notes/KivSameContentFrames.h"
#include "plugins/tally/TallyConfig.h"
#include "plugins/tally/TallyStrings.h"

// What Go does, decided by Tally::PrepareMode from the mode and the document.
enum TallyAction : int16_t {
  kTallyNewRegion = 0,
  kTallyExtendStart = 1,  // the region that starts right after the selection starts at its first measure
  kTallyExtendEnd = 2,    // the region that ends right before the selection ends at its last measure
  kTallyModify = 3,       // the region that covers exactly the selected measures
  kTallyCopy = 4,         // a new region from the one that ends last before the selection
  kTallyRangeOperation = 5,
  kTallyRepeatedMeasures = 6,
  // From here on the run stops; the window says why.
  kTallyStops = 990,
  kTallyNothingToCopy = 991,
  kTallyNoSelection = 992,
  kTallyNoRegions = 993,
  kTallyReadFailed = 994,  // a region the host holds was not given; Go raises the read's error
};

// "First Number:", which Modify Range shows empty so that each region keeps its own number: an empty box is
// taken (as no number), any other text must be a number.
class TallyFirstNumberEdit : public KivEditNumber {
 public:
  using KivEditNumber::KivEditNumber;
  bool TakesTypedValue() override;
  // Whether the box holds no text (its window's own length, no host call).
  bool IsEmpty() const;
};

class Tally : public KivModeless {
 public:
  Tally(HWND hostWindow, uint16_t menuIndex);
  ~Tally() override;

  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  const char16_t* Name() override;
  // The stored record, brought up to date (UpgradeTallyConfig).
  void LoadConfig() override;
  void SaveConfig() override;
  // The remembered answers of 20003, of the scope questions and of the no-selection question.
  void ResetDontShowAgain() override;
  // The saved setting's name, or the plug-in's name, "/", the mode's name and what it works on: the
  // selected measures ("3-8"; nothing for the whole document) or the regions ("Most Recent", "3-5").
  char16_t* SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION& region, uint32_t id) override;
  uint16_t AllOpenDocuments() override { return 0; }
  // A saved setting that skips the window, or the item with Shift held, runs at once.
  uint16_t CanRunWithoutDialog() override { return 1; }

  // Go (see above): PrepareMode, then the action; after a create, extend or copy, numbers are forced onto
  // every selected staff of the last "Always Show Last" measures.
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;
  // Forces the working region's number onto one staff in one measure (a separately placed number shown).
  uint16_t ProcessMeas(uint16_t slot, uint16_t staff, uint16_t measure, uint16_t staffSystem) override;
  // Number Repeated Measures over all staves together: one measure of the walk.
  uint16_t ProcessMeasStack(uint16_t measure, uint16_t staffSystem) override;

  // Number Repeated Measures (TallyRepeatedMeasures.cpp): the counts of the selection removed, then runs of
  // measures equal to their first measure longer than "Number When More Than" counted with text expressions
  // of the category "Meas Nums" (made when the document has none), on all staves together or, with "Treat
  // each staff separately.", staff by staff.
  uint16_t NumberRepeatedMeasures();
  // One measure of the pass on one slot (0: every slot of the selection): a measure that differs from its
  // run's first measure, is left out (every staff empty there), or is the selection's last ends the run,
  // which is counted when it is long enough. 0 with the error pending when a count can't be made.
  uint16_t ProcessRepeatedMeasure(int16_t measure, int16_t slot);

  // The window (TallyWindow.cpp).
  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  void OnDocumentChanged(HWND window) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  // "Range..." and "Set Font..." don't take the typed values.
  uint16_t ActsOnTypedValues(HWND window, uint16_t controlId) override;

  // Sets the action for the mode and loads into the working region the region it works on; 0 when the run
  // stops (the action then says why). With ask (a run), the no-selection question may be asked; without
  // (the window's status), Modify Range loads the first region it would change, for the window to show.
  uint16_t PrepareMode(int16_t mode, uint16_t ask);
  int16_t Action() const { return action_; }
  const TallyConfig& Config() const { return config_; }
  TallyConfig& Config() { return config_; }
  const KivMeasNumberRegion& WorkingRegion() const { return region_; }

  // The region operations (TallyRegions.cpp).
  // The configuration from a region's panel in use.
  void FillConfigFromRegion(const KivMeasNumberRegion& region);
  // Writes the configuration into one panel (0 the one in use, 1 the score's, 2 the parts'); with preserve,
  // what the preserve boxes protect stays.
  void ApplyConfigToPanel(KivMeasNumberRegion& region, int16_t panel, uint16_t preserve) const;
  // Writes the configuration into a region (not committed): an existing one keeps what the preserve boxes
  // protect; range is Modify Range's form.
  void ApplyConfigToRegion(KivMeasNumberRegion& region, uint16_t existing, uint16_t range) const;
  // 1 when the region shows its numbers as a new region of the window's attributes would.
  uint16_t RegionMatchesConfig(const KivMeasNumberRegion& region) const;
  // The action of modes 1 and 3 and the region it works on (loaded into `region`).
  int16_t FindRegionForMode(int16_t mode, KivMeasNumberRegion& region);
  // The number of the document's last region, 0 when it has none.
  static int16_t LastRegionNumber();
  // The numbers of the regions the document holds from `from` to `to`, ascending (numbers a Delete Range
  // freed are not among them). False, with the read's error pending, when the host refused a step of the
  // walk (not taken for its end).
  static bool RegionNumbers(int16_t from, int16_t to, std::vector<int16_t>& numbers);
  // Modes 5 to 8 on the chosen regions, from the highest number down (`last`: the number of the document's
  // last region, as PrepareMode just read it).
  uint16_t ProcessRegionRange(int16_t last);
  // Whether a measure lies within the Range dialog's "From Measure" and "To Measure" (each when ticked).
  bool InMeasureBounds(int32_t measure) const;
  // Where Shift Range puts a region: its start and its end each moved when the measure lies within the
  // bounds and before the end of the piece (the start not before measure 1). False when the region stays as
  // it is: the shift would leave it without a measure.
  bool ShiftedMeasures(const KivMeasNumberRegion& region, int16_t& start, int16_t& end) const;
  // 1 when the chosen regions (`numbers`, ascending), each where the shift puts it, share no measure with
  // another region of the document. Else 0: the user is told which two would, or a read was refused (its
  // error pending).
  uint16_t ShiftKeepsRegionsApart(const std::vector<int16_t>& numbers);

 private:
  // The create, extend, modify and copy actions on the working region.
  uint16_t CommitRegionAction();
  // After the working region is committed, the other regions give up the measures it numbers (regions never
  // overlap): one that lies within it goes with its separately placed numbers; one that reaches into it is
  // cut back to its measures outside it; one that holds it in its middle is split, its measures after it a
  // region of their own with its attributes that numbers them as before, taking the separately placed
  // numbers it had there. The separately placed numbers a region had on the measures it gives up go. 0 with
  // the error pending when a read or write was refused: the run's edit is cancelled then
  // (TallyRegionRoom.cpp).
  uint16_t MakeRoomForWorkingRegion();
  // Gives the separately placed numbers of region id `from` on the measures from `first` to before `end`
  // to region id `to`: the score's, and the version of its own a linked part keeps.
  static uint16_t MoveSeparateNumbers(uint16_t from, uint16_t to, int32_t first, int32_t end);
  // Deletes the separately placed numbers of region id `id` on the measures from `first` to before `end`,
  // with every part's version of them and their measures' flags in step.
  static uint16_t DeleteSeparateNumbers(uint16_t id, int32_t first, int32_t end);
  // Counts the measures from first to last on the slots given (as "Top Staff" and "Bottom Staff" choose).
  uint16_t NumberRun(int16_t first, int16_t last, uint16_t firstSlot, uint16_t lastSlot);
  // The selection's first and last measures.
  int16_t SelectionFirst() const { return static_cast<int16_t>(Region().startMeas); }
  int16_t SelectionLast() const { return static_cast<int16_t>(Region().endMeas); }

  // Window parts.
  // The window's items from the settings (`initialized`: the window's opening gave them their values).
  void ShowConfig(HWND window, bool initialized = false);
  void ShowFontDescription(HWND window);
  void OnModeChanged(HWND window, bool afterGo = false);
  void UpdateStatus(HWND window, int16_t mode);
  // Check box 1036 with the mode's caption, value and state.
  void ShowOption(HWND window, int16_t mode);
  void FormatRegionListText(HWND window, int16_t mode);
  void RunRangeDialog(HWND window);
  // The working value behind the edit of the status line in a mode (4: number when more than, 7: shift by).
  int32_t* StatusEditValue(int16_t mode);
  // The working value behind check box 1036 in a mode.
  int16_t& OptionValue(int16_t mode);

  TallyConfig config_{};
  int16_t action_ = kTallyNewRegion;
  // The number of the document's last region, as the range modes' PrepareMode read it.
  int16_t lastRegion_ = 0;
  KivMeasNumberRegion region_{-1};
  KivFont windowFont_{-1};
  // The window's working values.
  int32_t alwaysShowLast_ = 0;
  int32_t shiftBy_ = 0;
  int32_t numberWhenMoreThan_ = 0;
  // The position as last typed, in EVPU: shown again in the units of a document that comes to the front.
  int32_t workingX_ = 0;
  int32_t workingY_ = 0;
  int16_t modeShown_ = 0;
  // What the pop-ups show: given as the window opens, read once when the user chooses.
  int16_t chosenMode_ = 0;
  int16_t chosenJustification_ = 0;
  // The settings as the window's items were last read or given; showsRead_ while the items still show them,
  // as Go read them or as the window's opening gave them (goReads_: a Go is reading).
  TallyConfig readConfig_{};
  bool showsRead_ = false;
  bool goReads_ = false;
  // Whether the user did something in the window, or the window gave a box a value, since the boxes were
  // last read (CopyDialogToConfigData).
  bool itemsChanged_ = true;
  // The mode the status line's label and edit were last shown for (0: they are not shown).
  int16_t statusEditMode_ = 0;
  int16_t extendRegardless_ = 0;
  int16_t shiftVisibleNumbers_ = 0;
  int16_t separateStaves_ = 0;
  KivVarStringUtf16 name_;
  KivMarkingCategory category_{-1};
  // Number Repeated Measures: the selection with the staff of each of its slots (asked once a pass; 0: none),
  // and the run being counted (first measure 0: none; its slot, -1: none).
  KivRegion selection_;
  std::vector<uint16_t> staves_;
  uint16_t StaffOfSlot(uint16_t slot) const;
  int16_t runStart_ = 0;
  int16_t runSlot_ = -1;
  // The frames the pass's comparisons keep (a measure compared with its run's first is loaded once), freed
  // at the pass's last measure and when it stops.
  KivSameContentFrames sameFrames_;
  uint16_t CompareRepeatedMeasure(int16_t measure, int16_t slot);

  KivPopupListTemplate<int16_t> modes_{IDC_TALLY_MODE, 8, IDS_TALLY_MODE_FIRST, 0};
  KivPopupListTemplate<int16_t> justification_{IDC_TALLY_JUSTIFY, 4, IDS_TALLY_JUSTIFY_FIRST, 0};
  // The settings keep the numbers in 16 bits (a number and a measure of the region with one taken from it
  // stay within them); "Show Every" counts from 1.
  KivEditNumber statusEdit_{IDC_TALLY_STATUS_EDIT, {INT16_MIN + 1, INT16_MAX}};
  TallyFirstNumberEdit firstNumber_{IDC_TALLY_FIRST_NUMBER, {INT16_MIN + 1, INT16_MAX}};
  KivCheckBox topStaff_{IDC_TALLY_TOP_STAFF};
  KivCheckBox bottomStaff_{IDC_TALLY_BOTTOM_STAFF};
  KivEditEVPUUnits x_{IDC_TALLY_X, KivFieldRange::Of<int16_t>()};
  KivEditEVPUUnits y_{IDC_TALLY_Y, KivFieldRange::Of<int16_t>()};
  KivEditNumber showEvery_{IDC_TALLY_SHOW_EVERY, KivFieldRange::From<int16_t>(1)};
  KivEditNumber beginningWith_{IDC_TALLY_BEGINNING, {INT16_MIN + 1, INT16_MAX}};
  KivCheckBox hideFirst_{IDC_TALLY_HIDE_FIRST};
  KivEditUnicodeText prefix_{IDC_TALLY_PREFIX};
  KivEditUnicodeText suffix_{IDC_TALLY_SUFFIX};
  KivCheckBox showLast_{IDC_TALLY_SHOW_LAST};
  KivEditReplicateNumber showLastCount_{IDC_TALLY_SHOW_LAST_COUNT, KivFieldRange::From<int16_t>(0)};  // 0: empty
  KivCheckBox preserveFonts_{IDC_TALLY_PRESERVE_FONTS};
  KivCheckBox preservePositions_{IDC_TALLY_PRESERVE_POSITIONS};
  KivCheckBox preserveEnclosures_{IDC_TALLY_PRESERVE_ENCLOSURES};
  KivCheckBox option_{IDC_TALLY_OPTION};
  KivCheckBox closeOnGo_{IDC_TALLY_CLOSE_ON_GO};
};
