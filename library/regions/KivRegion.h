// KivRegion: a region of the music that a command works on: a range of staves (slots of a staff list) and a
// range of time from a start measure and position to an end measure and position, kept in the host's own
// region record (EREGION) and tied to a document and part. It maps slots to staves, measures how much time
// it covers in each measure, brings end points that lie outside their measure into the measure that holds
// them, moves onto a target (for copies) and makes itself the host's selection.
//
// Every operation that asks the host about slots, staves or durations makes the region's document current
// for the call and the earlier document current again before it returns.
//
// Walks: ForEachEntry hands every entry inside the region's bounds (on the score's time line) to a callback
// and saves each frame the callback changed; ForEachEntryWithBounds gathers the rectangle of the entries a
// filter selects. The region can also keep the frames of its cells (CacheFrames) for a cursor that moves
// over them (GetCursorFrame, FindEntryAtOffset).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "library/base/KivException.h"
#include "library/base/KivVarLenStruct.h"
#include "library/enigma/KivDoc.h"
#include "library/host/KivHostRecords.h"
#include "library/notes/KivEntryPtr.h"

class KivEnigmaCache;
class KivMeasOther;
class KivNoteSpacing;

class KivRegion : public EREGION, public KivDoc {
 public:
  // The end position that reaches the end of its measure.
  static constexpr int32_t kToMeasureEnd = 0x7FFFFFFF;

  // A range of time: start measure and position, end measure and position.
  struct Range {
    uint16_t startMeasure;
    int32_t startPosition;
    uint16_t endMeasure;
    int32_t endPosition;
  };
  // One end of a region: the first or the last four fields of EREGION.
  struct Endpoint {
    uint16_t list;
    uint16_t slot;
    uint16_t measure;
    int32_t position;
  };
  // Where MoveToTarget puts a region.
  struct Target {
    uint16_t document;
    uint16_t list;
    uint16_t firstSlot;
    uint16_t measure;
  };

  // An empty region of the current document and part.
  KivRegion();
  // One whole measure on one staff; staff 0 (or a staff missing from the document's staff list): every
  // slot. The cursor is set on the measure's first slot.
  KivRegion(uint16_t staff, uint16_t measure);
  // One position of one measure on one staff of a staff list.
  KivRegion(uint16_t staff, uint16_t staffList, uint16_t measure, int32_t position);
  // Copies and assignment take the region without its caches.
  KivRegion(const KivRegion& other);
  KivRegion& operator=(const KivRegion& other);
  virtual ~KivRegion();

  // The number of the staff system (of the region's document) that holds the region's start measure; 0
  // when none.
  uint16_t StartSystem() const;
  // Widens the region to whole systems: from the first measure of its start system (position 0) to the
  // last measure of the system of its end measure (to the measure's end). The systems are found in the
  // region's document and loaded in the document current at the call. Answers 1.
  uint16_t ExtendToWholeSystems();

  // Whole measures and systems inserted and deleted through the host, with the repairs of what the host
  // leaves naming the old measure numbers: bookmarks, the targets of repeats, measure-number regions, the
  // widths and beat charts that linked parts keep for themselves and, for systems, frozen systems, the
  // systems' layout and their baselines. Each works on a copy of the region (this one never changes), in the
  // region's document, and leaves the current document and part as it found them. 1 on success.
  //   InsertMeasures: `count` measures before the start measure, or after the end measure with `after`.
  //   DeleteMeasures: the start measure to the end measure.
  //   InsertSystems: `systems` new systems of `measuresPerSystem` measures each, frozen, before the
  //     systems that hold the region (after them with `after`), laid out like the system before the new
  //     ones (with `after`) or the first system after them, without baselines; the other systems keep their
  //     layout and baselines.
  //   DeleteSystems: every system that holds part of the region; the systems after them keep their layout
  //     and baselines.
  // Each answers 0 with the error pending and nothing changed when the region holds no measures (or, for the
  // systems, no system holds it, or no measure is to be inserted), when what the repairs need can't be read
  // (the moving measures' spacing, the systems' layout), or when the host refuses (or lacks) its insert or
  // delete of measures. The host's insert or delete can't be taken back: once it is made, a refused repair
  // is passed over (the others are still made) and the answer is 0 with its error pending; the measures stay
  // inserted or deleted, and the record whose write was refused keeps what the host left in it.
  // Defined in KivRegionMeasureEdits.cpp and KivRegionSystemEdits.cpp.
  int16_t InsertMeasures(uint16_t count, int16_t after) const;
  int16_t DeleteMeasures() const;
  int16_t InsertSystems(int16_t systems, int16_t measuresPerSystem, int16_t after) const;
  int16_t DeleteSystems() const;

