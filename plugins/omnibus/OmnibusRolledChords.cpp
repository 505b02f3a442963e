// Position Rolled Chord Marks: the wavy rolled-chord articulation on the chords of the region is moved left
// of its chord and stretched over it; a chord rolled across several selected staves keeps the mark of its
// highest staff, the marks below are flagged as stood for.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/expressions/KivFont.h"
#include "library/layout/KivMetricsCache.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivNotePtr.h"
#include "library/regions/KivRegion.h"
#include "library/shapes/KivArticulation.h"
#include "library/shapes/KivArticulationDefinition.h"
#include "plugins/omnibus/Omnibus.h"

namespace {

constexpr const char* kContext =
    "short __cdecl `short __cdecl Omnibus::RolledChords(void)'::`2'::<lambda_1>::operator ()(class KivEntryPtr "
    "&,short &,const class KivRegion &) const";
constexpr uint32_t kNoteEntry = 0x40000000;
constexpr uint32_t kTieEnd = 0x20000000;
constexpr uint32_t kHasArticulations = 0x00200000;
constexpr uint8_t kStoodFor = 0x01;
constexpr uint16_t kRolledMark = 0x40;
constexpr uint16_t kNotRolledMark = 0x20;
constexpr uint16_t kCharacterCountsZero = 0x02;

// A note entry with a note that doesn't end a tie.
bool HasUntiedNote(const KivEntryPtr& entry) {
  if ((entry.Flags() & kNoteEntry) == 0) return false;
  for (uint16_t n = 0; n < entry.NoteCount(); ++n) {
    const EXNOTE* note = KivNotePtr(entry, static_cast<int16_t>(n)).Note();
    if (note && (note->flags & kTieEnd) == 0) return true;
  }
  return false;
}

// Reads the articulations of an entry whose flag tells it holds some, each once: the host's last one of the
// entry tells how many there are, so nothing is read past it, and a mark before it that the host doesn't
// give is a refused read. The host answers none for a refused read of the last too: asked once more, none
// again means the entry holds none. False with a load error pending when a read was refused.
bool ReadArticulations(const KivEntryPtr& entry, std::vector<EDTArticulation25_6>& records) {
  KivArticulation last(entry);
  if (!last.LoadLast() && !last.LoadLast()) return true;
  for (int16_t inci = 0; inci < last.Inci(); ++inci) {
    KivArticulation articulation(entry, inci);
    if (!articulation.Load()) {
      KivException::Raise(KivLoadEDataFailed(kContext, articulation.Tag()));
      return false;
    }
    records.push_back(articulation.Record());
  }
  records.push_back(last.Record());
  return true;
}

// The slot of a staff the walk handed over: the host always has one, so 0 is a lookup it refused (an error
// is left pending).
uint16_t SlotOfWalkedStaff(const KivRegion& region, const KivEntryPtr& entry) {
  const uint16_t slot = region.InstToSlot(entry.StaffId());
  if (slot == 0) KivException::Raise(KivAppError(kContext, "Unable to find the slot of a staff of the region."));
  return slot;
}

// The articulation definitions of the run, each read once (the command writes none): whether the host holds
// it, its record, and the bounds of its main character (asked when a mark of it is first placed).
class Definitions {
 public:
  struct Definition {
    bool stored = false;
    EDTArticulationDefinition25_6 record{};
    bool glyphKnown = false;
    int32_t glyph[4] = {};
  };
  // The definition; nullptr when a read the host refused left an error pending.
  Definition* Find(uint16_t number) {
    const auto found = definitions_.find(number);
    if (found != definitions_.end()) return &found->second;
    KivArticulationDefinition definition(static_cast<int16_t>(number));
    Definition kept;
    kept.stored = definition.LoadOrRaiseIfStored(kContext) != 0;
    if (KivException::IsPending()) return nullptr;
    if (kept.stored) kept.record = definition.Record();
    return &definitions_.emplace(number, kept).first->second;
  }

