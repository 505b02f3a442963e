// Omnibus as the user meets it: the submenu of twenty-two items and when each is enabled, the dispatcher's
// undoable edits, Cache and Restore System Staff Layout, the windows of Copy System Layout, Copy System
// Baselines, Copy Page Layout and Resize Selected Staves, on the parts fixture (a trio with two linked parts
// whose layouts differ, tests/fixtures/documents/omnibus.json) and a second document for the copies.
#include "tests/plugins/omnibus/OmnibusTestSupport.h"

#include "standin/host/Layout.h"

namespace kivtest {
namespace omnibus_test {

// The item texts, the submenu the start-up job builds (the anchor, the bare "Miscellaneous 6.10", is found by
// its whole text: every item's text begins with it), and the anchor's entry reaching item 14.
TEST_F(OmnibusTest, TheTwentyTwoItemsFormOneSubmenuInGroups) {
  Open();
  MenuItemRecord item{};
  ASSERT_EQ(Module().Enumerate(host.Window(), 12, &item), 1);
  EXPECT_EQ(std::u16string(item.menuText), u"Miscellaneous 6.10 Find Articulation...");
  EXPECT_EQ(item.flags & kMenuItemOpensDialog, kMenuItemOpensDialog);
  ASSERT_EQ(Module().Enumerate(host.Window(), 14, &item), 1);
  EXPECT_EQ(std::u16string(item.menuText), u"Miscellaneous 6.10");
  EXPECT_EQ(std::u16string(item.menuTextAgain), u"Miscellaneous 6.10");
  EXPECT_EQ(item.needsSelection, 1);
  EXPECT_EQ(Utf8(item.description).rfind("Creates beat-attached slurs to resemble arpeggiated ties", 0), 0u);
  ASSERT_EQ(Module().Enumerate(host.Window(), 8, &item), 1);
  EXPECT_EQ(std::u16string(item.description),
            u"Position expression assignments in 'Page-Oriented' expression category relative to page.");
  MenuItemRecord untouched{};
  untouched.always1 = 7;
  EXPECT_EQ(Module().Enumerate(host.Window(), 22, &untouched), 0);
  EXPECT_EQ(untouched.always1, 7) << "index 22 leaves the record alone";

  EXPECT_EQ(
      host.PlugInMenuTree(),
      "Manage Plug-ins...\n----\n----\nMiscellaneous\n"
      "  Add Arpeggiated Ties\n  Add \xE2\x80\x9CLaissez vibrer\xE2\x80\x9D Ties\n  Position Rolled Chord "
      "Marks\n  ----\n"
      "  Find Articulation...\n  Find Expression...\n  ----\n"
      "  Insert Measures...\n  Delete Measures\n  ----\n"
      "  Insert Systems...\n  Delete Systems\n  ----\n"
      "  Fill 5-Beat Bars Quintel Style\n  Position Page-Oriented Expressions\n  ----\n"
      "  Split Groups\n  Join Groups\n  ----\n"
      "  Cache System Staff Layout\n  Restore System Staff Layout\n  ----\n"
      "  Change Lyric Number...\n  Copy Page Layout...\n  Copy System Baselines...\n  Copy System Layout...\n"
      "  Move Expressions...\n  Resize Selected Staves...\n  ----\n"
      "  Bookmarks...\n");
}

// The enable rules: a document, a selection, page view, a cached layout, the host's version; an index past
// the items is never enabled.
TEST_F(OmnibusTest, EachItemIsEnabledByItsRule) {
  Module();
  for (uint16_t i = 0; i < 22; ++i) EXPECT_EQ(Module().MenuStatus(i), 0) << "no document: item " << i;
  standin::Document& doc = Open();
  auto enabled = [&] {
    std::string items;
    for (uint16_t i = 0; i < 22; ++i)
      if (Module().MenuStatus(i)) items += std::to_string(i) + " ";
    return items;
  };
  EXPECT_EQ(enabled(), "1 3 5 6 7 8 9 10 12 13 16 ") << "scroll view, no selection, nothing cached";
  host.SetPageView(true);
  Select(doc, "2:5.0-3:8.end");
  EXPECT_EQ(enabled(), "0 1 2 3 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 ");
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });
  ASSERT_EQ(Choose(u"Cache System Staff Layout"), std::optional<uint16_t>(1));
  EXPECT_EQ(enabled(), "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 ");
  EXPECT_EQ(Module().MenuStatus(22), 0);
  doc.SetCurrentPart(1);
  EXPECT_EQ(Module().MenuStatus(4), 0) << "the cache holds the score's layout, not the part's";
  EXPECT_EQ(Module().MenuStatus(10), 0) << "Move Expressions works in the score only";
  doc.SetCurrentPart(0);


