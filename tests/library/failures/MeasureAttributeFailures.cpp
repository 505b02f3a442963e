// The measure items that plug-ins write in an ordinary edit, each whole or not at all: a measure's note
// spacing committed and deleted with its chart, a beat chart deleted from its header, a clef inside a measure
// deleted (the measure back to a single clef), a measure text deleted with its text block, and the spacing
// that linked parts keep for themselves put back.
#include <memory>

#include "library/measures/KivBeatChartElement.h"
#include "library/measures/KivClefChange.h"
#include "library/measures/KivMeasureText.h"
#include "library/measures/KivNoteSpacing.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/StaffPositions.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/copy/MeasureItemsTestSupport.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace measure_attribute_failures {

// Measure 1 with a chart of four elements, measure 2 with one of two.
standin::Document& Charted(standin::Host& host) {
  standin::Document& doc = PlainMeasures(host);
  standin::PutBeatChart(doc, 1, 800, {{0, 0, 200}, {1024, 200, 400}, {2048, 400, 600}, {3072, 600, 800}});
  standin::PutBeatChart(doc, 2, 600, {{0, 0, 300}, {2048, 300, 600}});
  return doc;
}

KIV_FAILING_OPERATIONS(MeasureAttributes) {
  return {
      // Measure 2's chart put onto measure 1: two elements written, the two beyond them deleted.
      {"KivNoteSpacing_Commit_shorter",
       [](standin::Host& host) -> Run {
         Charted(host);
         auto source = std::make_shared<KivNoteSpacing>(2);
         auto spacing = std::make_shared<KivNoteSpacing>(1);
         if (!source->Load() || !spacing->Load()) return {};
         spacing->Elements() = source->Elements();
         return [spacing] { return int32_t{spacing->Commit()}; };
       }},
      {"KivNoteSpacing_Delete",
       [](standin::Host& host) -> Run {
         Charted(host);
         auto spacing = std::make_shared<KivNoteSpacing>(1);
         if (!spacing->Load()) return {};
         return [spacing] { return int32_t{spacing->Delete()}; };
       }},
      {"KivBeatChartElement_Delete_header",
       [](standin::Host& host) -> Run {
         Charted(host);
         auto header = std::make_shared<KivBeatChartElement>(nullptr, nullptr, 1, 0);
         if (!header->Load()) return {};
         return [header] { return int32_t{header->Delete()}; };
       }},
      // The bass clef from the third beat of measure 1: the measure goes back to its treble clef alone.
      {"KivClefChange_Delete_midMeasure",
       [](standin::Host& host) -> Run {
         FurnishedMeasures(host);
         auto clef = std::make_shared<KivClefChange>(1, 1, 1);
         if (!clef->Load()) return {};
         return [clef] { return int32_t{clef->Delete()}; };
       }},
      // One of the two texts of measure 1 (the measure keeps its bit for the other).
      {"KivMeasureText_Delete",
       [](standin::Host& host) -> Run {
         standin::Document& doc = FurnishedMeasures(host);
         standin::PutMeasureText(doc, 1, 1, u"Tutti");
         auto text = std::make_shared<KivMeasureText>(1, 1, 0);
         if (!text->Load()) return {};
         return [text] { return int32_t{text->Delete()}; };
       }},
      // The spacing of measures 1 and 2 as the score had it put back after both changed.
      {"KivRegion_RestoreMeasureSpacing",
       [](standin::Host& host) -> Run {
         standin::Document& doc = Charted(host);
         auto region = std::make_shared<KivRegion>();
         const EREGION record{0, 1, 1, 0, 0, 1, 2, KivRegion::kToMeasureEnd};
         region->Assign(&record);
         auto kept = std::make_shared<KivRegion::MeasureSpacingMap>();
         if (!region->CacheMeasureSpacing(*kept)) return {};
         standin::SetMeasureSpacing(doc, 1, 500);
         standin::SetMeasureSpacing(doc, 2, 450);
         standin::PutBeatChart(doc, 1, 500, {{0, 0, 250}, {2048, 250, 500}});
         standin::PutBeatChart(doc, 2, 450, {{0, 0, 100}, {1024, 100, 200}, {3072, 200, 450}});
         return [region, kept] { return int32_t{region->RestoreMeasureSpacing(*kept)}; };
       }},
  };
}

}  // namespace measure_attribute_failures
}  // namespace kivtest::failures
