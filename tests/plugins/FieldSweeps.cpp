// The dialogs of the plug-ins that have number fields, as the sweep (FieldSweep.h) opens them.
#include <memory>
#include <string>
#include <utility>

#include "platform/win32_constants.h"
#include "plugins/addendum/AddendumStrings.h"
#include "plugins/capo/CapoStrings.h"
#include "plugins/contour/ContourStrings.h"
#include "plugins/courier/CourierStrings.h"
#include "plugins/ferry/FerryStrings.h"
#include "plugins/hiatus/HiatusStrings.h"
#include "plugins/omnibus/OmnibusStrings.h"
#include "plugins/roster/RosterStrings.h"
#include "plugins/stride/StrideStrings.h"
#include "plugins/tally/TallyStrings.h"
#include "plugins/tether/TetherStrings.h"
#include "plugins/vellum/VellumStrings.h"
#include "plugins/warble/WarbleStrings.h"
#include "resources/KivLibraryStrings.h"
#include "standin/host/Measures.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/plugins/FieldSweep.h"

namespace kivtest {
namespace field_sweeps {

using standin::DialogUser;
using Act = FieldSweep::Act;

std::u16string KivNumber(int value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// A modeless window opened by its menu item (brought back when it is open).
std::function<void(standin::Host&, const Act&)> Window(std::vector<std::u16string> menu, uint16_t window) {
  return [menu = std::move(menu), window](standin::Host& host, const Act& act) {
    if (!host.Dialogs().IsOpen(window)) {
      ChooseItem(host, menu);
      host.Pump(100);
    }
    if (!host.Dialogs().IsOpen(window)) return;
    DialogUser user = host.Dialogs().Open(window);
    act(user);
    host.Pump(0);
  };
}

std::function<void(standin::Host&)> CloseWindow(uint16_t window) {
  return [window](standin::Host& host) {
    if (host.Dialogs().IsOpen(window)) host.Dialogs().Open(window).PressEscape();
  };
}

// The library's questions (with "Do not show again."), answered with their first button.
const std::map<uint16_t, Act> kAnswerQuestions = {
    {IDD_KIV_ALERT, [](DialogUser& d) { d.Press(IDOK); }},
};

// A score of two staves and eight measures of 4/4 with a note, the first measures selected.
void PlainScore(standin::Host& host) {
  standin::Document& doc =
      standin::Score().Staves(2).Measures(8).Music(1, 1, "4:c4").Music(2, 1, "4:e4").Build(host);
  doc.Select(standin::ParseSelection(doc, "1:1.0-2:2.end"));
}

// The sweep of a modeless window that its menu item opens over the plain score.
FieldSweep WindowSweep(std::string name, std::string module, uint16_t dialog,
                       std::vector<std::u16string> menu) {
  FieldSweep sweep;
  sweep.name = std::move(name);
  sweep.module = std::move(module);
  sweep.dialog = dialog;
  sweep.prepare = PlainScore;
  sweep.open = Window(std::move(menu), dialog);
  sweep.close = CloseWindow(dialog);
  return sweep;
}

FieldSweep Addendum() {
  FieldSweep sweep = WindowSweep("AddendumWindow", "addendum", IDD_ADDENDUM, {u"Addendum..."});
  sweep.setups = {[](DialogUser& d) {
    d.Untick(IDC_ADDENDUM_NEAREST_FOUR);
    d.Untick(IDC_ADDENDUM_CLOSE_ON_GO);
  }};
  sweep.opens[IDC_ADDENDUM_SAVE_SETTINGS] = IDD_KIV_SAVE_SETTINGS;
  sweep.answers = kAnswerQuestions;
  return sweep;
}

FieldSweep Transpose() {
  FieldSweep sweep = WindowSweep("CapoTransposeWindow", "capo", IDD_CAPO, {u"Transpose..."});
  sweep.setups = {[](DialogUser& d) {
    d.Tick(IDC_CAPO_NOTES);
    d.Tick(IDC_CAPO_NTH);
  }};
  sweep.opens[IDC_CAPO_SAVE_SETTINGS] = IDD_KIV_SAVE_SETTINGS;
  sweep.answers = kAnswerQuestions;
  return sweep;
}

FieldSweep TransposeInterval() {
  FieldSweep sweep;
  sweep.name = "CapoIntervalDialog";
  sweep.module = "capo";
  sweep.dialog = IDD_CAPO_INTERVAL;
  sweep.prepare = PlainScore;
  sweep.open = [](standin::Host& host, const Act& act) {
    Window({u"Transpose..."}, IDD_CAPO)(host, [&](DialogUser& window) {
      window.Click(IDC_CAPO_CHROMATIC);
      host.TheUser().OnDialog(IDD_CAPO_INTERVAL, act);
      // "Other...", the last item.
      window.ChooseIndex(IDC_CAPO_INTERVAL, static_cast<int>(window.Items(IDC_CAPO_INTERVAL).size()) - 1);
    });
  };
  sweep.close = CloseWindow(IDD_CAPO);
  // The interval as a musician counts it: -1, 0 and 1 are the unison, shown as 1.
  sweep.sameAs[IDC_CAPO_INTERVAL_NUMBER] = {{"-1", "1"}, {"0", "1"}};
  return sweep;
}

// One crescendo over the whole of a score of four measures, on its one staff: every field of the window
// belongs to it.
void ContourScore(standin::Host& host) {
  standin::Document& doc = standin::Score().Staves(1).Measures(4).Music(1, 1, "4:c4").Build(host);
  standin::PutSmartShape(doc, kivtest::MeasureShape(3, 1, 1, 0, 4, 4096), {}, 1);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:4.end"));
}

FieldSweep Contour() {
  FieldSweep sweep;
  sweep.name = "ContourWindow";
  sweep.module = "contour";
  sweep.dialog = IDD_CONTOUR;
  sweep.prepare = ContourScore;
  sweep.open = Window({u"Contour..."}, IDD_CONTOUR);
  sweep.close = CloseWindow(IDD_CONTOUR);
  const Act angleFree = [](DialogUser& d) {
    d.ChooseIndex(IDC_CONTOUR_SHAPES, 0);
    d.Untick(IDC_CONTOUR_KEEP_ANGLE);
  };
  sweep.setups = {[angleFree](DialogUser& d) {
                    angleFree(d);
                    d.ChooseIndex(IDC_CONTOUR_START_UNIT, 0);  // Beat
                    d.ChooseIndex(IDC_CONTOUR_END_UNIT, 0);
                  },
                  [angleFree](DialogUser& d) {
                    angleFree(d);
                    d.ChooseIndex(IDC_CONTOUR_START_UNIT, 1);  // EDU
                    d.ChooseIndex(IDC_CONTOUR_END_UNIT, 1);
                  }};
  for (int32_t offset : {IDC_CONTOUR_START_X, IDC_CONTOUR_START_Y, IDC_CONTOUR_END_X, IDC_CONTOUR_END_Y})
    sweep.steps[offset] = 1;  // whole EVPU
  // Make Horizontal gives the end the start's height.
  sweep.overwritten.insert({IDC_CONTOUR_END_Y, IDC_CONTOUR_MAKE_HORIZONTAL});
  return sweep;
}

// A modal dialog opened from a modeless window: `trigger` opens it, the user's script plays `act`.
std::function<void(standin::Host&, const Act&)> FromWindow(std::vector<std::u16string> menu, uint16_t window,
                                                           uint16_t dialog, Act trigger) {
  return [menu = std::move(menu), window, dialog, trigger](standin::Host& host, const Act& act) {
    Window(menu, window)(host, [&](DialogUser& parent) {
      host.TheUser().OnDialog(dialog, act);
      trigger(parent);
    });
  };
}

// A modal dialog opened by a menu item.
std::function<void(standin::Host&, const Act&)> FromMenu(std::vector<std::u16string> menu, uint16_t dialog) {
  return [menu = std::move(menu), dialog](standin::Host& host, const Act& act) {
    host.TheUser().OnDialog(dialog, act);
    ChooseItem(host, menu);
    host.Pump(0);
  };
}

FieldSweep Courier() {
  FieldSweep sweep = WindowSweep("CourierWindow", "courier", IDD_COURIER, {u"Courier..."});
  sweep.setups = {[](DialogUser& d) {
    d.Tick(IDC_COURIER_PAGE_TITLES);
    d.Untick(IDC_COURIER_CLOSE_ON_GO);
    d.Untick(IDC_COURIER_PASTE_TO_ALL);
  }};
  sweep.otherButtons = {IDC_COURIER_COLLAPSE};
  // Clear takes the pages of the FROM view only.
  sweep.buttonFields[IDC_COURIER_CLEAR] = {IDC_COURIER_SINGLE_PAGE, IDC_COURIER_RANGE_FIRST,
                                           IDC_COURIER_RANGE_LAST};
  sweep.opens[IDC_COURIER_SAVE_SETTINGS] = IDD_KIV_SAVE_SETTINGS;
  sweep.answers = kAnswerQuestions;
  // The replicate count: 0 shows as an empty box.
  sweep.sameAs[IDC_COURIER_TIMES] = {{"0", ""}};
  return sweep;
}

FieldSweep FerryOptions() {
  FieldSweep sweep;
  sweep.name = "FerryOptionsDialog";
  sweep.module = "ferry";
  sweep.dialog = IDD_FERRY_OPTIONS;
  sweep.prepare = PlainScore;
  sweep.open = FromWindow({u"Ferry..."}, IDD_FERRY, IDD_FERRY_OPTIONS,
                          [](DialogUser& window) { window.Press(IDC_FERRY_OPTIONS); });
  sweep.close = CloseWindow(IDD_FERRY);
  sweep.opens[IDC_FERRY_SAVE_SETTINGS] = IDD_KIV_SAVE_SETTINGS;
  return sweep;
}

FieldSweep HiatusSettings() {
  FieldSweep sweep;
  sweep.name = "HiatusSettingsDialog";
  sweep.module = "hiatus";
  sweep.dialog = IDD_HIATUS_SETTINGS;
  sweep.prepare = PlainScore;
  sweep.open = FromMenu({u"Hiatus", u"Settings..."}, IDD_HIATUS_SETTINGS);
  sweep.setups = {[](DialogUser& d) {
    d.Tick(IDC_HIATUS_USE_SYMBOLS);
    d.Untick(IDC_HIATUS_NEVER_SYMBOLS_WITH_CLEF);
    d.Untick(IDC_HIATUS_HIDE_NUMBER);
  }};
  sweep.otherButtons = {IDC_HIATUS_CHOOSE_SHAPE, IDC_HIATUS_NUMBER_FONT, IDC_HIATUS_REVERT};
  sweep.opens[IDC_HIATUS_SAVE_SETTINGS] = IDD_KIV_SAVE_SETTINGS;
  for (int32_t distance : {IDC_HIATUS_START_ADJUST, IDC_HIATUS_END_ADJUST, IDC_HIATUS_CLEF_END_ADJUST,
                           IDC_HIATUS_NUMBER_HORIZONTAL, IDC_HIATUS_NUMBER_VERTICAL, IDC_HIATUS_MEASURE_WIDTH,
                           IDC_HIATUS_SYMBOL_SPACING, IDC_HIATUS_SPACING_3_SYMBOLS,
                           IDC_HIATUS_EXTRA_WIDTH_PER_SYMBOL, IDC_HIATUS_EXTRA_WIDTH_CLEF})
    sweep.steps[distance] = 1;
  return sweep;
}

// The copy windows of Omnibus: systems (layout and baselines) and pages.
// The score in page view (Copy System Layout and Insert Systems work there).
void PlainScoreInPageView(standin::Host& host) {
  PlainScore(host);
  host.SetPageView(true);
}

FieldSweep OmnibusCopy(std::string name, std::u16string item, uint16_t dialog, int32_t single, int32_t first,
                       int32_t last, int32_t times) {
  FieldSweep sweep;
  sweep.name = std::move(name);
  sweep.module = "omnibus";
  sweep.dialog = dialog;
  sweep.prepare = PlainScoreInPageView;
  sweep.open = Window({u"Miscellaneous", std::move(item)}, dialog);
  sweep.close = CloseWindow(dialog);
  sweep.answers = kAnswerQuestions;
  // A range the view has (Copy System Layout proposes system 0 before the first: a system the view lacks).
  sweep.setups = {[single, first, last](DialogUser& d) {
    d.Type(first, "1");
    d.Type(last, "1");
    d.Type(single, "1");
  }};
  sweep.readSetups = {[](DialogUser&) {}};
  sweep.sameAs[times] = {{"0", ""}};
  return sweep;
}

// Copy System Layout in one view proposes its own range when it opens (the system before the page shown,
// no replicate): what it took is not shown again.
FieldSweep CopySystemLayout() {
  FieldSweep sweep =
      OmnibusCopy("OmnibusCopySystemLayoutWindow", u"Copy System Layout...", IDD_OMNIBUS_COPY_SYSTEMS,
                  IDC_OMNIBUS_SYS_SINGLE_NUMBER, IDC_OMNIBUS_SYS_RANGE_FIRST, IDC_OMNIBUS_SYS_RANGE_LAST,
                  IDC_OMNIBUS_SYS_TIMES);
  for (int32_t proposed : {IDC_OMNIBUS_SYS_SINGLE_NUMBER, IDC_OMNIBUS_SYS_RANGE_FIRST,
                           IDC_OMNIBUS_SYS_RANGE_LAST, IDC_OMNIBUS_SYS_TIMES})
    sweep.overwritten.insert({proposed, IDOK});
  return sweep;
}

FieldSweep OmnibusResize() {
  FieldSweep sweep = WindowSweep("OmnibusResizeStavesWindow", "omnibus", IDD_OMNIBUS_RESIZE_STAVES,
                                 {u"Miscellaneous", u"Resize Selected Staves..."});
  sweep.answers = kAnswerQuestions;
  return sweep;
}

FieldSweep OmnibusLyricNumber() {
  FieldSweep sweep = WindowSweep("OmnibusLyricNumberWindow", "omnibus", IDD_OMNIBUS_LYRIC_NUMBER,
                                 {u"Miscellaneous", u"Change Lyric Number..."});
  sweep.answers = kAnswerQuestions;
  return sweep;
}

FieldSweep OmnibusMoveExpressions() {
  FieldSweep sweep = WindowSweep("OmnibusMoveExpressionsWindow", "omnibus", IDD_OMNIBUS_MOVE_EXPRESSIONS,
                                 {u"Miscellaneous", u"Move Expressions..."});
  // The points are not kept: the window shows the selection's when it opens again.
  for (int32_t point : {IDC_OMNIBUS_MOVE_FROM_MEASURE, IDC_OMNIBUS_MOVE_FROM_POSITION,
                        IDC_OMNIBUS_MOVE_TO_MEASURE, IDC_OMNIBUS_MOVE_TO_POSITION})
    sweep.overwritten.insert({point, IDOK});
  sweep.answers = kAnswerQuestions;
  return sweep;
}

// Insert Measures and Insert Systems: the count is not kept; what the dialog took is the measures the
// document gained (each system of the measures each system gets, 4 unless that field was typed).
FieldSweep OmnibusInsert(std::string name, std::u16string item, uint16_t dialog, int32_t count,
                         int32_t each) {
  FieldSweep sweep;
  sweep.name = std::move(name);
  sweep.module = "omnibus";
  sweep.dialog = dialog;
  auto measures = std::make_shared<int>(0);
  sweep.prepare = [measures](standin::Host& host) {
    PlainScoreInPageView(host);
    *measures = standin::MeasureCount(*host.CurrentDocument());
  };
  sweep.open = FromMenu({u"Miscellaneous", std::move(item)}, dialog);
  sweep.readBack[IDOK] = [measures, count, each](standin::Host& host, int32_t field, const std::string&) {
    const int now = standin::MeasureCount(*host.CurrentDocument());
    int gained = now - *measures;
    *measures = now;
    if (field == count && each != 0) gained /= 4;
    return std::u16string(u"") + KivNumber(gained);
  };
  return sweep;
}

FieldSweep RosterConfigure() {
  FieldSweep sweep;
  sweep.name = "RosterConfigureDialog";
  sweep.module = "roster";
  sweep.dialog = IDD_ROSTER;
  sweep.prepare = PlainScore;
  sweep.open = FromMenu({u"Roster", u"Configure..."}, IDD_ROSTER);
  sweep.textFields = {IDC_ROSTER_DESCRIPTION};
  sweep.setups = {[](DialogUser& d) { d.Tick(IDC_ROSTER_SET_VIEW_PERCENT); }};
  sweep.otherButtons = {IDC_ROSTER_SELECT_ACTIVE, IDC_ROSTER_SELECT_CURRENT, IDC_ROSTER_SELECT_ALL,
                        IDC_ROSTER_SELECT_NONE};
  sweep.opens[IDC_ROSTER_SAVE_SETTINGS] = IDD_KIV_SAVE_SETTINGS;
  sweep.answers = kAnswerQuestions;
  return sweep;
}

FieldSweep StrideWindow() {
  FieldSweep sweep = WindowSweep("StrideWindow", "stride", IDS_STRIDE_NAME, {u"Stride..."});
  const Act free = [](DialogUser& d) {
    for (int32_t box :
         {IDC_STRIDE_LINK_TIME, IDC_STRIDE_ALL_MEASURES, IDC_STRIDE_LINK_REGION, IDC_STRIDE_CLOSE_ON_GO})
      if (d.IsEnabled(box)) d.Untick(box);
  };
  // An item of the list to add or update, each field of it holding a value it takes.
  sweep.setups = {[free](DialogUser& d) {
    free(d);
    // The item added last, to update (Update Item works on the item chosen).
    const auto items = static_cast<int>(d.Items(IDC_STRIDE_LIST).size());
    if (items > 0) d.ChooseIndex(IDC_STRIDE_LIST, items - 1);
    d.Type(IDC_STRIDE_DURATION, "1024");
    d.Type(IDC_STRIDE_WIDTH, "100");
    d.Type(IDC_STRIDE_SCALING, "1.25");
    d.Type(IDC_STRIDE_FIRST_MEASURE, "1");
    d.Type(IDC_STRIDE_LAST_MEASURE, "2");
  }};
  // The item added or updated last, as the list kept in the document shows it.
  sweep.readSetups = {[free](DialogUser& d) {
    free(d);
    const auto items = static_cast<int>(d.Items(IDC_STRIDE_LIST).size());
    if (items > 0) d.ChooseIndex(IDC_STRIDE_LIST, items - 1);
  }};
  sweep.otherButtons = {IDC_STRIDE_REMOVE, IDC_STRIDE_LISTS};
  // "+" and "Update Item" take the item's fields; Go and Save Settings... the window's own.
  const std::set<int32_t> item = {IDC_STRIDE_DURATION, IDC_STRIDE_WIDTH, IDC_STRIDE_SCALING,
                                  IDC_STRIDE_FIRST_MEASURE, IDC_STRIDE_LAST_MEASURE};
  const std::set<int32_t> own = {IDC_STRIDE_LEDGER, IDC_STRIDE_UPSTEM};
  sweep.buttonFields = {
      {IDC_STRIDE_ADD, item}, {IDC_STRIDE_UPDATE, item}, {IDOK, own}, {IDC_STRIDE_SAVE_SETTINGS, own}};
  sweep.opens[IDC_STRIDE_SAVE_SETTINGS] = IDD_KIV_SAVE_SETTINGS;
  sweep.answers = kAnswerQuestions;
  sweep.steps[IDC_STRIDE_WIDTH] = 1;
  sweep.steps[IDC_STRIDE_LEDGER] = 1;
  sweep.steps[IDC_STRIDE_UPSTEM] = 1.0 / 64;
  sweep.steps[IDC_STRIDE_SCALING] = 0.0001;
  return sweep;
}

FieldSweep TallyWindow() {
  FieldSweep sweep = WindowSweep("TallyWindow", "tally", IDD_TALLY, {u"Tally..."});
  sweep.textFields = {IDC_TALLY_PREFIX, IDC_TALLY_SUFFIX};
  const auto mode = [](int index) {
    return [index](DialogUser& d) {
      d.ChooseIndex(IDC_TALLY_MODE, index);
      d.Untick(IDC_TALLY_CLOSE_ON_GO);
    };
  };
  // Create, Number Repeated Measures, Shift Range.
  sweep.setups = {mode(1), mode(3), mode(6)};
  sweep.otherButtons = {IDC_TALLY_RANGE, IDC_TALLY_SET_FONT};
  sweep.opens[IDC_TALLY_SAVE_SETTINGS] = IDD_KIV_SAVE_SETTINGS;
  sweep.answers = kAnswerQuestions;
  sweep.steps[IDC_TALLY_X] = 1;
  sweep.steps[IDC_TALLY_Y] = 1;
  sweep.sameAs[IDC_TALLY_SHOW_LAST_COUNT] = {{"0", ""}};
  // An empty first number keeps the number (Modify Range: each region its own).
  sweep.sameAs[IDC_TALLY_FIRST_NUMBER] = {{"", "*"}};
  return sweep;
}

FieldSweep TallyRange() {
  FieldSweep sweep;
  sweep.name = "TallyRangeDialog";
  sweep.module = "tally";
  sweep.dialog = IDD_TALLY_RANGE;
  sweep.prepare = PlainScore;
  sweep.open = FromWindow({u"Tally..."}, IDD_TALLY, IDD_TALLY_RANGE, [](DialogUser& window) {
    window.ChooseIndex(IDC_TALLY_MODE, 4);  // Delete Range
    window.Press(IDC_TALLY_RANGE);
  });
  sweep.close = CloseWindow(IDD_TALLY);
  return sweep;
}

FieldSweep TetherWindow() {
  FieldSweep sweep = WindowSweep("TetherWindow", "tether", IDD_TETHER, {u"Tether..."});
  sweep.setups = {[](DialogUser& d) {
    d.Untick(IDC_TETHER_REVERT);
    d.Untick(IDC_TETHER_CLOSE_ON_GO);
  }};
  sweep.otherButtons = {IDC_TETHER_RESET_FILTERS};
  sweep.opens[IDC_TETHER_SAVE_SETTINGS] = IDD_KIV_SAVE_SETTINGS;
  sweep.answers = kAnswerQuestions;
  for (int32_t distance :
       {IDC_TETHER_START_H, IDC_TETHER_START_V, IDC_TETHER_END_H, IDC_TETHER_END_V, IDC_TETHER_HEIGHT})
    sweep.steps[distance] = 1;
  sweep.steps[IDC_TETHER_INSET] = 100.0 / 2048;  // kept in 2048ths of the tie
  return sweep;
}

FieldSweep TetherSystemBreaks() {
  FieldSweep sweep;
  sweep.name = "TetherSystemBreaksDialog";
  sweep.module = "tether";
  sweep.dialog = IDD_TETHER_SYSTEM_BREAKS;
  sweep.prepare = PlainScore;
  sweep.open = FromWindow({u"Tether..."}, IDD_TETHER, IDD_TETHER_SYSTEM_BREAKS, [](DialogUser& window) {
    window.Untick(IDC_TETHER_SYSTEM_BREAKS);
    window.Click(IDC_TETHER_SYSTEM_BREAKS);
  });
  sweep.close = CloseWindow(IDD_TETHER);
  sweep.steps[IDC_TETHER_BREAK_OFFSET] = 1;
  return sweep;
}

FieldSweep VellumWindow() {
  FieldSweep sweep = WindowSweep("VellumWindow", "vellum", IDD_VELLUM, {u"Vellum..."});
  sweep.textFields = {IDC_VELLUM_FORMAT_BOX};  // hidden: the window formats the presets' sizes in it
  sweep.setups = {[](DialogUser& d) {
    d.Tick(IDC_VELLUM_NEW_SIZE);
    d.Click(IDC_VELLUM_SHIFT);
    d.Tick(IDC_VELLUM_CREEP);
    d.Untick(IDC_VELLUM_CLOSE_ON_GO);
  }};
  sweep.opens[IDC_VELLUM_SAVE_SETTINGS] = IDD_KIV_SAVE_SETTINGS;
  sweep.answers = kAnswerQuestions;
  for (int32_t distance : {IDC_VELLUM_WIDTH, IDC_VELLUM_HEIGHT, IDC_VELLUM_INNER, IDC_VELLUM_TOP})
    sweep.steps[distance] = 1;
  for (int32_t creep : {IDC_VELLUM_COVER, IDC_VELLUM_CREEP_PAGES}) sweep.steps[creep] = 1.0 / 64;
  sweep.steps[IDC_VELLUM_SYSTEMS_PERCENT] = 1e-4;  // kept as a float
  sweep.steps[IDC_VELLUM_PAGES_PERCENT] = 1e-4;
  return sweep;
}

FieldSweep WarbleWindow() {
  FieldSweep sweep = WindowSweep("WarbleWindow", "warble", IDD_WARBLE, {u"Warble..."});
  sweep.textFields = {IDC_WARBLE_LEFT_CHAR, IDC_WARBLE_RIGHT_CHAR};
  sweep.otherButtons = {IDC_WARBLE_LEFT_LINK, IDC_WARBLE_RIGHT_LINK, IDC_WARBLE_FONT};
  sweep.opens[IDC_WARBLE_SAVE_SETTINGS] = IDD_KIV_SAVE_SETTINGS;
  sweep.answers = kAnswerQuestions;
  for (int32_t distance : {IDC_WARBLE_LEFT_H, IDC_WARBLE_LEFT_V, IDC_WARBLE_RIGHT_H, IDC_WARBLE_RIGHT_V,
                           IDC_WARBLE_SPACE, IDC_WARBLE_STEM_RIGHT})
    sweep.steps[distance] = 1;
  return sweep;
}

}  // namespace

const std::vector<FieldSweep>& AllFieldSweeps() {
  using namespace field_sweeps;
  static const std::vector<FieldSweep> sweeps = {
      Addendum(),
      Transpose(),
      TransposeInterval(),
      Contour(),
      Courier(),
      FerryOptions(),
      HiatusSettings(),
      CopySystemLayout(),
      OmnibusCopy("OmnibusCopyBaselinesWindow", u"Copy System Baselines...", IDD_OMNIBUS_COPY_SYSTEMS,
                  IDC_OMNIBUS_SYS_SINGLE_NUMBER, IDC_OMNIBUS_SYS_RANGE_FIRST, IDC_OMNIBUS_SYS_RANGE_LAST,
                  IDC_OMNIBUS_SYS_TIMES),
      OmnibusCopy("OmnibusCopyPageLayoutWindow", u"Copy Page Layout...", IDD_OMNIBUS_COPY_PAGES,
                  IDC_OMNIBUS_PAGE_SINGLE_NUMBER, IDC_OMNIBUS_PAGE_RANGE_FIRST, IDC_OMNIBUS_PAGE_RANGE_LAST,
                  IDC_OMNIBUS_PAGE_TIMES),
      OmnibusResize(),
      OmnibusLyricNumber(),
      OmnibusMoveExpressions(),
      OmnibusInsert("OmnibusInsertMeasuresDialog", u"Insert Measures...", IDD_OMNIBUS_INSERT_MEASURES, 4, 0),
      OmnibusInsert("OmnibusInsertSystemsDialog", u"Insert Systems...", IDD_OMNIBUS_INSERT_SYSTEMS, 4, 6),
      RosterConfigure(),
      StrideWindow(),
      TallyWindow(),
      TallyRange(),
      TetherWindow(),
      TetherSystemBreaks(),
      VellumWindow(),
      WarbleWindow(),
  };
  return sweeps;
}

std::vector<std::pair<std::string, uint16_t>> DialogsWithoutNumberFields() {
  // The Save Settings dialog names a setting, Stride's lists dialog a list.
  return {{"", IDD_KIV_SAVE_SETTINGS}, {"stride", IDD_STRIDE_LISTS}};
}

}  // namespace kivtest
