/*
 * Works out which clef a staff's measure has, and writes changes back in the form its frame holder
 * uses. Construction and Reset end in LoadClefCmper, which takes the holder in force and sets
 * either the list number as first key or kNoList with the single clef's index, flags and size.
 * Load then reads a list item, or builds a record from those fields. Commit and Delete run their
 * writes through WriteAsOne and restore the object on failure. Because both can turn a single clef
 * into a list or back, the first key can change during a call.
 */
#include "library/measures/KivClefChange.h"

#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivClef.h"
#include "library/measures/KivStaffAt.h"

namespace {

constexpr const char* kCommit = "KivClefChange::Commit";
constexpr const char* kDelete = "KivClefChange::Delete";
// Marks an item that has no place in the list yet; CommitInList picks one. Inci() is signed, so
// comparisons cast it to uint16_t first: as an int16_t this value is -1, which would not equal
// 65535.
constexpr uint16_t kNoInci = 0xFFFF;

// The clef item's flags from a frame holder's clef bits, and back.
uint16_t ItemFlags(uint16_t holderFlags) {
  return static_cast<uint16_t>(((holderFlags & kGfholdClef10) ? kClefItemHolder10 : 0) |
                               ((holderFlags & kGfholdClefResized) ? kClefItemResized : 0) |
                               ((holderFlags & kGfholdClef1) ? kClefItemHolder1 : 0));
}

// Only adds bits: one already set in the holder's flags stays set even when the item lacks it.
uint16_t WithItemFlags(uint16_t holderFlags, uint16_t itemFlags) {
  return static_cast<uint16_t>(holderFlags | ((itemFlags & kClefItemHolder10) ? kGfholdClef10 : 0) |
                               ((itemFlags & kClefItemResized) ? kGfholdClefResized : 0) |
                               ((itemFlags & kClefItemHolder1) ? kGfholdClef1 : 0));
}

// Leaves the error pending and returns 0, so a failing step can end with a single return
// statement.
uint16_t Fail(const char* context, const char* text) {
  KivException::Raise(KivAppError(context, text));
  return 0;
}

}  // namespace

KivClefChange::KivClefChange(uint16_t staff, uint16_t measure, int16_t inci, KivRegion* region,
                             KivEnigmaCache* copyCache)
    : KivClefChangeBase(static_cast<int16_t>(kNoList), inci, region, copyCache),
      staff_(staff),
      measure_(measure) {
  // Staff and measure must be set before this point, since Reset looks up the holder by them. The
  // kNoList given to the base is only a starting value that LoadClefCmper replaces when the
  // measure has a list.
  singleClef_ = -1;
  Reset(inci);
}

uint16_t KivClefChange::SourceDocument() const {
  return ReadsThroughCache() ? CopyCache()->DocumentId() : DocumentId();
}

bool KivClefChange::LoadHolder(KivGfhold& holder) const {
  if (ReadsThroughCache()) return holder.LoadFromCache(*CopyCache(), nullptr, nullptr) != 0;
  return holder.Load() != 0;
}

void KivClefChange::Reset(int16_t inci) {
  KivClefChangeBase::Reset(inci);
  Record().percent = KivDoc(SourceDocument()).ClefChangePercent();
  // Runs again on each Reset, so after a write has changed the holder's form, a Reset brings the
  // first key back in step with it.
  LoadClefCmper();
}

void KivClefChange::FindEffectiveGfhold(KivGfhold& holder) const {
  // Walks back from the measure to the nearest holder: for measure 5 with holders only in 2 and 4,
  // it tries 5 and returns 4's.
  for (int32_t m = measure_; m >= 1; --m) {
    holder = KivGfhold(static_cast<int16_t>(staff_), static_cast<int16_t>(m), 0);
    if (LoadHolder(holder)) return;
  }
  holder = KivGfhold(static_cast<int16_t>(staff_), 0, 0);
  // The start holder made below has measure 0 as its key, and CacheDependentStructs can hand it to
  // a cache. An object reading through a cache looks for it here before making one.
  if (ReadsThroughCache() && LoadHolder(holder)) return;
  // No holder before the measure: the staff starts with its first clef.
  KivCurrentDocument current(SourceDocument());
  // The holder keeps measure 0, which matches no real measure, so LoadClefCmper treats its clef as
  // one carried over from before.
  holder.Reset(0);
  EDTStaffSpec2014 staff{};
  KivStaffRecordAt(staff_, 0, 0, staff);
  holder.Record().clef = staff.firstClef;
}

