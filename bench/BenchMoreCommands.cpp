// The bench's rows for Omnibus's commands that insert and delete measures and systems, split and join staff
// groups and copy layouts, for Tally's modes beside those of BenchCommands.cpp, for Contour's edits, and for
// Addendum, Courier and Keepsake.
#include <algorithm>
#include <string>
#include <vector>

#include "bench/BenchFloor.h"
#include "bench/BenchWorld.h"
#include "library/host/KivLayoutRecords.h"
#include "library/host/KivStaffRecords.h"
#include "standin/host/TextBuilders.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace kivbench {

// Defined in BenchCommands.cpp.
Action TallyFromItsWindow(std::vector<std::pair<std::size_t, int16_t>> fields,
                          std::function<void(standin::DialogUser&)> fill = nullptr);
void PutTallyCategory();
void RemoveNumberRegions(const EREGION&);
void PutBackGenerated(const EREGION&);
void PutShapes();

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

// Omnibus's Delete Measures (18) or Delete Systems (20) of the region; over the whole score the last 8
// measures stay (the host keeps a score from losing every measure).
Action DeleteRegion(uint16_t item) {
  const auto command = Omnibus(item);
  return [command](const EREGION& region) { command(DeletedOf(region)); };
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

}  // namespace

EREGION DeletedOf(const EREGION& region) {
  EREGION kept = region;
  if (kept.startMeas == 1 && kept.endMeas >= size.measures)
    kept.endMeas = static_cast<uint16_t>(size.measures - 8);
  return kept;
}

namespace {

void PageView(const EREGION&) {
  host->SetPageView(true);
}

void ScrollViewAndGenerated(const EREGION& region) {
  host->SetPageView(false);
  PutBackGenerated(region);
}

// A staff group over each two staves of the generated score, over every measure, and a group over every
// staff.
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
}

// Split Groups (0) or Join Groups (1), its alert (a question in page view, or what it did) answered OK. The
// groups split at the region's first measure, or at its second when it starts the score (no group splits
// before measure 1: the row would measure a split that does nothing).
Action Groups(uint16_t item) {
  const auto command = Omnibus(item);
  return [command](const EREGION& region) {
    host->TheUser().OnDialog(kAlertDialog, [](standin::DialogUser& d) { d.Press(IDOK); });
    EREGION at = region;
    if (at.startMeas == 1 && at.endMeas > 1) at.startMeas = 2;
    command(at);
  };
}

// The region's first system with its staves at 80 % (in page view), so that a copy of its layout onto the
// systems after it changes them.
void ResizeFirstSystem(const EREGION& region) {
  static const Action resize = Omnibus(11);
  host->SetPageView(true);
  EREGION first = region;
  first.endMeas = first.startMeas;
  resize(first);
  InWindow(21405, [](standin::DialogUser& window) { window.Type(1071, "80"); }, {1, 2});
}

// Copy System Layout (2) or Copy System Baselines (6) from the region's first system onto the others it
// meets, in the same document (Single, replicated).
Action CopySystems(uint16_t item) {
  const auto command = Omnibus(item);
  return [command](const EREGION& region) {
    const int first = SystemOf(*score, region.startMeas);
    const int last = SystemOf(*score, region.endMeas);
    command(region);
    InWindow(21402, [first, last](standin::DialogUser& window) {
      window.Type(1038, std::to_string(first));
      window.Type(1023, std::to_string(first + 1));
      window.Type(1084, std::to_string(std::max(1, last - first)));
    });
  };
}

// The left margin of the page of the region's first measure moved in (in the stand-in's records).
void WidenFirstPage(const EREGION& region) {
  const int16_t page = PageOf(*score, region.startMeas);
  standin::RecordStore& records = score->ViewRecords(0);
  auto pageRecord = standin::ReadRecord<EDTPageSpec>(records, standin::Tag("SPOS"), {page, -1, 0});
  if (!pageRecord) return;
  pageRecord->leftMargin = static_cast<int16_t>(pageRecord->leftMargin + 72);
  standin::WriteRecord(records, standin::Tag("SPOS"), {page, -1, 0}, *pageRecord);
}

// Automatic Update Layout off in the document's general preferences, as Copy Page Layout asks.
void LayoutUpdateOff() {
  const standin::Bytes* prefs = score->Records().Find(standin::Tag("pgfp"), {0});
  standin::Bytes off = prefs ? *prefs : standin::Bytes(76, 0);
  if (off.size() >= 56) off[54] = off[55] = 0;
  score->Records().Put(standin::Tag("pgfp"), {0}, off);
}

