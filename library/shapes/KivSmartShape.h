// KivSmartShape: a smart shape (0x4F085378, keyed by its number): a slur, hairpin, trill, octave line,
// bracket, line, glissando, bend, tab slide, lyric hyphen or word extension, or custom line that runs from a
// start point to an end point of the music. Its ends name a staff and a measure and either an entry (a shape
// attached to entries) or a position in EDU in the staff's own time (a shape attached to measures).
//
// The host finds a shape through other records that the shape keeps in step with itself:
//   - a link in every measure it crosses (KivSmartShapeMeasSimple, "xMto"), which names, in a measure where
//     a middle piece of the shape begins a system, the centre shape holding that piece's adjustments
//     (KivCenterShape);
//   - for a shape attached to entries, a mark on its start and end entries (KivSmartShapeAssignSimple).
// A load reads the centre shapes with the record; a commit writes the record and moves the links and
// centre shapes to the shape's measures; a delete removes them with it; a relink makes them again. The
// score and each linked part may hold their own version of a shape: a commit in a part writes the part's
// record and the links in the score, and a change of direction (TypeWithOtherDirection) is carried into the
// versions of the other views.
//
// The endpoint mode says which system piece the geometry operations address: 0 the whole shape, 1 the first
// piece of a shape that crosses systems, 2 the last piece, 3 a middle piece (the current centre shape).
// Coordinates are the host's record coordinates (EVPU, signed 16-bit).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "library/notes/KivEntryPtr.h"
#include "library/shapes/KivCenterShape.h"
#include "library/shapes/KivShapeRecordWrappers.h"

class KivEnigmaCache;
class KivRegion;
class KivStaffSystem;

class KivRecordUndo;
class KivSmartShapeLinkIndex;
class KivSmartShapeMeasSimple;

class KivSmartShape : public KivSmartShapeBase {
 public:
  // Endpoint modes.
  static constexpr uint32_t kWholeShape = 0;
  static constexpr uint32_t kFirstPiece = 1;
  static constexpr uint32_t kLastPiece = 2;
  static constexpr uint32_t kMiddlePiece = 3;
  // Types with a meaning of their own to the library.
  static constexpr int16_t kCustomLineType = 29;
  static constexpr int16_t kLyricHyphen = 38;
  static constexpr int16_t kLyricExtension = 39;

  // Shape `number` of the current document, loaded with its centre shapes unless the number is -1 (a new
  // shape); a shape that doesn't load stays reset, not loaded.
  explicit KivSmartShape(int16_t number = -1);
  // The same, finding its links through an index kept by the operation (not owned; see
  // KivSmartShapeLinkIndex), which the shape keeps in step with the links it writes.
  KivSmartShape(int16_t number, KivSmartShapeLinkIndex* links);
  KivSmartShape(const KivSmartShape&) = default;
  KivSmartShape(KivSmartShape&&) = default;
  KivSmartShape& operator=(const KivSmartShape&) = default;
  KivSmartShape& operator=(KivSmartShape&&) = default;