void KivClefChange::LoadClefCmper() {
  KivGfhold holder(static_cast<int16_t>(staff_), static_cast<int16_t>(measure_), 0);
  FindEffectiveGfhold(holder);
  // A holder from an earlier measure means this one has no clef of its own. It gets the last clef
  // of that measure as a single clef, even when the earlier holder names a list: if measure 2's
  // list ends in clef 3, measure 5 has singleClef_ 3 and kNoList.
  if (holder.Cmper2() != static_cast<int16_t>(measure_)) {
    singleClef_ = static_cast<int16_t>(LoadCmper(holder, SourceDocument(), &holderFlags_, &holderSize_));
  } else if (holder.Flags() & kGfholdClefList) {
    // With the list bit set, the holder's clef word is a list number, not a clef index.
    SetCmper1(static_cast<int16_t>(holder.ClefIndex()));
    singleClef_ = -1;
    holderFlags_ = 0;
    holderSize_ = 0;
  } else {
    singleClef_ = static_cast<int16_t>(holder.ClefIndex());
    holderFlags_ = holder.Flags();
    holderSize_ = holder.ClefValue();
  }
  if (singleClef_ >= 0) SetCmper1(static_cast<int16_t>(kNoList));
}

// A single clef is answered from the holder's own words. For a list, the last item decides the
// clef and size. The object built for that finds the measure's own holder with the list bit set,
// so its constructor does not come back into this method.
uint16_t KivClefChange::LoadCmper(const KivGfhold& holder, uint16_t document, uint16_t* flags,
                                  uint16_t* value) {
  if (flags) *flags = holder.Flags();
  if (value) *value = holder.ClefValue();
  if (!(holder.Flags() & kGfholdClefList)) return holder.ClefIndex();
  KivCurrentDocument current(document);
  KivClefChange last(static_cast<uint16_t>(holder.Cmper1()), static_cast<uint16_t>(holder.Cmper2()));
  if (!KivClef::SearchMidMeasure(last, kEndOfMeasure)) {
    KivException::Raise(
        KivAppError("KivClefChange::LoadCmper", "Unable to load effective clef for prior gfHold"));
    return 0;
  }
  if (flags) *flags = WithItemFlags(*flags, last.Record().flags);
  if (value) *value = last.Record().percent;
  return last.ClefIndex();
}

uint16_t KivClefChange::Load() {
  if (HasList()) return KivClefChangeBase::Load();
  // A single clef is only item 0. Its record is rebuilt from the holder's words on each call, with
  // position 0, so nothing is read from the document here.
  if (Inci() != 0) return 0;
  Record() = EDTClefExtra{};
  Record().clef = static_cast<uint16_t>(singleClef_);
  Record().percent = holderSize_;
  Record().flags = ItemFlags(holderFlags_);
  return 1;
}

uint16_t KivClefChange::LoadItem(int16_t inci) {
  SetInci(inci);
  // The loaded mark belongs to the item the object stood on before, so it is dropped before the
  // new one is read.
  SetLoaded(0);
  return Load();
}

uint16_t KivClefChange::LoadLastInci() {
  if (!HasList()) return Load();
  int32_t last = 0;
  // Probes from item 1 until one fails to load, which leaves the object on a missing item; hence
  // the final LoadItem. With items 0 to 2, item 3 fails and item 2 is loaded again. With item 0
  // alone, `last` stays 0.
  for (int32_t inci = 1; inci <= kLastInci && LoadItem(static_cast<int16_t>(inci)); ++inci) last = inci;
  return LoadItem(static_cast<int16_t>(last));
}

uint16_t KivClefChange::IsEmpty() const {
  // An all-zero record is a valid start clef: clef index 0 at position 0.
  if (Inci() == 0) return 0;
  return KivClefChangeBase::IsEmpty();
}

uint16_t KivClefChange::IsLoaded() const {
  return KivClefChangeBase::IsLoaded() || (!HasList() && Inci() == 0) ? 1 : 0;
}

