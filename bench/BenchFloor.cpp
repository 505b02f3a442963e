/*
 * Counts, from a document's records and frames, how many host calls a command's work needs at the
 * least, and how much a run changed. The layout counters start from Systems, which turns the
 * system records of view 0 into measure runs, and pick systems by comparing those runs with the
 * region or a measure; the page counters then map each system to its page. The music counters walk
 * the ordered frame map instead. Writes compares a snapshot with the document after the run, key
 * by key through Differing. Results are computed anew on each call, so a read count must be taken
 * before the run alters the document.
 */
#include "bench/BenchFloor.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "library/base/KivFx.h"
#include "library/host/KivMeasureRecords.h"
#include "library/host/KivFrameRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "library/host/KivTag.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Staves.h"
#include "standin/windows/StandinWin.h"

namespace kivbench {
namespace {

// The keys of two ordered maps that differ (in one only, or in both with different values), each counted
// as a write call named it or not; a key only before (gone) counts as `gone` tells.
template <typename Map, typename Named, typename Gone>
void Differing(const Map& before, const Map& after, const Named& named, const Gone& gone, Changes& changes) {
  // A key present after the run is credited by name alone; `gone` is consulted only for keys that
  // disappeared.
  const auto count = [&](const typename Map::key_type& key) { ++(named(key) ? changes.byCalls : changes.byHost); };
  auto b = before.begin();
  auto a = after.begin();
  // Both maps are walked in step, which needs them sorted by the same order. With keys 1, 2, 4
  // before and 2, 3 after, 1 and 4 count as gone, 3 as made, and 2 only if its values differ. The
  // end tests come first in each condition, so that an iterator at its end is not read.
  while (b != before.end() || a != after.end()) {
    if (a == after.end() || (b != before.end() && b->first < a->first)) {
      ++(named(b->first) || gone(b->first) ? changes.byCalls : changes.byHost), ++b;
    } else if (b == before.end() || a->first < b->first) {
      count(a->first), ++a;
    } else {
      // Values are compared, not write calls: a key that a call named but left with an equal value
      // counts nowhere.
      if (!(b->second == a->second)) count(b->first);
      ++b, ++a;
    }
  }
}

// Compares the score's records, then each part's, with the same two tests. A named key that
// differs in both the score and a part therefore counts once for each. With `written` null nothing
// is named, and every difference falls to the host.
void Differing(const standin::RecordStore& before, const standin::RecordStore& after,
               const standin::Host::Written* written, Changes& changes) {
  const auto named = [written](const std::pair<uint32_t, standin::RecordKey>& key) {
    return written && written->records.contains(key);
  };
  // A record gone from a list of incis that a write call of the run named: each record taken out of a list
  // is a delete of the run's (the host closes the list up after each, so that a run that empties a list
  // names its first key each time); only a delete takes a record out.
  std::set<std::tuple<uint32_t, int32_t, int16_t>> lists;
  if (written)
    for (const auto& [tag, key] : written->records) lists.insert({tag, key.cmper1, key.cmper2});
  // The key's last field is left out of the comparison. If a list held 0, 1 and 2 and the calls
  // named only 0 while emptying it, 0 counts by its name and 1 and 2 by their list: three deletes
  // of the run's.
  const auto gone = [&lists](const std::pair<uint32_t, standin::RecordKey>& key) {
    return lists.contains({key.first, key.second.cmper1, key.second.cmper2});
  };
  Differing(before.Score(), after.Score(), named, gone, changes);
  // Takes the place of a part that one side lacks, so that all the records on the other side count
  // as made or gone.
  static const standin::RecordStore::Records kNone;
  std::set<int16_t> parts;
  for (const auto& [part, records] : before.Parts()) parts.insert(part);
  for (const auto& [part, records] : after.Parts()) parts.insert(part);
  // The union of both sides' part numbers is walked, so that a part made or dropped during the run
  // is compared too.
  for (const int16_t part : parts) {
    const auto b = before.Parts().find(part);
    const auto a = after.Parts().find(part);
    Differing(b == before.Parts().end() ? kNone : b->second, a == after.Parts().end() ? kNone : a->second,
              named, gone, changes);
  }
}

// The measure runs [first, end) of the score's systems, by system number.
std::map<int32_t, std::pair<int32_t, int32_t>> Systems(const standin::Document& document) {
  std::map<int32_t, std::pair<int32_t, int32_t>> systems;
  const standin::RecordStore& records = document.ViewRecords(0);
  for (const standin::RecordKey& key : records.Keys(KivTag("SSOS"))) {
    const auto system = standin::ReadRecord<EDTStaffSystemSpec2005>(records, KivTag("SSOS"), key);
    // Keyed by number, so callers walk the systems in ascending order and the map's last entry is
    // the highest number. A record that can't be read, or whose number isn't positive, is left
    // out.
    if (system && key.cmper1 > 0) systems[key.cmper1] = {system->firstMeasure, system->endMeasure};
  }
  return systems;
}

// The run's end is exclusive and the region's inclusive, hence the different comparisons. A run
// {5, 9} holds measures 5 to 8: it meets a region ending at 5, but not one starting at 9.
bool Meets(const std::pair<int32_t, int32_t>& measures, const EREGION& region) {
  return measures.first <= region.endMeas && measures.second > region.startMeas;
}

}  // namespace

int64_t FramesIn(const standin::Document& document, const EREGION& region) {
  int64_t frames = 0;
  const auto& all = document.Frames().All();
  // The counter is wider than the 16-bit staff of the key, so that the loop still ends when
  // endSlot is 65535. For each staff, lower_bound jumps to its first frame at or after startMeas,
  // and the walk stops at the next staff or past endMeas.
  for (uint32_t staff = region.startSlot; staff <= region.endSlot; ++staff)
    for (auto it = all.lower_bound(standin::FrameKey{static_cast<uint16_t>(staff), region.startMeas, 0});
         it != all.end() && it->first.staff == staff && it->first.measure <= region.endMeas; ++it)
      if (!it->second.entries.empty()) ++frames;
  return frames;
}

Items ItemsIn(const standin::Document& document, const EREGION& region) {
  Items items;
  const auto& all = document.Frames().All();
  for (uint32_t staff = region.startSlot; staff <= region.endSlot; ++staff)
    for (auto it = all.lower_bound(standin::FrameKey{static_cast<uint16_t>(staff), region.startMeas, 0});
         it != all.end() && it->first.staff == staff && it->first.measure <= region.endMeas; ++it)
      for (const EXENTRY& entry : it->second.entries) {
        // Entries without the note flag add nothing, not even to graceEntries, which is thus a
        // subset of noteEntries.
        if (!(entry.flags & kEntryNote)) continue;
        ++items.noteEntries;
        items.notes += entry.noteCount;
        if (entry.flags & kEntryGrace) ++items.graceEntries;
      }
  return items;
}

int64_t SystemsIn(const standin::Document& document, const EREGION& region) {
  int64_t count = 0;
  for (const auto& [number, measures] : Systems(document))
    if (Meets(measures, region)) ++count;
  return count;
}

int64_t SystemLayoutsIn(const standin::Document& document, const EREGION& region) {
  int64_t records = 0;
  for (const auto& [number, measures] : Systems(document))
    if (Meets(measures, region))
      records += 1 + static_cast<int64_t>(standin::StaffList(document, static_cast<uint16_t>(number)).size());
  return records;
}

// Works out per system the cheaper of two ways to know the staves: asking for each one, or reading
// the whole staff list. Slots are looked up in the region's own list (startList) and count from 1,
// so startSlot must be at least 1; slots past the list's end are ignored.
int64_t SystemStavesIn(const standin::Document& document, const EREGION& region, bool toFullSize) {
  const std::vector<uint16_t> order = standin::StaffList(document, region.startList);
  const standin::RecordStore& records = document.ViewRecords(0);
  int64_t reads = 0;
  for (const auto& [number, measures] : Systems(document)) {
    if (!Meets(measures, region)) continue;
    // Read again because Systems keeps only the measures, and the flags are needed here.
    const auto system = standin::ReadRecord<EDTStaffSystemSpec2005>(records, KivTag("SSOS"), {number, -1, 0});
    const bool sized = system && (system->flags & kSystemHasEnduction);
    int64_t asked = 0;
    for (uint32_t slot = region.startSlot; slot <= region.endSlot && slot <= order.size(); ++slot) {
      const standin::RecordKey key{number, static_cast<int16_t>(order[slot - 1]), 0};
      // Back to full size, a system without the flag asks about no staff and costs only its own
      // read.
      if (!toFullSize ||
          (sized && standin::ReadRecord<EDTStaffEnduction>(records, standin::tags::kStaffEnduction, key)))
        ++asked;
    }
    const auto slots = static_cast<int64_t>(standin::StaffList(document, static_cast<uint16_t>(number)).size());
    // With 4 slots in the system's list, 10 staves asked cost 1 + min(10, 5) = 6 reads, and 3
    // asked cost 1 + 3 = 4.
    reads += 1 + std::min(asked, slots + 1);
  }
  return reads;
}

// Tests the exclusive end, so that the system holding `from` is included: of runs {1, 5}, {5, 9}
// and {9, 13}, measure 6 takes the last two.
int64_t SystemLayoutsFrom(const standin::Document& document, int32_t from) {
  int64_t records = 0;
  for (const auto& [number, measures] : Systems(document))
    if (measures.second > from)
      records += 1 + static_cast<int64_t>(standin::StaffList(document, static_cast<uint16_t>(number)).size());
  return records;
}

// Collects numbers in a set, since the three systems sought may coincide: a score of one system
// gives 1, not 3. A measure that no system holds adds nothing, and a score without systems gives
// 0.
int64_t SystemsFoundFor(const standin::Document& document, int32_t first, int32_t last) {
  const std::map<int32_t, std::pair<int32_t, int32_t>> systems = Systems(document);
  std::set<int32_t> found;
  for (const auto& [number, measures] : systems)
    if ((measures.first <= first && first < measures.second) ||
        (measures.first <= last && last < measures.second))
      found.insert(number);
  if (!systems.empty()) found.insert(systems.rbegin()->first);
  return static_cast<int64_t>(found.size());
}

// Tests the start instead of the end, so that the system holding `measure` is left out: of runs
// {1, 5}, {5, 9} and {9, 13}, measure 6 takes only the last.
int64_t SystemLayoutsAfter(const standin::Document& document, int32_t measure) {
  int64_t records = 0;
  for (const auto& [number, measures] : Systems(document))
    if (measures.first > measure)
      records += 1 + static_cast<int64_t>(standin::StaffList(document, static_cast<uint16_t>(number)).size());
  return records;
}

namespace {

// The page of each system of the score (0: none).
std::map<int32_t, int16_t> PageOfSystems(const standin::Document& document) {
  const standin::RecordStore& records = document.ViewRecords(0);
  std::map<int32_t, int16_t> pageOfSystem;  // first system -> page
  for (const standin::RecordKey& key : records.Keys(KivTag("SPOS"))) {
    const auto page = standin::ReadRecord<EDTPageSpec>(records, KivTag("SPOS"), key);
    // A first system that is zero, or negative when read as signed, gives the page no place in the
    // map. If two pages name the same first system, the one read later wins.
    if (page && static_cast<int16_t>(page->firstSystem) > 0) pageOfSystem[page->firstSystem] = key.cmper1;
  }
  std::map<int32_t, int16_t> pages;
  for (const auto& [number, measures] : Systems(document)) {
    // The page is the one with the greatest first system not above `number`. With pages 1, 2 and 3
    // starting at systems 1, 4 and 8, system 5 finds 8 by upper_bound and steps back to 4, page 2.
    // A system before every page's start has nothing to step back to and gets 0.
    auto page = pageOfSystem.upper_bound(number);
    pages[number] = page != pageOfSystem.begin() ? std::prev(page)->second : int16_t{0};
  }
  return pages;
}

// Page 0 is kept out of the set, so systems without a page are never matched by the callers. The
// lookups with at() rely on PageOfSystems giving every system an entry, even a 0.
std::set<int16_t> PagesMet(const standin::Document& document, const EREGION& region) {
  const std::map<int32_t, int16_t> pageOf = PageOfSystems(document);
  std::set<int16_t> pages;
  for (const auto& [number, measures] : Systems(document))
    if (Meets(measures, region) && pageOf.at(number) != 0) pages.insert(pageOf.at(number));
  return pages;
}

}  // namespace

int64_t PagesIn(const standin::Document& document, const EREGION& region) {
  return static_cast<int64_t>(PagesMet(document, region).size());
}

int64_t PagesAndTheirSystems(const standin::Document& document, const EREGION& region) {
  const std::set<int16_t> pages = PagesMet(document, region);
  const std::map<int32_t, int16_t> pageOf = PageOfSystems(document);
  auto records = static_cast<int64_t>(pages.size());
  // Goes over all systems, not just those that meet the region: a page met by one system brings in
  // its others.
  for (const auto& [number, measures] : Systems(document))
    if (pages.contains(pageOf.at(number))) ++records;
  return records;
}

int64_t PageTitlesOn(const standin::Document& document, int32_t first, int32_t last) {
  int64_t titles = 0;
  // Titles come from the document's own records, not view 0. A key of 0 is passed over even if
  // `first` is 0.
  for (const standin::RecordKey& key : document.Records().Keys(KivTag("Tp\2O")))
    if (key.cmper1 >= first && key.cmper1 <= last && key.cmper1 > 0) ++titles;
  return 3 * titles;
}

int64_t PageLayoutsIn(const standin::Document& document, const EREGION& region) {
  const std::set<int16_t> pages = PagesMet(document, region);
  const std::map<int32_t, int16_t> pageOf = PageOfSystems(document);
  const auto staves = static_cast<int64_t>(standin::StaffList(document, 0).size());
  int64_t records = static_cast<int64_t>(pages.size());
  for (const auto& [number, measures] : Systems(document)) {
    if (!pages.contains(pageOf.at(number))) continue;
    // A system of 4 measures in a score of 5 staves adds 1 + 5 + 4 * (3 + 5) = 38. The staves are
    // those of list 0 for every system, whatever the length of its own list.
    records += 1 + staves + (measures.second - measures.first) * (3 + staves);
  }
  return records;
}

int16_t SystemOf(const standin::Document& document, int32_t measure) {
  for (const auto& [number, measures] : Systems(document))
    if (measures.first <= measure && measure < measures.second) return static_cast<int16_t>(number);
  return 0;
}

// Scans for the page with the greatest first system not above the measure's system. When SystemOf
// gives 0, every page is passed over and the result is 0 as well.
int16_t PageOf(const standin::Document& document, int32_t measure) {
  const int16_t system = SystemOf(document, measure);
  int16_t found = 0;
  int32_t firstSystem = 0;
  const standin::RecordStore& records = document.ViewRecords(0);
  for (const standin::RecordKey& key : records.Keys(KivTag("SPOS"))) {
    const auto page = standin::ReadRecord<EDTPageSpec>(records, KivTag("SPOS"), key);
    if (!page || static_cast<int16_t>(page->firstSystem) < 1 || page->firstSystem > system) continue;
    // On equal first systems the later record wins, which agrees with the overwriting in
    // PageOfSystems.
    if (page->firstSystem >= firstSystem) {
      firstSystem = page->firstSystem;
      found = static_cast<int16_t>(key.cmper1);
    }
  }
  return found;
}

int64_t ScrapbookRecords() {
  const std::string section = "Software\\VLM\\Finale Plugin Prefs\\Keepsake";
  constexpr int kStaffNames = 62;  // a staff's names: held in the staff and its two name positions
  int64_t records = 0;
  for (int item = 0; item < 100; ++item) {
    // The values are named KSPI20201 to KSPI20300, one an item; an item with no stored value adds
    // nothing.
    const auto value = standin::win::RegistryValue(section, "KSPI" + std::to_string(20201 + item));
    // The count is read from bytes 64 and 65, low byte first (44 and 1 give 300), so a value
    // shorter than 66 bytes is skipped. For the staff names, a count of 10 adds 30.
    if (value && value->size() >= 66) records += ((*value)[64] | (*value)[65] << 8) * (item == kStaffNames ? 3 : 1);
  }
  return records;
}

int64_t StaffGroups(const standin::Document& document) {
  int64_t groups = 0;
  for (const standin::RecordKey& key : document.Records().Keys(KivTag("GNDS")))
    if (key.cmper1 == 0) ++groups;
  return groups;
}

int64_t NumberRegions(const standin::Document& document) {
  return static_cast<int64_t>(document.Records().Keys(standin::tags::kNumberRegion).size());
}

int64_t ShapesIn(const standin::Document& document, const EREGION& region) {
  // One set serves the whole region, so that a shape linked from several measures counts once
  // while each link still counts. Measures 3 to 5 with 4 links to 2 shapes give 3 + 4 + 2 = 9.
  std::set<int32_t> shapes;
  // A measure's links are read to their end: the read that finds no more is one too, in every measure.
  int64_t links = region.endMeas - region.startMeas + 1;
  for (int32_t measure = region.startMeas; measure <= region.endMeas; ++measure)
    for (const auto& [key, bytes] : document.Records().Under(standin::tags::kSmartShapeLink, measure)) {
      ++links;
      const auto link = standin::FromBytes<EDTSmartShapeMeas>(*bytes);
      shapes.insert(link.shape);
    }
  return links + static_cast<int64_t>(shapes.size());
}

int64_t ShapeStavesIn(const standin::Document& document, const EREGION& region) {
  std::set<int16_t> staves;
  for (int32_t measure = region.startMeas; measure <= region.endMeas; ++measure)
    for (const auto& [key, bytes] : document.Records().Under(standin::tags::kSmartShapeLink, measure)) {
      const auto link = standin::FromBytes<EDTSmartShapeMeas>(*bytes);
      const auto shape = standin::ReadRecord<EDTSmartShape>(document.Records(), standin::tags::kSmartShape,
                                                            {link.shape, -1, 0});
      // Only the staff where the shape starts is taken; a link whose shape has no record adds
      // none.
      if (shape) staves.insert(shape->startStaff);
    }
  return static_cast<int64_t>(staves.size());
}

int64_t AssignmentsIn(const standin::Document& document, int32_t measure) {
  return 1 + static_cast<int64_t>(document.Records().Under(KivTag("YDOS"), measure).size());
}

int64_t MeasureNamingRecords(const standin::Document& document) {
  int64_t records = 0;
  for (const uint32_t tag : {standin::tags::kNumberRegion, standin::tags::kBookmark, KivTag("RB\2O"),
                             KivTag("SEOS"), KivTag("UROS")})
    records += static_cast<int64_t>(document.Records().Keys(tag).size());
  return records;
}

// A staff whose first music is in its third measure costs 1 + 3 + 2 = 6 reads; one without music
// over 4 measures costs 1 + 4 = 5.
int64_t StavesWithMusicIn(const standin::Document& document, const EREGION& region) {
  int64_t reads = 0;
  const auto& all = document.Frames().All();
  for (uint32_t staff = region.startSlot; staff <= region.endSlot; ++staff) {
    ++reads;  // its entry in the staff list
    for (uint32_t measure = region.startMeas; measure <= region.endMeas; ++measure) {
      ++reads;  // the staff measure's frame holder
      bool music = false;
      for (auto it = all.lower_bound(standin::FrameKey{static_cast<uint16_t>(staff),
                                                       static_cast<uint16_t>(measure), 0});
           it != all.end() && it->first.staff == staff && it->first.measure == measure && !music; ++it)
        music = !it->second.entries.empty();
      if (music) {
        reads += 2;  // the frame that holds it, loaded and freed
        // One measure with music settles the staff, so its later measures cost nothing.
        break;
      }
    }
  }
  return reads;
}

// Adds up three comparisons in one result: the document's records with its parts, each view's
// records, and the frames. `before` must be taken before the run, and `written` must cover that
// same run, or changes are credited to the wrong side.
Changes Writes(const standin::Document::Snapshot& before, const standin::Document& after,
               const standin::Host::Written* written) {
  Changes changes;
  Differing(before.records, after.Records(), written, changes);
  std::set<int16_t> views;
  for (const auto& [part, records] : before.views) views.insert(part);
  for (const int16_t part : after.Parts())
    if (part > 0) views.insert(part);
  static const standin::RecordStore kNone;
  // A view that the snapshot lacks is compared with an empty store, so that all its records count
  // as made.
  for (const int16_t part : views) {
    const auto b = before.views.find(part);
    Differing(b == before.views.end() ? kNone : b->second, after.ViewRecords(part), written, changes);
  }
  // Frames have no list rule: one that vanished is the run's only if a call named that very frame.
  Differing(
      before.frames.All(), after.Frames().All(),
      [written](const standin::FrameKey& key) { return written && written->frames.contains(key); },
      [](const standin::FrameKey&) { return false; }, changes);
  return changes;
}

// `shownBefore` is the length of the host's list taken before the run, used as the index of the
// first new window. A window with 7 controls adds 9; if none was shown since, the result is 0.
int64_t WindowsShownSince(const standin::HostDialogs& dialogs, std::size_t shownBefore) {
  int64_t calls = 0;
  const std::vector<standin::ShownDialog>& shown = dialogs.Shown();
  for (std::size_t i = shownBefore; i < shown.size(); ++i)
    calls += 2 + static_cast<int64_t>(shown[i].controls.size());
  return calls;
}

}  // namespace kivbench
