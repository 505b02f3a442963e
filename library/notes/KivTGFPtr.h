// KivTGFPtr: one frame of entries (the entries of one staff, measure and layer) as the host hands it out,
// with the document it belongs to and the two durations that put its entries on the score's time line: the
// measure's duration as the score counts it (staff 0) and as the frame's own staff counts it (they differ
// under a staff's own time signature).
//
// An owning pointer loaded the frame and frees it (FX_FreeTGF) when it goes; copying an owning pointer loads
// a second copy of the frame from the host, so that each copy frees its own. A non-owning pointer only looks
// at a frame that somebody else owns. Moving hands the frame over without asking the host.
//
// Entry pointers (KivEntryPtr) and note pointers (KivNotePtr) are frame pointers with an index; changes made
// through any of them change the frame's memory and reach the document only through SaveTGF.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "library/host/KivFrameRecords.h"
#include "library/host/KivTag.h"

class KivEntryPtr;
class KivStaff;

class KivTGFPtr {
 public:
  // The entry's grace offset that matches any grace offset in the searches.
  static constexpr int32_t kAnyGraceOffset = 0x7FFFFFFF;
  // The record tag that a failed frame save names.
  static constexpr uint32_t kSaveFailureTag = KivTag("FGTa");

  // An empty pointer of the current document.
  KivTGFPtr();
  // The frame of a staff's measure in a layer (0-based) of a document (0: the current one), loaded through
  // the staff's slot in the document's staff order; empty when the staff has no slot or the host has no
  // frame.
  KivTGFPtr(uint16_t staff, uint16_t measure, uint16_t layer, uint16_t document = 0);
  // A frame loaded already, in the current document; owned (freed by this pointer) when owns is set.
  KivTGFPtr(EXTGF2005a* frame, uint16_t owns);
  // The frame of a staff's measure in a layer of the current document, loaded as the constructor loads it
  // (through `slot`, the staff's slot in the staff order, when the caller knows it) for a look at its entries
  // alone: its durations are not asked (GlobalTime answers an elapsed time as it stands, and both durations
  // are 0).
  static KivTGFPtr EntriesOf(uint16_t staff, uint16_t measure, uint16_t layer, uint16_t slot = 0);
  // A frame that a walk just loaded from its document, which is current, with the durations the walk knows
  // (see GlobalMeasureDuration): owned, and made without asking the host anything.
  static KivTGFPtr Loaded(uint16_t document, EXTGF2005a* frame, int32_t globalDuration,
                          int32_t staffDuration);
  KivTGFPtr(const KivTGFPtr& other);
  KivTGFPtr(KivTGFPtr&& other) noexcept;
  KivTGFPtr& operator=(const KivTGFPtr& other);
  KivTGFPtr& operator=(KivTGFPtr&& other) noexcept;
  ~KivTGFPtr();

  uint16_t DocumentId() const { return document_; }
  EXTGF2005a* Frame() const { return frame_; }
  uint16_t Owns() const { return owns_; }
  int32_t GlobalMeasureDuration() const { return globalDuration_; }
  int32_t StaffMeasureDuration() const { return staffDuration_; }

  // The frame's keys (0 without a frame).
  uint16_t FirstLoadKey() const { return frame_ ? frame_->list : 0; }
  uint16_t SlotNumber() const { return frame_ ? frame_->slot : 0; }
  uint16_t StaffId() const { return frame_ ? frame_->staff : 0; }
  uint16_t MeasureNumber() const { return frame_ ? frame_->measure : 0; }
  uint16_t LayerIndex() const { return frame_ ? frame_->layer : 0; }
  // The frame's entries: none without a frame or an entry array; the count 0 then.
  EXENTRY* Entries() const { return frame_ ? frame_->entries : nullptr; }
  int16_t EntryCount() const;
  // The entry at an index; none out of range.
  EXENTRY* EntryRecord(int16_t index) const;
  // The frame's entries as they stand in memory, and put back over them (an operation that changed them and
  // then failed gives the frame back as it found it); a count that differs puts back nothing.
  std::vector<EXENTRY> EntriesInMemory() const;
  void PutBackEntries(const std::vector<EXENTRY>& entries) const;

