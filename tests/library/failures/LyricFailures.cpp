// Lyric baselines: a system's baseline moved to another lyric number and kind (written over the To record,
// the From record deleted after).
#include <memory>

#include "library/host/KivLayoutRecords.h"
#include "library/layout/KivBaseline.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace {

struct Transfer {
  KivLyricBaseline from{KivBaseline::kSystemVerseTag, 3, 2};
  KivLyricBaseline to{KivBaseline::kSystemChorusTag, 3, 2};
};

KIV_FAILING_OPERATIONS(Lyrics) {
  return {
      // Verse 1 of system 3, staff 2, over chorus 2's record there (chorus 4 beside it stays).
      {"KivLyricBaseline_TransferBaseline",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(2).Measures(4).Build(host);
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
