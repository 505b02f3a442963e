// The merge of one source layer into the destination layer in one staff measure (Braid::MergeLayer), and
// what its phases share. The phases, in order:
//   1. chords (BraidChords.cpp): a destination note entry inside the selection takes the notes of the source
//      note entry of its voice at its time with the same note value and actual duration, when all of them
//      fit the chord and none is a pitch the chord has; the source entry's grace notes go along;
//   2. rests for a partly selected measure (BraidRests.cpp): an empty destination first gets a rest for each
//      entry of the source's first voice, with its tuplet;
//   3. runs of rests (BraidRests.cpp, BraidPlacement.cpp): each run of one voice's destination rests takes
//      the source entries of that voice that fill its time exactly, when music is among them (a second
//      voice goes along with the entry that launches it, or the run stays as it is);
//      when music filled a run, the chords are looked for once more: a moved entry may stand at the time of
//      a source entry of its voice that stays (two second voices meeting in the source);
//   4. expressions (BraidMerge.cpp): the source layer's expressions at moved entries go to the destination.
// Every source entry whose music moved becomes a rest of its note value (hidden with Hide Added Rests), or
// goes when it is a grace note; its details and smart-shape marks follow it (Settle). Any refusal of the
// host stops the merge with an error pending, so that the command's edit is cancelled and the user told.
//
// Host reads, for whoever counts them: each phase works on the two frames loaded once (reloaded after the
// host changed them: after the chords, after the rests, after each filled run); the details of each moved
// entry are read and written entry by entry (CopyEntryDetails, ClearEntryDetails, MoveSmartShapeMarks);
// the tie bookkeeping reads a neighbouring measure's frame for a tied note at the edge of its measure
// (BraidTies); the expressions of the measure are read once.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "library/notes/KivEntryPtr.h"
#include "library/notes/KivTGFPtr.h"
#include "library/regions/KivRegion.h"
#include "plugins/braid/BraidConfig.h"

class BraidTies;

namespace braid {

// The voice of an entry: 2 in a second voice, else 1 (the entry that launches a second voice is the first
// voice's).
inline int VoiceOf(const EXENTRY& entry) {
  return (entry.flags & kEntryVoice2) ? 2 : 1;
}
// Whether an entry of the first voice launches a second voice (the entries of that voice follow it).
inline bool LaunchesVoice(const EXENTRY& entry) {
  return (entry.flags & kEntryVoice2Launch) && !(entry.flags & kEntryVoice2);
}
inline bool IsNoteEntry(const EXENTRY& entry) {
  return (entry.flags & kEntryNote) != 0;
}
inline bool IsGraceEntry(const EXENTRY& entry) {
  return (entry.flags & kEntryGrace) != 0;
}
// The notes an entry record holds: its count, within the record's twelve slots.
constexpr int16_t kMostNotes = 12;
inline int16_t NoteCount(const EXENTRY& entry) {
  return entry.noteCount < 0 ? 0 : (entry.noteCount > kMostNotes ? kMostNotes : entry.noteCount);
}

// The kinds of details that go with moved music (KivEntryDetailsCopy.h): a chord takes everything but the
// tuplet (the destination keeps its own), a moved entry its tuplet too, a rest that stands for a source entry
// only the tuplet; the source keeps only its tuplet, so that its rests keep the layer's rhythm. Smart-shape
// marks move apart (KivEntryPtr::MoveSmartShapeMarks).
constexpr uint64_t kChordDetails = 0x38F6FFFE;
constexpr uint64_t kMovedEntryDetails = 0x38F6FFFF;
constexpr uint64_t kRestDetails = 0x00000001;
constexpr uint64_t kSourceClearDetails = 0x30F6FFFE;
// A destination rest that music replaces goes with every detail it holds (its tuplet included: the music
// brings its own), so that no record is left naming an entry the frame no longer has.
constexpr uint64_t kReplacedRestDetails = 0x30F6FFFF;
// The entry flags that say an entry holds records of the kinds.
uint32_t DetailFlags(uint64_t kinds);
// A new destination entry takes a source entry's music (note value up to the last note slot; the entry
// number and the times stay the host's), without the flags that say it holds details or marks: those come
// with the details themselves (LayerMerge::Settle).
void TakeMusic(EXENTRY& into, const EXENTRY& from);

// A run of destination rests of one voice that source music may fill: the entries first..first+count-1 of
// the destination (none for the time after a destination that ends early: first is then the entry count),
// the time they cover from `time` on (the staff's time), and their voice.
struct RestRun {
  int16_t first = 0;
  int16_t count = 0;
  int32_t time = 0;
  int32_t length = 0;
  int voice = 1;
};

// The source entries first..first+count-1 that fill a run exactly (with the second voices of the entries
// that launch one).
struct SourceRun {
  int16_t first = 0;
  int16_t count = 0;
};

// The next run of rests of the destination from entry `start` on: each of its rests inside the region
// (whose staff is the cell's, `onStaff`), of one voice, none a note, none launching a second voice, none
// carrying an articulation or a smart shape (a fermata or a shape the user put on a rest stays); a
// first-voice run at the destination's end reaches on to the end of the source's first voice (no further
// than the measure and the region). False when there is none.
bool FindRestRun(const KivTGFPtr& destination, const KivTGFPtr& source, const KivRegion& region, bool onStaff,
                 int16_t start, RestRun* run);
// The source entries of the run's voice that fill its time exactly: the first starts at the run's time,
// the last ends at its end. False when none start there or one reaches past the end.
bool FindSourceRun(const KivTGFPtr& source, const RestRun& run, SourceRun* found);
// Whether the source entries may move into the run: music is among them (rests alone are not moved), and
// their second-voice entries meet none of the destination's own, the run's rests aside.
bool MayFill(const KivTGFPtr& destination, const RestRun& run, const KivTGFPtr& source,
             const SourceRun& found);

// Whether an entry lies inside the region on the measure's time line (both ends included).
bool IsInside(const KivRegion& region, uint16_t measure, int32_t globalTime);

class LayerMerge {
 public:
  LayerMerge(const BraidConfig& config, const KivRegion& region, uint16_t slot, BraidTies& ties,
             uint16_t staff, uint16_t measure, uint16_t sourceLayer, uint16_t destinationLayer);

