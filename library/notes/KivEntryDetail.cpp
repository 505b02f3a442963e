#include "library/notes/KivEntryDetail.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivStaffView.h"

namespace {

// Hosts before this version keep no part-specific entry details.
constexpr uint32_t kPartDetailsVersion = 0x12000000;
// The most records one entry can hold under one tag (incis are 16-bit).
constexpr int32_t kMostIncis = 0x7FFF;
constexpr uint16_t kNewInci = 0xFFFF;
// The word of a detail's key that holds its inci (after the 32-bit entry number).
constexpr int16_t kKeyInciWord = 2;

}  // namespace

KivEntryDetail::KivEntryDetail(const KivEntryPtr& entry, uint32_t tag, uint32_t secondTag, uint32_t mask,
                               uint32_t secondMask, uint32_t testMask, uint16_t wordSelect, uint32_t version,
                               int16_t inci)
    : entry_(entry),
      version_(version),
      tag_(tag),
      secondTag_(secondTag),
      mask_(mask),
      secondMask_(secondMask),
      testMask_(testMask),
      wordSelect_(wordSelect),
      inci_(inci) {}

uint16_t KivEntryDetail::FillKey(uint32_t entryNumber, KivEnigmaKey& key) const {
  key = KivEnigmaKey{};
  key.SetWord(0, static_cast<uint16_t>(entryNumber));
  key.SetWord(1, static_cast<uint16_t>(entryNumber >> 16));
  key.SetWord(2, static_cast<uint16_t>(inci_));
  return kKeyBytes;
}

int32_t KivEntryDetail::StemDirection() {
  if (stemDirection_ == kDirectionUnknown) stemDirection_ = entry_.BeamStemDirection();
  return stemDirection_;
}

uint32_t KivEntryDetail::TagInUse() {
  return secondTag_ != 0 && StemDirection() != 1 ? secondTag_ : tag_;
}
uint32_t KivEntryDetail::MaskInUse() {
  return secondMask_ != 0 && StemDirection() != 1 ? secondMask_ : mask_;
}
uint32_t KivEntryDetail::OtherTag() {
  return TagInUse() == secondTag_ ? tag_ : secondTag_;
}
uint32_t KivEntryDetail::OtherMask() {
  if (secondMask_ == 0) return 0;
  return MaskInUse() == secondMask_ ? mask_ : secondMask_;
}

uint32_t KivEntryDetail::FlagWord(const EXENTRY& entry) const {
  return wordSelect_ ? entry.flags2 : entry.flags;
}

void KivEntryDetail::SetFlagWord(EXENTRY& entry, uint32_t word) const {
  if (wordSelect_)
    entry.flags2 = static_cast<uint16_t>(word);
  else
    entry.flags = word;
}

uint16_t KivEntryDetail::EntryHasDetailFlag(uint32_t testMask) {
  const EXENTRY* entry = entry_.Entry();
  if (!entry) return 0;
  const uint32_t word = FlagWord(*entry);
  const auto carries = [&](uint32_t mask) {
    const uint32_t test = testMask ? testMask : (testMask_ ? testMask_ : mask);
    return (word & test) == mask;
  };
  // A kind with a mask for each stem direction: the direction is worked out (the entry's metrics) only when
  // the two masks answer differently.
  if (secondMask_ != 0 && stemDirection_ == kDirectionUnknown && carries(mask_) == carries(secondMask_))
    return carries(mask_) ? 1 : 0;
  return carries(MaskInUse()) ? 1 : 0;
}

uint16_t KivEntryDetail::Load() {
  if (loaded_) return 1;
  void* data = GetDataBuffer();
  if (!data) {
    loaded_ = inci_ == 0 && EntryHasDetailFlag(0) ? 1 : 0;
    return loaded_;
  }
  if (!HasFrameData()) {
    loaded_ = 1;
    return 1;
  }
  loaded_ = entry_.LoadEntryDetail(TagInUse(), static_cast<uint16_t>(inci_), data,
                                   static_cast<int32_t>(DataSize()), version_);
  return loaded_;
}

