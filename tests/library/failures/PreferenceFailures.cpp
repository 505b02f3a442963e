// Preferences whose commit writes more than one record.
#include <memory>

#include "library/enigma/KivDoc.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/enigma/KivRecordWords.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace preference_failures {

using standin::Tag;

KIV_FAILING_OPERATIONS(Preferences) {
  return {
      {"KivTimeSigPrefs_Commit",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(1).Measures(2).Build(host);
         standin::Records(doc)
             .Put(Tag("uOfp"), {0}, standin::Filled(28, 1))
             .Put(Tag("cmfp"), {0}, standin::Filled(322, 2));
         auto prefs = std::make_shared<KivTimeSigPrefs>();
         prefs->Load();
         for (auto& word : prefs->Fields().words) word = 0x0707;
         return [prefs] { return prefs->Commit(); };
       }},
      // The document's option that shows only the active layer: one preferences record, committed as its
      // record class commits (Braid switches it on and off around its work).
      {"KivDoc_SetShowActiveLayerOnlyOption",
       [](standin::Host& host) -> Run {
         standin::Score().Staves(2).Measures(2).Build(host);
         return [] { return int32_t{KivDoc().SetShowActiveLayerOnlyOption(1)}; };
       }},
      // The distances (an emulated preference: several source records) and the note and rest record.
      {"KivNotesRestsPrefs_Commit",
       [](standin::Host& host) -> Run {
         standin::Score().Staves(1).Measures(2).Build(host);
         auto prefs = std::make_shared<KivNotesRestsPrefs>();
         prefs->Load();
         for (auto& word : prefs->Fields().words) word = 0x0101;
         return [prefs] { return prefs->Commit(); };
       }},
      // The music characters' record and the distances.
      {"KivMusicCharsPrefs_Commit",
       [](standin::Host& host) -> Run {
         standin::Score().Staves(1).Measures(2).Build(host);
         auto prefs = std::make_shared<KivMusicCharsPrefs>();
         prefs->Load();
         for (auto& word : prefs->Fields().words) word = 0x0202;
         KivSetDataWord(prefs->Characters(), 2, 0xE0A0);
         return [prefs] { return prefs->Commit(); };
       }},
  };
}

}  // namespace preference_failures
}  // namespace kivtest::failures
