// The host calls of Omnibus's system-layout commands, held near what their work must touch: the systems
// they meet (with their staff lists, where the command reads or writes them) read once, and every write.
// Each command runs on a score whose region meets a few systems and on one whose region meets more; the
// calls the systems more cost are held within a few floors of them.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/plugins/omnibus/OmnibusTestSupport.h"

namespace kivtest {
namespace omnibus_layout_calls_test {

constexpr int kStaves = 6;

// The measure runs [first, end) of the score's systems, by number.
std::map<int16_t, std::pair<int32_t, int32_t>> Systems(const standin::Document& doc) {
  std::map<int16_t, std::pair<int32_t, int32_t>> systems;
  for (const standin::RecordKey& key : doc.ViewRecords(0).Keys(kSystemTag)) {
    const auto system = standin::ReadRecord<EDTStaffSystemSpec2005>(doc.ViewRecords(0), kSystemTag, key);
    if (system && key.cmper1 > 0)
      systems[static_cast<int16_t>(key.cmper1)] = {system->firstMeasure, system->endMeasure};
  }
  return systems;
}

// The systems whose measures meet [first, last], each 1, and with `slots` each entry of its staff list 1.
int64_t SystemReads(const standin::Document& doc, int32_t first, int32_t last, bool slots) {
  int64_t reads = 0;
  for (const auto& [number, measures] : Systems(doc))
    if (measures.first <= last && measures.second > first)
      reads +=
          1 +
          (slots ? static_cast<int64_t>(standin::StaffList(doc, static_cast<uint16_t>(number)).size()) : 0);
  return reads;
}

// The score's records written since the snapshot: made, changed or deleted, each once.
int64_t Written(const standin::Document& doc, const standin::Document::Snapshot& before) {
  int64_t written = 0;
  for (const auto& [key, bytes] : doc.Records().Score()) {
    const auto was = before.records.Score().find(key);
    written += was == before.records.Score().end() || was->second != bytes;
  }
  for (const auto& [key, bytes] : before.records.Score()) written += doc.Records().Score().count(key) == 0;
  return written;
}

struct Counted {
  int64_t calls = 0;
  int64_t floor = 0;
};

class OmnibusLayoutCalls : public OmnibusTest {
 public:
  DialogUser OpenWindowOf(const std::u16string& item, uint16_t window) { return OpenWindow(item, window); }
  std::optional<uint16_t> ChooseItem(const std::u16string& item) { return Choose(item); }
  static std::vector<uint16_t> SizesOf(standin::Document& doc, int16_t system) {
    return Sizes(doc, 0, system);
  }
  uint16_t Enabled(uint16_t item) { return Module().MenuStatus(item); }
};

// A command's run over a score of `measures` measures (four a system) in page view: its calls and floor.
using Command = Counted (*)(OmnibusLayoutCalls& test, standin::Host& host, standin::Document& doc,
                            int measures);

std::string Whole(int measures) {
  return "1:1.0-" + std::to_string(kStaves) + ":" + std::to_string(measures) + ".end";
}

// Resize Selected Staves over every staff of the score: to 80 %, then back to 100 % (both counted).
Counted Resize(OmnibusLayoutCalls& test, standin::Host& host, standin::Document& doc, int measures) {
  doc.Select(standin::ParseSelection(doc, Whole(measures)));
  DialogUser window = test.OpenWindowOf(u"Resize Selected Staves...", kResizeWindow);
  Counted counted;
  for (const char* percent : {"80", "100"}) {
    window.Type(kPercent, percent);
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    window.Press(IDOK);
    counted.calls += static_cast<int64_t>(host.CallCount());
    // Each system's staff list tells whether it holds each staff of the selection (here every staff).
    counted.floor += SystemReads(doc, 1, measures, true) + Written(doc, before);
  }
  window.Press(IDCANCEL);
  return counted;
}

// Restore System Staff Layout over the whole score, cached at full size and resized to 80 % since.
Counted Restore(OmnibusLayoutCalls& test, standin::Host& host, standin::Document& doc, int measures) {
  // A layout cached before (another score that took this one's number) is replaced: Yes, then OK.
  for (int alert = test.Enabled(kRestoreItem) ? 2 : 1; alert > 0; --alert)
    host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });
  EXPECT_EQ(test.ChooseItem(u"Cache System Staff Layout"), std::optional<uint16_t>(1));
  doc.Select(standin::ParseSelection(doc, Whole(measures)));
  DialogUser window = test.OpenWindowOf(u"Resize Selected Staves...", kResizeWindow);
  window.Type(kPercent, "80");
  window.Press(IDOK);
  window.Press(IDCANCEL);
  EXPECT_EQ(OmnibusLayoutCalls::SizesOf(doc, 2), std::vector<uint16_t>(kStaves, 80));
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  host.ClearCalls();
  EXPECT_EQ(test.ChooseItem(u"Restore System Staff Layout"), std::optional<uint16_t>(1));
  EXPECT_EQ(OmnibusLayoutCalls::SizesOf(doc, 2), std::vector<uint16_t>(kStaves, 0));
  // Each system's staff list is read to be written back as the cache holds it.
  return {static_cast<int64_t>(host.CallCount()),
          SystemReads(doc, 1, measures, true) + Written(doc, before)};
}

