// The measure items by kind: the copy of every kind from one measure and staff onto another, and measure by
// measure over a region, which take back every item written when a kind fails; their clear and their relink,
// which take back every write before a kind that fails. The kinds whose commit writes several records: a
// clef inside a measure of a single clef, a measure text with its text block, a beat chart's element with
// the chart around it.
#include <functional>
#include <memory>

#include "library/copy/KivMeasureItemsCopy.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivBeatChartElement.h"
#include "library/measures/KivClefChange.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasureText.h"
#include "library/regions/KivRegion.h"
#include "tests/library/copy/MeasureItemsTestSupport.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace measure_items_failures {

constexpr uint32_t kEveryKind = 0x7FFF;

// A region of one slot over one whole measure of the current document, its cursor on it.
std::shared_ptr<KivRegion> RegionOf(uint16_t slot, uint16_t measure) {
  auto region = std::make_shared<KivRegion>();
  const EREGION record{0, slot, measure, 0, 0, slot, measure, KivRegion::kToMeasureEnd};
  region->Assign(&record);
  region->SetCursor(slot, measure, 0);
  return region;
}

// The arrangement of a pass over staff 1 of measure 1 of the furnished score.
std::function<Run(standin::Host&)> OnMeasureOne(uint16_t (*pass)(KivRegion&, const KivMeas&)) {
  return [pass](standin::Host& host) -> Run {
    FurnishedMeasures(host);
    return [pass] {
      const auto region = RegionOf(1, 1);
      const KivMeas measure(1);
      if (!measure.IsLoaded()) return 0;
      return int32_t{pass(*region, measure)};
    };
  };
}

// A new beat-chart element of measure 1 at a position with a span of x, committed.
Run ChartElement(uint32_t position, int16_t startX, int16_t endX, uint32_t endPosition = 0) {
  auto element = std::make_shared<KivBeatChartElement>(nullptr, nullptr, 1, -1);
  element->Record().position = position;
  element->Record().startX = startX;
  element->Record().endX = endX;
  element->Record().endPosition = endPosition;
  return [element] { return int32_t{element->Commit()}; };
}

