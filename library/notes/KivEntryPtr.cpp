/*
 * Keeps a position within a frame of entries, steps it through a measure and on into neighbouring
 * measures, and reads and writes the detail records keyed by the entry's number. Nearly every
 * change of position goes through SetIndex, which tests the index against the frame held at that
 * moment and recomputes the two rescaled times, so a new frame has to be in place before the index
 * is set. An index without an entry turns the pointer into an empty one. Detail reads come from
 * the cache when one is set and otherwise from the host, while writes go to the host and first
 * require the entry's document to be current.
 */
#include "library/notes/KivEntryPtr.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivEnigmaKey.h"
#include "library/measures/KivMeas.h"

namespace {

// The three 16-bit words that DetailKey fills, compared in full by the cache lookup.
constexpr uint16_t kDetailKeyBytes = 6;
constexpr uint16_t kMostDetailIncis = 0x7FFF;
constexpr const char* kNotCurrent = "Attempted to update a non-current document";

// The number is split low word first: entry 70000 (0x11170) with inci 2 gives the words 0x1170, 1
// and 2. LoadLastEntryDetail joins words 0 and 1 again in the same order.
KivEnigmaKey DetailKey(uint32_t entryNumber, uint16_t inci) {
  KivEnigmaKey key;
  key.SetWord(0, static_cast<uint16_t>(entryNumber));
  key.SetWord(1, static_cast<uint16_t>(entryNumber >> 16));
  key.SetWord(2, inci);
  return key;
}

// A negative size counts as 0; a plain cast would turn it into a huge unsigned length.
uint32_t SizeOf(int32_t size) {
  return size > 0 ? static_cast<uint32_t>(size) : 0;
}

// True means refused, with the error already raised, so the caller only has to return 0. Callers
// test for an entry first, and an empty pointer therefore answers 0 without an error.
bool RefusedUnlessCurrent(uint16_t document, const char* context) {
  if (FX_GetCurrentEnigmaDocument() == document) return false;
  KivException::Raise(KivAppError(context, kNotCurrent));
  return true;
}

}  // namespace

KivEntryPtr::KivEntryPtr() = default;

// The index is tested before the frame is copied, since copying an owned frame loads it again. A
// bad index starts from an empty frame, and SetIndex then leaves the pointer empty.
KivEntryPtr::KivEntryPtr(int16_t index, const KivTGFPtr& frame)
    : KivTGFPtr(index >= 0 && index < frame.EntryCount() ? KivTGFPtr(frame) : KivTGFPtr()) {
  SetIndex(index);
}

KivEntryPtr::KivEntryPtr(int16_t index, KivTGFPtr&& frame) : KivTGFPtr(std::move(frame)) {
  SetIndex(index);
}

KivEntryPtr::KivEntryPtr(int16_t index, EXTGF2005a* frame) : KivTGFPtr(index >= 0 ? frame : nullptr, 0) {
  SetIndex(index);
}

// Entries are matched by number, not by address. Without a match SetIndex isn't called, so the
// frame stays attached while the index remains -1.
KivEntryPtr::KivEntryPtr(const EXENTRY* entry, EXTGF2005a* frame) : KivTGFPtr(frame, 0) {
  int16_t found = -1;
  for (int16_t i = 0; entry && i < EntryCount(); ++i)
    if (Entries()[i].entryNumber == entry->entryNumber) {
      found = i;
      break;
    }
  if (found >= 0) SetIndex(found);
}

KivEntryPtr::KivEntryPtr(uint32_t entryNumber, uint16_t staff, uint16_t measure, uint16_t document,
                         int16_t layer) {
  KivCurrentDocument current(document);
  const int16_t layers = FX_GetMaxLayers();
  // With layer -1 the loop runs from 0 to layers - 1; with layer 2 it runs once, for 2 alone.
  for (int16_t l = layer < 0 ? int16_t{0} : layer; l < (layer < 0 ? layers : layer + 1); ++l) {
    KivTGFPtr frame(staff, measure, static_cast<uint16_t>(l), document);
    for (int16_t i = 0; i < frame.EntryCount(); ++i)
      if (frame.Entries()[i].entryNumber == entryNumber) {
        // The frame moves in first because SetIndex looks the entry up in this pointer's own
        // frame.
        KivTGFPtr::operator=(std::move(frame));
        SetIndex(i);
        return;
      }
  }
}

