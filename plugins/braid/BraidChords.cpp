// Phase 1 of the merge (BraidLayerMerge.h): chords. A destination note entry inside the region takes the
// notes of the source note entry of its own voice that starts at its time with the same note value and
// actual duration, when all of them fit the chord (twelve notes at most) and none is a pitch it holds. The
// source entry's grace notes go with it: as a chord with the destination entry's grace notes when the two
// groups match note for note, else into the destination before the chord when that entry has none; when
// they can't, the source entry stays whole where it is.
#include <algorithm>
#include <vector>

#include "library/base/KivErrors.h"
#include "plugins/braid/BraidLayerMerge.h"

namespace braid {
namespace {

// Whether the source entry's notes can join the destination entry's: the same note value and actual
// duration, room for all of them, and no pitch twice.
bool CanJoin(const EXENTRY& into, const EXENTRY& from) {
  if (!IsNoteEntry(into) || !IsNoteEntry(from) || into.duration != from.duration ||
      into.actualDuration != from.actualDuration || NoteCount(into) + NoteCount(from) > kMostNotes)
    return false;
  for (int16_t k = 0; k < NoteCount(from); ++k)
    for (int16_t m = 0; m < NoteCount(into); ++m)
      if (from.notes[k].displacement == into.notes[m].displacement &&
          from.notes[k].alteration == into.notes[m].alteration)
        return false;
  for (int16_t k = 0; k < NoteCount(from); ++k)
    for (int16_t m = 0; m < k; ++m)
      if (from.notes[k].displacement == from.notes[m].displacement &&
          from.notes[k].alteration == from.notes[m].alteration)
        return false;
  return true;
}

// The grace notes before entry `index` in its voice (the ones right before it in the frame), in order.
std::vector<int16_t> GraceNotesBefore(const KivTGFPtr& frame, int16_t index) {
  const int voice = VoiceOf(*frame.EntryRecord(index));
  int16_t first = index;
  while (first > 0 && IsGraceEntry(*frame.EntryRecord(static_cast<int16_t>(first - 1))) &&
         VoiceOf(*frame.EntryRecord(static_cast<int16_t>(first - 1))) == voice)
    --first;
  std::vector<int16_t> graces;
  for (int16_t i = first; i < index; ++i) graces.push_back(i);
  return graces;
}

// The source entry of the destination entry's voice that starts at its time and is not a grace note; -1 when
// none (or when it has been taken by another destination entry already).
int16_t SourceAtTimeOf(const KivTGFPtr& source, const KivTGFPtr& destination, int16_t index,
                       const std::vector<bool>& taken) {
  const EXENTRY& into = *destination.EntryRecord(index);
  const int32_t time = destination.GlobalTime(into.elapsed);
  for (int16_t j = 0; j < source.EntryCount(); ++j) {
    const EXENTRY& from = *source.EntryRecord(j);
    if (VoiceOf(from) != VoiceOf(into) || IsGraceEntry(from) || source.GlobalTime(from.elapsed) != time)
      continue;
    return taken[static_cast<std::size_t>(j)] ? int16_t{-1} : j;
  }
  return -1;
}

// A source entry whose notes join a destination entry's, by entry numbers (the frames change under them).
struct ChordPair {
  uint32_t source;
  uint32_t destination;
};
// Source grace notes that go into the destination before an entry: their entry numbers, and those the host
// gives the new destination entries.
struct GraceInsert {
  uint32_t before;  // the destination entry they go before
  std::vector<uint32_t> source;
  std::vector<uint32_t> added;
};

// The note ids of the destination entry that stand for the source entry's notes (each of its pitches is
// once in the chord).
std::map<uint16_t, uint16_t> NoteIdsInChord(const EXENTRY& from, const EXENTRY& chord) {
  std::map<uint16_t, uint16_t> ids;
  for (int16_t k = 0; k < NoteCount(from); ++k)
    for (int16_t m = 0; m < NoteCount(chord); ++m)
      if (from.notes[k].displacement == chord.notes[m].displacement &&
          from.notes[k].alteration == chord.notes[m].alteration)
        ids[from.notes[k].noteId] = chord.notes[m].noteId;
  return ids;
}

}  // namespace

uint16_t LayerMerge::Chords() {
  // Which source entries go where, planned on the frames as loaded.
  std::vector<ChordPair> pairs;
  std::vector<GraceInsert> inserts;
  std::vector<bool> taken(static_cast<std::size_t>(std::max<int16_t>(source_.EntryCount(), 0)), false);
  for (int16_t i = 0; i < destination_.EntryCount(); ++i) {
    const EXENTRY& into = *destination_.EntryRecord(i);
    if (!IsNoteEntry(into) || IsGraceEntry(into) ||
        !IsInside(region_, measure_, destination_.GlobalTime(into.elapsed)))
      continue;
    const int16_t j = SourceAtTimeOf(source_, destination_, i, taken);
    if (j < 0 || !CanJoin(into, *source_.EntryRecord(j))) continue;
    const std::vector<int16_t> fromGraces = GraceNotesBefore(source_, j);
    const std::vector<int16_t> intoGraces = GraceNotesBefore(destination_, i);
    bool matched = fromGraces.empty() || intoGraces.empty();
    if (!matched && fromGraces.size() == intoGraces.size()) {
      matched = true;
      for (std::size_t k = 0; k < fromGraces.size(); ++k)
        matched =
            matched && CanJoin(*destination_.EntryRecord(intoGraces[k]), *source_.EntryRecord(fromGraces[k]));
    }
    if (!matched) continue;  // the source entry stays whole, with its grace notes
    taken[static_cast<std::size_t>(j)] = true;
    pairs.push_back({source_.EntryRecord(j)->entryNumber, into.entryNumber});
    if (!fromGraces.empty() && intoGraces.empty()) {
      GraceInsert insert{into.entryNumber, {}, {}};
      for (const int16_t g : fromGraces)
        insert.source.push_back(uint32_t{source_.EntryRecord(g)->entryNumber});
      inserts.push_back(insert);
    } else {
      for (std::size_t k = 0; k < fromGraces.size(); ++k)
        pairs.push_back({source_.EntryRecord(fromGraces[k])->entryNumber,
                         destination_.EntryRecord(intoGraces[k])->entryNumber});
    }
  }
  if (pairs.empty()) return 1;

  // The notes join their chords (each gets a fresh id when the frame is saved) ...
  for (const ChordPair& pair : pairs) {
    const EXENTRY& from = *source_.EntryRecord(static_cast<int16_t>(source_.FindEntryIndex(pair.source)));
    EXENTRY& into =
        *destination_.EntryRecord(static_cast<int16_t>(destination_.FindEntryIndex(pair.destination)));
    const int16_t have = NoteCount(into);
    for (int16_t k = 0; k < NoteCount(from); ++k) {
      into.notes[have + k] = from.notes[k];
      into.notes[have + k].noteId = 0;
    }
    into.noteCount = static_cast<int16_t>(have + NoteCount(from));
  }
  // ... and the grace notes that have no counterpart go before theirs.
  for (GraceInsert& insert : inserts) {
    const auto at = static_cast<int16_t>(destination_.FindEntryIndex(insert.before));
    if (!destination_.InsertEntries(at, static_cast<int16_t>(insert.source.size())))
      return Refused("Unable to insert an entry.");
    for (std::size_t k = 0; k < insert.source.size(); ++k) {
      EXENTRY& added = *destination_.EntryRecord(static_cast<int16_t>(at + k));
      TakeMusic(added, *source_.EntryRecord(static_cast<int16_t>(source_.FindEntryIndex(insert.source[k]))));
      insert.added.push_back(uint32_t{added.entryNumber});
    }
  }
  if (!destination_.SaveKeepingFrame()) return 0;

  // Phase 2: each source entry settles, its details and marks after its notes.
  for (const ChordPair& pair : pairs) {
    KivEntryPtr from = source_.EntryAt(static_cast<int16_t>(source_.FindEntryIndex(pair.source)));
    KivEntryPtr into =
        destination_.EntryAt(static_cast<int16_t>(destination_.FindEntryIndex(pair.destination)));
    if (from.IsEmpty() || into.IsEmpty()) return Refused("A chord's entry is gone.");
    const std::map<uint16_t, uint16_t> ids = NoteIdsInChord(*from.Entry(), *into.Entry());
    if (!Settle(into, from, kChordDetails, &ids)) return 0;
  }
  for (const GraceInsert& insert : inserts)
    for (std::size_t k = 0; k < insert.source.size(); ++k) {
      KivEntryPtr from = source_.EntryAt(static_cast<int16_t>(source_.FindEntryIndex(insert.source[k])));
      KivEntryPtr into =
          destination_.EntryAt(static_cast<int16_t>(destination_.FindEntryIndex(insert.added[k])));
      if (from.IsEmpty() || into.IsEmpty()) return Refused("A grace note's entry is gone.");
      if (!Settle(into, from, kMovedEntryDetails, nullptr)) return 0;
    }
  // The source tidied and saved: its save gives the host's entries back, and it is not loaded again.
  if (!source_.DeleteEntriesByNumber(graces_, 0)) return 0;
  return destination_.SaveKeepingFrame();
}

}  // namespace braid
