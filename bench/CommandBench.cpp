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
//
//   kiv_bench [--staves N] [--measures N] [--layers 1|2] [--five-beat-bars] [Google Benchmark's options]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchMemory.h"
#include "bench/LargeScore.h"
#include "library/framework/Kiv.h"
#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/entries/KivRegion.h"
#include "library/host/KivEntryRecords.h"
#include "library/host/KivFrameRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "library/host/KivTag.h"
#include "platform/standin_module.h"
#include "plugins/vellum/VellumConfig.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Expressions.h"
#include "standin/host/Host.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"

extern "C" const KivStandinModuleInfo KivStandinModule;

namespace kivbench {
namespace {

LargeScoreSize size;
std::unique_ptr<standin::Host> host;
standin::Document* score = nullptr;

// The calls the stand-in counted so far.
uint64_t HostCalls() {
  return host->CallCount();
}

// The note change of a run: up one step on even runs, down on odd ones, so that repeated runs stay in range.
int16_t step = 1;

void RaiseNotes(EXENTRY& entry) {
  if (!(entry.flags & kEntryNote)) return;
  for (int16_t n = 0; n < entry.noteCount && n < 12; ++n)
    entry.notes[n].displacement = static_cast<int16_t>(entry.notes[n].displacement + step);
}

void RawWalk(const EREGION& region) {
  const int16_t layers = FX_GetMaxLayers();
  std::vector<uint16_t> frames(static_cast<std::size_t>(layers), 0);
  for (uint16_t measure = region.startMeas; measure <= region.endMeas; ++measure)
    for (uint16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
      // In the generated score slot n of the staff order is staff n.
      uint16_t key[3] = {slot, measure, 0};
      EDTGfhold2004 holder{};
      holder.frames = frames.data();
      uint32_t bytes = sizeof holder;
      if (!FX_LoadEData(KivTag("FGDS"), key, &holder, &bytes, kKivInterfaceVersion)) continue;
      for (int16_t layer = 0; layer < layers; ++layer) {
        if (frames[static_cast<std::size_t>(layer)] == 0) continue;
        auto* frame = static_cast<EXTGF2005a*>(FX_LoadTGF(0, slot, measure, static_cast<uint16_t>(layer), 1));
        if (!frame) continue;
        for (int16_t i = 0; i < frame->entryCount; ++i) RaiseNotes(frame->entries[i]);
        FX_SaveTGF(frame);
        FX_FreeTGF(frame);
      }
    }
}

void RegionWalk(const EREGION& eregion) {
  KivRegion region;
  region.Assign(&eregion);
  region.ForEachEntry([](KivEntryPtr& entry, int16_t& modified, const KivRegion&) -> int16_t {
    RaiseNotes(*entry.Entry());
    modified = 1;
    return 1;
  });
}

// A command that raises every note of its region through the document walk.
class RaiseEntries : public Kiv {
 public:
  RaiseEntries() : Kiv(nullptr, 0, 0) {}
  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  const char16_t* Name() override { return u"Bench"; }
  uint16_t ProcessEntry(EXTGF2005a*, EXENTRY* entry, uint16_t* modified, int16_t*, uint16_t) override {
    RaiseNotes(*entry);
    *modified = 1;
    return 1;
  }
};

void DocumentWalk(const EREGION& eregion) {
  EREGION region = eregion;
  RaiseEntries command;
  command.SetRegion(&region, &region);
  command.ProcessAllOpenDocuments(2, 0);
}

// A plug-in command as the user runs it: the region selected, the module's menu item chosen.
std::function<void(const EREGION&)> PlugInCommand(const char* module, uint16_t item, bool shift) {
  return [=](const EREGION& region) {
    static std::map<std::string, standin::PluginModule*> started;
    standin::PluginModule*& plugin = started[module];
    if (!plugin) plugin = host->Start(std::string(KIV_BUILD_DIR) + "/" + module);
    if (!plugin) {
      std::fprintf(stderr, "kiv_bench: %s could not be loaded\n", module);
      std::exit(1);
    }
    score->Select(region);
    host->TheUser().HoldShift(shift);
    host->InvokeItem(*plugin, item);
    host->TheUser().HoldShift(false);
  };
}

// Capo's settings for a run: chromatically a major third in the direction of the run's step, notes and chord
// symbols, written where Capo reads them before each run.
std::function<void(const EREGION&)> CapoMajorThirds() {
  const auto command = PlugInCommand("plugins/capo/capo.fxt", 0, true);
  return [command](const EREGION& region) {
    const uint16_t words[] = {28, static_cast<uint16_t>(2 * step), 0, 0, 0, 0, 0, 1, 0,
                              static_cast<uint16_t>(step < 0 ? 1 : 0), 0, 0, 1, 1};
    std::vector<uint8_t> record(sizeof words);
    std::memcpy(record.data(), words, sizeof words);
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Transpose", "VLCF22200", record);
    command(region);
  };
}

// Tether's settings for a run: every tie whatever its staff position, set over (even runs) or under (odd
// ones), no outer placement set, tie ends at system breaks processed; the rest as a fresh installation has
// it.
std::function<void(const EREGION&)> TetherDirections() {
  const auto command = PlugInCommand("plugins/tether/tether.fxt", 0, true);
  return [command](const EREGION& region) {
    uint16_t words[73] = {146, 1, 1, 1, 1, 1, 0, 1, static_cast<uint16_t>(step > 0 ? 2 : 3), 0, 3, 1, 1, 0, 0, 0, 1};
    const uint16_t tail[] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 12, static_cast<uint16_t>(-12), 24, 0,
                             2, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    std::memcpy(words + 41, tail, sizeof tail);
    std::vector<uint8_t> record(sizeof words);
    std::memcpy(record.data(), words, sizeof words);
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Tether", "VLCF20300", record);
    command(region);
  };
}

// Braid's settings for a run: layer 2 merged into layer 1 on even runs, back from layer 1 into layer 2 on odd
// ones, Merge Into Target, rebeamed.
std::function<void(const EREGION&)> BraidMerges() {
  const auto command = PlugInCommand("plugins/braid/braid.fxt", 0, true);
  return [command](const EREGION& region) {
    const uint16_t source = step < 0 ? 0 : 1;
    const uint16_t words[] = {12, source, static_cast<uint16_t>(1 - source), 0, 1, 0};
    std::vector<uint8_t> record(sizeof words);
    std::memcpy(record.data(), words, sizeof words);
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Braid", "VLCF22000", record);
    command(region);
  };
}

// Hiatus's Create with the rests of earlier runs deleted first, numbers drawn by the host: every measure
// stack of the region tested for what breaks a rest (its music on every staff, signatures, expressions).
std::function<void(const EREGION&)> HiatusCreate() {
  const auto command = PlugInCommand("plugins/hiatus/hiatus.fxt", 1, false);
  return [command](const EREGION& region) {
    const uint16_t words[26] = {52, 216, 28, 2, 9, 72, 0, 0, 0, 0, 36, 36, static_cast<uint16_t>(-36),
                                1,  72,  1,  0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> record(sizeof words);
    std::memcpy(record.data(), words, sizeof words);
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Hiatus", "VLCF21700", record);
    command(region);
  };
}

// Hiatus's Refresh over the rests that Hiatus Create's rows left (every measure of the score): each rest of the
// region tested again for what breaks it and made anew.
std::function<void(const EREGION&)> HiatusRefresh() {
  const auto create = HiatusCreate();  // its stored settings
  const auto refresh = PlugInCommand("plugins/hiatus/hiatus.fxt", 4, false);
  return [create, refresh](const EREGION& region) {
    static bool made = false;
    if (!made) create(region);  // the first run only, should the Create rows have been filtered out
    made = true;
    refresh(region);
  };
}

// Hiatus's Delete, each run after a Create of the same region (the pair is measured): the rests and their
// numbers found measure by measure and deleted.
std::function<void(const EREGION&)> HiatusCreateDelete() {
  const auto create = HiatusCreate();
  const auto remove = PlugInCommand("plugins/hiatus/hiatus.fxt", 3, false);
  return [create, remove](const EREGION& region) {
    create(region);
    remove(region);
  };
}

// Roster's Staff Set 3 from the staves that hold music in the region ("Use Active", stored before each run),
// the in-document store agreed to for good: the set's record and its staves written, the set shown.
std::function<void(const EREGION&)> RosterUseActive() {
  const auto command = PlugInCommand("plugins/roster/roster.fxt", 3, false);
  return [command](const EREGION& region) {
    std::vector<uint8_t> record(1062, 0);
    const auto word = [&record](std::size_t at, uint16_t value) {
      record[at] = static_cast<uint8_t>(value & 0xFF);
      record[at + 1] = static_cast<uint8_t>(value >> 8);
    };
    for (const auto& [at, value] : {std::pair<std::size_t, uint16_t>{0, 1062}, {2, 1062}, {1032, 3}, {1036, 18},
                                    {1038, 1}, {1060, 12}})
      word(at, value);
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Roster", "VLCF21600", record);
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert", "CKAT20054",
                                   {1, 0, 1, 0});
    command(region);
  };
}

// Contour's window on the region: the shapes collected and the first shown, then Close. The shapes are put
// into the score before its first run (no command before it reads them).
std::function<void(const EREGION&)> ContourWindow() {
  const auto command = PlugInCommand("plugins/contour/contour.fxt", 0, false);
  return [command](const EREGION& region) {
    static bool furnished = false;
    if (!furnished) {
      furnished = true;
      for (int measure = 1; measure + 3 <= size.measures; measure += 16) {
        EDTSmartShape hairpin{};
        hairpin.type = 3;
        hairpin.startStaff = hairpin.endStaff = 1;
        hairpin.startMeasure = hairpin.endMeasure = static_cast<int16_t>(measure);
        hairpin.end = 2048;
        standin::PutSmartShape(*score, hairpin);
        EDTSmartShape line = hairpin;
        line.type = 11;
        line.startStaff = line.endStaff = static_cast<int16_t>(size.staves);
        line.endMeasure = static_cast<int16_t>(measure + 2);
        standin::PutSmartShape(*score, line);
      }
    }
    command(region);
    host->Pump(100);
    if (host->Dialogs().IsOpen(21900)) host->Dialogs().Open(21900).Press(2);
  };
}

// Warble from its window: the region selected, the menu item chosen, OK after the window's first tick, then
// Close (which stores the links). Before its first run a quarter grace note is put before the first note of
// each staff measure's first layer (a copy of it), so that every run converts a grace note a frame.
std::function<void(const EREGION&)> WarbleFromItsWindow() {
  const auto command = PlugInCommand("plugins/warble/warble.fxt", 0, false);
  return [command](const EREGION& region) {
    static bool furnished = false;
    if (!furnished) {
      furnished = true;
      // The user agreed to the store's category for good.
      standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert", "CKAT20054",
                                     {1, 0, 1, 0});
      std::vector<std::pair<standin::FrameKey, std::vector<EXENTRY>>> graced;
      for (const auto& [key, frame] : score->Frames().All()) {
        if (key.layer != 0) continue;
        std::vector<EXENTRY> entries = frame.entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
          if (!(entries[i].flags & kEntryNote)) continue;
          EXENTRY grace = entries[i];
          grace.entryNumber = 0;
          grace.flags |= kEntryGrace;
          grace.duration = 1024;
          grace.actualDuration = 0;
          entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(i), grace);
          break;
        }
        graced.emplace_back(key, std::move(entries));
      }
      for (auto& [key, entries] : graced)
        score->Frames().Put(key, std::move(entries), score->Frames().Find(key)->number);
    }
    command(region);
    host->Pump(100);
    constexpr uint16_t kWindow = 22100;
    if (host->Dialogs().IsOpen(kWindow)) host->Dialogs().Open(kWindow).Press(IDOK);
    if (host->Dialogs().IsOpen(kWindow)) host->Dialogs().Open(kWindow).Press(IDCANCEL);
  };
}