  standin::Host older;
  older.SetVersion(0x11000000);
  standin::Document& other = standin::Score().Measures(4).Build(older);
  (void)other;
  standin::PluginModule* module = older.Start(BuiltModule("omnibus"));
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->MenuStatus(9), 0) << "Copy Page Layout needs version 0x12";
  EXPECT_EQ(module->Invoke(older.Window(), 9, nullptr, nullptr), 0);
  ASSERT_EQ(older.Alerts().size(), 1u);
  EXPECT_EQ(Utf8(older.Alerts()[0].text), "Copy Page Layout is not available in this version of Finale.");
  EXPECT_FALSE(older.Dialogs().IsOpen(kPagesWindow));
}

// Cache and Restore: an entry per document and view; Restore writes back the systems of the selection only,
// inside one undoable edit named after the command and the measures.
TEST_F(OmnibusTest, RestorePutsBackTheCachedLayoutOfTheSelectedSystemsOnly) {
  standin::Document& doc = Open();
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });
  ASSERT_EQ(Choose(u"Cache System Staff Layout"), std::optional<uint16_t>(1));
  for (int16_t system : {1, 2, 3})
    for (int16_t staff : {1, 2, 3})
      standin::WriteRecord(doc.Records(), kEnductionTag, {system, staff, 0}, EDTStaffEnduction{50, {}});
  Select(doc, "1:9.0-1:12.end");  // system 3
  ASSERT_EQ(Choose(u"Restore System Staff Layout"), std::optional<uint16_t>(1));
  EXPECT_EQ(Sizes(doc, 0, 1), (std::vector<uint16_t>{50, 50, 50})) << "outside the selection";
  EXPECT_EQ(Sizes(doc, 0, 2), (std::vector<uint16_t>{50, 50, 50})) << "outside the selection";
  EXPECT_EQ(Sizes(doc, 0, 3), (std::vector<uint16_t>{0, 0, 0})) << "as cached";
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Restore System Staff Layout 9-12"});

  doc.Select(std::nullopt);
  ASSERT_EQ(Choose(u"Restore System Staff Layout"), std::optional<uint16_t>(1));
  EXPECT_EQ(Sizes(doc, 0, 2), (std::vector<uint16_t>{0, 80, 70})) << "every cached system";
  EXPECT_EQ(KeptEdits().back(), "Restore System Staff Layout");

  // Caching again asks first; No keeps the entry as it was.
  standin::WriteRecord(doc.Records(), kEnductionTag, {1, 1, 0}, EDTStaffEnduction{40, {}});
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDCANCEL); });
  EXPECT_EQ(Choose(u"Cache System Staff Layout"), std::optional<uint16_t>(0));
  ASSERT_EQ(Choose(u"Restore System Staff Layout"), std::optional<uint16_t>(1));
  EXPECT_EQ(Sizes(doc, 0, 1), (std::vector<uint16_t>{0, 0, 0}));

  // A write the host refuses: the command's edit is cancelled and the error shown.
  standin::WriteRecord(doc.Records(), kEnductionTag, {1, 1, 0}, EDTStaffEnduction{40, {}});
  host.ArmFailure("FX_DeleteEData", 1);
  EXPECT_EQ(Choose(u"Restore System Staff Layout"), std::optional<uint16_t>(0));
  EXPECT_EQ(Utf8(host.CancelledEdits()), std::vector<std::string>{"Restore System Staff Layout"});
  EXPECT_EQ(host.OpenEdits(), 0);
}