// Copy System Layout: system 1 (its staves at 80 %) onto every other system (Single, replicated).
Counted CopySystemLayout(OmnibusLayoutCalls& test, standin::Host& host, standin::Document& doc,
                         int measures) {
  doc.Select(standin::ParseSelection(doc, Whole(4)));
  DialogUser resize = test.OpenWindowOf(u"Resize Selected Staves...", kResizeWindow);
  resize.Type(kPercent, "80");
  resize.Press(IDOK);
  resize.Press(IDCANCEL);
  const auto systems = static_cast<int>(Systems(doc).size());
  DialogUser window = test.OpenWindowOf(u"Copy System Layout...", kSystemsWindow);
  window.Click(kSysSingle);
  window.Type(kSysSingleNumber, "1");
  window.Type(kSysTargetFirst, "2");
  if (!window.IsTicked(kSysReplicate)) window.Click(kSysReplicate);
  window.Type(kSysTimes, std::to_string(systems - 1));
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  host.ClearCalls();
  window.Press(IDOK);
  const auto calls = static_cast<int64_t>(host.CallCount());
  EXPECT_EQ(OmnibusLayoutCalls::SizesOf(doc, static_cast<int16_t>(systems)),
            std::vector<uint16_t>(kStaves, 80));
  window.Press(IDCANCEL);
  return {calls, SystemReads(doc, 1, measures, true) + Written(doc, before)};
}

// Copy System Baselines: system 1 onto every other system (Single, replicated) of a score without
// baselines: each kind is walked once for the copy, not once a target system. Counted from the window's
// opening, as a user runs it: its controls set, the numbers typed, Go.
Counted CopySystemBaselines(OmnibusLayoutCalls& test, standin::Host& host, standin::Document& doc,
                            int measures) {
  const auto systems = static_cast<int>(Systems(doc).size());
  host.ClearCalls();
  DialogUser window = test.OpenWindowOf(u"Copy System Baselines...", kSystemsWindow);
  window.Click(kSysSingle);
  window.Type(kSysSingleNumber, "1");
  window.Type(kSysTargetFirst, "2");
  if (!window.IsTicked(kSysReplicate)) window.Click(kSysReplicate);
  window.Type(kSysTimes, std::to_string(systems - 1));
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  window.Press(IDOK);
  const auto calls = static_cast<int64_t>(host.CallCount());
  EXPECT_EQ(Utf8(host.KeptEdits()).back(), "Copy System Baselines");
  window.Press(IDCANCEL);
  return {calls, SystemReads(doc, 1, measures, false) + Written(doc, before)};
}

// Delete Systems of the first system: the later systems' layouts (their records and staff lists) are put
// back at their new numbers, the host moving the rest.
Counted DeleteSystems(OmnibusLayoutCalls& test, standin::Host& host, standin::Document& doc, int measures) {
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
  const int64_t later = SystemReads(doc, 5, measures, true);
  host.ClearCalls();
  EXPECT_EQ(test.ChooseItem(u"Delete Systems"), std::optional<uint16_t>(1));
  return {static_cast<int64_t>(host.CallCount()), later};
}