 private:
  std::map<uint16_t, Definition> definitions_;
};

bool IsRolledChordMark(const EDTArticulationDefinition25_6& definition) {
  const uint16_t flags = definition.word10 & 0xFF;
  return (flags & kRolledMark) != 0 && (flags & kNotRolledMark) == 0;
}

// A rolled-chord mark of the measure that the run flags as stood for or places: its entry (the cell's slot
// and layer, the entry number), its inci and, for one placed, the rectangle of its roll's column.
struct Job {
  uint16_t slot = 0;
  uint16_t layer = 0;
  uint32_t entry = 0;
  int16_t inci = 0;
  bool standsFor = false;
  KivRegion::Bounds bounds;
  Definitions::Definition* definition = nullptr;
  EDTArticulation25_6 record{};  // the mark as the walk over the measure read it
};

// A mark taken as the walk over its measure read it: nothing has written it since, and it isn't read again.
class ReadMark : public KivArticulation {
 public:
  ReadMark(const KivEntryPtr& entry, int16_t inci, const EDTArticulation25_6& record) : KivArticulation(entry, inci) {
    Record() = record;
    SetLoaded(1);
  }
};

// The measure's entries as one walk over its staves reads them (rather than a walk of a roll's column for
// each mark): each entry whose flags say it has articulations, with its slot and the definitions of its
// articulations (and their flags). An entry with a note that doesn't end a tie stands in the columns at its
// position, with the rectangle of its metrics when one of its marks is a rolled-chord mark; an entry of the
// region has its marks worked on. The run's writes (the marks' places and flags) change none of what is read.
class Measure {
 public:
  // Reads the measure over the region's staves; false when a read was refused (an error pending).
  bool Read(const KivRegion& region, uint16_t measure, Definitions& definitions) {
    KivRegion stack(region);
    stack.startMeas = stack.endMeas = measure;
    stack.startPos = INT32_MIN;
    stack.endPos = INT32_MAX;
    stack.ForEachEntry(
        [&](KivEntryPtr& entry, int16_t& modified, const KivRegion&) -> int16_t {
          modified = 0;
          // The host keeps the entry's bit with its articulations: an entry without it has none.
          if ((entry.Flags() & kHasArticulations) == 0) return 1;
          Marked marked;
          std::vector<EDTArticulation25_6> records;
          if (!ReadArticulations(entry, records)) return 0;
          for (const EDTArticulation25_6& record : records)
            marked.marks.push_back({record.definition, record.flags, record});
          if (marked.marks.empty()) return 1;
          marked.slot = SlotOfWalkedStaff(stack, entry);
          if (marked.slot == 0) return 0;
          marked.layer = entry.LayerIndex();
          marked.entry = entry.Entry()->entryNumber;
          marked.position = static_cast<int32_t>(entry.Entry()->elapsed);
          if (HasUntiedNote(entry)) {
            Cell cell{marked.slot, {}, {}};
            for (const Mark& mark : marked.marks) {
              cell.definitions.push_back(mark.definition);
              const Definitions::Definition* definition = definitions.Find(mark.definition);
              if (!definition) return 0;
              if (!cell.bounds.found && definition->stored && IsRolledChordMark(definition->record) &&
                  KivRegion::AddEntryBounds(entry, cell.bounds))
                cell.bounds.found = 1;
            }
            columns_[entry.GlobalElapsed()].push_back(std::move(cell));
          }
          if (region.HoldsTime(measure, entry.GlobalElapsed())) entries_.push_back(std::move(marked));
          return 1;
        },
        KivRegion::kEndAtRefusal);
    return !KivException::IsPending();
  }

  // The marks of the region's entries to flag or place, in the order of the walk: each entry's marks up to
  // the first one flagged already, the rolled-chord marks among them whose column (the entry's position over
  // the region's staves, or its own staff) holds an entry that carries their definition. A mark whose column
  // has such an entry on a staff above is flagged as stood for; the others are placed over the column. False
  // when a definition's read was refused (an error pending).
  bool Jobs(const KivRegion& region, bool ownStaffOnly, Definitions& definitions, std::vector<Job>& jobs) const {
    for (const Marked& marked : entries_)
      for (std::size_t inci = 0; inci < marked.marks.size(); ++inci) {
        const Mark& mark = marked.marks[inci];
        if (mark.flags & kStoodFor) break;
        Definitions::Definition* definition = definitions.Find(mark.definition);
        if (!definition) return false;
        if (!definition->stored || !IsRolledChordMark(definition->record)) continue;
        Job job{marked.slot, marked.layer, marked.entry, static_cast<int16_t>(inci), false, {}, definition, mark.record};
        const uint16_t top = TopSlot(marked.position, mark.definition, ownStaffOnly ? marked.slot : region.startSlot,
                                     ownStaffOnly ? marked.slot : region.endSlot, job.bounds);
        if (top == UINT16_MAX) continue;
        job.standsFor = top < marked.slot;
        if (!job.standsFor && !job.bounds.found) continue;
        jobs.push_back(job);
      }
    return true;
  }