KivEntryPtr KivEntryPtr::Sharing() const {
  KivEntryPtr shared;
  if (!Entry()) return shared;
  shared.KivTGFPtr::operator=(Shared());
  shared.SetIndex(index_);
  shared.cache_ = cache_;
  shared.region_ = region_;
  return shared;
}

// Both times are derived from the entry, so they are set together with the index and never apart
// from it.
void KivEntryPtr::SetIndex(int16_t index) {
  const EXENTRY* entry = EntryRecord(index);
  if (!entry) {
    MakeEmpty();
    return;
  }
  index_ = index;
  globalElapsed_ = GlobalTime(entry->elapsed);
  globalSecond_ = GlobalTime(entry->actualDuration);
}

// The cache, the region and the last inci stay set; only the frame, the index and the times are
// reset.
void KivEntryPtr::MakeEmpty() {
  KivTGFPtr::operator=(KivTGFPtr());
  index_ = -1;
  globalElapsed_ = 0;
  globalSecond_ = 0;
}

uint32_t KivEntryPtr::EntryNumber() const {
  const EXENTRY* entry = Entry();
  return entry ? entry->entryNumber : 0;
}

uint32_t KivEntryPtr::Flags() const {
  const EXENTRY* entry = Entry();
  return entry ? entry->flags : 0;
}

void KivEntryPtr::MakeRest(int16_t noteValue, uint16_t hidden) {
  EXENTRY* entry = Entry();
  if (!entry) return;
  entry->flags = (entry->flags | kEntryMadeRest | kEntryPlaceholder) & ~kEntryNote;
  if (hidden) entry->flags |= kEntryIgnored;
  entry->noteCount = 0;
  std::memset(entry->notes, 0, sizeof entry->notes);
  entry->duration = noteValue;
}

uint16_t KivEntryPtr::IsGrace() const {
  return (Flags() & kEntryGrace) ? 1 : 0;
}

// Counts back to the start of the unbroken grace run in this frame: with grace notes at indexes 3,
// 4 and 5, the entry at 5 gets position 3. Grace notes in the measure before aren't counted.
int16_t KivEntryPtr::Bit23RunPosition() const {
  if (!IsGrace()) return 0;
  int16_t position = 1;
  for (int16_t i = static_cast<int16_t>(index_ - 1); i >= 0 && (Entries()[i].flags & kEntryGrace); --i)
    ++position;
  return position;
}

bool KivEntryPtr::Advance(uint16_t stayInMeasure) {
  if (!Entry()) {
    MakeEmpty();
    return false;
  }
  if (index_ + 1 < EntryCount()) {
    SetIndex(static_cast<int16_t>(index_ + 1));
    return true;
  }
  // Staying in the measure gives an empty frame here, so the frame's end and a neighbour without
  // entries both end in the same test below.
  KivTGFPtr next = stayInMeasure ? KivTGFPtr() : NextMeasureFrame();
  if (next.EntryCount() < 1) {
    MakeEmpty();
    return false;
  }
  KivTGFPtr::operator=(std::move(next));
  SetIndex(0);
  return true;
}

bool KivEntryPtr::Retreat(uint16_t stayInMeasure) {
  if (!Entry()) {
    MakeEmpty();
    return false;
  }
  if (index_ > 0) {
    SetIndex(static_cast<int16_t>(index_ - 1));
    return true;
  }
  KivTGFPtr previous = stayInMeasure ? KivTGFPtr() : PreviousMeasureFrame();
  if (previous.EntryCount() < 1) {
    MakeEmpty();
    return false;
  }
  // Read before the move, because the count has to come from the frame while it still holds its
  // entries.
  const int16_t last = static_cast<int16_t>(previous.EntryCount() - 1);
  KivTGFPtr::operator=(std::move(previous));
  SetIndex(last);
  return true;
}