  // The record protocol.
  // The record, then its centre shapes (LoadCenterShapes); a failed load resets the shape.
  uint16_t Load() override;
  uint16_t LoadNext() override;
  uint16_t LoadRecordOnly() override { return KivSmartShapeBase::Load(); }
  // Reads the shape again from its document, as Load (the endpoint mode and the middle piece stay).
  uint16_t Reload() {
    SetLoaded(0);
    return Load();
  }
  // Endpoint mode 3: commits the current centre shape, nothing else. Otherwise writes the record (in the
  // score, or in the current part), carries a change of direction into the other views, and with the score
  // current writes the links and centre shapes of the shape's measures (moving them when the measures
  // changed since the last load or commit). An emptied shape is deleted with its links instead.
  uint16_t Commit() override;
  // Commit for a shape loaded from the host and changed since, its record unwritten since the load:
  // `loaded` holds the record's bytes as loaded (KivRecordUndo::BytesOf right after the load), kept for a
  // refused write instead of a second read.
  uint16_t CommitLoaded(std::vector<uint8_t> loaded);
  // Removes the links and centre shapes (with the score current), also those of the measures only a part's
  // own version of the shape crosses, then the record.
  // Commit and Delete write as one: a refused write takes back every write before it (in every view), the
  // shape is left as before the call, and the answer is 0 with the error pending.
  uint16_t Delete() override;
  // With the score current: removes the links (also those only the parts' own versions needed, which the
  // relink takes away), deletes and creates the record again, writes the links and
  // the centre shapes as loaded again, and for a shape attached to entries its marks on the two entries.
  // As one: a refused write takes back every write before it (the parts' versions of the shape and its
  // centre shapes come back), 0 with the error pending.
  uint16_t Relink() override;
  // The same, every write kept in the caller's undo (which takes them back when it must); the shape's own
  // state is not put back.
  uint16_t RelinkInto(KivRecordUndo& undo);
  // Commit (of the whole shape, whatever the endpoint mode) and Delete with every write kept in the caller's
  // undo, in the same way.
  uint16_t CommitInto(KivRecordUndo& undo);
  uint16_t DeleteInto(KivRecordUndo& undo);
  uint16_t KeepsInciOnRelink() const override { return 1; }
  // Whether both the start staff and the end staff are in the current view.
  uint16_t IsVisibleInCurrentView() override;
  // The other shape's record with this shape's own ends (see the .cpp); "Input data is not a KivShape."
  // for another class.
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  // The base reset; the links written, the centre shapes, the computed direction, the overrides and the
  // change of direction are forgotten. The endpoint mode stays.
  void Reset(int16_t inci) override;
  // IsWithinFudgeFactor with no tolerance.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  // IsSame, and the same ends: staves, measures and positions, or for shapes attached to entries the same
  // entries of one document.
  uint16_t IsSameExact(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  // The custom line the shape is drawn with, with its own dependents.
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  // Brings the source's custom line into the current document and names it (see the .cpp).
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;

  // Whether the other shape stands for this one within a tolerance in EDU: the same type (and for shapes
  // attached to notes the same notes), a length within the tolerance, the same grace offsets at the ends,
  // and the same custom line (across documents: one that looks the same, through the cache). With a cache,
  // the other shape is read in the cache's document and part.
  uint16_t IsWithinFudgeFactor(const KivSmartShape& other, KivEnigmaCache* cache, int32_t fudge) const;

  // The links and centre shapes. Each needs the score current (Commit, Delete and Relink see to it).
  // Writes a link in every measure from the start to the end measure (and the measure's bit that says it
  // has smart shapes), and a centre shape where the link names one or the measure lies inside the shape;
  // with useStoredCenters a new centre shape keeps the number of the one loaded with the shape.
  // With an undo given, every write goes into it. A shape just created has no links yet: with created set
  // none is looked for (a measure's links are read one by one, so looking costs as many reads as the measure
  // holds shapes). A shape read in a part holds the part's version, which may start before the score's:
  // scoreStart, where the score's version starts (0: the record is the score's), takes no new centre shape,
  // nor does a measure before it, since a centre shape says that the shape only passes through its measure.
  uint16_t AssignToMeasures(uint16_t useStoredCenters, KivRecordUndo* undo = nullptr, bool created = false,
                            int16_t scoreStart = 0);
  // Removes the links and centre shapes of the measures last written: all of them, or those outside the
  // shape's measures (the links of its end measures then lose their centre shapes). A measure left without
  // links loses its bit. "Original measures are zero." when none were written.
  uint16_t DeleteFromMeasures(uint16_t allMeasures, uint16_t thisPartOnly, KivRecordUndo* undo = nullptr);
  // Reads the centre shapes that the links of the shape's measures name (in the score). Always 1.
  uint16_t LoadCenterShapes();
  // Makes sure the start and end entries carry the shape's mark; a new mark's entry frame is saved, so
  // that the entry's flag for the marks is stored with it. As one: a refused write takes back the mark made
  // before it (and stores its frame as it was), 0 with the error pending. The second form keeps every write
  // (the marks and the frames) in the caller's undo and leaves the taking back to it.
  uint16_t RelinkEntryMarks();
  uint16_t RelinkEntryMarks(KivRecordUndo& undo);

  // Regions. Puts the ends on a region's start and end points (shapes attached to measures only).
  uint16_t SetToRegion(const KivRegion& region);
  // The region the shape covers, in the staff list and document of a reference region; 0 when a staff of
  // the shape is not in that list.
  uint16_t GetTargetRegion(KivRegion& out, const KivRegion& reference) const;
  // Whether the shape lies within the region.
  uint16_t IsInRegion(const KivRegion& region) const;

  // Types.
  int16_t Type() const { return Record().type; }
  void SetType(int16_t type) { Record().type = type; }
  uint32_t Flags() const { return Record().flags; }
  // Whether flag bit 30 or 28 attaches the ends to entries.
  bool HasEntryFlags() const;
  // Whether the ends name entries: the flags, or a lyric type (38, 39).
  bool IsEntryAttached() const;
  // 1 above, 2 below, 0 none, by type; types 15, 16 and 42 take it from where the host drew them.
  uint32_t Direction() const;
  // The type of the other direction; the type itself for a type without one.
  int16_t TypeWithOtherDirection() const;
  // The flag bits of the shape's direction (kShapeAdjustAbove, kShapeAdjustBelow or none).
  uint16_t DirectionBits() const;

  // The ends. The entries of a shape attached to entries, in the shape's document; otherwise (or when not
  // found) an empty pointer.
  KivEntryPtr StartEntry() const;
  KivEntryPtr EndEntry() const;
  uint32_t StartEntryNumber() const { return Record().start; }
  uint32_t EndEntryNumber() const { return Record().end; }
  // An end's position in EDU on the measure's own time line (as the score counts it): for shapes attached
  // to entries the entry's elapsed time; else the stored position, which hosts after 0x11000000 keep in the
  // staff's own time.
  int32_t GetStartPosFromStaffTime() const;
  int32_t GetEndPosFromStaffTime() const;
  // Stores an end's position given on the measure's time line (nothing for shapes attached to entries).
  void SetStartPosToStaffTime(int32_t position);
  void SetEndPosToStaffTime(int32_t position);
  // Stores an end's position given in the staff's own time (nothing for shapes attached to entries).
  void SetStartPosFromStaffTime(int32_t position);
  void SetEndPosFromStaffTime(int32_t position);
  // Stores an end's position given in the own time of another staff at the end's measure (a position carried
  // from a shape on that staff): taken into this shape's time with one rounding, a staff of the same time
  // keeping it as it is (nothing for shapes attached to entries).
  void SetStartPosFromStaffTimeOf(int32_t position, int16_t staff);
  void SetEndPosFromStaffTimeOf(int32_t position, int16_t staff);
  // An end's position in the staff's own time: for shapes attached to entries the entry's elapsed time in
  // its frame (the start: 0 without an entry; the end: the end of the measure on staff 0).
  int32_t GetStartPosForStaff() const;
  int32_t GetEndPosForStaff() const;
  // The shape's length in EDU, in the shape's document.
  int32_t SpanEDU() const;

  // The system pieces (endpoint mode) and the geometry of the addressed piece.
  uint32_t EndpointMode() const { return endpointMode_; }
  void SetEndpointMode(uint32_t mode) { endpointMode_ = mode; }
  KivCenterShape& CurrentCenterShape() { return center_; }
  const KivCenterShape& CurrentCenterShape() const { return center_; }
  int16_t StartYForSegment() const;
  void SetStartXForSegment(int16_t x) { SetXForSegment(true, x); }
  void SetStartYForSegment(int16_t y);
  void SetEndXForSegment(int16_t x) { SetXForSegment(false, x); }
  void SetEndYForSegment(int16_t y);
  // All four coordinates of the addressed piece, the y values from the staff's top line.
  void SetEndpointOffsets(int16_t startX, int16_t startY, int16_t endX, int16_t endY);
  // Whether the start (end) of the addressed piece was placed: for the ends of the whole shape, that its
  // adjustment carries the default attachment and the shape's direction; else that its record is in use.
  uint16_t StartIsAdjusted() const { return IsAdjusted(true); }
  uint16_t EndIsAdjusted() const { return IsAdjusted(false); }
  // The attachment code the host gives an end of a shape attached to notes by default (0 for others).
  uint16_t StartAttachFlags() const { return AttachFlags(true); }
  uint16_t EndAttachFlags() const { return AttachFlags(false); }
  // Alternative start and end y of an end not adjusted, while the override flag is set: the default
  // offsets' y values (ComputeDefaultOffsets sets them with their x values and the flag).
  void SetYOverrides(uint16_t startY, uint16_t endY, uint16_t on) {
    defaults_.startDy = static_cast<int16_t>(startY);
    defaults_.endDy = static_cast<int16_t>(endY);
    defaults_.computed = on;
  }

  // The middle piece that begins in a system strictly inside the shape's span: the system's first measure
  // must lie after the start measure and its last before the end measure, and the shape's link there must
  // name a centre shape ("No center shape in system %d", "No center shape record for measure %d": 29999);
  // the centre shape is loaded (29998 when it can't be) and the endpoint mode becomes 3. On failure nothing
  // changes.
  void SetMiddlePart(const KivStaffSystem& system);
  // The system of the middle piece last set (SetMiddlePart).
  uint16_t MiddleSystem() const { return middleSystem_; }
  // Whether the shape's start and end lie in different staff systems of the current view (0 when the start
  // measure's system can't be loaded; 29998 when the end measure's can't).
  uint16_t SpansStaffSystems() const;
  // Whether the two ends may stand at different heights: always for shapes attached to entries, the lyric
  // shapes and slurs and curves; never for octave lines and trills, nor for a custom line whose definition
  // keeps it level (bit 0 of its flags); otherwise unless flag bit 10 keeps the ends level.
  uint16_t CanSlant() const;
  // Moves the addressed piece up (or down) by delta, both ends, keeping what the other pieces hold.
  void ShiftVertical(int16_t delta);
  // Makes a new shape of the type: the type, and for the slurs below and above (0, 1) a shape attached to
  // measures whose two ends are placed as the host places a new one (flags 0x20008201, both ends' flag words
  // 0x4000).
  void InitializeForType(int16_t type);

  // The offsets the host gives an end attached to an entry (or to one of its notes: noteId not 0) by
  // attachment kind (0-7, 12, 13), from where the host drew the entry and the shape's end at it. 0 (dx and
  // dy untouched) for a shape not attached to notes, a rest, metrics the host doesn't give (or gives with a
  // scale of 0 or less), another kind, a note the metrics don't list, or an end the metrics don't show.
  uint16_t DefaultEndpointOffset(const KivEntryPtr& entry, uint16_t noteId, uint16_t kind, int16_t& dx,
                                 int16_t& dy) const;
  // Computes both ends' default offsets once (DefaultsComputed), for a whole shape attached to notes on
  // one system (not a bend, not flag bit 28, not a lyric shape); otherwise, or when either end has none, the
  // four offsets are 0 and not computed.
  void ComputeDefaultOffsets();
  // Unless both ends are adjusted: ComputeDefaultOffsets; with write, computed offsets are written into the
  // addressed piece with the ends' default flag words, as the host would place them.
  void ApplyDefaultOffsets(uint16_t write);
  uint16_t DefaultsComputed() const { return defaults_.computed; }
  int16_t DefaultStartDx() const { return defaults_.startDx; }
  int16_t DefaultStartDy() const { return defaults_.startDy; }
  int16_t DefaultEndDx() const { return defaults_.endDx; }
  int16_t DefaultEndDy() const { return defaults_.endDy; }
  // The flag word of an end placed by default: its attachment code, the direction bits and the in-use bit.
  uint16_t DefaultStartFlags() const {
    return static_cast<uint16_t>(StartAttachFlags() | DirectionBits() | kShapeAdjustInUse);
  }
  uint16_t DefaultEndFlags() const {
    return static_cast<uint16_t>(EndAttachFlags() | DirectionBits() | kShapeAdjustInUse);
  }
  // Stores the y of the addressed piece's start: in the start adjustment (the first piece's end keeping its
  // place), the end break adjustment (relative to the end) or the middle record (taken into use).
  void StoreStartY(int16_t y);
  // The y of the addressed piece's end, as it would be drawn (a default offset of an end not adjusted).
  int16_t EndYForSegment() const;
  // The x of the addressed piece's start and end likewise: the start and end adjustments (or an end's
  // default offset), the break adjustments, or the middle record (0 while it is not in use).
  int16_t StartXForSegment() const;
  int16_t EndXForSegment() const;

  // The state the record protocol keeps.
  int16_t AssignedStartMeasure() const { return assignedStart_; }
  int16_t AssignedEndMeasure() const { return assignedEnd_; }
  uint16_t DirectionChanged() const { return directionChanged_; }
  void SetDirectionChanged(uint16_t changed) { directionChanged_ = changed; }
  // The centre shapes as loaded, by measure.
  const std::map<int16_t, KivCenterShape>& CenterShapes() const { return centers_; }

 private:
  // Writes the record by the plain rule (create, save, or delete when empty) in the current view.
  uint16_t CommitRecord() { return KivSmartShapeBase::Commit(); }
  // Carries a change of direction into the versions of the shape in the other views (writes kept in the
  // undo when there is one).
  uint16_t CommitDirectionInViews(int16_t currentPart, KivRecordUndo* undo = nullptr);
  // The writes of a commit, kept in the undo.
  uint16_t CommitKept(KivRecordUndo& undo) override;
  // CommitKept, the record's stored bytes read first (`loaded` none) or given.
  uint16_t CommitKeptWith(KivRecordUndo& undo, const std::vector<uint8_t>* loaded);
  // Runs writes with an undo of their own: a refusal takes them back and leaves the shape as before.
  template <typename Write>
  uint16_t AsOne(Write write);
  // Delete's writes: the links and centre shapes (with the score current), then the record, kept in the undo.
  uint16_t DeleteKeptIn(KivRecordUndo& undo);
  // Widens the measures last written to those the other versions of the shape cross (the score's, and the
  // parts' own): the score keeps their links too, and they go with the shape's (Delete, Relink). A version the host holds but won't give
  // is an error (0, pending). Nothing to widen while none were written.
  uint16_t TakeInOtherViewsMeasures();
  // For the links of a shape read in the view `part`: where the score's version of the shape starts when
  // the view is a part (0 in the score, or when the score holds no version), read with the score current
  // (AssignToMeasures' scoreStart). A version the host holds but won't give is an error (0, pending).
  uint16_t ScoreVersionStart(int16_t part, int16_t& start) const;
  // The direction of types 15, 16 and 42, from where the host drew the shape at its two entries.
  uint32_t DirectionFromEntries() const;
  // A stored position of an end on the measure's time line, and back.
  int32_t StoredToMeasureTime(uint32_t stored, int16_t measure, int16_t staff) const;
  uint32_t MeasureToStoredTime(int32_t position, int16_t measure, int16_t staff) const;
  // The y of the staff's top line relative to where the record's y values count from (custom staff lines).
  int16_t VerticalBase() const;
  // One end of the addressed piece (the start, or the end).
  void SetXForSegment(bool start, int16_t x);
  uint16_t IsAdjusted(bool start) const;
  uint16_t AttachFlags(bool start) const;
  // Takes an adjustment into use: an unused one gets the in-use bit and the shape's direction bits.
  void TakeIntoUse(EDTSmartShapeAdjust& adjust) const;
  // A y of the middle piece; a record taken into use starts at x 0.
  void SetCentreY(EDTSmartShapeAdjust& centre, int16_t y) const;
  int16_t EndYOfShape() const;
  // Staff time and the measure's time line, by the durations of the measure on staff 0 and on the staff
  // (rescaled only when they differ, neither is 0 or less and the value is not 0).
  int32_t StaffToGlobal(int32_t value, int16_t measure, int16_t staff) const;
  // A position in the time of staff `from` at the measure, as this shape stores it for an end on `own`.
  uint32_t StoredFromStaffTimeOf(int32_t value, int16_t measure, int16_t from, int16_t own) const;
  int32_t GlobalToStaff(int32_t value, int16_t measure, int16_t staff) const;

  int16_t assignedStart_ = 0;
  int16_t assignedEnd_ = 0;
  uint32_t endpointMode_ = kWholeShape;
  KivCenterShape center_;
  mutable uint32_t cachedDirection_ = 0;
  // The default offsets of the two ends (ComputeDefaultOffsets), valid while computed is set.
  struct DefaultOffsets {
    int16_t startDx = 0;
    int16_t startDy = 0;
    int16_t endDx = 0;
    int16_t endDy = 0;
    uint16_t computed = 0;
  };
  DefaultOffsets defaults_;
  uint16_t middleSystem_ = 0;
  uint16_t directionChanged_ = 0;
  std::map<int16_t, KivCenterShape> centers_;
  // The measures whose link was read at the last load or written since: a link that can't be found there
  // again can't be read (the host failed), which is an error, not a missing link.
  std::set<int16_t> linked_;
  KivSmartShapeLinkIndex* linkIndex_ = nullptr;
  // The measure's link of this shape (link made for the measure): through the index when there is one,
  // else sought from its first link on.
  uint16_t FindLink(KivSmartShapeMeasSimple& link) const;
};
