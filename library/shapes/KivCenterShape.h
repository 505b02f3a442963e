// KivCenterShape: the adjustments of one middle piece of a smart shape (0x44034378, keyed by the shape's
// number and the centre shape's number, which the host gives when the record is created with number 0xFFFF).
// A smart shape that crosses several systems has one per measure where a middle piece begins a system; the
// measure's link to the shape (KivSmartShapeMeasSimple) names it.
//
// The score and each linked part may hold their own version of a centre shape. The object remembers the part
// it was read in: a part that holds no version of its own reads the score's (part id 0 then), and a commit
// writes where the record was read and then into the current part. Unless told to delete in this part only,
// a delete removes the record from the score and from every part.
#pragma once

#include <cstdint>

#include "library/shapes/KivShapeRecordWrappers.h"

class KivRecordUndo;

class KivCenterShape : public KivCenterShapeBase {
 public:
  // The number a centre shape has before the host numbered it (and the number of a shape's own one).
  static constexpr int16_t kUnnumbered = -1;

  // Centre shape `number` of smart shape `shape` in the current document and part, not loaded.
  explicit KivCenterShape(int16_t shape = -1, int16_t number = kUnnumbered, uint16_t thisPartOnly = 0);

  // Reads the record in the current part; when a part is current and has none, in the score.
  uint16_t Load() override;
  // Commits in the part the record was read in, then (when that is another) in the current part too; a
  // refused write leaves both as they were, 0 with the error pending.
  uint16_t Commit() override;
  // Deletes the record, and unless told otherwise the same record in the score and every part (DeleteKept);
  // a refused delete brings back those deleted before it, 0 with the error pending.
  uint16_t Delete() override;
  // The same with every record read before it goes and its delete kept in the undo (the parts' own versions,
  // which the delete takes with the record, kept too: the undo gives them back); 0, with the error pending,
  // when a read or a delete is refused. A view without a version of the record has nothing to delete.
  uint16_t DeleteKept(KivRecordUndo& undo) override;
  // The other centre shape's record and part; "Input data is not a KivCenterShape." for another class.
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  // The base reset; the part is the current part again.
  void Reset(int16_t inci) override;
  // A relink recreates the record under its own number.
  uint16_t KeepsInciOnRelink() const override { return 1; }

  int16_t PartId() const { return partId_; }
  void SetPartId(int16_t part) { partId_ = part; }
  uint16_t DeletesInThisPartOnly() const { return thisPartOnly_; }
  void SetDeletesInThisPartOnly(uint16_t only) { thisPartOnly_ = only; }

  EDTSmartShapeAdjust& StartAdjust() { return Record().startAdjust; }
  const EDTSmartShapeAdjust& StartAdjust() const { return Record().startAdjust; }
  EDTSmartShapeAdjust& EndAdjust() { return Record().endAdjust; }
  const EDTSmartShapeAdjust& EndAdjust() const { return Record().endAdjust; }

 private:
  // Keeps in the undo, as saved, each own version that a view other than the current one holds of the
  // record (one that differs from the score's), before the delete takes them with it. 0 with the load
  // error pending when a view holds the record but doesn't give it.
  uint16_t KeepOtherViews(KivRecordUndo& undo);

  int16_t partId_ = 0;
  uint16_t thisPartOnly_ = 0;
};
