// The library's tests of views, staff lists, systems and pages share one small document: a score of three
// staves ("Flute", "Horn", "Horn") and 24 measures with two linked parts whose layouts differ
// (tests/fixtures/documents/parts.json):
//   score   staves 1 2 3, four measures a system: systems 1-4 ... 21-24, pages from systems 1 and 4
//   part 1  "Flute", staff 1, two measures a system: 12 systems, pages from systems 1 and 8
//   part 2  "Horns", staves 2 3, six measures a system: 4 systems on one page
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/RecordAccess.h"
#include "tests/support/TestModules.h"

namespace kivtest {

class PartsTest : public testing::Test {
 protected:
  void SetUp() override {
    KivException::DiscardPending();
    std::string error;
    standin::Document* opened = standin::OpenDocumentFile(host, Fixture("documents/parts.json"), &error);
    ASSERT_NE(opened, nullptr) << error;
    doc = opened;
  }
  void TearDown() override { KivException::DiscardPending(); }
  static uint32_t PendingId() {
    const KivException* pending = KivException::Pending();
    return pending ? pending->StringId() : 0;
  }
  static std::string PendingText() {
    const KivException* pending = KivException::Pending();
    return pending ? std::string(pending->MessageText().Text()) : std::string();
  }
  // The view current now, as "document:part".
  std::string CurrentView() const {
    return std::to_string(FX_GetCurrentEnigmaDocument()) + ":" + std::to_string(FX_GetCurrentPartID());
  }
  // A record of a view's own layout.
  template <typename T>
  T ViewRecord(int16_t part, uint32_t tag, standin::RecordKey key) const {
    auto record = standin::ReadRecord<T>(doc->ViewRecords(part), tag, key);
    if (!record) throw std::runtime_error("no such record");
    return *record;
  }

  standin::Host host;
  standin::Document* doc = nullptr;
};

}  // namespace kivtest
