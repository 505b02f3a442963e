/*
 * Keeps an entry's mark, the smart shape it names and the shape's mark on its end entry in step.
 * Loading goes from the mark's shape number to the shape; committing goes the other way, since a
 * new mark takes its number from the shape just written. Commit and Delete hand their writes to
 * CommitInto and DeleteInto through WriteAsOne, which supplies the undo. The end entry's flag word
 * is changed either in the caller's frame, which the caller must then save, or in the end's own
 * frame, which is saved here.
 */
#include "library/shapes/KivSmartShapeAssign.h"

#include <algorithm>
#include <vector>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/regions/KivRegion.h"
#include "library/shapes/KivSmartShapeAssignSimple.h"

namespace {

// Incis are 16-bit: no walk over an entry's marks goes beyond them, whatever the host answers.
constexpr int32_t kLastInci = 0x7FFF;
// The layer count of a host that doesn't say.
constexpr int16_t kDefaultLayers = 4;

// Whether an entry lies in the frame of another entry pointer (the same document, staff, measure and
// layer), and its index there; -1 when not.
int16_t IndexInFrame(const KivEntryPtr& frame, const KivEntryPtr& entry) {
  // The entry is looked up by number because the pointer may hold its own copy of the frame.
  // Callers use the index to change the record inside the caller's frame; a change made only in
  // another copy would be lost when the caller saves.
  if (frame.Frame() == nullptr || entry.Entry() == nullptr || frame.DocumentId() != entry.DocumentId() ||
      frame.StaffId() != entry.StaffId() || frame.MeasureNumber() != entry.MeasureNumber() ||
      frame.LayerIndex() != entry.LayerIndex())
    return -1;
  for (int16_t i = 0; i < frame.EntryCount(); ++i)
    if (frame.EntryRecord(i)->entryNumber == entry.EntryNumber()) return i;
  return -1;
}

// Deletes the entry's mark of a shape under a tag (the entry's bit follows the marks left, in `flags`'s
// entry); 1 when there is none.
uint16_t DeleteMark(const KivEntryPtr& entry, uint32_t tag, uint16_t shape, KivEntryPtr& flags) {
  // The counter is wider than an inci so that it can reach 0x8000 and end the loop; a 16-bit
  // counter could never pass the limit.
  for (int32_t inci = 0; inci <= kLastInci; ++inci) {
    KivSmartShapeAssignSimple mark(entry, static_cast<int16_t>(inci), tag);
    // The first inci that doesn't load ends the walk, so marks are taken as numbered from 0
    // without gaps.
    if (!mark.Load()) return 1;
    // One call removes one mark. A shape that starts and ends on the same entry under one tag has
    // two marks there, and DeleteInto's second call finds the other.
    if (mark.Shape() == shape) return mark.Delete(flags);
  }
  return 1;
}

// The key of an entry's mark at an inci.
KivEnigmaKey MarkKey(const KivEntryPtr& entry, uint16_t inci) {
  KivEnigmaKey key;
  // The number is stored low word first: entry 70000 (0x11170) gives word 0 = 0x1170 and word 1 =
  // 1.
  const uint32_t number = entry.EntryNumber();
  key.SetWord(0, static_cast<uint16_t>(number));
  key.SetWord(1, static_cast<uint16_t>(number >> 16));
  key.SetWord(2, inci);
  return key;
}

// Keeps an entry's marks under a tag in the undo, before they are written.
uint16_t KeepMarks(KivRecordUndo& undo, const KivEntryPtr& entry, uint32_t tag) {
  KivSmartShapeAssignSimple marks(entry, 0, tag);
  marks.SetWriteUndo(&undo);
  return marks.KeepBeforeWrite();
}

// Saves the frame of an entry outside the caller's frame, its record as it was kept in the undo.
uint16_t SaveEndFrame(KivEntryPtr& end, const EXENTRY& before, KivRecordUndo* undo, const char* context) {
  if (!end.SaveTGF()) {
    KivException::Raise(KivSaveEDataFailed(context, KivTGFPtr::kSaveFailureTag));
    return 0;
  }
  // Reached only when the save went through, so a refused save adds no record to the undo. The
  // caller must take `before` ahead of its flag change.
  if (undo != nullptr) undo->KeepEntry(*end.Frame(), before);
  return 1;
}

// The id of a note of the target entry that stands for the source entry's note of this id, at least 1;
// 0 for no note.
uint16_t AttachedNote(const KivEntryPtr& target, const KivEntryPtr& source, uint16_t noteId) {
  if (noteId == 0) return 0;
  // A match of 0 is raised to 1, because 0 in an attach field means no note and the end would lose
  // its attachment.
  return std::max<uint16_t>(KivEntryPtr::MatchingNoteId(target, source, noteId), 1);
}

}  // namespace