  // An elapsed time of this frame's staff on the score's time line: (D0 x e + Ds / 2) / Ds with D0 the global
  // and Ds the staff's measure duration (see KivScaleElapsed); 0 without a frame.
  int32_t GlobalTime(uint32_t elapsed) const;

  // Loads a frame of the pointer's document by the host's keys (first load key, slot, measure, layer) in
  // place of the one held; 1 when one came back.
  uint16_t LoadTGF(uint16_t firstLoadKey, uint16_t slot, uint16_t measure, uint16_t layer);
  // The frame of the same staff and layer in the next (previous) measure, owned; an empty pointer when there
  // is none (or, backwards, from measure 1).
  KivTGFPtr NextMeasureFrame() const;
  KivTGFPtr PreviousMeasureFrame() const;
  // A pointer on one entry that shares this frame (never owning); an empty entry pointer out of range.
  KivEntryPtr EntryAt(int16_t index) const;
  // Whether more than one layer of the frame's staff and measure holds a frame (the frame holder says);
  // false without a frame or while an error is pending.
  bool MeasureUsesSeveralLayers() const;
  // The record of a staff as it is in effect at the frame's measure and a position (EDU) there, its staff
  // styles applied (a virtual staff; KivStaff); the second form for the frame's own staff. Without a frame
  // an error is left pending and the staff is staff 1, not loaded.
  KivStaff Staff(uint16_t staff, uint32_t position) const;
  KivStaff Staff(uint32_t position) const;
  // A pointer that looks at this pointer's frame without owning it (no host call): it must not outlive the
  // owner's frame.
  KivTGFPtr Shared() const { return KivTGFPtr(document_, frame_, globalDuration_, staffDuration_); }
  // Frees an owned frame while its document is current (a walk knows it is): FX_FreeTGF alone. The pointer
  // is empty afterwards.
  void FreeInCurrentDocument();
  // Saves the frame (normalised by the FX_SaveTGF binding) and answers the host's answer; refused with an
  // error when the frame's document is not current.
  uint16_t SaveTGF() const;

  // The searches by time (global elapsed times): an entry index, or -1.
  // The first entry at the time whose grace offset matches (kAnyGraceOffset: any) and that is in the voice
  // (voice 0: without entry flag bit 28); failing that FindEntry without the voice check.
  int16_t FindCorrespondingEntry(int32_t time, int32_t graceOffset, int16_t voice, uint16_t notesOnly) const;
  // The entry at the time (with nearest, the last one before it, or the first at it of a grace offset at
  // least the one wanted); with the voice check, one of the wanted voice is preferred, and the walk is made
  // again without the check when none is found.
  int16_t FindEntry(int32_t time, int32_t graceOffset, uint16_t voiceCheck, uint16_t voice, uint16_t nearest,
                    uint16_t notesOnly) const;
  // Metrics (where the host drew the frame). The frame's measure metrics with the per-entry metrics the
  // host gives for the frame (not kept); the host's answer.
  uint16_t GetTGFMetricsBlock(EMeasureMetrics& measure) const;
  // Whether the host draws the frame's staff in its measure in the current view (the staff is in the
  // special part extraction's list and in the staff system that holds the measure): 1 or 0. The last
  // answer is remembered.
  int32_t IsVisibleInCurrentPartView() const;
  // The frame's measure metrics (none given: only whether there are any), from the run's cache or from the
  // host, taking them from another layer of the staff's measure when the frame's own layer has none; 1, or
  // 0 when there are none. A frame not drawn in the current view leaves error 29986 pending.
  int32_t GetEntryMetrics(EMeasureMetrics* measure) const;

  // The grace offset of the entry at an index: 0 for an entry that is not a grace note, else minus the
  // durations of it and the grace notes that follow it in the frame (the distance to the main note).
  int32_t GraceOffset(int16_t index) const;

