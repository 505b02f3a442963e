// The ties a merge may tear apart. A tied note that moves to the destination layer takes its tie with it;
// when the note at the tie's other end doesn't follow it there (it stays in the source layer, lies beyond
// the selection, or lands elsewhere), the tie would be half a tie in each layer. So the merge notes each tie
// of a note that leaves its layer, with the note at its other end, and where every moved note went; at the
// end of the run each such tie whose ends are no longer neighbours in one layer is cut at both ends.
//
// A tie joins a note to the note of the same pitch in the next entry of its voice, grace notes passed over:
// in the same measure, or for the first voice the first entry of the next measure.
//
// A tie that reached no note of its pitch (a note before a rest or before other pitches) reaches one when
// the merge puts a note of its pitch after it, or puts it before one; that note ends no tie. So at the end
// of the run each tie start next to an entry that took music, whose next entry now holds its pitch without
// a tie's end there, is cut too: the merge never makes a tie the user didn't write. That holds over the
// barline too: a tie from the measure before into the first entry of its voice, when that entry took music.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "library/host/KivFrameRecords.h"

class KivEntryPtr;
class KivTGFPtr;

class BraidTies {
 public:
  // Forgets everything, for a new run of a document whose last measure is given.
  void Clear(uint16_t lastMeasure);
  // Before the notes of a source entry leave it: each tie of one of its notes, with the note at its other
  // end (read in the neighbouring measure when the entry is the last, or first, of its voice there). 0 with
  // an error pending when the host doesn't give that measure's frame.
  uint16_t Leaving(const KivEntryPtr& source);
  // Where the notes of the source entry went: the destination entry, with the ids noteIds maps them to
  // (none: the same ids).
  void Arrived(const KivEntryPtr& source, const KivEntryPtr& destination,
               const std::map<uint16_t, uint16_t>* noteIds);
  // After the merge of a staff measure into the destination's frame: whether the frame's last entry of the
  // first voice starts a tie (over the barline into the measure after it).
  void Merged(const KivTGFPtr& destination);
  // Cuts at both ends each tie noted whose two notes are no longer neighbours, then each tie start that now
  // reaches a note of its pitch that ends no tie, next to an entry that took music. 1, or 0 with an error
  // pending when a frame could not be loaded or saved.
  uint16_t Mend();

 private:
  // A note: its frame (staff, measure, layer), entry number and note id.
  struct Note {
    uint16_t staff = 0;
    uint16_t measure = 0;
    uint16_t layer = 0;
    uint32_t entry = 0;
    uint16_t id = 0;
    auto operator<=>(const Note&) const = default;
  };
  // Where a note is now.
  Note Where(const Note& note) const;
  // Clears a tie bit of a note in its frame and saves the frame; 1 also when the note is gone.
  static uint16_t Cut(const Note& note, uint32_t bit);
  // Whether `end` is the note that `start`'s tie reaches (an error pending when a frame wasn't given).
  bool StillTied(const Note& start, const Note& end) const;
  // Whether the note `fromId` of one entry is tied to the note `toId` of the next: the same pitch, a tie
  // starting on the one and ending on the other.
  static bool Joins(const EXENTRY& from, uint16_t fromId, const EXENTRY& to, uint16_t toId);
  // The tie starts of the entries that took music, and of those before them, that reach a note of their
  // pitch ending no tie; added to `stray`. False with an error pending when a frame wasn't given.
  bool FindStrayStarts(std::set<Note>& stray) const;

  std::map<std::pair<uint32_t, uint16_t>, Note> moved_;  // (entry, note id) as they were -> where they are
  std::set<std::pair<Note, Note>> ties_;                 // (start, end) as they were
  // The destination entries that took music, by frame (staff, measure, layer): their entry numbers.
  std::map<std::tuple<uint16_t, uint16_t, uint16_t>, std::set<uint32_t>> arrived_;
  // Those of the frames where a tie starts next to an entry that took music.
  std::set<std::tuple<uint16_t, uint16_t, uint16_t>> looked_;
  // Those of the frames whose first entry of the first voice took music: a tie from the measure before
  // reaches it.
  std::set<std::tuple<uint16_t, uint16_t, uint16_t>> opened_;
  // The frames merged into: whether their last entry of the first voice starts a tie (a frame not merged
  // into is read to know).
  std::map<std::tuple<uint16_t, uint16_t, uint16_t>, bool> endsTied_;
  uint16_t lastMeasure_ = 0;
};