KivSmartShapeAssign::KivSmartShapeAssign(const KivEntryPtr& entry, uint16_t shapeRequired, int16_t inci)
    : KivSmartShapeAssignBase(entry, inci), shapeRequired_(shapeRequired), measure_(entry.MeasureNumber()) {}

KivSmartShapeLyricAssign::KivSmartShapeLyricAssign(const KivEntryPtr& entry, uint16_t shapeRequired,
                                                   int16_t inci)
    : KivSmartShapeAssign(entry, shapeRequired, inci) {
  SetTag(kLyricTag);
  SetEntryFlagMask(0);
}

// Only the start is compared, so for a shape that starts and ends on one entry both marks count as
// start marks.
bool KivSmartShapeAssign::IsStartMark() const {
  return EntryPointer().Entry() != nullptr && shape_.StartEntryNumber() == EntryPointer().EntryNumber();
}

// The answer depends on the shape's type, so the shape must be filled in first. A word extension
// is marked under the lyric tag at its start but under kTag at its end; the other types use one
// tag for both ends.
uint32_t KivSmartShapeAssign::EndMarkTag() {
  return shape_.Type() == KivSmartShape::kLyricExtension ? kTag : TagInUse();
}

uint16_t KivSmartShapeAssign::IsShapeInEntryRegion() const {
  const KivRegion* region = EntryPointer().Region();
  if (region == nullptr) {
    KivException::Raise(KivAppError("KivSmartShapeAssign::IsShapeInEntryRegion", "Entry has no region."));
    return 0;
  }
  // Only a loaded mark with a missing shape is turned away here; for a mark not yet loaded the
  // test goes on with whatever ends the shape holds.
  if (IsLoaded() && !shape_.IsLoaded()) return 0;
  return shape_.IsInRegion(*region);
}

void KivSmartShapeAssign::Clear(int16_t inci) {
  KivSmartShapeAssignBase::Clear(inci);
  shape_.SetCmper1(-1);
  shape_.Reset(0);
}

uint16_t KivSmartShapeAssign::Load() {
  // Without frame data the mark alone is read and the shape stays as it was, so a loaded mark
  // doesn't prove a loaded shape.
  if (!KivEntryDetail::Load() || !HasFrameData()) return IsLoaded();
  KivEnigmaCache* cache = EntryPointer().Cache();
  uint16_t loaded = 0;
  if (cache != nullptr) {
    // The number has to be set before the load, which finds the shape by it; the reset drops what
    // an earlier shape left behind.
    shape_.SetCmper1(static_cast<int16_t>(Record().shape));
    shape_.Reset(0);
    KivEnigmaKey target;
    uint16_t hasTarget = 0;
    // The call needs both outputs, but nothing here uses them.
    loaded = shape_.LoadFromCache(*cache, &target, &hasTarget);
  } else {
    KivCurrentDocument current(EntryPointer().DocumentId());
    shape_.SetCmper1(static_cast<int16_t>(Record().shape));
    shape_.Reset(0);
    loaded = shape_.Load();
  }
  // When the shape isn't required, the mark still answers as loaded here, and callers must ask
  // shape_.IsLoaded() themselves.
  if (!loaded && shapeRequired_) {
    KivException::Raise(KivLoadEDataFailed("short __cdecl KivSmartShapeAssign::Load(void)", shape_.Tag()));
    Clear(-1);
  }
  return IsLoaded();
}

uint16_t KivSmartShapeAssign::Load(int16_t inci) {
  Clear(inci);
  return Load();
}

uint16_t KivSmartShapeAssign::Save() {
  // The mark and the held shape can drift apart when either number is changed alone; saving then
  // would tie the entry to a shape other than the one in hand.
  if (Record().shape != shape_.Cmper1()) {
    KivException::Raise(KivAppError("KivSmartShapeAssign::Save", "Attempted to Save with wrong Shape ID."));
    return 0;
  }
  return KivSmartShapeAssignBase::Save();
}