KIV_FAILING_OPERATIONS(MeasureItems) {
  return {
      {"CopyMeasureItems_every_kind",
       [](standin::Host& host) -> Run {
         FurnishedMeasures(host);
         return [] {
           const auto from = RegionOf(1, 1), to = RegionOf(2, 4);
           const KivMeas measure(4);
           if (!measure.IsLoaded()) return 0;
           return int32_t{CopyMeasureItems(measure, kEveryKind, *from, *to, nullptr, 0, 0, 1, 0)};
         };
       }},
      // From another document (every kind but chords, which no copy carries between documents, measure
      // texts and staff styles): the expressions' definitions with their texts, enclosure and category made
      // in the target, where they stay when the copy fails (the copy's header). The source is read into the
      // copy's cache first, the target then current.
      {"CopyMeasureItems_fromAnotherDocument",
       [](standin::Host& host) -> Run {
         const uint16_t source = FurnishedMeasures(host).Id();
         const uint16_t target = PlainMeasures(host).Id();
         host.SetCurrentDocument(target);
         return [&host, source, target] {
           constexpr uint32_t kAcross =
               kEveryKind & ~uint32_t{kMeasureItemChords | kMeasureItemTexts | kMeasureItemCopyableStyles |
                                      kMeasureItemOtherStyles};
           host.SetCurrentDocument(source);
           const auto from = RegionOf(1, 1);
           host.SetCurrentDocument(target);
           KivEnigmaCache cache(source, 0, 1);
           uint16_t copied = 0;
           if (from->LoadSourceCache() && from->CacheSourceMeasures(kAcross, cache)) {
             const auto to = RegionOf(2, 3);
             const KivMeas measure(3);
             copied =
                 measure.IsLoaded() && CopyMeasureItems(measure, kAcross, *from, *to, &cache, 0, 0, 1, 0);
           }
           from->FreeSourceCache();
           return int32_t{copied};
         };
       },
       "",
       {KivTag("TDOS"), KivTag("XTOS"), KivTag("lbxt"), KivTag("CM\3O"), KivTag("nmto")}},
      // The measure's own attributes before the chart: nothing else writes the measure record first.
      {"CopyMeasureItems_spacing",
       [](standin::Host& host) -> Run {
         FurnishedMeasures(host);
         return [] {
           const auto from = RegionOf(1, 1), to = RegionOf(2, 4);
           const KivMeas measure(4);
           if (!measure.IsLoaded()) return 0;
           constexpr uint32_t kSpacing = kMeasureItemWidth | kMeasureItemExtraSpace | kMeasureItemNoteSpacing;
           return int32_t{CopyMeasureItems(measure, kSpacing, *from, *to, nullptr, 0, 0, 1, 0)};
         };
       }},
      {"CopyMeasureItemsInRegion_every_kind",
       [](standin::Host& host) -> Run {
         FurnishedMeasures(host);
         return [] {
           const auto from = RegionOf(1, 1), to = RegionOf(2, 3);  // measures 1-2 onto 3-4
           from->endMeas = 2;
           to->endMeas = 4;
           return int32_t{CopyMeasureItemsInRegion(*to, kEveryKind, *from, nullptr, 0)};
         };
       }},
      {"KivClefChange_Commit_midMeasure",
       [](standin::Host& host) -> Run {
         PlainMeasures(host);
         auto clef = std::make_shared<KivClefChange>(1, 2);
         clef->SetClefIndex(3);  // bass, from the second beat
         clef->SetPosition(1024);
         return [clef] { return int32_t{clef->Commit()}; };
       }},
      {"KivMeasureText_Commit_new",
       [](standin::Host& host) -> Run {
         PlainMeasures(host);
         auto text = std::make_shared<KivMeasureText>(2, 1, -1);
         text->Text() = KivText(u"dolce");
         return [text] { return int32_t{text->Commit()}; };
       }},
      {"KivMeasureText_Commit_changed",
       [](standin::Host& host) -> Run {
         FurnishedMeasures(host);
         auto text = std::make_shared<KivMeasureText>(1, 1, 0);
         if (!text->Load()) return {};
         text->Text().RawText().SetText(u"Tutti");
         return [text] { return int32_t{text->Commit()}; };
       }},
      {"KivBeatChartElement_Commit_newChart",
       [](standin::Host& host) -> Run {
         standin::Document& doc = PlainMeasures(host);
         standin::SetMeasureSpacing(doc, 1, 800);
         return ChartElement(1024, 0, 600);
       }},
      {"KivBeatChartElement_Commit_covering",
       [](standin::Host& host) -> Run {
         standin::Document& doc = PlainMeasures(host);
         standin::PutBeatChart(doc, 1, 800,
                               {{0, 0, 200}, {1024, 200, 400}, {2048, 400, 600}, {3072, 600, 800}});
         return ChartElement(512, 100, 500, 3072);  // takes the place of the elements at 1024 and 2048
       }},
      {"KivBeatChartElement_Commit_olderForm",
       [](standin::Host& host) -> Run {
         standin::Document& doc = PlainMeasures(host);
         standin::PutBeatChart(doc, 1, 0, {{0, 0, 0, 0}, {1024, 0, 0, 150}, {2048, 0, 0, 400}}, 700);
         return ChartElement(3072, 0, 100);
       }},
      {"ClearMeasureItems_every_kind", OnMeasureOne([](KivRegion& region, const KivMeas& measure) {
         return ClearMeasureItems(measure, kEveryKind, region);
       })},
      {"RelinkMeasureItems_every_kind", OnMeasureOne([](KivRegion& region, const KivMeas& measure) {
         return RelinkMeasureItems(measure, kEveryKind, region, 0);
       })},
  };
}

}  // namespace
}  // namespace kivtest::failures
