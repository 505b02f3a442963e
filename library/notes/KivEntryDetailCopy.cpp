// The copy engine's operations on one kind of entry detail: copy from a source entry onto a target entry,
// clear, relink and cache. They hold nothing of any one kind: every difference comes from the virtual
// operations of the detail classes.
#include <cstdint>
#include <map>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivStaffView.h"
#include "library/notes/KivEntryDetail.h"

namespace {

// Incis are 16-bit: no walk over an entry's records goes beyond them, whatever the host answers.
constexpr int32_t kLastInci = 0x7FFF;

}  // namespace

bool KivEntryDetail::IsRest(const KivEntryPtr& entry) {
  const EXENTRY* record = entry.Entry();
  return record != nullptr && (record->flags & kEntryNote) == 0;
}

uint16_t KivEntryDetail::CopyFlagState(const KivEntryDetail& source, KivEntryPtr& target) {
  auto& from = const_cast<KivEntryDetail&>(source);
  uint32_t collected = 0;
  if (const EXENTRY* entry = from.entry_.Entry()) {
    const uint32_t word = from.FlagWord(*entry);
    auto passes = [&](uint32_t value) { return (word & (testMask_ ? testMask_ : value)) == value; };
    const uint32_t inUse = from.MaskInUse();
    if (passes(inUse)) collected = inUse;
    if (secondMask_ != 0) {
      const uint32_t other = from.OtherMask();
      if (passes(other)) collected |= other;
    }
  }
  if (EXENTRY* record = target.Entry()) SetFlagWord(*record, (FlagWord(*record) & ~testMask_) | collected);
  return 1;
}

uint16_t KivEntryDetail::CopyDetail(KivEntryDetail& source, KivEntryPtr& target, uint16_t createMissing,
                                    uint16_t sameEntryKind, uint16_t createNew, uint16_t* changed,
                                    uint16_t clearIfSourceMissing) {
  uint16_t localChanged = 0;
  if (changed == nullptr) changed = &localChanged;
  // With force a source entry without the kind still reaches the target: the matching target record
  // receives the empty data (a commit then removes it) or is deleted.
  const bool force = clearIfSourceMissing && source.UsesInciZero() && source.AppliesHere();
  const bool create = createMissing || IsEntryAttribute();
  if (!force && !source.EntryHasDetailFlag()) return 1;
  if (sameEntryKind && IsRest(source.entry_) != IsRest(target)) return 1;
  if (!create && !EntryHasDetailFlag()) return 1;
  std::map<uint32_t, uint16_t> duplicates;
  KivEnigmaCache* cache = source.entry_.Cache();
  for (int32_t i = 0; i <= kLastInci; ++i) {
    if (source.UsesInciZero() && i > 0) break;
    source.Clear(static_cast<int16_t>(i));
    source.Load();
    if (!source.IsLoaded() && !force) break;
    if (source.SkipAsSource()) continue;
    uint16_t occurrence = 0;
    if (const uint32_t key = source.ReferencedNumber(); key != 0) occurrence = duplicates[key]++;
    // The target record that stands for this source record: the (occurrence + 1)-th the kind calls the
    // same.
    bool match = false;
    Clear(-1);
    if (EntryHasDetailFlag()) {
      uint16_t seen = 0;
      for (int32_t k = 0; k <= kLastInci && !match; ++k) {
        Clear(static_cast<int16_t>(k));
        if (!Load()) break;
        if (IsSame(source) && seen++ == occurrence) match = true;
      }
      if (!match) Clear(-1);
    }
    if (!source.IsLoaded() && !AppliesHere()) continue;
    if (!match && !create) continue;
    if (!CopyAttributes(source, match ? 1 : 0)) continue;
    if (SkipAsTarget()) continue;
    const uint16_t flagsChanged = CopyEntryFlags(source, target);
    if (!match && cache != nullptr && !cache->IsSourceView() &&
        !CopyDependentStructs(source, *cache, createNew)) {
      KivException::Raise(KivAppError("KivEntryDetail::CopyDetail", "CopyDependentStructs() failed."));
      return 0;
    }
    if (!source.IsLoaded() && DeleteWhenSourceMissing()) {
      if (match && !Delete(target)) return 0;
    } else if (!Commit(target)) {
      return 0;
    }
    if (TakesSourceNoteValue()) {
      const EXENTRY* from = source.entry_.Entry();
      EXENTRY* to = target.Entry();
      if (from != nullptr && to != nullptr) to->duration = from->duration;
      *changed = 1;
    } else if (!match || flagsChanged) {
      *changed = 1;
    }
  }
  return 1;
}

