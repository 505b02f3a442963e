#include "library/enigma/KivEnigmaVarArray.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"

namespace {

constexpr uint32_t kImageBytes = 12;
constexpr int kCarriedWord = 5;  // the sixth 16-bit word of a 12-byte detail record carries its cmper2
// A host that answers every delete with success would keep a delete loop going forever: incis are 16-bit.
constexpr uint32_t kMaxDeletesAtKey = 0x10000;

bool IsDetail(uint32_t tag) {
  return (tag >> 16) == 0x6474;
}
int InciWord(uint32_t tag) {
  return IsDetail(tag) ? 2 : 1;
}

uint16_t ImageWord(const uint8_t* image, int index) {
  uint16_t word;
  std::memcpy(&word, image + 2 * index, sizeof word);
  return word;
}
void SetImageWord(uint8_t* image, int index, uint16_t word) {
  std::memcpy(image + 2 * index, &word, sizeof word);
}

uint64_t RecordsFor(uint64_t bytes, uint32_t recordSize) {
  return (bytes + recordSize - 1) / recordSize;
}

bool RecordExists(uint32_t tag, KivEnigmaKey key, uint32_t version) {
  uint32_t size = 0;
  return FX_LoadEData(tag, key.bytes, nullptr, &size, version) != 0;
}

// The whole chain from the key as the host stores it (empty when there is none); false when the host holds a
// record there that it didn't give.
bool ReadStoredChain(uint32_t tag, const KivEnigmaKey& start, uint32_t recordSize, uint32_t version,
                     std::vector<uint8_t>& bytes) {
  KivEnigmaKey key = start;
  const uint64_t size =
      TransferChainedEData(KivChainMode::kLoad, tag, key, nullptr, 0x7FFFFFFF, recordSize, version);
  if (size == 0) return !RecordExists(tag, start, version);
  bytes.assign(size, 0);
  key = start;
  return TransferChainedEData(KivChainMode::kLoad, tag, key, bytes.data(), size, recordSize, version) == size;
}

}  // namespace

uint64_t TransferChainedEData(KivChainMode mode, uint32_t tag, KivEnigmaKey& key, void* buffer,
                              uint64_t bytes, uint32_t recordSize, uint32_t version) {
  if (recordSize < 1 || recordSize > kImageBytes) return 0;
  const bool detail = IsDetail(tag);
  const bool small = detail && recordSize < 11;
  const int inciWord = InciWord(tag);
  const bool writing = mode == KivChainMode::kSave || mode == KivChainMode::kCreate;
  auto* data = static_cast<uint8_t*>(buffer);
  uint64_t offset = 0;
  uint64_t remaining = bytes;
  uint16_t firstCmper1 = 0;
  uint16_t firstCmper2 = 0;
  KivEnigmaKey previous;
  bool first = true;
  while (remaining > 0) {
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(recordSize, remaining));
    // Whole records always cross to the host: the part of the last one beyond the value is zeros, so that no
    // bytes of an earlier, longer value stay behind in it.
    uint8_t image[kImageBytes] = {};
    const bool carry = detail && recordSize == kImageBytes && remaining >= kImageBytes;
    if (writing) {
      if (data != nullptr) std::memcpy(image, data + offset, n);
      if (carry) {
        const uint16_t carried = ImageWord(image, kCarriedWord);
        SetImageWord(image, kCarriedWord, 0);
        if (carried != key.Word(1)) {
          key.SetWord(1, carried);
          key.SetWord(inciWord, 0);
        }
      }
      const bool bySave = mode == KivChainMode::kSave || (detail && !small && key.Word(0) != 0xFFFF);
      const uint16_t written = bySave ? FX_SaveEData(tag, key.bytes, image, recordSize, version)
                                      : FX_CreateEData(tag, key.bytes, image, recordSize, version);
      if (!written) break;
      if (!bySave) KivRecordUndo::Made(tag, key, version);
      key.SetWord(inciWord, static_cast<uint16_t>(key.Word(inciWord) + 1));
    } else {
      uint16_t found = 0;
      if (mode == KivChainMode::kLoad && first) {
        uint32_t size = recordSize;
        found = FX_LoadEData(tag, key.bytes, image, &size, version);
      } else {
        found = FX_NextEData(tag, key.bytes, image, recordSize, version);
      }
      if (!found) break;
      // A walk that hands back the record it stood on went nowhere (a host whose walk can't step past a
      // record, as one at the key that starts a walk): the chain ends there rather than repeat it.
      if (!first && key.Equals(previous, KivEnigmaKey::kMaxBytes)) break;
      previous = key;
      if (first) {
        firstCmper1 = key.Word(0);
        firstCmper2 = key.Word(1);
      } else if (key.Word(0) != firstCmper1 || (small && key.Word(1) != firstCmper2)) {
        // Not a record of this chain: step back onto the chain's last record.
        FX_PreviousEData(tag, key.bytes, image, recordSize, version);
        break;
      }
      if (data != nullptr) {
        if (carry) SetImageWord(image, kCarriedWord, key.Word(1));
        std::memcpy(data + offset, image, n);
      }
    }
    first = false;
    offset += n;
    remaining -= n;
  }
  if (mode != KivChainMode::kSave && data != nullptr && remaining > 0)
    std::memset(data + offset, 0, remaining);
  return offset;
}

