// KivRegion: a region of the music that a command works on: a range of staves (slots of a staff list) and a
// range of time from a start measure and position to an end measure and position, kept in the host's own
// region record (EREGION) and tied to a document and part. It maps slots to staves, measures how much time
// it covers in each measure, brings end points that lie outside their measure into the measure that holds
// them, moves onto a target (for copies) and makes itself the host's selection.
//
// Every operation that asks the host about slots, staves or durations makes the region's document current
// for the call and the earlier document current again before it returns.
#pragma once

#include <cstdint>
#include <vector>

#include "library/framework/KivDoc.h"
#include "library/framework/KivVarLenStruct.h"
#include "library/host/KivHostRecords.h"

class KivMeasOther;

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
  virtual ~KivRegion() = default;

  // Re-initialises the region from a host region record (none: every field 0), for the current part and
  // the window's view when the region's document is current.
  void Assign(const EREGION* region);
  // The staff's slots of a staff list (as the constructor finds them) over a range of time.
  void SetToStaffRange(uint16_t staff, uint16_t staffList, const Range& range);

  const EREGION& Record() const { return *this; }
  int16_t PartId() const { return partId_; }
  uint16_t PageView() const { return pageView_; }

  // Slots and staves, in the region's start staff list (or its cached staff list). SlotToInst answers 0 out
  // of range, InstToSlot 0 for a staff that is not there. LastSlot is the last slot that has a staff (0:
  // none).
  uint16_t SlotToInst(uint16_t slot) const;
  uint16_t InstToSlot(uint16_t staff) const;
  uint16_t LastSlot() const;
  // Whether the staff is the first slot's (which -1) or the last slot's (which -2); 0 for any other which.
  uint16_t IsTopOrBottomStaff(uint16_t staff, int16_t which) const;

  // The time the region covers in a measure, in EDU, and in all its measures.
  int32_t DurationInMeasure(uint16_t measure) const;
  int64_t TotalDuration() const;

  // The staff list's staves and the durations of the region's measures, kept so that the host is not asked
  // again. Both answer 1.
  uint16_t CacheStaffList();
  uint16_t CacheMeasureDurations();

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
  // Scrolls the host's window to the region, and makes it the host's selection with makeSelection.
  void ShowInHost(uint16_t makeSelection);

  // Commits a measure-attached item whose span (the measure after it minus its first measure) reaches its
  // threshold, and deletes a loaded one whose span doesn't. Answers 1, or the commit's answer.
  virtual uint16_t CommitMeasureItem(KivMeasOther& item);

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
  // The duration of a measure from the cache or the host; 0 for no such measure.
  int32_t MeasureDuration(int32_t measure) const;
  Endpoint StartPoint() const { return Endpoint{startList, startSlot, startMeas, startPos}; }
  Endpoint EndPoint() const { return Endpoint{endList, endSlot, endMeas, endPos}; }

  int16_t partId_ = 0;
  uint16_t pageView_ = 0;
  uint16_t cursorSlot_ = 0;
  uint16_t cursorMeasure_ = 0;
  int32_t cursorPosition_ = 0;
  uint16_t cursorValid_ = 0;
  uint16_t layerRestricted_ = 0;
  uint16_t layer_ = 0;
  KivVarLenStruct<void> scratch_;
  std::vector<uint16_t> staffCache_;
  std::vector<int32_t> durationCache_;
  uint16_t durationCacheStart_ = 0;
};

// An entry's elapsed time in a staff whose measure lasts `staffDuration` put on the time line of a measure
// that lasts `globalDuration`: (global × elapsed + staff / 2) / staff, truncated toward zero, computed
// without overflow; the elapsed time itself when the staff's duration is 0 or the result doesn't fit.
int32_t KivScaleElapsed(int32_t elapsed, int32_t globalDuration, int32_t staffDuration);
