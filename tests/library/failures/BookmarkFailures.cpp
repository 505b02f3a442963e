// Bookmarks, whose record and name are written together: a new one (the host makes its name record with it)
// and one renamed.
#include <memory>

#include "library/regions/KivBookmark.h"
#include "standin/host/Bookmarks.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace bookmark_failures {

// Each entry builds its document first and returns only the Commit as the run; the captured
// shared_ptr keeps the bookmark alive after the arranging lambda has returned.
KIV_FAILING_OPERATIONS(Bookmarks) {
  return {
      {"KivBookmark_Commit_new",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(1).Measures(4).Build(host);
         standin::PutBookmark(doc, 1, 2, u"Segno");
         // Number 2 is free, since Segno was put as 1, so nothing is loaded and the fields are
         // filled by hand.
         auto bookmark = std::make_shared<KivBookmark>(uint16_t{2});
         bookmark->Record().namesMeasure = 1;
         bookmark->Record().measureOrPage = 3;
         bookmark->Name().SetText(u"Coda");
         return [bookmark] { return int32_t{bookmark->Commit()}; };
       }},
      {"KivBookmark_Commit_renamed",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(1).Measures(4).Build(host);
         standin::PutBookmark(doc, 1, 2, u"Segno");
         auto bookmark = std::make_shared<KivBookmark>(uint16_t{1});
         // Load comes before the edits, which then change the stored Segno; if it fails, an empty
         // Run is returned and nothing is committed.
         if (!bookmark->Load()) return {};
         bookmark->Record().measureOrPage = 4;
         bookmark->Name().SetText(u"Fine");
         return [bookmark] { return int32_t{bookmark->Commit()}; };
       }},
  };
}

}  // namespace bookmark_failures
}  // namespace kivtest::failures
