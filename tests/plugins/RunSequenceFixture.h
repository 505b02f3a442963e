// The run-sequence test plug-in (kivtest_run) in the stand-in host with music documents, driven through its
// entry points. A test ends with no violation, no unplayed dialog script and no frame left loaded.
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

namespace kivtest {

// Items of the run-sequence test plug-in.
enum RunItem : uint16_t {
  kStaves = 0,
  kStacks = 1,
  kWithoutLayoutUpdates = 2,
  kEverywhere = 3,
  kUndone = 4,
  kRewriteSavedSettings = 5,
  kFirstRunSavedSetting = 6,
};

// The plug-in's configuration record.
struct RunConfig {
  uint16_t stopMeasure = 0;
  uint16_t hideProgress = 0;
  uint16_t refusePrepare = 0;
  uint16_t runs = 0;
};

class RunSequence : public testing::Test {
 protected:
  static constexpr char kConfigSection[] = "Software\\VLM\\Finale Plugin Prefs\\Kiv Test Run";
  static constexpr char kConfigValue[] = "VLCF400";

  void TearDown() override {
    for (const std::string& violation : host.Violations()) ADD_FAILURE() << violation;
    EXPECT_EQ(host.TheUser().UnplayedDialogScripts(), 0u) << "a scripted dialog was never shown";
    EXPECT_EQ(host.Loaded().Count(), 0u) << "frames handed out and never freed";
  }

  standin::PluginModule& Module() {
    if (module_ == nullptr) module_ = host.Start(BuiltModule("kivtest_run"));
    EXPECT_NE(module_, nullptr);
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
    standin::win::RegistrySetValue(kConfigSection, kConfigValue, standin::ToBytes(config));
  }
  std::optional<RunConfig> StoredConfig() const {
    const auto bytes = standin::win::RegistryValue(kConfigSection, kConfigValue);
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
