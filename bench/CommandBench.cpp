// The plug-in commands and the library's walks over a large generated score (LargeScore.h), each over 1/8,
// 1/4, 1/2 and the whole of the score's measures (every staff), beside the raw walk over the same region:
// every frame loaded, saved and freed through the host calls alone, after one frame-holder read per staff
// and measure. That walk's host calls are the floor of any walk that changes every frame. Regions of the
// smaller sizes rotate across the score from one run to the next.
//
//   raw walk        the floor, through FX_LoadEData, FX_LoadTGF, FX_SaveTGF and FX_FreeTGF alone
//   region walk     KivRegion::ForEachEntry raising every note (every frame saved)
//   document walk   Kiv::ProcessAllOpenDocuments in mode 2 raising every note, in one undoable edit
//   Rafter          Rafter's command through its module's entry points, on the region as the selection
//   Rafter+Shift    the same with Shift held
//   Capo            Capo's command run without its window (Shift), chromatically by a major third (up on even
//                   runs, down on odd ones), notes and chord symbols
//   Tether          Tether's command run without its window (Shift): every tie of the region set over on even
//                   runs and under on odd ones, with the tie ends at system breaks processed
//   Contour         Contour's window opened on the region (its list of the region's smart shapes collected,
//                   the first shown) and closed; the score holds a hairpin on staff 1 every 16 measures and a
//                   line across 3 measures on the last staff every 16
//   Braid           Braid's merge run without its window (Shift): layer 2 into layer 1 on even runs, layer 1
//                   into layer 2 on odd ones (the music goes back to where it came from), rebeamed
//   Warble          Warble's window: OK with its defaults over a score given a quarter grace note before the
//                   first note of each staff measure (runs last: the grace notes stay), then Close
//   Hiatus Create   Hiatus's Create with stored settings that delete the rests of the region before making
//                   them again, numbers drawn by the host
//   Hiatus Refresh  Hiatus's Refresh of the rests Hiatus Create left over the region
//   Hiatus Create+Delete  Hiatus's Create, then its Delete of the same region (the pair measured)
//   Roster          Roster's Staff Set 3 with "Use Active" stored: each staff of the score tested for music in
//                   the region measure by measure until one holds some, and the set written again
//   Omnibus Rolled  Omnibus's Position Rolled Chord Marks over the region: every chord of each staff's first
//                   layer carries a rolled-chord mark, put back as it was made before each run (into the
//                   stand-in's records, no host call), so that every run positions the same marks
//   Omnibus Resize  Omnibus's Resize Selected Staves window: the region's staves at 80 % and back, Go, Close
//   Omnibus Restore Omnibus's Restore System Staff Layout over the region, the score's layout cached once
//   Omnibus Find    Omnibus's Find Articulation from the region's start for an articulation the score doesn't
//                   use: every cell of the document read once, round to the start ("not found")
//   Omnibus Fill    Omnibus's Fill 5-Beat Bars Quintel Style over the region: on the score of five-beat bars
//                   (--five-beat-bars) every lone whole note becomes a double-dotted note in a 7:5 tuplet,
//                   its dots and accidental moved (a run again over rewritten bars moves them again); on the
//                   generated 4/4 score it finds nothing to do
//   Omnibus Page    Omnibus's Position Page-Oriented Expressions over the region's measure stacks (the score
//                   has no such expressions: each measure's assignments looked at)
//   Omnibus Arpeggio  Omnibus's Add Arpeggiated Ties over the region: each note joined to its pitch in the
//                   next entry, the slurs of the runs before taken out first (every run makes its slurs anew)
//   Omnibus LV      Omnibus's Add "Laissez vibrer" Ties over the region: a slur from every untied note, the
//                   same way (a score holds at most 32,767 smart shapes: from half of the default score on
//                   the slurs don't fit, the run stops with the host's refusal and is undone; --staves 2)
//   Tally Repeats   Tally's Number Repeated Measures from its window, all staves together (the counts of the
//                   run before removed first); /staff: each staff on its own
//   Tally Show Last Tally's Create from its window with "Always Show Last" as long as the region: a region made
//                   over it, its number forced onto every staff of every measure (the regions and numbers of
//                   the run before removed first, in the stand-in's records)
//   Omnibus Move    Omnibus's Move Expressions window: the expression and the hairpin that each staff of the
//                   region's first measure is given at 1536 EDU moved to 512 EDU of the next measure, Go,
//                   Close (the records of the two measures put back afterwards)
//   Omnibus Lyric   Omnibus's Change Lyric Number window: verse 1, a syllable on the first note of each staff
//                   measure's first layer in the region, moved to chorus 1 with its baselines, Go, Close (the
//                   chorus taken out afterwards)
//   Stride          Stride's spacing at once ("Shift-Select Opens Dialog" stored): every measure stack of the
//                   region looked at for its option set and markers, then the host's note spacing, in runs
//                   (the base list holds no sets: one run)
//   Ferry Paste     Ferry's window opened with the score's first four measures (every staff) as its source,
//                   the region selected and Paste (tuplets, articulations, measure expressions and smart
//                   shapes), then Close
//   Ferry Clear     Ferry's window: the region's tuplets, articulations, expressions and smart shapes cleared
//   Vellum          Vellum's window over the pages that hold the region's measures ("Page Range" stored): the
//                   music shifted into the pages with its systems (and the pages' texts) at 90 % on even runs
//                   and back on odd ones, Go, then Close
// A later plug-in's command joins with one line in Commands() (its module and menu item).
//
// The program prints one table: per command and region size the host calls per frame that the stand-in
// counted and their ratio to the floor, the time per run, its ratio to the raw walk's, the slope of time
// against size from the size before (log-log), and the most heap the run used beyond the score's.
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
int maxRuns = 64;
double minSeconds = 0.3;

