// The plug-in commands that change a document and the library's walks over a large generated score
// (LargeScore.h), each over 1/8, 1/4, 1/2 and the whole of the score's measures (every staff unless a row
// says otherwise), beside the raw walk over the same region: every frame loaded, saved and freed through the
// host calls alone, after one frame-holder read per staff and measure.
//
// Every row starts from the generated score put back as it was built (records, views and frames), furnished
// for its command as its row says. It runs at least twice (--min-runs) and until its runs took 0.3 s
// (--min-time; at most --max-runs runs): its region moves across the score from run to run, and a command
// that changes music one way on even runs changes it back on odd ones, whatever a run's time. A command
// whose run leaves its measures changed one way, so that a later run over them would work on what it left
// (marked "fresh" below), finds the score put back as furnished before each run after the first: no run
// works on what another left (the regions of two runs in a row overlap by three measures at an eighth of the
// score and more beyond, wholly over the whole score), and each does the work of the first run, whose writes
// the floor counts. What a row does around its runs (furnishing, putting back) isn't counted or timed.
//
// Each row prints the host calls a frame of its region, the command's own floor a frame and the ratio. The
// floor is what its work must touch, each read once, every write, and the questions only the host answers
// about an item, each asked once (BenchFloor.h):
//   reads   by the row's kind: "frames" a holder a staff measure and two calls a frame (load, free);
//           "source+frames" those and the same for Ferry's source (the first four measures);
//           "document" those of the whole score; "staff measures" a record each; "measures" a record
//           each; "measure rests" a record a measure and its expression assignments read to their end;
//           "rest span" the expression assignments of the region's measures read to their end and, when a
//           measure follows the rest, each staff's record and clef at the rest's first measure and at that
//           next one, with the slots of the staff list of the rest's system and the read past its last;
//           "measure stacks" a record a measure and the first staff's holders and frames (what settles a
//           stack that holds music, or one that repeats the measure before it); "staff-list stacks" a record
//           a measure, the first staff's frame holder there and each staff list of the systems the region
//           meets read whole (the staves whose measures settle a stack); "renumbering" the host's
//           one call that inserts or deletes measures, the last measure and each of the five kinds of
//           record that name measures read to its end, with its records; "systems" a record each the region
//           meets; "system staves" those and, in each one's staff list, the slot of each of the region's
//           staves that a resize must know (what tells whether the system holds it: every staff to a size
//           of its own, back to full size only those with a size in a system marked as holding some; at
//           most the list's slots and the read past its last); "baseline kinds" each of the seven kinds of a system's baseline read to its end;
//           "pages and their systems" a record each page that holds the region's
//           systems and each system those pages hold; "page titles" those pages and each title on a
//           single one of them with its text block and raw text (three records), and for Courier Paste the
//           same for the titles of the pages it lands them on (an equal one there is reused);
//           "system layouts" a system the region meets and each slot of its staff list; "later systems" the
//           same for the systems whose layout Insert or Delete Systems carries over the host's renumbering
//           (Delete Systems besides: the systems that hold the deleted measures' first and last, and the
//           score's last system, which its deletion finds);
//           "shapes" the region's smart-shape links (each measure's read to their end) and the shapes they
//           name; "staves" each staff's place in the staff list, its frame holders up to the first that
//           holds music and that frame; "scrapbook" a record each that Keepsake's scrapbook holds (a
//           staff's names three: the staff and its two name positions); "number regions" a record each
//           measure-number region of the document; "staff groups" each staff group of the staff order and
//           the read that finds no more; "from items" the expression assignments and smart-shape links of
//           the region's first measure (each read to their end), the shapes they name, the slots of the
//           region's staff list and the read past its last (what tells which staves an item stands on),
//           and each staff of those shapes (its own time, asked once); "none" nothing beyond a few records
//           whatever the region
//   writes  the records (score, parts' versions, views) and frames that differ after the row's first run
//           from before it and that a write call of the run named (the host's record of who wrote), one
//           call each: what the host changed itself in answer to a call (a rebeam, a spacing command, the
//           records of a list moving up after one taken out; the measures and systems an insert or delete
//           moves) is no write of the run's, and is told beside the table; a record taken out of a list that
//           a write call of the run named is a delete of the run's (the host closes the list up after each,
//           so that a run that empties a list names its first key each time)
//   questions  what only the host answers about an item, one call an item (the Omnibus tie commands: each
//           entry's metrics and each note's tie; Warble: each grace note's metrics and its main note's)
//   windows each dialog or window the row's first run opened: one call a control of its template (a value
//           box given its value as it opens and read once, a label never touched, a text the run fills
//           set once: about one a control), and two for the window made and ended
// A row whose run wrote nothing and has no reads of its kind prints "-" as its ratio. A row whose calls
// stand below its floor is told beside the table and fails the program: its floor counts what the work
// doesn't need.
//
// The rows, in this order (name, kind of reads, what a run does):
//   raw walk: frames; the floor of any walk that changes every frame (FX_LoadEData, FX_LoadTGF,
//     FX_SaveTGF, FX_FreeTGF)
//   region walk: frames; KivRegion::ForEachEntry raising every note (every frame saved), in a run of the
//     library as a command's entry point holds one
//   document walk: frames; Kiv::ProcessAllOpenDocuments in mode 2 raising every note, one undoable edit, in
//     a run of the library
//   Rafter, Rafter+Shift: frames; Rafter's command on the region as the selection (Shift held)
//   Capo: frames; without its window (Shift), chromatically by a major third, up on even runs and down on
//     odd ones, notes and chord symbols
//   Tether: frames, fresh; without its window (Shift), every tie set over on even runs and under on odd
//     ones, the tie ends at system breaks processed
//   Braid: frames; without its window (Shift), layer 2 into layer 1 on even runs, back on odd ones,
//     rebeamed
//   Hiatus Create: measure stacks; Hiatus Force Create: rest span, fresh; with stored settings that delete
//     the rests of the region before making them again, numbers drawn by the host
//   Hiatus Refresh: measure rests; the rests that a Create over the whole score (the furnishing) left
//   Hiatus Create+Delete: staff-list stacks; Create, then Delete of the same region (the pair measured)
//   Roster: staves; Staff Set 3, kept in the document as "Use Active" (the furnishing), from the staves that
//     hold music in the region
//   Roster Configure: staves; its dialog on the set shown, "Use Active" clicked, OK
//   Contour: shapes; its window opened on the region and closed; a hairpin on staff 1 and a line across 3
//     measures on the last staff every 16 measures (the furnishing)
//   Stride: measures; spaced at once ("Shift-Select Opens Dialog" stored), the document's spacing
//     preferences furnished
//   Ferry Paste: source+frames; its window opened with the first four measures as source, the region
//     selected, Paste (tuplets, articulations, measure expressions, smart shapes), Close
//   Ferry Clear: frames; the same kinds cleared from the region
//   Vellum: pages and their systems; its window over the pages of the region's measures ("Page Range"), the
//     systems at 90 % on even runs and back on odd ones, Go, Close
//   Tally Repeats, Tally Repeats/staff: measure stacks, frames; Number Repeated Measures from its window,
//     all staves together or each staff on its own
//   Tally Show Last: staff measures; Create with "Always Show Last" as long as the region (the regions of
//     the run before taken out first)
//   Omnibus Rolled: frames; Position Rolled Chord Marks; every chord of each staff's first layer carries a
//     rolled-chord mark (the furnishing), put back as made before each run
//   Omnibus Resize: system staves; Resize Selected Staves, the region's staves at 80 % and back (put at 80 %
//     before each odd run, so that it takes back sizes as the even runs give them), Go, Close
//   Omnibus Restore: system layouts (each staff list read to be written back from the cache); Restore System
//     Staff Layout, the layout cached over the whole score (the furnishing, the score saved under a file
//     first) and the region's staves resized before each run
//   Omnibus Find: document; Find Articulation for one the score doesn't use, round to the start
//   Omnibus Fill: frames, fresh; Fill 5-Beat Bars Quintel Style on the score of five-beat bars
//   Omnibus Page: measures; Position Page-Oriented Expressions (the score has none)
//   Omnibus Arpeggio, Omnibus LV: frames, fresh, on the first 2 staves (a score holds at most 32,767 smart
//     shapes); Add Arpeggiated Ties and Add "Laissez vibrer" Ties, the slurs of the run before taken out
//   Omnibus Move: from items; Move Expressions, an expression and a hairpin on each staff of the region's first
//     measure moved to the next (put there before each run, put back after)
//   Omnibus Lyric: staff measures; Change Lyric Number, verse 1 (a syllable a staff measure of the region,
//     put there before each run) to chorus 1 with its baselines
//   Omnibus Insert Measures: renumbering; as many measures as the region holds inserted before it
//   Omnibus Delete Measures: renumbering; the region's measures deleted (over the whole score, all but the
//     last 8: the host keeps a score from losing every measure)
//   Omnibus Insert Systems: later systems; in page view, one system of four measures before the region
//   Omnibus Delete Systems: later systems; in page view, the region's systems deleted (the same)
//   Omnibus Split Groups, Omnibus Join Groups: staff groups; a group over each two staves and one over every staff
//     (the furnishing) split at the region's first measure (its second when it starts the score: nothing
//     splits before measure 1), and (after a split) joined back
//   Tally Create: number regions; Tally Create or Extend: measures; a new region over the region's measures
//     (the regions of the run before taken out)
//   Tally Copy Previous: number regions; a region copied from the one made on measure 1 before each run
//   Tally Delete Range, Tally Modify Range, Tally Shift Range: number regions; over all regions, one made
//     over the whole score before each run (Modify: 5 typed as the first number; Shift: by 2)
//   Omnibus Copy System Layout: system layouts; in page view, the region's first system (its staves resized to
//     80 % before each run) copied onto the other systems the region meets (Single, replicated)
//   Omnibus Copy System Baselines: baseline kinds; the same in its own window (the score has no
//     baselines)
//   Omnibus Copy Page Layout: pages with what a copy of their layouts touches (their systems with their
//     staves' slots, their measures with their beat charts, multimeasure rests and staves' staff styles);
//     the page of the region's first measure (its left margin moved before each run) copied onto the pages
//     after it that hold the region (Automatic Update Layout off)
//   Contour Apply, Contour Flip, Contour Make Horizontal: shapes; Contour's window on the region (the
//     shapes of the Contour row): the first shape's start height typed and the vertical offsets carried to
//     every listed shape, Apply; Flip; Make Horizontal; then Close
//   Addendum: none; with Shift, as many blank pages as the region's measures take added at the end
//   Courier Paste, Courier Clear: page titles; a title on every page (the furnishing); the titles on single pages
//     of the region's pages pasted onto the pages after them, or cleared
//   Keepsake Paste All: scrapbook; every group of the chooser copied out of the generated score (the
//     furnishing) and pasted into it again
//   Warble: frames, fresh; its window, OK with its defaults over a score given a quarter grace note before
//     the first note of each staff measure (the furnishing), then Close
// The score is put back (with the row's furnishing) after each run of the measure, system, group, layout
// and page rows. A later command joins with one line in Commands() (BenchCommands.cpp,
// BenchMoreCommands.cpp).
//
// The alerts a row's runs showed are told beside the table (stderr), the first of them with their count.
//
// The table's columns: per command and region the frames, the runs, host calls a frame as the stand-in
// counted them, the floor a frame and their ratio, the time a run, its ratio to the raw walk's, the slope of
// time against size from the size before (log-log), and the most heap a run used beyond the score's.
//
//   kiv_bench [--staves N] [--measures N] [--layers 1|2] [--min-runs N] [--max-runs N] [--min-time S]
//             [Google Benchmark's options, --benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchFloor.h"
#include "bench/BenchMemory.h"
#include "bench/BenchWorld.h"
#include "bench/LargeScore.h"
#include "library/base/KivHostBinding.h"
#include "platform/standin_module.h"
#include "standin/host/Staves.h"
#include "standin/windows/StandinWin.h"

