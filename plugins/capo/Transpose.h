// Transpose, the Capo plug-in: transposes the notes and the chord symbols of the selection (or of the whole
// document; every open document when the user agrees to it) by an interval chosen in a modeless window (the
// dialog of the same id): up or down, diatonically or chromatically, with extra octaves and an extra
// alteration, optionally only for the nth note of each chord from the top (or for all other notes), keeping
// the old notes, and simplifying the spelling. The pitch arithmetic is KivKeyPitch's (each pitch moves
// inside the key in force at its measure on its staff).
//
// Go runs the command on the current view: in the score it transposes the notes and chord symbols that every
// linked part shows; in a part the part's staves, and under part voicing only the notes the part shows. Each
// document is one undoable edit named after the selected measures. Afterwards Go tells the user when pitches
// could not be written (22203, naming the divisions of the first key that had one since the window opened)
// or, without simplify, were written enharmonically (22202). A saved setting that skips the dialog, or the
// item with Shift held, runs with the stored settings without the window.
//
// Settings: TransposeOptions (28 bytes), saved when a command runs and when the window closes.
#pragma once

#include <cstdint>
#include <map>

#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivCheckBox.h"
#include "library/host/KivFrameRecords.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivModeless.h"
#include "library/framework/KivPopupList.h"
#include "library/framework/KivRadioButton.h"
#include "library/measures/KivKeyFormat.h"
#include "plugins/capo/CapoStrings.h"
#include "plugins/capo/TransposeOptions.h"

class KivChord;
class KivEntryPtr;

// The interval pop-up: each item carries its interval.
using TransposePopup = KivPopupListTemplate<TransposeData>;

class Transpose : public KivModeless {
 public:
  Transpose(HWND hostWindow, uint16_t menuIndex);
  ~Transpose() override;

  uint32_t ConfigSize() override { return sizeof options_; }
  void* ConfigData() override { return &options_; }
  const char16_t* Name() override;
  // The stored record; nothing stored: every field 0 but include notes; a record of 24 bytes or less gets
  // include notes.
  void LoadConfig() override;
  void SaveConfig() override;

