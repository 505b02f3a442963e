// The document's file information, whose texts and score name are written together.
#include <memory>

#include "library/base/KivModule.h"
#include "library/measures/KivFileInfo.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace document_info_failures {

using standin::Tag;

KIV_FAILING_OPERATIONS(DocumentInfo) {
  return {
      {"KivFileInfo_Save",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(1).Measures(2).Build(host);
         standin::Records(doc).Put(Tag("EHOS"), {1, 0}, standin::Filled(457, 1));
         for (int16_t n = 1; n <= 3; ++n)
           standin::Records(doc).Put(Tag("ifxt"), {n}, standin::TextUnits(u"old"));
         auto info = std::make_shared<KivFileInfo>();
         info->Load();
         for (int n = 0; n < KivFileInfo::kTexts; ++n) info->Text(n).SetText(u"new");
         // The score's name as an image gives it, into a new name block of the score.
         const char16_t name[] = u"Full Score";
         info->PutSerializedDependentStruct(KivFileInfo::kScoreNameDependent, 2, name, sizeof name);
         return [info] { return info->Save(); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
