// Host failures injected: every command of the built plug-ins runs on its fixture once as it should, then
// again for every call it made of every host function that can fail, with that one call failing (the nth
// record load, save, create or delete, frame load or save, region, layout or progress call ... answers as
// the host does when it can't). Afterwards nothing may be left behind (no violation the host noticed, no
// frame handed out and not taken back, no edit left open), and the document is either as the command leaves
// it without the failure, or exactly as before (its edit cancelled, and the user told unless the failure was
// the user's own cancel), or changed only in frames that are each as before or as without the failure, when
// the failure only took an item away from the walk (a frame, a frame holder, a layer or a staff that the host
// didn't give) or a record of an item the walk reads (a chord symbol). Anything else, a document half
// changed under a kept edit above all, is a fault. A document is compared whole: its records, the linked
// parts' own versions of them, its frames, and each linked part's view (its layout, staff lists and
// spacing), as the document file holds them.
//
// A later plug-in's command joins with one line in Commands().
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MusicTags.h"
#include "standin/host/DialogUser.h"
#include "standin/host/RegistryFile.h"
#include "standin/host/Selection.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/FailingCalls.h"
#include "tests/support/TestModules.h"
#include "tests/testplugin/MusicTestPlugin.h"
#include "tests/testplugin/TestModelessPlugin.h"
#include "tests/testplugin/TestRunPlugin.h"
#include "tests/testplugin/TestTiesPlugin.h"
#include "tests/testplugin/TestWalkPlugin.h"

