// Commands that run through the library's run sequence and walk the open documents, as the user meets them
// in the run-sequence test plug-in.
#include <cstring>

#include "standin/host/RecordBuilder.h"
#include "standin/host/Staves.h"
#include "tests/library/framework/RunSequenceFixture.h"

namespace kivtest {
namespace run_sequence_test {

using standin::DialogUser;

constexpr uint16_t kQuestion = 20001;

TEST_F(RunSequence, TheStaffWalkVisitsEveryStaffOfEveryMeasureOfTheSelection) {
  standin::Document& doc = standin::Score().Staves(3).Measures(16).Build(host);
  // Read before the run, because the plug-in adds 1 to the width at each visit: the checks below
  // compare with this value and need no fixed width.
  const uint16_t untouched = Width(doc, 1);
  // Staves 1 to 2, measures 12 to 15. The score has a third staff and 16 measures, so a walk that
  // ignored the selection would show up in the report, which lists visits as measure.staff.
  doc.Select(standin::ParseSelection(doc, "1:12.0-2:15.end"));
  EXPECT_EQ(Run(kStaves), "[doc 1: 12-15] 12.1 12.2 13.1 13.2 14.1 14.2 15.1 15.2 | answer 1 cancelled 0");
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Kiv Test Run 12-15"})
      << "the undo text names the measures";
  // Measure 11 lies just before the selection, so a walk that begins one measure early is caught
  // here.
  EXPECT_EQ(Width(doc, 11), untouched);
  EXPECT_EQ(Width(doc, 12), untouched + 2) << "one visit per staff";
  EXPECT_TRUE(host.Redraws().empty()) << "the current document is the host's to redraw";
}

TEST_F(RunSequence, TheStackWalkVisitsEveryMeasureWithItsSystemAndMovesTheProgressOn) {
  standin::Score().Staves(2).Measures(6).Build(host);
  // The report gives measure@system: four measures stand in system 1, and measures 5 and 6 in
  // system 2.
  EXPECT_EQ(Run(kStacks), "[doc 1: 1-6] 1@1 2@1 3@1 4@1 5@2 6@2 | answer 1 cancelled 0");
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Kiv Test Run 1-6"});
  // 2 slots x 6 measures x 4 layers: a threshold of 11 steps, 8 steps a measure.
  std::vector<std::pair<uint16_t, uint16_t>> calls;
  for (const standin::ProgressCall& call : host.MassEditLog().Calls())
    calls.emplace_back(call.position, call.measure);
  // Measure 1 brings the count to 8, below the threshold of 11, so no call comes; measure 2 brings
  // it to 16 and a call follows. The position is 16 again at the next call, so the count restarts
  // after each one, and calls come at measures 2, 4 and 6.
  EXPECT_EQ(calls, (std::vector<std::pair<uint16_t, uint16_t>>{{16, 2}, {16, 4}, {16, 6}}));
  ASSERT_EQ(host.MassEditLog().Edits().size(), 1u);
  EXPECT_TRUE(host.MassEditLog().Edits()[0].ended);
  EXPECT_EQ(host.MassEditLog().Edits()[0].stopped, 0);
}

// The command's answer and the fate of its edit are separate: the second case walks to the end and
// answers 1, yet its edit is cancelled like the others.
TEST_F(RunSequence, AWalkThatStopsOrIsNotKeptLeavesTheDocumentAsItWas) {
  struct Case {
    const char* what;
    uint16_t item;
    RunConfig config;
    int cancelAt;  // the progress call at which the user cancels (0: none)
    std::string walk;
    std::string end;
    // What the mass edit is ended with: 1 when the walk broke off, by itself or by the user, and 0
    // when it went through, even if its edit is then dropped.
    uint16_t stopped;
  };
  // The first case ends with visit 3.1, so staff 2 of measure 3 is no longer reached. In the last
  // case the first progress call comes after measure 2, which is why the walk reports 1@1 2@1 and
  // nothing more.
  const Case cases[] = {
      {"the walk stops at measure 3",
       kStaves,
       {3, 0, 0, 0},
       0,
       "1.1 1.2 2.1 2.2 3.1",
       "answer 0 cancelled 0",
       1},
      {"the edit is not kept", kUndone, {}, 0, "1.1 1.2 2.1 2.2 3.1 3.2 4.1 4.2", "answer 1 cancelled 0", 0},
      {"the user cancels the progress display", kStacks, {}, 1, "1@1 2@1", "answer 0 cancelled 1", 1},
  };
  for (const Case& c : cases) {
    host.MassEditLog().CancelAt(c.cancelAt);
    standin::Document& doc = standin::Score().Staves(2).Measures(4).Build(host);
    // Taken after the score is built and before the run, so a change to the records that outlives
    // the cancelled edit appears as a difference.
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    SetConfig(c.config);
    EXPECT_EQ(Run(c.item), "[doc " + std::to_string(doc.Id()) + ": 1-4] " + c.walk + " | " + c.end) << c.what;
    EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "") << c.what;
    // The list of cancelled edits grows from case to case, so the last one belongs to this run.
    EXPECT_EQ(CancelledEdits().back(), "Kiv Test Run 1-4") << c.what;
    EXPECT_EQ(host.MassEditLog().Edits().back().stopped, c.stopped) << c.what;
    // The next case builds a document of its own; its id goes into the expected report, so the
    // cases do not depend on which id the host gives.
    host.CloseDocument(doc.Id());
  }
  EXPECT_TRUE(KeptEdits().empty());
}

TEST_F(RunSequence, AHiddenProgressDisplayIsNeverMovedOnNorCancelled) {
  standin::Score().Staves(2).Measures(6).Build(host);
  // The second field hides the progress display.
  SetConfig({0, 1, 0, 0});
  // This would stop the walk at its first progress call, as in the cancelled case above. With no
  // call made, the walk goes through all six measures.
  host.MassEditLog().CancelAt(1);
  EXPECT_EQ(Run(kStacks), "[doc 1: 1-6] 1@1 2@1 3@1 4@1 5@2 6@2 | answer 1 cancelled 0");
  EXPECT_TRUE(host.MassEditLog().Calls().empty());
}

TEST_F(RunSequence, EveryOpenDocumentIsWalkedInAnEditOfItsOwn) {
  standin::Document& first = standin::Score().Staves(1).Measures(2).Build(host);
  standin::Document& second = standin::Score().Staves(2).Measures(3).Build(host);
  standin::Document& third = standin::Score().Staves(1).Measures(1).Build(host);
  // The middle document is made current, so the run has to leave it for the first, pass through it
  // and come back to it from the third.
  host.SetCurrentDocument(second.Id());
  host.TheUser().OnDialog(kQuestion, [](DialogUser& d) {
    EXPECT_EQ(d.Text(3), u"Process every open document?");
    d.Tick(4);  // Do not show again.
    d.Press(IDOK);
  });
  const std::string everywhere =
      "[doc 1: 1-2] 1.1 2.1 [doc 2: 1-3] 1.1 1.2 2.1 2.2 3.1 3.2 [doc 3: 1-1] 1.1 | answer 1 cancelled 0";
  EXPECT_EQ(Run(kEverywhere), everywhere);
  // A document of one measure gives the undo text a single number, "1", although the report writes
  // its range as "1-1".
  EXPECT_EQ(KeptEdits(),
            (std::vector<std::string>{"Kiv Test Run 1-2", "Kiv Test Run 1-3", "Kiv Test Run 1"}));
  EXPECT_EQ(host.CurrentDocumentId(), second.Id()) << "the document current before is current again";
  ASSERT_EQ(host.Redraws().size(), 2u) << "the other documents are redrawn";
  // The end measure tells which document a redraw belongs to: 2 for the first and 1 for the third.
  // The second, current document would show 3.
  const uint16_t redrawn[] = {host.Redraws()[0]->endMeas, host.Redraws()[1]->endMeas};
  EXPECT_EQ(redrawn[0], 2) << "the first document's whole region";
  EXPECT_EQ(redrawn[1], 1);
  EXPECT_EQ(Run(kEverywhere), everywhere) << "the remembered answer, without asking";
  (void)first;
  (void)third;
}

// A command asks the host for its document once, whatever it walks: its records, frames and document
// guards read the document the run remembers, and the library's switches between documents keep it right.
TEST_F(RunSequence, ARunAsksForItsDocumentOnceWhateverItWalks) {
  standin::Score().Staves(1).Measures(2).Build(host);
  // The document built last is the current one, which is why the walk over staves below reports
  // document 2 without a call to SetCurrentDocument.
  standin::Document& second = standin::Score().Staves(2).Measures(3).Build(host);
  host.TheUser().OnDialog(kQuestion, [](DialogUser& d) {
    d.Tick(4);  // Do not show again.
    d.Press(IDOK);
  });
  const struct {
    uint16_t item;
    const char* walked;
  } runs[] = {
      {kStaves, "[doc 2: 1-3] 1.1 1.2 2.1 2.2 3.1 3.2 | answer 1 cancelled 0"},
      {kEverywhere, "[doc 1: 1-2] 1.1 2.1 [doc 2: 1-3] 1.1 1.2 2.1 2.2 3.1 3.2 | answer 1 cancelled 0"},
  };
  for (const auto& run : runs) {
    // Clears the count so that the limit applies to one run and not to the calls made while
    // building or by the run before.
    host.ClearCalls();
    EXPECT_EQ(Run(run.item), run.walked);
    // The limit is the same for the run over one document and the run over two, so a further
    // document must not bring further questions.
    EXPECT_LE(host.CallCount("FX_GetCurrentEnigmaDocument"), 2u) << "item " << run.item;
    EXPECT_EQ(host.CurrentDocumentId(), second.Id()) << "item " << run.item;
  }
}

TEST_F(RunSequence, ADocumentTheHostDoesntMakeCurrentEndsTheRunOverEveryDocumentWithTheUserTold) {
  standin::Score().Staves(1).Measures(2).Build(host);
  standin::Document& second = standin::Score().Staves(2).Measures(3).Build(host);
  standin::Score().Staves(1).Measures(1).Build(host);
  host.SetCurrentDocument(second.Id());
  host.TheUser().OnDialog(kQuestion, [](DialogUser& d) { d.Press(IDOK); });
  // The first switch, to document 1, succeeds; the second, which should lead on to document 2, is
  // refused. The run has then finished one document and begun no other.
  host.ArmFailure("FX_SetCurrentEnigmaDocument", 2);  // back to the second document
  const std::string walked = Run(kEverywhere);
  ASSERT_TRUE(host.Failed());
  // Cuts the report before its "|", so only the walked measures are compared and not the answer
  // that follows.
  EXPECT_EQ(walked.substr(0, walked.find('|')), "[doc 1: 1-2] 1.1 2.1 ") << "the first document once, then none";
  // Run returns the last alert, here the report. The error was shown before it, so the whole list
  // is collected and its first text checked.
  std::vector<std::string> alerts;
  for (const auto& alert : host.Alerts()) alerts.push_back(Utf8(alert.text));
  EXPECT_EQ(alerts.front(),
            "Internal Application Error at Kiv::ProcessAllOpenDocuments->Unable to make the document current.");
  // Each document has its own edit, so the one that was finished stays kept although the run
  // failed afterwards.
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Kiv Test Run 1-2"});
}

TEST_F(RunSequence, ASelectionIsWalkedInEveryDocumentOrInTheCurrentOne) {
  standin::Score().Staves(2).Measures(3).Build(host);
  standin::Document& second = standin::Score().Staves(2).Measures(3).Build(host);
  // Set in the second document alone: staff 2, measures 2 to 3. When the user agrees, the same
  // range is walked in document 1, which has no selection of its own.
  second.Select(standin::ParseSelection(second, "2:2.0-2:3.end"));
  for (const bool everywhere : {true, false}) {
    // Registered anew for each pass, as the wanted answer differs. The captured loop variable
    // lives until the pass ends, and the run happens within it. The box for not asking again is
    // left unticked, so the second pass is asked too.
    host.TheUser().OnDialog(kQuestion, [&](DialogUser& d) {
      EXPECT_EQ(d.Text(3), u"Process the selection in every open document?");
      // Cancel does not give up the command here: it limits the walk to the current document.
      d.Press(everywhere ? IDOK : IDCANCEL);
    });
    EXPECT_EQ(Run(kEverywhere), everywhere
                                    ? "[doc 1: 2-3] 2.2 3.2 [doc 2: 2-3] 2.2 3.2 | answer 1 cancelled 0"
                                    : "[doc 2: 2-3] 2.2 3.2 | answer 1 cancelled 0");
  }
}

TEST_F(RunSequence, TheAutomaticLayoutUpdateIsOffForTheRunAndBackAfter) {
  for (const uint16_t automatic : {1, 0}) {
    standin::Document& doc = standin::Score().Staves(1).Measures(2).Build(host);
    const standin::Bytes prefs = *standin::RecordOf(doc, standin::Tag("pgfp"), {0});
    // The automatic update is the word at byte 54 of this record. It is written before the run,
    // once as on and once as off, to show that the run restores the value it found and does not
    // simply switch the update on.
    standin::Records(doc).Put(standin::Tag("pgfp"), {0}, standin::WithWord(prefs, 54, automatic));
    // Drops the updates logged so far, so that the check below sees those of this run.
    host.LayoutUpdates().clear();
    // "auto 0" is the setting as the plug-in finds it during the run, the same whether it was on
    // or off before.
    EXPECT_EQ(Run(kWithoutLayoutUpdates),
              "[doc " + std::to_string(doc.Id()) + ": 1-2] auto 0 1@1 2@1 | answer 1 cancelled 0");
    const standin::Bytes after = *standin::RecordOf(doc, standin::Tag("pgfp"), {0});
    // Reads one byte of the word, which is enough for 0 or 1 as the low byte comes first.
    EXPECT_EQ(after[54], automatic) << "as it was";
    // A document whose update was off already needs no switch and so gets no layout update.
    EXPECT_EQ(host.LayoutUpdates(), automatic ? std::vector<uint16_t>{1} : std::vector<uint16_t>{})
        << "switching it off updates the layout once";
    host.CloseDocument(doc.Id());
  }
}

// The automatic layout update can't be switched back on after the run (the host refuses the preferences'
// last write): the run doesn't end as if it had succeeded. Its edit is cancelled, so that the document keeps
// its update on and its measures as they were, and the user is told.
TEST_F(RunSequence, ALayoutUpdateThatCantBeSwitchedBackOnCancelsTheRun) {
  // Makes the same document each time, with the update on, so that a trial run and the failing run
  // make the same saves.
  const auto build = [this] {
    standin::Document& doc = standin::Score().Staves(1).Measures(2).Build(host);
    const standin::Bytes prefs = *standin::RecordOf(doc, standin::Tag("pgfp"), {0});
    standin::Records(doc).Put(standin::Tag("pgfp"), {0}, standin::WithWord(prefs, 54, 1));
    return doc.Id();
  };
  host.CloseDocument(build());
  const uint16_t clean = build();
  host.ClearCalls();
  Run(kWithoutLayoutUpdates);
  // The trial run succeeds and tells how many saves a run makes. The last of them is the write
  // that switches the update back on, so its number is the one to refuse later.
  const uint64_t saves = host.CallCount("FX_SaveEData");
  // One save switches the update off and another switches it on; with fewer, the refused save
  // would not be the restoring one.
  ASSERT_GE(saves, 2u);
  host.CloseDocument(clean);

  standin::Document& doc = *host.FindDocument(build());
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  // The trial run has kept an edit of its own, so the failing run is judged by an unchanged count
  // and not by an empty list.
  const std::size_t kept = host.KeptEdits().size();
  host.ArmFailure("FX_SaveEData", saves);
  Run(kWithoutLayoutUpdates);
  ASSERT_TRUE(host.Failed());
  EXPECT_EQ(host.KeptEdits().size(), kept);
  EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "");
  EXPECT_EQ((*standin::RecordOf(doc, standin::Tag("pgfp"), {0}))[54], 1) << "the update is on";
  std::vector<std::string> alerts;
  for (const standin::Alert& alert : host.Alerts()) alerts.push_back(Utf8(alert.text));
  EXPECT_EQ(alerts.back(), "KivEnigmaData::Save->Unable to save Enigma Data. EXTAG is 'pfgp'.")
      << testing::PrintToString(alerts);
}