uint16_t DeleteChain(uint32_t tag, const KivEnigmaKey& key, uint16_t firstInci, uint16_t follow,
                     bool* refused, uint32_t version) {
  const bool detail = IsDetail(tag);
  const bool following = follow && detail;
  KivEnigmaKey at = key;
  at.SetWord(InciWord(tag), firstInci);
  uint16_t deleted = 0;
  bool stuck = false;
  for (;;) {
    // A delete removes the record at the key; a later record of the chain may take its place.
    for (uint32_t i = 0; i < kMaxDeletesAtKey && FX_DeleteEData(tag, at.bytes, version); ++i) deleted = 1;
    if (refused != nullptr && RecordExists(tag, at, version)) stuck = true;
    // Records of the chain that did not move up are deleted where they are: the host may or may not close
    // the gap a delete leaves.
    uint8_t scratch[kImageBytes];
    KivEnigmaKey next = at;
    if (!FX_NextEData(tag, next.bytes, scratch, kImageBytes, version)) break;
    if (next.Word(0) != key.Word(0)) break;
    if (detail && !following && next.Word(1) != key.Word(1)) break;
    at = next;
  }
  if (refused != nullptr) *refused = stuck;
  return deleted;
}

KivEnigmaVarArray::KivEnigmaVarArray(uint32_t tag, int16_t cmper1, int16_t cmper2)
    : KivEnigmaVarLen(tag, cmper1, cmper2) {}

uint16_t KivEnigmaVarArray::ResizeToRecords(uint64_t bytes) {
  const uint32_t recordSize = std::max<uint32_t>(RecordSize(), 1);
  return SetSize(RecordsFor(bytes, recordSize) * recordSize);
}

void KivEnigmaVarArray::Reset(int16_t inci) {
  elementCount_ = kNotCounted;
  KivEnigmaVarLen::Reset(inci);
}

uint16_t KivEnigmaVarArray::Load() {
  if (IsLoaded()) return 1;
  KivEnigmaKey key;
  FillKey(key);
  const uint64_t size =
      TransferChainedEData(KivChainMode::kLoad, Tag(), key, nullptr, 0x7FFFFFFF, RecordSize(), Version());
  if (size == 0 || !SetSize(size)) return 0;
  FillKey(key);
  // A chain that yields fewer bytes than it measured a moment before was read only in part: not loaded.
  if (TransferChainedEData(KivChainMode::kLoad, Tag(), key, Data(), Size(), RecordSize(), Version()) < size)
    return 0;
  SetLoaded(1);
  SetDocumentId(FX_GetCurrentEnigmaDocument());
  if (trim_) {
    // Elements are counted in their own size: a value cut in 2-byte units would lose the tail of larger
    // elements, and would look at elements beyond the buffer.
    const uint32_t elementSize = std::max<uint32_t>(ElementSize(), 1);
    const uint64_t limit = std::min<uint64_t>(Size() / elementSize, elementCount_);
    uint64_t count = 0;
    while (count < limit && IsElementValid(count)) ++count;
    elementCount_ = count;
    ResizeToRecords(count * elementSize);
  }
  return 1;
}

