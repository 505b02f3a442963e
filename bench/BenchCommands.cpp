// How each command of the bench is run (the table of rows in CommandBench.cpp's header says what each does).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchWorld.h"
#include "library/base/KivFx.h"
#include "library/base/KivRunDocument.h"
#include "library/framework/Kiv.h"
#include "library/host/KivEntryRecords.h"
#include "library/host/KivFrameRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "library/host/KivTag.h"
#include "library/regions/KivRegion.h"
#include "plugins/vellum/VellumConfig.h"
#include "standin/host/Expressions.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"

namespace kivbench {

EREGION WholeScore() {
  return EREGION{
      0, 1, 1, 0, 0, static_cast<uint16_t>(size.staves), static_cast<uint16_t>(size.measures), 0x7FFFFFFF};
}

Action PlugInCommand(const char* module, uint16_t item, bool shift) {
  // Started (and its start-up job run) before any row: no row counts a module's start.
  static std::map<std::string, standin::PluginModule*> started;
  standin::PluginModule*& plugin = started[module];
  if (!plugin) {
    plugin = host->Start(std::string(KIV_BUILD_DIR) + "/" + module);
    host->Pump(100);
  }
  if (!plugin) {
    std::fprintf(stderr, "kiv_bench: %s could not be loaded\n", module);
    std::exit(1);
  }
  return [plugin, shift, item](const EREGION& region) {
    score->Select(region);
    host->TheUser().HoldShift(shift);
    host->InvokeItem(*plugin, item);
    host->TheUser().HoldShift(false);
  };
}

void StoreSettings(const char* key, const char* name, const void* bytes, std::size_t size) {
  std::vector<uint8_t> record(size);
  std::memcpy(record.data(), bytes, size);
  standin::win::RegistrySetValue(std::string("Software\\VLM\\Finale Plugin Prefs\\") + key, name, record);
}

void AnswerForGood(const char* alert, uint8_t answer) {
  standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert", alert,
                                 {1, 0, answer, 0});
}

void InWindow(uint16_t window, const std::function<void(standin::DialogUser&)>& fill,
              std::vector<int32_t> buttons) {
  host->Pump(100);
  if (!host->Dialogs().IsOpen(window)) return;
  if (fill) {
    standin::DialogUser user = host->Dialogs().Open(window);
    fill(user);
  }
  // A button the window keeps disabled (nothing to work on in the region) is passed over.
  for (const int32_t button : buttons)
    if (host->Dialogs().IsOpen(window) && host->Dialogs().Open(window).IsEnabled(button))
      host->Dialogs().Open(window).Press(button);
}