TEST_F(RunSequence, ADocumentWithoutLayoutIsLaidOutOnceAndWalked) {
  standin::Score().Staves(1).Measures(5).NoLayout().Build(host);
  // The systems in the report show that the layout exists by the time the measures are walked.
  EXPECT_EQ(Run(kStacks), "[doc 1: 1-5] 1@1 2@1 3@1 4@1 5@2 | answer 1 cancelled 0");
  EXPECT_EQ(host.LayoutUpdates(), std::vector<uint16_t>{0}) << "the document has no page yet";
  // The one alert is the report itself.
  EXPECT_EQ(host.Alerts().size(), 1u) << "no error is reported";
}

TEST_F(RunSequence, InPageViewStavesMissingFromAMeasuresSystemArePassedOverWhenTheRunCoversEveryStaff) {
  struct Case {
    const char* what;
    bool pageView;
    const char* selection;  // none: the whole document
    std::string walk;
  };
  // System 2 holds measure 5 alone, so that is where staff 2 is missing. The report marks it as
  // 5.2x in page view; in scroll view, or with staves 1 to 2 selected out of three, it is an
  // ordinary visit.
  const Case cases[] = {
      {"page view", true, nullptr, "1-5] 1.1 1.2 1.3 2.1 2.2 2.3 3.1 3.2 3.3 4.1 4.2 4.3 5.1 5.2x 5.3"},
      {"scroll view", false, nullptr, "1-5] 1.1 1.2 1.3 2.1 2.2 2.3 3.1 3.2 3.3 4.1 4.2 4.3 5.1 5.2 5.3"},
      {"a selection of some staves", true, "1:5.0-2:5.end", "5-5] 5.1 5.2"},
  };
  for (const Case& c : cases) {
    standin::Document& doc = standin::Score().Staves(3).Measures(5).Build(host);
    standin::SetStaffList(doc, 2, {1, 3});  // system 2 (measure 5) leaves staff 2 out
    host.SetPageView(c.pageView);
    if (c.selection) doc.Select(standin::ParseSelection(doc, c.selection));
    EXPECT_EQ(Run(kStaves), "[doc " + std::to_string(doc.Id()) + ": " + c.walk + " | answer 1 cancelled 0")
        << c.what;
    host.CloseDocument(doc.Id());
  }
}

}  // namespace
}  // namespace kivtest