// Copy Page Layout from the page of the region's first measure onto the pages after it that hold the region.
Action CopyPages() {
  const auto command = Omnibus(9);
  return [command](const EREGION& region) {
    const int first = PageOf(*score, region.startMeas);
    const int last = PageOf(*score, region.endMeas);
    command(region);
    InWindow(21403, [first, last](standin::DialogUser& window) {
      window.Type(1043, std::to_string(first));
      window.Type(1049, std::to_string(first + 1));
      window.Click(1056);
      window.Type(1057, std::to_string(std::max(1, last - first)));
    });
  };
}

// Addendum with Shift (its stored settings): as many blank pages as the region's measures take, added at the
// end of the score.
Action AddendumPages() {
  const auto command = PlugInCommand("plugins/addendum/addendum.fxt", 0, true);
  return [command](const EREGION& region) {
    const auto pages = static_cast<uint16_t>(std::max<int64_t>(1, PagesIn(*score, region)));
    const uint16_t words[6] = {12, pages, 0, 0, 0, 1};
    StoreSettings("Addendum", "VLCF21300", words, sizeof words);
    command(region);
  };
}

// A title on each page of the score, its own text block each.
void PutPageTitles() {
  const standin::RecordStore& view = score->ViewRecords(0);
  const auto pages = static_cast<int16_t>(view.Keys(standin::Tag("SPOS")).size());
  for (int16_t page = 1; page <= pages; ++page) {
    const auto block = static_cast<int16_t>(2000 + page);
    standin::PutText(*score, block, block, u"Title");
    EDTPageText title{};
    title.textBlock = static_cast<uint16_t>(block);
    title.x = 10;
    title.firstPage = static_cast<uint16_t>(page);
    title.lastPage = page;
    standin::WriteRecord(score->Records(), standin::Tag("Tp\2O"), {page, -1, 0}, title);
  }
}

void PutBackTitledScore(const EREGION& region) {
  PutBackGenerated(region);
  PutPageTitles();
}

// Courier's window on the score, its titles on single pages of the region's pages chosen (Range): Paste
// (IDOK) onto the pages after them, or Clear (1001), then Close.
Action CourierButton(int32_t button) {
  const auto command = PlugInCommand("plugins/courier/courier.fxt", 0, false);
  return [command, button](const EREGION& region) {
    const auto first = static_cast<uint16_t>(PageOf(*score, region.startMeas));
    const auto last = static_cast<uint16_t>(PageOf(*score, region.endMeas));
    const uint16_t words[18] = {36, 0, 0, 1, 0, 0, 1, first, last, 1, static_cast<uint16_t>(last + 1),
                                0,  0, 1, 0, 0, 0, 2};
    StoreSettings("Courier", "VLCF21500", words, sizeof words);
    command(region);
    InWindow(21500, nullptr, {button, IDCANCEL});
  };
}

// Keepsake's notice after a paste of bookmarks and font definitions, not shown again.
void NoticeNotAgain() {
  host->TheUser().OnDialog(20001, [](standin::DialogUser& d) {
    d.Click(4);
    d.Press(IDOK);
  });
}

// Keepsake's window: Copy All out of the generated score into its scrapbook, then Close (the furnishing).
void CopyScrapbook() {
  static const Action command = PlugInCommand("plugins/keepsake/keepsake.fxt", 0, false);
  NoticeNotAgain();
  command(WholeScore());
  InWindow(20200, nullptr, {1010, IDOK});
}

// Keepsake's window: Paste All of the scrapbook into the score, then Close.
Action KeepsakePasteAll() {
  const auto command = PlugInCommand("plugins/keepsake/keepsake.fxt", 0, false);
  return [command](const EREGION& region) {
    NoticeNotAgain();
    command(region);
    InWindow(20200, nullptr, {1011, IDOK});
  };
}

// Contour's window on the region, a button pressed after what the user fills in, then Close.
Action ContourButton(std::function<void(standin::DialogUser&)> fill, int32_t button) {
  const auto command = PlugInCommand("plugins/contour/contour.fxt", 0, false);
  return [command, fill, button](const EREGION& region) {
    command(region);
    InWindow(21900, fill, {button, IDCANCEL});
  };
}

}  // namespace

