// What the bench's commands share: the host, the score they run on, the direction of a run, and how a
// command is run and counted (CommandBench.cpp measures each row, BenchCommands.cpp and
// BenchMoreCommands.cpp say how each command is run).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/LargeScore.h"
#include "library/host/KivHostRecords.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Host.h"

namespace kivbench {

extern LargeScoreSize size;
extern std::unique_ptr<standin::Host> host;
extern standin::Document* score;
// +1 on a row's even runs, -1 on its odd ones: a command that changes music in one direction goes back the
// other way on the next run.
extern int16_t step;

using Action = std::function<void(const EREGION&)>;

// The records and frames a command's work must touch, counted from the region before each run (BenchFloor.h):
enum class Reads {
  kFrames,           // each staff measure's frame holder and each frame (its load and free)
  kSourceAndFrames,  // the same, and those of Ferry's source (the score's first four measures)
  kDocument,         // every frame holder and frame of the document
  kStaffMeasures,    // a record a staff measure
  kMeasures,         // a record a measure
  kMeasureRests,     // a record a measure (the rest that starts there) and its expression assignments read to
                     // their end (each, and the read that finds no more): what tells Hiatus's Refresh a rest
                     // or a single bar's number
  kRestSpan,         // the expression assignments of the region's measures, each, and the read that finds no
                     // more (the numbers a forced rest clears), and, when a measure follows the rest, each
                     // staff's record and clef at the rest's first measure and at that next one (4 a staff:
                     // what tells whether a clef change follows the rest), with the slots of the staff list
                     // of the rest's system and the read past its last (the staves looked at)
  kMeasureStacks,    // a record a measure, and the frame holder and frames of the region's first staff: what
                     // settles whether a stack holds music, or repeats the measure before it
  kStaffListStacks,  // a record a measure, the frame holder of the region's first staff there (a holder tells
                     // whether the staff measure holds music: no frame is loaded), and each staff list of the
                     // systems the region meets, its slots and the read past its last (the staves whose
                     // measures settle a stack): what settles Hiatus's stacks (SystemListsIn)
  kRenumbering,      // the host's one call that inserts or deletes measures, the score's last measure, and each
                     // of the five kinds of record that name measures read to their end (measure-number
                     // regions, bookmarks, backward, ending and text repeats: what the renumbering repairs)
  kSystems,          // a record a system the region meets
  kBaselineKinds,    // each of the seven kinds of a system's baseline read to its end (the read that finds no
                     // more): what tells a copy of baselines what its source holds (a target system is read
                     // only for a kind its source holds)
  kSystemLayouts,    // a record a system the region meets and one for each slot of its staff list
  kSystemStaves,     // a record a system the region meets and, in its staff list, the slot of each of the
                     // region's staves a resize must know (what tells whether the system holds it): at most
                     // its slots and the read past its last (SystemStavesIn)
  kSystemsFrom,      // the layouts Insert Systems carries over the host's renumbering: each system from the
                     // region's first on, its record and its staff list's slots (SystemLayoutsFrom)
  kSystemsAfter,     // the same for Delete Systems: each system after those it deletes (SystemLayoutsAfter),
                     // and the systems its deletion finds: those that hold the deleted measures' first and
                     // last, and the score's last system (SystemsFoundFor)
  kPagesAndSystems,  // a record each page that holds those systems, and each system those pages hold (what
                     // Vellum reads before it scales them)
  kPageTitles,       // those pages, and each title on a single one of them with its text block and raw text
                     // (3 records a title: what Courier Clear reads of a title it deletes)
  kPageTitlesOnto,   // the same, and the titles of as many pages after them with theirs (where Courier Paste
                     // lands the titles and looks for an equal one to reuse)
  kPageLayouts,      // those pages, their systems with their staves' slots, and their measures with their
                     // beat charts, multimeasure rests and staves' staff styles (PageLayoutsIn)
  kShapes,           // the smart-shape links of the region's measures (each read to its end) and each shape
                     // they name
  kStaves,           // which of the region's staves hold music there: each staff's place in the staff list,
                     // its frame holders up to the first that holds music, that frame (StavesWithMusicIn)
  kScrapbook,        // a record each that Keepsake's scrapbook holds, a staff's names three (each written once)
  kNumberRegions,    // a record each measure-number region of the document (what Tally's range modes walk)
  kStaffGroups,      // a record each staff group of the staff order, and the read that finds no more (what
                     // Split and Join Groups walk, whatever the region)
  kFromItems,        // the items at Omnibus Move's From point, the region's first measure: its expression
                     // assignments and its smart-shape links (each read to their end) and the shapes they name,
                     // the slots of the region's staff list and the read past its last (which staves an item
                     // stands on), and each staff of those shapes (its own time, asked once: ShapeStavesIn)
  kNone,             // nothing but what it writes (and a few records, whatever the region)
};

// The questions only the host answers, asked once an item of the region (BenchFloor.h: ItemsIn), that the
// command's work needs besides its reads:
enum class Questions {
  kNone,
  kTies,        // each entry's metrics (where its slurs end) and each note's tie (its beam group, its place)
  kGraceNotes,  // each grace note's metrics and those of the note it leads to
};

struct Command {
  const char* name;
  Action run;  // measured: its host calls, its time, and what it writes
  Reads reads = Reads::kFrames;
  // Not measured: once on the row's fresh score before its first run (over the whole score), and around
  // each run.
  std::function<void()> furnish = nullptr;
  Action before = nullptr;
  Action after = nullptr;
  int staves = 0;             // the region's staves, when not every staff of the score
  bool fiveBeatBars = false;  // on the score of five-beat bars (LargeScore.h)
  // The host moves the document's records and frames itself, in the one call that inserts or deletes
  // measures or systems: what changes isn't the plug-in's writes, and its floor is its reads alone.
  bool hostMoves = false;
  Questions questions = Questions::kNone;
  // A run leaves its measures changed one way, so that a later run over them would work on what it left
  // (Warble's grace notes turned into trill-to notes, Tether's ties set, Hiatus's forced rests made,
  // Omnibus's bars filled and ties added): each run after the first finds the row's score put back as it was
  // furnished (not counted or timed), as the first run found it, whose writes the floor counts.
  bool freshEachRun = false;
};

// The commands in the order of their rows.
const std::vector<Command>& Commands();

// The generated score put back (records, views and frames) as a row begins, without its furnishing.
void RestoreGenerated();

// The scripts for dialogs that the runs gave and no dialog played, forgotten (each run scripts its own).
void ForgetDialogScripts();

// The "Expressive Text" category (4), as a document has it, from which new marking categories are made.
void PutTallyCategory();

// The region of the whole score.
EREGION WholeScore();
// The measures Delete Measures and Delete Systems are given: the region, but over the whole score the last 8
// measures stay (the host keeps a score from losing every measure).
EREGION DeletedOf(const EREGION& region);

// A plug-in command as the user runs it: the region selected, the module's menu item chosen.
Action PlugInCommand(const char* module, uint16_t item, bool shift);
// A stored settings record of the plug-in (under Finale Plugin Prefs\<key>, value <name>).
void StoreSettings(const char* key, const char* name, const void* bytes, std::size_t size);
// The user's answer to an alert kept for good ("Dont Show Again Alert").
void AnswerForGood(const char* alert, uint8_t answer);
// The window a command opened, after its first tick: the user fills it in and presses its buttons in turn
// (a button no longer there is passed over).
void InWindow(uint16_t window, const std::function<void(standin::DialogUser&)>& fill,
              std::vector<int32_t> buttons = {IDOK, IDCANCEL});

}  // namespace kivbench
