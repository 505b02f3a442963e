// The views of a document: the score (part 0) and its linked parts, each described by a part-definition
// record ("Dpto", cmper1 = the part id). A view names a document and a part together; every operation that
// reads or writes another part or document remembers the view current at its start (KivRememberedView),
// switches, works, and makes the remembered view current again on every path that returns.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordWrappers.h"

class KivStaffView : public KivStaffViewBase {
 public:
  // The current document and part; not loaded.
  KivStaffView();

  // The base load; the score (part 0) counts as loaded even when the host has no record of it.
  uint16_t Load() override;
  // Views are never created by the library.
  uint16_t Create() override { return 0; }

  int16_t PartId() const { return static_cast<int16_t>(Cmper1()); }
  // Makes the view's document current, then its part, each only when it differs.
  void MakeCurrent() const;

  // One step of a walk over the parts of the current document, from the score (part 0) through every
  // linked part in the host's order (FX_GetNextPartID; a host without it walks the part records instead).
  // A part id of -1 starts the walk at the score. Answers false once the walk has ended: the host's next
  // part is not above this one (it wrapped around, or there is no next part), or no record follows. Along
  // the walk, a part whose record doesn't load is passed with the view not loaded.
  bool MoveToNextPart();

 protected:
  explicit KivStaffView(int16_t part);
};

// The score of the document current at construction.
class KivScoreView : public KivStaffView {
 public:
  KivScoreView() : KivStaffView(0) {}
  // A score view has no next view.
  uint16_t LoadNext() override;
};

// The view current at construction, made current again when this object goes (and by Restore).
class KivRememberedView {
 public:
  KivRememberedView() = default;
  KivRememberedView(const KivRememberedView&) = delete;
  KivRememberedView& operator=(const KivRememberedView&) = delete;
  ~KivRememberedView() { view_.MakeCurrent(); }

  void Restore() const { view_.MakeCurrent(); }
  const KivStaffView& View() const { return view_; }
  uint16_t DocumentId() const { return view_.DocumentId(); }
  int16_t PartId() const { return view_.PartId(); }
  // Whether the remembered view is the score (a part id below 1: 0, or -1 from a host without parts).
  bool IsScore() const { return view_.PartId() < 1; }

 private:
  KivStaffView view_;
};

// Makes the score of the current document current.
void KivSwitchToScore();
