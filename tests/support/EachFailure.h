// A command run again and again, with each call of one host function that the run makes failing in turn:
// the document's records are as the run without the failure leaves them, or as before the run (its edit, if
// it began one, cancelled with the user told) with no edit left open; never half changed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "standin/host/Host.h"
#include "standin/host/RecordStore.h"

namespace kivtest {

// `run` builds its document, notes its records in `before`, runs the command and answers the document.
template <typename Run>
void ExpectEachFailureCleanOrUndone(standin::Host& host, const char* function, Run run) {
  standin::RecordStore before;
  host.ClearCalls();
  standin::Document& first = run(before);
  const standin::RecordStore clean = first.Records();
  ASSERT_NE(standin::DiffStores(before, clean), "") << "the run changes the document";
  host.CloseDocument(first.Id());
  const uint64_t calls = host.CallCount(function);
  ASSERT_GT(calls, 0u) << function;
  for (uint64_t n = 1; n <= calls; ++n) {
    const std::size_t alerts = host.Alerts().size();
    const std::size_t cancelled = host.CancelledEdits().size();
    host.ArmFailure(function, n);
    standin::Document& doc = run(before);
    host.ArmFailure(function, 0);
    const std::string what = std::string(function) + " call " + std::to_string(n);
    if (standin::DiffStores(clean, doc.Records()).empty()) {
      host.CloseDocument(doc.Id());
      continue;
    }
    EXPECT_EQ(standin::DiffStores(before, doc.Records()), "") << what << ": half changed";
    // A command that stopped before its edit began changes nothing; a cancelled edit is explained.
    if (host.CancelledEdits().size() > cancelled) {
      EXPECT_GT(host.Alerts().size(), alerts) << what << ": not told";
    }
    EXPECT_EQ(host.OpenEdits(), 0) << what;
    host.CloseDocument(doc.Id());
  }
}

}  // namespace kivtest
