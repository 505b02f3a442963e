// Walks over a large score: 30 staves x 400 measures of eight eighths each (96,000 entries), over the first
// 100 and all 400 measures (the cost grows with the region):
//   ForEachEntryRead       the region walk over every entry, changing nothing
//   ForEachEntryChange     the region walk raising every note (every frame saved)
//   ProcessDocumentMode2   the run sequence's document walk over entries (one undoable edit, every frame
//   saved)
// Each counts the entries it visited (items per second). The host's log of calls is emptied between runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "library/base/KivHostBinding.h"
#include "library/entries/KivRegion.h"
#include "library/framework/Kiv.h"
#include "platform/standin_module.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/windows/StandinWin.h"

extern "C" const KivStandinModuleInfo KivStandinModule;

namespace {

constexpr int kStaves = 30;
constexpr int kMeasures = 400;

// One host with the large score, made once for all benchmarks (and gone before the program ends).
std::unique_ptr<standin::Host> host;

standin::Host& Scored() {
  if (!host) {
    host = std::make_unique<standin::Host>();
    KivHostBinding::Forget();
    standin::Score score;
    score.Staves(kStaves).Measures(kMeasures).Time(4, 4);
    for (int staff = 1; staff <= kStaves; ++staff)
      for (int measure = 1; measure <= kMeasures; ++measure) score.Music(staff, measure, "8 8 8 8 8 8 8 8");
    score.Build(*host);
  }
  return *host;
}

// Every staff of the score's first measures.
EREGION Measures(int64_t measures) {
  return EREGION{0, 1, 1, 0, 0, kStaves, static_cast<uint16_t>(measures), 0x7FFFFFFF};
}

void ForgetCalls(benchmark::State& state) {
  state.PauseTiming();
  host->ClearCalls();
  state.ResumeTiming();
}

void RegionWalk(benchmark::State& state, bool change) {
  Scored();
  const EREGION measures = Measures(state.range(0));
  KivRegion region;
  region.Assign(&measures);
  int64_t visited = 0;
  for (auto _ : state) {
    ForgetCalls(state);
    region.ForEachEntry([&](KivEntryPtr& entry, int16_t& modified, const KivRegion&) -> int16_t {
      ++visited;
      if (change) {
        ++entry.Entry()->notes[0].displacement;
        modified = 1;
      }
      return 1;
    });
  }
  state.SetItemsProcessed(visited);
}

void BM_ForEachEntryRead(benchmark::State& state) {
  RegionWalk(state, false);
}
void BM_ForEachEntryChange(benchmark::State& state) {
  RegionWalk(state, true);
}

// A command that raises every note of the region through the document walk.
class RaiseEntries : public Kiv {
 public:
  RaiseEntries() : Kiv(nullptr, 0, 0) {}
  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  const char16_t* Name() override { return u"Bench"; }
  uint16_t ProcessEntry(EXTGF2005a*, EXENTRY* entry, uint16_t* modified, int16_t*, uint16_t) override {
    ++visited;
    ++entry->notes[0].displacement;
    *modified = 1;
    return 1;
  }
  int64_t visited = 0;
};

void BM_ProcessDocumentMode2(benchmark::State& state) {
  Scored();
  EREGION measures = Measures(state.range(0));
  int64_t visited = 0;
  for (auto _ : state) {
    ForgetCalls(state);
    RaiseEntries command;
    command.SetRegion(nullptr, &measures);
    command.ProcessAllOpenDocuments(2, 0);
    visited += command.visited;
  }
  state.SetItemsProcessed(visited);
}

}  // namespace

BENCHMARK(BM_ForEachEntryRead)->Arg(100)->Arg(kMeasures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForEachEntryChange)->Arg(100)->Arg(kMeasures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessDocumentMode2)->Arg(100)->Arg(kMeasures)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (!standin::win::AttachProgramModule(KivStandinModule, u"/opt/kiv/kiv_bench.fxt")) {
    std::fprintf(stderr, "kiv_bench: the program's resources could not be read\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  host.reset();
  return 0;
}