// Tally's window with a stored record of the given fields (the window's defaults beside them): Go after the
// window's first tick, then Close.
void TallyFromItsWindow(const std::function<void(const EREGION&)>& command, const EREGION& region,
                        const std::vector<std::pair<std::size_t, int16_t>>& fields) {
  std::vector<uint8_t> record(324, 0);
  const auto put = [&record](std::size_t offset, int16_t value) {
    record[offset] = static_cast<uint8_t>(value & 0xFF);
    record[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
  };
  for (const auto& [offset, value] : std::vector<std::pair<std::size_t, int16_t>>{
           {2, 16}, {6, 1}, {8, 1}, {14, 36}, {16, 1}, {18, 1}, {20, 3}, {126, 1}})
    put(offset, value);
  for (const auto& [offset, value] : fields) put(offset, value);
  standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Tally", "VLCF20100", record);
  command(region);
  host->Pump(100);
  constexpr uint16_t kWindow = 20100;
  if (host->Dialogs().IsOpen(kWindow)) host->Dialogs().Open(kWindow).Press(IDOK);
  if (host->Dialogs().IsOpen(kWindow)) host->Dialogs().Open(kWindow).Press(IDCANCEL);
}

// Tally's Number Repeated Measures from its window (stored settings: runs longer than 2 counted from 1, on the
// top staff, all staves together or each staff on its own). Each run removes the counts of the run before over
// its region first.
std::function<void(const EREGION&)> TallyRepeats(bool separateStaves) {
  const auto command = PlugInCommand("plugins/tally/tally.fxt", 0, false);
  return [command, separateStaves](const EREGION& region) {
    // The category that "Meas Nums" is made from.
    if (!standin::AssembledCategory(score->Records(), 4))
      standin::PutCategory(*score, 4, {.type = 4, .name = u"Expressive Text"});
    TallyFromItsWindow(command, region, {{104, 4}, {118, 2}, {124, static_cast<int16_t>(separateStaves ? 1 : 0)}});
  };
}

// Tally's Create from its window with "Always Show Last" 32767 (every measure of the selection). Each run
// starts from a score without regions or separately placed numbers.
std::function<void(const EREGION&)> TallyShowLast() {
  const auto command = PlugInCommand("plugins/tally/tally.fxt", 0, false);
  return [command](const EREGION& region) {
    for (const uint32_t tag : {standin::tags::kNumberRegion, standin::tags::kSeparateNumber})
      for (const standin::RecordKey& key : score->Records().Keys(tag)) score->Records().Remove(tag, key);
    TallyFromItsWindow(command, region, {{34, 32767}, {104, 2}});
  };
}

// Ferry's window with its settings (tuplets, articulations, measure expressions and smart shapes), opened with
// the score's first four measures (every staff) selected as its source; then the region selected and the
// window's button pressed (1001 Paste, 1002 Clear), and Close.
std::function<void(const EREGION&)> FerryButton(int32_t button) {
  const auto command = PlugInCommand("plugins/ferry/ferry.fxt", 0, false);
  return [command, button](const EREGION& region) {
    uint16_t words[56] = {112};
    for (const int field : {8, 10, 20, 66}) words[field / 2] = 1;
    words[24 / 2] = 1;
    words[26 / 2] = 256;
    words[76 / 2] = 1;
    words[100 / 2] = 1;
    std::vector<uint8_t> record(sizeof words);
    std::memcpy(record.data(), words, sizeof words);
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Ferry", "VLCF20500", record);
    const EREGION source{0, 1, 1, 0, 0, static_cast<uint16_t>(size.staves), 4, 0x7FFFFFFF};
    command(source);
    constexpr uint16_t kWindow = 20500;
    if (!host->Dialogs().IsOpen(kWindow)) return;
    score->Select(region);
    host->Dialogs().Open(kWindow).Press(button);
    if (host->Dialogs().IsOpen(kWindow)) host->Dialogs().Open(kWindow).Press(IDCANCEL);
  };
}

// Stride spacing the region at once with the document's own values: the music-spacing and line preferences
// are put into the score before its first run.
std::function<void(const EREGION&)> StrideSpacing() {
  const auto command = PlugInCommand("plugins/stride/stride.fxt", 0, false);
  return [command](const EREGION& region) {
    static bool furnished = false;
    if (!furnished) {
      std::vector<uint8_t> spacing(38, 0);
      const int32_t values[] = {1024, 100, 15000};
      spacing[2] = 200;
      std::memcpy(spacing.data() + 12, values, sizeof values);
      score->Records().Put(KivTag("QOfp"), standin::RecordKey{0, -1, 0}, spacing);
      if (!score->Records().Find(KivTag("lOfp"), standin::RecordKey{0, -1, 0}))
        score->Records().Put(KivTag("lOfp"), standin::RecordKey{0, -1, 0}, std::vector<uint8_t>(34, 0));
      furnished = true;
    }
    const uint16_t words[8] = {16, 1, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> record(sizeof words);
    std::memcpy(record.data(), words, sizeof words);
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Stride", "VLCF21800", record);
    command(region);
  };
}

// Vellum over the pages of the region's measures: the page of each measure is found once in the score's
// layout; each run stores a page range and the systems' percent (90 % on even runs, back on odd ones), Go
// after the window's first tick, then Close.
std::function<void(const EREGION&)> VellumPages() {
  const auto command = PlugInCommand("plugins/vellum/vellum.fxt", 0, false);
  return [command](const EREGION& region) {
    static std::vector<int16_t> pageOf;  // by measure
    if (pageOf.empty()) {
      const standin::RecordStore& records = score->ViewRecords(0);
      std::map<int32_t, int16_t> pageOfSystem;  // first system -> page
      for (const standin::RecordKey& key : records.Keys(KivTag("SPOS"))) {
        const auto page = standin::ReadRecord<EDTPageSpec>(records, KivTag("SPOS"), key);
        if (page && static_cast<int16_t>(page->firstSystem) > 0) pageOfSystem[page->firstSystem] = key.cmper1;
      }
      pageOf.assign(static_cast<std::size_t>(size.measures) + 2, 1);
      for (const standin::RecordKey& key : records.Keys(KivTag("SSOS"))) {
        const auto system = standin::ReadRecord<EDTStaffSystemSpec2005>(records, KivTag("SSOS"), key);
        auto page = pageOfSystem.upper_bound(key.cmper1);
        if (!system || page == pageOfSystem.begin()) continue;
        --page;
        for (int32_t m = system->firstMeasure; m < system->endMeasure && m <= size.measures; ++m)
          if (m >= 1) pageOf[static_cast<std::size_t>(m)] = page->second;
      }
    }
    VellumConfig config{};
    config.pages = 4;
    config.rangeFirst = pageOf[region.startMeas];
    config.rangeLast = pageOf[region.endMeas];
    config.singleSided = 1;
    config.inner = 144;
    config.scaleSystems = 1;
    config.systemsPercentExact = step > 0 ? 90.0F : 100.0F / 0.9F;
    config.systemsPercent = static_cast<int16_t>(std::lround(config.systemsPercentExact));
    config.pagesPercentExact = 100.0F;
    config.pagesPercent = 100;
    std::vector<uint8_t> record(sizeof config);
    std::memcpy(record.data(), &config, sizeof config);
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Vellum", "VLCF21000", record);
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert", "CKAT21005",
                                   {1, 0, 6, 0});
    command(region);
    host->Pump(100);
    constexpr uint16_t kWindow = 21000;
    if (host->Dialogs().IsOpen(kWindow)) host->Dialogs().Open(kWindow).Press(IDOK);
    if (host->Dialogs().IsOpen(kWindow)) host->Dialogs().Open(kWindow).Press(IDCANCEL);
  };
}

struct Command {
  const char* name;
  std::function<void(const EREGION&)> run;
};

// Omnibus's Resize Selected Staves on the region: every staff of every system the region touches at 80 % on
// even runs and at full size on odd ones (the page-view question answered Yes for good), then Close.
std::function<void(const EREGION&)> OmnibusResize() {
  const auto command = PlugInCommand("plugins/omnibus/omnibus.fxt", 11, false);
  return [command](const EREGION& region) {
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert", "CKAT21427",
                                   {1, 0, 6, 0});
    command(region);
    host->Pump(100);
    if (!host->Dialogs().IsOpen(21405)) return;
    standin::DialogUser window = host->Dialogs().Open(21405);
    window.Type(1071, step > 0 ? "80" : "100");
    window.Press(1);
    window.Press(2);
  };
}

