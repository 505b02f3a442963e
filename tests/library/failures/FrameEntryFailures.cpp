// The frame entry operations: entries deleted by number (the frame saved, its one write, and loaded again:
// a frame the host doesn't give again is kept as saved) and a smart-shape mark moved onto another entry
// with its shape's end.
#include <memory>

#include "library/base/KivErrors.h"
#include "library/notes/KivEntryPtr.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/failures/LibraryFailures.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kivtest::failures {
namespace frame_entry_failures {

KIV_FAILING_OPERATIONS(FrameEntries) {
  return {
      {"KivTGFPtr_DeleteEntriesByNumber",
       [](standin::Host& host) -> Run {
         standin::Score().Measures(1).Music(1, 1, "8@1 8@2 4@3 4@4 4@5").Build(host);
         return [] {
           KivTGFPtr frame(1, 1, 0);
           return frame.DeleteEntriesByNumber({2, 4});
         };
       }},
      {"KivEntryPtr_MoveSmartShapeMarks",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score()
                                      .Measures(1)
                                      .Music(1, 1, "4@1 4@2 2@3")
                                      .Music(1, 1, 2, "4@11 4@12 2@13")
                                      .Build(host);
         standin::PutSmartShape(doc, NoteShape(0, 1, 1, 1, 1, 3));
         kivtest::LeavesUnsoundDocuments("the entries' bits stay in frames the run doesn't save");
         return [] {
           KivTGFPtr source(1, 1, 0), destination(1, 1, 1);
           KivEntryPtr from = source.EntryAt(0), to = destination.EntryAt(0);
           return KivEntryPtr::MoveSmartShapeMarks(to, from, KivTag("xEde"));
         };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