  // The spacing of a measure that a linked part keeps for itself: its width, and its beat chart (a copy
  // of the measure's note spacing, shared between copies of the cache).
  struct MeasureSpacing {
    uint16_t width;
    std::shared_ptr<KivNoteSpacing> spacing;
  };
  // One view's spacing of the region's measures, by the measure's offset from the start measure; and the
  // spacing of every view, by part id.
  using MeasureSpacingMap = std::map<uint16_t, MeasureSpacing>;
  using MeasureSpacingCache = std::map<uint16_t, MeasureSpacingMap>;
  // The spacing of the region's measures in the current view, replacing what the map held; 0 (and an empty
  // map) when a measure doesn't load. Defined in KivRegionSpacing.cpp.
  int16_t CacheMeasureSpacing(MeasureSpacingMap& spacing) const;
  // Writes a view's cached spacing onto the measures from the region's start measure on, in the current
  // view. As one: a refused write, or a measure that can't be read, takes back the writes before it (0, the
  // error pending).
  int16_t RestoreMeasureSpacing(const MeasureSpacingMap& spacing) const;
  // The same for every linked part of the region's document (the score is where the walk starts, not a
  // view of its own); each part is current while its spacing is read or written, and the view current at
  // the call is current again afterwards. 0 when a part failed (the others are still done); the cache also
  // answers 0 when the host doesn't give a part (the walk over the parts ends there, with the read's error).
  int16_t CacheSpacingInAllViews(MeasureSpacingCache& cache) const;
  int16_t RestoreSpacingInAllViews(const MeasureSpacingCache& cache) const;

  // Re-initialises the region from a host region record (none: every field 0), for the current part and
  // the window's view when the region's document is current.
  void Assign(const EREGION* region);
  // The staff's slots of a staff list (as the constructor finds them) over a range of time.
  void SetToStaffRange(uint16_t staff, uint16_t staffList, const Range& range);

  const EREGION& Record() const { return *this; }
  int16_t PartId() const { return partId_; }
  // Whether the other region is of the same document and part and has every field of EREGION equal.
  bool IsSameAs(const KivRegion& other) const;
  uint16_t PageView() const { return pageView_; }

  // Slots and staves, in the region's start staff list (or its cached staff list). SlotToInst answers 0 out
  // of range, InstToSlot 0 for a staff that is not there. LastSlot is the last slot that has a staff (0:
  // none).
  uint16_t SlotToInst(uint16_t slot) const;
  uint16_t InstToSlot(uint16_t staff) const;
  uint16_t LastSlot() const;
  // Makes the region cover every staff of a staff list (start and end list = list, slots 1 to the list's
  // number of staves, 0 for an empty list) in the region's document; the cached staves are forgotten.
  void UseStaffList(uint16_t list);
  // The same for a caller that writes from the list's staves: a slot that the list holds but whose staff the
  // host didn't give is not taken for the list's end (KivInstrumentUsed::ListStaves): 0, with
  // KivStaffMappingError pending and the region as it was. 1 when the region covers the whole list.
  uint16_t UseStaffListOrRaise(uint16_t list);
  // The same for a caller that read the list's entries whole itself (slot n's staff the nth, the list ending
  // after the last): they are the region's cached staff list, and no slot is asked of the host.
  void UseStaves(uint16_t list, std::vector<uint16_t> staves);
  // 1 when some measure of the region holds music shown on the staff of the slot (KivStaff::FirstShownLayer);
  // 0 for a slot without a staff. A measure that doesn't load leaves its load error pending and is passed.
  // With `checked` (for a caller that writes from the answer), a read of the staff's measures that the host
  // refused is not taken for an empty staff: 0 with the error pending (KivStaff::FirstShownLayer's).
  uint16_t AnyMeasureTestsStaff(uint16_t slot, uint16_t checked = 0) const;
  // Removes from the region's measures (every staff) the text expression assignments of a marking category
  // that the current view shows (KivEnigmaData::DeleteOrKeepUnlinked: only hidden here while another view
  // still shows one). A measure's walk ends at an assignment or definition that doesn't load. 1 when one
  // was removed. As one: a refused removal or flag answers 0 with its error pending and brings back what
  // was removed or hidden before it.
  // (KivRegionExpressionCategory.cpp.)
  uint16_t DeleteExpressionsOfCategory(uint16_t category);
  // 1 exactly when the region is the whole of its document: from slot 1 (or below) of the document's staff
  // order, measure 1 (or below) at position 0 (or below), to the end of the document's last measure
  // (0x7FFFFFFF) and its last staff.
  uint16_t IsWholeDocument() const;
  // Whether the staff is the first slot's (which -1) or the last slot's (which -2); 0 for any other which.
  uint16_t IsTopOrBottomStaff(uint16_t staff, int16_t which) const;