// Omnibus's Restore System Staff Layout over the region, from the score's layout cached before the first run.
std::function<void(const EREGION&)> OmnibusRestore() {
  const auto restore = PlugInCommand("plugins/omnibus/omnibus.fxt", 4, false);
  const auto cache = PlugInCommand("plugins/omnibus/omnibus.fxt", 3, false);
  return [restore, cache](const EREGION& region) {
    static bool cached = false;
    if (!cached) {
      cached = true;
      standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert",
                                     "CKAT21435", {1, 0, 1, 0});
      cache(region);
    }
    restore(region);
  };
}

// Omnibus's Find Articulation for articulation 999, which the score doesn't use: the search reads every staff
// measure of the document from the region's start round to it again, and tells that it found nothing.
std::function<void(const EREGION&)> OmnibusFind() {
  const auto command = PlugInCommand("plugins/omnibus/omnibus.fxt", 12, false);
  return [command](const EREGION& region) {
    host->TheUser().OnSelectionDialog([](standin::SelectionRequest& request) {
      const uint16_t definition = 999;
      std::memcpy(request.item, &definition, sizeof definition);
      return uint16_t{1};
    });
    command(region);
  };
}

// Omnibus's Position Rolled Chord Marks over the region. Before its first run every chord of each staff's
// first layer is given a rolled-chord mark (articulation definition 1, a wavy line drawn to its chord's
// height); before each run the marks of the region's measures are put back as they were made (a run flags
// the marks of the lower staves of a roll as stood for, and the next run would pass them over).
std::function<void(const EREGION&)> OmnibusRolledChords() {
  const auto command = PlugInCommand("plugins/omnibus/omnibus.fxt", 21, false);
  return [command](const EREGION& region) {
    constexpr uint32_t kArticulation = KivTag("MIde");
    static std::vector<std::vector<int32_t>> marked;  // the marked entries of each measure
    if (marked.empty()) {
      marked.resize(static_cast<std::size_t>(size.measures) + 1);
      EDTArticulationDefinition25_6 rolled{};
      rolled.mainChar = 0xE4A0;
      rolled.mainFont = 1;
      rolled.word6 = 24;
      rolled.word10 = 0x40;  // a rolled-chord mark
      standin::WriteRecord(score->Records(), KivTag("XI\4O"), standin::RecordKey{1, -1, 0}, rolled);
      std::vector<std::pair<standin::FrameKey, std::vector<EXENTRY>>> chords;
      for (const auto& [key, frame] : score->Frames().All()) {
        if (key.layer != 0) continue;
        std::vector<EXENTRY> entries = frame.entries;
        bool any = false;
        for (EXENTRY& entry : entries) {
          if (!(entry.flags & kEntryNote) || entry.noteCount < 2) continue;
          entry.flags |= kEntryArticulations;
          marked[key.measure].push_back(static_cast<int32_t>(entry.entryNumber));
          any = true;
        }
        if (any) chords.emplace_back(key, std::move(entries));
      }
      for (auto& [key, entries] : chords)
        score->Frames().Put(key, std::move(entries), score->Frames().Find(key)->number);
    }
    EDTArticulation25_6 mark{};
    mark.definition = 1;
    for (uint16_t measure = region.startMeas; measure <= region.endMeas; ++measure)
      for (const int32_t entry : marked[measure])
        standin::WriteRecord(score->Records(), kArticulation, standin::RecordKey{entry, -1, 0}, mark);
    command(region);
  };
}

