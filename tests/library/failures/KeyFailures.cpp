// Nonstandard keys: the key's record with its format, step map, symbol list and attribute arrays (chains of
// records), committed as one, in its document and pasted anew into another.
#include <memory>
#include <vector>

#include "library/enigma/KivSerializableObject.h"
#include "library/measures/KivKeyNonStandard.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace key_failures {

using standin::Tag;

const std::vector<uint16_t> kMeantone = {0, 5, 10, 13, 18, 23, 28};  // 31 divisions

// Key format 3 (31 divisions, symbol list 1 of two records) loaded with every member.
std::shared_ptr<KivKeyNonStandard> Meantone(standin::Host& host) {
  standin::Document& doc = standin::Score().KeyScale(3, 31, kMeantone, 2).Build(host);
  standin::Records(doc)
      .Put(Tag("SKtd"), {1, 0, 0}, standin::WithWord(standin::Filled(12, 0x21), 10, 0))
      .Put(Tag("SKtd"), {1, 0, 1}, standin::WithWord(standin::Filled(12, 0x22), 10, 0))
      .Put(Tag("AKto"), {3, 0}, standin::WithWord(standin::Filled(12, 0), 8, 1));
  auto key = std::make_shared<KivKeyNonStandard>(3);
  key->Load();
  key->LoadDependents();
  return key;
}

KIV_FAILING_OPERATIONS(Keys) {
  return {
      // Pasted into another document under a number of its own: every member made there.
      {"KivKeyNonStandard_Commit_new",
       [](standin::Host& host) -> Run {
         auto source = Meantone(host);
         std::vector<uint8_t> image(SerializedSize(*source), 0);
         GetSerialized(*source, image.data(), static_cast<uint32_t>(image.size()), 0);
         host.NewDocument();
         auto key = std::make_shared<KivKeyNonStandard>(-1);
         PutSerialized(*key, image.data(), static_cast<uint32_t>(image.size()));
         return [key] { return key->Commit(); };
       }},
      // Its step map changed in place.
      {"KivKeyNonStandard_Commit",
       [](standin::Host& host) -> Run {
         auto key = Meantone(host);
         for (std::size_t i = 0; i < key->StepMap().ElementCount(); ++i)
           key->StepMap().Elements()[i].step = static_cast<int16_t>(key->StepMap().Elements()[i].step + 1);
         return [key] { return key->Commit(); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
