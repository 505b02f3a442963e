// The index of smart-shape links that an operation over many shapes keeps: each measure's links read once,
// kept in step with the links its shapes write, and never trusted over the document.
#include "library/measures/KivSmartShapeLinkIndex.h"

#include <utility>
#include <vector>

#include "library/measures/KivSmartShapeMeasSimple.h"
#include "library/shapes/KivSmartShape.h"
#include "standin/host/MusicTags.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_smart_shape_link_index_test {

using kivtest::MeasureShape;
using Links = std::vector<std::pair<int16_t, uint16_t>>;

class KivSmartShapeLinkIndexTest : public kivtest::EntryTest {};

// Three hairpins across measures 2 and 3, their links found through one index. The document then changes
// behind the index's back (the first hairpin's link in measure 3 removed, a fourth hairpin put in): the
// index still finds each link where the measure holds it. A shape committed through the index moves its
// links, and the index follows: each search after it is a single read.
TEST_F(KivSmartShapeLinkIndexTest, FindsEachLinkWhereTheMeasureHoldsItAndFollowsTheShapesWrites) {
  kivtest::LeavesUnsoundDocuments(
      "a measure's link removed through the record layer, to show that the index follows the document");
  standin::Document& doc = Build(standin::Score().Staves(1).Measures(6));
  for (int i = 0; i < 3; ++i) standin::PutSmartShape(doc, MeasureShape(3, 1, 2, 1024, 3, 2048));
  KivSmartShapeLinkIndex index;
  const auto found = [&index](int16_t measure, uint16_t shape) {
    KivSmartShapeMeasSimple link(measure);
    return index.Find(link, shape) && link.Shape() == shape ? link.Inci() : -1;
  };
  EXPECT_EQ(found(3, 2), 1);
  EXPECT_EQ(found(3, 9), -1);

  doc.Records().Remove(standin::tags::kSmartShapeLink, standin::RecordKey{3, -1, 0});
  const int16_t fourth = standin::PutSmartShape(doc, MeasureShape(3, 1, 2, 1024, 3, 2048));
  EXPECT_EQ(found(3, 2), 0);
  EXPECT_EQ(found(3, 3), 1);
  EXPECT_EQ(found(3, fourth), 2);
  EXPECT_EQ(found(3, 1), -1);

  KivSmartShape second(2, &index);
  ASSERT_EQ(second.IsLoaded(), 1);
  second.Record().startMeasure = 3;
  second.Record().endMeasure = 5;
  ASSERT_EQ(second.Commit(), 1);
  EXPECT_EQ(standin::SmartShapeLinks(doc, 2), (Links{{3, 0}, {4, 1}, {5, 0}}));
  host.ClearCalls();
  EXPECT_EQ(found(2, 3), 1) << "the second hairpin's link in measure 2 was taken out";
  EXPECT_EQ(found(4, 2), 0);
  EXPECT_EQ(host.CallCount("FX_LoadEData"), 2u);
}

}  // namespace