// Steps a copy, so this pointer stays where it is. The copy loads an owned frame again; a long
// walk avoids that by starting from Sharing(), as FindBeamGroup does.
KivEntryPtr KivEntryPtr::Next(uint16_t stayInMeasure) const {
  KivEntryPtr next(*this);
  next.Advance(stayInMeasure);
  return next;
}

KivEntryPtr KivEntryPtr::Previous(uint16_t stayInMeasure) const {
  KivEntryPtr previous(*this);
  previous.Retreat(stayInMeasure);
  return previous;
}

KivEntryPtr KivEntryPtr::NextSkippingBit28(uint16_t stayInMeasure) const {
  const uint32_t flags = Flags();
  KivEntryPtr next(*this);
  if (!Entry()) return next;
  // A second-voice run ends at the first entry without the flag or at the frame's end. This branch
  // never enters another measure, whatever stayInMeasure says.
  if (flags & kEntryVoice2) {
    const EXENTRY* after = EntryRecord(static_cast<int16_t>(index_ + 1));
    if (after && (after->flags & kEntryVoice2))
      next.SetIndex(static_cast<int16_t>(index_ + 1));
    else
      next.MakeEmpty();
    return next;
  }
  next.Advance(stayInMeasure);
  // With a launching entry at 0, second-voice entries at 1 and 2 and a first-voice entry at 3, the
  // step from 0 lands on 3.
  if (flags & kEntryVoice2Launch)
    while (next.Entry() && (next.Flags() & kEntryVoice2)) next.Advance(stayInMeasure);
  return next;
}

KivEntryPtr KivEntryPtr::PreviousSkippingBit28(uint16_t stayInMeasure) const {
  KivEntryPtr previous(*this);
  if (!Entry()) return previous;
  if (Flags() & kEntryVoice2) {
    const EXENTRY* before = EntryRecord(static_cast<int16_t>(index_ - 1));
    if (before && (before->flags & kEntryVoice2))
      previous.SetIndex(static_cast<int16_t>(index_ - 1));
    else
      previous.MakeEmpty();
    return previous;
  }
  // Going back, second-voice entries are passed over without a launch test, since the launching
  // entry lies before them: from 3 in the same layout the walk passes 2 and 1 and stops at 0.
  previous.Retreat(stayInMeasure);
  while (previous.Entry() && (previous.Flags() & kEntryVoice2)) previous.Retreat(stayInMeasure);
  return previous;
}

uint16_t KivEntryPtr::LoadEntryDetail(uint32_t tag, uint16_t inci, void* buffer, int32_t size,
                                      uint32_t version) const {
  const EXENTRY* entry = Entry();
  if (!entry) return 0;
  KivEnigmaKey key = DetailKey(entry->entryNumber, inci);
  // A set cache is the sole source: a miss, another document or a cache without items answers 0
  // and the host isn't asked.
  if (cache_) {
    if (cache_->DocumentId() != DocumentId() || !cache_->HasItems()) return 0;
    const KivEnigmaCacheItem* item = cache_->Find(tag, key, entry->entryNumber, kDetailKeyBytes);
    if (!item) return 0;
    // The copy is limited to the shorter of buffer and record; any buffer bytes beyond the record
    // keep their values.
    const uint32_t n = std::min(SizeOf(size), item->Size());
    if (buffer && n > 0) std::memcpy(buffer, item->data.data(), n);
    return 1;
  }
  KivCurrentDocument current(DocumentId());
  uint32_t bytes = SizeOf(size);
  if (!FX_LoadEData(tag, key.bytes, buffer, &bytes, version)) return 0;
  // Only host reads and creates record the inci; a read served from the cache leaves LastInci()
  // unchanged.
  lastInci_ = key.Word(2);
  return 1;
}