// Omnibus's Position Page-Oriented Expressions over the region, its question about the whole layout (21414)
// answered for good as a user would.
std::function<void(const EREGION&)> OmnibusPageOriented() {
  const auto command = PlugInCommand("plugins/omnibus/omnibus.fxt", 8, false);
  return [command](const EREGION& region) {
    const std::vector<uint8_t> answer = {1, 0, 1, 0};
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert", "CKAT21414",
                                   answer);
    command(region);
  };
}

// Omnibus's Add Arpeggiated Ties (14) or Add "Laissez vibrer" Ties (15) over the region, the tie-like slurs
// of the runs before (types 0 and 1) taken out first with their links and centre shapes, from the stand-in's
// records (no host call): the host numbers a new shape after the highest, so runs that replaced their slurs
// would use up the 32,767 numbers however few shapes the score held.
std::function<void(const EREGION&)> OmnibusTies(uint16_t item) {
  const auto command = PlugInCommand("plugins/omnibus/omnibus.fxt", item, false);
  return [command](const EREGION& region) {
    standin::RecordStore& records = score->Records();
    std::set<int32_t> slurs;
    std::vector<standin::RecordKey> shapes;
    for (const standin::RecordKey& key : records.Keys(standin::tags::kSmartShape)) {
      const auto shape = standin::ReadRecord<EDTSmartShape>(records, standin::tags::kSmartShape, key);
      if (!shape || (shape->type != 0 && shape->type != 1)) continue;
      slurs.insert(key.cmper1);
      shapes.push_back(key);
    }
    if (!slurs.empty()) {
      // The last links of each measure first: nothing after them moves up.
      std::vector<standin::RecordKey> links = records.Keys(standin::tags::kSmartShapeLink);
      for (auto it = links.rbegin(); it != links.rend(); ++it) {
        const auto link = standin::ReadRecord<EDTSmartShapeMeas>(records, standin::tags::kSmartShapeLink, *it);
        if (link && slurs.count(link->shape)) records.Remove(standin::tags::kSmartShapeLink, *it);
      }
      for (const standin::RecordKey& key : records.Keys(standin::tags::kCentreShape))
        if (slurs.count(key.cmper1)) records.Remove(standin::tags::kCentreShape, key);
      for (const standin::RecordKey& key : shapes) records.Remove(standin::tags::kSmartShape, key);
    }
    command(region);
  };
}

