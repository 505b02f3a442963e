/*
 * Keeps, for a command run, which view first had an item and which bytes each view wrote. The view
 * number tags both, so a view's own visits and writes never count against it. Runs nest through
 * one file-level pointer and must end in reverse order.
 */
#include "library/enigma/KivViewRun.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaData.h"

namespace {

KivViewRun* currentRun = nullptr;

}  // namespace

KivViewRun::KivViewRun() : outer_(currentRun), document_(FX_GetCurrentEnigmaDocument()) {
  currentRun = this;
}

KivViewRun::~KivViewRun() {
  if (currentRun == this) currentRun = outer_;
}

KivViewRun* KivViewRun::Current() {
  return currentRun;
}

bool KivViewRun::FirstVisit(Item item, uint32_t first, uint32_t second) {
  // emplace leaves an existing entry as it is: an item first had in view 1 answers true again in
  // view 1 and false in view 2.
  const auto [at, made] = items_.emplace(ItemKey{item, first, second}, view_);
  return made || at->second == view_;
}

KivViewRun::RecordKey KivViewRun::KeyOf(const KivEnigmaData& record) {
  KivEnigmaKey key;
  const uint16_t length = record.FillKey(key);
  uint64_t packed = 0;
  std::memcpy(&packed, key.bytes, std::min<uint16_t>(length, sizeof packed));
  return {record.Tag(), packed};
}

std::vector<uint8_t> KivViewRun::BytesOf(const KivEnigmaData& record) {
  const auto* data = static_cast<const uint8_t*>(record.DataBuffer());
  return data != nullptr ? std::vector<uint8_t>(data, data + record.DataSizeRaw()) : std::vector<uint8_t>();
}

bool KivViewRun::WrittenEarlier(const KivEnigmaData& record) const {
  if (record.DocumentId() != document_) return false;
  const auto found = records_.find(KeyOf(record));
  if (found == records_.end()) return false;
  const std::vector<uint8_t> bytes = BytesOf(record);
  return std::any_of(found->second.begin(), found->second.end(),
                     [&](const Written& written) { return written.view != view_ && written.bytes == bytes; });
}

void KivViewRun::Wrote(const KivEnigmaData& record) {
  if (record.DocumentId() != document_) return;
  // Appended, not replaced: after view 2 writes a version of its own, view 3 may still show the
  // bytes view 1 wrote.
  records_[KeyOf(record)].push_back({view_, BytesOf(record)});
}