uint16_t KivEntryDetail::ClearDetail(KivEntryPtr& entry, uint16_t* changed, uint16_t* deleted) {
  uint16_t localChanged = 0;
  if (changed == nullptr) changed = &localChanged;
  *deleted = 0;
  if (!EntryHasDetailFlag()) {
    if (ClearStaleNoteFlags(entry)) *changed = 1;
    return 1;
  }
  Clear(0);
  if (!Load()) {
    // The entry carried the kind's bits without a record.
    ClearEntryFlags(entry);
  } else {
    int16_t k = 0;
    for (int32_t step = 0; step <= kLastInci; ++step) {
      if (KeepOnClear()) {
        ++k;
      } else {
        if (!Delete(entry)) return 0;
        if (SetFlagsAfterDelete()) SetEntryFlags(entry);
        *deleted = 1;
        // The next record has moved down to inci k.
        if (GetDataBuffer() == nullptr || UsesInciZero()) break;
      }
      Clear(k);
      if (!Load()) break;
    }
  }
  *changed = 1;
  if (ClearStaleNoteFlags(entry)) *changed = 1;
  return 1;
}

uint16_t KivEntryDetail::RelinkDetail(uint16_t inCurrentView) {
  return KivRecordUndo::AsOne(
      [this, inCurrentView](KivRecordUndo& undo) { return RelinkDetail(inCurrentView, undo); });
}

uint16_t KivEntryDetail::RelinkDetail(uint16_t inCurrentView, KivRecordUndo& undo) {
  if (!EntryHasDetailFlag()) return 1;
  KivRememberedView remembered;
  if (!inCurrentView) KivSwitchToScore();
  // Counted first: a relinked record is created again at the end, and must not be relinked twice.
  int32_t count = 0;
  if (!UsesInciZero() && GetDataBuffer() != nullptr) {
    while (count <= kLastInci) {
      Clear(static_cast<int16_t>(count));
      if (!Load()) break;
      ++count;
    }
  } else {
    Clear(0);
    count = Load() ? 1 : 0;
  }
  if (count > 0 && !KeepForRelink(undo)) return 0;
  int16_t k = 0;
  for (int32_t n = 0; n < count; ++n) {
    Clear(k);
    if (!Load()) break;
    if (KeepOnRelink()) {
      ++k;
    } else if (!RelinkKept(undo)) {
      return 0;
    }
  }
  return 1;
}

uint16_t KivEntryDetail::CacheDetail(KivEnigmaCache& cache) {
  if (cache.DocumentId() != entry_.DocumentId()) {
    KivException::Raise(
        KivAppError("KivEntryDetail::CacheDetail", "Wrong Enigma Document for Enigma Cache."));
    return 0;
  }
  if (EntryHasDetailFlag() && GetDataBuffer() != nullptr) {
    KivCurrentDocument current(entry_.DocumentId());
    bool cached = true;
    for (int32_t i = 0; i <= kLastInci; ++i) {
      Clear(static_cast<int16_t>(i));
      if (!Load()) break;
      if (!CacheRecord(cache) || !CacheDependentStructs(cache)) {
        cached = false;
        break;
      }
      if (UsesInciZero()) break;
    }
    Clear(-1);
    if (!cached) return 0;
  }
  // The direction that chose the tags and bits here chooses them again for the copy out of the cache.
  if (stemDirection_ != kDirectionUnknown && entry_.Entry() != nullptr &&
      !cache.SetEntryBeamDirection(entry_.EntryNumber(), stemDirection_))
    return 0;
  return 1;
}