namespace {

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

// The library's walks run as a command runs them: in a run of the library, as each entry point holds one.
void RegionWalk(const EREGION& eregion) {
  KivRunDocument run;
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
  KivRunDocument run;
  EREGION region = eregion;
  RaiseEntries command;
  command.SetRegion(&region, &region);
  command.ProcessAllOpenDocuments(2, 0);
}

// Capo's settings for a run: chromatically a major third in the direction of the run's step, notes and chord
// symbols.
Action CapoMajorThirds() {
  const auto command = PlugInCommand("plugins/capo/capo.fxt", 0, true);
  return [command](const EREGION& region) {
    const uint16_t words[] = {28, static_cast<uint16_t>(2 * step),         0, 0, 0, 0, 0, 1,
                              0,  static_cast<uint16_t>(step < 0 ? 1 : 0), 0, 0, 1, 1};
    StoreSettings("Transpose", "VLCF22200", words, sizeof words);
    command(region);
  };
}

// Tether's settings for a run: every tie whatever its staff position, set over (even runs) or under (odd
// ones), no outer placement set, tie ends at system breaks processed; the rest as a fresh installation has
// it.
Action TetherDirections() {
  const auto command = PlugInCommand("plugins/tether/tether.fxt", 0, true);
  return [command](const EREGION& region) {
    uint16_t words[73] = {146, 1, 1, 1, 1, 1, 0, 1, static_cast<uint16_t>(step > 0 ? 2 : 3),
                          0,   3, 1, 1, 0, 0, 0, 1};
    const uint16_t tail[] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 12, static_cast<uint16_t>(-12), 24, 0, 2,
                             0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    std::memcpy(words + 41, tail, sizeof tail);
    StoreSettings("Tether", "VLCF20300", words, sizeof words);
    command(region);
  };
}

// Braid's settings for a run: layer 2 merged into layer 1 on even runs, back from layer 1 into layer 2 on odd
// ones, Merge Into Target, rebeamed.
Action BraidMerges() {
  const auto command = PlugInCommand("plugins/braid/braid.fxt", 0, true);
  return [command](const EREGION& region) {
    const uint16_t source = step < 0 ? 0 : 1;
    const uint16_t words[] = {12, source, static_cast<uint16_t>(1 - source), 0, 1, 0};
    StoreSettings("Braid", "VLCF22000", words, sizeof words);
    command(region);
  };
}

// Hiatus's stored settings: the rests of earlier runs deleted first, numbers drawn by the host.
void StoreHiatusSettings() {
  const uint16_t words[26] = {52, 216, 28, 2, 9, 72, 0, 0, 0, 0, 36, 36, static_cast<uint16_t>(-36),
                              1,  72,  1,  0, 0, 0,  1, 0, 0, 0, 0,  0,  0};
  StoreSettings("Hiatus", "VLCF21700", words, sizeof words);
}

// One of Hiatus's commands (1 Create, 2 Force Create, 3 Delete, 4 Refresh) with its stored settings.
Action Hiatus(uint16_t item) {
  const auto command = PlugInCommand("plugins/hiatus/hiatus.fxt", item, false);
  return [command](const EREGION& region) {
    StoreHiatusSettings();
    command(region);
  };
}

// Hiatus's Create, then its Delete of the same region (the pair is measured).
Action HiatusCreateDelete() {
  const auto create = Hiatus(1);
  const auto remove = Hiatus(3);
  return [create, remove](const EREGION& region) {
    create(region);
    remove(region);
  };
}

// Roster's Staff Set 3 from the staves that hold music in the region ("Use Active", stored before each run),
// the in-document store agreed to for good: the set's record and its staves written, the set shown.
// Or Roster's Configure (item 0) from its dialog: "Use Active" clicked, OK.
Action RosterUseActive(uint16_t item = 3) {
  const auto command = PlugInCommand("plugins/roster/roster.fxt", item, false);
  return [command, item](const EREGION& region) {
    if (item == 0)
      host->TheUser().OnDialog(20700, [](standin::DialogUser& d) {
        d.Click(1003);
        d.Press(IDOK);
      });
    std::vector<uint8_t> record(1062, 0);
    const auto word = [&record](std::size_t at, uint16_t value) {
      record[at] = static_cast<uint8_t>(value & 0xFF);
      record[at + 1] = static_cast<uint8_t>(value >> 8);
    };
    for (const auto& [at, value] :
         {std::pair<std::size_t, uint16_t>{0, 1062}, {2, 1062}, {1032, 3}, {1036, 18}, {1038, 1}, {1060, 12}})
      word(at, value);
    StoreSettings("Roster", "VLCF21600", record.data(), record.size());
    AnswerForGood("CKAT20054", 1);
    command(region);
  };
}

// Roster's set 3 as the document's store keeps it: its staves from the selection ("Use Active"), shown at the
// zoom of slot 18.
void PutActiveSet() {
  constexpr int16_t kCategory = 40;
  constexpr int16_t kDefinition = 60;
  if (!score->Records().Find(standin::Tag("CM\3O"), {kCategory, -1, 0}))
    standin::PutCategory(*score, kCategory, {.type = 4, .name = u"Vel Plug-In Data"});
  // Its words 14, 0, 18, 1, 0, 0, 0, then "Active".
  const std::string text = "20700:3: 0E00000012000100000000000000416374697665";
  standin::PutText(*score, kDefinition, kDefinition, std::u16string(text.begin(), text.end()));
  standin::PutTextExpression(*score, kDefinition, standin::TextExpression(kDefinition, kCategory),
                             u"Data for Roster");
}

// Contour's window on the region: the shapes collected and the first shown, then Close.
Action ContourWindow() {
  const auto command = PlugInCommand("plugins/contour/contour.fxt", 0, false);
  return [command](const EREGION& region) {
    command(region);
    InWindow(21900, nullptr, {IDCANCEL});
  };
}

// A quarter grace note before the first note of each staff measure's first layer (a copy of it).
void PutGraceNotes() {
  AnswerForGood("CKAT20054", 1);  // the store's category, agreed to for good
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

// Warble from its window: OK after the window's first tick, then Close (which stores the links).
Action WarbleFromItsWindow() {
  const auto command = PlugInCommand("plugins/warble/warble.fxt", 0, false);
  return [command](const EREGION& region) {
    command(region);
    InWindow(22100, nullptr);
  };
}

// Tally's window with a stored record of the given fields (the window's defaults beside them): Go after the
// window's first tick, then Close.

// The category that Tally's "Meas Nums" is made from.

// The score's measure-number regions and separately placed numbers taken out (no host call).

// Ferry's window with its settings (tuplets, articulations, measure expressions and smart shapes), opened
// with the score's first four measures (every staff) selected as its source; then the region selected and the
// window's button pressed (1001 Paste, 1002 Clear), and Close.
Action FerryButton(int32_t button) {
  const auto command = PlugInCommand("plugins/ferry/ferry.fxt", 0, false);
  return [command, button](const EREGION& region) {
    uint16_t words[56] = {112};
    for (const int field : {8, 10, 20, 66}) words[field / 2] = 1;
    words[24 / 2] = 1;
    words[26 / 2] = 256;
    words[76 / 2] = 1;
    words[100 / 2] = 1;
    StoreSettings("Ferry", "VLCF20500", words, sizeof words);
    const EREGION source{0, 1, 1, 0, 0, static_cast<uint16_t>(size.staves), 4, 0x7FFFFFFF};
    command(source);
    constexpr uint16_t kWindow = 20500;
    if (!host->Dialogs().IsOpen(kWindow)) return;
    score->Select(region);
    host->Dialogs().Open(kWindow).Press(button);
    if (host->Dialogs().IsOpen(kWindow)) host->Dialogs().Open(kWindow).Press(IDCANCEL);
  };
}

// The music-spacing and line preferences Stride spaces with.
void PutSpacingPreferences() {
  std::vector<uint8_t> spacing(38, 0);
  const int32_t values[] = {1024, 100, 15000};
  spacing[2] = 200;
  std::memcpy(spacing.data() + 12, values, sizeof values);
  score->Records().Put(KivTag("QOfp"), standin::RecordKey{0, -1, 0}, spacing);
  if (!score->Records().Find(KivTag("lOfp"), standin::RecordKey{0, -1, 0}))
    score->Records().Put(KivTag("lOfp"), standin::RecordKey{0, -1, 0}, std::vector<uint8_t>(34, 0));
}

// Stride spacing the region at once ("Shift-Select Opens Dialog" stored).
Action StrideSpacing() {
  const auto command = PlugInCommand("plugins/stride/stride.fxt", 0, false);
  return [command](const EREGION& region) {
    const uint16_t words[8] = {16, 1, 0, 0, 0, 0, 0, 0};
    StoreSettings("Stride", "VLCF21800", words, sizeof words);
    command(region);
  };
}

// The page of each measure in the score's layout as built.
std::vector<int16_t> PageOfMeasures() {
  const standin::RecordStore& records = score->ViewRecords(0);
  std::map<int32_t, int16_t> pageOfSystem;  // first system -> page
  for (const standin::RecordKey& key : records.Keys(KivTag("SPOS"))) {
    const auto page = standin::ReadRecord<EDTPageSpec>(records, KivTag("SPOS"), key);
    if (page && static_cast<int16_t>(page->firstSystem) > 0) pageOfSystem[page->firstSystem] = key.cmper1;
  }
  std::vector<int16_t> pageOf(static_cast<std::size_t>(size.measures) + 2, 1);
  for (const standin::RecordKey& key : records.Keys(KivTag("SSOS"))) {
    const auto system = standin::ReadRecord<EDTStaffSystemSpec2005>(records, KivTag("SSOS"), key);
    auto page = pageOfSystem.upper_bound(key.cmper1);
    if (!system || page == pageOfSystem.begin()) continue;
    --page;
    for (int32_t m = system->firstMeasure; m < system->endMeasure && m <= size.measures; ++m)
      if (m >= 1) pageOf[static_cast<std::size_t>(m)] = page->second;
  }
  return pageOf;
}

// Vellum over the pages of the region's measures: each run stores a page range and the systems' percent (90 %
// on even runs, back on odd ones), Go after the window's first tick, then Close.
Action VellumPages() {
  const auto command = PlugInCommand("plugins/vellum/vellum.fxt", 0, false);
  return [command](const EREGION& region) {
    static std::vector<int16_t> pageOf;  // of the score as built, the same for every row
    if (pageOf.empty()) pageOf = PageOfMeasures();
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
    StoreSettings("Vellum", "VLCF21000", &config, sizeof config);
    AnswerForGood("CKAT21005", 6);
    command(region);
    InWindow(21000, nullptr);
  };
}

// Omnibus's Resize Selected Staves on the region: every staff of every system the region touches at 80 % on
// even runs and at full size on odd ones (the page-view question answered Yes for good), then Close.
Action OmnibusResize() {
  const auto command = PlugInCommand("plugins/omnibus/omnibus.fxt", 11, false);
  return [command](const EREGION& region) {
    AnswerForGood("CKAT21427", 6);
    command(region);
    InWindow(21405, [](standin::DialogUser& window) { window.Type(1071, step > 0 ? "80" : "100"); }, {1, 2});
  };
}

// Before Resize's odd runs (back to full size): the region's staves put at 80 % (not measured), so that each
// odd run takes back sizes as each even run gives them, whatever the region run before it.
void ResizedBeforeFullSize(const EREGION& region) {
  static const Action resize = OmnibusResize();
  if (step > 0) return;
  step = 1;
  resize(region);
  step = -1;
}

// Omnibus's Find Articulation for articulation 999, which the score doesn't use.
Action OmnibusFind() {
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

// Every chord of each staff's first layer flagged for a mark, and the rolled-chord mark's definition
// (articulation definition 1, a wavy line drawn to its chord's height); the marked entries by measure.
std::vector<std::vector<int32_t>>& RolledChords() {
  static std::vector<std::vector<int32_t>> marked;
  return marked;
}

void PutRolledChords() {
  std::vector<std::vector<int32_t>>& marked = RolledChords();
  marked.assign(static_cast<std::size_t>(size.measures) + 1, {});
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

// The marks of the region's measures put back as they were made (a run flags the marks of the lower staves of
// a roll as stood for, and the next run would pass them over).
void PutBackRolledMarks(const EREGION& region) {
  EDTArticulation25_6 mark{};
  mark.definition = 1;
  for (uint16_t measure = region.startMeas; measure <= region.endMeas; ++measure)
    for (const int32_t entry : RolledChords()[measure])
      standin::WriteRecord(score->Records(), KivTag("MIde"), standin::RecordKey{entry, -1, 0}, mark);
}

// The tie-like slurs (types 0 and 1) taken out with their links and centre shapes, from the stand-in's
// records (no host call): the host numbers a new shape after the highest, so runs that replaced their slurs
// would use up the 32,767 numbers however few shapes the score held.
void RemoveSlurs(const EREGION&) {
  standin::RecordStore& records = score->Records();
  std::set<int32_t> slurs;
  std::vector<standin::RecordKey> shapes;
  for (const standin::RecordKey& key : records.Keys(standin::tags::kSmartShape)) {
    const auto shape = standin::ReadRecord<EDTSmartShape>(records, standin::tags::kSmartShape, key);
    if (!shape || (shape->type != 0 && shape->type != 1)) continue;
    slurs.insert(key.cmper1);
    shapes.push_back(key);
  }
  if (slurs.empty()) return;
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

// Records of the stand-in's store put back exactly as they were, with no host call.
class KeptRecords {
 public:
  void Keep(uint32_t tag, int32_t cmper1) {
    Under& under = kept_.emplace_back(Under{tag, cmper1, {}});
    for (const auto& [key, bytes] : score->Records().Under(tag, cmper1))
      under.records.emplace_back(key, *bytes);
  }
  void PutBack() {
    standin::RecordStore& records = score->Records();
    for (const Under& under : kept_) {
      for (const auto& [key, bytes] : records.Under(under.tag, under.cmper1)) records.Drop(under.tag, key);
      for (const auto& [key, bytes] : under.records) records.Put(under.tag, key, bytes);
    }
    kept_.clear();
  }

 private:
  struct Under {
    uint32_t tag;
    int32_t cmper1;
    std::vector<std::pair<standin::RecordKey, standin::Bytes>> records;
  };
  std::vector<Under> kept_;
};

constexpr int16_t kMovedDefinition = 901;
constexpr uint32_t kAssignment = KivTag("YDOS");
KeptRecords movedMeasures;
std::vector<int16_t> movedShapes;

// Before Omnibus's Move Expressions: every staff of the region's first measure given an expression at 1536
// EDU and a hairpin from there to 1024 EDU of the next measure, the two measures' records kept.
void PutMovedItems(const EREGION& region) {
  standin::RecordStore& records = score->Records();
  if (!records.Find(standin::tags::kTextExpression, standin::RecordKey{kMovedDefinition, -1, 0}))
    standin::PutTextExpression(*score, kMovedDefinition, standin::TextExpression(0, 0), u"bench");
  const uint16_t from = region.startMeas;
  const auto next = static_cast<uint16_t>(from + 1);
  for (const uint16_t measure : {from, next})
    for (const uint32_t tag : {kAssignment, standin::tags::kSmartShapeLink, standin::tags::kMeasure})
      movedMeasures.Keep(tag, measure);
  movedShapes.clear();
  for (int16_t staff = 1; staff <= size.staves; ++staff) {
    standin::PutMeasureItem(*score, kAssignment, from,
                            standin::AssignmentRecord(standin::Assignment(kMovedDefinition, staff, 1536)));
    EDTSmartShape hairpin{};
    hairpin.type = 3;
    hairpin.startStaff = hairpin.endStaff = staff;
    hairpin.startMeasure = static_cast<int16_t>(from);
    hairpin.start = 1536;
    hairpin.endMeasure = static_cast<int16_t>(next);
    hairpin.end = 1024;
    movedShapes.push_back(standin::PutSmartShape(*score, hairpin));
  }
}

void PutBackMovedItems(const EREGION&) {
  movedMeasures.PutBack();
  for (const int16_t shape : movedShapes)
    score->Records().Drop(standin::tags::kSmartShape, standin::RecordKey{shape, -1, 0});
}

// Omnibus's Move Expressions from its window: the From point (the region's first measure, 1536 EDU) and the
// To point (the next measure, 512 EDU) typed, Go, Close.
Action OmnibusMoveExpressions() {
  const auto command = PlugInCommand("plugins/omnibus/omnibus.fxt", 10, false);
  return [command](const EREGION& region) {
    const uint16_t from = region.startMeas;
    const auto next = static_cast<uint16_t>(from + 1);
    command(region);
    InWindow(21404, [from, next](standin::DialogUser& window) {
      window.Choose(1064, u"EDU");
      window.Choose(1065, u"EDU");
      window.Type(1062, std::to_string(from));
      window.Type(1066, "1536");
      window.Type(1063, std::to_string(next));
      window.Type(1067, "512");
    });
  };
}

constexpr uint32_t kVerseText = KivTag("evxt");
constexpr uint32_t kVerses = KivTag("EvdS");
constexpr uint32_t kChorusText = KivTag("hcxt");
constexpr uint32_t kChoruses = KivTag("HcdS");

// Before Omnibus's Change Lyric Number: verse 1 given its text and a syllable on the first note of each staff
// measure's first layer in the region.
void PutVerse(const EREGION& region) {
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
}

void RemoveLyrics(const EREGION&) {
  standin::RecordStore& records = score->Records();
  for (const uint32_t tag : {kVerses, kChoruses, kVerseText, kChorusText})
    for (const standin::RecordKey& key : records.Keys(tag)) records.Drop(tag, key);
}

// Omnibus's Change Lyric Number from its window: verse 1 to chorus 1, with its baselines (Go, Close).
Action OmnibusLyricNumber() {
  const auto command = PlugInCommand("plugins/omnibus/omnibus.fxt", 5, false);
  return [command](const EREGION& region) {
    command(region);
    InWindow(21401, [](standin::DialogUser& window) {
      window.Choose(1078, u"Verse");
      window.Type(1010, "1");
      window.Choose(1081, u"Chorus");
      window.Type(1011, "1");
    });
  };
}

// An Omnibus command whose question is answered for good first.
Action OmnibusAnswered(uint16_t item, const char* alert, uint8_t answer) {
  const auto command = PlugInCommand("plugins/omnibus/omnibus.fxt", item, false);
  return [command, alert, answer](const EREGION& region) {
    AnswerForGood(alert, answer);
    command(region);
  };
}

}  // namespace

Action TallyFromItsWindow(std::vector<std::pair<std::size_t, int16_t>> fields,
                          std::function<void(standin::DialogUser&)> fill = nullptr) {
  const auto command = PlugInCommand("plugins/tally/tally.fxt", 0, false);
  return [command, fields, fill](const EREGION& region) {
    std::vector<uint8_t> record(324, 0);
    const auto put = [&record](std::size_t offset, int16_t value) {
      record[offset] = static_cast<uint8_t>(value & 0xFF);
      record[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    };
    for (const auto& [offset, value] : std::vector<std::pair<std::size_t, int16_t>>{
             {2, 16}, {6, 1}, {8, 1}, {14, 36}, {16, 1}, {18, 1}, {20, 3}, {126, 1}})
      put(offset, value);
    for (const auto& [offset, value] : fields) put(offset, value);
    StoreSettings("Tally", "VLCF20100", record.data(), record.size());
    command(region);
    InWindow(20100, fill);
  };
}

// The category that Tally's "Meas Nums" is made from.
void PutTallyCategory() {
  if (!standin::AssembledCategory(score->Records(), 4))
    standin::PutCategory(*score, 4, {.type = 4, .name = u"Expressive Text"});
}

// The score's measure-number regions and separately placed numbers taken out (no host call).
void RemoveNumberRegions(const EREGION&) {
  for (const uint32_t tag : {standin::tags::kNumberRegion, standin::tags::kSeparateNumber})
    for (const standin::RecordKey& key : score->Records().Keys(tag)) score->Records().Remove(tag, key);
}

// A hairpin on staff 1 and a line across 3 measures on the last staff every 16 measures.
void PutShapes() {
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

// The generated score put back as its row began (no host call).
void PutBackGenerated(const EREGION&) {
  RestoreGenerated();
}

std::vector<Command> MoreCommands();  // BenchMoreCommands.cpp

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = [] {
    const Action omnibusCache = OmnibusAnswered(3, "CKAT21435", 1);
    std::vector<Command> list = {
        {"raw walk", RawWalk},
        {"region walk", RegionWalk},
        {"document walk", DocumentWalk},
        {"Rafter", PlugInCommand("plugins/rafter/rafter.fxt", 0, false)},
        {"Rafter+Shift", PlugInCommand("plugins/rafter/rafter.fxt", 0, true)},
        {"Capo", CapoMajorThirds()},
        {"Tether", TetherDirections(), Reads::kFrames, nullptr, nullptr, nullptr, 0, false, false,
         Questions::kNone, true},
        {"Braid", BraidMerges()},
        {"Hiatus Create", Hiatus(1), Reads::kMeasureStacks},
        {"Hiatus Force Create", Hiatus(2), Reads::kRestSpan, nullptr, nullptr, nullptr, 0, false, false,
         Questions::kNone, true},
        {"Hiatus Refresh", Hiatus(4), Reads::kMeasureRests, [] { Hiatus(1)(WholeScore()); }},
        {"Hiatus Create+Delete", HiatusCreateDelete(), Reads::kStaffListStacks},
        {"Roster", RosterUseActive(), Reads::kStaves, PutActiveSet},
        {"Roster Configure", RosterUseActive(0), Reads::kStaves, PutActiveSet},
        {"Contour", ContourWindow(), Reads::kShapes, PutShapes},
        {"Stride", StrideSpacing(), Reads::kMeasures, PutSpacingPreferences},
        {"Ferry Paste", FerryButton(1001), Reads::kSourceAndFrames},
        {"Ferry Clear", FerryButton(1002)},
        {"Vellum", VellumPages(), Reads::kPagesAndSystems},
        {"Tally Repeats", TallyFromItsWindow({{104, 4}, {118, 2}, {124, 0}}), Reads::kMeasureStacks,
         PutTallyCategory},
        {"Tally Repeats/staff", TallyFromItsWindow({{104, 4}, {118, 2}, {124, 1}}), Reads::kFrames,
         PutTallyCategory},
        {"Tally Show Last", TallyFromItsWindow({{34, 32767}, {104, 2}}), Reads::kStaffMeasures, nullptr,
         RemoveNumberRegions},
        {"Omnibus Rolled", PlugInCommand("plugins/omnibus/omnibus.fxt", 21, false), Reads::kFrames,
         PutRolledChords, PutBackRolledMarks},
        {"Omnibus Resize", OmnibusResize(), Reads::kSystemStaves, nullptr, ResizedBeforeFullSize},
        {"Omnibus Restore", OmnibusAnswered(4, "CKAT21435", 1), Reads::kSystemLayouts,
         [omnibusCache] {
           // A layout is cached only in a document that has a file: the score is saved first.
           if (score->Path().empty()) score->SaveAs(u"C:\\Scores\\Large score.musx");
           omnibusCache(WholeScore());
         },
         OmnibusResize()},
        {"Omnibus Find", OmnibusFind(), Reads::kDocument},
        {"Omnibus Fill", PlugInCommand("plugins/omnibus/omnibus.fxt", 7, false), Reads::kFrames, nullptr,
         nullptr, nullptr, 0, true, false, Questions::kNone, true},
        {"Omnibus Page", OmnibusAnswered(8, "CKAT21414", 1), Reads::kMeasures},
        {"Omnibus Arpeggio", PlugInCommand("plugins/omnibus/omnibus.fxt", 14, false), Reads::kFrames, nullptr,
         RemoveSlurs, nullptr, 2, false, false, Questions::kTies, true},
        {"Omnibus LV", PlugInCommand("plugins/omnibus/omnibus.fxt", 15, false), Reads::kFrames, nullptr,
         RemoveSlurs, nullptr, 2, false, false, Questions::kTies, true},
        {"Omnibus Move", OmnibusMoveExpressions(), Reads::kFromItems, nullptr, PutMovedItems, PutBackMovedItems},
        {"Omnibus Lyric", OmnibusLyricNumber(), Reads::kStaffMeasures, nullptr, PutVerse, RemoveLyrics},
    };
    for (Command& command : MoreCommands()) list.push_back(std::move(command));
    list.push_back({"Warble", WarbleFromItsWindow(), Reads::kFrames, PutGraceNotes, nullptr, nullptr, 0,
                    false, false, Questions::kGraceNotes, true});
    return list;
  }();
  return commands;
}

}  // namespace kivbench