  // Entries inserted and deleted (KivTGFPtrEntries.cpp). These change the frame in memory through the
  // host; the document sees them only when the frame is saved. 0 without a frame or when the host lacks
  // the function (its answer otherwise).
  // The time the frame's entries fill (EDU, the staff's time).
  int32_t Duration() const;
  // `count` entries before the entry at `index` (at the end for the entry count): all zero but for the
  // entry numbers the host gives them.
  uint16_t InsertEntries(int16_t index, int16_t count);
  // Lets the host tidy the frame; with reload the frame is then saved and loaded again (ReloadTGF) and that
  // is the answer, else 1. A host that refuses leaves 29999 pending, 0, and nothing saved.
  uint16_t ReduceEntries(uint16_t reload);
  // Deletes the first entry of each number (in ascending order; a number the frame lacks is passed over),
  // lets the host tidy the frame and saves it (also for no numbers). A delete or a tidying the host refuses
  // stops it with 29999 pending and 0, nothing saved (the frame in memory may have lost entries); a refused
  // save leaves 29996 ("FGTa") pending and 0, nothing saved. With reload (a pointer that owns its frame, else
  // 29999 and nothing saved) the saved frame is then loaded again, or, when the host doesn't give it, kept
  // as saved (the host's save gives its entries back into the frame): the deletes are done, 1.
  uint16_t DeleteEntriesByNumber(const std::set<uint32_t>& numbers, uint16_t reload = 1);
  // The index of the first entry with the number; -1 when none has it or there is no frame.
  int32_t FindEntryIndex(uint32_t entryNumber) const;
  // Saves the frame in its document (made current meanwhile) and loads it again in place of the one held
  // (which is freed), so that the pointer holds the host's entries: 1. On failure an error is pending and 0:
  // a pointer that doesn't own its frame, or has none, changes nothing (29999); a document that can't be
  // made current or a refused save (29996, "FGTa") leaves the frame as it was, unsaved; a frame saved but
  // not loaded again ("Unable to reload.") is kept as saved.
  uint16_t ReloadTGF();
  // Saves the frame in its document (made current meanwhile) and keeps holding it: the host's save gives its
  // entry numbers and times back into the frame it handed out, so the pointer holds the host's entries
  // without loading them again. Failures as ReloadTGF's (a refused save: 29996, "FGTa").
  uint16_t SaveKeepingFrame();

 protected:
  // Loads the frame again from its document in place of the one held (which is freed); 0, the frame kept,
  // when the host doesn't give it.
  uint16_t TakeFrameLoadedAgain();
  // A pointer that shares a frame of a document whose durations are known (never owning).
  KivTGFPtr(uint16_t document, EXTGF2005a* frame, int32_t globalDuration, int32_t staffDuration);
  // Frees an owned frame and empties the pointer (the document stays).
  void Release();
  // Takes a frame and its ownership and computes its durations in the current document.
  void Adopt(EXTGF2005a* frame, uint16_t owns);

 private:
  // Loads the same frame again from the host (an owning copy of another pointer's frame).
  void Reload(const KivTGFPtr& other);
  void CopyFrom(const KivTGFPtr& other);
  // Whether the pointer holds a frame of its own to save; raises the error of an empty or borrowed one.
  uint16_t OwnsFrameToSave() const;
  // The frame of a neighbouring measure, owned, or an empty pointer.
  KivTGFPtr NeighbourFrame(int32_t measure) const;
  int16_t FindEntryOnce(int32_t time, int32_t graceOffset, uint16_t voiceCheck, uint16_t voice,
                        uint16_t nearest, uint16_t notesOnly) const;

  uint16_t document_;
  EXTGF2005a* frame_ = nullptr;
  uint16_t owns_ = 0;
  int32_t globalDuration_ = 0;
  int32_t staffDuration_ = 0;
};

// Deletes `count` entries of a frame from `index` on through the host (FX_DeleteEXENTRY) and answers the
// host's answer. The notes of the entries that stay keep their pitches: a host that disturbs them gets
// them put back.
uint16_t DeleteFrameEntries(EXTGF2005a* frame, int16_t index, int16_t count);

// An entry's elapsed time in a staff whose measure lasts `staffDuration` put on the time line of a measure
// that lasts `globalDuration`: (global × elapsed + staff / 2) / staff, truncated toward zero, computed
// without overflow; the elapsed time itself when the staff's duration is 0 or the result doesn't fit.
int32_t KivScaleElapsed(int32_t elapsed, int32_t globalDuration, int32_t staffDuration);
