/*
 * Switches the host between a document's score and its parts and walks through them, keeping the
 * walk's place in the view's own part id, which is -1 both before the start and after the end.
 */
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
  // Compared only after the document switch, since the current part must be the one that goes with
  // the document now current.
  if (FX_GetCurrentPartID() != PartId()) FX_SetCurrentPartID(PartId());
}

int32_t KivStaffView::NextPartId() const {
  const int16_t next = FX_GetNextPartID(Cmper1());
  if (next < 0) return kPartWalkByRecords;
  // Wrapped around (or no next part at all): the walk has ended.
  if (next <= PartId()) return kPartWalkEnded;
  return next;
}

bool KivStaffView::MoveToNextPart() {
  if (PartId() == -1) {
    SetCmper1(0);
    Reset(0);
    Load();
    return true;
  }
  const int32_t next = NextPartId();
  if (next == kPartWalkByRecords) return KivEnigmaData::LoadNext() != 0;
  if (next == kPartWalkEnded) {
    // Back at -1, so one more call would begin the walk again at the score.
    SetCmper1(-1);
    Reset(-1);
    return false;
  }
  SetCmper1(static_cast<int16_t>(next));
  Reset(0);
  Load();
  return true;
}

void MakeDocumentPartCurrent(const KivDocumentPart& location) {
  if (FX_GetCurrentEnigmaDocument() != location.document) FX_SetCurrentEnigmaDocument(location.document);
  // The signed cast lets a stored 65535 match a current part of -1; uncast, the two would compare
  // unequal.
  if (location.partGiven && FX_GetCurrentPartID() != static_cast<int16_t>(location.part))
    FX_SetCurrentPartID(static_cast<int16_t>(location.part));
}

uint16_t KivScoreView::LoadNext() {
  Reset(-1);
  return 0;
}

void KivSwitchToScore() {
  KivScoreView().MakeCurrent();
}