namespace kivtest {
namespace injected_failures_test {

struct Command {
  const char* module;
  uint16_t item;
  const char* fixture;  // tests/fixtures/documents/, with its selection
  bool shift;
  const char* registry = nullptr;          // tests/fixtures/registry/: the settings it runs with
  void (*user)(standin::Host&) = nullptr;  // what the user does with the window the command left open
  const char* action = nullptr;            // the name of what the user does there, when there are several
  // The command looks for equal records before it makes new ones (a paste of definitions): a read that
  // fails in such a search answers "none", and a new record is made where the clean run found one.
  bool searches = false;
  // The command writes lists of staves (staff lists, "uIOS" records, each staff at the next position): a
  // failure that takes a staff away from its walk leaves a list without that staff, the later ones moved up.
  bool lists = false;
  // The command reads and writes entry by entry (the region copy engine: each detail of an entry on its
  // own): a failure that takes one entry's detail away leaves that entry as before and the other entries of
  // its frame as without the failure.
  bool byEntry = false;
  void (*prepare)(standin::Host&) = nullptr;  // what the user will do in a modal dialog the command opens
  int16_t part = 0;                           // the linked part the command starts in (0: the score)
  // A second document (tests/fixtures/documents/), opened before the command's own, which is then current:
  // for a command that works across documents. Both are held to the rule.
  const char* other = nullptr;
  // The user asked for new definitions (Ferry's "Create New Definitions When Moving To Another Document"):
  // those the command makes equal to ones the document held are what was asked for. Any other command makes
  // no definition twice, but where a failed read in its search for an equal one hid that one.
  bool newDefinitions = false;
};

// A plug-in's window (Capo's 22200, Tether's 20300, Warble's 22100, Tally's 20100): its timer ticks, then Go
// with the stored settings, and Close.
template <uint16_t kWindow>
void GoInWindow(standin::Host& host) {
  host.Pump(250);
  if (host.Dialogs().IsOpen(kWindow)) host.Dialogs().Open(kWindow).Press(IDOK);
  host.Pump(100);
  if (host.Dialogs().IsOpen(kWindow)) host.Dialogs().Open(kWindow).Press(IDCANCEL);
}

// Contour's window: its timer ticks, an entry is chosen (when it is listed), then the user acts; Close.
void InContoursWindow(standin::Host& host, const char16_t* entry,
                      const std::function<void(standin::DialogUser&)>& act) {
  constexpr uint16_t kWindow = 21900;
  constexpr int32_t kShapes = 1001;
  host.Pump(250);
  if (!host.Dialogs().IsOpen(kWindow)) return;
  standin::DialogUser window = host.Dialogs().Open(kWindow);
  const std::vector<std::u16string> items = window.Items(kShapes);
  if (window.IsEnabled(kShapes) && std::find(items.begin(), items.end(), entry) != items.end()) {
    window.Choose(kShapes, entry);
    act(window);
  }
  host.Pump(100);
  if (host.Dialogs().IsOpen(kWindow)) host.Dialogs().Open(kWindow).Press(IDCANCEL);
}
void ApplyInContoursWindow(standin::Host& host) {
  InContoursWindow(host, u"Crescendo - Flute", [](standin::DialogUser& window) {
    if (window.IsEnabled(1005)) window.Type(1005, "0.5");
    if (window.IsEnabled(IDOK)) window.Press(IDOK);
  });
}
void FlipInContoursWindow(standin::Host& host) {
  InContoursWindow(host, u"Slur Under - Viola", [](standin::DialogUser& window) {
    if (window.IsEnabled(1035)) window.Press(1035);
  });
}
void MakeHorizontalInContoursWindow(standin::Host& host) {
  InContoursWindow(host, u"Line - Flute", [](standin::DialogUser& window) {
    if (window.IsEnabled(1006)) window.Type(1006, "0.25");
    if (window.IsEnabled(1023)) window.Press(1023);
  });
}

// Keepsake's window with a scrapbook of a few groups, the only ones listed (raw records, lists replaced whole,
// definitions, metatools, options that name a shape, the page format of the score, instrument names): Paste
// All (the notice to save and reopen switched off), a group's Paste, and Copy All; then Close.
void InKeepsakesWindow(standin::Host& host, int32_t command, const char16_t* group) {
  constexpr uint16_t kWindow = 20200;
  constexpr int32_t kGroup = 1004;
  standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert", "CKAT20206",
                                 {1, 0, 1, 0});
  host.Pump(100);
  if (!host.Dialogs().IsOpen(kWindow)) return;
  standin::DialogUser window = host.Dialogs().Open(kWindow);
  if (group != nullptr) {
    const std::vector<std::u16string> entries = window.Items(kGroup);
    const auto found = std::find(entries.begin(), entries.end(), std::u16string(group));
    if (found != entries.end()) window.ChooseIndex(kGroup, static_cast<int>(found - entries.begin()));
  }
  if (window.IsOpen() && window.IsEnabled(command)) window.Press(command);
  if (window.IsOpen()) window.Press(IDOK);
}
void PasteAllInKeepsake(standin::Host& host) {
  InKeepsakesWindow(host, 1011, nullptr);
}
void PasteAGroupInKeepsake(standin::Host& host) {
  InKeepsakesWindow(host, 1002, u"\u2022Staff Styles");
}
void CopyAllInKeepsake(standin::Host& host) {
  InKeepsakesWindow(host, 1010, nullptr);
}

// Omnibus: Restore after Cache (the layout written back as it was kept).
void RestoreInOmnibus(standin::Host& host) {
  host.Choose({u"Miscellaneous", u"Restore System Staff Layout"});
}
// Omnibus's Resize Selected Staves: the horns of systems 2 and 3 selected, 60 %, Go, Close.
void ResizeInOmnibus(standin::Host& host) {
  constexpr uint16_t kWindow = 21405;
  standin::Document* doc = host.CurrentDocument();
  if (!doc || !host.Dialogs().IsOpen(kWindow)) return;
  doc->Select(standin::ParseSelection(*doc, "2:5.0-3:12.end"));
  host.Pump(250);
  standin::DialogUser window = host.Dialogs().Open(kWindow);
  window.Type(1071, "60");
  if (window.IsEnabled(IDOK)) window.Press(IDOK);
  if (window.IsOpen()) window.Press(IDCANCEL);
}
// Omnibus's Change Lyric Number: verse 1 of the motet to chorus 2 with its baselines, Go, Close.
void LyricNumberInOmnibus(standin::Host& host) {
  constexpr uint16_t kWindow = 21401;
  host.Pump(250);
  if (!host.Dialogs().IsOpen(kWindow)) return;
  standin::DialogUser window = host.Dialogs().Open(kWindow);
  window.Choose(1081, u"Chorus");
  window.Type(1011, "2");
  window.Press(IDOK);
  if (window.IsOpen()) window.Press(IDCANCEL);
}
// Omnibus's Move Expressions: what stands at 3:1024 of the selected staves moved to 5:2048 (EDU), Go, Close.
void MoveExpressionsInOmnibus(standin::Host& host) {
  constexpr uint16_t kWindow = 21404;
  host.Pump(250);
  if (!host.Dialogs().IsOpen(kWindow)) return;
  standin::DialogUser window = host.Dialogs().Open(kWindow);
  window.Choose(1064, u"EDU");
  window.Choose(1065, u"EDU");
  window.Type(1062, "3");
  window.Type(1066, "1024");
  window.Type(1063, "5");
  window.Type(1067, "2048");
  if (window.IsEnabled(IDOK)) window.Press(IDOK);
  if (window.IsOpen()) window.Press(IDCANCEL);
}
// Omnibus's finds: the user picks articulation 1, or text expression 1, in the host's selection dialog.
void PickFirstDefinition(standin::Host& host) {
  host.TheUser().OnSelectionDialog([](standin::SelectionRequest& request) {
    const uint16_t definition = 1;
    const uint16_t textKind = 1;
    std::memcpy(request.item, &definition, sizeof definition);
    if (request.further) std::memcpy(request.further, &textKind, sizeof textKind);
    return uint16_t{1};
  });
}
// Courier's window: its timer ticks, then Clear with the stored settings, and Close.
void ClearInCouriersWindow(standin::Host& host) {
  constexpr uint16_t kWindow = 21500;
  host.Pump(250);
  if (host.Dialogs().IsOpen(kWindow)) host.Dialogs().Open(kWindow).Press(1001);
  host.Pump(100);
  if (host.Dialogs().IsOpen(kWindow)) host.Dialogs().Open(kWindow).Press(IDCANCEL);
}
// Courier's window: its timer ticks, the TO part "All Parts and Score" chosen, then Paste, and Close.
void PasteIntoEveryViewInCourier(standin::Host& host) {
  constexpr uint16_t kWindow = 21500;
  constexpr int32_t kToPart = 1019;
  host.Pump(250);
  if (!host.Dialogs().IsOpen(kWindow)) return;
  standin::DialogUser window = host.Dialogs().Open(kWindow);
  const std::vector<std::u16string> parts = window.Items(kToPart);
  if (std::find(parts.begin(), parts.end(), u"All Parts and Score") != parts.end())
    window.Choose(kToPart, u"All Parts and Score");
  if (window.IsEnabled(IDOK)) window.Press(IDOK);
  host.Pump(100);
  if (host.Dialogs().IsOpen(kWindow)) host.Dialogs().Open(kWindow).Press(IDCANCEL);
}
// Hiatus's settings dialog: OK with the stored settings (which copy the rest settings into the document);
// Cancel when the dialog stays open (the host didn't close it).
void OkInHiatusSettings(standin::Host& host) {
  if (host.TheUser().UnplayedDialogScripts() == 0)
    host.TheUser().OnDialog(21700, [](standin::DialogUser& dialog) {
      dialog.Press(IDOK);
      if (dialog.IsOpen()) dialog.Press(IDCANCEL);
    });
}
// Ferry's window, opened with the fixture's selection (measures 1-2 of both staves) as its source and the
// settings of tests/fixtures/registry/ferry-settings.json (tuplets, articulations and measure expressions: the
// kinds whose records stand one for one item, so that a run which skipped an item leaves each record as
// before or as without the failure; not the smart shapes, which share their measures' lists of links and are
// numbered in the order they are made; no rebeaming afterwards, a host command over the whole region that such
// a run would leave out; its questions answered for good): the target selected, a button pressed
// (1001 Paste, 1002 Clear) when it is enabled, then Close.
void InFerrysWindow(standin::Host& host, int32_t button, const char* target) {
  constexpr uint16_t kWindow = 20500;
  host.Pump(100);
  if (!host.Dialogs().IsOpen(kWindow)) return;
  if (standin::Document* doc = host.CurrentDocument()) doc->Select(standin::ParseSelection(*doc, target));
  standin::DialogUser window = host.Dialogs().Open(kWindow);
  if (window.IsEnabled(button)) window.Press(button);
  if (host.Dialogs().IsOpen(kWindow)) host.Dialogs().Open(kWindow).Press(IDCANCEL);
}
void PasteInFerrysWindow(standin::Host& host) {
  InFerrysWindow(host, 1001, "1:3.0-2:8.end");
}
void ClearInFerrysWindow(standin::Host& host) {
  InFerrysWindow(host, 1002, "1:1.0-2:2.end");
}
// Ferry from another document: the other document (opened first) is current when the window opens, so that
// its selection is the source; the target is then selected in the command's document and pasted onto.
void SourceInTheOtherDocument(standin::Host& host) {
  host.SetCurrentDocument(host.Documents().front()->Id());
}
void PasteFromTheOtherDocumentInFerrysWindow(standin::Host& host) {
  host.Pump(100);
  host.SetCurrentDocument(host.Documents().back()->Id());
  InFerrysWindow(host, 1001, "1:3.0-2:8.end");
}

// The first part of the document in view.
void InTheFirstPart(standin::Host& host) {
  host.CurrentDocument()->SetCurrentPart(1);
}

// Hiatus's settings dialog: "Choose..." (the rests' shape 7, picked in the host's dialog, given to every rest
// with Yes: an edit of its own), then Cancel.
void ChooseShapeInHiatusSettings(standin::Host& host) {
  host.TheUser().OnSelectionDialog([](standin::SelectionRequest& request) {
    const uint16_t shape = 7;
    std::memcpy(request.item, &shape, sizeof shape);
    return uint16_t{1};
  });
  host.TheUser().Answer(IDYES);
  if (host.TheUser().UnplayedDialogScripts() == 0)
    host.TheUser().OnDialog(21700, [](standin::DialogUser& dialog) {
      dialog.Press(1047);
      for (int tries = 0; tries < 2 && dialog.IsOpen(); ++tries) dialog.Press(IDCANCEL);
    });
}

// Tally's window: its timer ticks, a mode is chosen in its first combo box, then Go on the fixture's
// selection (measures 13-16) with the window's defaults, and Close.
void InTallysWindow(standin::Host& host, std::u16string_view mode) {
  constexpr uint16_t kWindow = 20100;
  constexpr int32_t kModes = 1001;
  host.Pump(250);
  if (!host.Dialogs().IsOpen(kWindow)) return;
  standin::DialogUser window = host.Dialogs().Open(kWindow);
  window.Choose(kModes, mode);
  if (window.IsEnabled(IDOK)) window.Press(IDOK);
  host.Pump(100);
  if (host.Dialogs().IsOpen(kWindow)) host.Dialogs().Open(kWindow).Press(IDCANCEL);
}
void CreateInTally(standin::Host& host) { InTallysWindow(host, u"Create"); }
void CopyPreviousInTally(standin::Host& host) { InTallysWindow(host, u"Copy Previous"); }
void DeleteRangeInTally(standin::Host& host) { InTallysWindow(host, u"Delete Range"); }
void ModifyRangeInTally(standin::Host& host) { InTallysWindow(host, u"Modify Range"); }
// Copy Score Panel to Parts over every region of tally-parts.json, whose parts show their numbers otherwise.
void ScorePanelToPartsInTally(standin::Host& host) { InTallysWindow(host, u"Copy Score Panel to Parts"); }
// Create with "Always Show Last" 2: the new region's numbers forced onto both staves of measures 15 and 16.
void CreateShowingLastInTally(standin::Host& host) {
  constexpr uint16_t kWindow = 20100;
  host.Pump(250);
  if (host.Dialogs().IsOpen(kWindow)) host.Dialogs().Open(kWindow).Type(1030, "2");
  InTallysWindow(host, u"Create");
}

// Roster's Configure dialog: the set described "Active", made from the staves that hold music in the
// selection, shown as the host's staff set 3 (which the document may keep already), then OK; Cancel when the dialog stays open or a button it needs
// is not enabled.
void ConfigureInRoster(standin::Host& host) {
  if (host.TheUser().UnplayedDialogScripts() == 0)
    host.TheUser().OnDialog(20700, [](standin::DialogUser& dialog) {
      // A control the dialog could not enable: the user gives up.
      const auto cancel = [&dialog] {
        for (int tries = 0; tries < 2 && dialog.IsOpen(); ++tries) dialog.Press(IDCANCEL);
      };
      if (!dialog.IsEnabled(1005) || !dialog.IsEnabled(1012) || !dialog.IsEnabled(IDOK)) return cancel();
      dialog.Type(1002, u"Active");
      dialog.Press(1005);
      if (!dialog.IsEnabled(1006)) return cancel();
      dialog.Press(1006);
      // Set 3, listed with its description when the document keeps one.
      const std::vector<std::u16string> sets = dialog.Items(1012);
      const auto three = std::find_if(sets.begin(), sets.end(),
                                      [](const std::u16string& set) { return set.rfind(u"3", 0) == 0; });
      if (three == sets.end()) return cancel();
      dialog.Choose(1012, *three);
      if (dialog.IsEnabled(IDOK)) dialog.Press(IDOK);
      cancel();
    });
}
// Omnibus (second block): Insert Measures..., two measures after the selection; page view; the Bookmarks
// window, Trio chosen, Back, Close.
// Omnibus (second block): Insert Measures..., two measures after the selection; Insert Systems..., two systems
// of three measures, in page view; page view; the Bookmarks window, Trio chosen, Back, Close.
void InsertMeasuresInOmnibus(standin::Host& host) {
  if (host.TheUser().UnplayedDialogScripts() == 0)
    host.TheUser().OnDialog(20015, [](standin::DialogUser& dialog) {
      dialog.Type(4, "2");
      if (!dialog.IsTicked(5)) dialog.Click(5);
      dialog.Press(IDOK);
      if (dialog.IsOpen()) dialog.Press(IDCANCEL);
    });
}
void InsertSystemsInOmnibus(standin::Host& host) {
  host.SetPageView(true);
  if (host.TheUser().UnplayedDialogScripts() == 0)
    host.TheUser().OnDialog(20016, [](standin::DialogUser& dialog) {
      dialog.Type(4, "2");
      dialog.Type(6, "3");
      dialog.Press(IDOK);
      if (dialog.IsOpen()) dialog.Press(IDCANCEL);
    });
}
void InPageView(standin::Host& host) {
  host.SetPageView(true);
}
// Omnibus (third block): page view, measures 6 to 8 of the horns selected (system 2 begins at measure 5).
void InPageViewFromMeasure6(standin::Host& host) {
  host.SetPageView(true);
  standin::Document& document = *host.CurrentDocument();
  document.Select(standin::ParseSelection(document, "2:6.0-3:8.end"));
}
// Omnibus's Delete Systems in the Horns' part of parts.json (six measures a system there): page view, measure 7
// of both horns selected, the part's second system.
void InPageViewHornsMeasure7(standin::Host& host) {
  host.SetPageView(true);
  standin::Document& document = *host.CurrentDocument();
  document.Select(standin::ParseSelection(document, "2:7.0-3:7.end"));
}
void JumpInOmnibusBookmarks(standin::Host& host) {
  constexpr uint16_t kWindow = 21406;
  constexpr int32_t kList = 1090;
  constexpr int32_t kBack = 1091;
  host.Pump(100);
  if (!host.Dialogs().IsOpen(kWindow)) return;
  standin::DialogUser window = host.Dialogs().Open(kWindow);
  const std::vector<std::u16string> items = window.Items(kList);
  if (std::find(items.begin(), items.end(), u"Trio") != items.end()) window.Choose(kList, u"Trio");
  if (window.IsOpen() && window.IsEnabled(kBack)) window.Press(kBack);
  if (host.Dialogs().IsOpen(kWindow)) host.Dialogs().Open(kWindow).Press(IDOK);
}

// Omnibus's copy windows (second block): system 2's layout onto systems 4 and 5 (Single, twice), system 2's
// baselines onto system 4, the first page's layout onto the second; Go, then Close.
void CopyInOmnibusWindow(standin::Host& host, uint16_t window,
                         std::initializer_list<std::pair<int32_t, const char*>> typed) {
  host.Pump(150);
  if (!host.Dialogs().IsOpen(window)) return;
  standin::DialogUser user = host.Dialogs().Open(window);
  for (const auto& [control, text] : typed) user.Type(control, text);
  if (user.IsEnabled(IDOK)) user.Press(IDOK);
  if (host.Dialogs().IsOpen(window)) host.Dialogs().Open(window).Press(IDCANCEL);
}
void CopySystemLayoutInOmnibus(standin::Host& host) {
  CopyInOmnibusWindow(host, 21402, {{1038, "2"}, {1023, "4"}, {1084, "2"}});
}
void CopyBaselinesInOmnibus(standin::Host& host) {
  CopyInOmnibusWindow(host, 21402, {{1038, "2"}, {1023, "4"}});
}
void CopyPageLayoutInOmnibus(standin::Host& host) {
  CopyInOmnibusWindow(host, 21403, {{1043, "1"}, {1049, "2"}});
}

std::vector<Command> Commands() {
  return {
      {"rafter", 0, "rafter.json", false},
      {"rafter", 0, "rafter.json", true},
      {"kivtest_walk", kFrames, "walk.json", false},
      {"kivtest_walk", kEntries, "walk.json", false},
      {"kivtest_walk", kNotes, "walk.json", false},
      {"kivtest_walk", kEachEntry, "walk.json", false},
      {"kivtest_music", kRaise, "two-staves.json", false},
      {"kivtest_run", kStaves, "two-staves.json", false},
      {"kivtest_run", kStacks, "two-staves.json", false},
      {"kivtest_run", kWithoutLayoutUpdates, "two-staves.json", false},
      {"kivtest_run", kUndone, "two-staves.json", false},
      {"kivtest_modeless", kWatcher, "two-staves.json", true},
      // The same over the score and two parts that both show staff 2: each note raised once.
      {"kivtest_modeless", kWatcher, "two-staves-parts.json", true, "watcher-parts.json", nullptr, "every_part"},
      {"kivtest_ties", kReadTies, "ties.json", false},
      {"capo", 0, "capo.json", true, "capo-settings.json"},
      {"capo", 0, "capo.json", false, "capo-settings.json", GoInWindow<22200>},
      {"tether", 0, "tether.json", true, "tether-settings.json"},
      // The window's many controls on a small document: the run itself is the one above.
      {"tether", 0, "tether-window.json", false, "tether-settings.json", GoInWindow<20300>},
      // In a part whose first staff another part shows too.
      {"tether", 0, "tether-parts.json", true, "tether-settings.json", nullptr, "part", false, false, false,
       InTheFirstPart},
      // "All Open Documents", nothing selected: two documents.
      {"tether", 0, "tether-whole.json", true, "tether-all-documents.json", nullptr, "documents", false, false,
       false, nullptr, 0, "tether-whole.json"},
      {"braid", 0, "braid.json", true, "braid-settings.json"},
      {"braid", 0, "braid.json", true, "braid-replace.json", nullptr, "replace"},
      {"braid", 0, "braid.json", false, "braid-settings.json", GoInWindow<22000>},
      // From the middle of a measure: rests made for a partly selected measure, second voices, grace notes,
      // a tie over the barline, a note-attached shape and a note's detail in a chord.
      {"braid", 0, "braid-mid.json", true, "braid-settings.json", nullptr, "mid"},
      {"contour", 0, "contour.json", false, "contour-settings.json", ApplyInContoursWindow, "apply"},
      {"contour", 0, "contour.json", false, "contour-settings.json", FlipInContoursWindow, "flip"},
      {"contour", 0, "contour.json", false, "contour-settings.json", MakeHorizontalInContoursWindow,
       "horizontal"},
      {"keepsake", 0, "keepsake.json", false, "keepsake-few.json", PasteAllInKeepsake, "PasteAll", true},
      {"keepsake", 0, "keepsake.json", false, "keepsake-few.json", PasteAGroupInKeepsake, "Paste", true},
      {"keepsake", 0, "keepsake.json", false, "keepsake-few.json", CopyAllInKeepsake, "CopyAll"},
      // A document whose data store Warble already keeps its links in.
      {"warble", 0, "warble-stored.json", false, nullptr, GoInWindow<22100>},
      {"ferry", 0, "ferry.json", false, "ferry-settings.json", PasteInFerrysWindow, "Paste", true, false, true},
      {"ferry", 0, "ferry.json", false, "ferry-settings.json", ClearInFerrysWindow, "Clear", false, false, true},
      // From another document with "Create New Definitions When Moving To Another Document": the
      // definitions made anew, their fonts looked up by name.
      {"ferry", 0, "ferry.json", false, "ferry-new-definitions.json", PasteFromTheOtherDocumentInFerrysWindow,
       "PasteFromOther", true, false, true, SourceInTheOtherDocument, 0, "ferry.json", true},
      // In a part that shows both staves (another part shows the first).
      {"ferry", 0, "ferry-parts.json", false, "ferry-settings.json", PasteInFerrysWindow, "PasteInPart", true,
       false, true, InTheFirstPart},
      // Create or Extend with the window's defaults: a new region over the selection.
      {"tally", 0, "tally.json", false, nullptr, GoInWindow<20100>},
      // Shift Range by one measure over every region, the numbers shifted too.
      {"tally", 0, "tally.json", false, "tally-shift-settings.json", GoInWindow<20100>, "shift_range"},
      // Tally's other modes on the same selection: Create (a region even where one could be extended), Copy
      // Previous (the region before it copied over the selection), Delete Range and Modify Range.
      {"tally", 0, "tally.json", false, nullptr, CreateInTally, "create"},
      {"tally", 0, "tally.json", false, nullptr, CopyPreviousInTally, "copy_previous"},
      {"tally", 0, "tally.json", false, nullptr, DeleteRangeInTally, "delete_range"},
      {"tally", 0, "tally.json", false, nullptr, ModifyRangeInTally, "modify_range"},
      // Create over measures 5 to 7 of the one region of tally-split.json: the region split, the numbers
      // placed separately on the measures taken deleted, those after them moved, the violin's own versions
      // with them.
      {"tally", 0, "tally-split.json", false, nullptr, CreateInTally, "create_split"},
      // Roster: set 3 written from the staves that hold music (the document keeps it as made from the active
      // staves); a saved setting's list with a view percentage.
      {"roster", 3, "roster.json", false, "roster-settings.json", nullptr, nullptr, false, true},
      {"roster", 9, "roster.json", false, "roster-settings.json", nullptr, nullptr, false, true},
      {"roster", 0, "roster.json", false, "roster-settings.json", nullptr, "configure", false, true, false,
       ConfigureInRoster},
      {"omnibus", 3, "omnibus.json", false, "omnibus-answers.json", RestoreInOmnibus, "restore"},
      {"omnibus", 11, "omnibus.json", false, "omnibus-answers.json", ResizeInOmnibus, "resize"},
      // Omnibus's Position Rolled Chord Marks: the piano's rolls across both staves (the lower marks stood
      // for), and with Shift each staff's own.
      {"omnibus", 21, "omnibus-rolled.json", false},
      {"omnibus", 21, "omnibus-rolled.json", true},
      // Omnibus's lyric numbers: every syllable, baseline and text of verse 1 moved to chorus 2 (or none).
      {"omnibus", 5, "omnibus-lyrics.json", false, nullptr, LyricNumberInOmnibus, "lyric_number"},
      {"omnibus", 10, "omnibus-move.json", false, nullptr, MoveExpressionsInOmnibus, "move_expressions"},
      // Omnibus's finds change nothing: the hit is selected (or the user told), nothing left behind.
      {"omnibus", 12, "omnibus-find.json", false, nullptr, nullptr, "find", false, false, false, PickFirstDefinition},
      {"omnibus", 13, "omnibus-find.json", false, nullptr, nullptr, "find", false, false, false, PickFirstDefinition},
      // Omnibus's Fill 5-Beat Bars, the ties and the page-oriented expressions over their fixtures' selections.
      {"omnibus", 7, "omnibus-quintel.json", false},
      // The message that the category "Page-Oriented" is missing switched off: a failing walk of the
      // categories finds none, and the expressions, all described "Page-Oriented...", are placed the same.
      {"omnibus", 8, "omnibus-page-expressions.json", false, "omnibus-answers.json"},
      {"omnibus", 14, "omnibus-tie.json", false},
      {"omnibus", 15, "omnibus-tie.json", false},
      // Rests selected after a held note: the slur across the barline (the measure pass).
      {"omnibus", 15, "omnibus-held.json", false, nullptr, nullptr, "held"},
      // Addendum: two pages added, the orphaned page deleted, the titles cut back and one deleted.
      {"addendum", 0, "addendum.json", true, "addendum-settings.json"},
      {"addendum", 0, "addendum.json", false, "addendum-settings.json", GoInWindow<21300>},
      // Courier: the score's titles pasted one page on (the hidden one passed over), and cleared.
      {"courier", 0, "courier.json", false, "courier-settings.json", GoInWindow<21500>, "paste", true},
      {"courier", 0, "courier.json", false, "courier-settings.json", ClearInCouriersWindow, "clear"},
      // Vellum: the pages made A4 with the music shifted and its systems and titles at 80 %, the page format
      // updated; and scaled to Statement size with booklet creep.
      {"vellum", 0, "vellum.json", false, "vellum-settings.json", GoInWindow<21000>, "shift"},
      {"vellum", 0, "vellum.json", false, "vellum-scale-settings.json", GoInWindow<21000>, "scale"},
      // The same shift over the score and its two parts (the oboe places page 2's title its own way), from
      // the flute's part; and over every open document.
      {"vellum", 0, "vellum-parts.json", false, "vellum-parts-settings.json", GoInWindow<21000>, "all_parts",
       false, false, false, nullptr, 1},
      {"vellum", 0, "vellum.json", false, "vellum-documents-settings.json", GoInWindow<21000>, "all_documents",
       false, false, false, nullptr, 0, "vellum-parts.json"},
      // Courier in a document with two parts (the oboe hides page 1's title): the score's titles pasted into
      // every view ("All Parts and Score"), the oboe's titles cleared; and pasted into every other open
      // document.
      {"courier", 0, "courier-parts.json", false, "courier-settings.json", PasteIntoEveryViewInCourier,
       "every_view", true},
      {"courier", 0, "courier-parts.json", false, "courier-settings.json", ClearInCouriersWindow, "clear_part",
       false, false, false, nullptr, 2},
      {"courier", 0, "courier.json", false, "courier-documents-settings.json", GoInWindow<21500>,
       "all_documents", true, false, false, nullptr, 0, "courier-parts.json"},
      // Addendum in a part with fewer pages than the score (its titles on later pages hidden in the part),
      // and over every open document.
      {"addendum", 0, "addendum-parts.json", false, "addendum-settings.json", GoInWindow<21300>, "part", false,
       false, false, nullptr, 1},
      {"addendum", 0, "addendum.json", false, "addendum-documents-settings.json", GoInWindow<21300>,
       "all_documents", false, false, false, nullptr, 0, "addendum-parts.json"},
      // Roster in a linked part: the part's set 3 written from the staves of the part that hold music, and
      // Configure writing it.
      {"roster", 3, "roster-parts.json", false, "roster-settings.json", nullptr, "part", false, true, false,
       nullptr, 1},
      {"roster", 0, "roster-parts.json", false, "roster-settings.json", nullptr, "configure_part", false, true,
       false, ConfigureInRoster, 1},
      // Number Repeated Measures: the run of measures 5 to 8 counted in a category made for it.
      {"tally", 0, "tally-repeats.json", false, "tally-repeats-settings.json", GoInWindow<20100>, "repeats"},
      // Copy Score Panel to Parts: each region's part panel made its score panel, from the last region down.
      {"tally", 0, "tally-parts.json", false, nullptr, ScorePanelToPartsInTally, "score_to_parts"},
      // Create with "Always Show Last": the numbers of the last two measures forced onto each selected staff.
      {"tally", 0, "tally.json", false, nullptr, CreateShowingLastInTally, "show_last"},
      // Stride spacing at once ("Shift-Select Opens Dialog" stored), with the document's own values: a read
      // of its option sets or of a marker that fails looks like none to the library, so its fixture has none.
      {"stride", 0, "stride-plain.json", false, "stride-shift-select.json"},
      {"stride", 0, "stride-plain.json", false, nullptr, GoInWindow<21800>},
      // The ledger lines 20 EVPU apart (the document's 9), the upstem flags 4 EFIX higher, empty measures (4
      // and 10) forced to the minimum width: every write of the run's preferences and of the widths.
      {"stride", 0, "stride-empty.json", false, "stride-ledger-empty.json", nullptr, "ledger_empty"},
      // In the Flute's part.
      {"stride", 0, "stride-plain.json", false, "stride-shift-select.json", nullptr, "part", false, false, false,
       InTheFirstPart},
      // Hiatus: Create and Force Create with their numbers as expressions on both staves and the document's
      // settings updated; Delete and Refresh on the rests Create makes. A number's definition is looked for
      // among the equal ones.
      // Create on eleven measures, each break the only one between two rests (a breaking expression, a "Hiatus:
      // skip" measure, music on either staff), with a key and time change and a break bit at the end.
      {"hiatus", 1, "hiatus-create.json", false, "hiatus-settings.json", nullptr, nullptr, true},
      {"hiatus", 2, "hiatus.json", false, "hiatus-settings.json", nullptr, nullptr, true},
      {"hiatus", 3, "hiatus-rests.json", false, "hiatus-settings.json"},
      // Refresh on the rests Create makes on the eleven measures above.
      {"hiatus", 4, "hiatus-create-rests.json", false, "hiatus-settings.json", nullptr, nullptr, true},
      {"hiatus", 0, "hiatus.json", false, "hiatus-settings.json", nullptr, "OK", false, false, false, OkInHiatusSettings},
      // "Choose..." and Yes: every rest of the document takes the new shape.
      {"hiatus", 0, "hiatus-rests.json", false, "hiatus-settings.json", nullptr, "choose", false, false, false,
       ChooseShapeInHiatusSettings},
      // Create on a document whose store names the number definition of an older version (40): the definition
      // moved into the category, the store's record deleted.
      {"hiatus", 1, "hiatus-legacy.json", false, "hiatus-settings.json", nullptr, "legacy", true},
      // Create in the Flute's part.
      {"hiatus", 1, "hiatus-create.json", false, "hiatus-settings.json", nullptr, "part", true, false, false,
       InTheFirstPart},
      // Omnibus (second block): two measures inserted after the selection, the selection's measures deleted, two
      // systems of three measures inserted, the selection's systems deleted; a bookmark reached and left; the
      // copy windows.
      {"omnibus", 17, "omnibus-groups.json", false, "omnibus-answers.json", nullptr, nullptr, false, false, false,
       InsertMeasuresInOmnibus},
      {"omnibus", 18, "omnibus-groups.json", false, "omnibus-answers.json"},
      {"omnibus", 19, "omnibus-groups.json", false, "omnibus-answers.json", nullptr, nullptr, false, false, false,
       InsertSystemsInOmnibus},
      {"omnibus", 20, "omnibus-groups.json", false, "omnibus-answers.json", nullptr, nullptr, false, false, false,
       InPageView},
      // Delete Systems in a linked part: the part's system goes with its measures, in the score and every view.
      {"omnibus", 20, "parts.json", false, "omnibus-answers.json", nullptr, "part", false, false, false,
       InPageViewHornsMeasure7, 2},
      {"omnibus", 16, "omnibus-bookmarks.json", false, "omnibus-answers.json", JumpInOmnibusBookmarks, "bookmarks"},
      {"omnibus", 2, "omnibus.json", false, "omnibus-answers.json", CopySystemLayoutInOmnibus, "copy_layout",
       false, false, false, InPageView},
      {"omnibus", 6, "omnibus.json", false, "omnibus-answers.json", CopyBaselinesInOmnibus, "copy_baselines"},
      {"omnibus", 9, "omnibus.json", false, "omnibus-answers.json", CopyPageLayoutInOmnibus, "copy_pages"},
      // Omnibus (third block): the horns' group split from measure 6 in page view, the stored answer Yes moving
      // the split to its system's first measure 5; the halves of a split joined back over measures 5 to 8.
      {"omnibus", 0, "omnibus-groups.json", false, "omnibus-answers.json", nullptr, nullptr, false, false, false,
       InPageViewFromMeasure6},
      // Split from measure 6 over the horns and a piano: the piano's own brace is never split.
      {"omnibus", 0, "omnibus-piano-groups.json", false, "omnibus-answers.json", nullptr, "piano"},
      {"omnibus", 1, "omnibus-split-groups.json", false, "omnibus-answers.json"},
  };
}

// The functions whose answer can say that the host couldn't: every one with an answer but the questions a
// host always answers (the current document and part, the number of layers, the next document or part, the
// duration and the key of a measure it has, the time a frame it handed out fills, the state of a control of the plug-in's own window: a check
// box's 0 is "not ticked", an edit's 0 is "no number typed", not a failure; the regions of the current document, whose answer says whether
// there is a selection while the document's whole region is always given) and the ends of what the plug-in
// began (an undoable edit, a mass edit), which the host always ends.
std::set<std::string> FunctionsThatCanFail() {
  std::set<std::string> functions = FunctionsWithAnAnswer();
  for (const char* never :
       {"FX_GetCurrentEnigmaDocument", "FX_GetCurrentPartID", "FX_GetMaxLayers", "FX_GetNextEnigmaDocument",
        "FX_GetNextPartID", "FX_GetMeasureDuration", "FX_GetTGFDuration",
        "FX_GetKeySig", "FX_GetDlgItemVal", "FX_GetDlgCntlVal",
        "FX_GetDlgItemUser", "FX_GetCurERegions", "FX_EndFinaleEdit", "FX_CancelFinaleEdit", "FX_EndMassEdit"})
    functions.erase(never);
  return functions;
}

// Failures that take an item away from a walk rather than stop it.
const std::set<std::string> kSkippingFailures = {"FX_LoadTGF", "FX_LoadEData", "FX_GetShowLayer",
                                                 "FX_SlotToInst", "FX_InstToSlot"};

std::string Name(const Command& command) {
  return std::string(command.module) + " item " + std::to_string(command.item) +
         (command.shift ? " (Shift)" : "") + (command.user ? " (its window)" : "") +
         (command.action ? std::string(" ") + command.action : std::string());
}

// How a command shows in the test list.
void PrintTo(const Command& command, std::ostream* out) {
  *out << Name(command);
}

// What one run left: the documents (the other one first, when there is one) and what the user was shown.
struct Outcome {
  std::vector<standin::Document::Snapshot> documents;
  std::size_t alerts = 0;
  std::size_t kept = 0;
  std::size_t cancelled = 0;
};

// The messages the host showed so far (alerts with an OK button alone; a question the user answers tells
// nothing of a failure).
std::size_t Messages(standin::Host& host) {
  return static_cast<std::size_t>(std::count_if(host.Alerts().begin(), host.Alerts().end(),
                                                [](const standin::Alert& alert) { return alert.kind == 0; }));
}

class InjectedFailures : public testing::TestWithParam<Command> {
 protected:
  standin::PluginModule& Module(const std::string& name) {
    standin::PluginModule*& module = modules_[name];
    if (!module) module = host.Start(BuiltModule(name));
    return *module;
  }
  // Runs the command on a fresh copy of its fixture (after a fresh copy of the other one); the documents are
  // closed afterwards.
  Outcome Run(const Command& command, std::vector<standin::Document::Snapshot>* before) {
    // Each run is told apart by what it adds; what the runs before it logged only makes every count longer.
    host.ForgetCommandLogs();
    host.ClearAlerts();
    host.Dialogs().ForgetClosed();
    std::string error;
    std::vector<uint16_t> ids;
    for (const char* fixture : {command.other, command.fixture}) {
      if (fixture == nullptr) continue;
      standin::Document* opened =
          standin::OpenDocumentFile(host, Fixture(std::string("documents/") + fixture), &error);
      EXPECT_NE(opened, nullptr) << error;
      if (opened) ids.push_back(opened->Id());
    }
    Outcome outcome;
    if (ids.size() != (command.other ? 2u : 1u)) return outcome;
    standin::Document* doc = host.FindDocument(ids.back());
    host.SetCurrentDocument(doc->Id());
    if (command.part != 0) doc->SetCurrentPart(command.part);
    if (before)
      for (const uint16_t id : ids) before->push_back(host.FindDocument(id)->TakeSnapshot());
    if (command.registry &&
        !standin::LoadRegistryFile(Fixture(std::string("registry/") + command.registry), &error))
      ADD_FAILURE() << error;
    const std::size_t alerts = Messages(host);
    const std::size_t kept = host.KeptEdits().size();
    const std::size_t cancelled = host.CancelledEdits().size();
    standin::PluginModule& module = Module(command.module);
    if (command.prepare) command.prepare(host);
    host.TheUser().HoldShift(command.shift);
    host.InvokeItem(module, command.item);
    host.TheUser().HoldShift(false);
    if (command.user) command.user(host);
    for (const uint16_t id : ids) outcome.documents.push_back(host.FindDocument(id)->TakeSnapshot());
    outcome.alerts = Messages(host) - alerts;
    outcome.kept = host.KeptEdits().size() - kept;
    outcome.cancelled = host.CancelledEdits().size() - cancelled;
    for (const uint16_t id : ids) host.CloseDocument(id);
    return outcome;
  }

