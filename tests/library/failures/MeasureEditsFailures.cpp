// Measures and systems inserted and deleted through a region, with what names measures: bookmarks, repeat
// targets, number regions with a separately placed number, a linked part's own widths and beat chart, the
// systems' layout and baselines (tests/fixtures/documents/parts.json: 24 measures, two linked parts).
#include <stdexcept>

#include "library/layout/KivPage.h"
#include "library/layout/KivPartView.h"
#include "library/regions/KivRegion.h"
#include "standin/host/Bookmarks.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/PartSpacing.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/Staves.h"
#include "tests/library/failures/LibraryFailures.h"
#include "tests/support/TestModules.h"

namespace kivtest::failures {
namespace measure_edits_failures {

using standin::Tag;

// The parts document with something of every kind the edits repair, around measures 5-12.
standin::Document& PartsDocument(standin::Host& host) {
  std::string error;
  standin::Document* doc = standin::OpenDocumentFile(host, Fixture("documents/parts.json"), &error);
  if (doc == nullptr) throw std::runtime_error(error);
  standin::PutBookmark(*doc, 1, 3, u"Three");
  standin::PutBookmark(*doc, 2, 6, u"Six");
  standin::PutBookmark(*doc, 3, 14, u"Fourteen");
  standin::Bytes backward(16, 0);
  backward[2] = 15;
  backward[8] = 0x10;
  standin::Records(*doc).Put(Tag("RB\2O"), {1, 0}, backward);
  standin::Bytes ending(24, 0);
  ending[2] = 13;
  ending[10] = 0x10;
  standin::Records(*doc).Put(Tag("SEOS"), {2, 0}, ending);
  standin::PutNumberRegion(*doc, 1, 1, 5);
  const uint16_t middle = standin::PutNumberRegion(*doc, 2, 5, 9);
  standin::PutSeparateNumber(*doc, 1, 10, middle);
  standin::PutNumberRegion(*doc, 3, 9, 25);
  standin::SetPartMeasureWidth(*doc, 1, 14, 333);
  standin::TakeOwnSpacing(*doc, 1, 15);
  standin::PutBeatChart(*doc, 15, 800, {{0, 0, 800}});
  for (int16_t system : {2, 3, 4})
    standin::Records(*doc).Put(Tag("aXtd"), {system, 1, 0},
                               standin::Filled(10, static_cast<uint8_t>(system)));
  // Systems 3 and 4 show staves of their own: a system edit writes their lists at their new numbers.
  standin::SetStaffList(*doc, 3, {1, 2});
  standin::SetStaffList(*doc, 4, {3});
  return *doc;
}

KivRegion Measures(uint16_t first, uint16_t last) {
  KivRegion region(0, first);
  region.endMeas = last;
  region.endPos = KivRegion::kToMeasureEnd;
  return region;
}

KIV_FAILING_OPERATIONS(MeasureEdits) {
  return {
      {"KivRegion_InsertMeasures",
       [](standin::Host& host) -> Run {
         PartsDocument(host);
         return [] { return Measures(6, 6).InsertMeasures(2, 0); };
       },
       "FX_InsertMeasures"},
      {"KivRegion_InsertMeasures_after",
       [](standin::Host& host) -> Run {
         PartsDocument(host);
         return [] { return Measures(6, 8).InsertMeasures(3, 1); };
       },
       "FX_InsertMeasures"},
      {"KivRegion_DeleteMeasures",
       [](standin::Host& host) -> Run {
         PartsDocument(host);
         return [] { return Measures(5, 7).DeleteMeasures(); };
       },
       "FX_DeleteMeasures"},
      {"KivRegion_InsertSystems",
       [](standin::Host& host) -> Run {
         PartsDocument(host);
         return [] { return Measures(6, 6).InsertSystems(2, 3, 0); };
       },
       "FX_InsertMeasures"},
      // The page-layout copy lays the target out between its writes (the host's layout update, which nothing
      // takes back): past the first update a refusal stops it with what it did so far (KivPage.h).
      {"KivPage_CopyPageRangeLayout",
       [](standin::Host& host) -> Run {
         standin::Document& doc = PartsDocument(host);
         standin::PutMultimeasureRest(doc, 14, 16);
         const uint16_t id = doc.Id();
         return [id] {
           return KivPage::CopyPageRangeLayout(KivPartView(id, 0), 1, 1, KivPartView(id, 0), 2,
                                               KivPage::kCopyMeasureLayout | KivPage::kCopyBaselines |
                                                   KivPage::kCopyMultimeasureRests,
                                               kInstMatchByName);
         };
       },
       "FX_UpdateLayout"},
      {"KivRegion_DeleteSystems",
       [](standin::Host& host) -> Run {
         PartsDocument(host);
         return [] { return Measures(6, 6).DeleteSystems(); };
       },
       "FX_DeleteMeasures"},
  };
}

}  // namespace
}  // namespace kivtest::failures
