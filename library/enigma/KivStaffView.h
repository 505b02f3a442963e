// The views of a document: the score (part 0) and its linked parts, each described by a part-definition
// record ("Dpto", cmper1 = the part id). A view names a document and a part together; every operation that
// reads or writes another part or document remembers the view current at its start (KivRememberedView),
// switches, works, and makes the remembered view current again on every path that returns.
#pragma once

#include <cstdint>
#include <map>

#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivRecordWrappers.h"

class KivRecordUndo;
class KivText;

// How a staff of one view is matched to a staff of another: by the staff's automatic name, by its slot
// (its place in the view's staff order), or as the same staff id.
enum enumInstMatchOption : int16_t {
  kInstMatchByName = 0,
  kInstMatchBySlot = 1,
  kInstMatchSameStaff = 2,
};

// Source staff ids ordered as signed 16-bit numbers.
struct KivStaffIdOrder {
  bool operator()(uint16_t a, uint16_t b) const { return static_cast<int16_t>(a) < static_cast<int16_t>(b); }
};
// A staff map: source staff id -> staff id in the target view (MapStaves fills the values).
using KivStaffMap = std::map<uint16_t, uint16_t, KivStaffIdOrder>;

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

  // Whether two views name the same document and part.
  bool IsSameView(const KivStaffView& other) const {
    return DocumentId() == other.DocumentId() && PartId() == other.PartId();
  }

  // The staff of this (the target) view that stands for `staff` of the source view: the staff itself when
  // the two views are one; with a slot given, the staff at that slot of the view current at the call;
  // otherwise the staff whose automatic name equals the source staff's, tried first at the source staff's
  // slot and then slot by slot. 0 when none matches. The view current at the call stays current.
  uint16_t MapStaff(const KivStaffView& source, uint16_t staff, uint16_t slot) const;
  // Maps every source staff of the map (in ascending order) into this view by the option (by slot whatever
  // the option between two parts of one document; under kInstMatchBySlot each value holds the source
  // staff's slot). Stops at the first staff without a match or whose match has no slot in the view current
  // at the call: a KivStaffMappingError (29984) is left pending and the answer is false; the later entries
  // keep their values. True when every staff mapped (an empty map included). Both are defined with the
  // staves whose names they compare (measures/KivStaffViewStaves.cpp).
  bool MapStaves(KivStaffMap& map, const KivStaffView& source, enumInstMatchOption option) const;

  // The view's name as plain text, every caret command in its plain form: on hosts before 0x12050000 the
  // text block the view's record names, read in the view's document; else, and when the view names none, the
  // host's name of the part. A named block that doesn't load gives the host's name, or with
  // `hostNameWhenBlockMissing` 0 an empty name.
  KivVarStringUtf16 NameText(uint16_t hostNameWhenBlockMissing = 1) const;
  // Writes the name into the view's name text block, in the current document: the block the record names,
  // else a new one whose number the view's record takes (and is committed with). `block` is the wrapper of
  // the block, and every write is kept in `undo`: both must outlive the undo. 0 with an error pending when
  // the view isn't loaded ("Cannot save name if Part isn't loaded.") or a write is refused. Both are defined
  // with the text blocks (measures/KivStaffViewNameText.cpp).
  uint16_t SetAndCommitName(const char16_t* name, KivText& block, KivRecordUndo& undo);

 protected:
  explicit KivStaffView(int16_t part);
  // One step of the walk over the parts (MoveToNextPart, KivPartView::LoadNext): the next part id, or
  // kPartWalkEnded (the host wrapped around or has no next part) or kPartWalkByRecords (the host has no part
  // walk of its own).
  static constexpr int32_t kPartWalkEnded = -1;
  static constexpr int32_t kPartWalkByRecords = -2;
  int32_t NextPartId() const;
};

// Where a command works: a document and, when the part is given, a part.
struct KivDocumentPart {
  uint16_t document;
  uint16_t part;
  uint16_t partGiven;
};

// Makes the document current (when it differs) and, with the part given, the part (when it differs).
void MakeDocumentPartCurrent(const KivDocumentPart& location);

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