int32_t KivClefChange::ScaledPosition() const {
  const KivDoc document(SourceDocument());
  const int32_t score = document.GetMeasureDuration(measure_, 0);
  const int32_t own = document.GetMeasureDuration(measure_, staff_);
  const int64_t position = Position();
  if (score == own || score == 0) return static_cast<int32_t>(position);
  // Rounds to the nearest unit by adding half the divisor, and multiplies in 64 bits so a long
  // measure can't overflow. With a score duration of 4096, a staff duration of 3072 and position
  // 2048, the result is 1536. A zero score duration has already returned, so there is no division
  // by zero.
  return static_cast<int32_t>((score / 2 + int64_t{own} * position) / score);
}

// Checks the whole list rather than trusting its order. With items 1 to 3 at 1024, 3072 and 2048
// and a position of 1024, item 3 is chosen. At equal positions the lower inci wins. On 0 the
// object is left on the last inci tried.
uint16_t KivClefChange::LoadNextAfter(int32_t position) {
  int32_t best = -1;
  int32_t bestPosition = 0;
  for (int32_t inci = 1; inci <= kLastInci && LoadItem(static_cast<int16_t>(inci)); ++inci)
    if (Position() > position && (best < 0 || Position() < bestPosition)) {
      best = inci;
      bestPosition = Position();
    }
  if (best < 0) return 0;
  return LoadItem(static_cast<int16_t>(best));
}

uint16_t KivClefChange::CommitSingleClef(KivGfhold& holder, uint16_t clef, uint16_t size) {
  holder.Record().clef = clef;
  holder.Record().clefValue = size;
  // The list bit must go because the clef word now holds a clef index, which would otherwise be
  // read as a list number. The resized bit is worked out afresh: set only when the size differs
  // from the document's clef-change size.
  holder.Record().flags = static_cast<uint16_t>(holder.Flags() & ~kGfholdClefList & ~kGfholdClefResized);
  if (size != KivDoc(DocumentId()).ClefChangePercent()) holder.Record().flags |= kGfholdClefResized;
  if (WriteUndo() != nullptr) return WriteUndo()->Commit(holder, kCommit, false);
  return holder.Commit();
}

uint16_t KivClefChange::Commit() {
  // Every write of the commit as one (kept in the attached undo, when there is one): a refused write, or a
  // read that failed on the way with its error pending, takes back the writes before it, and the object is
  // left as it was.
  const KivClefChange before = *this;
  // An error that was pending before the call does not make this commit fail; only a new one does.
  // The check is needed because LoadCmper returns 0 on failure, which is also a valid clef index.
  const bool pending = KivException::IsPending();
  const uint16_t done = WriteAsOne([&](KivRecordUndo& undo, bool) -> uint16_t {
    const uint16_t written = HasList() ? CommitInList(undo) : CommitSingle(undo);
    return written && (pending || !KivException::IsPending()) ? 1 : 0;
  });
  if (!done) *this = before;
  return done;
}

