// Smart shapes with their links to the measures they cross, the measures' bits for the links and their
// centre shapes: made, moved to other measures, and deleted.
#include <memory>

#include "library/entries/KivSmartShape.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/entries/SmartShapeTestSupport.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace {

// Two staves, eight measures, a linked part; shape 1 over measures 2-5 on staff 1 (centre shapes in 3, 4).
standin::Document& WithShape(standin::Host& host) {
  standin::Document& doc =
      standin::Score().Staves(2).Measures(8).Music(1, 1, "1@11").Part(1, u"Both").Build(host);
  EDTCenterShape middle{};
  middle.startAdjust = {5, -7, 0x4100};
  standin::PutSmartShape(doc, MeasureShape(2, 1, 2, 512, 5, 0), {{3, middle}, {4, EDTCenterShape{}}});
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
      {"KivSmartShape_Delete",
       [](standin::Host& host) -> Run {
         WithShape(host);
         auto shape = std::make_shared<KivSmartShape>(1);
         return [shape] { return shape->Delete(); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