  // Notes, then chord symbols, each unless the run was stopped; 1 when either run did anything.
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;
  // Each document reads its keys anew and is walked over its own region.
  uint16_t ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                           int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                           uint16_t skipMultimeasureRests, uint16_t* continueFlag) override;
  // The notes of one entry, in the key of its measure on its staff.
  uint16_t ProcessEntry(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified, int16_t* resumeIndex,
                        uint16_t staffSystem) override;
  // The chord symbols of one staff and measure that lie in the region, each committed unless one of its
  // pitches can't be written; a chord that can't be saved stops the run (29996).
  uint16_t ProcessMeas(uint16_t slot, uint16_t staff, uint16_t measure, uint16_t staffSystem) override;

  // Without a selection and with other documents open, the user is asked whether to transpose them all.
  uint16_t AllDocumentsPromptId() override;
  uint16_t AllOpenDocuments() override { return 0; }
  uint16_t CanRunWithoutDialog() override { return 1; }

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;

  // The pitch arithmetic's arguments from the settings: mode, interval and alteration.
  struct Motion {
    uint16_t mode;
    int16_t interval;
    int16_t alteration;
  };
  static Motion MotionOf(const TransposeOptions& options);

  // Transposes the chosen notes of an entry in a key (KivKeyPitch::Transpose): every note, or the nth from
  // the top of those the current part shows (opposite: every other one; `voiced`: whether the entry's staff
  // uses part voicing in the current view); with keepOld the old pitch stays as a further note (while the
  // entry has room). A note that can't be written keeps its pitch; a rest is left alone. Answers the flags
  // of all notes.
  static uint16_t TransposeEntryNotes(KivEntryPtr& entry, const Motion& motion, const KivKeyScale& scale,
                                      uint16_t simplify, int16_t octaves, int16_t extraAlteration, uint16_t keepOld,
                                      uint16_t nthNote, uint16_t opposite, bool voiced);
  // Transposes a chord symbol's root and bass (no octaves); a pitch that can't be written stays.
  static uint16_t TransposeChordSymbol(KivChord& chord, const Motion& motion, const KivKeyScale& scale,
                                       uint16_t simplify, int16_t extraAlteration);

  uint32_t ResultFlags() const { return resultFlags_; }

 private:
  // The key in force at a measure on a staff of the current document, read once per document; none, with an
  // error pending, when the measure or the key's records can't be read.
  const KivKeyScale* ScaleAt(uint16_t measure, uint16_t staff, const char* context);
  // Whether a staff uses part voicing in the current view, read once per document.
  bool UsesVoicing(uint16_t staff);
  // Whether a chord symbol lies in the region being walked (in its first and last measures, by position).
  bool ChordInRegion(const KivChord& chord) const;
  // Notes the key of the first pitch that can't be written (with its divisions of the octave).
  void NoteUnwritable(uint32_t flags, const KivKeyScale& scale);
  // The notices after a run (see above).
  void ShowNotices(HWND parent);
  // Ties (TransposeTies.cpp). A tie never joins two pitches after a run: the walk keeps each entry it changed
  // whose notes start or end a tie as it was, and afterwards every tie between such an entry and its
  // neighbour in the voice whose ends now stand at different pitches is cut at both ends (the note flags and
  // the records of how it is drawn), unless the old pitch stayed beside the moved end as a further note,
  // which then carries the tie on. Nor does a run bring a tie that reached no note of its pitch to one that
  // ends no tie: such a start is cut (the walk keeps too each entry it changed that comes after a tie start
  // it may have left as it was). A tie across a change of key is left alone. MendTies answers 0 with an
  // error pending when a record can't be deleted or a frame saved.
  void KeepTransposed(const KivEntryPtr& pointer, const EXENTRY& before);
  bool MayBeReachedFromOutside(const KivEntryPtr& pointer) const;
  uint16_t MendTies();
  bool MendTie(KivEntryPtr& from, const EXENTRY& fromBefore, KivEntryPtr& to, const EXENTRY& toBefore,
               bool& fromChanged, bool& toChanged);
  bool CutTie(KivEntryPtr& entry, int16_t noteIndex, bool end);

  // Window parts (TransposeWindow.cpp).
  void FillIntervals(HWND window);
  void UpdateControlStates(HWND window);
  void ChooseInterval(HWND window);
  bool IsChromatic() { return method_.Value() == 1; }

  TransposeOptions options_{};
  KivVarStringUtf16 name_;
  TransposeData custom_{};
  uint32_t resultFlags_ = 0;
  uint16_t notedKey_ = 0;
  uint16_t notedDivisions_ = 0;
  bool noted_ = false;
  bool noticeShown_ = false;
  // What the document being processed has been asked already: its keys by value, the key of the last staff
  // measure, and which staves use part voicing.
  std::map<uint16_t, KivKeyScale> scales_;
  uint16_t key_ = 0;
  uint16_t keyMeasure_ = 0;
  uint16_t keyStaff_ = 0;
  bool keyKnown_ = false;
  std::map<uint16_t, bool> voicing_;
  // The entries the walk of the document changed that start or end a tie, or that a tie from an entry the
  // walk may have left as it was can reach, by number: where they are and their notes before.
  struct Transposed {
    uint16_t staff;
    uint16_t measure;
    uint16_t layer;
    EXENTRY before;
  };
  std::map<uint32_t, Transposed> transposed_;
  // The region of the document being walked (its first measure: 0 for the whole document), and whether the
  // measure at hand holds chord symbols.
  EREGION walkRegion_{};
  uint16_t walkFirstMeasure_ = 0;
  uint16_t chordMeasure_ = 0;
  bool chordMeasureKnown_ = false;
  bool measureHasChords_ = false;

  KivRadioButton direction_{IDC_CAPO_UP, IDC_CAPO_DOWN};
  KivRadioButton method_{IDC_CAPO_DIATONIC, IDC_CAPO_CHROMATIC};
  KivCheckBox notes_{IDC_CAPO_NOTES};
  KivCheckBox chords_{IDC_CAPO_CHORDS};
  KivCheckBox simplify_{IDC_CAPO_SIMPLIFY};
  TransposePopup intervals_{IDC_CAPO_INTERVAL, 0, 0, TransposeData{}};
  // The settings keep the signed numbers in 16 bits, shown so that the Down sign can always be applied; the
  // nth note counts from 1.
  KivEditNumber octaves_{IDC_CAPO_OCTAVES, {-INT16_MAX, INT16_MAX}};
  KivEditNumber alteration_{IDC_CAPO_ALTERATION, {-INT16_MAX, INT16_MAX}};
  KivCheckBox nth_{IDC_CAPO_NTH};
  KivEditPositiveNumber nthNumber_{IDC_CAPO_NTH_NUMBER, KivFieldRange::From<uint16_t>(1)};
  KivCheckBox opposite_{IDC_CAPO_OPPOSITE};
  KivCheckBox preserve_{IDC_CAPO_PRESERVE};
};