std::vector<Command> MoreCommands() {
  const Action split = Groups(0);
  const Action create = TallyFromItsWindow({{104, 2}});
  // Tally's regions of the run before taken out, and a region made over the whole score (not measured).
  const auto freshRegion = [create](const EREGION& region) {
    RemoveNumberRegions(region);
    create(WholeScore());
  };
  return {
      {"Omnibus Insert Measures", InsertMeasures(), Reads::kRenumbering, nullptr, nullptr, PutBackGenerated, 0,
       false, true},
      {"Omnibus Delete Measures", DeleteRegion(18), Reads::kRenumbering, nullptr, nullptr, PutBackGenerated, 0,
       false, true},
      {"Omnibus Insert Systems", InsertSystems(), Reads::kSystemsFrom, nullptr, PageView,
       ScrollViewAndGenerated, 0, false, true},
      {"Omnibus Delete Systems", DeleteRegion(20), Reads::kSystemsAfter, nullptr, PageView,
       ScrollViewAndGenerated, 0, false, true},
      {"Omnibus Split Groups", split, Reads::kStaffGroups, PutGroups, nullptr,
       [](const EREGION&) {
         RestoreGenerated();
         PutGroups();
       }},
      {"Omnibus Join Groups", Groups(1), Reads::kStaffGroups, PutGroups, split, nullptr},
      {"Tally Create", create, Reads::kNumberRegions, PutTallyCategory, RemoveNumberRegions},
      {"Tally Create or Extend", TallyFromItsWindow({{104, 1}}), Reads::kMeasures, PutTallyCategory,
       RemoveNumberRegions},
      {"Tally Copy Previous", TallyFromItsWindow({{104, 3}}), Reads::kNumberRegions, PutTallyCategory,
       [create](const EREGION& region) {
         RemoveNumberRegions(region);
         create(EREGION{0, 1, 1, 0, 0, static_cast<uint16_t>(size.staves), 1, 0x7FFFFFFF});
       }},
      {"Tally Delete Range", TallyFromItsWindow({{104, 5}}), Reads::kNumberRegions, PutTallyCategory,
       freshRegion},
      // The window shows Modify Range's "First Number:" empty (each region keeps its own): 5 typed.
      {"Tally Modify Range",
       TallyFromItsWindow({{104, 6}}, [](standin::DialogUser& window) { window.Type(1010, "5"); }),
       Reads::kNumberRegions, PutTallyCategory, freshRegion},
      {"Tally Shift Range", TallyFromItsWindow({{104, 7}, {116, 2}}), Reads::kNumberRegions, PutTallyCategory,
       freshRegion},
      {"Omnibus Copy System Layout", CopySystems(2), Reads::kSystemLayouts, nullptr, ResizeFirstSystem,
       ScrollViewAndGenerated},
      {"Omnibus Copy System Baselines", CopySystems(6), Reads::kBaselineKinds, nullptr, PageView,
       ScrollViewAndGenerated},
      {"Omnibus Copy Page Layout", CopyPages(), Reads::kPageLayouts, LayoutUpdateOff, WidenFirstPage,
       [](const EREGION& region) {
         PutBackGenerated(region);
         LayoutUpdateOff();
       }},
      {"Contour Apply",
       ContourButton(
           [](standin::DialogUser& window) {
             if (!window.IsEnabled(1006)) return;  // no shape in the region
             window.Tick(1022);                    // the vertical offsets carried to every listed shape
             window.Tick(1028);
             window.Type(1006, step > 0 ? "-30" : "-20");
           },
           IDOK),
       Reads::kShapes, PutShapes},
      {"Contour Flip", ContourButton(nullptr, 1035), Reads::kShapes, PutShapes},
      {"Contour Make Horizontal",
       ContourButton(
           [](standin::DialogUser& window) {
             if (window.IsEnabled(1006)) window.Type(1006, "-24");
           },
           1023),
       Reads::kShapes, PutShapes},
      {"Addendum", AddendumPages(), Reads::kNone, nullptr, nullptr, PutBackGenerated},
      {"Courier Paste", CourierButton(IDOK), Reads::kPageTitlesOnto, PutPageTitles, nullptr, PutBackTitledScore},
      {"Courier Clear", CourierButton(1001), Reads::kPageTitles, PutPageTitles, nullptr, PutBackTitledScore},
      {"Keepsake Paste All", KeepsakePasteAll(), Reads::kScrapbook, CopyScrapbook},
  };
}

}  // namespace kivbench
