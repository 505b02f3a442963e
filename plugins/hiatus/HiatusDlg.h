// HiatusDlg: the settings dialog of Hiatus ("Multimeasure Rest Settings", 21700). It edits the settings
// record field by field; three of its buttons act on the document at once, each in an undoable edit of its
// own: "Choose..." gives the document's rests a new shape, "Font..." gives their numbers a new font, and
// "Revert To Document Settings" fills the fields the document's preferences hold.
#pragma once

#include <cstdint>

#include "library/framework/KivCheckBox.h"
#include "library/framework/KivDialog.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivEditUnits.h"

class Hiatus;
class KivEditNumber;
struct HiatusConfig;

class HiatusDlg : public KivDialog {
 public:
  explicit HiatusDlg(Hiatus* owner);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  void OnControlChanged(HWND window, uint16_t controlId, uint32_t value) override;
  // "Choose...", "Font..." and "Revert To Document Settings" don't take the typed values.
  uint16_t ActsOnTypedValues(HWND window, uint16_t controlId) override;

  // The enabling rules: the symbol fields follow "Use Symbols", the clef widths also "Never Use Symbols
  // with Clef", the number fields "Hide Number"; "Stretch Horizontally" needs a host that has it, "Save
  // Settings..." the Settings item.
  void UpdateEnabling(HWND window);
  void RevertSettingsFromDoc(HWND window);
  uint16_t OnUpdateShape(HWND window);
  uint16_t OnUpdateNumberFont(HWND window);

 private:
  // The 16-bit fields' edits, with the field each shows.
  struct Edit {
    KivEditNumber* control;
    int16_t HiatusConfig::*field;
  };
  struct Box {
    KivCheckBox* control;
    uint16_t HiatusConfig::*field;
  };

  // The settings keep each number in 16 bits.
  static constexpr KivFieldRange kWord = KivFieldRange::Of<int16_t>();

  Hiatus* hiatus_;
  KivCheckBox stretch_{1051};
  KivEditEVPUUnits startAdjust_{1006, kWord};
  KivEditEVPUUnits endAdjust_{1008, kWord};
  KivEditEVPUUnits clefEndAdjust_{1010, kWord};
  KivCheckBox neverSymbolsWithClef_{1011};
  KivCheckBox adjustCentered_{1012};
  KivCheckBox hideNumber_{1052};
  KivEditEVPUUnits numberHorizontal_{1016, kWord};
  KivEditEVPUUnitsNegative numberVertical_{1018, {-INT16_MAX, INT16_MAX}};  // shown the other way up
  KivEditNumber startNumberAt_{1020, kWord};
  KivEditEVPUUnits measureWidth_{1022, kWord};
  KivCheckBox expressionSingleBar_{1040};
  KivCheckBox expressionNonStandard_{1048};
  KivCheckBox expressionMultistaff_{1049};
  KivCheckBox useSymbols_{1025};
  KivEditNumber symbolThreshold_{1026, kWord};
  KivEditEVPUUnits symbolSpacing_{1028, kWord};
  KivEditEVPUUnits spacingThreeSymbols_{1030, kWord};
  KivEditEVPUUnits extraWidthPerSymbol_{1032, kWord};
  KivEditEVPUUnits extraWidthForClef_{1034, kWord};
  KivEditNumber clefSymbolCount_{1036, kWord};
  KivCheckBox deleteExisting_{1038};
  KivCheckBox forceCreateSaved_{1039};
  KivCheckBox ignoreHidden_{1045};
  KivCheckBox minimumWidth_{1044};
  KivCheckBox updateDocument_{1041};
};