// Records of the stand-in's store put back exactly as they were, with no host call: a bench function keeps
// those of some tags under some numbers before it furnishes a run, and puts them back after it.
class KeptRecords {
 public:
  explicit KeptRecords(standin::RecordStore& records) : records_(records) {}
  void Keep(uint32_t tag, int32_t cmper1) {
    Under& under = kept_.emplace_back(Under{tag, cmper1, {}});
    for (const auto& [key, bytes] : records_.Under(tag, cmper1)) under.records.emplace_back(key, *bytes);
  }
  void PutBack() {
    for (const Under& under : kept_) {
      for (const auto& [key, bytes] : records_.Under(under.tag, under.cmper1)) records_.Drop(under.tag, key);
      for (const auto& [key, bytes] : under.records) records_.Put(under.tag, key, bytes);
    }
  }

 private:
  struct Under {
    uint32_t tag;
    int32_t cmper1;
    std::vector<std::pair<standin::RecordKey, standin::Bytes>> records;
  };
  standin::RecordStore& records_;
  std::vector<Under> kept_;
};

// The window that a command opened, after its first tick: the user fills it in, presses Go, then Close.
void GoAndClose(uint16_t window, const std::function<void(standin::DialogUser&)>& fill) {
  host->Pump(100);
  if (!host->Dialogs().IsOpen(window)) return;
  standin::DialogUser user = host->Dialogs().Open(window);
  fill(user);
  user.Press(IDOK);
  user.Press(IDCANCEL);
}

