// Metatools: a commit that lets another key go, and a time signature's delete with its composite lists.
#include <memory>

#include "library/measures/KivTimeSig.h"
#include "library/shapes/KivMetatool.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace metatool_failures {

using standin::Tag;

standin::Bytes Tool(uint16_t item) {
  EDTMetatoolStandard tool{};
  tool.item = item;
  return standin::ToBytes(tool);
}

KIV_FAILING_OPERATIONS(Metatools) {
  return {
      {"KivArticulationMetatool_Commit",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(1).Measures(2).Build(host);
         standin::Records(doc)
             .Put(Tag("XI\4O"), {5, 0}, standin::Filled(60, 1))
             .Put(Tag("a&to"), {3, 0}, Tool(5))
             .Put(Tag("a&to"), {4, 0}, Tool(6));
         auto tool = std::make_shared<KivArticulationMetatool>(7);
         tool->Record().item = 5;
         return [tool] { return tool->Commit(); };
       }},
      {"KivTimeSigMetatool_Delete",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(1).Measures(2).Build(host);
         standin::Records(doc)
             .Put(Tag("UTto"), {4, 0}, standin::WithWord(standin::Filled(12, 0), 0, 3))
             .Put(Tag("LTto"), {2, 0}, standin::WithWord(standin::Filled(12, 0), 0, 512));
         EDTTimeSigMetatool tool{
             {{4, 2, KivTimeSig::kCompositeBeats | KivTimeSig::kCompositeDuration}, {3, 1024, 0}}};
         standin::Records(doc).Put(Tag("t&to"), {1, 0}, standin::ToBytes(tool));
         auto metatool = std::make_shared<KivTimeSigMetatool>(1);
         metatool->Load();
         return [metatool] { return metatool->Delete(); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