TEST_F(OmnibusLayoutCalls, LayoutCommandsCallsStayNearTheirFloor) {
  struct Row {
    const char* name;
    Command run;
    int64_t bound;  // host calls a floor more may cost
    double whole;   // host calls the run on the larger score may cost a floor (0: not held)
  };
  const Row rows[] = {
      // Each system's sizes walked to their end beside its staff list: they stand at 1.3 and 1.7 floors.
      {"Resize Selected Staves", Resize, 2, 0},
      {"Restore System Staff Layout", Restore, 2, 0},
      {"Copy System Layout", CopySystemLayout, 3, 0},
      // Its run's calls are mostly what it costs whatever the systems: the window's controls each set once
      // as it opens and read once at Go (83 calls on the larger score), the seven kinds of baseline walked
      // (each end asked twice, to tell a refused read from the end).
      {"Copy System Baselines", CopySystemBaselines, 1, 7.0},
      // Each later system's staff list read once, before the host deletes: the host leaves the lists at
      // their numbers, so the list a target holds afterwards is the one cached under its number.
      {"Delete Systems", DeleteSystems, 2, 0},
  };
  for (const Row& row : rows) {
    const auto counted = [&](int measures) {
      // A saved score: a layout is cached only in a document that has a file.
      standin::Document& doc =
          standin::Score().Staves(kStaves).Measures(measures).Path(u"C:\\Scores\\Layout.musx").Build(host);
      host.SetPageView(true);
      const Counted result = row.run(*this, host, doc, measures);
      host.CloseDocument(doc.Id());
      return result;
    };
    const Counted fewer = counted(16);
    const Counted more = counted(48);
    ASSERT_GT(more.floor, fewer.floor) << row.name;
    EXPECT_LE(more.calls - fewer.calls, row.bound * (more.floor - fewer.floor))
        << row.name << ": calls " << more.calls - fewer.calls << ", floor " << more.floor - fewer.floor
        << " for the systems more";
    if (row.whole > 0) {
      EXPECT_LE(static_cast<double>(more.calls), row.whole * static_cast<double>(more.floor))
          << row.name << ": calls " << more.calls << ", floor " << more.floor;
    }
  }
}

// The baselines window's own calls, with two documents open and source and target in one of them: as the
// window opens each control is given its value once and nothing is read back (the open documents listed
// once for both pop-ups, each named once, the view's systems counted once for both sides, a box cleared or
// an edit empty as the window is made not set again); at Go each control Go takes is read once (the
// three number boxes it takes with Single, the four pop-ups) and the buttons the window checks itself none.
TEST_F(OmnibusLayoutCalls, TheBaselinesWindowSetsEachControlOnceAndGoReadsEachOnce) {
  standin::Document& doc =
      standin::Score().Staves(kStaves).Measures(16).Path(u"C:\\Scores\\Layout.musx").Build(host);
  standin::Document& other =
      standin::Score().Staves(kStaves).Measures(16).Path(u"C:\\Scores\\Other.musx").Build(host);
  host.SetCurrentDocument(doc.Id());
  host.SetPageView(true);
  const auto calls = [this](const char* function) { return host.CallCount(function); };
  Module();
  host.ClearCalls();
  host.InvokeItem(Module(), 6);
  ASSERT_TRUE(host.Dialogs().IsOpen(kSystemsWindow));
  EXPECT_EQ(calls("FX_GetDlgItemVal") + calls("FX_GetDlgCntlVal") + calls("FX_GetDlgItemUser"), 0u)
      << "a control read back as the window opens";
  // Two listings of the two documents (the window's run's and its pop-ups'), each 3 calls.
  EXPECT_EQ(calls("FX_GetNextEnigmaDocument"), 6u);
  EXPECT_EQ(calls("FX_GetDocumentPath"), 2u);
  EXPECT_EQ(calls("FX_PreviousEData"), 1u) << "the source and target view's systems counted once";
  // The three baseline boxes checked, and one button of each radio group.
  EXPECT_EQ(calls("FX_SetDlgItemVal"), 5u);
  // Single, Range's two and Starting at System; the four pop-ups' choices.
  EXPECT_EQ(calls("FX_SetDlgItemUser"), 4u);
  EXPECT_EQ(calls("FX_SetDlgCntlVal"), 4u);

  DialogUser window = host.Dialogs().Open(kSystemsWindow);
  window.Type(kSysSingleNumber, "1");
  window.Type(kSysTargetFirst, "2");
  window.Type(kSysTimes, "3");
  EXPECT_TRUE(window.IsTicked(kSysSingle));
  EXPECT_TRUE(window.IsTicked(kSysReplicate));
  host.ClearCalls();
  window.Press(IDOK);
  EXPECT_EQ(Utf8(host.KeptEdits()).back(), "Copy System Baselines");
  EXPECT_EQ(calls("FX_GetDlgItemUser"), 3u) << "Single, Starting at System and the times, each once";
  EXPECT_EQ(calls("FX_GetDlgCntlVal"), 4u) << "the four pop-ups, each once";
  EXPECT_EQ(calls("FX_GetDlgItemVal"), 0u) << "the check boxes and radio buttons the window sets itself";
  EXPECT_EQ(calls("FX_SetCurrentEnigmaDocument") + calls("FX_SetCurrentPartID"), 0u)
      << "the target is the view current at Go: nothing to put back";
  window.Press(IDCANCEL);
  host.CloseDocument(other.Id());
}

}  // namespace omnibus_layout_calls_test
}  // namespace kivtest
