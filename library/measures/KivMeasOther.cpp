// The protocol of measure-attached items: loading through the copy cache, keeping the measure's flag bit, and
// the passes over the items of a measure that copy, clear and relink them. What reads the region (where an
// item lies and where it lands, and the search for a like item) is in regions/KivMeasOtherRegion.cpp, with
// the regions.
#include "library/measures/KivMeasOther.h"

#include <map>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivCurrentDocument.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivStaffView.h"
#include "library/measures/KivMeas.h"

namespace {

// A clearing pass deletes at most this many items before it gives up on a host whose deletes remove nothing.
constexpr int32_t kMostDeletes = 0x10000;

uint16_t* FlagWord(EDTMeasureSpec2014& record, uint32_t selector) {
  switch (selector) {
    case 0:
      return &record.flags14;
    case 1:
      return &record.flags12;
    case 2:
      return &record.flags20;
    default:
      return nullptr;
  }
}

}  // namespace

bool KivMeasOther::ReadsThroughCache() const {
  return copyCache_ != nullptr && !copyCache_->IsSourceView();
}

uint16_t KivMeasOther::Load() {
  if (ReadsThroughCache()) return LoadFromCache(*copyCache_, nullptr, nullptr);
  return KivOther::Load();
}

uint16_t KivMeasOther::LoadNext() {
  if (!KivOther::LoadNext()) return 0;
  if (!ReadsThroughCache()) return 1;  // read already, from the current document
  SetLoaded(0);
  return Load();
}

uint16_t KivMeasOther::Commit() {
  return WriteAsOne([this](KivRecordUndo& undo, bool own) -> uint16_t {
    if (!undo.Commit(*this, "KivMeasOther::Commit", own)) return 0;
    return UpdateMeasureFlags() ? 1 : 0;
  });
}

uint16_t KivMeasOther::CommitKept(KivRecordUndo& undo) {
  KivRecordUndo* const attached = undo_;
  undo_ = &undo;
  const uint16_t done = Commit();
  undo_ = attached;
  return done;
}

uint16_t KivMeasOther::Delete() {
  if (undo_ == nullptr) return KivOther::Delete();
  if (!undo_->Delete(*this, nullptr)) return 0;
  Reset(-1);
  return 1;
}

uint16_t KivMeasOther::CommitRecordOf(KivEnigmaData& record, const char* context) const {
  if (undo_ != nullptr) return undo_->Commit(record, context, false);
  if (record.Commit()) return 1;
  if (!KivException::IsPending()) KivException::Raise(KivSaveEDataFailed(context, record.Tag()));
  return 0;
}

bool KivMeasOther::IsSameMeasOther(const KivMeasOther& other, int32_t /*tolerance*/) const {
  KivEnigmaCache scratch(DocumentId(), 0, 0);
  return IsSame(other, scratch) != 0;
}

bool KivMeasOther::CopyMeasOtherAttributes(const KivMeasOther& source, int32_t /*offset*/, bool /*matched*/,
                                           int16_t /*copyFlag*/) {
  return CopyAttributes(source) != 0;
}

bool KivMeasOther::MeasHasThisOther(const KivMeas& measure) const {
  EDTMeasureSpec2014 record = measure.Record();
  const uint16_t* word = FlagWord(record, flagWord_);
  return word != nullptr && (*word & mask_) != 0;
}

bool KivMeasOther::UpdateMeasureFlags() {
  // A kind without a bit, or whose bit lives in no word of the measure record, has nothing to keep.
  if (mask_ == 0 || flagWord_ > 2) return true;
  KivEnigmaKey key;
  FillKey(key);
  // An item that stands on its record in this document (loaded, saved or created) is there: its bit is set
  // without asking, so that a lookup the host fails can't clear it. Otherwise the measure's items are probed.
  bool present = IsLoaded() && !ReadsThroughCache();
  for (uint16_t slot = 1; slot != 0 && !present; ++slot) {
    uint16_t staff = 0;
    {
      KivCurrentDocument document(DocumentId());
      staff = FX_SlotToInst(slot, 0);
    }
    if (staff == 0) break;
    KivEnigmaKey probe = key;
    SetKeyStaff(staff, probe);
    uint32_t size = DataSizeRaw();
    present = FX_LoadEData(Tag(), probe.bytes, nullptr, &size, Version()) != 0;
    if (!IsPerStaff()) break;
  }
  constexpr const char* kContext = "KivMeasOther::UpdateMeasureFlags";
  KivMeas measure(static_cast<int16_t>(MeasNum()), false);
  const uint16_t loaded =
      ReadsThroughCache() ? measure.LoadFromCache(*copyCache_, nullptr, nullptr) : measure.Load();
  if (!loaded) {
    KivException::Raise(KivLoadEDataFailed(kContext, measure.Tag()));
    return false;
  }
  uint16_t* word = FlagWord(measure.Record(), flagWord_);
  const uint16_t before = *word;
  *word = present ? static_cast<uint16_t>(before | mask_) : static_cast<uint16_t>(before & ~mask_);
  if (*word == before) return true;  // the record says so already
  return CommitRecordOf(measure, kContext) != 0;
}