// A system whose staves were cut to one before the cache, laid out with all three again (as adding a staff
// does): Restore puts its list back as cached, and both staves after the first go, with the other systems'
// lists as they were.
TEST_F(OmnibusTest, RestoreTakesTheStavesAddedSinceTheCacheOutOfASystemsList) {
  standin::Document& doc = Open();
  standin::SetStaffList(doc, 2, {1});
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });
  ASSERT_EQ(Choose(u"Cache System Staff Layout"), std::optional<uint16_t>(1));
  standin::SetStaffList(doc, 2, {1, 2, 3});
  ASSERT_EQ(Choose(u"Restore System Staff Layout"), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::StaffList(doc, 2), std::vector<uint16_t>{1});
  for (uint16_t system : {1, 3, 6})
    EXPECT_EQ(standin::StaffList(doc, system), (std::vector<uint16_t>{1, 2, 3})) << "system " << system;
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Restore System Staff Layout"});
}

// The selection's last measure lies in no system (the layout was not updated after measures were added):
// nothing is restored, rather than every cached system from the first selected one on.
TEST_F(OmnibusTest, ARestoreWhoseLastSystemIsNotFoundWritesNothing) {
  standin::Document& doc = Open();
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });
  ASSERT_EQ(Choose(u"Cache System Staff Layout"), std::optional<uint16_t>(1));
  for (int16_t system : {2, 3, 4})
    standin::WriteRecord(doc.Records(), kEnductionTag, {system, 1, 0}, EDTStaffEnduction{50, {}});
  EDTStaffSystemSpec2005 last = System(doc, 0, 6);
  ASSERT_EQ(last.endMeasure, 25);
  last.endMeasure = 24;
  standin::WriteRecord(doc.Records(), kSystemTag, {6, -1, 0}, last);
  Select(doc, "1:5.0-1:24.end");
  ASSERT_EQ(Choose(u"Restore System Staff Layout"), std::optional<uint16_t>(1));
  for (int16_t system : {2, 3, 4}) EXPECT_EQ(Sizes(doc, 0, system)[0], 50) << "system " << system;
}

// A document never saved has no file, and nothing the host shows tells it from the next new document given
// its id: its layout is not cached, the user is told to save it first, and Restore is not offered. Saved, it
// is cached, and Restore puts the layout back (twice: the same layout). Saved again under another name, it
// can't be told from another file opened under its id: Restore is not offered until it is cached again.
TEST_F(OmnibusTest, ALayoutIsCachedOnlyInADocumentWithAFileAndCountsWhileItKeepsThatFile) {
  standin::Document& doc = OpenUntitled();
  ASSERT_EQ(doc.Path(), u"");
  EXPECT_EQ(Choose(u"Cache System Staff Layout"), std::optional<uint16_t>(0));
  EXPECT_EQ(TakeAlerts(),
            std::vector<std::string>{"The system staff layout is cached only in a document that has "
                                     "been saved. Save the document, then cache its layout."});
  EXPECT_EQ(Module().MenuStatus(kRestoreItem), 0);

  doc.SaveAs(u"C:\\Scores\\Trio.musx");
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });
  ASSERT_EQ(Choose(u"Cache System Staff Layout"), std::optional<uint16_t>(1));
  for (int run = 0; run < 2; ++run) {
    standin::WriteRecord(doc.Records(), kEnductionTag, {2, 2, 0}, EDTStaffEnduction{55, {}});
    EXPECT_EQ(Module().MenuStatus(kRestoreItem), 1) << "run " << run;
    ASSERT_EQ(Choose(u"Restore System Staff Layout"), std::optional<uint16_t>(1)) << "run " << run;
    EXPECT_EQ(Sizes(doc, 0, 2), (std::vector<uint16_t>{0, 80, 70})) << "run " << run;
  }
  EXPECT_EQ(KeptEdits(), std::vector<std::string>(2, "Restore System Staff Layout"));

  doc.SaveAs(u"C:\\Scores\\Trio, second version.musx");
  standin::WriteRecord(doc.Records(), kEnductionTag, {2, 2, 0}, EDTStaffEnduction{55, {}});
  EXPECT_EQ(Module().MenuStatus(kRestoreItem), 0);
  EXPECT_EQ(host.InvokeItem(Module(), kRestoreItem), 0);
  EXPECT_EQ(Sizes(doc, 0, 2), (std::vector<uint16_t>{0, 55, 70}));
  EXPECT_EQ(KeptEdits().size(), 2u);
}