 private:
  struct Mark {
    uint16_t definition;
    uint8_t flags;
    EDTArticulation25_6 record;
  };
  struct Marked {
    uint16_t slot = 0;
    uint16_t layer = 0;
    uint32_t entry = 0;
    int32_t position = 0;  // the entry's own elapsed time: where its column stands
    std::vector<Mark> marks;
  };
  struct Cell {
    uint16_t slot;
    std::vector<uint16_t> definitions;
    KivRegion::Bounds bounds;
  };

  // The column at a position over the slots low to high, of the entries that carry the definition: the
  // highest of their slots (UINT16_MAX: none), and the rectangle of them all.
  uint16_t TopSlot(int32_t position, uint16_t definition, uint16_t low, uint16_t high,
                   KivRegion::Bounds& bounds) const {
    bounds = KivRegion::Bounds{};
    uint16_t top = UINT16_MAX;
    const auto found = columns_.find(position);
    if (found == columns_.end()) return top;
    for (const Cell& cell : found->second) {
      if (cell.slot < low || cell.slot > high ||
          std::find(cell.definitions.begin(), cell.definitions.end(), definition) == cell.definitions.end())
        continue;
      top = std::min(top, cell.slot);
      if (!cell.bounds.found) continue;
      bounds.found = 1;
      bounds.left = std::min(bounds.left, cell.bounds.left);
      bounds.top = std::max(bounds.top, cell.bounds.top);
      bounds.right = std::max(bounds.right, cell.bounds.right);
      bounds.bottom = std::min(bounds.bottom, cell.bounds.bottom);
    }
    return top;
  }