bool KivMeasOther::CopyItemsFromMeasure(KivMeasOther& target, KivMeasOther& source, const KivMeas& sourceMeasure,
                                        const KivMeas& targetMeasure, int32_t offset, int32_t window, bool create,
                                        int16_t copyFlag) {
  if (!source.MeasHasThisOther(sourceMeasure)) return true;
  if (!create && !target.MeasHasThisOther(targetMeasure)) return true;
  std::map<DuplicateKey, int32_t> seen;
  const uint16_t measure = targetMeasure.Cmper1();
  for (int32_t inci = 0; inci <= kLastInci; ++inci) {
    source.Reset(static_cast<int16_t>(inci));
    if (!source.Load()) break;
    if (!source.CopiesAcrossDocuments() && source.ReadsThroughCache()) continue;
    if (source.IsOutsideRegion() || !source.IsOnRegionStaff() || source.SkipAsSource()) continue;
    source.PrepareCopySource();
    const int32_t itemWindow = source.UsesMatchWindow() ? window : 0;
    target.SetMeasNum(measure);
    int32_t skip = 0;
    DuplicateKey key;
    if (source.GetDuplicateKey(key)) skip = seen[key]++;
    const bool matched = FindMatchingItem(target, source, measure, offset, itemWindow, skip);
    if (!matched && !create) continue;
    // A step that answers no passes the item over; one that failed (its error pending) fails the copy.
    const bool pending = KivException::IsPending();
    const auto failed = [pending] { return !pending && KivException::IsPending(); };
    if (!target.CopyMeasOtherAttributes(source, offset, matched, copyFlag)) {
      if (failed()) return false;
      continue;
    }
    if (target.IsOutsideRegion() || target.SkipInTarget()) continue;
    if (!matched && source.ReadsThroughCache() &&
        !target.CopyDependentStructs(source, *source.CopyCache(), copyFlag)) {
      if (failed()) return false;
      continue;
    }
    target.BeforeCopyCommit();
    if (!target.Commit()) return false;
  }
  return true;
}

uint16_t KivMeasOther::CleanUpMeasure(const KivMeas& measure) {
  // A measure that can't say whether it holds items of the kind (an error it raised) is not cleared.
  const bool pending = KivException::IsPending();
  if (!MeasHasThisOther(measure)) return pending || !KivException::IsPending() ? 1 : 0;
  bool found = false;
  int32_t deletes = 0;
  for (int32_t inci = 0; inci <= kLastInci && deletes < kMostDeletes;) {
    Reset(static_cast<int16_t>(inci));
    if (!Load()) break;
    found = true;
    if (IsOutsideRegion() || !IsOnRegionStaff() || KeepWhenClearing()) {
      ++inci;
      continue;
    }
    if (!Delete()) {
      KivException::Raise(KivDeleteEDataFailed("KivMeasOther::CleanUpMeasure", Tag()));
      return 0;
    }
    ++deletes;
    const bool restart = RestartAfterClear();
    Reset(0);
    if (!UpdateMeasureFlags()) return 0;
    if (restart) inci = 0;  // otherwise the next item has moved into the deleted one's place
  }
  if (found) return 1;
  // The measure says it holds items of the kind but has none: its bit is put right.
  Reset(0);
  return UpdateMeasureFlags() ? 1 : 0;
}

uint16_t KivMeasOther::RelinkMeasure(const KivMeas& measure, bool inCurrentView) {
  if (!MeasHasThisOther(measure)) return 1;
  KivRememberedView remembered;
  if (!inCurrentView) KivSwitchToScore();
  // How many items there are now: a relinked item goes to the end of the measure's list, so the pass visits
  // each item once by counting rather than by walking to the end.
  KivEnigmaKey key;
  const int inciWord = FillKey(key) == 6 ? 2 : 1;  // the inci follows the record's one or two numbers
  int32_t count = 0;
  for (; count <= kLastInci; ++count) {
    key.SetWord(inciWord, static_cast<uint16_t>(count));
    uint32_t size = DataSizeRaw();
    if (!FX_LoadEData(Tag(), key.bytes, nullptr, &size, Version())) break;
  }
  int32_t inci = 0;
  bool kept = undo_ == nullptr;
  for (int32_t n = 0; n < count; ++n) {
    Reset(static_cast<int16_t>(inci));
    if (!Load()) break;
    if (IsOutsideRegion() || !IsOnRegionStaff() || SkipRelink()) {
      ++inci;
      continue;
    }
    if (!kept) {
      // Before the first relink: Undo gives the list back whole, the parts' own versions with it.
      key.SetWord(inciWord, 0);
      if (!undo_->KeepList(Tag(), key, Version(), static_cast<int16_t>(inciWord), DataSizeRaw(),
                           "KivMeasOther::RelinkMeasure"))
        return 0;
      kept = true;
    }
    if (!Relink()) {
      KivException::Raise(KivAppError("KivMeasOther::RelinkMeasure", "Unable to relink Enigma Data."));
      return 0;
    }
  }
  return 1;
}
