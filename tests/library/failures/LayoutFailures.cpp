// Staff systems: the frozen-system records of a system's measures removed, or made one frozen system;
// cached layouts put back with their staff lists and enductions. Pages: their systems and texts scaled and
// committed.
#include <memory>
#include <utility>

#include "library/base/KivFx.h"
#include "library/host/KivLayoutRecords.h"
#include "library/layout/KivFreezeSystem.h"
#include "library/layout/KivBaseline.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivStaffEnduction.h"
#include "library/layout/KivStaffSystem.h"
#include "library/layout/KivSystemBaselines.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Staves.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace layout_failures {

// Systems 1 and 2 of the view of `part` (0: the score) cached, then put back onto systems 2 and 3: cached,
// system 1 with staves 3 and 1, staff 1 at 80 %, and system 2 with all three, staff 3 at 60 %; the targets
// hold enductions that go (staff 3 of 2, staff 1 of 3) and one that changes (staff 3 of 3).
Run ApplyCachedSystems(standin::Host& host, int16_t part) {
  standin::Document& doc =
      standin::Score().Staves(3).Measures(12).Part(1, u"Trio", {1, 2, 3}).Build(host);  // three systems
  if (part != 0) FX_SetCurrentPartID(part);
  standin::RecordStore& view = doc.ViewRecords(part);
  const uint32_t systemTag = standin::Tag("SSOS");
  const uint32_t enductionTag = standin::Tag("PLtd");
  const auto layout = [&](int16_t system, int16_t margin, uint16_t percent) {
    auto record = *standin::ReadRecord<EDTStaffSystemSpec2005>(view, systemTag, {system, -1, 0});
    record.flags |= kSystemHasEnduction;
    record.leftMargin = margin;
    record.percent = percent;
    standin::WriteRecord(view, systemTag, {system, -1, 0}, record);
  };
  layout(1, 30, 90);
  standin::SetStaffList(doc, 1, {3, 1}, part);
  standin::WriteRecord(view, enductionTag, {1, 1, 0}, EDTStaffEnduction{80, {}});
  layout(2, 40, 80);
  standin::WriteRecord(view, enductionTag, {2, 3, 0}, EDTStaffEnduction{60, {}});
  auto cache = std::make_shared<KivStaffSystemCachedDocInfo>();
  if (!KivStaffSystem::CacheSystems(1, 2, *cache)) return {};
  layout(3, 50, 70);
  standin::WriteRecord(view, enductionTag, {3, 1, 0}, EDTStaffEnduction{40, {}});
  standin::WriteRecord(view, enductionTag, {3, 3, 0}, EDTStaffEnduction{50, {}});
  return [cache] { return KivStaffSystem::ApplyCachedSystems(*cache, 1, 2, 0); };
}

