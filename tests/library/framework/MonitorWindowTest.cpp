// A modeless window (KivDialog run without the modal flag): it stays open between commands, ticks on the
// host timer, notices changes of the document, and remembers its position on the screen.
#include "standin/host/RecordBuilder.h"
#include "tests/library/framework/DialogPluginFixture.h"

namespace kivtest {
namespace monitor_window_test {

using standin::DialogUser;

constexpr char kMonitorSection[] = "Kiv Test Monitor";
constexpr char kPositionRecord[] = "WPOS200";

// The record the window writes when it closes: x and y as words, then zeros up to 28 bytes. The
// tests also store shorter records, which are still read if they hold both words.
Bytes Position(uint16_t x, uint16_t y) {
  Bytes record = Record({x, y});
  record.resize(28, 0);
  return record;
}

class MonitorWindow : public DialogPlugin {
 protected:
  // The base class comes first because it prepares the host. The stamp gets its known value 5
  // before a window opens, so the window starts from it and a later 6 is a change.
  void SetUp() override {
    DialogPlugin::SetUp();
    document_ = &host_.NewDocument();
    SetStamp(5);
  }
  // The document stamp lives in the general preferences ('pgfp', u16 at offset 30).
  void SetStamp(uint16_t stamp) {
    // The record is read, one word is replaced and the whole is put back, so the other preferences
    // keep their values. It must exist already, since the result is dereferenced unchecked.
    const standin::Bytes prefs = *standin::RecordOf(*document_, standin::Tag("pgfp"), {0});
    standin::Records(*document_).Put(standin::Tag("pgfp"), {0}, standin::WithWord(prefs, 30, stamp));
  }
  // The window outlives the command that opened it, so it is closed here before the base class
  // ends the test. Some tests have closed it themselves, hence the question first.
  void TearDown() override {
    if (host_.Dialogs().IsOpen(KIVDLG_MONITOR)) host_.Dialogs().Open(KIVDLG_MONITOR).Press(IDCANCEL);
    DialogPlugin::TearDown();
  }
  // Leaves the window open. It must be closed before the next call, because the item opens no
  // second window while one is there.
  POINT OpenAt() {
    Invoke(kMonitor);
    const RECT r = host_.Dialogs().Open(KIVDLG_MONITOR).WindowRect();
    return POINT{r.left, r.top};
  }
  standin::Document* document_ = nullptr;
};

TEST_F(MonitorWindow, TicksOnTheHostTimerAndNoticesDocumentChanges) {
  // The script is set before the command, but Invoke returns while the window stays open, so the
  // script's move only happens once the message loop runs.
  host_.TheUser().OnDialog(KIVDLG_MONITOR, [](DialogUser& d) { d.MoveTo(100, 100); });
  Invoke(kMonitor);
  ASSERT_TRUE(host_.Dialogs().IsOpen(KIVDLG_MONITOR)) << "the command ended; the window stays";
  DialogUser window = host_.Dialogs().Open(KIVDLG_MONITOR);
  EXPECT_EQ(window.Title(), u"Monitor v2.0") << "the template's caption and the version";
  EXPECT_EQ(window.Text(KIVDLG_MONITOR_STATUS), u"0 ticks, 0 changes");
  host_.Pump(150);
  // Set between two ticks: the clock stands at 150 here and ends at 350, which fits three ticks
  // 100 apart. The later ones both see 6, yet it counts as one change.
  SetStamp(6);
  host_.Pump(200);
  EXPECT_EQ(window.Text(KIVDLG_MONITOR_STATUS), u"3 ticks, 1 changes");
  EXPECT_EQ(window.WindowRect().left, 100) << "the user's script ran from the message loop";
  Invoke(kMonitor);
  EXPECT_EQ(Shown(KIVDLG_MONITOR), 1u) << "one window at a time";
  window.Press(IDCANCEL);
  EXPECT_FALSE(host_.Dialogs().IsOpen(KIVDLG_MONITOR));
  host_.Pump(300);  // no timer of a closed window fires
}

TEST_F(MonitorWindow, ThePositionIsRememberedAndRestoredOnTheScreenOnly) {
  const POINT place = OpenAt();
  EXPECT_EQ(place.x, 45) << "the template's place in the host window";
  EXPECT_EQ(place.y, 65);
  DialogUser window = host_.Dialogs().Open(KIVDLG_MONITOR);
  window.MoveTo(300, 200);
  window.Press(IDCANCEL);
  EXPECT_EQ(Stored(kMonitorSection, kPositionRecord), Position(300, 200));
  EXPECT_EQ(OpenAt().x, 300);

  struct Case {
    const char* what;
    Bytes record;
    int monitors;
    LONG x, y;
  };
  // A position is used only where a monitor shows it; otherwise the template's 45, 65 applies to
  // both coordinates. -500 is stored as the word 65036 and must be read back as signed, or it
  // could not be found on the left monitor.
  const Case cases[] = {
      {"on the screen", Record({1900, 10}), 1, 1900, 10},
      {"right of the screen", Record({2000, 10}), 1, 45, 65},
      {"left of the screen", Record({static_cast<uint16_t>(-500), 10}), 1, 45, 65},
      {"on a second monitor to the left", Record({static_cast<uint16_t>(-500), 10}), 2, -500, 10},
      {"a record too short to hold a position", Record({1900}), 1, 45, 65},
  };
  for (const Case& c : cases) {
    // The window is closed before the record is stored, because closing saves its own position and
    // would overwrite the case's record.
    host_.Dialogs().Open(KIVDLG_MONITOR).Press(IDCANCEL);
    standin::win::RegistrySetValue(Section(kMonitorSection), kPositionRecord, c.record);
    standin::win::SetMonitors(c.monitors, RECT{-1280, 0, 1920, 1080});
    const POINT at = OpenAt();
    EXPECT_EQ(at.x, c.x) << c.what;
    EXPECT_EQ(at.y, c.y) << c.what;
  }
}

// The stored record has 4 bytes while a saved one has 28, so finding it unchanged shows that
// closing the minimised window wrote nothing at all.
TEST_F(MonitorWindow, AMinimisedWindowKeepsItsEarlierPosition) {
  standin::win::RegistrySetValue(Section(kMonitorSection), kPositionRecord, Record({300, 200}));
  Invoke(kMonitor);
  DialogUser window = host_.Dialogs().Open(KIVDLG_MONITOR);
  window.Minimize();
  host_.Dialogs().CloseAll();  // the host quits with the window minimised
  EXPECT_EQ(Stored(kMonitorSection, kPositionRecord), Record({300, 200}));
}

}  // namespace
}  // namespace kivtest
