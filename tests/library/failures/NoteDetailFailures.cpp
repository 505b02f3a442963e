// A note's detail written for its note: made new (its record read back), changed, and emptied (deleted, the
// note's and the entry's bits cleared when nothing else keeps them), in a document with a linked part. The
// bits change in the frame, which the runs don't save: the records are what is held.
#include <vector>

#include "library/base/KivErrors.h"
#include "library/notes/KivCrossStaff.h"
#include "library/notes/KivNotePtr.h"
#include "library/notes/KivTGFPtr.h"
#include "library/notes/KivTie.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"
#include "tests/support/StrictHost.h"

namespace kivtest::failures {
namespace note_detail_failures {

// Entry 7 of staff 1: a chord of three notes (ids 1, 2, 3). Note 3 keeps a cross-staff record at inci 0,
// and with `second` note 2 one at inci 1.
void ChordWithCrossStaff(standin::Host& host, bool second) {
  standin::Score()
      .Staves(2)
      .Measures(1)
      .Music(1, 1, "4:c4+e4+g4@7 4:c4@8 2r@9")
      .Part(1, u"Flute", {1, 2})
      .Build(host);
  KivEntryPtr entry(7, 1, 1);
  const std::vector<int16_t> notes = second ? std::vector<int16_t>{2, 1} : std::vector<int16_t>{2};
  for (const int16_t note : notes) {
    KivNotePtr pointer(entry, note);
    KivCrossStaff cross(entry);
    cross.Record().staff = 2;
    cross.CommitForNote(pointer);
  }
  entry.SaveTGF();
}

// The detail of note `note` of entry 7 set to `staff` (0 empties it).
int32_t CommitCrossStaff(int16_t note, int16_t staff) {
  KivEntryPtr entry(7, 1, 1);
  if (entry.IsEmpty()) {
    KivException::Raise(KivAppError("the test's caller", "no entry"));
    return 0;
  }
  KivNotePtr pointer(entry, note);
  KivCrossStaff cross(entry);
  cross.LoadForNote(pointer);
  cross.Record().staff = staff;
  return cross.CommitForNote(pointer);
}

KIV_FAILING_OPERATIONS(NoteDetails) {
  return {
      {"KivNoteDetail_CommitForNote_new",
       [](standin::Host& host) -> Run {
         ChordWithCrossStaff(host, false);
         kivtest::LeavesUnsoundDocuments("the note's bits stay in a frame the run doesn't save");
         return [] { return CommitCrossStaff(1, 2); };
       }},
      {"KivNoteDetail_CommitForNote_changed",
       [](standin::Host& host) -> Run {
         ChordWithCrossStaff(host, true);
         kivtest::LeavesUnsoundDocuments("the note's bits stay in a frame the run doesn't save");
         return [] { return CommitCrossStaff(1, 1); };
       }},
      {"KivNoteDetail_CommitForNote_emptied",
       [](standin::Host& host) -> Run {
         ChordWithCrossStaff(host, true);
         kivtest::LeavesUnsoundDocuments("the note's bits stay in a frame the run doesn't save");
         return [] { return CommitCrossStaff(1, 0); };
       }},
      // A tie's alteration made for the note that starts it (the tie's own check that none is there first).
      {"KivTie_CommitForNote_new",
       [](standin::Host& host) -> Run {
         standin::Score().Staves(1).Measures(1).Music(1, 1, "2:c5~@1 2:~c5@2").Build(host);
         kivtest::LeavesUnsoundDocuments("the note's bits stay in a frame the run doesn't save");
         return [] {
           KivTGFPtr frame(1, 1, 0);
           KivNotePtr first(frame.EntryAt(0), 0);
           KivTie start(first);
           if (KivException::IsPending()) return 0;  // the caller's check: the tie's preferences didn't load
           start.Record().options = kTieOuterPlacementSet;
           return int32_t{start.CommitForNote(first)};
         };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
