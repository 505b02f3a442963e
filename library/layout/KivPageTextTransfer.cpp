// KivPageText::TransferPageText: the texts of a range of pages of one view carried onto one page of the
// view current at the call, in two passes around the switch of views: the source's texts are cached with
// their text blocks, then matched or made anew on the target page.
#include <algorithm>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivPageText.h"

namespace {

constexpr const char* kContext =
    "short __cdecl KivPageText::TransferPageText(const class KivPartView &,const short,const short,const "
    "short,const unsigned short)";

// A source text as the walk found it: its shown page, its inci and the numbering of its view.
struct SourceText {
  int32_t page;
  int16_t inci;
  int16_t leading;
  int16_t largestLeading;
  int16_t largestPages;
};

}  // namespace

int16_t KivPageText::TransferPageText(const KivPartView& source, int16_t first, int16_t last,
                                      int16_t targetFirst, uint16_t flags) {
  if (flags != 0) return TransferTitles(source, first, last, targetFirst, flags);
  KivRememberedView remembered;  // the target
  source.MakeCurrent();
  const int32_t sourcePages = CurrentDocPageCount();
  KivEnigmaCache cache(source.DocumentId(), static_cast<uint16_t>(source.PartId()), 1);
  std::vector<SourceText> texts;

  KivPageText walk(0, -1);
  walk.TakeCurrentPageCounts();
  walk.SetMovesOnRekey(1);
  while (walk.KivEnigmaData::LoadNext()) {
    if (walk.Record().textBlock != 0 && !walk.LoadTextBlock(nullptr)) break;
    if (walk.Cmper1() == 0) continue;  // a text on a range of pages
    // Stored pages after this view's leading pages up to the most any view has are leading pages of other
    // views: this view hasn't got them (its own numbering would put such a text on another page).
    if (walk.Cmper1() > walk.LeadingPages() && walk.Cmper1() <= walk.LargestLeadingPages()) continue;
    const int32_t page = walk.Shown(walk.Cmper1());
    if (page > sourcePages || page < first || (first <= last && page > last)) continue;
    if (!walk.CacheThis(cache, 1, 1)) {
      KivException::Raise(KivAppError(kContext, "Unable to cache page text."));
      break;
    }
    texts.push_back(
        {page, walk.Inci(), walk.LeadingPages(), walk.LargestLeadingPages(), walk.LargestPageCount()});
  }

  remembered.Restore();
  if (KivException::IsPending()) return 0;
  const bool intoPart = !remembered.IsScore();
  const int32_t targetPages = CurrentDocPageCount();
  const int32_t page = std::min<int32_t>(std::max<int32_t>(targetFirst, 1), targetPages);
  KivPageText numbering;
  numbering.TakeCurrentPageCounts();
  const auto storedPage = static_cast<int16_t>(numbering.Stored(page));
  KivRecordUndo undo;  // every text written, taken back together when one fails

  for (const SourceText& text : texts) {
    KivPageText from(0, text.inci);
    from.SetPageCounts(text.leading, text.largestLeading, text.largestPages);
    from.SetCmper1(static_cast<int16_t>(from.Stored(text.page)));
    from.SetMovesOnRekey(1);
    from.Reset(text.inci);
    if (!from.LoadFromCache(cache, nullptr, nullptr)) {
      KivException::Raise(KivAppError(kContext, "Unable to load cached page text."));
      undo.Undo();
      return 0;
    }
    from.SetPageCounts(numbering.LeadingPages(), numbering.LargestLeadingPages(),
                       numbering.LargestPageCount());
    from.Record().firstPage = static_cast<uint16_t>(storedPage);
    from.Record().lastPage = storedPage;

    // The target: an equal text on the page, else (in a part) one that differs only in its place or its
    // visibility, else a new one.
    KivPageText onto(storedPage, 0);
    onto.SetPageCounts(numbering.LeadingPages(), numbering.LargestLeadingPages(),
                       numbering.LargestPageCount());
    onto.SetMovesOnRekey(1);
    int16_t loose = -1;
    bool exact = false;
    for (int16_t inci = 0; inci < 0x7FFF; ++inci) {
      onto.Reset(inci);
      if (!onto.Load()) break;
      if (onto.IsSameExact(from, cache)) {
        exact = true;
        break;
      }
      if (intoPart && loose < 0 && onto.IsSame(from, cache)) loose = inci;
    }
    if (!exact) {
      onto.Reset(loose);
      if (loose >= 0) onto.Load();
    }
    // A text on the page the host didn't give leaves its error pending: the paste stops there.
    if (KivException::IsPending()) {
      undo.Undo();
      return 0;
    }
    if (!onto.CopyAttributes(from)) continue;

    uint16_t committed = 0;
    if (onto.Cmper1() == 0) {
      committed = onto.CommitKept(undo);
    } else {
      const auto pageOfText = static_cast<int16_t>(onto.Stored(onto.Shown(onto.Cmper1())));
      onto.Record().firstPage = static_cast<uint16_t>(pageOfText);
      onto.Record().lastPage = pageOfText;
      committed = onto.IsVisible() && intoPart ? onto.CommitInPartAndScoreKept(undo) : onto.CommitKept(undo);
    }
    if (!committed) {
      KivException::Raise(KivSaveEDataFailed(kContext, onto.Tag()));
      undo.Undo();
      return 0;
    }
    undo.ForgetWrappers();  // this text's wrappers go with the loop
  }
  return 1;
}
