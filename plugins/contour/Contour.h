// Contour, the plug-in: a window beside the music for editing smart shapes (slurs, hairpins, brackets, lines
// and the like) by number. It lists the shapes of the selection, those attached to measures and those
// attached to notes (ContourShapes.cpp): each shape that lies in the selection, and in page view each piece
// of a shape that crosses staff systems (its left piece on its first system, its right piece on its last,
// a middle piece on each system in between that the selection covers). The window shows the chosen entry's
// ends: measure, position (in beats or EDU of the staff's own time) and offsets; Apply writes what the user
// typed into the shape (positions only in the score, for a whole shape attached to measures), and can carry
// the positions and horizontal offsets, and the vertical offsets relative to each other, to every listed
// shape or to those of the same kind (ContourEdits.cpp). Flip turns a shape into its counterpart of the other
// direction, Make Horizontal gives both ends of the piece one height. Each of the three is one undoable
// edit of its own; an error cancels it and is shown at once.
//
// Settings: ContourOptions (18 bytes), saved when Apply runs and when the window closes.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivCheckBox.h"
#include "library/framework/KivEditMeasText.h"
#include "library/framework/KivEditTimeEDU.h"
#include "library/framework/KivEditUnits.h"
#include "library/framework/KivModeless.h"
#include "library/framework/KivPopupList.h"
#include "library/framework/KivRadioButton.h"
#include "library/framework/KivShapePopupList.h"
#include "library/shapes/KivSmartShape.h"
#include "plugins/contour/ContourOptions.h"
#include "plugins/contour/ContourStrings.h"

class KivRegion;

class Contour : public KivModeless {
 public:
  // At most this many shapes are listed.
  static constexpr std::size_t kMostShapes = 100;

  Contour(HWND hostWindow, uint16_t menuIndex);
  ~Contour() override;

  uint32_t ConfigSize() override { return sizeof options_; }
  void* ConfigData() override { return &options_; }
  const char16_t* Name() override;
  // The stored record (its size field made 18, each choice brought within its items); nothing stored: the
  // defaults.
  void LoadConfig() override;
  void SaveConfig() override;
  // The window's Apply: ApplyChanges from the document, named after the plug-in.
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;
  uint16_t AllOpenDocuments() override { return 0; }

  // The window follows the selection and the host's commands 10501 to 10503.
  void OnSelectionChanged(HWND window) override;
  void OnSpecialHostCommand(HWND window, uint32_t command) override;

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  // The measurement unit may have changed: the offsets are shown again in it.
  void OnDocumentChanged(HWND window) override;
  // The warning text is red on the dialog's face.
  INT_PTR ControlColor(HWND window, uint16_t controlId, HDC dc, uint32_t kind) override;

  // The shapes of the selection, in the order of the walk (slot by slot, measure by measure, link by link).
  void CollectRegionShapes();
  // Fills the list from the collected shapes, choosing the wanted entry (kept within the list), and shows it.
  uint16_t RefillShapeList(HWND window, int32_t wanted);
  // After an edit: the list as the selection's shapes give it now, the wanted entry chosen and shown. The
  // entries the edit wrote are taken as written where each keeps its place in the list (its ends and the
  // links of its measures as before): the walk over the selection would find the same list, with those
  // shapes as the edit left them. Otherwise (or when the edit failed) the shapes are collected again.
  void ListAfterEdit(HWND window, int32_t wanted);

  // Writes the window's values into the chosen shape (and with fromDocument, when asked, into the others),
  // each shape read again from the document first when fromDocument is set, in one undoable edit named by
  // the string. The chosen shape takes the typed positions as typed (its staff's own time of the typed
  // measures); another takes them into its own staff's time of those measures. Every shape is worked out
  // before anything is written: when one would end before it starts, or can't hold its vertical offsets, the
  // user is told which, nothing is written and the answer is 0. 1 on success; 0 when an error was raised:
  // the edit is cancelled and the error shown.
  uint16_t ApplyChanges(uint16_t fromDocument, uint32_t undoStringId);
  void FlipShape(HWND window);
  void MakeHorizontal(HWND window);
  // Shows the chosen shape's ends in the fields (read again from the document).
  void ShowSelectedShape(HWND window);
  uint16_t UpdateControlStates(HWND window);
  void StoreOptions();

  const ContourOptions& Options() const { return options_; }
  const std::vector<KivSmartShape>& Collected() const { return collected_; }