// Omnibus's Move Expressions from its window. Before each run every staff of the region's first measure is
// given an expression at 1536 EDU and a hairpin from there to 1024 EDU of the next measure (into the
// stand-in's records, no host call); the user types the From point (that measure, 1536 EDU) and the To point
// (the next measure, 512 EDU), Go, Close: each expression is made in the next measure and the old one
// deleted, each hairpin's start moves there. Afterwards the two measures' records are put back as they were.
std::function<void(const EREGION&)> OmnibusMoveExpressions() {
  const auto command = PlugInCommand("plugins/omnibus/omnibus.fxt", 10, false);
  return [command](const EREGION& region) {
    constexpr int16_t kDefinition = 901;
    constexpr uint32_t kAssignment = KivTag("YDOS");
    standin::RecordStore& records = score->Records();
    if (!records.Find(standin::tags::kTextExpression, standin::RecordKey{kDefinition, -1, 0}))
      standin::PutTextExpression(*score, kDefinition, standin::TextExpression(0, 0), u"bench");
    const uint16_t from = region.startMeas;
    const auto next = static_cast<uint16_t>(from + 1);
    KeptRecords kept(records);
    for (const uint16_t measure : {from, next})
      for (const uint32_t tag : {kAssignment, standin::tags::kSmartShapeLink, standin::tags::kMeasure})
        kept.Keep(tag, measure);
    std::vector<int16_t> shapes;
    for (int16_t staff = 1; staff <= size.staves; ++staff) {
      standin::PutMeasureItem(*score, kAssignment, from,
                              standin::AssignmentRecord(standin::Assignment(kDefinition, staff, 1536)));
      EDTSmartShape hairpin{};
      hairpin.type = 3;
      hairpin.startStaff = hairpin.endStaff = staff;
      hairpin.startMeasure = static_cast<int16_t>(from);
      hairpin.start = 1536;
      hairpin.endMeasure = static_cast<int16_t>(next);
      hairpin.end = 1024;
      shapes.push_back(standin::PutSmartShape(*score, hairpin));
    }
    command(region);
    GoAndClose(21404, [from, next](standin::DialogUser& window) {
      window.Choose(1064, u"EDU");
      window.Choose(1065, u"EDU");
      window.Type(1062, std::to_string(from));
      window.Type(1066, "1536");
      window.Type(1063, std::to_string(next));
      window.Type(1067, "512");
    });
    kept.PutBack();
    for (const int16_t shape : shapes) records.Drop(standin::tags::kSmartShape, standin::RecordKey{shape, -1, 0});
  };
}