uint16_t KivSmartShapeAssign::Create() {
  if (!KivSmartShapeAssignBase::Create() || !HasFrameData()) return IsLoaded();
  const KivEntryPtr end = shape_.EndEntry();
  if (end.IsEmpty()) {
    KivException::Raise(KivAppError("KivSmartShapeAssign::Create", "Can't get end entry."));
    return 0;
  }
  const uint32_t tag = EndMarkTag();
  // The end gets a copy of the start mark's record, so both name the same shape.
  EDTSmartShapeEntMark mark = Record();
  if (!end.CreateEntryDetail(tag, &mark, sizeof mark, -1, Version())) {
    KivException::Raise(KivCreateEDataFailed("KivSmartShapeAssign::Create (endpoint)", tag));
    // The start mark made above goes with its end.
    if (DeleteRecord()) Clear(-1);
    return 0;
  }
  // The end mark was created with inci -1, so its key must be built from the inci it ended up
  // with, read from the end entry after the creation.
  if (WriteUndo() != nullptr) WriteUndo()->KeepCreated(tag, MarkKey(end, end.LastInci()), Version());
  return IsLoaded();
}

uint16_t KivSmartShapeAssign::Commit(KivEntryPtr& frame) {
  // The undo covers written records, while the frame's entries are only in memory, so they need a
  // copy of their own to be put back on a refusal.
  const std::vector<EXENTRY> entries = frame.EntriesInMemory();
  if (WriteAsOne([this, &frame](KivRecordUndo& undo) { return CommitInto(frame, undo); })) return 1;
  frame.PutBackEntries(entries);
  return 0;
}

uint16_t KivSmartShapeAssign::CommitInto(KivEntryPtr& frame, KivRecordUndo& undo) {
  if (!KeepBeforeWrite() || !shape_.CommitInto(undo)) return 0;
  // Must follow the shape's commit: a new shape has its number only once it is created, and the
  // base Commit below writes the number into the mark.
  if (!IsLoaded()) Record().shape = shape_.Cmper1();
  if (!KivSmartShapeAssignBase::Commit(frame)) return 0;
  KivEntryPtr end = shape_.EndEntry();
  if (end.IsEmpty()) {
    KivException::Raise(KivAppError("KivSmartShapeAssign::Commit", "End entry for shape does not exist"));
    return 0;
  }
  // A lyric mark at the end carries no entry bit.
  if (EndMarkTag() != kTag) return 1;
  // IndexInFrame answers -1 both for another frame and for an entry missing from this one.
  // Comparing the frames first keeps the two apart: the first is saved separately below, the
  // second is an error.
  if (frame.Frame() != nullptr && frame.DocumentId() == end.DocumentId() &&
      frame.StaffId() == end.StaffId() && frame.MeasureNumber() == end.MeasureNumber() &&
      frame.LayerIndex() == end.LayerIndex()) {
    const int16_t index = IndexInFrame(frame, end);
    if (index < 0) {
      KivException::Raise(KivAppError("KivSmartShapeAssign::Commit", "Can't find entnum in this TGF"));
      return 0;
    }
    // Changed in memory only; this frame goes out with the caller's own save.
    frame.EntryRecord(index)->flags2 |= kEntry2SmartShapeMarks;
    return 1;
  }
  // Copied before the bit is set, so that the undo holds the entry's old flags.
  const EXENTRY before = *end.Entry();
  end.Entry()->flags2 |= kEntry2SmartShapeMarks;
  return SaveEndFrame(end, before, &undo, "KivSmartShapeAssign::Commit");
}

uint16_t KivSmartShapeAssign::Delete(KivEntryPtr& frame) {
  const std::vector<EXENTRY> entries = frame.EntriesInMemory();
  if (WriteAsOne([this, &frame](KivRecordUndo& undo) { return DeleteInto(frame, undo); })) {
    // Only a finished delete empties this object; after a refusal it still holds the mark and the
    // shape.
    Clear(-1);
    return 1;
  }
  frame.PutBackEntries(entries);
  return 0;
}

