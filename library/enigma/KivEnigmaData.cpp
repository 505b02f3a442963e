// The record protocol's own operations: keys, data block, load, walk, save, create, commit and delete.
#include "library/enigma/KivEnigmaData.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"

namespace {
constexpr const char* kNoDataBuffer = "No data buffer exists.";
}

// The wrapper belongs to the document that is current at construction; Reset and each successful
// load set it anew.
KivEnigmaData::KivEnigmaData(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci, uint32_t version,
                             uint16_t clearOnReset)
    : KivDoc(FX_GetCurrentEnigmaDocument()),
      tag_(tag),
      cmper1_(cmper1),
      cmper2_(cmper2),
      inci_(inci),
      version_(version),
      clearOnReset_(clearOnReset) {}

uint32_t KivEnigmaData::PackedCmpers() const {
  // The 16-bit casts keep a negative cmper2 from spreading its sign into the upper half: cmper1 1
  // and cmper2 -1 give 0x0001FFFF.
  return static_cast<uint32_t>(static_cast<uint16_t>(cmper1_)) << 16 | static_cast<uint16_t>(cmper2_);
}

// This key holds two words, cmper1 and inci, hence the length of 4 bytes. cmper2 has no place in
// it, and TakeOtherKey leaves that field as it was.
uint16_t KivEnigmaData::FillOtherKey(KivEnigmaKey& key) const {
  key = KivEnigmaKey{};
  key.SetWord(0, static_cast<uint16_t>(cmper1_));
  key.SetWord(1, static_cast<uint16_t>(inci_));
  return 4;
}
void KivEnigmaData::TakeOtherKey(const KivEnigmaKey& key) {
  cmper1_ = static_cast<int16_t>(key.Word(0));
  inci_ = static_cast<int16_t>(key.Word(1));
}
uint16_t KivEnigmaData::OtherKeyEquals(const KivEnigmaKey& key) const {
  return key.Word(0) == static_cast<uint16_t>(cmper1_) && key.Word(1) == static_cast<uint16_t>(inci_);
}
// Here cmper2 stands between cmper1 and inci, which makes inci the third word and the length 6
// bytes.
uint16_t KivEnigmaData::FillDetailKey(KivEnigmaKey& key) const {
  key = KivEnigmaKey{};
  key.SetWord(0, static_cast<uint16_t>(cmper1_));
  key.SetWord(1, static_cast<uint16_t>(cmper2_));
  key.SetWord(2, static_cast<uint16_t>(inci_));
  return 6;
}
void KivEnigmaData::TakeDetailKey(const KivEnigmaKey& key) {
  cmper1_ = static_cast<int16_t>(key.Word(0));
  cmper2_ = static_cast<int16_t>(key.Word(1));
  inci_ = static_cast<int16_t>(key.Word(2));
}
uint16_t KivEnigmaData::DetailKeyEquals(const KivEnigmaKey& key) const {
  return key.Word(0) == static_cast<uint16_t>(cmper1_) && key.Word(1) == static_cast<uint16_t>(cmper2_) &&
         key.Word(2) == static_cast<uint16_t>(inci_);
}

void KivEnigmaData::ClearData(int16_t inci) {
  cmper1_ = -1;
  cmper2_ = -1;
  Reset(inci);
}

void KivEnigmaData::ClearDataZeroKeys() {
  cmper1_ = 0;
  cmper2_ = 0;
  Reset(0);
}

// Returns the wrapper to the unloaded state under the given inci but keeps both cmpers, so a
// caller that wants others sets them itself. The block is zeroed only when clearOnReset_ is set.
void KivEnigmaData::Reset(int16_t inci) {
  void* block = GetDataBuffer();
  if (clearOnReset_ && block != nullptr) std::memset(block, 0, DataSizeRaw());
  inci_ = inci;
  loaded_ = 0;
  SetDocumentId(FX_GetCurrentEnigmaDocument());
  created_ = 0;
}

void KivEnigmaData::SetData(const void* source, uint32_t size) {
  void* block = GetDataBuffer();
  if (block == nullptr || source == nullptr) return;
  // A source shorter than the block leaves the tail alone: 4 bytes put into a 12-byte block change
  // the first 4 only.
  std::memcpy(block, source, std::min(size, DataSizeRaw()));
}