extern "C" const KivStandinModuleInfo KivStandinModule;

namespace kivbench {

LargeScoreSize size;
std::unique_ptr<standin::Host> host;
standin::Document* score = nullptr;
int16_t step = 1;

namespace {

// The score as generated (and as generated in five-beat bars), put back before each row.
std::optional<standin::Document::Snapshot> generated;
std::optional<standin::Document::Snapshot> generatedFiveBeat;
int minRuns = 2;
bool callsByFunction = false;
int maxRuns = 64;
double minSeconds = 0.3;

// The kinds of a staff system's baselines (lyrics' verses, choruses and sections; expressions and their
// second; chords and their second): a copy of baselines reads each of its source's to the end.
constexpr int64_t kBaselineKinds = 7;
// The kinds of record that name measures, each read to its end by the repairs of an insert or delete of
// measures (measure-number regions, bookmarks, backward, ending and text repeats).
constexpr int64_t kMeasureNamingKinds = 5;

int64_t Reads(const Command& command, const EREGION& region) {
  const int64_t staves = region.endSlot - region.startSlot + 1;
  const int64_t measures = region.endMeas - region.startMeas + 1;
  const auto frames = [](const EREGION& cells) {
    return int64_t{cells.endSlot - cells.startSlot + 1} * (cells.endMeas - cells.startMeas + 1) +
           2 * FramesIn(*score, cells);
  };
  const Items items = ItemsIn(*score, region);
  const int64_t questions = command.questions == Questions::kTies         ? items.noteEntries + items.notes
                            : command.questions == Questions::kGraceNotes ? 2 * items.graceEntries
                                                                          : 0;
  switch (command.reads) {
    case Reads::kFrames:
      return frames(region) + questions;
    case Reads::kSourceAndFrames:
      return frames(region) +
             frames(EREGION{0, 1, 1, 0, 0, static_cast<uint16_t>(size.staves), 4, 0x7FFFFFFF});
    case Reads::kDocument:
      return frames(WholeScore());
    case Reads::kStaffMeasures:
      return staves * measures;
    case Reads::kMeasures:
      return measures;
    case Reads::kMeasureRests: {
      int64_t assignments = 0;
      for (int32_t measure = region.startMeas; measure <= region.endMeas; ++measure)
        assignments += AssignmentsIn(*score, measure);
      return measures + assignments;
    }
    case Reads::kRestSpan: {
      int64_t assignments = 1;
      for (int32_t measure = region.startMeas; measure <= region.endMeas; ++measure)
        assignments += AssignmentsIn(*score, measure) - 1;
      if (region.endMeas >= size.measures) return assignments;
      // The staves whose clefs are looked at: the slots of the staff list of the rest's system, and the read
      // past its last.
      const auto list = static_cast<int64_t>(
          standin::StaffList(*score, static_cast<uint16_t>(SystemOf(*score, region.startMeas))).size());
      return assignments + 4 * staves + list + 1;
    }
    case Reads::kStaffListStacks:
      // Each list read whole, its slots and the read past its last: as many as a layout's record and slots.
      return 2 * measures + SystemLayoutsIn(*score, region);
    case Reads::kRenumbering:
      return 2 + kMeasureNamingKinds + MeasureNamingRecords(*score);
    case Reads::kMeasureStacks: {
      EREGION first = region;
      first.endSlot = first.startSlot;
      return measures + frames(first);
    }
    case Reads::kSystems:
      return SystemsIn(*score, region);
    case Reads::kBaselineKinds:
      return kBaselineKinds;
    case Reads::kSystemLayouts:
      return SystemLayoutsIn(*score, region);
    case Reads::kSystemStaves:
      return SystemStavesIn(*score, region, step < 0);  // Resize's odd runs: back to full size
    case Reads::kSystemsFrom:
      return SystemLayoutsFrom(*score, region.startMeas);
    case Reads::kSystemsAfter: {
      const EREGION deleted = DeletedOf(region);
      return SystemLayoutsAfter(*score, deleted.endMeas) +
             SystemsFoundFor(*score, deleted.startMeas, deleted.endMeas);
    }
    case Reads::kPagesAndSystems:
      return PagesAndTheirSystems(*score, region);
    case Reads::kPageTitles:
    case Reads::kPageTitlesOnto: {
      const int16_t first = PageOf(*score, region.startMeas);
      const int16_t last = PageOf(*score, region.endMeas);
      const int64_t onto =
          command.reads == Reads::kPageTitlesOnto ? PageTitlesOn(*score, last + 1, 2 * last - first + 1) : 0;
      return PagesIn(*score, region) + PageTitlesOn(*score, first, last) + onto;
    }
    case Reads::kPageLayouts:
      return PageLayoutsIn(*score, region);
    case Reads::kShapes:
      return ShapesIn(*score, region);
    case Reads::kStaves:
      return StavesWithMusicIn(*score, region);
    case Reads::kScrapbook:
      return ScrapbookRecords();
    case Reads::kNumberRegions:
      return NumberRegions(*score);
    case Reads::kStaffGroups:
      return StaffGroups(*score) + 1;
    case Reads::kFromItems: {
      EREGION from = region;
      from.endMeas = from.startMeas;
      const auto list = static_cast<int64_t>(standin::StaffList(*score, region.startList).size());
      return AssignmentsIn(*score, from.startMeas) + ShapesIn(*score, from) + list + 1 +
             ShapeStavesIn(*score, from);
    }
    case Reads::kNone:
      return 0;
  }
  return 0;
}

}  // namespace

void ForgetDialogScripts() {
  for (const uint16_t dialog : {20001, 20015, 20016})
    while (host->TheUser().TakeDialogScript(dialog)) {
    }
}

void RestoreGenerated() {
  score->Restore(*generated);
}

namespace {

// A text of the host in UTF-8 (the basic plane; a surrogate as '?').
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (const char16_t unit : text) {
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | unit >> 6);
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else if (unit >= 0xD800 && unit < 0xE000) {
      out += '?';
    } else {
      out += static_cast<char>(0xE0 | unit >> 12);
      out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

// The host calls of a row's first run by function, most first (--calls-by-function), on stderr.
void TellCallsByFunction(const Command& command, int fraction) {
  std::map<std::string, uint64_t> byName;
  for (const standin::FxCall& call : host->Calls()) ++byName[call.name];
  std::vector<std::pair<uint64_t, std::string>> counts;
  for (const auto& [name, count] : byName) counts.emplace_back(count, name);
  std::sort(counts.rbegin(), counts.rend());
  std::fprintf(stderr, "  %s/%d calls:", command.name, fraction);
  for (const auto& [count, name] : counts)
    std::fprintf(stderr, " %s %llu", name.c_str(), static_cast<unsigned long long>(count));
  std::fprintf(stderr, "\n");
  host->LogCalls(false);
  host->ClearCalls();
}

// A row on a score of its own: the generated score put back, then furnished for the command.
void FreshScore(const Command& command) {
  score->Restore(command.fiveBeatBars ? *generatedFiveBeat : *generated);
  score->Select(std::nullopt);
  if (command.furnish) command.furnish();
  ForgetDialogScripts();
  host->ClearAlerts();
  host->TakeViolations();
}

// The row's score put back as its first run found it, its furnishing made again (the alerts its runs showed
// are kept for the table).
void PutBackFurnished(const Command& command) {
  score->Restore(command.fiveBeatBars ? *generatedFiveBeat : *generated);
  score->Select(std::nullopt);
  if (command.furnish) command.furnish();
  ForgetDialogScripts();
}

// The region of a row's run: `measures` measures of the command's staves, starting at a measure that moves
// across the score from run to run (97 is prime to any count of starts below 97 x 97).
EREGION RegionOfRun(const Command& command, int measures, int64_t run) {
  const int starts = size.measures - measures + 1;
  const int start = 1 + static_cast<int>((run * 97) % starts);
  const int staves = command.staves > 0 ? std::min(command.staves, size.staves) : size.staves;
  return EREGION{0,
                 1,
                 static_cast<uint16_t>(start),
                 0,
                 0,
                 static_cast<uint16_t>(staves),
                 static_cast<uint16_t>(start + measures - 1),
                 0x7FFFFFFF};
}

void Run(benchmark::State& state, const Command& command, int fraction) {
  FreshScore(command);
  const int measures = size.measures / fraction;
  using Clock = std::chrono::steady_clock;
  double seconds = 0;
  uint64_t calls = 0;
  int64_t runs = 0, frames = 0, reads = 0, writes = 0, windows = 0, counted = 0, peak = 0;
  Changes changes;
  for (auto _ : state) {
    // Runs until the row has taken its time and made its runs: every row's region moves and alternates.
    while (runs < minRuns || (seconds < minSeconds && runs < maxRuns)) {
      // A run that would work on what the run before left finds the score as the first run found it.
      if (command.freshEachRun && runs > 0) PutBackFurnished(command);
      const EREGION region = RegionOfRun(command, measures, runs);
      step = (runs & 1) ? -1 : 1;
      if (command.before) command.before(region);
      frames += FramesIn(*score, region);
      reads += Reads(command, region);
      // What the run writes is counted on the row's first run (a copy of the document and its comparison
      // cost about as much as the run of a slow command over the whole score).
      std::optional<standin::Document::Snapshot> before;
      if (counted < 1) before = score->TakeSnapshot();
      const std::size_t shownBefore = host->Dialogs().Shown().size();
      host->LogWrites(before.has_value());
      if (before && callsByFunction) host->ClearCalls(), host->LogCalls(true);
      ResetPeakHeap();
      const uint64_t callsBefore = host->CallCount();
      const Clock::time_point start = Clock::now();
      command.run(region);
      seconds += std::chrono::duration<double>(Clock::now() - start).count();
      calls += host->CallCount() - callsBefore;
      peak = std::max(peak, PeakHeapAboveReset());
      if (before) {
        if (callsByFunction) TellCallsByFunction(command, fraction);
        // Only what the run's own write calls named is its writes; what else changed the host changed
        // itself (told beside the table).
        changes = Writes(*before, *score, host->WrittenByCalls(score->Id()));
        if (!command.hostMoves) writes += changes.byCalls;
        windows += WindowsShownSince(host->Dialogs(), shownBefore);
        ++counted;
      }
      host->LogWrites(false);
      if (command.after) command.after(region);
      ForgetDialogScripts();
      ++runs;
    }
    state.SetIterationTime(seconds / static_cast<double>(runs));
  }
  const double perRun = 1.0 / static_cast<double>(runs);
  const double framesPerRun = std::max(1.0, static_cast<double>(frames) * perRun);
  const double floorPerRun =
      static_cast<double>(reads) * perRun +
      static_cast<double>(writes + windows) / std::max<int64_t>(counted, 1);
  if (changes.byHost > 0)
    std::fprintf(stderr, "  %s/%d: %lld records and frames changed by the host itself, %lld by the run's calls\n",
                 command.name, fraction, static_cast<long long>(changes.byHost),
                 static_cast<long long>(changes.byCalls));
  state.counters["calls_per_frame"] = static_cast<double>(calls) * perRun / framesPerRun;
  state.counters["floor_per_frame"] = floorPerRun / framesPerRun;
  state.counters["peak_mb"] = static_cast<double>(peak) / 1e6;
  state.counters["measures"] = measures;
  state.counters["frames"] = framesPerRun;
  state.counters["runs"] = static_cast<double>(runs);
  // The alerts the row's runs showed, told beside the table (a command that stopped measured little).
  if (!host->Alerts().empty()) {
    const std::string text = Narrow(host->Alerts().front().text);
    std::fprintf(stderr, "  %s/%d: %zu alerts, the first: %s\n", command.name, fraction,
                 host->Alerts().size(), text.c_str());
    host->ClearAlerts();
  }
  const std::vector<std::string> violations = host->TakeViolations();
  if (!violations.empty()) state.SkipWithError(violations.front().c_str());
}

// Collects the rows and prints the table at the end.
class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
        failed_ = true;
        continue;
      }
      Row row;
      row.name = run.run_name.function_name;
      row.ms = run.GetAdjustedRealTime();  // in the run's unit: milliseconds
      row.calls = run.counters.at("calls_per_frame");
      row.floor = run.counters.at("floor_per_frame");
      row.peak = run.counters.at("peak_mb");
      row.measures = static_cast<int>(run.counters.at("measures"));
      row.frames = run.counters.at("frames");
      row.runs = static_cast<int>(run.counters.at("runs"));
      rows_.push_back(row);
      // A command can't make fewer calls than its floor: a floor that counts more counts what the work
      // doesn't need, and is counted again.
      if (row.calls < row.floor * (1 - 1e-9)) {
        std::fprintf(stderr, "%s: below its floor (%.4f host calls a frame, floor %.4f)\n",
                     run.benchmark_name().c_str(), row.calls, row.floor);
        failed_ = true;
      }
      std::fprintf(stderr, "  %s: %.2f ms, %d runs\n", row.name.c_str(), row.ms, row.runs);
    }
  }
  void Finalize() override {
    std::map<std::string, double> raw;  // the raw walk's time by size
    for (const Row& row : rows_)
      if (Command(row.name) == "raw walk") raw[Size(row.name)] = row.ms;
    std::printf(
        "| command | region | frames | runs | host calls / frame | floor / frame | / floor | time (ms) |"
        " / raw walk | slope | peak heap (MB) |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    const Row* previous = nullptr;
    for (const Row& row : rows_) {
      const std::string command = Command(row.name);
      char slope[16] = "";
      if (previous && Command(previous->name) == command && previous->ms > 0 &&
          row.measures != previous->measures)
        std::snprintf(slope, sizeof slope, "%.2f",
                      std::log(row.ms / previous->ms) / std::log(double(row.measures) / previous->measures));
      const double rawMs = raw.count(Size(row.name)) ? raw[Size(row.name)] : 0;
      char ratio[16] = "-";  // no floor: the run wrote nothing and had nothing to read
      if (row.floor > 0) std::snprintf(ratio, sizeof ratio, "%.2f", row.calls / row.floor);
      std::printf("| %s | %s (%d) | %.0f | %d | %.2f | %.2f | %s | %.2f | %.2f | %s | %.1f |\n",
                  command.c_str(), Size(row.name).c_str(), row.measures, row.frames, row.runs, row.calls,
                  row.floor, ratio, row.ms, rawMs > 0 ? row.ms / rawMs : 0.0, slope, row.peak);
      previous = &row;
    }
  }
  bool Failed() const { return failed_; }

 private:
  struct Row {
    std::string name;
    double ms, calls, floor, peak, frames;
    int measures, runs;
  };
  static std::string Command(const std::string& name) { return name.substr(0, name.rfind('/')); }
  static std::string Size(const std::string& name) {
    const std::string fraction = name.substr(name.rfind('/') + 1);
    return fraction == "1" ? "whole" : "1/" + fraction;
  }
  std::vector<Row> rows_;
  bool failed_ = false;
};

