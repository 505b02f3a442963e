// The run-sequence test plug-in (kivtest_run) in the stand-in host with music documents, driven through its
// entry points.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/TestModules.h"
#include "tests/testplugin/TestRunPlugin.h"

namespace kivtest {

class RunSequence : public testing::Test {
 protected:
  // The module, started on first use (a test arranges the registry first). A module that does not start
  // ends the test.
  standin::PluginModule& Module() {
    if (module_ == nullptr) module_ = host.Start(BuiltModule("kivtest_run"));
    if (module_ == nullptr) Abandon("kivtest_run did not start");
    return *module_;
  }

  // Invokes the item as the host does (the current document's selection and whole region); answers the
  // report of the command's last alert ("(nothing)" when it showed none).
  std::string Run(uint16_t item) {
    host.ClearAlerts();
    lastAnswer = host.InvokeItem(Module(), item);
    return host.Alerts().empty() ? "(nothing)" : Utf8(host.Alerts().back().text);
  }

  void SetConfig(const RunConfig& config) {
    standin::win::RegistrySetValue(kRunConfigSection, kRunConfigValue, standin::ToBytes(config));
  }
  std::optional<RunConfig> StoredConfig() const {
    const auto bytes = standin::win::RegistryValue(kRunConfigSection, kRunConfigValue);
    if (!bytes) return std::nullopt;
    return standin::FromBytes<RunConfig>(*bytes);
  }

  // The width of a measure record: the plug-in adds 1 at each visit.
  static uint16_t Width(const standin::Document& doc, uint16_t measure) {
    const auto record = standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), standin::Tag("SMOS"),
                                                                standin::RecordKey{measure, -1, 0});
    return record ? record->width : 0;
  }

  // The undo texts of the edits that were kept, and of those that were cancelled (edits are not nested).
  std::vector<std::string> KeptEdits() const { return EditsEndedBy(standin::EditEvent::kEnd); }
  std::vector<std::string> CancelledEdits() const { return EditsEndedBy(standin::EditEvent::kCancel); }

  standin::Host host;
  uint16_t lastAnswer = 0;

 private:
  std::vector<std::string> EditsEndedBy(standin::EditEvent::Kind kind) const {
    return kivtest::Utf8(host.EditsEndedBy(kind));
  }

  standin::PluginModule* module_ = nullptr;
};

}  // namespace kivtest
