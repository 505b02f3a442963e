// What the record tests share: a fresh host for each test, the pending error as text, and a few test
// record classes over real tags.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivHostBinding.h"
#include "library/enigma/KivRecordWrappers.h"
#include "library/expressions/KivExpressionRecordWrappers.h"
#include "library/layout/KivLayoutRecordWrappers.h"
#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/notes/KivEntryRecordWrappers.h"
#include "library/regions/KivRegionRecordWrappers.h"
#include "library/shapes/KivShapeRecordWrappers.h"
#include "standin/host/Host.h"
#include "standin/host/RecordBuilder.h"

namespace kivtest {

class RecordTest : public testing::Test {
 protected:
  void SetUp() override {
    KivHostBinding::Forget();
    KivException::DiscardPending();
  }
  void TearDown() override {
    KivException::DiscardPending();
  }

  // The pending error's message as the user would see it; "" when none is pending.
  static std::string PendingText() {
    const KivException* pending = KivException::Pending();
    return pending ? std::string(pending->MessageText().Text()) : std::string();
  }
  // The number of calls of a host function so far.
  std::size_t CallCount(const std::string& function) const { return host.CallsOf(function).size(); }

  standin::Host host;
};

// The record as the view sees it in the document; no bytes when there is none.
inline standin::Bytes Stored(const standin::Document& document, uint32_t tag,
                             std::initializer_list<int32_t> key, int16_t part = 0) {
  const standin::Bytes* record = standin::RecordOf(document, tag, key, part);
  return record ? *record : standin::Bytes();
}

// The bytes of a record's data block.
inline standin::Bytes BytesOf(const KivEnigmaData& record) {
  const auto* data = static_cast<const uint8_t*>(record.DataBuffer());
  return data ? standin::Bytes(data, data + record.DataSizeRaw()) : standin::Bytes();
}

inline void Fill(KivEnigmaData& record, const standin::Bytes& bytes) {
  record.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

inline uint16_t WordAt(const KivEnigmaData& record, std::size_t offset) {
  const standin::Bytes bytes = BytesOf(record);
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

inline void SetWordAt(KivEnigmaData& record, std::size_t offset, uint16_t value) {
  Fill(record, standin::WithWord(BytesOf(record), offset, value));
}

// An expression assignment that the parts can hide: bit 0x4000 of its flag word (offset 10) hides it.
class HideableExpression : public KivScoreExprBase {
 public:
  static constexpr std::size_t kFlags = 10;
  static constexpr uint16_t kHidden = 0x4000;

  using KivScoreExprBase::KivScoreExprBase;
  uint16_t IsVisible() override { return !(WordAt(*this, kFlags) & kHidden); }
  void Hide() override { SetWordAt(*this, kFlags, WordAt(*this, kFlags) | kHidden); }
  void Unhide() override { SetWordAt(*this, kFlags, WordAt(*this, kFlags) & ~kHidden); }
  bool HiddenIn(const standin::Document& document, int16_t inci, int16_t part) const {
    const standin::Bytes* record = standin::RecordOf(document, standin::Tag("YDOS"), {Cmper1(), inci}, part);
    return record && ((*record)[kFlags] | (*record)[kFlags + 1] << 8) & kHidden;
  }
};

}  // namespace kivtest
