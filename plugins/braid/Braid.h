// Braid: merges the music of one layer, or of every other layer, into a destination layer over the
// selection, from a modeless window ("From", "To", Merge Into Target or Replace In Target, Rebeam, Hide
// Added Rests; Go runs it, the window follows the host's selection until Close). Each run is one undoable
// edit of the current document.
//
// The merge, staff measure by staff measure and source layer by source layer, voice by voice
// (BraidLayerMerge.h):
//   - a source note entry at the time of a destination note entry of its voice, of the same note value and
//     actual duration, adds its notes to the destination entry (a chord of at most 12 notes, no pitch twice;
//     a source entry whose notes don't all fit is left as it is), its grace notes with it;
//   - a run of one voice's destination rests inside the selection takes the source music of that voice that
//     fills its time exactly, as does the time after a destination layer that ends early; a second voice
//     goes with the entry that launches it;
//   - a partly selected measure whose destination layer is empty first gets rests of the source's rhythm;
//   - every source entry whose music moved becomes a rest of its note value (hidden with Hide Added
//     Rests), a moved grace note goes; the moved entries take their details and smart-shape marks along
//     (the shapes' notes followed to their new ids), and the expressions of the source layer at them move
//     to the destination layer; the source's rests stay as they are;
//   - a tie whose other end stays behind is cut at both ends (BraidTies.h).
// A step the host refuses stops the run with the error shown and the edit cancelled.
// Replace In Target first clears the destination layer's music of the selection through the host's own
// commands; Rebeam lets the host rebeam each merged staff measure.
//
// Settings: BraidConfig (12 bytes), read when the command runs and written when the window closes.
#pragma once

#include <cstdint>
#include <set>

#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivCheckBox.h"
#include "library/framework/KivModeless.h"
#include "library/framework/KivPopupLayerList.h"
#include "library/framework/KivRadioButton.h"
#include "library/regions/KivRegion.h"
#include "plugins/braid/BraidConfig.h"
#include "plugins/braid/BraidStrings.h"
#include "plugins/braid/BraidTies.h"

class Braid : public KivModeless {
 public:
  Braid(HWND hostWindow, uint16_t menuIndex);
  ~Braid() override;

  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  const char16_t* Name() override;
  // The stored record as far as it goes (the rest 0), or the defaults when nothing is stored.
  void LoadConfig() override;
  void SaveConfig() override;

  // Refuses the same layer for From and To (22002), a layer the host doesn't have (22005: settings stored
  // elsewhere or altered) and a run without a selection (22003); else merges over the current document's
  // selection.
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;
  // Keeps the region the document's walk covers; after the walk, the ties the merge tore apart are cut at
  // both ends (BraidTies).
  uint16_t ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                           int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                           uint16_t skipMultimeasureRests, uint16_t* continueFlag) override;
  // Once per document: the tie bookkeeping starts afresh, and Replace In Target's preparation runs.
  uint16_t StartProcessDocument() override;
  // Each source layer merged into the destination in one staff measure, then the measure rebeamed.
  uint16_t ProcessMeas(uint16_t slot, uint16_t staff, uint16_t measure, uint16_t staffSystem) override;

  uint16_t AllOpenDocuments() override { return 0; }
  uint16_t CanRunWithoutDialog() override { return 1; }
  void OnSelectionChanged(HWND window) override { ShowSelection(window); }

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;

  // The merge of one source layer into the destination layer in one staff measure of the current
  // document: 1 when done (also when nothing moved), 0 with an error pending when a frame could not be
  // saved or loaded again.
  uint16_t MergeLayer(uint16_t staff, uint16_t measure, uint16_t sourceLayer, uint16_t destinationLayer);
  // Replace In Target: clears the destination layer's music of the host's selection through the host's
  // commands, the view as it was afterwards; Merge Into Target does nothing. 0 with an error pending when
  // a command or the preferences were refused.
  uint16_t PrepareReplaceInTarget();

  const BraidConfig& Config() const { return config_; }
  void SetConfig(const BraidConfig& config) { config_ = config; }
  // The region being merged (the selection of the document walked).
  const KivRegion& WalkRegion() const { return walkRegion_; }
  // The slot of the staff measure being merged (the walk's).
  uint16_t CellSlot() const { return cellSlot_; }
  void SetWalkRegion(const EREGION& region) { walkRegion_.Assign(&region); }

 private:
  // Window parts (BraidWindow.cpp).
  void ShowSelection(HWND window);
  void UpdateGoButton(HWND window);

  KivVarStringUtf16 name_;
  KivPopupLayerList from_{IDC_BRAID_FROM};
  KivPopupLayerList to_{IDC_BRAID_TO};
  KivRadioButton mode_{IDC_BRAID_MERGE, IDC_BRAID_REPLACE};
  KivCheckBox rebeam_{IDC_BRAID_REBEAM};
  KivCheckBox hideRests_{IDC_BRAID_HIDE_RESTS};
  BraidConfig config_{};
  KivRegion walkRegion_;
  uint16_t cellSlot_ = 0;
  BraidTies ties_;
};
