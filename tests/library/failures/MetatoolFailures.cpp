// Metatools: a commit that lets another key go, and a time signature's delete with its composite lists; an
// expression metatool's image pasted into another document (its expression, text and category made there),
// and the expression alone put into a metatool.
#include <memory>
#include <vector>

#include "library/enigma/KivSerializableObject.h"
#include "library/measures/KivTimeSig.h"
#include "library/shapes/KivMetatool.h"
#include "standin/host/Expressions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace metatool_failures {

using standin::Tag;

standin::Bytes Tool(uint16_t item) {
  EDTMetatoolStandard tool{};
  tool.item = item;
  return standin::ToBytes(tool);
}

// A document whose metatool 3 binds text expression 2 ("soft", its text block 4 "poco", in category 1
// "Dynamics"), then a new document, current: the metatool's image, or with `itemOnly` its expression's field.
std::vector<uint8_t> ExpressionToolImage(standin::Host& host, bool itemOnly) {
  standin::Document& source = standin::Score().Staves(1).Measures(2).Build(host);
  standin::CategoryLook dynamics;
  dynamics.type = 1;
  dynamics.name = u"Dynamics";
  standin::PutCategory(source, 1, dynamics);
  standin::PutText(source, 4, 4, u"poco");
  standin::PutTextExpression(source, 2, standin::TextExpression(4, 1), u"soft");
  EDTMetatoolStandard text{};
  text.item = 2;
  text.detail = 1;  // a text expression
  standin::Records(source).Put(Tag("d&to"), {3, 0}, standin::ToBytes(text));
  KivExpressionMetatool stored(3);
  stored.Load();
  std::vector<uint8_t> image(itemOnly ? static_cast<uint32_t>(stored.GetSerializedDependentStruct(
                                            KivExpressionMetatool::kItemDependent, 2, nullptr, 0))
                                      : SerializedSize(stored));
  if (itemOnly)
    stored.GetSerializedDependentStruct(KivExpressionMetatool::kItemDependent, 2, image.data(),
                                        static_cast<int32_t>(image.size()));
  else
    GetSerialized(stored, image.data(), static_cast<uint32_t>(image.size()), 0);
  standin::Score().Staves(1).Measures(2).Build(host);
  return image;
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
      // Pasted as Keepsake pastes a metatool: its expression, the expression's text block and its category
      // made in the document, then the metatool under its key.
      {"KivEnigmaData_PutAndCommitSerialized_expressionMetatool",
       [](standin::Host& host) -> Run {
         const std::vector<uint8_t> image = ExpressionToolImage(host, false);
         return [image] {
           KivExpressionMetatool tool(3);
           return int32_t{tool.PutAndCommitSerialized(image.data(), static_cast<uint32_t>(image.size()), 1, 1,
                                                      1, nullptr, 0, 0xFFFF, 0)};
         };
       }},
      // The expression alone, as the metatool's image carries it: made with its text block and category.
      {"KivExpressionMetatool_PutSerializedDependentStruct_newExpression",
       [](standin::Host& host) -> Run {
         const std::vector<uint8_t> item = ExpressionToolImage(host, true);
         return [item] {
           KivExpressionMetatool tool(3);
           tool.Record().detail = 1;
           return int32_t{tool.PutSerializedDependentStruct(KivExpressionMetatool::kItemDependent, 2,
                                                            item.data(), static_cast<int32_t>(item.size()))};
         };
       }},
  };
}

}  // namespace metatool_failures
}  // namespace kivtest::failures