 private:
  struct Walk;
  // While one lives, Chosen answers the entry given: the list's choice as the window last read or set it
  // (nothing but the window changes it meanwhile).
  struct KnownChoice {
    KnownChoice(Contour& contour, int32_t chosen) : contour(contour), before(contour.knownChosen_) {
      contour.knownChosen_ = chosen;
    }
    ~KnownChoice() { contour.knownChosen_ = before; }
    KnownChoice(const KnownChoice&) = delete;
    KnownChoice& operator=(const KnownChoice&) = delete;
    Contour& contour;
    int32_t before;
  };
  // One measure of the walk on the cursor's slot: the shapes it starts, and the pieces of the shapes that
  // cross systems there.
  void CollectMeasure(Walk& walk, uint16_t measure, int16_t cursorStaff, bool pageView);
  // The entry chosen in the list (1 when none is).
  int32_t Chosen();
  // Writes the vertical values typed for the chosen entry (read once by the caller) into a shape's addressed
  // piece; false (nothing written) when the piece can't hold them.
  bool WriteTypedVerticals(KivSmartShape& shape, int32_t startY, int32_t endY);
  // Whether the typed values fit together: an end height that follows the start stays within 16 bits, and
  // the typed end comes no earlier than the typed start (where positions are written); when not, the field
  // is refused with what it takes.
  bool TypedValuesFit();
  // Tells the user that the shape (named by its list text) refuses the Apply.
  void RefuseShape(uint32_t stringId, const KivSmartShape& shape);
  // Shows a field's value again in its unit.
  static void Redisplay(KivEditNumber& field);
  // Whether the control is one of the window's number fields (edits).
  static bool IsEditField(uint16_t controlId);
  // Enables or disables a control, unless it is already so.
  static void SetEnabled(KivGenericControl& control, uint16_t enable);
  // Enables or disables (shown: shows or hides) an item that has no control object, unless it was last set
  // so.
  void SetItemState(HWND window, uint16_t item, uint16_t state, bool shown);
  // Takes the entries the last edit wrote into the collected shapes and the list's texts (retitled: a text
  // was replaced); false (nothing changed) when one of them may now stand elsewhere in the walk's order, or
  // not at all.
  bool TakeWrittenEntries(bool& retitled);

  KivVarStringUtf16 name_;
  ContourOptions options_{};
  // Whether the chosen shape was shown with an error (its fields may be wrong: nothing is written from them).
  bool unreadable_ = false;
  // While a shape is shown: the fields whose box its change notification read back after the plug-in set
  // it (each then holds what it read), collected only then.
  bool collectingChecked_ = false;
  std::set<uint16_t> checkedFields_;
  // Whether the last ApplyChanges was refused before it wrote anything (the fields keep what was typed).
  bool refused_ = false;
  // Whether the options were stored from the window since the window's Apply began.
  bool optionsStored_ = false;
  // While OK's Go runs (the options stored from the window as it begins, optionsStored_).
  bool inOk_ = false;
  std::vector<KivSmartShape> collected_;
  // Where the walk found each collected shape: its slot and measure (slot * 65536 + measure).
  std::vector<uint32_t> collectedAt_;
  // The entries the last ApplyChanges wrote, when it wrote all it planned and kept the edit.
  std::vector<int32_t> written_;
  bool writtenKept_ = false;
  // The entry Chosen answers without reading the list (0: none known; see KnownChoice).
  int32_t knownChosen_ = 0;
  // The state last given to each item without a control object (shown: 0x10000 + item; enabled: item).
  std::map<uint32_t, uint16_t> itemStates_;

  KivShapePopupList shapes_{IDC_CONTOUR_SHAPES};
  KivCheckBox beatAttached_{IDC_CONTOUR_BEAT_ATTACHED};
  KivCheckBox noteAttached_{IDC_CONTOUR_NOTE_ATTACHED};
  KivEditMeasText startMeasure_{IDC_CONTOUR_START_MEASURE};
  KivPopupListInt<int32_t> startUnit_{IDC_CONTOUR_START_UNIT, 2, IDS_CONTOUR_BEAT, 1};
  KivEditTimeEDU startPosition_{IDC_CONTOUR_START_POSITION, KivEditTimeEDU::kEdu};
  // The offsets go into the shape's 16-bit fields.
  KivEditEVPUUnits startX_{IDC_CONTOUR_START_X, KivFieldRange::Of<int16_t>()};
  KivEditEVPUUnits startY_{IDC_CONTOUR_START_Y, KivFieldRange::Of<int16_t>()};
  KivEditMeasText endMeasure_{IDC_CONTOUR_END_MEASURE};
  KivPopupListInt<int32_t> endUnit_{IDC_CONTOUR_END_UNIT, 2, IDS_CONTOUR_BEAT, 1};
  KivEditTimeEDU endPosition_{IDC_CONTOUR_END_POSITION, KivEditTimeEDU::kEdu};
  KivEditEVPUUnits endX_{IDC_CONTOUR_END_X, KivFieldRange::Of<int16_t>()};
  KivEditEVPUUnits endY_{IDC_CONTOUR_END_Y, KivFieldRange::Of<int16_t>()};
  KivCheckBox keepAngle_{IDC_CONTOUR_KEEP_ANGLE};
  KivCheckBox applyBeat_{IDC_CONTOUR_APPLY_BEAT};
  KivPopupListInt<int32_t> applyBeatTo_{IDC_CONTOUR_APPLY_BEAT_TO, 2, IDS_CONTOUR_ALL_IN_LIST, 1};
  KivRadioButton ends_{IDC_CONTOUR_BOTH_ENDS, IDC_CONTOUR_END_ONLY};
  KivCheckBox matchVertical_{IDC_CONTOUR_MATCH_VERTICAL};
  KivPopupListInt<int32_t> matchVerticalTo_{IDC_CONTOUR_MATCH_VERTICAL_TO, 2, IDS_CONTOUR_ALL_IN_LIST, 1};
};
