// A plug-in whose commands run through the library's run sequence (Kiv::Run) and walk the open documents,
// for the tests to drive through the entry points. Every command ends with an alert that reports its walk:
//   "[doc 1: 3-5] 3.1 3.2 4.1 ... | answer 1 cancelled 0"
// one bracket per document visited (its id and the region's measures; for item 2 also the state of the
// host's automatic layout update during the run, "auto 0"), then each visit: "measure.staff" in
// the staff walk (with "x" when the staff is absent from the measure's system in page view),
// "measure@system" in the walk over measure stacks. Each visit adds 1 to the visited measure's width, so
// that a kept or cancelled edit shows in the document.
// Its items:
//   0  Staves: the walk over every staff of every measure
//   1  Stacks: the walk over measure stacks
//   2  Without Layout Updates: Stacks with the host's automatic layout update off for the run
//   3  Everywhere: Staves after the scope questions (whole document, every document, the selection in every
//      document)
//   4  Undone: Staves whose edit is not kept
//   5  Rewrite Saved Settings: as the Save Settings dialog does, so that saved-setting items need a restart
//   6 and beyond: the saved settings
// Its configuration: RunConfig (TestRunPlugin.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivGeneralPrefs.h"
#include "library/framework/Kiv.h"
#include "library/framework/KivPlugInEntries.h"
#include "library/framework/KivSavedSettings.h"
#include "library/measures/KivMeas.h"
#include "tests/testplugin/TestPlugInItems.h"
#include "tests/testplugin/TestRunPlugin.h"
#include "tests/testplugin/kivtest_run_ids.h"

namespace {

using namespace kivtest;

constexpr int16_t kLastCommand = kFirstRunSavedSetting - 1;

class RunTest : public Kiv {
 public:
  RunTest(HWND host, uint16_t index) : Kiv(host, KIVRUN_STR_NAME, index) {}

  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  const char16_t* Name() override {
    name_.SetSize(0);
    name_.AppendResourceString(KIVRUN_STR_NAME);
    return name_.Text();
  }
  int16_t LastCommandIndex() override { return kLastCommand; }
  void LoadConfig() override {
    if (!ReadStoredSettings(Name(), &config_, sizeof config_)) config_ = RunConfig{};
  }
  void SaveConfig() override { WriteStoredSettings(); }
  uint16_t PrepareRun(EREGION*, EREGION*) override {
    if (config_.refusePrepare) return 0;
    ++config_.runs;
    return 1;
  }

  uint16_t WholeDocumentPromptId() override {
    return CommandIndex() == kEverywhere ? KIVRUN_STR_WHOLE_DOCUMENT : 0;
  }
  uint16_t AllDocumentsPromptId() override {
    return CommandIndex() == kEverywhere ? KIVRUN_STR_ALL_DOCUMENTS : 0;
  }
  uint16_t SelectionAllDocumentsPromptId() override {
    return CommandIndex() == kEverywhere ? KIVRUN_STR_SELECTION_ALL_DOCUMENTS : 0;
  }
  uint16_t ShowProgress(uint64_t, int16_t) override { return config_.hideProgress ? 0 : 1; }
  uint16_t KeepEdit() override { return CommandIndex() == kUndone ? 0 : 1; }
  uint16_t SuspendsAutoUpdateLayout() override { return CommandIndex() == kWithoutLayoutUpdates ? 1 : 0; }

  uint16_t ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                           int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                           uint16_t skipMultimeasureRests, uint16_t* continueFlag) override {
    char text[64];
    std::snprintf(text, sizeof text, "%s[doc %u: %u-%u]", log_.empty() ? "" : " ",
                  FX_GetCurrentEnigmaDocument(), region ? region->startMeas : 0,
                  region ? region->endMeas : 0);
    log_ += text;
    if (SuspendsAutoUpdateLayout()) {
      std::snprintf(text, sizeof text, " auto %u", KivGeneralPrefs().SetAutoUpdateLayout(-1));
      log_ += text;
    }
    return Kiv::ProcessDocument(region, mode, staffFlag, measureFlag, layerFlag, firstMeasure, markerMask,
                                skipMultimeasureRests, continueFlag);
  }

  uint16_t ProcessMeas(uint16_t, uint16_t staff, uint16_t measure, uint16_t staffSystem) override {
    char text[32];
    std::snprintf(text, sizeof text, " %u.%u%s", measure, staff,
                  StaffSkippedInPageView(staff, staffSystem) ? "x" : "");
    log_ += text;
    return Visit(measure);
  }

  uint16_t ProcessMeasStack(uint16_t measure, uint16_t staffSystem) override {
    char text[32];
    std::snprintf(text, sizeof text, " %u@%u", measure, staffSystem);
    log_ += text;
    return Visit(measure);
  }

  uint16_t DoPlugIn(EREGION*, EREGION*) override {
    const uint32_t mode = CommandIndex() == kStacks || CommandIndex() == kWithoutLayoutUpdates ? 4 : 0;
    const uint16_t answer = ProcessAllOpenDocuments(mode, 0);
    char text[48];
    std::snprintf(text, sizeof text, " | answer %u cancelled %u", answer, Cancelled());
    log_ += text;
    ShowAlertMessage("%s", log_.c_str());
    return answer;
  }

 private:
  // Marks the visit in the document; the walk stops at the configured measure.
  uint16_t Visit(uint16_t measure) {
    if (config_.stopMeasure == measure) return 0;
    KivMeas record(static_cast<int16_t>(measure));
    if (!record.IsLoaded()) return 0;
    ++record.Record().width;
    return record.Commit();
  }

  RunConfig config_{};
  KivVarStringUtf16 name_;
  std::string log_;
};

class RunPlugIn : public KivPlainPlugIn<RunTest, TestPlugInItems> {
 public:
  RunPlugIn() : KivPlainPlugIn(KIVRUN_STR_ITEM_FIRST, kFirstRunSavedSetting, KIVRUN_STR_DESCRIPTION) {}

 protected:
  uint16_t RunCommand(HWND host, uint16_t index, EREGION* selection, EREGION* whole) override {
    if (index != kRewriteRunSavedSettings) return KivPlainPlugIn::RunCommand(host, index, selection, whole);
    KivSetSavedSettingsRestartNeeded();
    return 1;
  }
};

}  // namespace

KivPlugInEntries& KivThePlugIn() {
  static RunPlugIn plugIn;
  return plugIn;
}