uint16_t KivSmartShapeAssign::DeleteInto(KivEntryPtr& frame, KivRecordUndo& undo) {
  // The end entry, its tag and the number all come from the mark and shape about to be deleted, so
  // they are read before the first write.
  KivEntryPtr end = shape_.EndEntry();
  const uint32_t endTag = EndMarkTag();
  const uint16_t number = Record().shape;
  // Both entries' marks go into the undo before anything is deleted; a missing end entry has none
  // to keep.
  if (!KeepBeforeWrite() || (!end.IsEmpty() && !KeepMarks(undo, end, endTag))) return 0;
  if (!shape_.DeleteInto(undo)) {
    KivException::Raise(KivDeleteEDataFailed("KivSmartShapeAssign::Delete", shape_.Tag()));
    return 0;
  }
  if (!DeleteMark(EntryPointer(), TagInUse(), number, frame)) return 0;
  if (end.IsEmpty()) return 1;
  const int16_t index = IndexInFrame(frame, end);
  // With the end in the caller's frame, the flag change lands in that frame's record and no save
  // is made here.
  if (index >= 0) {
    KivEntryPtr inFrame = frame.EntryAt(index);
    return DeleteMark(inFrame, endTag, number, inFrame);
  }
  const EXENTRY before = *end.Entry();
  return DeleteMark(end, endTag, number, end) && SaveEndFrame(end, before, &undo, "KivSmartShapeAssign::Delete")
             ? 1
             : 0;
}

uint16_t KivSmartShapeAssign::RelinkKept(KivRecordUndo& undo) {
  // The mark first (the shape's relink finds it by the shape's number), then the shape.
  if (!KivEntryDetail::RelinkKept(undo)) return 0;
  // A shape that isn't loaded has nothing to relink, which counts as success.
  return !shape_.IsLoaded() || shape_.RelinkInto(undo) ? 1 : 0;
}

uint16_t KivSmartShapeAssign::IsSame(const KivEntryDetail& other) const {
  const auto* mark = KivCastOrRaise<KivSmartShapeAssign>(
      other, "short __cdecl KivSmartShapeAssign::IsSame(const class KivEntryDetail &) const");
  if (mark == nullptr) return 0;
  // A start mark and an end mark of one shape are different marks; without this test they would
  // match through the shape.
  if (IsStartMark() != mark->IsStartMark()) return 0;
  if (KivEnigmaCache* cache = mark->EntryPointer().Cache()) return shape_.IsSame(mark->shape_, *cache);
  KivEnigmaCache current(FX_GetCurrentEnigmaDocument(), 0, 0);
  return shape_.IsSame(mark->shape_, current);
}

bool KivSmartShapeAssign::IsLyricOrFlagged() const {
  return (shape_.Flags() & kShapeEntryAttachedOther) || shape_.Type() == KivSmartShape::kLyricHyphen ||
         shape_.Type() == KivSmartShape::kLyricExtension;
}

uint16_t KivSmartShapeAssign::SkipAsSource() const {
  // Tested first so that a mark with a missing shape is skipped without needing a region, whose
  // absence IsShapeInEntryRegion reports as an error.
  if (IsLoaded() && !shape_.IsLoaded()) return 1;
  if (IsLyricOrFlagged() || !IsStartMark()) return 1;
  return IsShapeInEntryRegion() ? 0 : 1;
}

// 1 means leave the mark alone. An entry without a region also ends in 1, with the error pending.
uint16_t KivSmartShapeAssign::KeepOnClear() const {
  if (IsLyricOrFlagged() || !IsStartMark()) return 1;
  return IsShapeInEntryRegion() ? 0 : 1;
}

