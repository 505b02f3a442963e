// KivSmartShapeAssign: a smart shape's mark on an entry ("xEde"; entry bit 0x20 of the second flag word)
// with the shape it names (KivSmartShape) carried along: loading the mark loads the shape, committing it
// commits the shape and marks the shape's end entry, deleting it deletes the shape and both marks, and a
// copy onto another entry (in this or another document) rebuilds the shape between the entries that stand
// for its two ends there. KivSmartShapeLyricAssign is the same for a shape that starts on a lyric syllable
// ("xLde", which carries no entry bit).
//
// A mark is its shape's start mark when the shape starts at the mark's entry, else its end mark. The copy
// engine copies start marks only (the end mark comes with its start), of shapes that lie in the entry
// pointer's region and are neither lyric hyphens, word extensions nor shapes with flag bit 28; a clear and a
// relink leave the other marks alone. Those rules read the region the entry pointer names (KivEntryPtr::
// Region): an entry pointer without one is an error ("Entry has no region.").
//
// With shape required, a mark whose shape can't be loaded is an error (a target); without, the mark is
// taken as one whose shape is missing (a source).
#pragma once

#include <cstdint>

#include "library/notes/KivEntryRecordWrappers.h"
#include "library/shapes/KivSmartShape.h"

class KivSmartShapeAssign : public KivSmartShapeAssignBase {
 public:
  static constexpr uint32_t kLyricTag = KivTag("xLde");

  // The entry's mark at inci, not loaded; its shape not loaded (number -1).
  explicit KivSmartShapeAssign(const KivEntryPtr& entry = KivEntryPtr(), uint16_t shapeRequired = 1,
                               int16_t inci = -1);

  // The mark, then its shape: from the entry pointer's copy cache when it has one, else from the entry's
  // document. A required shape that doesn't load leaves 29998 pending and the mark not loaded.
  uint16_t Load() override;
  // The mark at inci and its shape.
  uint16_t Load(int16_t inci);
  // The shape (created when new), the mark (which then names it), and the end entry's bit 0x20 when its
  // mark is an "xEde": in `frame` when the end entry lies in it (the caller saves it), else in the end
  // entry's own frame, saved here. As one (KivEntryDetail::WriteAsOne): a write the host refuses part-way
  // answers 0 with the error pending, every write before it taken back (the shape, its links, both marks,
  // the end entry's frame) and `frame`'s entries in memory as they were; with an undo attached the writes
  // are kept in it and the taking back is the caller's.
  uint16_t Commit(KivEntryPtr& frame) override;
  // The shape (its links and record), then its mark on this entry and on its end entry (whose frame is
  // saved unless it is `frame`'s). As one, as Commit: a refusal gives back the shape, its links and its
  // marks as they were.
  uint16_t Delete(KivEntryPtr& frame) override;
  // This mark made again at the end of the entry's marks as every relinked detail is, and the shape
  // relinked (record, links and marks), every write kept in the undo (Relink: as one, a refusal leaves the
  // marks and the shape as they were, 0 with the error pending).
  uint16_t RelinkKept(KivRecordUndo& undo) override;
  // Both start marks or both end marks, of shapes that are the same (across documents through the other's
  // copy cache).
  uint16_t IsSame(const KivEntryDetail& other) const override;
  // The other mark's shape; a new mark's shape is placed between the entries that stand for the source
  // shape's ends from this mark's entry on (see the .cpp).
  uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keep) override;
  // The mark's data and inci; the shape reset (number -1).
  void Clear(int16_t inci) override;
  // Saves the mark (not the shape); "Attempted to Save with wrong Shape ID." when the mark names another
  // shape than the one held.
  uint16_t Save() override;
  // Creates the mark on this entry and the same mark on the shape's end entry.
  uint16_t Create() override;
  // Read back with its shape, whose end entry the mark's end is made on.
  uint16_t ReadsBackCreated() const override { return 1; }
  // A mark at inci 0 under "xEde" (none under the lyric tag).
  uint16_t HasAnyRecord() override;
  // The mark; for a start mark also every mark of the end entry under the end-mark tag.
  uint16_t CacheRecord(KivEnigmaCache& cache) override;
  // The source shape's custom line, for a copy into another document or part.
  uint16_t CopyDependentStructs(const KivEntryDetail& source, KivEnigmaCache& cache,
                                uint16_t forceNew) override;
  uint16_t SkipAsSource() const override;
  uint16_t SkipAsTarget() const override { return IsShapeInEntryRegion() ? 0 : 1; }
  // The copy never takes lyric hyphens, word extensions and shapes with flag bit 28: a clear and a relink
  // leave them as they are too.
  uint16_t KeepOnClear() const override;
  uint16_t KeepOnRelink() const override { return KeepOnClear(); }
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;

  // Whether the shape lies in the region of the mark's entry pointer (0 for a loaded mark whose shape
  // isn't).
  uint16_t IsShapeInEntryRegion() const;
  // Whether the shape starts at the mark's entry.
  bool IsStartMark() const;
  // The tag of the shape's mark on its end entry: "xEde" for a word extension, else the tag in use.
  uint32_t EndMarkTag();

  // A lyric hyphen, a word extension, or a shape with flag bit 28.
  bool IsLyricOrFlagged() const;

  KivSmartShape& Shape() { return shape_; }
  const KivSmartShape& Shape() const { return shape_; }
  uint16_t ShapeRequired() const { return shapeRequired_; }
  uint16_t Measure() const { return measure_; }

 private:
  // Commit's and Delete's writes, each kept in the undo.
  uint16_t CommitInto(KivEntryPtr& frame, KivRecordUndo& undo);
  uint16_t DeleteInto(KivEntryPtr& frame, KivRecordUndo& undo);

  uint16_t shapeRequired_;
  uint16_t measure_;
  KivSmartShape shape_;
};

class KivSmartShapeLyricAssign : public KivSmartShapeAssign {
 public:
  explicit KivSmartShapeLyricAssign(const KivEntryPtr& entry = KivEntryPtr(), uint16_t shapeRequired = 1,
                                    int16_t inci = -1);
};
