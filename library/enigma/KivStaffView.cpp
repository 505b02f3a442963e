#include "library/enigma/KivStaffView.h"

#include "library/base/KivFx.h"

KivStaffView::KivStaffView() : KivStaffView(FX_GetCurrentPartID()) {}

KivStaffView::KivStaffView(int16_t part) : KivStaffViewBase(part, 0) {}

uint16_t KivStaffView::Load() {
  if (KivEnigmaData::Load()) return 1;
  if (PartId() != 0) return 0;
  SetLoaded(1);
  return 1;
}

void KivStaffView::MakeCurrent() const {
  if (FX_GetCurrentEnigmaDocument() != DocumentId()) FX_SetCurrentEnigmaDocument(DocumentId());
  if (FX_GetCurrentPartID() != PartId()) FX_SetCurrentPartID(PartId());
}

bool KivStaffView::MoveToNextPart() {
  if (PartId() == -1) {
    SetCmper1(0);
    Reset(0);
    Load();
    return true;
  }
  const int16_t next = FX_GetNextPartID(Cmper1());
  if (next < 0) return KivEnigmaData::LoadNext() != 0;  // a host without parts of its own: the records' order
  if (next <= PartId()) {
    // Wrapped around (or no next part at all): the walk has ended.
    SetCmper1(-1);
    Reset(-1);
    return false;
  }
  SetCmper1(next);
  Reset(0);
  Load();
  return true;
}

uint16_t KivScoreView::LoadNext() {
  Reset(-1);
  return 0;
}

void KivSwitchToScore() {
  KivScoreView().MakeCurrent();
}