uint16_t KivEntryDetail::LoadLast() {
  void* data = GetDataBuffer();
  loaded_ = 0;
  if (!data || !HasFrameData()) return 0;
  uint16_t inci = 0;
  if (!entry_.LoadLastEntryDetail(TagInUse(), data, static_cast<int32_t>(DataSize()), version_, &inci))
    return 0;
  inci_ = static_cast<int16_t>(inci);
  loaded_ = 1;
  return 1;
}

uint16_t KivEntryDetail::Save() {
  if (!loaded_) {
    KivException::Raise(KivAppError("KivEntryDetail::Save", "Attempted to Save but never Loaded."));
    return 0;
  }
  void* data = GetDataBuffer();
  if (!data || !HasFrameData()) return 1;
  // A save the host refuses is reported, as a refused create is: the edit is lost.
  if (!entry_.SaveEntryDetail(TagInUse(), static_cast<uint16_t>(inci_), data,
                              static_cast<int32_t>(DataSize()), version_)) {
    KivException::Raise(KivSaveEDataFailed("KivEntryDetail::Save", TagInUse()));
    return 0;
  }
  return 1;
}

uint16_t KivEntryDetail::CreateRecord() {
  const int16_t inci = UsesInciZero() ? int16_t{0} : static_cast<int16_t>(kNewInci);
  if (!entry_.CreateEntryDetail(TagInUse(), GetDataBuffer(), static_cast<int32_t>(DataSize()), inci,
                                version_))
    return 0;
  inci_ = static_cast<int16_t>(entry_.LastInci());
  return 1;
}

uint16_t KivEntryDetail::Create() {
  if (loaded_) {
    KivException::Raise(KivAppError("KivEntryDetail::Create", "Attempted to Create but already Loaded."));
    return 0;
  }
  if (!GetDataBuffer()) {
    inci_ = 0;
    loaded_ = 1;
    return 1;
  }
  if (!HasFrameData()) return loaded_;
  // A record the host refuses to create (one exists at that inci already, say) is not loaded over the
  // caller's data: the edit would be lost and reported as done.
  if (!CreateRecord()) {
    KivException::Raise(KivCreateEDataFailed("KivEntryDetail::Create", TagInUse()));
    return 0;
  }
  if (!ReadsBackCreated()) {
    // The host keeps the record as it was given: the detail holds it.
    loaded_ = 1;
    return 1;
  }
  // Read back with what its Load reads beside it; a record that can't be read back is reported, not taken
  // for a failed create without a word, and goes again: the refused create leaves nothing made.
  if (!Load()) {
    DeleteRecord();
    KivException::Raise(KivLoadEDataFailed("KivEntryDetail::Create", TagInUse()));
  }
  return loaded_;
}

uint16_t KivEntryDetail::CommitAllowedInParts() {
  if (KivModule::HostVersion() < kPartDetailsVersion) return 1;
  if (FX_GetCurrentPartID() > 0) return 0;
  KivStaffView part;
  part.SetCmper1(-1);
  while (part.MoveToNextPart())
    if (part.PartId() > 0 && !AllowedInPart(part)) return 0;
  return 1;
}

uint16_t KivEntryDetail::KeepBeforeWrite() {
  if (undo_ == nullptr || kept_ || !HasFrameData() || !GetDataBuffer()) return 1;
  constexpr const char* kContext = "KivEntryDetail::KeepBeforeWrite";
  KivEnigmaKey key;
  const int16_t inci = inci_;
  inci_ = 0;
  FillKey(entry_.Entry()->entryNumber, key);
  inci_ = inci;
  if (!undo_->KeepList(TagInUse(), key, version_, kKeyInciWord, DataSize(), kContext)) return 0;
  if (secondTag_ != 0 && !undo_->KeepList(OtherTag(), key, version_, kKeyInciWord, DataSize(), kContext))
    return 0;
  kept_ = 1;
  return 1;
}