void KivEnigmaData::GetData(void* destination, uint32_t size) const {
  if (destination == nullptr) return;
  // Cleared first so that a destination larger than the block ends in zeros, and a wrapper without
  // a block gives zeros throughout.
  std::memset(destination, 0, size);
  const void* block = DataBuffer();
  if (block != nullptr) std::memcpy(destination, block, std::min(size, DataSizeRaw()));
}

void KivEnigmaData::PutDataBlock(const void* data, uint32_t size) {
  if (data != nullptr) {
    SetData(data, size);
    return;
  }
  void* block = GetDataBuffer();
  if (block != nullptr) std::memset(block, 0, DataSizeRaw());
}

uint16_t KivEnigmaData::CopyAttributes(const KivEnigmaData& other) {
  SetData(other.DataBuffer(), other.DataSizeRaw());
  return 1;
}

uint16_t KivEnigmaData::IsEmpty() const {
  const auto* block = static_cast<const uint8_t*>(DataBuffer());
  const uint32_t size = DataSizeRaw();
  // A missing or zero-size block counts as empty, so Commit doesn't go on to Create with it unless
  // keepWhenEmpty_ is set.
  if (block == nullptr || size < 1) return 1;
  return std::all_of(block, block + size, [](uint8_t b) { return b == 0; }) ? 1 : 0;
}

uint16_t KivEnigmaData::IsSame(const KivEnigmaData& other, KivEnigmaCache& /*cache*/) const {
  const uint32_t size = DataSizeRaw();
  if (size != other.DataSizeRaw()) return 0;
  if (size == 0) return 1;
  const void* mine = DataBuffer();
  const void* theirs = other.DataBuffer();
  if (mine == nullptr || theirs == nullptr) return mine == theirs;
  return std::memcmp(mine, theirs, size) == 0;
}

uint16_t KivEnigmaData::Load() {
  void* block = GetDataBuffer();
  // A loaded wrapper isn't read again, so changes made in its block survive a second Load and only
  // the document id is renewed.
  if (!loaded_ && block != nullptr) {
    KivEnigmaKey key;
    FillKey(key);
    uint32_t size = DataSizeRaw();
    loaded_ = FX_LoadEData(tag_, key.bytes, block, &size, version_) ? 1 : 0;
  }
  if (loaded_) SetDocumentId(FX_GetCurrentEnigmaDocument());
  return loaded_;
}

uint16_t KivEnigmaData::IsStored() const {
  KivEnigmaKey key;
  FillKey(key);
  uint32_t size = DataSizeRaw();
  // Passing no buffer leaves the wrapper's block and loaded_ as they are.
  return FX_LoadEData(tag_, key.bytes, nullptr, &size, version_) != 0 ? 1 : 0;
}

uint16_t KivEnigmaData::LoadNext() {
  void* block = GetDataBuffer();
  if (block == nullptr) return 0;
  loaded_ = 0;
  KivEnigmaKey key;
  FillKey(key);
  // The search starts from the wrapper's present key, and a hit puts the found key into the
  // wrapper, so repeated calls walk on from record to record.
  loaded_ = FX_NextEData(tag_, key.bytes, block, DataSizeRaw(), version_) ? 1 : 0;
  if (loaded_) {
    TakeKey(key);
    SetDocumentId(FX_GetCurrentEnigmaDocument());
  } else {
    Reset(-1);
  }
  return loaded_;
}

uint16_t KivEnigmaData::LoadPrevious(const char* context) {
  if (GetDataBuffer() == nullptr) {
    KivException::Raise(KivAppError(context, kNoDataBuffer));
    return 0;
  }
  // Reset has to come before FillKey: it sets inci to 0, and the search backwards starts from that
  // inci and the cmpers the caller set.
  Reset(0);
  KivEnigmaKey key;
  FillKey(key);
  loaded_ = FX_PreviousEData(tag_, key.bytes, GetDataBuffer(), DataSizeRaw(), version_) ? 1 : 0;
  if (loaded_) {
    TakeKey(key);
    SetDocumentId(FX_GetCurrentEnigmaDocument());
  } else {
    Reset(-1);
  }
  return loaded_;
}