uint16_t KivClefChange::CommitSingle(KivRecordUndo& undo) {
  KivGfhold holder(static_cast<int16_t>(staff_), static_cast<int16_t>(measure_), 0);
  if (!holder.Load()) {
    // The measure has no holder of its own: nothing to write when this clef goes on from before.
    KivGfhold inForce(static_cast<int16_t>(staff_), static_cast<int16_t>(measure_), 0);
    FindEffectiveGfhold(inForce);
    uint16_t size = 0;
    const uint16_t clef = LoadCmper(inForce, 0, nullptr, &size);
    if (Position() == 0 && clef == ClefIndex()) return 1;
    // The new holder starts with the clef in force, so when the new clef lies inside the measure,
    // the measure's start still shows the clef carried over.
    holder.Reset(0);
    holder.Record().clef = clef;
    holder.Record().clefValue = size;
    if (size != KivDoc(DocumentId()).ClefChangePercent()) holder.Record().flags |= kGfholdClefResized;
  }
  // The object was set up while the measure had a single clef, but its stored holder now names a
  // list. Writing a single clef here would overwrite the list number.
  if (holder.Flags() & kGfholdClefList)
    return Fail(kCommit, "Clef is already a list, but we didn't know about it.");
  if (Position() == 0) return CommitSingleClef(holder, ClefIndex(), Record().percent);
  // A clef inside the measure: the single clef becomes item 0 of a new list.
  KivClefChange start(staff_, measure_);
  if (!KivClef::SearchMidMeasure(start, ScaledPosition()))
    return Fail(kCommit, "Unable to load effective first clef.");
  start.SetCmper1(static_cast<int16_t>(kNoList));
  start.SetInci(0);
  start.SetLoaded(0);
  if (!start.KivClefChangeBase::Create()) return Fail(kCommit, "Unable to create first clef.");
  // The list is created and recorded before the holder points to it, so the holder never names a
  // list that does not exist, and a refused holder write takes the new list back too.
  undo.Created(start);
  SetCmper1(static_cast<int16_t>(start.ListNumber()));
  holder.Record().clef = start.ListNumber();
  holder.Record().clefValue = Record().percent;
  holder.Record().flags = static_cast<uint16_t>((holder.Flags() & ~kGfholdClefResized) | kGfholdClefList);
  if (Record().percent != KivDoc(DocumentId()).ClefChangePercent())
    holder.Record().flags |= kGfholdClefResized;
  if (!undo.Commit(holder, kCommit, false)) return Fail(kCommit, "Unable to commit gfHold.");
  // Now that the stored holder names the list, the search in CommitInList finds item 0, and this
  // clef is created as item 1.
  SetInci(static_cast<int16_t>(kNoInci));
  SetLoaded(0);
  return CommitInList(undo);
}

uint16_t KivClefChange::CommitInList(KivRecordUndo& undo) {
  // A new clef at position 0 takes over item 0, so the list does not get two clefs at the start.
  if (Position() == 0 && static_cast<uint16_t>(Inci()) == kNoInci) {
    SetInci(0);
    SetLoaded(1);
  }
  if (static_cast<uint16_t>(Inci()) != kNoInci) return KivClefChangeBase::Commit();
  // A new item goes after the item in force at its position.
  KivClefChange before(staff_, measure_, 0, Region(), CopyCache());
  if (!KivClef::SearchMidMeasure(before, ScaledPosition())) {
    if (!KivException::IsPending()) Fail(kCommit, "Unable to load the clef in force.");
    return 0;
  }
  // With items 0 to 2 at 0, 1024 and 3072 and equal score and staff durations, a clef at 2048
  // finds item 1 in force and is created at inci 2.
  SetInci(static_cast<int16_t>(before.Inci() + 1));
  SetLoaded(0);
  if (!Create()) return 0;
  undo.Created(*this);
  return 1;
}

uint16_t KivClefChange::Delete() {
  // Every write of the delete as one (kept in the attached undo, when there is one): a refused write, or a
  // read that failed on the way with its error pending, takes back the writes before it, and the object is
  // left as it was.
  const KivClefChange before = *this;
  const bool pending = KivException::IsPending();
  const uint16_t done = WriteAsOne([&](KivRecordUndo& undo, bool) -> uint16_t {
    // The clef at a measure's start is never just removed, since the measure needs one; it is
    // replaced by the clef before it.
    const bool startClef = !HasList() || (Inci() == 0 && Position() == 0);
    const uint16_t deleted = startClef ? DeleteStartClef() : DeleteListItem(undo);
    return deleted && (pending || !KivException::IsPending()) ? 1 : 0;
  });
  if (!done) *this = before;
  return done;
}

uint16_t KivClefChange::DeleteListItem(KivRecordUndo& undo) {
  // The inci and list number are copied first, because the Reset below changes the object.
  const int16_t deleted = Inci();
  const uint16_t list = ListNumber();
  if (!undo.Delete(*this, kDelete)) return 0;
  Reset(static_cast<int16_t>(kNoInci));
  // Only deleting item 1 can leave item 0 alone. If another item still loads as item 1, the list
  // stays.
  if (deleted != 1) return 1;
  KivClefChange first(staff_, measure_, 0, Region(), CopyCache());
  first.SetWriteUndo(&undo);
  first.SetCmper1(static_cast<int16_t>(list));
  if (first.LoadItem(1)) return 1;
  // One item is left: the measure goes back to a single clef, item 0's.
  if (!first.LoadItem(0)) return Fail(kDelete, "Unable to load first clef.");
  KivGfhold holder(static_cast<int16_t>(staff_), static_cast<int16_t>(measure_), 0);
  if (!holder.Load()) return Fail(kDelete, "Unable to load gfHold.");
  if (!CommitSingleClef(holder, first.ClefIndex(), first.Record().percent))
    return Fail(kDelete, "Unable to commit gfHold.");
  if (!first.DeleteStartClef()) return Fail(kDelete, "Unable to delete first clef.");
  // The earlier Reset still saw the holder with its list; this one picks up the single clef.
  Reset(static_cast<int16_t>(kNoInci));
  return 1;
}