  // The time the region covers in a measure, in EDU, and in all its measures.
  int32_t DurationInMeasure(uint16_t measure) const;
  int64_t TotalDuration() const;

  // The staff list's staves and the durations of the region's measures, kept so that the host is not asked
  // again. Both answer 1.
  uint16_t CacheStaffList();
  uint16_t CacheMeasureDurations();
  // The duration of a measure (as the score counts it) from the cache or the host; 0 for no such measure.
  int32_t MeasureDuration(int32_t measure) const;

  // Brings an end point whose position lies outside its measure into the measure that holds it (a position
  // equal to the measure's duration counts as inside with atEndAllowed). A point beyond the document's
  // last measure, or before its first, fails; with mayStepBack it is put on the last EDU of the measure
  // before, or on position 0 of measure 1.
  uint16_t NormalizeEndpoint(Endpoint& point, uint16_t atEndAllowed, uint16_t mayStepBack) const;
  // Both ends; written back only when both succeed.
  uint16_t NormalizeEndpoints(uint16_t startAtEndAllowed, uint16_t endAtEndAllowed, uint16_t mayStepBack);
  // Takes the start position when it lies inside the start measure on the staff.
  void SetStartPosition(int32_t position, uint16_t staff);
  // Moves the region onto a target keeping its number of slots and the time it covers; 0 (region unchanged)
  // when the target has no such slots or the end falls outside the target document.
  uint16_t MoveToTarget(const Target& target, int32_t startPosition, uint16_t mayStepBack);
  // Re-expresses the region's slots in another staff list; a staff missing there is an error, and slot 1
  // (or the list's last slot) is taken instead.
  void ChangeToIUList(int32_t staffList);
  // Makes the region the host's selection, for a host command that acts on the selection. A host that can't
  // set its selection (no FX_SetCurERegion) is refused with 0 and an error pending: the command would act on
  // whatever the host has selected instead; so is a region the host doesn't take (FX_SetCurERegion answers
  // 0).
  uint16_t SelectInHost() const;
  // Scrolls the host's window to the region, and makes it the host's selection with makeSelection.
  void ShowInHost(uint16_t makeSelection);

  // Commits a measure-attached item whose span (the measure after it minus its first measure) reaches its
  // threshold, and deletes a loaded one whose span doesn't (through the item's write undo when it has one).
  // Answers 1, or 0 with the error pending when the commit or the delete is refused.
  virtual uint16_t CommitMeasureItem(KivMeasOther& item);

  // The source cache of a copy: the region's frames, its staff list and its measures' durations, read once
  // from the region's document (made current for the call) so that the copy reads them after another
  // document or part has become current. All three are loaded; 1 when all three loaded (a frame that does
  // not load leaves no frame cache, but the staff list and the durations are still kept).
  uint16_t LoadSourceCache();
  // Drops all three.
  void FreeSourceCache();
  // The frames of the region's cells, one per (measure, slot, layer; the restricted layer only when the
  // region is restricted to one), loaded from the host where the staff's frame holder names a frame. 0 (and
  // no cache) when a frame the holder names does not load. The slots may be given either way round.
  uint16_t CacheFrames();
  void FreeCachedFrames();
  bool HasCachedFrames() const { return !frameCache_.empty(); }
  // The cell of a measure, slot and layer in the frame cache: cells go by measure, then slot (from the lower
  // of the region's two slots), then layer (the layer term is 0 for a region restricted to one layer); -1
  // outside the region.
  int32_t CellIndex(int16_t measure, int16_t slot, int16_t layer) const;
  // Into a copy cache, with the region's document current for the call (defined with the copy engine,
  // copy/KivRegionSourceCache.cpp):
  //   CacheSourceEntries: the details of the kinds a mask selects (CacheEntryDetails) of every entry of the
  //     cached frames that lies inside the region in time; 0 when one failed (the others are still cached)
  //     or when no frame is cached.
  //   CacheSourceMeasures: each measure record of the region with the items of the kinds a mask selects
  //     (CacheMeasureItems); 0 when a measure failed (the others are still cached).
  uint16_t CacheSourceEntries(uint64_t kinds, KivEnigmaCache& cache);
  uint16_t CacheSourceMeasures(uint32_t kinds, KivEnigmaCache& cache);
  // The frame under the cursor in a layer (the restricted layer when the region is restricted): with a
  // frame cache, the cached cell's frame, shared (valid while the cache holds it; no host call); without
  // one, loaded from the region's document: directly with loadDirectly, else only when the staff's frame
  // holder names a frame for the layer. An empty frame when the cursor is not valid or there is none.
  KivTGFPtr GetCursorFrame(int16_t layer, uint16_t loadDirectly = 1);
  // The entry at a position measured from the region's start (across barlines: the cursor is moved from
  // where it stands to the measure that holds the position, SeekCursor), in the cursor's slot (the start
  // slot when none), of a voice (0: the first; else the second voice, entry flag bit 28) and a grace offset
  // (kAnyGraceOffset: any). When the start position is 0 and the position negative, the entry is looked for
  // at the end of the measure before. With insideOnly an entry of another document, of a staff outside the
  // region's slots or outside the region in time is not given. An empty pointer when there is none; a
  // cursor slot outside the region, a position past the end measure, or a measure without a frame, clears
  // the cursor.
  KivEntryPtr FindEntryAtOffset(int32_t position, uint16_t layer, uint16_t voice,
                                int32_t graceOffset = KivTGFPtr::kAnyGraceOffset, uint16_t insideOnly = 0);
  // Whether a time (a measure and a position in it on the score's time line) lies inside the region: not
  // before the start position in the start measure, not after the end position in the end measure.
  bool HoldsTime(uint16_t measure, int32_t position) const;