uint16_t KivEnigmaData::LoadLastInci() {
  if (GetDataBuffer() != nullptr) NextCmper1();
  return LoadPrevious("KivEnigmaData::LoadLastInci");
}

uint16_t KivEnigmaData::LoadLastCmper1(uint16_t value) {
  if (GetDataBuffer() != nullptr) cmper1_ = static_cast<int16_t>(value);
  return LoadPrevious("KivEnigmaData::LoadLastCmper1");
}

uint16_t KivEnigmaData::Save() {
  constexpr const char* kContext = "KivEnigmaData::Save";
  void* block = GetDataBuffer();
  if (block == nullptr) {
    KivException::Raise(KivAppError(kContext, kNoDataBuffer));
    return 0;
  }
  if (!loaded_) {
    KivException::Raise(KivAppError(kContext, "Attempted to Save but never Loaded."));
    return 0;
  }
  const int16_t inci = inci_;
  KivEnigmaKey key;
  FillKey(key);
  const uint16_t result = FX_SaveEData(tag_, key.bytes, block, DataSizeRaw(), version_);
  if (!result) {
    KivException::Raise(KivSaveEDataFailed(kContext, tag_));
  } else if (inci == -1) {
    TakeKey(key);  // the inci the host assigned
  }
  return result;
}

uint16_t KivEnigmaData::CreateInHost() {
  KivEnigmaKey key;
  FillKey(key);
  if (!FX_CreateEData(tag_, key.bytes, GetDataBuffer(), DataSizeRaw(), version_)) return 0;
  // The undo record and the wrapper both take the key as the host call left it, not as it was
  // asked for.
  KivRecordUndo::Made(tag_, key, version_);
  TakeKey(key);
  return 1;
}

uint16_t KivEnigmaData::Create() {
  constexpr const char* kContext = "KivEnigmaData::Create";
  if (GetDataBuffer() == nullptr) {
    KivException::Raise(KivAppError(kContext, kNoDataBuffer));
    return 0;
  }
  if (loaded_) {
    KivException::Raise(KivAppError(kContext, "Attempted to Create but already Loaded."));
    return 0;
  }
  KivEnigmaKey asked;
  FillKey(asked);
  // An error pending before this call must not make a good create look failed, so only one raised
  // during the read-back counts.
  const bool pending = KivException::IsPending();
  if (CreateInHost()) {
    if (!ReadsBackCreated()) {
      // The host keeps the record as it was given: the wrapper holds it.
      loaded_ = 1;
      SetDocumentId(FX_GetCurrentEnigmaDocument());
      return 1;
    }
    LoadRecordOnly();
    if (!loaded_ || (!pending && KivException::IsPending())) {
      // The host made the record but doesn't give it back (or what it names can't be read): it goes again,
      // and the wrapper keeps the key it asked for, so that nothing stays of the failed create and a second
      // one makes the record once.
      KivEnigmaKey made;
      FillKey(made);
      // Calls the host directly because Delete would also reset the wrapper, which can zero its
      // block.
      FX_DeleteEData(tag_, made.bytes, version_);
      TakeKey(asked);
      loaded_ = 0;
    }
  }
  if (!loaded_) KivException::Raise(KivCreateEDataFailed(kContext, tag_));
  return loaded_;
}

uint16_t KivEnigmaData::Commit() {
  // An empty block stands for no record: a loaded one is deleted, and one not loaded succeeds
  // without reaching the host. keepWhenEmpty_ skips this, so zeros are stored like other data.
  if (!keepWhenEmpty_ && IsEmpty()) return loaded_ ? Delete() : 1;
  if (loaded_) return Save();
  const uint16_t result = Create();
  if (result) created_ = 1;
  return result;
}

uint16_t KivEnigmaData::Delete() {
  KivEnigmaKey key;
  FillKey(key);
  const uint16_t result = FX_DeleteEData(tag_, key.bytes, version_);
  // A refused delete leaves key, data and loaded_ unchanged. After a successful one the cmpers
  // stay, but inci is -1, so the wrapper no longer names the deleted record.
  if (result) Reset(-1);
  return result;
}