  std::vector<Marked> entries_;
  std::map<int32_t, std::vector<Cell>> columns_;  // by the entries' positions on the measure's time line
};

// Flags or places one mark of the entry: 1 to go on, 0 when a read was refused or a commit failed (error
// pending). Every read the placement rests on is made before the mark is written: a read the host refused
// ends the command with its error rather than place the mark from what it didn't give.
int16_t DoJob(const Job& job, KivEntryPtr& entry, int32_t clearance, int32_t gap) {
  ReadMark mark(entry, job.inci, job.record);
  if (job.standsFor) {
    mark.Record().flags |= kStoodFor;
    if (!mark.Commit(entry)) {
      KivException::Raise(KivSaveEDataFailed(kContext, mark.Tag()));
      return 0;
    }
    return 1;
  }
  const KivRegion::Bounds& bounds = job.bounds;
  KivEntryMetrics metrics(entry, KivEntryMetrics::kQuiet);
  if (!metrics.IsLoaded()) return 1;
  // A host that gives no scale gives no usable metrics: the mark is left as it is.
  if (metrics.Scale() == 0) return 1;
  const double f = metrics.Scale() / 10000.0;
  // A mark without a second tag needs no stem direction (whose reads could be refused).
  const uint32_t tag = mark.SecondTag() == 0 || entry.BeamStemDirection() == 1 ? mark.Tag() : mark.SecondTag();
  const EMetricsAttachment* placed = metrics.FindAttachment(tag, static_cast<uint32_t>(mark.Inci()));
  if (!placed) return 1;

  Definitions::Definition& definition = *job.definition;
  const EDTArticulationDefinition25_6& record = definition.record;
  if (!definition.glyphKnown) {
    KivFont font;
    font.Set(record.mainFont, record.word6, record.word8);
    const int32_t character = (record.flags & kCharacterCountsZero) ? 0 : record.mainChar;
    font.CodePointBounds(definition.glyph, static_cast<int32_t>(character));
    definition.glyphKnown = true;
  }
  const int32_t* glyph = definition.glyph;
  const int32_t glyphWidth = std::abs(glyph[2] - glyph[0]);
  const int32_t glyphHeight = std::abs(glyph[3] - glyph[1]);
  const int32_t half = glyphHeight / 2;

  const int32_t left = KivRoundHalfAway(bounds.left / f);
  const int32_t top = KivRoundHalfAway(bounds.top / f);
  const int32_t bottom = KivRoundHalfAway(bounds.bottom / f);
  const int32_t ownBottom = KivRoundHalfAway(metrics.BoundingRect()[3] / f);
  const int32_t placedX = KivRoundHalfAway(placed->x / f);
  const int32_t placedY = KivRoundHalfAway(placed->y / f);

  const int32_t span = std::abs(bottom - top) + 2 * clearance;
  // A glyph less than two units high has no half to round to: the span stands as it is.
  const int32_t rounded = half > 0 ? (span + half / 2) / half * half : span;
  const int32_t adjust = (rounded - span) / 2;
  mark.SetHorizontalOffset(static_cast<int16_t>(mark.HorizontalOffset() + (left - placedX) - gap - glyphWidth));
  mark.SetVerticalOffset(
      static_cast<int16_t>(mark.VerticalOffset() + (top - placedY) - adjust - glyphHeight + clearance));
  mark.Record().verticalExtent = static_cast<int16_t>(bottom - half - ownBottom - clearance);
  if (!mark.Commit(entry)) {
    KivException::Raise(KivSaveEDataFailed(kContext, mark.Tag()));
    return 0;
  }
  return 1;
}

// The jobs of one cell (a staff's layer of the measure) done in a walk over that cell alone; false when it
// ended with an error pending.
bool DoJobsOfCell(const KivRegion& region, uint16_t measure, const Job* first, const Job* last,
                  int32_t clearance, int32_t gap) {
  KivRegion cell(region);
  cell.startMeas = cell.endMeas = measure;
  cell.startPos = INT32_MIN;
  cell.endPos = INT32_MAX;
  cell.startSlot = cell.endSlot = first->slot;
  cell.RestrictToLayer(first->layer);
  cell.ForEachEntry(
      [&](KivEntryPtr& entry, int16_t& modified, const KivRegion&) -> int16_t {
        modified = 0;
        if (!entry.Entry()) return 1;
        for (const Job* job = first; job != last; ++job)
          if (job->entry == entry.Entry()->entryNumber && !DoJob(*job, entry, clearance, gap)) return 0;
        return 1;
      },
      KivRegion::kEndAtRefusal);
  return !KivException::IsPending();
}

}  // namespace

// Measure by measure: one walk over the measure's staves reads its marks and columns, then each cell whose
// marks change is walked again to write them.
uint16_t Omnibus::RolledChords() {
  KivRegion region;
  region.Assign(&region_);
  const bool ownStaffOnly = quickRun_ != 0;
  constexpr int32_t kClearance = 6;
  constexpr int32_t kGap = 18;
  // Measures compare as signed 16-bit numbers.
  const auto firstMeasure = static_cast<int16_t>(region.startMeas);
  const auto lastMeasure = static_cast<int16_t>(region.endMeas);
  if (firstMeasure > lastMeasure || region.startSlot > region.endSlot) return 1;
  Definitions definitions;
  // A cell, articulation or definition the host refused ends the run with its error pending: the dispatcher
  // reports it and cancels the edit, so no mark stays placed from a partial read.
  for (int32_t m = firstMeasure; m <= lastMeasure; ++m) {
    const auto measure = static_cast<uint16_t>(m);
    Measure read;
    std::vector<Job> jobs;
    if (!read.Read(region, measure, definitions) || !read.Jobs(region, ownStaffOnly, definitions, jobs)) break;
    bool ended = false;
    for (std::size_t from = 0; !ended && from < jobs.size();) {
      std::size_t to = from + 1;
      while (to < jobs.size() && jobs[to].slot == jobs[from].slot && jobs[to].layer == jobs[from].layer) ++to;
      ended = !DoJobsOfCell(region, measure, jobs.data() + from, jobs.data() + to, kClearance, kGap);
      from = to;
    }
    if (ended) break;
  }
  return 1;
}
