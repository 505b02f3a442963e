// Modeless plug-in windows (KivModeless) as a user meets them: a window that stays open between commands,
// follows the host on its timer, runs its command with Go over documents and parts, and goes away with its
// object when it is closed.
#include "tests/library/framework/ModelessPluginFixture.h"

namespace kivtest {
namespace modeless_window_test {

using standin::DialogUser;

constexpr char kNoEvents[] = "open 0 current 0 selection 0 host 0 special 0 last 0 selected 0";

// The tests share one path: Music makes a document current, OpenWatcher opens the window and
// passes one tick, the test acts, and the result is read back from the window's two text lines and
// from the host's record of edits, alerts and calls.
class ModelessWindow : public ModelessPlugin {
 protected:
  // The counters in this line add up from the window's opening, while "last" and "selected" give
  // the latest state, so an expected text depends on everything done before it in the same test.
  std::string Status() { return Text(KIVML_WATCHER, KIVML_WATCHER_STATUS); }
  // The runs of the latest Go as document:part in the order they ran, part 0 being the score: "1:0
  // 1:1 2:0" is the first document's score, its part 1, then the second document's score.
  std::string Runs() { return Text(KIVML_WATCHER, KIVML_WATCHER_RUNS); }
  // Opens the watcher (with the options ticked) and lets its first tick take in the host.
  DialogUser OpenWatcher(std::initializer_list<int32_t> options = {}) {
    // The item has to be chosen first, because Window only finds a dialog that is already open.
    Choose(kWatcher);
    DialogUser window = Window(KIVML_WATCHER);
    for (int32_t option : options) window.Tick(option);
    // One tick of the host's clock. Tests that compare counters need it behind them, so that what
    // they count afterwards comes from their own actions.
    host_.Pump(100);
    return window;
  }
  // Reads staff 1, measure 1 alone. In this text "4:c4" is a quarter note c4, and a Go raises it
  // by one step to "4:d4", so the pitch tells how many times the frame was raised.
  std::string Notes(const standin::Document& document) { return FrameMusic(document, 1, 1); }
};

// The controls window is opened in between so that the watcher is no longer on top; otherwise
// choosing its item again would prove nothing.
TEST_F(ModelessWindow, ChoosingTheItemAgainBringsItsWindowToTheFront) {
  Music();
  Choose(kWatcher);
  // The handle is kept, not the dialog's id, to show that the same window comes back and not a new
  // one of the same dialog.
  const HWND watcher = Window(KIVML_WATCHER).Window();
  Choose(kControls);
  EXPECT_EQ(GetTopWindow(nullptr), Window(KIVML_CONTROLS).Window());
  EXPECT_EQ(Choose(kWatcher), std::vector<std::string>{});
  EXPECT_EQ(GetTopWindow(nullptr), watcher);
  EXPECT_EQ(GetFocus(), watcher);
  // Shown counts the showings so far, closed windows included, which is why the number rises to 2
  // after the window is closed and opened again.
  EXPECT_EQ(Shown(KIVML_WATCHER), 1u) << "no second window";
  Window(KIVML_WATCHER).Press(IDCANCEL);
  EXPECT_FALSE(host_.Dialogs().IsOpen(KIVML_WATCHER));
  Choose(kWatcher);
  EXPECT_EQ(Shown(KIVML_WATCHER), 2u) << "a closed window's item opens a new one";
}

// The steps build on one another in one window, so their order matters. "open" counts openings and
// closings alike, giving 2 after one of each. "selection" also rises when another document becomes
// current, even though neither has a selection then (3 to 4 to 5).
TEST_F(ModelessWindow, TheTimerFollowsTheDocumentsAndTheSelection) {
  standin::Document& first = Music();
  OpenWatcher();
  EXPECT_EQ(Status(), "open 0 current 0 selection 0 host 0 special 0 last 0 selected 0")
      << "the first tick finds the documents the window opened with";

  struct Step {
    const char* what;
    std::function<void()> act;
    const char* status;
  };
  // Filled in by the step that opens the second document and read by the step that closes it; the
  // lambdas capture it by reference because the number does not exist yet when the table is built.
  uint16_t second = 0;
  const Step steps[] = {
      {"a selection appears", [&] { Select(first, "1:1.0-1:1.end"); },
       "open 0 current 0 selection 1 host 0 special 0 last 0 selected 1"},
      {"a tick without a change", [] {}, "open 0 current 0 selection 1 host 0 special 0 last 0 selected 1"},
      {"the selection moves", [&] { Select(first, "1:2.0-2:2.end"); },
       "open 0 current 0 selection 2 host 0 special 0 last 0 selected 1"},
      {"the selection goes", [&] { first.Select(std::nullopt); },
       "open 0 current 0 selection 3 host 0 special 0 last 0 selected 0"},
      {"no selection, no change", [] {}, "open 0 current 0 selection 3 host 0 special 0 last 0 selected 0"},
      {"another document opens and becomes current", [&] { second = Music().Id(); },
       "open 1 current 1 selection 4 host 0 special 0 last 0 selected 0"},
      {"the first becomes current again", [&] { host_.SetCurrentDocument(first.Id()); },
       "open 1 current 2 selection 5 host 0 special 0 last 0 selected 0"},
      {"the other one closes", [&] { host_.CloseDocument(second); },
       "open 2 current 2 selection 5 host 0 special 0 last 0 selected 0"},
  };
  for (const Step& step : steps) {
    step.act();
    // Exactly one tick follows each action, so a change counted twice or missed would show in that
    // step's own status.
    host_.Pump(100);
    EXPECT_EQ(Status(), step.status) << step.what;
  }
}

// 10501 and 10502 raise both "host" and "special", while 10504 raises "host" alone. That
// difference shows which message a tick took in.
TEST_F(ModelessWindow, HostMenuCommandsArriveAtTheNextTick) {
  Music();
  OpenWatcher();
  host_.PostMenuEvent(10502);
  // Lets the host run without moving its clock, so no timer falls due.
  host_.Pump(0);
  EXPECT_EQ(Status(), "open 0 current 0 selection 0 host 0 special 0 last 0 selected 0")
      << "not before the tick";
  host_.Pump(100);
  EXPECT_EQ(Status(), "open 0 current 0 selection 0 host 1 special 1 last 10502 selected 0");
  host_.PostMenuEvent(10504);
  host_.PostMenuEvent(10501);
  // Two messages but one tick: "host" goes from 1 to 2, not to 3, and "last" is the later message,
  // 10501.
  host_.Pump(100);
  EXPECT_EQ(Status(), "open 0 current 0 selection 0 host 2 special 2 last 10501 selected 0")
      << "a second message before the tick replaces the first";
  host_.PostMenuEvent(10504);
  host_.Pump(100);
  EXPECT_EQ(Status(), "open 0 current 0 selection 0 host 3 special 2 last 10504 selected 0");
}

// The edit's name ends with the measures it covers: "Watcher 1" for a selection of measure 1,
// against "Watcher 1-2" where there is no selection and the document has two measures.
TEST_F(ModelessWindow, GoRunsOverTheSelectionInOneUndoableEdit) {
  standin::Document& document = Music();
  Select(document, "1:1.0-1:1.end");
  DialogUser window = OpenWatcher();
  window.Press(IDOK);
  EXPECT_EQ(Runs(), "1:0");
  EXPECT_EQ(host_.KeptEdits(), std::vector<std::u16string>{u"Watcher 1"});
  EXPECT_EQ(Notes(document), "4:d4 4:d4 4:d4 4:d4");
  EXPECT_EQ(FrameMusic(document, 1, 2), "4:c4 4:c4 4:c4 4:c4") << "outside the selection";
  EXPECT_FALSE(host_.Redraws().empty());
  EXPECT_TRUE(window.IsOpen());
}

TEST_F(ModelessWindow, GoOverEveryOpenDocumentAndEveryPart) {
  standin::Document& first = Music({1, 2});
  standin::Document& second = Music();
  // Music makes each new document current, so the first has to be made current again for the Go to
  // start there.
  host_.SetCurrentDocument(first.Id());
  DialogUser window =
      OpenWatcher({KIVML_WATCHER_ALL_DOCUMENTS, KIVML_WATCHER_EVERY_PART, KIVML_WATCHER_SCORE_TOO});
  window.Press(IDOK);
  // Four runs: the score and two parts of the first document, then the second document, which has
  // no parts. The edits below number two because the runs of one document share an edit.
  EXPECT_EQ(Runs(), "1:0 1:1 1:2 2:0");
  EXPECT_EQ(host_.KeptEdits(), (std::vector<std::u16string>{u"Watcher 1-2", u"Watcher 1-2"}))
      << "an edit for each document";
  EXPECT_EQ(Notes(first), "4:d4 4:d4 4:d4 4:d4") << "the score and its two parts show one set of notes: raised once";
  EXPECT_EQ(Notes(second), "4:d4 4:d4 4:d4 4:d4");
  // The Go has switched documents and parts on its way; both switches must be undone by its end,
  // or the user would be left looking at another document or part.
  EXPECT_EQ(host_.CurrentDocumentId(), first.Id());
  EXPECT_EQ(first.CurrentPart(), 0);

  // With both options off, only the parts of the current document remain, and the Go leaves out
  // its score.
  window.Untick(KIVML_WATCHER_SCORE_TOO);
  window.Untick(KIVML_WATCHER_ALL_DOCUMENTS);
  window.Press(IDOK);
  EXPECT_EQ(Runs(), "1:1 1:2") << "the parts without the score";
}

// A run asks the host for its document once: over two documents and a linked part the library's own switches
// keep it right, and a document the user makes current between two messages is the one the next Go works in.
TEST_F(ModelessWindow, EachGoWorksInTheDocumentItWasMeantForAndAsksForItOnce) {
  standin::Document& first = Music({1});
  standin::Document& second = Music();
  host_.SetCurrentDocument(first.Id());
  DialogUser window =
      OpenWatcher({KIVML_WATCHER_ALL_DOCUMENTS, KIVML_WATCHER_EVERY_PART, KIVML_WATCHER_SCORE_TOO});
  // Opening the window and its first tick ask the host too; clearing the calls here leaves only
  // those of the Go to be counted.
  host_.ClearCalls();
  window.Press(IDOK);
  EXPECT_EQ(Runs(), "1:0 1:1 2:0");
  // The limit is one call for each of the two documents, although there are three runs.
  EXPECT_LE(host_.CallCount("FX_GetCurrentEnigmaDocument"), 2u) << "not by every record, frame and guard";
  EXPECT_EQ(Notes(first), "4:d4 4:d4 4:d4 4:d4");
  EXPECT_EQ(Notes(second), "4:d4 4:d4 4:d4 4:d4");
  EXPECT_EQ(host_.CurrentDocumentId(), first.Id()) << "the document current before Go is current again";

  // From here each Go covers the current document only, with its score and parts: "1:0 1:1" for
  // the first and "2:0" for the second.
  window.Untick(KIVML_WATCHER_ALL_DOCUMENTS);
  struct Step {
    const char* what;
    uint16_t document;
    uint32_t ticks;  // the host's clock moved on before Go (100: one tick)
    const char* runs;
    const char* first;
    const char* second;
  };
  // The notes add up over the steps. Both documents stand at d4 after the first Go; the second
  // goes to e4, then the first to e4, then the second to f4. The step with 0 ticks presses Go
  // before the timer could notice the switch, so the Go itself must find the right document.
  const Step steps[] = {
      {"the second made current, a tick, then Go", second.Id(), 100, "2:0", "4:d4 4:d4 4:d4 4:d4",
       "4:e4 4:e4 4:e4 4:e4"},
      {"the first made current, then Go at once", first.Id(), 0, "1:0 1:1", "4:e4 4:e4 4:e4 4:e4",
       "4:e4 4:e4 4:e4 4:e4"},
      {"the second again, after a tick", second.Id(), 100, "2:0", "4:e4 4:e4 4:e4 4:e4",
       "4:f4 4:f4 4:f4 4:f4"},
  };
  for (const Step& step : steps) {
    host_.SetCurrentDocument(step.document);
    host_.Pump(step.ticks);
    window.Press(IDOK);
    EXPECT_EQ(Runs(), step.runs) << step.what;
    // Both documents are read after every Go, because a run in the wrong one would leave its trace
    // there.
    EXPECT_EQ(Notes(first), step.first) << step.what;
    EXPECT_EQ(Notes(second), step.second) << step.what;
    EXPECT_EQ(host_.CurrentDocumentId(), step.document) << step.what;
  }
}

// Two parts that share staff 2 but not staff 1 tell apart two rules: a frame already raised in one
// part is not raised again in the next, yet a frame first met in a later part is still raised.
// Raised twice, staff 2 would read "2:e4 2:e4".
TEST_F(ModelessWindow, OverThePartsWhatTheyShareChangesOnceAndWhatOnePartShowsChangesThere) {
  // Staff 2 in both parts, staff 1 in the second alone.
  standin::Document& doc = standin::Score()
                               .Staves(2)
                               .Measures(1)
                               .Time(4, 4)
                               .Music(1, 1, "4:c4 4:c4 4:c4 4:c4")
                               .Music(2, 1, "2:c4 2:c4")
                               .Part(1, u"Low", {2})
                               .Part(2, u"Both", {1, 2})
                               .Build(host_);
  DialogUser window = OpenWatcher({KIVML_WATCHER_EVERY_PART});
  window.Press(IDOK);
  EXPECT_EQ(Runs(), "1:1 1:2");
  EXPECT_EQ(FrameMusic(doc, 2, 1), "2:d4 2:d4") << "shown by both parts: raised once";
  EXPECT_EQ(FrameMusic(doc, 1, 1), "4:d4 4:d4 4:d4 4:d4") << "shown by the second part alone: raised there";
  EXPECT_EQ(host_.KeptEdits(), std::vector<std::u16string>{u"Watcher 1"});
}

// The first document is current already, so the first switch the Go asks of the host is the one to
// the second document, and that is the call made to fail. The first document's edit was finished
// by then and is kept.
TEST_F(ModelessWindow, ADocumentTheHostDoesntMakeCurrentFailsTheGoWithTheUserTold) {
  standin::Document& first = Music();
  standin::Document& second = Music();
  host_.SetCurrentDocument(first.Id());
  DialogUser window = OpenWatcher({KIVML_WATCHER_ALL_DOCUMENTS});
  host_.ClearAlerts();
  host_.ArmFailure("FX_SetCurrentEnigmaDocument", 1);
  window.Press(IDOK);
  // Makes sure that the armed failure was really met; without it the checks below would say
  // nothing about a failing switch.
  ASSERT_TRUE(host_.Failed());
  EXPECT_EQ(Runs(), "1:0") << "the second run would have been the first document's again";
  EXPECT_EQ(Notes(first), "4:d4 4:d4 4:d4 4:d4") << "raised once";
  EXPECT_EQ(Notes(second), "4:c4 4:c4 4:c4 4:c4");
  EXPECT_EQ(host_.KeptEdits().size(), 1u);
  EXPECT_EQ(AlertTexts(), std::vector<std::string>{
                              "Internal Application Error at KivModeless::OnGo->Unable to make the document current."});
}

// The same window is used for both kinds of error, so the second Go starts from the d4 the first
// one left. An error that does not stop lets both runs finish, keeps both edits and is reported
// once for each run.
TEST_F(ModelessWindow, AnErrorIsReportedAfterItsRunAndOneThatStopsCancelsTheEdit) {
  standin::Document& first = Music();
  standin::Document& second = Music();
  host_.SetCurrentDocument(first.Id());
  DialogUser window = OpenWatcher({KIVML_WATCHER_ALL_DOCUMENTS});
  const std::string failed = "Internal Application Error at Watcher::DoPlugIn->The run failed.";

  window.Choose(KIVML_WATCHER_FAILURE, u"An error");
  host_.ClearAlerts();
  window.Press(IDOK);
  EXPECT_EQ(AlertTexts(), (std::vector<std::string>{failed, failed}));
  EXPECT_EQ(Runs(), "1:0 2:0");
  EXPECT_EQ(host_.KeptEdits().size(), 2u);

  window.Choose(KIVML_WATCHER_FAILURE, u"An error that stops");
  host_.ClearAlerts();
  window.Press(IDOK);
  EXPECT_EQ(AlertTexts(), std::vector<std::string>{failed});
  EXPECT_EQ(Runs(), "1:0") << "the run stops at the first document";
  EXPECT_EQ(host_.CancelledEdits().size(), 1u);
  // The stopped run's change is taken back: had its edit been kept, the first document would read
  // e4. The second would read e4 had the Go gone on to it.
  EXPECT_EQ(Notes(first), "4:d4 4:d4 4:d4 4:d4") << "as the first Go left it";
  EXPECT_EQ(Notes(second), "4:d4 4:d4 4:d4 4:d4");
  EXPECT_EQ(host_.CurrentDocumentId(), first.Id());
}

// Go over two measures whose second frame the host refuses to save: the first, raised and saved already, is
// not kept half done. The user is told, the Go's edit is cancelled and the document is as it was.
TEST_F(ModelessWindow, AFrameSaveTheHostRefusesCancelsTheGosEdit) {
  standin::Document& document = Music();
  Select(document, "1:1.0-1:2.end");
  DialogUser window = OpenWatcher();
  // Taken after the window is open, so that a difference found later can only come from the Go.
  const standin::Document::Snapshot before = document.TakeSnapshot();
  host_.ClearAlerts();
  // The selection spans two measures of one staff, which makes two frames to save: the first save
  // succeeds and the second is refused.
  host_.ArmFailure("FX_SaveTGF", 2);
  window.Press(IDOK);
  ASSERT_TRUE(host_.Failed());
  EXPECT_EQ(AlertTexts(),
            std::vector<std::string>{"Kiv::ProcessEvery->Unable to save Enigma Data. EXTAG is 'aTGF'."});
  EXPECT_TRUE(host_.KeptEdits().empty());
  EXPECT_EQ(host_.CancelledEdits().size(), 1u);
  // Compares the frames of the whole document; Notes below sees only measure 1, the frame that had
  // been saved before the refusal.
  EXPECT_EQ(standin::DiffFrames(before.frames, document.Frames()), "");
  EXPECT_EQ(Notes(document), "4:c4 4:c4 4:c4 4:c4");
  EXPECT_TRUE(window.IsOpen());
}

// The option to close after Go is ticked on purpose: a Go that found no document to work in must
// not close the window.
TEST_F(ModelessWindow, GoWithoutADocumentSaysSoAndKeepsTheWindow) {
  standin::Document& document = Music();
  DialogUser window = OpenWatcher({KIVML_WATCHER_CLOSE_AFTER});
  // The document is closed only after the window has opened and had its tick, so it is the Go that
  // has to discover that none is left.
  host_.CloseDocument(document.Id());
  host_.ClearAlerts();
  window.Press(IDOK);
  EXPECT_EQ(AlertTexts(), std::vector<std::string>{"No open document."});
  EXPECT_TRUE(window.IsOpen());
}

TEST_F(ModelessWindow, ClosingSavesThePositionAndTheConfiguration) {
  standin::Document& document = Music();
  DialogUser window =
      OpenWatcher({KIVML_WATCHER_EVERY_PART, KIVML_WATCHER_SCORE_TOO, KIVML_WATCHER_CLOSE_AFTER});
  window.MoveTo(300, 200);
  // Go closes the window here because of the ticked option, and both records are looked up only
  // after that.
  window.Press(IDOK);
  EXPECT_FALSE(window.IsOpen()) << "closed after Go";
  EXPECT_EQ(Notes(document), "4:d4 4:d4 4:d4 4:d4");
  EXPECT_EQ(Stored("Watcher", "VLCF301"), Words({0, 1, 1, 1, 1, 0}));
  // The record holds x and y as its first two words, low byte first (300 is 2C 01, 200 is C8 00),
  // and zeros up to 28 bytes.
  std::vector<uint8_t> position = Words({300, 200});
  position.resize(28);
  EXPECT_EQ(Stored("Watcher", "WPOS301"), position);

  Choose(kWatcher);
  EXPECT_TRUE(Window(KIVML_WATCHER).IsTicked(KIVML_WATCHER_EVERY_PART)) << "the configuration is read again";
  EXPECT_EQ(Window(KIVML_WATCHER).WindowRect().left, 300);
}

// Only the first window has a stored position. The second one, opened from another item with the
// same dialog, is placed 10 to the right and 10 down from it: 300 and 200 become 310 and 210.
TEST_F(ModelessWindow, ASecondWindowWithoutAPositionOpensBesideTheFirst) {
  Music();
  // Four bytes are enough for a position to be used, though the window itself writes 28.
  Store("Watcher", "WPOS301", Words({300, 200}));
  Choose(kWatcher);
  Choose(kSecondWatcher);
  const std::vector<standin::ShownDialog>& shown = host_.Dialogs().Shown();
  ASSERT_EQ(shown.size(), 2u);
  RECT first{};
  RECT second{};
  GetWindowRect(Window(KIVML_WATCHER).Window(), &second);  // the newest window of the dialog
  EXPECT_EQ(second.left, 310);
  EXPECT_EQ(second.top, 210);
  // Window answers the newest open window of the dialog, so the second must be closed before the
  // first can be measured.
  Window(KIVML_WATCHER).Press(IDCANCEL);
  GetWindowRect(Window(KIVML_WATCHER).Window(), &first);
  EXPECT_EQ(first.left, 300);
  EXPECT_EQ(first.top, 200);
}

// Holding Shift while choosing the item runs the command straight away. Nothing is selected, so
// both measures are covered, as the edit's name "Watcher 1-2" shows.
TEST_F(ModelessWindow, AQuickRunNeedsNoWindow) {
  standin::Document& document = Music();
  host_.TheUser().HoldShift(true);
  EXPECT_EQ(Choose(kWatcher), std::vector<std::string>{});
  // Shift has to be released before the item is chosen again, or that choice would be another
  // quick run and open no window.
  host_.TheUser().HoldShift(false);
  EXPECT_EQ(Shown(KIVML_WATCHER), 0u);
  EXPECT_EQ(host_.KeptEdits(), std::vector<std::u16string>{u"Watcher 1-2"});
  EXPECT_EQ(Notes(document), "4:d4 4:d4 4:d4 4:d4");
  Choose(kWatcher);
  EXPECT_EQ(Shown(KIVML_WATCHER), 1u) << "the quick run's object is gone";
}

}  // namespace
}  // namespace kivtest