  // What a walk does with a cell the host doesn't give (a slot's staff, a staff's frame holder, a layer's
  // frame). kPassOver: it passes over it, so a refused read looks like an empty cell. kEndAtRefusal: for
  // walks whose result depends on every cell (a column's extent), a staff or holder the host doesn't give is
  // asked for once more (none may be the truth there) and, given then, or a frame its holder names that
  // the host doesn't give, ends the walk with an error pending (a load error; for a staff, an application
  // error).
  enum Refusals : uint16_t { kPassOver = 0, kEndAtRefusal = 1 };
  // The walk over the region's entries, measure by measure, slot by slot and layer by layer. The callback,
  // (KivEntryPtr& entry, int16_t& modified, const KivRegion& region) -> int16_t, sees each entry of the
  // region's document that lies inside the region's bounds; it sets modified to non-zero when it changed
  // the entry's frame, which is then saved (only while the frame's document is current; otherwise an error
  // is left pending); answering 0 ends the walk once its frame has been saved and released.
  template <typename Callback>
  void ForEachEntry(Callback callback, Refusals refusals = kPassOver) const;
  // The rectangle of the entries that a filter, (const KivEntryPtr& entry) -> int16_t, selects (answering
  // 0), from their metrics: the smallest left, largest top, largest right and smallest bottom. found is 0
  // (and the rectangle keeps its start values) when no selected entry had metrics. With kEndAtRefusal the
  // walk also ends when the filter leaves an error pending that wasn't pending before it.
  struct Bounds {
    uint16_t found = 0;
    int32_t left = INT32_MAX;
    int32_t top = INT32_MIN;
    int32_t right = INT32_MIN;
    int32_t bottom = INT32_MAX;
  };
  template <typename Filter>
  Bounds ForEachEntryWithBounds(Bounds& result, Filter filter, Refusals refusals = kPassOver) const;

  // What the walk calls for each entry.
  class EntryVisitor {
   public:
    virtual ~EntryVisitor() = default;
    virtual int16_t Visit(KivEntryPtr& entry, int16_t& modified, const KivRegion& region) = 0;
  };
  void WalkEntries(EntryVisitor& visitor, Refusals refusals = kPassOver) const;
  // Adds an entry's metrics to the rectangle; false when the host has none for it.
  static bool AddEntryBounds(const KivEntryPtr& entry, Bounds& bounds);

  // The measure cursor: a slot, a measure of the region and the time from the region's start (its start
  // position) to the start of that measure (the start measure begins at minus the start position).
  // AdvanceCursor moves a valid cursor to the next measure (1); past the end measure, or from a slot outside
  // the region's (either way round), it clears the cursor (0). SeekCursor moves it to the measure that
  // holds a time from the region's start (a seek backwards starts again from the start measure); a negative
  // time or one at or past the end of the end measure clears it. Both answer the valid flag.
  uint16_t AdvanceCursor();
  uint16_t SeekCursor(int32_t offset);
  // Moves the region to start at an entry: on the entry's staff in a staff list, at the entry's measure and
  // position, keeping the region's number of slots and its total duration (the end carried over barlines);
  // in the entry's document. The frame cache and the cursor are dropped. 0, the region unchanged, when the
  // entry's staff or the last slot has no place in the list or the end falls outside the document.
  uint16_t MoveToEntry(const KivEntryPtr& entry, uint16_t staffList);