// A new document, never saved, with system 2 at 90 %, the cache asked for; closed without the plug-in seeing
// it, and the next new document (the same score, its system 2 at 50 %) takes its id: Restore is not offered
// there, and run anyway it writes nothing.
TEST_F(OmnibusTest, NoLayoutIsRestoredIntoTheNewDocumentThatTookAnUnsavedOnesId) {
  standin::Document& first = OpenUntitled();
  const uint16_t id = first.Id();
  EXPECT_EQ(Choose(u"Cache System Staff Layout"), std::optional<uint16_t>(0));
  EXPECT_EQ(TakeAlerts().size(), 1u) << "save the document first";
  host.CloseDocument(id);
  host.ReuseDocumentId(id);
  standin::Document& second = OpenUntitled();
  ASSERT_EQ(second.Id(), id);
  EDTStaffSystemSpec2005 own = System(second, 0, 2);
  own.percent = 50;
  standin::WriteRecord(second.Records(), kSystemTag, {2, -1, 0}, own);
  EXPECT_EQ(Module().MenuStatus(kRestoreItem), 0);
  EXPECT_EQ(host.InvokeItem(Module(), kRestoreItem), 0);
  EXPECT_EQ(System(second, 0, 2).percent, 50);
  EXPECT_TRUE(KeptEdits().empty());
}

// Two new scores made from one template: the first, its system 2 set to 90 %, the cache asked for, closed
// without the plug-in seeing it; the second takes its id. Restore is not offered there (its system 2 stays
// at 100 %).
TEST_F(OmnibusTest, NoLayoutIsRestoredIntoTheSecondOfTwoNewScoresFromOneTemplate) {
  const auto fromTemplate = [this]() -> standin::Document& {
    return standin::Score().Staves(3).Measures(24).Build(host);
  };
  standin::Document& first = fromTemplate();
  const uint16_t id = first.Id();
  EDTStaffSystemSpec2005 set = System(first, 0, 2);
  ASSERT_EQ(set.percent, 100);
  set.percent = 90;
  standin::WriteRecord(first.Records(), kSystemTag, {2, -1, 0}, set);
  EXPECT_EQ(Choose(u"Cache System Staff Layout"), std::optional<uint16_t>(0));
  EXPECT_EQ(TakeAlerts().size(), 1u) << "save the document first";
  host.CloseDocument(id);
  host.ReuseDocumentId(id);
  standin::Document& second = fromTemplate();
  ASSERT_EQ(second.Id(), id);
  EXPECT_EQ(Module().MenuStatus(kRestoreItem), 0);
  EXPECT_EQ(host.InvokeItem(Module(), kRestoreItem), 0);
  EXPECT_EQ(System(second, 0, 2).percent, 100);
  EXPECT_TRUE(KeptEdits().empty());
}

// The host gives a closed document's id to the next document it opens: a layout cached in a saved document
// is never written into another one that took its id while the plug-in wasn't called, neither into another
// file with the same staves nor into one at the same path (the file replaced) whose staves are not the
// cached ones; the command run anyway writes nothing.
TEST_F(OmnibusTest, ACachedLayoutIsNeverRestoredIntoAnotherDocumentThatTookItsId) {
  const struct {
    const char* what;
    bool samePath;
  } cases[] = {{"another file, the same staves", false}, {"the same path, other staves", true}};
  for (const auto& c : cases) {
    standin::Document& first = Open();
    const uint16_t id = first.Id();
    const std::u16string path = first.Path();
    host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });
    ASSERT_EQ(Choose(u"Cache System Staff Layout"), std::optional<uint16_t>(1)) << c.what;
    host.CloseDocument(id);
    host.ReuseDocumentId(id);
    standin::Document& second =
        c.samePath ? standin::Score().Staves(3).Measures(24).Path(path).Build(host) : OpenCopy();
    ASSERT_EQ(second.Id(), id);
    const std::vector<uint16_t> sizes = Sizes(second, 0, 2);
    const uint16_t percent = System(second, 0, 2).percent;
    standin::WriteRecord(second.Records(), kEnductionTag, {2, 2, 0}, EDTStaffEnduction{55, {}});
    EXPECT_EQ(Module().MenuStatus(kRestoreItem), 0) << c.what;
    EXPECT_EQ(host.InvokeItem(Module(), kRestoreItem), 0) << c.what;
    std::vector<uint16_t> written = sizes;
    written[1] = 55;
    EXPECT_EQ(Sizes(second, 0, 2), written) << c.what;
    EXPECT_EQ(System(second, 0, 2).percent, percent) << c.what;
    host.CloseDocument(id);
    TakeAlerts();
  }
}