  standin::Host host;
  std::map<std::string, standin::PluginModule*> modules_;
};

// The records of a linked part's own view (its layout, spacing and staff lists), as the document file holds
// them: a part without a store of its own holds none.
const standin::RecordStore::Records& ViewOf(const standin::Document::Snapshot& snapshot, int16_t part) {
  static const standin::RecordStore::Records kNone;
  const auto found = snapshot.views.find(part);
  return found == snapshot.views.end() ? kNone : found->second.Score();
}
// The parts whose views either snapshot holds.
std::set<int16_t> ViewParts(std::initializer_list<const standin::Document::Snapshot*> snapshots) {
  std::set<int16_t> parts;
  for (const standin::Document::Snapshot* snapshot : snapshots)
    for (const auto& [part, store] : snapshot->views) parts.insert(part);
  return parts;
}
bool SameViews(const standin::Document::Snapshot& a, const standin::Document::Snapshot& b) {
  for (const int16_t part : ViewParts({&a, &b}))
    if (ViewOf(a, part) != ViewOf(b, part)) return false;
  return true;
}

bool Same(const standin::Document::Snapshot& a, const standin::Document::Snapshot& b) {
  return a.records == b.records && a.frames == b.frames && SameViews(a, b);
}
bool Same(const std::vector<standin::Document::Snapshot>& a, const std::vector<standin::Document::Snapshot>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}
// Whether a test of three snapshots holds for each document (the three lists of one length).
template <typename Test>
bool ForEachDocument(const std::vector<standin::Document::Snapshot>& after,
                     const std::vector<standin::Document::Snapshot>& before,
                     const std::vector<standin::Document::Snapshot>& clean, Test test) {
  if (after.size() != before.size() || after.size() != clean.size()) return false;
  for (std::size_t i = 0; i < after.size(); ++i)
    if (!test(after[i], before[i], clean[i])) return false;
  return true;
}

// The reads a search for an equal record makes.
const std::set<std::string> kSearchReads = {"FX_LoadEData", "FX_NextEData", "FX_PreviousEData"};

// Whether `after` holds, tag by tag, at least as many records as `clean`, and the same frames: nothing the
// clean run wrote is missing (a record may stand under another number, and one more may have been made).
bool HoldsEveryRecordOf(const standin::Document::Snapshot& after, const standin::Document::Snapshot& clean) {
  std::map<uint32_t, int> count;
  for (const auto& [key, bytes] : clean.records.Score()) ++count[key.first];
  for (const auto& [key, bytes] : after.records.Score()) --count[key.first];
  for (const auto& [tag, missing] : count)
    if (missing > 0) return false;
  return after.frames == clean.frames;
}

// Every record of one version (the score's or a part's) of `after` is as in `before` or as in `clean`.
bool EachRecordAsBeforeOrClean(const standin::RecordStore::Records& after,
                               const standin::RecordStore::Records& before,
                               const standin::RecordStore::Records& clean) {
  std::set<std::pair<uint32_t, standin::RecordKey>> keys;
  for (const auto* store : {&after, &before, &clean})
    for (const auto& [key, bytes] : *store) keys.insert(key);
  const auto at = [](const standin::RecordStore::Records& store,
                     const std::pair<uint32_t, standin::RecordKey>& key) {
    const auto found = store.find(key);
    return found == store.end() ? std::optional<standin::Bytes>()
                                : std::optional<standin::Bytes>(found->second);
  };
  for (const auto& key : keys)
    if (at(after, key) != at(before, key) && at(after, key) != at(clean, key)) return false;
  return true;
}

bool FramesAsBeforeOrClean(const standin::Document::Snapshot& after, const standin::Document::Snapshot& before,
                           const standin::Document::Snapshot& clean, bool byEntry = false);

// Whether each entry of a frame is as in one of two others (the three with the same entries).
bool EachEntryAsOneOf(const standin::Frame* now, const standin::Frame* a, const standin::Frame* b) {
  if (!now || !a || !b || now->number != a->number || now->number != b->number ||
      now->entries.size() != a->entries.size() || now->entries.size() != b->entries.size())
    return false;
  for (std::size_t i = 0; i < now->entries.size(); ++i)
    if (std::memcmp(&now->entries[i], &a->entries[i], sizeof(EXENTRY)) != 0 &&
        std::memcmp(&now->entries[i], &b->entries[i], sizeof(EXENTRY)) != 0)
      return false;
  return true;
}

// Every frame (or, byEntry, every entry of it) and record of `after` is as in `before` or as in `clean`.
bool EachAsBeforeOrClean(const standin::Document::Snapshot& after, const standin::Document::Snapshot& before,
                         const standin::Document::Snapshot& clean, bool byEntry = false) {
  if (!EachRecordAsBeforeOrClean(after.records.Score(), before.records.Score(), clean.records.Score()))
    return false;
  std::set<int16_t> parts;
  for (const auto* store : {&after.records, &before.records, &clean.records})
    for (const auto& [part, records] : store->Parts()) parts.insert(part);
  static const standin::RecordStore::Records kNone;
  const auto of = [](const standin::RecordStore& store,
                     int16_t part) -> const standin::RecordStore::Records& {
    const auto found = store.Parts().find(part);
    return found == store.Parts().end() ? kNone : found->second;
  };
  for (const int16_t part : parts)
    if (!EachRecordAsBeforeOrClean(of(after.records, part), of(before.records, part),
                                   of(clean.records, part)))
      return false;
  for (const int16_t part : ViewParts({&after, &before, &clean}))
    if (!EachRecordAsBeforeOrClean(ViewOf(after, part), ViewOf(before, part), ViewOf(clean, part))) return false;
  return FramesAsBeforeOrClean(after, before, clean, byEntry);
}

// Every frame of `after` (or, byEntry, every entry of it) is as in `before` or as in `clean`.
bool FramesAsBeforeOrClean(const standin::Document::Snapshot& after, const standin::Document::Snapshot& before,
                           const standin::Document::Snapshot& clean, bool byEntry) {
  std::set<standin::FrameKey> keys;
  for (const auto* store : {&after.frames, &before.frames, &clean.frames})
    for (const auto& [key, frame] : store->All()) keys.insert(key);
  for (const standin::FrameKey& key : keys) {
    const standin::Frame* now = after.frames.Find(key);
    auto same = [&](const standin::Frame* other) {
      return (!now && !other) || (now && other && *now == *other);
    };
    if (!same(before.frames.Find(key)) && !same(clean.frames.Find(key)) &&
        !(byEntry && EachEntryAsOneOf(now, before.frames.Find(key), clean.frames.Find(key))))
      return false;
  }
  return true;
}

// The staves of each staff list ("uIOS", keyed by the list and the position) of a version of a document.
std::map<int32_t, std::vector<uint16_t>> StaffLists(const standin::RecordStore::Records& records) {
  std::map<int32_t, std::vector<uint16_t>> lists;
  for (const auto& [key, bytes] : records)
    if (key.first == standin::Tag("uIOS") && bytes.size() >= 2)
      lists[key.second.cmper1].push_back(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
  return lists;
}

// Whether `after` differs from `before` and `clean` only in staff lists, each as before or holding some of
// the clean run's staves in its order (a failure took staves away from a list the command wrote); every
// other record and every frame is as before or as in the clean run.
bool ListsShortenedOnly(const standin::Document::Snapshot& after, const standin::Document::Snapshot& before,
                        const standin::Document::Snapshot& clean) {
  const auto others = [](const standin::RecordStore::Records& records) {
    standin::RecordStore::Records kept;
    for (const auto& [key, bytes] : records)
      if (key.first != standin::Tag("uIOS")) kept.emplace(key, bytes);
    return kept;
  };
  static const standin::RecordStore::Records kNone;
  const auto of = [](const standin::RecordStore& store, int16_t part) -> const standin::RecordStore::Records& {
    if (part == 0) return store.Score();
    const auto found = store.Parts().find(part);
    return found == store.Parts().end() ? kNone : found->second;
  };
  // The score's records (with its view's), each part's own versions of them, and each part's view (its staff
  // lists among them), as a negative number.
  std::set<int16_t> versions = {0};
  for (const auto* store : {&after.records, &before.records, &clean.records})
    for (const auto& [part, records] : store->Parts()) versions.insert(part);
  for (const int16_t part : ViewParts({&after, &before, &clean})) versions.insert(static_cast<int16_t>(-part));
  for (const int16_t version : versions) {
    const bool view = version < 0;
    const auto& a = view ? ViewOf(after, static_cast<int16_t>(-version)) : of(after.records, version);
    const auto& b = view ? ViewOf(before, static_cast<int16_t>(-version)) : of(before.records, version);
    const auto& c = view ? ViewOf(clean, static_cast<int16_t>(-version)) : of(clean.records, version);
    if (!EachRecordAsBeforeOrClean(others(a), others(b), others(c))) return false;
    const auto afterLists = StaffLists(a), beforeLists = StaffLists(b), cleanLists = StaffLists(c);
    std::set<int32_t> ids;
    for (const auto* lists : {&afterLists, &beforeLists, &cleanLists})
      for (const auto& [id, staves] : *lists) ids.insert(id);
    for (const int32_t id : ids) {
      const auto at = [id](const std::map<int32_t, std::vector<uint16_t>>& lists) {
        const auto found = lists.find(id);
        return found == lists.end() ? std::vector<uint16_t>() : found->second;
      };
      const std::vector<uint16_t> now = at(afterLists), was = at(beforeLists), whole = at(cleanLists);
      if (now == was) continue;
      // A list of all the clean run's staves must be the clean run's list exactly.
      if (now == whole) {
        for (const auto& [key, bytes] : c)
          if (key.first == standin::Tag("uIOS") && key.second.cmper1 == id) {
            const auto found = a.find(key);
            if (found == a.end() || found->second != bytes) return false;
          }
        continue;
      }
      std::size_t matched = 0;
      for (std::size_t i = 0; i < whole.size() && matched < now.size(); ++i)
        if (whole[i] == now[matched]) ++matched;
      if (matched != now.size()) return false;
    }
  }
  return FramesAsBeforeOrClean(after, before, clean);
}

// Whether the run without the failure inserted or deleted measures in a document: a measure or system edit,
// which the host makes at once and whose repairs follow it (the parts' own spacing, the layout, what names a
// measure). No item is taken away from such an edit: a failure leaves it whole or undone.
bool EditsMeasures(const std::vector<standin::Document::Snapshot>& before,
                   const std::vector<standin::Document::Snapshot>& clean) {
  const auto measures = [](const standin::Document::Snapshot& snapshot) {
    std::size_t count = 0;
    for (const auto& [key, bytes] : snapshot.records.Score()) count += key.first == standin::tags::kMeasure;
    return count;
  };
  for (std::size_t i = 0; i < before.size() && i < clean.size(); ++i)
    if (measures(before[i]) != measures(clean[i])) return true;
  return false;
}

// What differs between the clean run's documents and a failed run's, document by document.
std::string Differences(const std::vector<standin::Document::Snapshot>& clean,
                        const std::vector<standin::Document::Snapshot>& after) {
  std::string text;
  for (std::size_t i = 0; i < clean.size() && i < after.size(); ++i) {
    text += standin::DiffFrames(clean[i].frames, after[i].frames) +
            standin::DiffStores(clean[i].records, after[i].records);
    for (const int16_t part : ViewParts({&clean[i], &after[i]})) {
      const auto view = [part](const standin::Document::Snapshot& snapshot) {
        const auto found = snapshot.views.find(part);
        return found == snapshot.views.end() ? standin::RecordStore() : found->second;
      };
      const std::string diff = standin::DiffStores(view(clean[i]), view(after[i]));
      if (!diff.empty()) text += "part " + std::to_string(part) + "'s view:\n" + diff;
    }
  }
  return text;
}

// Each command is a test of its own, so that the commands run side by side.
TEST_P(InjectedFailures, TheCommandSurvivesEachFailingHostCallAndLeavesNoHalfChangedDocument) {
  const std::set<std::string> failable = FunctionsThatCanFail();
  const Command& command = GetParam();
  int tried = 0;
  // The run without failures: what it asks of the host, and what it leaves.
  std::vector<standin::Document::Snapshot> before;
  host.ClearCalls();
  const Outcome clean = Run(command, &before);
  // The definitions a run made twice (Host::DefinitionsMadeTwice), taken after each run: none unless the user
  // asked for new ones, or a failed read of the search for an equal one hid it.
  const auto madeTwice = [&](const std::string& what, bool hidden) {
    for (const std::string& twice : host.TakeDefinitionsMadeTwice())
      if (!command.newDefinitions && !hidden) ADD_FAILURE() << what << ": " << twice;
  };
  madeTwice(Name(command) + ", the run without failures", false);
  const bool editsMeasures = EditsMeasures(before, clean.documents);
  std::map<std::string, uint64_t> calls;
  for (const standin::FxCall& call : host.Calls())
    if (failable.count(call.name)) ++calls[call.name];
  // The failing runs are counted per function by the host; their calls need no log.
  host.LogCalls(false);
  for (const auto& [function, count] : calls)
    for (uint64_t n = 1; n <= count; ++n) {
      const std::string what = Name(command) + ", call " + std::to_string(n) + " of " + function + " failing";
      host.ArmFailure(function, n);
      const Outcome outcome = Run(command, nullptr);
      const bool failed = host.Failed();
      host.ArmFailure(function, 0);
      madeTwice(what, failed && command.searches && kSearchReads.count(function));
      if (!failed) continue;  // the run took another way before that call
      ++tried;
      for (const std::string& violation : host.TakeViolations()) ADD_FAILURE() << what << ": " << violation;
      EXPECT_EQ(host.Loaded().Count(), 0u) << what << ": frames never freed";
      EXPECT_EQ(host.OpenEdits(), 0) << what << ": an edit left open";
      if (Same(outcome.documents, clean.documents)) continue;
      // Each document as without the failure or as before (a command over several documents keeps an edit for
      // each: one cancelled leaves the others).
      bool eachWhole = true;
      for (std::size_t i = 0; i < outcome.documents.size() && i < before.size(); ++i)
        eachWhole = eachWhole && (Same(outcome.documents[i], clean.documents[i]) ||
                                  Same(outcome.documents[i], before[i]));
      if (eachWhole) {
        // Undone: the user is told why, unless the user cancelled (the progress display refused, or a dialog
        // stayed open after OK and the user pressed Cancel).
        if (outcome.cancelled > 0 && function != "FX_MassEditProgress" && function != "FX_EndDialog") {
          EXPECT_GT(outcome.alerts, clean.alerts) << what << ": the edit was cancelled without a word";
        }
        continue;
      }
      EXPECT_EQ(outcome.cancelled, 0u) << what << ": a cancelled edit left the document changed";
      if (command.searches && kSearchReads.count(function) && outcome.cancelled == 0 &&
          ForEachDocument(outcome.documents, before, clean.documents,
                          [](const auto& after, const auto&, const auto& whole) {
                            return HoldsEveryRecordOf(after, whole);
                          }))
        continue;
      const bool skipping = kSkippingFailures.count(function) && !editsMeasures;
      if (command.lists && skipping && outcome.cancelled == 0 &&
          ForEachDocument(outcome.documents, before, clean.documents, ListsShortenedOnly))
        continue;
      const bool byEntry = command.byEntry;
      EXPECT_TRUE(skipping &&
                  ForEachDocument(outcome.documents, before, clean.documents,
                                  [byEntry](const auto& after, const auto& was, const auto& whole) {
                                    return EachAsBeforeOrClean(after, was, whole, byEntry);
                                  }))
          << what << ": a document is left half changed (" << outcome.kept << " edit kept, " << outcome.alerts
          << " alerts)\n"
          << Differences(clean.documents, outcome.documents);
    }
  RecordProperty("injected", tried);
  std::printf("%s: %d injected failures\n", Name(command).c_str(), tried);
}

// A test name for each command: its module, item and how it is run.
std::string TestName(const testing::TestParamInfo<Command>& info) {
  std::string name = std::string(info.param.module) + "_item" + std::to_string(info.param.item);
  if (info.param.shift) name += "_shift";
  if (info.param.user) name += "_window";
  if (info.param.action) name += std::string("_") + info.param.action;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Commands, InjectedFailures, testing::ValuesIn(Commands()), TestName);

}  // namespace
}  // namespace kivtest
