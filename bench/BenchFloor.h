// What a command's own floor of host calls is counted from: the records and frames its work must touch, each
// read once, every record and frame it writes, and the questions only the host can answer about an item
// (an entry's metrics, a tie's beam group and placement), each asked once an item.
//
// Reads are counted from the region on the document as it stands before a run (a frame costs two calls,
// its load and its free; a frame holder, a measure, a system or any other record one). Writes are counted
// from the document itself: the records (the score's, the parts' versions and the views') and the frames
// that differ after the run from before it and that a write call of the run named (the host's record of
// who wrote, Host::WrittenByCalls), each one call, whatever the calls the command made for it (a record
// written twice counts once; one made and deleted again in the run not at all). What the host changed
// itself in answer to a call (the frames a rebeam changed, the measures a spacing command spaced, the
// records of a list that moved up after one taken out) is no write of the run's; but a record taken out of
// a list that a write call of the run named is the run's delete (the host closes the list up after each, so
// that a run that empties a list names its first key each time).
#pragma once

#include <cstdint>

#include "library/host/KivHostRecords.h"
#include "standin/host/Document.h"
#include "standin/host/Host.h"
#include "standin/host/HostDialogs.h"

namespace kivbench {

// The frames (staff, measure, layer cells with entries) of the region's staves and measures (slot n of the
// generated score's order is staff n).
int64_t FramesIn(const standin::Document& document, const EREGION& region);
// The staff systems of the score whose measures meet the region's.
int64_t SystemsIn(const standin::Document& document, const EREGION& region);
// The same systems with their staff lists: 1 for each system and 1 for each entry of its list (its slot).
int64_t SystemLayoutsIn(const standin::Document& document, const EREGION& region);
// The same systems, each with what tells which of the region's staves its staff list holds, where a resize
// of them must know it: 1 for the system and 1 for each such staff (its slot there), but no more than the
// list's slots and the read past its last (the whole list read tells every staff's). A resize to a size of
// their own must know it for every staff; one back to full size (`toFullSize`) only for a staff that has a
// size of its own in a system marked as holding some.
int64_t SystemStavesIn(const standin::Document& document, const EREGION& region, bool toFullSize);
// The systems a deletion of systems finds before the host's renumbering: the one that holds measure `first`,
// the one that holds measure `last`, and the score's last system (each once).
int64_t SystemsFoundFor(const standin::Document& document, int32_t first, int32_t last);
// The layouts a command carries across the host's renumbering of the systems: each system from the one that
// holds measure `from` to the last system of the score, 1 for its record and 1 for each entry of its staff
// list (its slot).
int64_t SystemLayoutsFrom(const standin::Document& document, int32_t from);
// The same for the systems after the one that holds measure `measure`.
int64_t SystemLayoutsAfter(const standin::Document& document, int32_t measure);
// The pages that hold those systems.
int64_t PagesIn(const standin::Document& document, const EREGION& region);
// Those pages and the systems they hold (each read before it is scaled).
int64_t PagesAndTheirSystems(const standin::Document& document, const EREGION& region);
// The titles on single pages first..last of the score (page texts keyed by their page), 3 records each: the
// title, its text block and its raw text.
int64_t PageTitlesOn(const standin::Document& document, int32_t first, int32_t last);
// The records a copy of those pages' layouts touches: each page, its systems with their staff lists' slots,
// and its measures with their beat charts, multimeasure rests and their staves' staff styles.
int64_t PageLayoutsIn(const standin::Document& document, const EREGION& region);
// The system that holds a measure of the score, and the page that holds that system (0: none).
int16_t SystemOf(const standin::Document& document, int32_t measure);
int16_t PageOf(const standin::Document& document, int32_t measure);
// The document's records that a paste of a scrapbook of Keepsake's (its stored items of slot 0) touches:
// one for each record it holds, but three for a staff's names (the staff and its two name positions).
int64_t ScrapbookRecords();
// The staff groups of the document's staff order (list 0).
int64_t StaffGroups(const standin::Document& document);
// The measure-number regions the document holds.
int64_t NumberRegions(const standin::Document& document);
// The smart-shape links of the region's measures read to their end (each link, and in each measure the read
// that finds no more), and the shapes they name (each once).
int64_t ShapesIn(const standin::Document& document, const EREGION& region);
// The staves of the smart shapes that the region's measures' links name (each staff once: the staff's own
// time, which only the host tells, asked once where a shape ends in it).
int64_t ShapeStavesIn(const standin::Document& document, const EREGION& region);
// The expression assignments of a measure read to their end (each, and the read that finds no more).
int64_t AssignmentsIn(const standin::Document& document, int32_t measure);
// The records that name measures, which an insert or delete of measures repairs: the measure-number regions,
// bookmarks, and backward, ending and text repeats of the document.
int64_t MeasureNamingRecords(const standin::Document& document);
// What tells which of the region's staves hold music there: each staff's entry in the staff list (its
// place), and its staff measures' frame holders up to the first that holds music, with that frame (its
// load and free).
int64_t StavesWithMusicIn(const standin::Document& document, const EREGION& region);
// The items of the region's frames that the host alone answers questions about: the entries that hold notes
// (their metrics), their notes (a tie's beam group and placement) and the grace notes among them.
struct Items {
  int64_t noteEntries = 0;
  int64_t notes = 0;
  int64_t graceEntries = 0;
};
Items ItemsIn(const standin::Document& document, const EREGION& region);
// The records and frames that differ between the document as it was and as it is: those a write call
// named (`written`, none: no call wrote), and those the host changed itself.
struct Changes {
  int64_t byCalls = 0;
  int64_t byHost = 0;
};
Changes Writes(const standin::Document::Snapshot& before, const standin::Document& after,
               const standin::Host::Written* written);
// The windows (modal or modeless dialogs) shown after the first `shownBefore` the host had shown: one call a
// control of each (what a window's controls take on average: a value box given its value as it opens and
// read once, a label never, a text the run fills set once) and two for the window made and ended.
int64_t WindowsShownSince(const standin::HostDialogs& dialogs, std::size_t shownBefore);

}  // namespace kivbench