// A document the plug-in has seen closed takes its cached layouts with it: the same file opened later under
// the same id, staves and all, has none.
TEST_F(OmnibusTest, ACachedLayoutGoesWithItsDocumentOnceItIsSeenClosed) {
  standin::Document& other = standin::Score().Path(u"C:\\Scores\\Other.musx").Build(host);
  standin::Document& first = Open();
  const uint16_t id = first.Id();
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });
  ASSERT_EQ(Choose(u"Cache System Staff Layout"), std::optional<uint16_t>(1));
  host.CloseDocument(id);
  host.SetCurrentDocument(other.Id());
  EXPECT_EQ(Module().MenuStatus(kRestoreItem), 0) << "the user opens the menu in the other one";
  host.ReuseDocumentId(id);
  standin::Document& again = Open();
  ASSERT_EQ(again.Id(), id);
  EXPECT_EQ(Module().MenuStatus(kRestoreItem), 0);
  EXPECT_EQ(host.InvokeItem(Module(), kRestoreItem), 0);
}

// Copy System Layout from the fixture's system 2 onto another document's systems 1, 2 and 3 (Single, three
// times); the window comes forward when its item is chosen again; Copy System Baselines is a second window.
TEST_F(OmnibusTest, CopySystemLayoutCopiesOntoAnotherDocumentReplicated) {
  standin::Document& source = Open();
  standin::Document* target = &OpenCopy();
  host.SetCurrentDocument(source.Id());
  host.SetPageView(true);
  DialogUser window = OpenWindow(u"Copy System Layout...", kSystemsWindow);
  EXPECT_EQ(window.Title(), u"Copy System Layout v6.10");
  EXPECT_EQ(window.Text(kSysSourceRange), u"1 - 6");
  EXPECT_FALSE(window.IsEnabled(kSysMatchLabel)) << "source and target in one document";
  window.Choose(kSysTargetDoc, u"Copy.musx");
  EXPECT_TRUE(window.IsEnabled(kSysMatchLabel));
  EXPECT_TRUE(window.IsEnabled(kSysByName));
  window.Type(kSysSingleNumber, "2");
  EXPECT_TRUE(window.IsTicked(kSysSingle)) << "typing a number chooses Single";
  window.Type(kSysTargetFirst, "1");
  window.Type(kSysTimes, "3");
  EXPECT_TRUE(window.IsTicked(kSysReplicate)) << "a number of times above 1 ticks Replicate";
  window.Press(IDOK);
  for (int16_t system : {1, 2, 3}) {
    EXPECT_EQ(System(*target, 0, system).percent, 90) << "system " << system;
    EXPECT_EQ(System(*target, 0, system).leftMargin, 0) << "the target keeps its margins";
    EXPECT_EQ(Sizes(*target, 0, system), (std::vector<uint16_t>{0, 80, 70})) << "system " << system;
  }
  EXPECT_EQ(System(*target, 0, 4).percent, 100);
  EXPECT_EQ(Utf8(host.KeptEdits()), std::vector<std::string>{"Copy System Layout"});
  EXPECT_EQ(host.CurrentDocumentId(), source.Id());

  // Past the target's last system: refused by the field's name with the target's systems, nothing changed.
  window.Type(kSysTargetFirst, "9");
  window.Press(IDOK);
  ASSERT_FALSE(host.Alerts().empty());
  EXPECT_NE(Utf8(host.Alerts().back().text).find("” takes a whole number from 1 to "), std::string::npos)
      << Utf8(host.Alerts().back().text);
  EXPECT_EQ(host.KeptEdits().size(), 1u);

  // Chosen again: the open window comes forward, no second one opens.
  ASSERT_TRUE(Choose(u"Copy System Layout...").has_value());
  EXPECT_EQ(host.Dialogs().OpenWindows().size(), 1u);
  DialogUser baselines = OpenWindow(u"Copy System Baselines...", kSystemsWindow);
  EXPECT_EQ(host.Dialogs().OpenWindows().size(), 2u);
  baselines.Press(IDCANCEL);
  window.Press(IDCANCEL);
}