uint16_t KivEnigmaVarArray::LoadNext() {
  const uint32_t recordSize = std::max<uint32_t>(RecordSize(), 1);
  if (IsLoaded()) {
    // Onto the chain's last record, so that the walk passes the whole chain.
    const uint64_t size = Size();
    Reset(static_cast<int16_t>(Inci() + (size == 0 ? 0 : (size - 1) / recordSize)));
  }
  KivEnigmaKey key;
  FillKey(key);
  if (!TransferChainedEData(KivChainMode::kNext, Tag(), key, nullptr, recordSize, recordSize, Version()))
    return 0;
  TakeKey(key);
  return Load();
}

uint16_t KivEnigmaVarArray::Save() {
  const uint64_t bytes = std::min<uint64_t>(Size(), byteCap_);
  if (bytes == 0) return 0;
  KivEnigmaKey start;
  FillKey(start);
  const uint32_t recordSize = std::max<uint32_t>(RecordSize(), 1);
  // The chain as the host holds it, read first: a save refused part-way puts it back. A chain the host
  // doesn't give is not written over.
  std::vector<uint8_t> before;
  if (!ReadStoredChain(Tag(), start, recordSize, Version(), before)) return 0;
  KivEnigmaKey key = start;
  const uint64_t written =
      TransferChainedEData(KivChainMode::kSave, Tag(), key, Data(), bytes, RecordSize(), Version());
  const auto putBack = [&] {
    KivEnigmaKey at = start;
    if (!before.empty())
      TransferChainedEData(KivChainMode::kSave, Tag(), at, const_cast<uint8_t*>(before.data()), before.size(),
                           recordSize, Version());
    // The records the refused save added beyond the old chain.
    if (written > before.size())
      DeleteChain(Tag(), at, at.Word(InciWord(Tag())), Follows(), nullptr, Version());
  };
  if (written != bytes) {
    putBack();
    return 0;
  }
  // The records an earlier, longer value left behind: from where the transfer stopped.
  bool refused = false;
  DeleteChain(Tag(), key, key.Word(InciWord(Tag())), Follows(), &refused, Version());
  if (refused) {
    putBack();
    return 0;
  }
  return 1;
}

uint16_t KivEnigmaVarArray::Create() {
  const uint32_t recordSize = std::max<uint32_t>(RecordSize(), 1);
  const uint64_t bytes = std::min<uint64_t>(Size(), byteCap_);
  KivEnigmaKey key;
  FillKey(key);
  const uint64_t moved =
      TransferChainedEData(KivChainMode::kCreate, Tag(), key, Data(), bytes, RecordSize(), Version());
  if (moved == 0) return IsLoaded();
  const int inciWord = IsDetailTag() ? 2 : 1;
  const auto start = static_cast<uint16_t>(key.Word(inciWord) - RecordsFor(moved, recordSize));
  if (moved != bytes) {
    // A chain the host took only in part is removed again: the record was not created.
    DeleteChain(Tag(), key, start, Follows(), nullptr, Version());
    return IsLoaded();
  }
  const KivEnigmaKey before = [this] {
    KivEnigmaKey own;
    FillKey(own);
    return own;
  }();
  TakeKey(key);
  SetInci(static_cast<int16_t>(start));
  if (Load()) return 1;
  // A chain made that doesn't read back goes again: the refused create leaves nothing made.
  DeleteChain(Tag(), key, start, Follows(), nullptr, Version());
  TakeKey(before);
  return 0;
}

uint16_t KivEnigmaVarArray::Delete() {
  KivEnigmaKey key;
  FillKey(key);
  bool refused = false;
  DeleteChain(Tag(), key, static_cast<uint16_t>(Inci()), Follows(), &refused, Version());
  if (refused) return 0;
  ClearData(0);
  return 1;
}
