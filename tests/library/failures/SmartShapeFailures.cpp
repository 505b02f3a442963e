// Smart shapes with their links to the measures they cross, the measures' bits for the links and their
// centre shapes: made, moved to other measures, deleted, and relinked.
#include <memory>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/shapes/KivCenterShape.h"
#include "library/shapes/KivSmartShape.h"
#include "library/shapes/KivSmartShapeAssign.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/failures/LibraryFailures.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kivtest::failures {
namespace smart_shape_failures {

// Two staves, eight measures, a linked part; shape 1 over measures 2-5 on staff 1 (centre shapes in 3, 4).
standin::Document& WithShape(standin::Host& host) {
  standin::Document& doc =
      standin::Score().Staves(2).Measures(8).Music(1, 1, "1@11").Part(1, u"Both").Build(host);
  EDTCenterShape middle{};
  middle.startAdjust = {5, -7, 0x4100};
  standin::PutSmartShape(doc, MeasureShape(2, 1, 2, 512, 5, 0), {{3, middle}, {4, EDTCenterShape{}}});
  return doc;
}

// One staff, three measures, a linked part; slur 1 from entry 1 (measure 1) to entry 3 (measure 3) with a
// centre shape in measure 2, and the part's own versions of the slur and of its centre shape.
standin::Document& WithSlur(standin::Host& host) {
  standin::Document& doc =
      standin::Score().Measures(3).Music(1, 1, "1@1").Music(1, 2, "1@2").Music(1, 3, "1@3").Part(1, u"All").Build(host);
  EDTCenterShape middle{};
  middle.startAdjust = {5, -7, 0x4100};
  standin::PutSmartShape(doc, NoteShape(1, 1, 1, 1, 3, 3), {{2, middle}});
  EDTSmartShape own = NoteShape(1, 1, 1, 1, 3, 3);
  own.startAdjust = {4, 4, 0x4100};
  standin::Records(doc).InPart(1).Put(standin::tags::kSmartShape, {1, 0}, standin::ToBytes(own));
  EDTCenterShape ownMiddle{};
  ownMiddle.endAdjust = {3, 3, 0x4100};
  standin::Records(doc).InPart(1).Put(standin::tags::kCentreShape, {1, 1, 0}, standin::ToBytes(ownMiddle));
  return doc;
}

// WithShape's score and part, shape 1 over measures 2-5 in the score while the part keeps its own version
// over 2-7: the score links it in measures 2-7, with a centre shape in measure 6, where only the part's
// version crosses.
standin::Document& WithPartsOwnMeasures(standin::Host& host) {
  standin::Document& doc =
      standin::Score().Staves(2).Measures(8).Music(1, 1, "1@11").Part(1, u"Both").Build(host);
  standin::PutSmartShape(doc, MeasureShape(2, 1, 2, 512, 7, 0), {{6, EDTCenterShape{}}}, 1);
  standin::Records(doc)
      .Put(standin::tags::kSmartShape, {1, 0}, standin::ToBytes(MeasureShape(2, 1, 2, 512, 5, 0)))
      .InPart(1)
      .Put(standin::tags::kSmartShape, {1, 0}, standin::ToBytes(MeasureShape(2, 1, 2, 512, 7, 0)));
  return doc;
}

KIV_FAILING_OPERATIONS(SmartShapes) {
  return {
      {"KivSmartShape_Commit_new",
       [](standin::Host& host) -> Run {
         WithShape(host);
         auto shape = std::make_shared<KivSmartShape>();
         shape->Record() = MeasureShape(11, 2, 3, 0, 6, 2048);
         return [shape] { return shape->Commit(); };
       }},
      {"KivSmartShape_Commit_toOtherMeasures",
       [](standin::Host& host) -> Run {
         WithShape(host);
         auto shape = std::make_shared<KivSmartShape>(1);
         shape->Record().startMeasure = 3;
         shape->Record().endMeasure = 7;
         return [shape] { return shape->Commit(); };
       }},
      // The same with the record's bytes as loaded kept for its undo.
      {"KivSmartShape_CommitLoaded_toOtherMeasures",
       [](standin::Host& host) -> Run {
         WithShape(host);
         auto shape = std::make_shared<KivSmartShape>(1);
         auto loaded = std::make_shared<std::vector<uint8_t>>(KivRecordUndo::BytesOf(*shape));
         shape->Record().startMeasure = 3;
         shape->Record().endMeasure = 7;
         return [shape, loaded] { return shape->CommitLoaded(*loaded); };
       }},
      {"KivSmartShape_Delete",
       [](standin::Host& host) -> Run {
         WithShape(host);
         auto shape = std::make_shared<KivSmartShape>(1);
         return [shape] { return shape->Delete(); };
       }},
      // The links of the part's own version go with the shape too.
      {"KivSmartShape_Delete_partsOwnMeasures",
       [](standin::Host& host) -> Run {
         WithPartsOwnMeasures(host);
         auto shape = std::make_shared<KivSmartShape>(1);
         return [shape] { return shape->Delete(); };
       }},
      // Read in the score, committed there and in the part that is current.
      {"KivCenterShape_Commit",
       [](standin::Host& host) -> Run {
         WithShape(host);
         auto centre = std::make_shared<KivCenterShape>(1, 1);
         centre->Load();
         FX_SetCurrentPartID(1);
         centre->StartAdjust() = {9, 2, 0x4000};
         return [centre] { return centre->Commit(); };
       }},
      // In the score and in the part's own version.
      {"KivCenterShape_Delete",
       [](standin::Host& host) -> Run {
         standin::Document& doc = WithShape(host);
         EDTCenterShape own{};
         own.endAdjust = {3, 3, 0x4100};
         standin::Records(doc).InPart(1).Put(standin::tags::kCentreShape, {1, 1, 0}, standin::ToBytes(own));
         auto centre = std::make_shared<KivCenterShape>(1, 1);
         centre->Load();
         kivtest::LeavesUnsoundDocuments(
             "the record layer's delete of a centre shape: the link that names it is its caller's");
         return [centre] { return centre->Delete(); };
       }},
      // A centre shape keeps its key when it is relinked: deleted and made again, the part's own version
      // going with it.
      {"KivEnigmaData_Relink_keptKey",
       [](standin::Host& host) -> Run {
         standin::Document& doc = WithShape(host);
         EDTCenterShape own{};
         own.endAdjust = {3, 3, 0x4100};
         standin::Records(doc).InPart(1).Put(standin::tags::kCentreShape, {1, 1, 0}, standin::ToBytes(own));
         auto centre = std::make_shared<KivCenterShape>(1, 1);
         centre->Load();
         return [centre] { return centre->Relink(); };
       }},
      // The score's slur made again with its links, centre shape and marks: the part's versions go.
      {"KivSmartShape_Relink",
       [](standin::Host& host) -> Run {
         WithSlur(host);
         auto shape = std::make_shared<KivSmartShape>(1);
         return [shape] { return shape->Relink(); };
       }},
      // The part takes the score's version again: the links only its own version needed go.
      {"KivSmartShape_Relink_partsOwnMeasures",
       [](standin::Host& host) -> Run {
         WithPartsOwnMeasures(host);
         auto shape = std::make_shared<KivSmartShape>(1);
         return [shape] { return shape->Relink(); };
       }},
      // The slur's start mark made again, and the slur with it.
      {"KivSmartShapeAssign_Relink",
       [](standin::Host& host) -> Run {
         WithSlur(host);
         return [] {
           KivEntryPtr entry(1, 1, 1);
           if (entry.IsEmpty()) {
             KivException::Raise(KivAppError("the test's caller", "no entry"));
             return 0;
           }
           KivSmartShapeAssign mark(entry.Sharing(), 1, 0);
           if (!mark.Load()) return 0;
           return static_cast<int32_t>(mark.Relink());
         };
       }},
      // A slur whose marks (and the entries' bits for them) are gone from both entries gets them again, with
      // the entries' frames.
      {"KivSmartShape_RelinkEntryMarks",
       [](standin::Host& host) -> Run {
         standin::Document& doc = WithSlur(host);
         kivtest::LeavesUnsoundDocuments("the slur's marks are taken away for the relink to make again");
         for (const standin::RecordKey& key : doc.Records().Keys(standin::tags::kSmartShapeMark))
           doc.Records().Drop(standin::tags::kSmartShapeMark, key);
         for (const uint16_t measure : {1, 3}) {
           std::vector<EXENTRY> entries = doc.Frames().Find({1, measure, 0})->entries;
           entries[0].flags2 &= static_cast<uint16_t>(~kEntry2SmartShapeMarks);
           doc.Frames().Put({1, measure, 0}, entries);
         }
         auto shape = std::make_shared<KivSmartShape>(1);
         return [shape] { return shape->RelinkEntryMarks(); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
