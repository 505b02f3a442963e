// Lyric texts made (an empty number reused, or a new one), and lyric baselines: a system's baseline moved to
// another lyric number and kind (written over the To record, the From record deleted after).
#include <memory>
#include <string>

#include "library/host/KivLayoutRecords.h"
#include "library/layout/KivBaseline.h"
#include "library/layout/KivLyricText.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace lyric_failures {

// A verse's text, its units with their terminator.
void PutLyric(standin::Document& doc, int16_t number, const std::u16string& text) {
  standin::Bytes bytes;
  for (char16_t unit : text + u'\0') {
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  doc.Records().Put(KivLyricText::kVerseTag, {number, -1, 0}, bytes);
}

struct Transfer {
  KivLyricBaseline from{KivBaseline::kSystemVerseTag, 3, 2};
  KivLyricBaseline to{KivBaseline::kSystemChorusTag, 3, 2};
};

KIV_FAILING_OPERATIONS(Lyrics) {
  return {
      // A new verse: number 3, which is empty, is reused (number 1 holds a text); then a verse with every
      // number taken, which is made anew.
      {"KivLyricText_Create_reusesAnEmptyNumber",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(1).Measures(1).Build(host);
         PutLyric(doc, 1, u"one");
         PutLyric(doc, 3, u"");
         auto verse = std::make_shared<KivLyricText>(KivLyricText::kVerseTag);
         verse->SetText(u"three");
         return [verse] { return verse->Create(); };
       }},
      {"KivLyricText_Create_new",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(1).Measures(1).Build(host);
         PutLyric(doc, 1, u"one");
         auto verse = std::make_shared<KivLyricText>(KivLyricText::kVerseTag);
         verse->SetText(u"two");
         return [verse] { return verse->Create(); };
       }},
      // Verse 1 of system 3, staff 2, over chorus 2's record there (chorus 4 beside it stays).
      {"KivLyricBaseline_TransferBaseline",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(2).Measures(12).Build(host);  // three systems
         standin::WriteRecord(doc.Records(), KivBaseline::kSystemVerseTag, {3, 2, 0},
                              EDTBaseline{-40, 1, 0, 0});
         standin::WriteRecord(doc.Records(), KivBaseline::kSystemChorusTag, {3, 2, 0},
                              EDTBaseline{-7, 4, 0, 0});
         standin::WriteRecord(doc.Records(), KivBaseline::kSystemChorusTag, {3, 2, 1},
                              EDTBaseline{-9, 2, 0, 0});
         auto transfer = std::make_shared<Transfer>();
         return [transfer] { return transfer->from.TransferBaseline(transfer->to, 1, 2); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