// Takes the bench's own options from the command line (and leaves the rest to Google Benchmark).
void TakeOptions(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const bool value = i + 1 < argc;
    if (value && std::strcmp(argv[i], "--staves") == 0)
      size.staves = std::atoi(argv[++i]);
    else if (value && std::strcmp(argv[i], "--measures") == 0)
      size.measures = std::atoi(argv[++i]);
    else if (value && std::strcmp(argv[i], "--layers") == 0)
      size.layers = std::atoi(argv[++i]);
    else if (value && std::strcmp(argv[i], "--min-runs") == 0)
      minRuns = std::atoi(argv[++i]);
    else if (value && std::strcmp(argv[i], "--max-runs") == 0)
      maxRuns = std::atoi(argv[++i]);
    else if (value && std::strcmp(argv[i], "--min-time") == 0)
      minSeconds = std::atof(argv[++i]);
    else if (std::strcmp(argv[i], "--calls-by-function") == 0)
      callsByFunction = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
}

}  // namespace
}  // namespace kivbench

int main(int argc, char** argv) {
  using namespace kivbench;
  if (!standin::win::AttachProgramModule(KivStandinModule, u"/opt/kiv/kiv_bench.fxt")) {
    std::fprintf(stderr, "kiv_bench: the program's resources could not be read\n");
    return 1;
  }
  TakeOptions(argc, argv);
  if (size.staves < 2 || size.staves > 50 || size.measures < 8 || size.measures > 800 || size.layers < 1 ||
      size.layers > 2 || minRuns < 2 || maxRuns < minRuns || minSeconds < 0) {
    std::fprintf(
        stderr,
        "kiv_bench: a score of 2 to 50 staves, 8 to 800 measures and 1 or 2 layers, at least 2 runs a row\n");
    return 2;
  }
  // Before the host is made: --help ends the program here, and the host must not be left for the
  // program's exit to take down after the modules' own records are gone.
  benchmark::Initialize(&argc, argv);
  host = std::make_unique<standin::Host>();
  host->LogCalls(false);
  KivHostBinding::Forget();
  std::fprintf(stderr, "kiv_bench: a score of %d staves, %d measures, %d layers\n", size.staves,
               size.measures, size.layers);
  LargeScoreSize fiveBeat = size;
  fiveBeat.fiveBeatBars = true;
  standin::Document& other = BuildLargeScore(*host, fiveBeat);
  score = &other;
  PutTallyCategory();
  generatedFiveBeat = other.TakeSnapshot();
  host->CloseDocument(other.Id());
  score = &BuildLargeScore(*host, size);
  PutTallyCategory();
  generated = score->TakeSnapshot();
  for (const Command& command : Commands())
    for (int fraction : {8, 4, 2, 1})
      benchmark::RegisterBenchmark(
          (std::string(command.name) + "/" + std::to_string(fraction)).c_str(),
          [&command, fraction](benchmark::State& state) { Run(state, command, fraction); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1)
          ->UseManualTime();
  TableReporter table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  host.reset();
  return table.Failed() ? 1 : 0;
}