uint16_t KivEntryDetail::Commit(KivEntryPtr& entry) {
  if (!KeepBeforeWrite()) return 0;
  const bool zeroRule = !keepWhenEmpty_ && CommitAllowedInParts();
  if (zeroRule && IsDataZero()) return loaded_ ? Delete(entry) : 1;
  const uint16_t result = loaded_ ? Save() : Create();
  if (!result) return 0;
  if (entry.Entry()) {
    const uint16_t others = zeroRule ? DeleteRecordsOfOtherTag() : 1;
    if (SetsEntryFlags()) SetEntryFlags(entry);
    if (!others) return 0;
  }
  return result;
}

uint16_t KivEntryDetail::DeleteRecordsOfOtherTag() {
  if (secondTag_ == 0 || !GetDataBuffer() || !HasFrameData()) return 1;
  const uint32_t other = OtherTag();
  for (int32_t i = 0; i <= kMostIncis; ++i) {
    if (!entry_.LoadEntryDetail(other, 0, nullptr, 0, version_)) return 1;
    if (!entry_.DeleteEntryDetail(other, 0, version_)) break;
  }
  KivException::Raise(KivDeleteEDataFailed("KivEntryDetail::DeleteRecordsOfOtherTag", other));
  return 0;
}

uint16_t KivEntryDetail::DeleteRecord() {
  if (!GetDataBuffer()) return 1;
  return entry_.DeleteEntryDetail(TagInUse(), static_cast<uint16_t>(inci_), version_);
}

uint16_t KivEntryDetail::Delete(KivEntryPtr& entry) {
  if (!HasFrameData()) return 1;
  if (!KeepBeforeWrite()) return 0;
  if (!DeleteRecord()) {
    KivException::Raise(KivDeleteEDataFailed("KivEntryDetail::Delete", TagInUse()));
    return 0;
  }
  const uint16_t others = DeleteRecordsOfOtherTag();
  ClearEntryFlags(entry);
  Clear(-1);
  return others;
}

uint16_t KivEntryDetail::HasAnyRecord() {
  if (!GetDataBuffer() || !HasFrameData()) return 0;
  return entry_.LoadEntryDetail(TagInUse(), 0, nullptr, 0, version_);
}

void KivEntryDetail::ClearEntryFlags(KivEntryPtr& entry) {
  EXENTRY* record = entry.Entry();
  if (!record || HasAnyRecord()) return;
  SetFlagWord(*record, FlagWord(*record) & ~(testMask_ | mask_ | secondMask_));
}

void KivEntryDetail::SetEntryFlags(KivEntryPtr& entry) {
  EXENTRY* record = entry.Entry();
  if (!record) return;
  uint32_t word = FlagWord(*record) & ~testMask_;
  if (secondMask_ != 0) word &= ~OtherMask();
  SetFlagWord(*record, word | MaskInUse());
}

uint16_t KivEntryDetail::Relink() {
  return KivRecordUndo::AsOne([this](KivRecordUndo& undo) { return RelinkKept(undo); });
}

uint16_t KivEntryDetail::KeepForRelink(KivRecordUndo& undo) {
  if (!HasFrameData() || !GetDataBuffer()) return 1;
  KivEnigmaKey key;
  const int16_t inci = inci_;
  inci_ = 0;
  FillKey(entry_.Entry()->entryNumber, key);
  inci_ = inci;
  return undo.KeepList(TagInUse(), key, version_, kKeyInciWord, DataSize(), "KivEntryDetail::Relink");
}

