// What the record tests share: a fresh host for each test, the pending error as text, and a few test
// record classes over real tags.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>

#include "library/base/KivErrors.h"
#include "library/base/KivHostBinding.h"
#include "library/enigma/KivRecordWrappers.h"
#include "library/entries/KivEntryRecordWrappers.h"
#include "library/layout/KivLayoutRecordWrappers.h"
#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/host/KivFxTypes.h"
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

// The host functions whose answer can say that the host couldn't (every function with an answer but the
// questions a host always answers, the ends of what the caller began, and the dialogs through which the
// user answers a question).
inline std::set<std::string> RefusableHostFunctions() {
  std::set<std::string> functions;
#define KIV_REFUSABLE(name, ret, params)                                                            \
  if (!std::is_void_v<ret> && std::string(#name).find("Dlg") == std::string::npos &&                \
      std::string(#name).find("Dialog") == std::string::npos)                                       \
    functions.insert(#name);
  KIV_FX_FUNCTIONS(KIV_REFUSABLE)
#undef KIV_REFUSABLE
  for (const char* never : {"FX_GetCurrentEnigmaDocument", "FX_GetCurrentPartID", "FX_GetMaxLayers",
                            "FX_GetNextEnigmaDocument", "FX_GetNextPartID", "FX_GetMeasureDuration", "FX_GetKeySig",
                            "FX_GetCurERegions", "FX_EndFinaleEdit"})
    functions.erase(never);
  return functions;
}

// A library operation that writes several records, run once as it should (it must answer 1) and then again
// for each call it made of each refusable host function with that one call refused, from the same document
// each time (`arrange` readies what lies outside the document before each run: the user's answers, caches):
// a run that answers 0 leaves the records as they were, a run that answers 1 leaves no error pending.
// Answers the number of refused runs.
template <typename Arrange, typename Operation>
int ExpectRefusedCallsLeaveTheRecords(standin::Host& host, standin::Document& doc, Arrange arrange,
                                      Operation operation) {
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  arrange();
  host.ClearCalls();
  EXPECT_EQ(operation(), 1) << "the run without a refusal";
  std::map<std::string, uint64_t> counts;
  for (const standin::FxCall& call : host.Calls()) ++counts[call.name];
  KivException::DiscardPending();
  int refused = 0;
  for (const std::string& function : RefusableHostFunctions()) {
    for (uint64_t n = 1; n <= counts[function]; ++n) {
      doc.Restore(before);
      arrange();
      host.ArmFailure(function, n);
      const uint16_t answer = operation();
      const bool failed = host.Failed();
      host.ArmFailure(function, 0);
      if (!failed) continue;
      ++refused;
      if (answer == 0) {
        EXPECT_EQ(standin::DiffStores(before.records, doc.TakeSnapshot().records), "")
            << function << " call " << n << " refused";
      } else {
        EXPECT_FALSE(KivException::IsPending()) << function << " call " << n << " refused, answer 1";
      }
      KivException::DiscardPending();
    }
  }
  doc.Restore(before);
  return refused;
}

}  // namespace kivtest