namespace kivtest {
namespace run_sequence_test {

constexpr char kSavedSettingsSection[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";

// A "VLSC" record of the run-sequence plug-in: the 160-byte header (name, command, quick run) and its
// configuration.
standin::Bytes SavedSetting(const std::string& name, uint16_t command, uint16_t quick,
                            const RunConfig& config) {
  // Starts with zeros, so the bytes not written below stay 0, among them the one that ends the
  // name. The name has room from byte 8 up to the command at byte 136; "Quick" fills bytes 8 to
  // 12.
  standin::Bytes record(160, 0);
  record = standin::WithWord(record, 0, 160 + sizeof(RunConfig));
  record = standin::WithWord(record, 2, 160);
  record = standin::WithWord(record, 6, 0x1B40);
  std::memcpy(record.data() + 8, name.data(), name.size());
  record = standin::WithWord(record, 136, command);
  record = standin::WithWord(record, 138, quick);
  const standin::Bytes payload = standin::ToBytes(config);
  // The configuration follows at byte 160, which makes the record as long as its first word says.
  record.insert(record.end(), payload.begin(), payload.end());
  return record;
}

TEST_F(RunSequence, TheConfigurationIsReadPreparedAndKeptUnlessTheRunIsQuick) {
  struct Case {
    const char* what;
    uint16_t item;
    bool shift;
    RunConfig config;
    std::string report;
    uint16_t storedRuns;
  };
  // The last field is the count of runs, which preparing the configuration raises: 5 becomes 6
  // when it is kept and stays 5 after a quick run. The third field makes the plug-in refuse the
  // run.
  const Case cases[] = {
      {"a run", kStacks, false, {0, 0, 0, 5}, "[doc 1: 1-2] 1@1 2@1 | answer 1 cancelled 0", 6},
      {"a quick run (Shift) keeps nothing",
       kStacks,
       true,
       {0, 0, 0, 5},
       "[doc 1: 1-2] 1@1 2@1 | answer 1 cancelled 0",
       5},
      {"a refused run does nothing", kStacks, false, {0, 0, 1, 5}, "(nothing)", 5},
  };
  standin::Document& doc = standin::Score().Staves(1).Measures(2).Build(host);
  for (const Case& c : cases) {
    SetConfig(c.config);
    host.TheUser().HoldShift(c.shift);
    // Earlier cases have opened edits, so the refused run is checked by an unchanged count.
    const std::size_t edits = host.Edits().size();
    EXPECT_EQ(Run(c.item), c.report) << c.what;
    ASSERT_TRUE(StoredConfig()) << c.what;
    EXPECT_EQ(StoredConfig()->runs, c.storedRuns) << c.what;
    if (c.report == "(nothing)") {
      EXPECT_EQ(host.Edits().size(), edits) << c.what << ": no edit";
    }
  }
  (void)doc;
}

TEST_F(RunSequence, ASavedSettingRunsItsCommandUnderItsName) {
  standin::Score().Staves(1).Measures(4).Build(host);
  const standin::Bytes quick = SavedSetting("Quick", kStacks, 1, {0, 0, 0, 9});
  standin::win::RegistrySetValue(kSavedSettingsSection, "VLSC401", quick);
  EXPECT_EQ(Run(kFirstRunSavedSetting), "[doc 1: 1-4] 1@1 2@1 3@1 4@1 | answer 1 cancelled 0");
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Quick 1-4"}) << "the undo text names the saved setting";
  EXPECT_EQ(standin::win::RegistryValue(kSavedSettingsSection, "VLSC401"), quick)
      << "a quick run keeps nothing";

  // Shift reverses the setting: it makes an ordinary run quick, as in the test above, and a quick
  // saved setting ordinary.
  host.TheUser().HoldShift(true);
  Run(kFirstRunSavedSetting);
  // Only the count of runs differs, 9 before and 10 now. The stored quick word is still 1, so
  // Shift affects this run and not the saved setting.
  EXPECT_EQ(standin::win::RegistryValue(kSavedSettingsSection, "VLSC401"),
            SavedSetting("Quick", kStacks, 1, {0, 0, 0, 10}))
      << "Shift turns the quick run off: the saved setting keeps its prepared configuration";
  host.TheUser().HoldShift(false);

  // This item changes the saved settings while the plug-in is running, after which the menu item
  // refuses to run them and answers 0.
  Run(kRewriteRunSavedSettings);
  EXPECT_EQ(
      Run(kFirstRunSavedSetting),
      "You must restart Finale before your Saved Settings menu items will work. This is because you changed "
      "them since you last started Finale.");
  EXPECT_EQ(lastAnswer, 0);
}

TEST_F(RunSequence, ASelectionOverTwoStaffListsIsWalkedInOne) {
  struct Case {
    const char* what;
    uint16_t startList, startSlot, endList, endSlot;
    std::string walk;
  };
  // List 7 holds staff 3, then staff 1.
  const Case cases[] = {
      {"the last staff is in the start list", 7, 1, 0, 1, "2.3 2.1"},
      {"the last staff is not: the document's list", 7, 2, 0, 2, "2.1 2.2"},
      {"ending in another list", 0, 1, 7, 1, "2.1 2.2 2.3"},
  };
  standin::Document& doc = standin::Score().Staves(3).Measures(3).Build(host);
  standin::SetStaffList(doc, 7, {3, 1});
  EREGION whole = standin::WholeDocumentRegion(doc);
  for (const Case& c : cases) {
    // Both ends lie in measure 2, from position 0 to the largest position, so the whole measure is
    // covered and only the staves vary.
    EREGION selection{c.startList, c.startSlot, 2, 0, c.endList, c.endSlot, 2, 0x7FFFFFFF};
    host.ClearAlerts();
    // Invoked directly, since Run would pass the document's own selection. The alerts are
    // therefore cleared by hand above.
    Module().Invoke(host.Window(), kStaves, &selection, &whole);
    ASSERT_FALSE(host.Alerts().empty()) << c.what;
    EXPECT_EQ(Utf8(host.Alerts().back().text), "[doc 1: 2-2] " + c.walk + " | answer 1 cancelled 0")
        << c.what;
  }
}

}  // namespace
}  // namespace kivtest