uint16_t KivEntryDetail::RelinkKept(KivRecordUndo& undo) {
  if (!HasFrameData() || !GetDataBuffer()) return 1;
  constexpr const char* kContext = "KivEntryDetail::Relink";
  KivRememberedView remembered;
  if (FX_GetCurrentPartID() != 0) FX_SetCurrentPartID(0);
  const int16_t old = inci_;
  if (UsesInciZero()) {
    // One record under its key: it goes, and is made again from the bytes it was loaded with.
    if (!DeleteRecord()) {
      KivException::Raise(KivDeleteEDataFailed(kContext, TagInUse()));
      return 0;
    }
    if (CreateRecord()) {
      KivEnigmaKey key;
      FillKey(entry_.Entry()->entryNumber, key);
      const auto* data = static_cast<const uint8_t*>(GetDataBuffer());
      undo.KeepSaved(TagInUse(), key, version_, std::vector<uint8_t>(data, data + DataSize()));
      return 1;
    }
    KivException::Raise(KivCreateEDataFailed(kContext, TagInUse()));
    CreateRecord();
    return 0;
  }
  // The new record first, at the end of the entry's records, then the old one goes: a refusal of either
  // leaves the records as they were.
  inci_ = static_cast<int16_t>(kNewInci);
  if (!CreateRecord()) {
    inci_ = old;
    KivException::Raise(KivCreateEDataFailed(kContext, TagInUse()));
    return 0;
  }
  const int16_t made = inci_;
  inci_ = old;
  if (!DeleteRecord()) {
    KivException::Raise(KivDeleteEDataFailed(kContext, TagInUse()));
    inci_ = made;
    DeleteRecord();
    inci_ = old;
    return 0;
  }
  {
    // Taken back newest first: the old record comes back in its place, then the new one (moved back up by
    // it) goes.
    const uint32_t entryNumber = entry_.Entry()->entryNumber;
    KivEnigmaKey key;
    inci_ = made;
    FillKey(entryNumber, key);
    undo.KeepCreated(TagInUse(), key, version_);
    inci_ = old;
    FillKey(entryNumber, key);
    const auto* data = static_cast<const uint8_t*>(GetDataBuffer());
    undo.KeepDeleted(TagInUse(), key, version_, std::vector<uint8_t>(data, data + DataSize()), kKeyInciWord);
  }
  // The host closed up the records after the old one: the new one moved one down.
  inci_ = static_cast<int16_t>(made > old ? made - 1 : made);
  return 1;
}

uint16_t KivEntryDetail::IsSame(const KivEntryDetail& other) const {
  const uint32_t size = DataSize();
  if (size != other.DataSize()) return 0;
  if (size == 0) return 1;
  const void* mine = const_cast<KivEntryDetail*>(this)->GetDataBuffer();
  const void* theirs = const_cast<KivEntryDetail&>(other).GetDataBuffer();
  if (!mine || !theirs) return mine == theirs;
  return std::memcmp(mine, theirs, size) == 0 ? 1 : 0;
}

uint16_t KivEntryDetail::CopyAttributes(const KivEntryDetail& other, uint16_t) {
  void* mine = GetDataBuffer();
  const void* theirs = const_cast<KivEntryDetail&>(other).GetDataBuffer();
  if (mine && theirs) std::memcpy(mine, theirs, std::min(DataSize(), other.DataSize()));
  return 1;
}

uint16_t KivEntryDetail::IsDataZero() const {
  const auto* data = static_cast<const uint8_t*>(const_cast<KivEntryDetail*>(this)->GetDataBuffer());
  if (!data) return 1;
  return std::all_of(data, data + DataSize(), [](uint8_t b) { return b == 0; }) ? 1 : 0;
}

void KivEntryDetail::Clear(int16_t inci) {
  if (void* data = GetDataBuffer()) std::memset(data, 0, DataSize());
  inci_ = inci;
  loaded_ = 0;
}

uint16_t KivEntryDetail::CacheRecord(KivEnigmaCache& cache) {
  const EXENTRY* entry = entry_.Entry();
  if (!entry) return 0;
  KivEnigmaKey key;
  FillKey(entry->entryNumber, key);
  return cache.Add(entry_.DocumentId(), TagInUse(), key, entry->entryNumber, kKeyBytes, version_,
                   GetDataBuffer(), DataSize(), 0);
}

void KivEntryDetail::LocationText(KivVarStringUtf16& out, const KivRegion* region) const {
  if (!loaded_) {
    out.Set(u"");
    return;
  }
  entry_.LocationText(out, region);
}