// Omnibus's Change Lyric Number from its window: verse 1 to chorus 1, with its baselines (Go, Close). Before
// each run verse 1 is given its text and a syllable on the first note of each staff measure's first layer
// in the region (into the stand-in's records, no host call): the command walks the document's verses, so
// its lyrics are the region's. Afterwards the chorus it made is taken out again.
std::function<void(const EREGION&)> OmnibusLyricNumber() {
  const auto command = PlugInCommand("plugins/omnibus/omnibus.fxt", 5, false);
  return [command](const EREGION& region) {
    constexpr uint32_t kVerseText = KivTag("evxt");
    constexpr uint32_t kVerses = KivTag("EvdS");
    constexpr uint32_t kChorusText = KivTag("hcxt");
    constexpr uint32_t kChoruses = KivTag("HcdS");
    standin::RecordStore& records = score->Records();
    records.Put(kVerseText, standin::KeyOf(kVerseText, {1}), standin::TextUnits(u"la la la la"));
    uint16_t syllable = 0;
    for (uint16_t measure = region.startMeas; measure <= region.endMeas; ++measure)
      for (uint16_t staff = region.startSlot; staff <= region.endSlot; ++staff) {
        const standin::Frame* frame = score->Frames().Find(standin::FrameKey{staff, measure, 0});
        if (!frame) continue;
        for (const EXENTRY& entry : frame->entries) {
          if (!(entry.flags & kEntryNote)) continue;
          EDTLyric2011 lyric{};
          lyric.lyric = 1;
          lyric.syllable = static_cast<uint16_t>(1 + syllable++ % 4);
          standin::WriteRecord(records, kVerses,
                               standin::KeyOf(kVerses, {static_cast<int32_t>(entry.entryNumber), 0}), lyric);
          break;
        }
      }
    command(region);
    GoAndClose(21401, [](standin::DialogUser& window) {
      window.Choose(1078, u"Verse");
      window.Type(1010, "1");
      window.Choose(1081, u"Chorus");
      window.Type(1011, "1");
    });
    for (const uint32_t tag : {kVerses, kChoruses, kVerseText, kChorusText})
      for (const standin::RecordKey& key : records.Keys(tag)) records.Drop(tag, key);
  };
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"raw walk", RawWalk},
      {"region walk", RegionWalk},
      {"document walk", DocumentWalk},
      {"Rafter", PlugInCommand("plugins/rafter/rafter.fxt", 0, false)},
      {"Rafter+Shift", PlugInCommand("plugins/rafter/rafter.fxt", 0, true)},
      {"Capo", CapoMajorThirds()},
      {"Tether", TetherDirections()},
      {"Hiatus Create", HiatusCreate()},
      {"Hiatus Refresh", HiatusRefresh()},
      {"Hiatus Create+Delete", HiatusCreateDelete()},
      {"Roster", RosterUseActive()},
      {"Contour", ContourWindow()},
      {"Braid", BraidMerges()},
      {"Stride", StrideSpacing()},
      {"Ferry Paste", FerryButton(1001)},
      {"Ferry Clear", FerryButton(1002)},
      {"Vellum", VellumPages()},
      {"Warble", WarbleFromItsWindow()},
      {"Omnibus Rolled", OmnibusRolledChords()},
      {"Omnibus Resize", OmnibusResize()},
      {"Omnibus Restore", OmnibusRestore()},
      {"Omnibus Find", OmnibusFind()},
      {"Omnibus Fill", PlugInCommand("plugins/omnibus/omnibus.fxt", 7, false)},
      {"Omnibus Page", OmnibusPageOriented()},
      {"Omnibus Arpeggio", OmnibusTies(14)},
      {"Omnibus LV", OmnibusTies(15)},
      {"Tally Repeats", TallyRepeats(false)},
      {"Tally Repeats/staff", TallyRepeats(true)},
      {"Tally Show Last", TallyShowLast()},
      {"Omnibus Move", OmnibusMoveExpressions()},
      {"Omnibus Lyric", OmnibusLyricNumber()},
  };
  return commands;
}

constexpr int kFractions[] = {8, 4, 2, 1};