KIV_FAILING_OPERATIONS(Layout) {
  return {
      {"KivStaffSystem_UnfreezeMeasures",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(2).Measures(8).SystemBreak(5).Build(host);
         // Frozen records on measures 1, 2 and 4 of the first system, and on measure 6 of the second.
         for (int16_t measure : {1, 2, 4, 6})
           standin::WriteRecord(doc.Records(), standin::Tag("MFto"), {measure, -1, 0},
                                EDTFreezeMeasures{static_cast<int16_t>(measure + 1), 1, {}});
         auto system = std::make_shared<KivStaffSystem>(uint16_t{1});
         return [system] { return system->UnfreezeMeasures(); };
       }},
      {"KivFreezeSystem_Commit",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(2).Measures(8).Build(host);
         // Measures 2-3 and 4 frozen apart: measures 1-4 become one frozen system.
         for (const auto& [measure, end] : {std::pair{2, 4}, std::pair{4, 5}})
           standin::WriteRecord(doc.Records(), standin::Tag("MFto"), {static_cast<int16_t>(measure), -1, 0},
                                EDTFreezeMeasures{static_cast<int16_t>(end), 1, {}});
         auto freeze = std::make_shared<KivFreezeSystem>(int16_t{1});
         freeze->SetEndMeasure(5);
         return [freeze] { return int32_t{freeze->Commit()}; };
       }},
      // Measures 2, 3 and 5 frozen apart (and 7, past the range): the three inside go.
      {"KivFreezeSystem_DeleteRecordsOf_severalMeasures",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(2).Measures(8).Build(host);
         for (int16_t measure : {2, 3, 5, 7})
           standin::WriteRecord(doc.Records(), standin::Tag("MFto"), {measure, -1, 0},
                                EDTFreezeMeasures{static_cast<int16_t>(measure + 1), 1, {}});
         return [] { return int32_t{KivFreezeSystem::DeleteRecordsOf(2, 6)}; };
       }},
      // Systems 1-2, 3-4 (frozen), 5-6 (frozen), 7-10 and 11-12: the first made six measures long takes in
      // the two frozen systems, whose freeze records go.
      {"KivStaffSystem_SetMeasureCount_freezesOfSeveralSystems",
       [](standin::Host& host) -> Run {
         standin::Document& doc =
             standin::Score().Staves(2).Measures(12).SystemBreak(3).SystemBreak(5).SystemBreak(7).Build(host);
         for (int16_t measure : {3, 5})
           standin::WriteRecord(doc.Records(), standin::Tag("MFto"), {measure, -1, 0},
                                EDTFreezeMeasures{static_cast<int16_t>(measure + 2), 1, {}});
         auto system = std::make_shared<KivStaffSystem>(uint16_t{1});
         if (!system->Load()) return {};
         return [system] { return int32_t{system->SetMeasureCount(6)}; };
       }},
      {"KivStaffSystem_ApplyCachedSystems", [](standin::Host& host) { return ApplyCachedSystems(host, 0); }},
      {"KivStaffSystem_ApplyCachedSystems_inAPart",
       [](standin::Host& host) { return ApplyCachedSystems(host, 1); }},
      // System 1's layout put onto systems 2 and 3 (system 1 read twice: the source is read whole first).
      // Every kind of system 1's baselines onto system 2, which has its own of some kinds (deleted first):
      // a refusal in a later kind takes back the kinds before it.
      {"TransferSystemBaselines_everyKind",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(2).Measures(12).Build(host);  // three systems
         int32_t value = 10;
         for (const uint32_t tag :
              {KivBaseline::kSystemVerseTag, KivBaseline::kSystemChorusTag, KivBaseline::kSystemSectionTag,
               KivBaseline::kExpressionTag, KivBaseline::kExpressionSecondTag, KivBaseline::kChordTag,
               KivBaseline::kChordSecondTag}) {
           for (int16_t staff = 1; staff <= 2; ++staff)
             standin::WriteRecord(doc.Records(), tag, {1, staff, 0}, EDTBaseline{value++, 0, 0, 0});
           standin::WriteRecord(doc.Records(), tag, {2, 2, 0}, EDTBaseline{-value, 0, 0, 0});
         }
         return [] {
           const KivStaffView score;
           return TransferSystemBaselines(score, 1, 1, score, 2, 1, 1, 1, kInstMatchByName);
         };
       }},
      {"KivStaffSystem_TransferSystemLayout",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(3).Measures(12).Build(host);  // three systems
         const uint32_t systemTag = standin::Tag("SSOS");
         auto record = *standin::ReadRecord<EDTStaffSystemSpec2005>(doc.Records(), systemTag, {1, -1, 0});
         record.leftMargin = 30;
         record.percent = 90;
         standin::WriteRecord(doc.Records(), systemTag, {1, -1, 0}, record);
         standin::SetStaffList(doc, 1, {3, 1});
         return [] {
           const KivStaffView score;
           return int32_t{KivStaffSystem::TransferSystemLayout(score, 1, 2, score, 2, 0, kInstMatchByName)};
         };
       }},
      // A new staff's size in system 1: the base class's create (a refused read of the record made takes the
      // record back).
      {"KivStaffEnduction_Create",
       [](standin::Host& host) -> Run {
         standin::Score().Staves(2).Measures(4).Build(host);
         auto enduction = std::make_shared<KivStaffEnduction>(1, 2);
         enduction->SetPercent(75);
         return [enduction] { return int32_t{enduction->Create()}; };
       }},
      {"KivPage_ScaleSystems",
       [](standin::Host& host) -> Run {
         standin::Score().Staves(1).Measures(12).Build(host);  // page 1 holds three systems
         auto page = std::make_shared<KivPage>(uint16_t{1});
         return [page] { return page->ScaleSystems(0.5); };
       }},
      {"KivPage_ScalePageAttachedItems",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(1).Measures(4).Build(host);
         for (int16_t inci = 0; inci < 3; ++inci) {
           standin::PutText(doc, static_cast<int16_t>(10 + inci), static_cast<int16_t>(10 + inci), u"Title");
           EDTPageText text{};
           text.textBlock = static_cast<uint16_t>(10 + inci);
           text.x = static_cast<int16_t>(10 * (inci + 1));
           text.firstPage = text.lastPage = 1;
           standin::WriteRecord(doc.Records(), standin::Tag("Tp\2O"), {1, -1, inci}, text);
         }
         return [] { return KivPage::ScalePageAttachedItems(0, 0, 2.0, 1); };
       }},
  };
}

}  // namespace layout_failures
}  // namespace kivtest::failures