uint16_t KivEntryPtr::LoadLastEntryDetail(uint32_t tag, void* buffer, int32_t size, uint32_t version,
                                          uint16_t* inci) const {
  const EXENTRY* entry = Entry();
  if (!entry || !inci) return 0;
  if (cache_) {
    // The cache holds an entry's records inci by inci from 0.
    uint16_t count = 0;
    while (count < kMostDetailIncis && LoadEntryDetail(tag, count, nullptr, 0, version)) ++count;
    // The count is one past the last inci: records 0, 1 and 2 stop the probing at 3, and record 2
    // is loaded.
    if (count == 0 || !LoadEntryDetail(tag, static_cast<uint16_t>(count - 1), buffer, size, version))
      return 0;
    *inci = static_cast<uint16_t>(count - 1);
    return 1;
  }
  KivCurrentDocument current(DocumentId());
  // Read aside: the record found may be another entry's.
  std::vector<uint8_t> found(std::max<uint32_t>(SizeOf(size), 1));
  // Asking for the record before (number + 1, inci 0) reaches the entry's highest inci in one
  // call: for entry 41 with incis 0 to 2, the question from (42, 0) finds (41, 2).
  KivEnigmaKey key = DetailKey(entry->entryNumber + 1, 0);
  if (!FX_PreviousEData(tag, key.bytes, found.data(), SizeOf(size), version)) return 0;
  const uint32_t number = key.Word(0) | static_cast<uint32_t>(key.Word(1)) << 16;
  // When the entry has no record under the tag, the one found can belong to a lower entry number;
  // the caller's buffer and inci are still untouched at this point.
  if (number != entry->entryNumber) return 0;
  if (buffer) std::memcpy(buffer, found.data(), SizeOf(size));
  *inci = key.Word(2);
  lastInci_ = *inci;
  return 1;
}

uint16_t KivEntryPtr::CreateEntryDetail(uint32_t tag, void* buffer, int32_t size, int16_t inci,
                                        uint32_t version) const {
  const EXENTRY* entry = Entry();
  if (!entry) return 0;
  if (RefusedUnlessCurrent(DocumentId(),
                           "short __cdecl KivEntryPtr::CreateEntryDetail(const unsigned long,void *,const "
                           "long,const short,const unsigned long) const"))
    return 0;
  KivEnigmaKey key = DetailKey(entry->entryNumber, static_cast<uint16_t>(inci));
  if (!FX_CreateEData(tag, key.bytes, buffer, SizeOf(size), version)) return 0;
  lastInci_ = key.Word(2);
  return 1;
}

uint16_t KivEntryPtr::SaveEntryDetail(uint32_t tag, uint16_t inci, void* buffer, int32_t size,
                                      uint32_t version) const {
  const EXENTRY* entry = Entry();
  if (!entry) return 0;
  if (RefusedUnlessCurrent(DocumentId(), "KivEntryPtr::SaveEntryDetail")) return 0;
  KivEnigmaKey key = DetailKey(entry->entryNumber, inci);
  return FX_SaveEData(tag, key.bytes, buffer, SizeOf(size), version);
}

uint16_t KivEntryPtr::DeleteEntryDetail(uint32_t tag, uint16_t inci, uint32_t version) const {
  const EXENTRY* entry = Entry();
  if (!entry) return 0;
  if (RefusedUnlessCurrent(DocumentId(), "KivEntryPtr::DeleteEntryDetail")) return 0;
  KivEnigmaKey key = DetailKey(entry->entryNumber, inci);
  return FX_DeleteEData(tag, key.bytes, version);
}

// Matches by index, not by pitch: the source's note at index 2 maps to index 1 of a target with
// two notes. Both counts are capped at 12 to keep the indexes within that limit.
uint16_t KivEntryPtr::MatchingNoteId(const KivEntryPtr& target, const KivEntryPtr& source, uint16_t noteId) {
  const EXENTRY* from = source.Entry();
  const EXENTRY* to = target.Entry();
  if (from == nullptr || to == nullptr || to->noteCount < 1) return 0;
  const int16_t count = std::min<int16_t>(from->noteCount, 12);
  for (int16_t k = 0; k < count; ++k)
    if (from->notes[k].noteId == noteId)
      return to->notes[std::min<int16_t>(k, std::min<int16_t>(to->noteCount, 12) - 1)].noteId;
  return 0;
}
