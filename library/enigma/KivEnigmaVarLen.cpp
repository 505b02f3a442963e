/*
 * Measures a record before moving its bytes, so that the buffer has the right size when the base
 * class fills it. Sizes asked for here go through SetSize, which applies the class's minimum. The
 * walking methods let the host advance a key, take that key over, reset the buffer and only then
 * load; when a walk finds nothing, both cmpers become -1 and the buffer shrinks to its minimum.
 */
#include "library/enigma/KivEnigmaVarLen.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/host/KivHostRecords.h"

KivEnigmaVarLen::KivEnigmaVarLen(uint32_t tag, int16_t cmper1, int16_t cmper2)
    : KivEnigmaData(tag, cmper1, cmper2, 0, kKivInterfaceVersion, 1) {}

uint32_t KivEnigmaVarLen::DataSizeRaw() const {
  // A size beyond 32 bits is clamped, not wrapped: 0x100000004 bytes would otherwise read as 4.
  return static_cast<uint32_t>(std::min<uint64_t>(Size(), UINT32_MAX));
}

uint16_t KivEnigmaVarLen::FillKey(KivEnigmaKey& key) const {
  return IsDetailTag() ? FillDetailKey(key) : FillOtherKey(key);
}
void KivEnigmaVarLen::TakeKey(const KivEnigmaKey& key) {
  if (IsDetailTag())
    TakeDetailKey(key);
  else
    TakeOtherKey(key);
}
uint16_t KivEnigmaVarLen::KeyEquals(const KivEnigmaKey& key) const {
  return IsDetailTag() ? DetailKeyEquals(key) : OtherKeyEquals(key);
}

uint16_t KivEnigmaVarLen::SetSize(uint64_t bytes) {
  return KivVarLenStruct<void>::SetSize(std::max<uint64_t>(bytes, MinimumSize()));
}

KivEnigmaVarLen& KivEnigmaVarLen::Assign(const KivEnigmaVarLen& other) {
  // Without this test Release would drop the bytes that are still to be copied.
  if (this == &other) return *this;
  KivEnigmaData::operator=(other);
  Release();
  // SetSize may give more than was asked (20 bytes under a minimum of 80 give 80), so only the
  // other record's length is copied.
  if (other.Size() > 0 && SetSize(other.Size()) && other.Data() != nullptr && Size() >= other.Size())
    std::memcpy(Data(), other.Data(), static_cast<std::size_t>(other.Size()));
  return *this;
}

uint16_t KivEnigmaVarLen::Load() {
  if (!IsLoaded()) {
    KivEnigmaKey key;
    FillKey(key);
    uint32_t size = 0;
    // Without a buffer the call only reports the size; the bytes come with the base class's Load
    // below.
    if (!FX_LoadEData(Tag(), key.bytes, nullptr, &size, Version()) || size < 1) return IsLoaded();
    if (!SetSize(std::max(size, MinimumSize()))) return 0;
  }
  return KivEnigmaData::Load();
}

bool KivEnigmaVarLen::StepToNext() {
  KivEnigmaKey key;
  FillKey(key);
  if (!FX_NextEData(Tag(), key.bytes, nullptr, 0, Version())) {
    ClearData(0);
    return false;
  }
  TakeKey(key);
  // The key is taken first, so that Reset gets the inci of the record found and not the previous
  // one.
  Reset(Inci());
  return true;
}

uint16_t KivEnigmaVarLen::LoadNext() {
  return StepToNext() ? Load() : 0;
}

uint16_t KivEnigmaVarLen::LoadNextRecordOnly() {
  return StepToNext() ? LoadRecordOnly() : 0;
}

uint16_t KivEnigmaVarLen::LoadLast() {
  // As an unsigned word -1 is 0xFFFF, the highest cmper1, so one step back from there reaches the
  // tag's last record.
  SetCmper1(-1);
  KivEnigmaKey key;
  FillKey(key);
  if (!FX_PreviousEData(Tag(), key.bytes, nullptr, 0, Version())) {
    ClearData(0);
    return 0;
  }
  TakeKey(key);
  Reset(Inci());
  return Load();
}

uint16_t KivEnigmaVarLen::LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) {
  if (hasTarget != nullptr) *hasTarget = 0;
  if (!IsLoaded()) {
    KivEnigmaKey key;
    const uint16_t length = FillKey(key);
    const KivEnigmaCacheItem* item =
        cache.HasItems() ? cache.Find(Tag(), key, PackedCmpers(), length) : nullptr;
    if (item == nullptr || item->Size() < 1 || !SetSize(item->Size())) return 0;
  }
  return KivEnigmaData::LoadFromCache(cache, targetKey, hasTarget);
}

void KivEnigmaVarLen::SetData(const void* source, uint32_t size) {
  if (!SetSize(size)) return;
  KivEnigmaData::SetData(source, size);
}

void KivEnigmaVarLen::Reset(int16_t inci) {
  SetSize(MinimumSize());
  KivEnigmaData::Reset(inci);
}

// The argument is ignored: Reset gets inci 0 whatever the caller passes.
void KivEnigmaVarLen::ClearData(int16_t) {
  SetCmper1(-1);
  SetCmper2(-1);
  Reset(0);
}

uint16_t KivEnigmaVarLen::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* varLen = dynamic_cast<const KivEnigmaVarLen*>(&other);
  if (varLen == nullptr) {
    KivException::Raise(KivAppError(
        "short __cdecl KivEnigmaVarLen::IsSame(const class KivEnigmaData &,class KivEnigmaCache &) const",
        "dynamic_cast failed."));
    return 0;
  }
  // The qualified calls pick the buffer's own test; a plain IsEmpty would be the record's.
  const bool mineEmpty = KivVarLenStruct<void>::IsEmpty();
  const bool theirsEmpty = varLen->KivVarLenStruct<void>::IsEmpty();
  if (mineEmpty || theirsEmpty) return mineEmpty && theirsEmpty;
  return KivEnigmaData::IsSame(other, cache);
}