void Run(benchmark::State& state, const Command& command, int fraction) {
  const int measures = size.measures / fraction;
  const int starts = size.measures - measures + 1;
  uint64_t calls = 0;
  int64_t runs = 0;
  ResetPeakHeap();
  for (auto _ : state) {
    // Rotate the region across the score (97 is prime to any count of starts below 97 x 97).
    const int start = 1 + static_cast<int>((runs * 97) % starts);
    const EREGION region{0, 1, static_cast<uint16_t>(start), 0, 0, static_cast<uint16_t>(size.staves),
                         static_cast<uint16_t>(start + measures - 1), 0x7FFFFFFF};
    step = (runs & 1) ? -1 : 1;
    const uint64_t before = HostCalls();
    command.run(region);
    calls += HostCalls() - before;
    ++runs;
  }
  const double frames = static_cast<double>(FramesIn(size, measures));
  state.counters["calls_per_frame"] = static_cast<double>(calls) / static_cast<double>(runs) / frames;
  state.counters["floor_per_frame"] = (double{1} * size.staves * measures + 3 * frames) / frames;
  state.counters["peak_mb"] = static_cast<double>(PeakHeapAboveReset()) / 1e6;
  state.counters["measures"] = measures;
  const std::vector<std::string> violations = host->TakeViolations();
  if (!violations.empty()) state.SkipWithError(violations.front().c_str());
}

// Collects the runs and prints the table at the end.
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
      rows_.push_back(row);
      std::fprintf(stderr, "  %s: %.2f ms\n", row.name.c_str(), row.ms);
    }
  }
  void Finalize() override {
    std::map<std::string, double> raw;  // the raw walk's time by size
    for (const Row& row : rows_)
      if (Command(row.name) == "raw walk") raw[Size(row.name)] = row.ms;
    std::printf("| command | region | frames | host calls / frame | / floor | time (ms) | / raw walk | slope |"
                " peak heap (MB) |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|\n");
    const Row* previous = nullptr;
    for (const Row& row : rows_) {
      const std::string command = Command(row.name);
      char slope[16] = "";
      if (previous && Command(previous->name) == command && previous->ms > 0 && row.measures != previous->measures)
        std::snprintf(slope, sizeof slope, "%.2f",
                      std::log(row.ms / previous->ms) / std::log(double(row.measures) / previous->measures));
      const double rawMs = raw.count(Size(row.name)) ? raw[Size(row.name)] : 0;
      std::printf("| %s | %s (%d) | %lld | %.2f | %.2f | %.2f | %.2f | %s | %.1f |\n", command.c_str(),
                  Size(row.name).c_str(), row.measures,
                  static_cast<long long>(FramesIn(size, row.measures)), row.calls, row.calls / row.floor,
                  row.ms, rawMs > 0 ? row.ms / rawMs : 0.0, slope, row.peak);
      previous = &row;
    }
  }
  bool Failed() const { return failed_; }

 private:
  struct Row {
    std::string name;
    double ms, calls, floor, peak;
    int measures;
  };
  static std::string Command(const std::string& name) { return name.substr(0, name.rfind('/')); }
  static std::string Size(const std::string& name) {
    const std::string fraction = name.substr(name.rfind('/') + 1);
    return fraction == "1" ? "whole" : "1/" + fraction;
  }
  std::vector<Row> rows_;
  bool failed_ = false;
};

// Takes the score's size from the command line (and leaves the rest to Google Benchmark).
void TakeSize(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const bool value = i + 1 < argc;
    if (value && std::strcmp(argv[i], "--staves") == 0)
      size.staves = std::atoi(argv[++i]);
    else if (value && std::strcmp(argv[i], "--measures") == 0)
      size.measures = std::atoi(argv[++i]);
    else if (value && std::strcmp(argv[i], "--layers") == 0)
      size.layers = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--five-beat-bars") == 0)
      size.fiveBeatBars = true;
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
  TakeSize(argc, argv);
  if (size.staves < 1 || size.staves > 50 || size.measures < 8 || size.measures > 800 || size.layers < 1 ||
      size.layers > 2) {
    std::fprintf(stderr, "kiv_bench: a score of 1 to 50 staves, 8 to 800 measures and 1 or 2 layers\n");
    return 2;
  }
  host = std::make_unique<standin::Host>();
  host->LogCalls(false);
  KivHostBinding::Forget();
  std::fprintf(stderr, "kiv_bench: a score of %d staves, %d measures, %d layers%s\n", size.staves, size.measures,
               size.layers, size.fiveBeatBars ? ", five-beat bars" : "");
  score = &BuildLargeScore(*host, size);
  for (const Command& command : Commands())
    for (int fraction : kFractions)
      benchmark::RegisterBenchmark((std::string(command.name) + "/" + std::to_string(fraction)).c_str(),
                                   [&command, fraction](benchmark::State& state) { Run(state, command, fraction); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  TableReporter table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  host.reset();
  return table.Failed() ? 1 : 0;
}