  // The cursor of a walk over the region's cells.
  uint16_t CursorSlot() const { return cursorSlot_; }
  uint16_t CursorMeasure() const { return cursorMeasure_; }
  int32_t CursorPosition() const { return cursorPosition_; }
  uint16_t CursorValid() const { return cursorValid_; }
  void SetCursor(uint16_t slot, uint16_t measure, int32_t position) {
    cursorSlot_ = slot;
    cursorMeasure_ = measure;
    cursorPosition_ = position;
    cursorValid_ = 1;
  }
  void ClearCursor() {
    cursorSlot_ = 0;
    cursorMeasure_ = 0;
    cursorPosition_ = 0;
    cursorValid_ = 0;
  }
  uint16_t LayerRestricted() const { return layerRestricted_; }
  uint16_t Layer() const { return layer_; }
  void RestrictToLayer(uint16_t layer) {
    layerRestricted_ = 1;
    layer_ = layer;
  }

 private:
  void CopyFrom(const KivRegion& other);
  // Start and end slot of the staff in the start staff list (every slot when it is 0 or not there).
  void SetSlotsOf(uint16_t staff);
  Endpoint StartPoint() const { return Endpoint{startList, startSlot, startMeas, startPos}; }
  Endpoint EndPoint() const { return Endpoint{endList, endSlot, endMeas, endPos}; }
  // The frame cache's layers per cell (1 when restricted) and slots per measure.
  int32_t CachedLayers() const;
  int32_t CachedSlots() const;
  // AdvanceCursor with the cursor measure's duration known.
  uint16_t AdvanceCursorBy(int32_t duration);
  // FindEntryAtOffset's search in the cursor's frame, the cursor placed.
  KivEntryPtr EntryAtCursor(int32_t position, uint16_t layer, uint16_t voice, int32_t graceOffset);

  int16_t partId_ = 0;
  uint16_t pageView_ = 0;
  uint16_t cursorSlot_ = 0;
  uint16_t cursorMeasure_ = 0;
  int32_t cursorPosition_ = 0;
  uint16_t cursorValid_ = 0;
  uint16_t layerRestricted_ = 0;
  uint16_t layer_ = 0;
  KivVarLenStruct<void> scratch_;
  std::vector<std::unique_ptr<KivTGFPtr>> frameCache_;  // a cell without a frame is empty
  std::vector<uint16_t> staffCache_;
  std::vector<int32_t> durationCache_;
  uint16_t durationCacheStart_ = 0;
};

// Beams the region's music anew through the host (FX_RebeamRegion on a copy of its record), in the region's
// document; the host's answer (0 when it lacks the function).
uint16_t RebeamRegion(const KivRegion& region);

// The description of a region for a dialog, in its document (made current for the call), into a buffer of
// `size` units (at most size - 1, the rest zeros): the document's file name, with withPart " - " and the
// name of the current part when a part is current, then "Layer n: " for a region restricted to one layer,
// the position texts of its start (with the staff's name) and of its end (with the staff's name when the
// region has several slots), " - " between them, and for a staff list other than the document's order
// " [Optimized System.]" or " [Staff Set n.]", with "(You selected n staves.)" for several slots. Errors of
// the loads (the measures, the part) are left pending; the text is still made.
void DescribeSourceRegion(const KivRegion& region, char16_t* buffer, uint32_t size, uint16_t withPart);

template <typename Callback>
void KivRegion::ForEachEntry(Callback callback, Refusals refusals) const {
  struct Adapter : EntryVisitor {
    explicit Adapter(Callback& f) : f_(f) {}
    int16_t Visit(KivEntryPtr& entry, int16_t& modified, const KivRegion& region) override {
      return static_cast<int16_t>(f_(entry, modified, region));
    }
    Callback& f_;
  } adapter(callback);
  WalkEntries(adapter, refusals);
}

template <typename Filter>
KivRegion::Bounds KivRegion::ForEachEntryWithBounds(Bounds& result, Filter filter, Refusals refusals) const {
  result = Bounds{};
  const bool endAtError = refusals == kEndAtRefusal && !KivException::IsPending();
  ForEachEntry(
      [&result, &filter, endAtError](KivEntryPtr& entry, int16_t& modified, const KivRegion&) -> int16_t {
        modified = 0;
        const int16_t passOver = static_cast<int16_t>(filter(static_cast<const KivEntryPtr&>(entry)));
        if (endAtError && KivException::IsPending()) return 0;
        if (passOver == 0 && AddEntryBounds(entry, result)) result.found = 1;
        return 1;
      },
      refusals);
  return result;
}