// Copy System Baselines copies the chosen baselines and nothing of the layout; its window has no margins box.
TEST_F(OmnibusTest, CopySystemBaselinesCopiesBaselinesOnly) {
  standin::Document& doc = Open();
  DialogUser window = OpenWindow(u"Copy System Baselines...", kSystemsWindow);
  EXPECT_EQ(window.Title(), u"Copy System Baselines v6.10");
  EXPECT_FALSE(window.IsVisible(kSysMargins));
  window.Type(kSysSingleNumber, "2");
  window.Type(kSysTargetFirst, "4");
  window.Press(IDOK);
  const auto copied = standin::ReadRecord<EDTBaseline>(doc.Records(), kVerseBaselineTag, {4, 2, 0});
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(copied->baseline, -120);
  EXPECT_EQ(System(doc, 0, 4).percent, 100) << "the layout stays";
  EXPECT_EQ(Sizes(doc, 0, 4), (std::vector<uint16_t>{0, 0, 0}));
  EXPECT_EQ(Utf8(host.KeptEdits()), std::vector<std::string>{"Copy System Baselines"});
  window.Press(IDCANCEL);
}

// The baselines window as the user leaves it between two copies: a document opened while it is open shows
// in both document pop-ups and can be the target, a box cleared since the last Go leaves its kind alone, the
// choice made by typing a number stands, and a document closed leaves both pop-ups.
TEST_F(OmnibusTest, CopySystemBaselinesTakesTheWindowAsTheUserLeftItBetweenCopies) {
  standin::Document& doc = Open();
  DialogUser window = OpenWindow(u"Copy System Baselines...", kSystemsWindow);
  standin::Document& copy = OpenCopy();
  host.SetCurrentDocument(doc.Id());
  Tick();
  window.Choose(kSysTargetDoc, u"Copy.musx");
  EXPECT_TRUE(window.IsEnabled(kSysMatchLabel)) << "source and target in two documents";
  window.Type(kSysSingleNumber, "2");
  EXPECT_TRUE(window.IsTicked(kSysSingle));
  window.Type(kSysTargetFirst, "4");
  window.Press(IDOK);
  const auto copied = standin::ReadRecord<EDTBaseline>(copy.Records(), kVerseBaselineTag, {4, 2, 0});
  ASSERT_TRUE(copied.has_value()) << "copied into the document opened after the window";
  EXPECT_EQ(copied->baseline, -120);
  EXPECT_FALSE(standin::ReadRecord<EDTBaseline>(doc.Records(), kVerseBaselineTag, {4, 2, 0}).has_value());

  // Lyrics cleared, the next target system: no lyric baseline goes there.
  window.Click(kSysLyrics);
  EXPECT_FALSE(window.IsTicked(kSysLyrics));
  window.Type(kSysTargetFirst, "5");
  window.Press(IDOK);
  EXPECT_FALSE(standin::ReadRecord<EDTBaseline>(copy.Records(), kVerseBaselineTag, {5, 2, 0}).has_value());
  EXPECT_EQ(host.KeptEdits().size(), 2u);

  // All chosen again, Lyrics ticked again: every system of the source onto the target's first on.
  window.Click(kSysAll);
  EXPECT_FALSE(window.IsTicked(kSysSingle));
  window.Click(kSysLyrics);
  window.Type(kSysTargetFirst, "1");
  window.Press(IDOK);
  const auto all = standin::ReadRecord<EDTBaseline>(copy.Records(), kVerseBaselineTag, {2, 2, 0});
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->baseline, -120);

  host.CloseDocument(copy.Id());
  Tick();
  EXPECT_EQ(Shown(window, kSysTargetDoc), Shown(window, kSysSourceDoc));
  EXPECT_FALSE(window.IsEnabled(kSysMatchLabel)) << "source and target in one document again";
  window.Press(IDCANCEL);
}