uint16_t KivSmartShapeAssign::CopyAttributes(const KivEntryDetail& other, uint16_t /*keep*/) {
  const auto* source = KivCastOrRaise<KivSmartShapeAssign>(
      other, "short __cdecl KivSmartShapeAssign::CopyAttributes(const class KivEntryDetail &,const short)");
  if (source == nullptr) return 0;
  shape_.CopyAttributes(source->shape_);
  // A mark that already exists keeps its shape's ends and takes only the other attributes.
  if (IsLoaded()) return 1;
  // A new mark: the shape runs from this entry to the entry as far on (in EDU, across barlines) as the
  // source shape's end lies from its start, on the staff and layer at the same distance.
  const KivEntryPtr& entry = EntryPointer();
  const EXENTRY* record = entry.Entry();
  if (record == nullptr || !(record->flags & kEntryNote)) return 0;
  const KivRegion* sourceRegion = source->EntryPointer().Region();
  if (sourceRegion == nullptr) {
    KivException::Raise(KivAppError("KivSmartShapeAssign::CopyAttributes", "Entry has no region pointer."));
    return 0;
  }
  const KivSmartShape& from = source->shape_;
  KivRegion span;
  // The region the source shape covers is moved so that it begins at this entry; the search for
  // the new end runs in it.
  if (!from.GetTargetRegion(span, *sourceRegion) || !span.MoveToEntry(entry, entry.FirstLoadKey())) return 0;
  const KivEntryPtr start = from.StartEntry();
  const KivEntryPtr end = from.EndEntry();
  if (start.IsEmpty() || end.IsEmpty()) return 0;
  int16_t layers = FX_GetMaxLayers();
  if (layers <= 0) layers = kDefaultLayers;
  // Source layers 0 to 1 copied to an entry in layer 2 give 2 - 0 + 1 = 3, which fits four layers;
  // from layer 3 the result is 4 and the copy is refused.
  const int32_t endLayer =
      static_cast<int32_t>(entry.LayerIndex()) - start.LayerIndex() + static_cast<int32_t>(end.LayerIndex());
  if (endLayer < 0 || endLayer >= layers) return 0;
  // An end slot of 0 counts as not given, and the start slot stands in: slots 3 and 5 give 5,
  // slots 3 and 0 give 3.
  const uint16_t slot = span.endSlot != 0 ? span.endSlot : span.startSlot;
  if (slot >= std::min(span.startSlot, span.endSlot) && slot <= std::max(span.startSlot, span.endSlot))
    span.SetCursor(slot, span.startMeas, -span.startPos);
  else
    span.ClearCursor();
  const KivEntryPtr last = span.FindEntryAtOffset(from.SpanEDU(), static_cast<uint16_t>(endLayer),
                                                  (end.Flags() & kEntryVoice2) ? 1 : 0, end.Bit23RunValue());
  // Both ends must be notes: the start was tested above, and a rest found at the end's place
  // refuses the copy.
  if (last.IsEmpty() || !(last.Flags() & kEntryNote)) return 0;
  // The ends are written only after every test has passed, so a refusal leaves them as they were,
  // though the other attributes are already copied.
  EDTSmartShape& shape = shape_.Record();
  shape.startStaff = static_cast<int16_t>(entry.StaffId());
  shape.startMeasure = static_cast<int16_t>(entry.MeasureNumber());
  shape.start = entry.EntryNumber();
  // The source mark's own entry stands for the source start, which holds because SkipAsSource
  // passes over end marks.
  shape.startAttach = AttachedNote(entry, source->EntryPointer(), from.Record().startAttach);
  shape.endStaff = static_cast<int16_t>(last.StaffId());
  shape.endMeasure = static_cast<int16_t>(last.MeasureNumber());
  shape.end = last.EntryNumber();
  shape.endAttach = AttachedNote(last, end, from.Record().endAttach);
  return 1;
}

uint16_t KivSmartShapeAssign::HasAnyRecord() {
  if (TagInUse() != kTag) return 0;
  // No buffer and size 0: the call only asks whether the record is there.
  return EntryPointer().LoadEntryDetail(kTag, 0, nullptr, 0, Version());
}

uint16_t KivSmartShapeAssign::CacheRecord(KivEnigmaCache& cache) {
  if (!KivSmartShapeAssignBase::CacheRecord(cache)) return 0;
  if (!IsStartMark()) return 1;
  const KivEntryPtr end = shape_.EndEntry();
  if (end.IsEmpty()) return 0;
  // The end's marks are cached without their shapes, through the simple wrapper.
  KivSmartShapeAssignSimple marks(end, -1, EndMarkTag());
  marks.SetStemDirection(end.BeamStemDirection());
  return marks.CacheDetail(cache);
}

uint16_t KivSmartShapeAssign::CacheDependentStructs(KivEnigmaCache& cache) {
  if (!shape_.IsLoaded()) return 1;
  return shape_.CacheThis(cache, 1, 1);
}

uint16_t KivSmartShapeAssign::CopyDependentStructs(const KivEntryDetail& source, KivEnigmaCache& cache,
                                                   uint16_t forceNew) {
  const auto* mark = KivCastOrRaise<KivSmartShapeAssign>(
      source,
      "short __cdecl KivSmartShapeAssign::CopyDependentStructs(const class KivEntryDetail &,class "
      "KivEnigmaCache &,const short)");
  if (mark == nullptr) return 0;
  // A source view needs no copy of its own, and a missing shape has no custom line to bring along.
  if (cache.IsSourceView() || !mark->shape_.IsLoaded()) return 1;
  return shape_.CopyDependentStructs(mark->shape_, cache, static_cast<int16_t>(forceNew)) ? 1 : 0;
}