int64_t Reads(const Command& command, const EREGION& region) {
  const int64_t staves = region.endSlot - region.startSlot + 1;
  const int64_t measures = region.endMeas - region.startMeas + 1;
  const auto frames = [](const EREGION& cells) {
    return int64_t{cells.endSlot - cells.startSlot + 1} * (cells.endMeas - cells.startMeas + 1) +
           2 * FramesIn(*score, cells);
  };
  switch (command.reads) {
    case Reads::kFrames:
      return frames(region);
    case Reads::kSourceAndFrames:
      return frames(region) + frames(EREGION{0, 1, 1, 0, 0, static_cast<uint16_t>(size.staves), 4, 0x7FFFFFFF});
    case Reads::kDocument:
      return frames(WholeScore());
    case Reads::kStaffMeasures:
      return staves * measures;
    case Reads::kMeasures:
      return measures;
    case Reads::kSystems:
      return SystemsIn(*score, region);
    case Reads::kPages:
      return PagesIn(*score, region);
    case Reads::kShapes:
      return ShapesIn(*score, region);
    case Reads::kNone:
      return 0;
  }
  return 0;
}

}  // namespace

void RestoreGenerated() {
  score->Restore(*generated);
}

namespace {

// A row on a score of its own: the generated score put back, then furnished for the command.
void FreshScore(const Command& command) {
  score->Restore(command.fiveBeatBars ? *generatedFiveBeat : *generated);
  score->Select(std::nullopt);
  if (command.furnish) command.furnish();
  host->TakeViolations();
}

// The region of a row's run: `measures` measures of the command's staves, starting at a measure that moves
// across the score from run to run (97 is prime to any count of starts below 97 x 97).
EREGION RegionOfRun(const Command& command, int measures, int64_t run) {
  const int starts = size.measures - measures + 1;
  const int start = 1 + static_cast<int>((run * 97) % starts);
  const int staves = command.staves > 0 ? std::min(command.staves, size.staves) : size.staves;
  return EREGION{0, 1, static_cast<uint16_t>(start), 0, 0, static_cast<uint16_t>(staves),
                 static_cast<uint16_t>(start + measures - 1), 0x7FFFFFFF};
}

void Run(benchmark::State& state, const Command& command, int fraction) {
  FreshScore(command);
  const int measures = size.measures / fraction;
  using Clock = std::chrono::steady_clock;
  double seconds = 0;
  uint64_t calls = 0;
  int64_t runs = 0, frames = 0, reads = 0, writes = 0, counted = 0, peak = 0;
  for (auto _ : state) {
    // Runs until the row has taken its time and made its runs: every row's region moves and alternates.
    while (runs < minRuns || (seconds < minSeconds && runs < maxRuns)) {
      const EREGION region = RegionOfRun(command, measures, runs);
      step = (runs & 1) ? -1 : 1;
      if (command.before) command.before(region);
      frames += FramesIn(*score, region);
      reads += Reads(command, region);
      // What the run writes is counted on the row's first run (a copy of the document and its comparison
      // cost about as much as the run of a slow command over the whole score).
      std::optional<standin::Document::Snapshot> before;
      if (counted < 1) before = score->TakeSnapshot();
      ResetPeakHeap();
      const uint64_t callsBefore = host->CallCount();
      const Clock::time_point start = Clock::now();
      command.run(region);
      seconds += std::chrono::duration<double>(Clock::now() - start).count();
      calls += host->CallCount() - callsBefore;
      peak = std::max(peak, PeakHeapAboveReset());
      if (before) {
        writes += Writes(*before, *score);
        ++counted;
      }
      if (command.after) command.after(region);
      ++runs;
    }
    state.SetIterationTime(seconds / static_cast<double>(runs));
  }
  const double perRun = 1.0 / static_cast<double>(runs);
  const double framesPerRun = std::max(1.0, static_cast<double>(frames) * perRun);
  const double floorPerRun = static_cast<double>(reads) * perRun + static_cast<double>(writes) / std::max<int64_t>(counted, 1);
  state.counters["calls_per_frame"] = static_cast<double>(calls) * perRun / framesPerRun;
  state.counters["floor_per_frame"] = floorPerRun / framesPerRun;
  state.counters["peak_mb"] = static_cast<double>(peak) / 1e6;
  state.counters["measures"] = measures;
  state.counters["frames"] = framesPerRun;
  state.counters["runs"] = static_cast<double>(runs);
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
      std::fprintf(stderr, "  %s: %.2f ms, %d runs\n", row.name.c_str(), row.ms, row.runs);
    }
  }
  void Finalize() override {
    std::map<std::string, double> raw;  // the raw walk's time by size
    for (const Row& row : rows_)
      if (Command(row.name) == "raw walk") raw[Size(row.name)] = row.ms;
    std::printf("| command | region | frames | runs | host calls / frame | floor / frame | / floor | time (ms) |"
                " / raw walk | slope | peak heap (MB) |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    const Row* previous = nullptr;
    for (const Row& row : rows_) {
      const std::string command = Command(row.name);
      char slope[16] = "";
      if (previous && Command(previous->name) == command && previous->ms > 0 && row.measures != previous->measures)
        std::snprintf(slope, sizeof slope, "%.2f",
                      std::log(row.ms / previous->ms) / std::log(double(row.measures) / previous->measures));
      const double rawMs = raw.count(Size(row.name)) ? raw[Size(row.name)] : 0;
      char ratio[16] = "-";  // no floor: the run wrote nothing and had nothing to read
      if (row.floor > 0) std::snprintf(ratio, sizeof ratio, "%.2f", row.calls / row.floor);
      std::printf("| %s | %s (%d) | %.0f | %d | %.2f | %.2f | %s | %.2f | %.2f | %s | %.1f |\n", command.c_str(),
                  Size(row.name).c_str(), row.measures, row.frames, row.runs, row.calls, row.floor, ratio, row.ms,
                  rawMs > 0 ? row.ms / rawMs : 0.0, slope, row.peak);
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
    std::fprintf(stderr,
                 "kiv_bench: a score of 2 to 50 staves, 8 to 800 measures and 1 or 2 layers, at least 2 runs a row\n");
    return 2;
  }
  host = std::make_unique<standin::Host>();
  host->LogCalls(false);
  KivHostBinding::Forget();
  std::fprintf(stderr, "kiv_bench: a score of %d staves, %d measures, %d layers\n", size.staves, size.measures,
               size.layers);
  LargeScoreSize fiveBeat = size;
  fiveBeat.fiveBeatBars = true;
  standin::Document& other = BuildLargeScore(*host, fiveBeat);
  generatedFiveBeat = other.TakeSnapshot();
  host->CloseDocument(other.Id());
  score = &BuildLargeScore(*host, size);
  generated = score->TakeSnapshot();
  for (const Command& command : Commands())
    for (int fraction : {8, 4, 2, 1})
      benchmark::RegisterBenchmark((std::string(command.name) + "/" + std::to_string(fraction)).c_str(),
                                   [&command, fraction](benchmark::State& state) { Run(state, command, fraction); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1)
          ->UseManualTime();
  benchmark::Initialize(&argc, argv);
  TableReporter table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  host.reset();
  return table.Failed() ? 1 : 0;
}