// Copy Page Layout asks to switch the automatic layout update off (and leaves it off), then copies the
// score's first page onto its second; a reversed range repeated without a count ends at once.
TEST_F(OmnibusTest, CopyPageLayoutSwitchesAutomaticUpdateOffAndCopiesPages) {
  standin::Document& doc = Open();
  auto page = standin::ReadRecord<EDTPageSpec>(doc.Records(), kPageTag, {1, -1, 0});
  ASSERT_TRUE(page.has_value());
  ASSERT_EQ(page->leftMargin, 288);
  page->leftMargin = 144;
  standin::WriteRecord(doc.Records(), kPageTag, {1, -1, 0}, *page);
  standin::Bytes prefsOn(76, 0);
  prefsOn[54] = 1;
  doc.Records().Put(kGeneralPrefsTag, {0}, prefsOn);
  host.TheUser().Answer(IDYES);
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });
  DialogUser window = OpenWindow(u"Copy Page Layout...", kPagesWindow);
  ASSERT_FALSE(host.Alerts().empty());
  EXPECT_EQ(
      Utf8(host.Alerts()[0].text).rfind("This function cannot run when Finale's Automatic Update Layout", 0),
      0u);
  const standin::Bytes* prefs = doc.Records().Find(kGeneralPrefsTag, {0});
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ((*prefs)[54] | (*prefs)[55] << 8, 0) << "Automatic Update Layout is off";
  EXPECT_EQ(window.Text(kPageSourceRange), u"1 - 2");
  EXPECT_TRUE(window.IsEnabled(kPageSpacing));
  window.Click(kPageMeasureLayout);
  EXPECT_FALSE(window.IsEnabled(kPageSpacing));
  EXPECT_FALSE(window.IsEnabled(kPageRests));
  EXPECT_FALSE(window.IsEnabled(kPageStaffStyles));

  window.Type(kPageSingleNumber, "1");
  window.Type(kPageTargetFirst, "2");
  window.Press(IDOK);
  const auto copied = standin::ReadRecord<EDTPageSpec>(doc.Records(), kPageTag, {2, -1, 0});
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(copied->leftMargin, 144) << "page 1's margin";
  EXPECT_EQ(Utf8(host.KeptEdits()), std::vector<std::string>{"Copy Page Layout"});

  // Every page into the other document, whose window the window learns of at its next tick.
  standin::Document& other = OpenCopy();
  host.SetCurrentDocument(doc.Id());
  Tick();
  window.Choose(kPageTargetDoc, u"Copy.musx");
  window.Click(kPageAll);
  window.Type(kPageTargetFirst, "1");
  window.Press(IDOK);
  const auto first = standin::ReadRecord<EDTPageSpec>(other.Records(), kPageTag, {1, -1, 0});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->leftMargin, 144);
  EXPECT_EQ(host.KeptEdits().size(), 2u);

  // A reversed range, replicated without a count: nothing to copy, and the run ends.
  window.Type(kPageRangeFirst, "2");
  window.Type(kPageRangeLast, "1");
  window.Click(kPageReplicate);
  window.Type(kPageTimes, "");
  window.Press(IDOK);
  EXPECT_EQ(host.KeptEdits().size(), 3u);
  window.Press(IDCANCEL);
}

// An edit that moved a system's top (as Vellum's page scaling does), then Copy Page Layout with the automatic
// update on: the window's opener lays the document out as it switches the update off, outside any edit, and
// that update leaves the system where the edit put it, so the copy's undo gives the document back as it was
// before the command (but for the switch the user answered for).
TEST_F(OmnibusTest, CopyPageLayoutUndoneAfterAnEditThatMovedASystemGivesTheDocumentBack) {
  standin::Document& doc = Open();
  standin::Bytes prefsOn(76, 0);
  prefsOn[54] = 1;
  doc.Records().Put(kGeneralPrefsTag, {0}, prefsOn);
  standin::UpdateAllLayouts(doc);  // the layout current, as the host keeps it while the update is on
  auto system = System(doc, 0, 2);
  ASSERT_NE(system.top, 0) << "a system below the page's first";
  system.top = static_cast<int16_t>(system.top * 3 / 4);
  system.bottom = static_cast<int16_t>(system.bottom * 3 / 4);
  standin::WriteRecord(doc.Records(), kSystemTag, {2, -1, 0}, system);
  const std::string before = standin::DocumentText(doc);

  host.KeepUndo(true);
  host.TheUser().Answer(IDYES);
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });
  DialogUser window = OpenWindow(u"Copy Page Layout...", kPagesWindow);
  window.Type(kPageSingleNumber, "1");
  window.Type(kPageTargetFirst, "2");
  window.Press(IDOK);
  ASSERT_EQ(Utf8(host.KeptEdits()), std::vector<std::string>{"Copy Page Layout"});
  window.Press(IDCANCEL);
  ASSERT_EQ(Utf8(host.Undo().value_or(u"")), "Copy Page Layout");
  doc.Records().Put(kGeneralPrefsTag, {0}, prefsOn);
  EXPECT_EQ(System(doc, 0, 2).top, system.top);
  EXPECT_EQ(System(doc, 0, 2).bottom, system.bottom);
  EXPECT_EQ(standin::DocumentText(doc), before);
}