// Measure 1 has nothing before it, so its clef stays and the call succeeds without writing.
// Elsewhere the measure takes the previous measure's last clef, in item 0 or in the holder. A
// single clef without a holder of its own gives 0.
uint16_t KivClefChange::DeleteStartClef() {
  if (measure_ <= 1) return 1;
  KivClefChange previous(staff_, static_cast<uint16_t>(measure_ - 1));
  if (!KivClef::SearchMidMeasure(previous, kEndOfMeasure)) return 0;
  if (HasList()) {
    SetClefIndex(previous.ClefIndex());
    return Commit();
  }
  KivGfhold holder(static_cast<int16_t>(staff_), static_cast<int16_t>(measure_), 0);
  if (!holder.Load()) return 0;
  return CommitSingleClef(holder, previous.ClefIndex(), KivDoc(DocumentId()).ClefChangePercent());
}

uint16_t KivClefChange::CacheThis(KivEnigmaCache& cache, uint16_t withDependents, uint16_t keepExisting) {
  if (!HasList()) return CacheDependentStructs(cache);
  return KivClefChangeBase::CacheThis(cache, withDependents, keepExisting);
}

// The holder cached may belong to an earlier measure, or be the start holder of measure 0, when
// this measure has none.
uint16_t KivClefChange::CacheDependentStructs(KivEnigmaCache& cache) {
  KivGfhold holder(static_cast<int16_t>(staff_), static_cast<int16_t>(measure_), 0);
  FindEffectiveGfhold(holder);
  return holder.CacheThis(cache, 1, 1);
}

bool KivClefChange::PreviousMeasureClef(uint16_t* clef) const {
  if (measure_ <= 1) return false;
  // The copy cache is passed on so the previous measure is read from the same source as this one.
  // On false, *clef is untouched.
  KivClefChange previous(staff_, static_cast<uint16_t>(measure_ - 1), 0, nullptr, CopyCache());
  if (!KivClef::SearchMidMeasure(previous, kEndOfMeasure)) return false;
  *clef = previous.ClefIndex();
  return true;
}

bool KivClefChange::IsSameMeasOther(const KivMeasOther& other, int32_t) const {
  const auto* clef = dynamic_cast<const KivClefChange*>(&other);
  if (!clef) {
    KivException::Raise(KivAppError(
        "short __cdecl KivClefChange::IsSameMeasOther(const class KivMeasOther &,const long) const",
        "dynamic_cast failed."));
    return false;
  }
  // Only the clef index counts: position, size and flags play no part.
  return clef->ClefIndex() == ClefIndex();
}

bool KivClefChange::SkipInTarget() {
  if (Position() == 0 || (HasList() && static_cast<uint16_t>(Inci()) != kNoInci)) return false;
  KivClefChange before(staff_, measure_, 0, Region(), CopyCache());
  // Searches one unit before the position, so an item already standing at that position is not
  // taken for the clef before it. If the search fails, the clef is written.
  if (!KivClef::SearchMidMeasure(before, ScaledPosition() - 1)) return false;
  return before.ClefIndex() == ClefIndex();
}

// A start clef that differs from the previous measure's last clef is a real change and may be
// cleared. When the previous clef can't be found, the clef is kept.
bool KivClefChange::KeepWhenClearing() {
  if (HasList() && (Inci() != 0 || Position() != 0)) return false;
  if (measure_ <= 1) return true;
  uint16_t previous = 0;
  if (!PreviousMeasureClef(&previous)) return true;
  return previous == ClefIndex();
}