  // The four phases; 1 when done (also when nothing moved), 0 with an error pending.
  uint16_t Run();

 private:
  // Phase 1 (BraidChords.cpp).
  uint16_t Chords();
  // Phases 2 and 3 (BraidRests.cpp).
  uint16_t RestsForPartlySelectedMeasure(bool* reduce);
  uint16_t FillRests(bool reduce);
  uint16_t Fill(const RestRun& run, const SourceRun& found);
  // Phase 4 (BraidMerge.cpp).
  uint16_t MoveExpressions();

  // A source entry whose music went to a destination entry: its details follow it and leave it, its
  // smart-shape marks move (their shapes' note ids mapped by noteIds when its notes got new ids), and it
  // becomes a rest of its note value, or goes when it is a grace note. 0 with an error pending when the host
  // refused a step or a detail didn't follow.
  uint16_t Settle(KivEntryPtr& destination, KivEntryPtr& source, uint64_t kinds,
                  const std::map<uint16_t, uint16_t>* noteIds);
  // A rest that stands for a source entry in the destination takes the source's tuplet (the only detail a
  // rest keeps of the rhythm); 0 with an error pending when it didn't.
  uint16_t CopyTuplet(KivEntryPtr& destination, KivEntryPtr& source);
  // Whether the measure is selected only in part.
  bool PartlySelected() const;
  // What a host refused, as an error of the merge; 0.
  static uint16_t Refused(const char* what);
  // 0, with an error of the merge pending unless one is.
  static uint16_t Failed(const char* what);

  const BraidConfig& config_;
  const KivRegion& region_;
  uint16_t slot_;
  BraidTies& ties_;
  uint16_t staff_;
  uint16_t measure_;
  uint16_t sourceLayer_;
  uint16_t destinationLayer_;
  KivTGFPtr source_;
  KivTGFPtr destination_;
  std::set<uint32_t> moved_;   // entry numbers of destination entries that took music
  std::set<uint32_t> graces_;  // entry numbers of source grace notes that moved
};

}  // namespace braid