TEST_F(OmnibusTest, ResizeGivesTheSelectedStavesTheirSizeInEverySystemTheSelectionTouches) {
  standin::Document& doc = Open();
  host.SetPageView(true);
  Select(doc, "2:5.0-3:12.end");
  DialogUser window = OpenWindow(u"Resize Selected Staves...", kResizeWindow);
  EXPECT_EQ(window.Text(kPercent), u"80") << "the first selected staff of the first selected system";
  window.Type(kPercent, "60");
  window.Press(IDOK);
  EXPECT_EQ(Sizes(doc, 0, 2), (std::vector<uint16_t>{0, 60, 60}));
  EXPECT_EQ(Sizes(doc, 0, 3), (std::vector<uint16_t>{0, 60, 60}));
  EXPECT_EQ(Sizes(doc, 0, 1), (std::vector<uint16_t>{0, 0, 0}));
  EXPECT_EQ(System(doc, 0, 3).flags & kSystemHasEnduction, kSystemHasEnduction);
  EXPECT_EQ(Utf8(host.KeptEdits()), std::vector<std::string>{"Resize Selected Staves"});

  window.Type(kPercent, "100");
  window.Press(IDOK);
  EXPECT_EQ(Sizes(doc, 0, 2), (std::vector<uint16_t>{0, 0, 0})) << "full size: no record";
  EXPECT_EQ(System(doc, 0, 2).flags & kSystemHasEnduction, 0);

  // Sizes the host can't show are refused by the field, the window staying open.
  for (const char* typed : {"0", "1001", "-5"}) {
    host.ClearAlerts();
    window.Type(kPercent, typed);
    window.Press(IDOK);
    EXPECT_TRUE(window.IsOpen()) << typed;
    EXPECT_EQ(host.Alerts().size(), 1u) << typed;
    EXPECT_EQ(Sizes(doc, 0, 2), (std::vector<uint16_t>{0, 0, 0})) << typed;
  }
  window.Press(IDCANCEL);
}

// A write refused in the second system takes back what the first one wrote; the message names the size as
// the number it is.
TEST_F(OmnibusTest, ARefusedResizeLeavesEveryStaffAsItWas) {
  standin::Document& doc = Open();
  Select(doc, "2:5.0-3:12.end");
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });  // Continue in scroll view
  DialogUser window = OpenWindow(u"Resize Selected Staves...", kResizeWindow);
  window.Type(kPercent, "60");
  host.ArmFailure("FX_CreateEData", 2);
  window.Press(IDOK);
  EXPECT_EQ(Sizes(doc, 0, 2), (std::vector<uint16_t>{0, 80, 70}));
  EXPECT_EQ(Sizes(doc, 0, 3), (std::vector<uint16_t>{0, 0, 0}));
  ASSERT_FALSE(host.Alerts().empty());
  EXPECT_NE(Utf8(host.Alerts().back().text).find("Unable to apply percent 60.000000 to staff 3 on system 3"),
            std::string::npos)
      << Utf8(host.Alerts().back().text);

  // In scroll view the question comes first; No changes nothing.
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDCANCEL); });
  window.Press(IDOK);
  EXPECT_EQ(Sizes(doc, 0, 3), (std::vector<uint16_t>{0, 0, 0}));
  EXPECT_TRUE(host.KeptEdits().empty());
  window.Press(IDCANCEL);
}

}  // namespace
}  // namespace kivtest
