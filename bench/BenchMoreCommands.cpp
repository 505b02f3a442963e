// The bench's rows for Omnibus's commands that insert and delete measures and systems and split and join
// staff groups, and for Tally's modes beside those of BenchCommands.cpp.
#include <string>
#include <vector>

#include "bench/BenchWorld.h"
#include "library/host/KivStaffRecords.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace kivbench {

// Defined in BenchCommands.cpp.
Action TallyFromItsWindow(std::vector<std::pair<std::size_t, int16_t>> fields);
void PutTallyCategory();
void RemoveNumberRegions(const EREGION&);
void PutBackGenerated(const EREGION&);

namespace {

constexpr uint16_t kAlertDialog = 20001;
constexpr uint16_t kInsertMeasuresDialog = 20015;
constexpr uint16_t kInsertSystemsDialog = 20016;

Action Omnibus(uint16_t item) {
  return PlugInCommand("plugins/omnibus/omnibus.fxt", item, false);
}

// Omnibus's Insert Measures: as many measures as the region holds, before it.
Action InsertMeasures() {
  const auto command = Omnibus(17);
  return [command](const EREGION& region) {
    const std::string count = std::to_string(region.endMeas - region.startMeas + 1);
    host->TheUser().OnDialog(kInsertMeasuresDialog, [count](standin::DialogUser& d) {
      d.Type(4, count);
      d.Press(IDOK);
    });
    command(region);
  };
}

// Omnibus's Insert Systems in page view: one system of four measures before the region.
Action InsertSystems() {
  const auto command = Omnibus(19);
  return [command](const EREGION& region) {
    host->TheUser().OnDialog(kInsertSystemsDialog, [](standin::DialogUser& d) {
      d.Type(4, "1");
      d.Type(6, "4");
      d.Press(IDOK);
    });
    command(region);
  };
}

void PageView(const EREGION&) {
  host->SetPageView(true);
}

void ScrollViewAndGenerated(const EREGION& region) {
  host->SetPageView(false);
  PutBackGenerated(region);
}

// A staff group over each two staves of the generated score, over every measure, and a group over every staff.
void PutGroups() {
  EDTGroupSpec group{};
  group.startMeasure = 1;
  group.endMeasure = 32767;
  int16_t id = 1;
  for (int staff = 1; staff + 1 <= size.staves; staff += 2, ++id) {
    group.firstStaff = static_cast<uint16_t>(staff);
    group.lastStaff = static_cast<uint16_t>(staff + 1);
    standin::WriteRecord(score->Records(), standin::Tag("GNDS"), {0, id, 0}, group);
  }
  group.firstStaff = 1;
  group.lastStaff = static_cast<uint16_t>(size.staves);
  standin::WriteRecord(score->Records(), standin::Tag("GNDS"), {0, id, 0}, group);
  host->TheUser().OnDialog(kAlertDialog, [](standin::DialogUser& d) { d.Press(IDOK); });
}

}  // namespace

std::vector<Command> MoreCommands() {
  const Action split = Omnibus(0);
  const Action create = TallyFromItsWindow({{104, 2}});
  // Tally's regions of the run before taken out, and a region made over the whole score (not measured).
  const auto freshRegion = [create](const EREGION& region) {
    RemoveNumberRegions(region);
    create(WholeScore());
  };
  return {
      {"Omnibus Insert Measures", InsertMeasures(), Reads::kMeasures, nullptr, nullptr, PutBackGenerated},
      {"Omnibus Delete Measures", Omnibus(18), Reads::kMeasures, nullptr, nullptr, PutBackGenerated},
      {"Omnibus Insert Systems", InsertSystems(), Reads::kSystems, nullptr, PageView, ScrollViewAndGenerated},
      {"Omnibus Delete Systems", Omnibus(20), Reads::kSystems, nullptr, PageView, ScrollViewAndGenerated},
      {"Omnibus Split Groups", split, Reads::kNone, PutGroups, nullptr,
       [](const EREGION&) {
         RestoreGenerated();
         PutGroups();
       }},
      {"Omnibus Join Groups", Omnibus(1), Reads::kNone, PutGroups, split, nullptr},
      {"Tally Create", create, Reads::kMeasures, PutTallyCategory, RemoveNumberRegions},
      {"Tally Create or Extend", TallyFromItsWindow({{104, 1}}), Reads::kMeasures, PutTallyCategory,
       RemoveNumberRegions},
      {"Tally Copy Previous", TallyFromItsWindow({{104, 3}}), Reads::kMeasures, PutTallyCategory,
       [create](const EREGION& region) {
         RemoveNumberRegions(region);
         create(EREGION{0, 1, 1, 0, 0, static_cast<uint16_t>(size.staves), 1, 0x7FFFFFFF});
       }},
      {"Tally Delete Range", TallyFromItsWindow({{104, 5}}), Reads::kNone, PutTallyCategory, freshRegion},
      {"Tally Modify Range", TallyFromItsWindow({{104, 6}, {6, 5}}), Reads::kNone, PutTallyCategory, freshRegion},
      {"Tally Shift Range", TallyFromItsWindow({{104, 7}}), Reads::kNone, PutTallyCategory, freshRegion},
  };
}

}  // namespace kivbench
