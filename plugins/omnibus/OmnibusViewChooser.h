// OmnibusViewChooser: one side (source or target) of the copy windows: a pop-up of the open documents and
// one of the score and parts of the chosen document, refilled when the document changes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "library/framework/KivEditNumber.h"
#include "library/framework/KivPopupDocList.h"
#include "library/framework/KivPopupPartList.h"
#include "library/layout/KivPartView.h"

class OmnibusViewChooser {
 public:
  OmnibusViewChooser(uint16_t documentControl, uint16_t partControl)
      : document_(documentControl), part_(partControl) {}

  // Binds both pop-ups and lists the open documents, choosing the remembered one. With `listed`, the open
  // documents are those the other side's pop-up lists (filled in the same message: they can't have
  // changed since), not asked of the host again.
  void Initialize(HWND window, uint16_t document, int16_t part, OmnibusViewChooser* listed = nullptr);
  // Refills the part pop-up when the chosen document is not the one it was filled for (choosing the
  // remembered part when the remembered document is chosen, else the score); answers the chosen view.
  KivPartView Refresh();
  // Lists the open documents again, keeping the chosen one while it is open (`listed` as above).
  void RefillDocuments(OmnibusViewChooser* listed = nullptr);
  // The chosen view, document and part: as the pop-ups were filled or read in this message (see Settle),
  // else read from them.
  KivPartView ChosenView();
  uint16_t ChosenDocument() { return known_ ? knownDocument_ : document_.SelectedDocument(); }
  int16_t ChosenPart();
  // The message that filled or read the pop-ups ends: the user may choose in them before the next, which
  // then reads them.
  void Settle() { known_ = false; }
  bool Holds(uint16_t controlId) const {
    return controlId == document_.ControlId() || controlId == part_.ControlId();
  }

 private:
  // Fills the document pop-up from the other side's entries and chooses the document (else the first).
  void CopyDocuments(OmnibusViewChooser& listed, uint16_t document);
  // The document and part the pop-ups show as this message chose them.
  void Know(uint16_t document, int16_t part) {
    known_ = true;
    knownDocument_ = document;
    knownPart_ = part;
  }

  KivPopupDocList document_;
  KivPopupPartList part_;
  bool known_ = false;
  uint16_t knownDocument_ = 0;
  int16_t knownPart_ = 0;
  uint16_t rememberedDocument_ = 0;
  int16_t rememberedPart_ = 0;
  uint16_t filledFor_ = 0;
};

// Lowers each box's number to `count` where it is above (count above 0), else sets them to 1, 1, 0.
void OmnibusClampToCount(std::initializer_list<KivEditNumber*> boxes, int32_t count);
// Shows "1 - count" in a text item.
void OmnibusShowRange(HWND window, uint16_t controlId, int32_t count);
