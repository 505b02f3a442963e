// KivPageText::TransferPageText with its flags: the titles of a range of pages of one view deleted there, or
// carried into the view current at the call, their page numbers translated between the two views. The
// scan caches the source's titles with their text blocks; the paste matches or makes each one anew.
#include <algorithm>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivPageText.h"

namespace {

constexpr const char* kContext =
    "short __cdecl KivPageText::TransferPageText(const class KivPartView &,const short,const short,const "
    "short,const unsigned short)";
constexpr int32_t kLastPageNumber = 0x7FFF;
constexpr const char* kNotCurrent = "Unable to make the view current.";

// A chosen title as the scan found it: its shown page in the source (0 for a title on a range of pages),
// its inci and the numbering of the source view.
struct Title {
  int32_t page;
  int16_t inci;
  int16_t leading;
  int16_t largestLeading;
  int16_t largestPages;
};

// The next title of the walk. A read the host refuses looks like the end of the titles: the end is read
// twice, and a second read that finds a title leaves a load error pending (failed is set).
bool NextTitle(KivPageText& walk, bool* failed) {
  const auto key = static_cast<int16_t>(walk.Cmper1());
  const int16_t inci = walk.Inci();
  if (walk.KivEnigmaData::LoadNext()) return true;
  KivPageText again(key, inci);
  if (again.KivEnigmaData::LoadNext()) {
    KivException::Raise(KivLoadEDataFailed(kContext, again.Tag()));
    *failed = true;
  }
  return false;
}

// The current view's page count and page numbering (a title's page counts). A read the host refuses looks
// like a page that isn't there: both are read twice, and two readings that differ leave a load error
// pending (false).
bool TakePageNumbering(KivPageText& numbering, int32_t* pages) {
  *pages = CurrentDocPageCount();
  numbering.TakeCurrentPageCounts();
  KivPageText again;
  again.TakeCurrentPageCounts();
  if (CurrentDocPageCount() == *pages && again.LeadingPages() == numbering.LeadingPages() &&
      again.LargestLeadingPages() == numbering.LargestLeadingPages() &&
      again.LargestPageCount() == numbering.LargestPageCount())
    return true;
  KivException::Raise(KivLoadEDataFailed(kContext, KivPage().Tag()));
  return false;
}

// The bytes a title's wrappers hold: its record, its text block's and its raw text's.
std::vector<uint8_t> TitleBytes(KivPageText& title) {
  std::vector<uint8_t> bytes = KivRecordUndo::BytesOf(title);
  for (KivEnigmaData* part : {static_cast<KivEnigmaData*>(&title.TextBlock()),
                              static_cast<KivEnigmaData*>(&title.TextBlock().RawText())}) {
    const std::vector<uint8_t> more = KivRecordUndo::BytesOf(*part);
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
  return bytes;
}

}  // namespace

int16_t KivPageText::ShownInAnotherView() const {
  const KivRememberedView remembered;
  KivPartView view(remembered.DocumentId(), -1);
  int16_t shown = 0;
  while (shown == 0 && view.MoveToNextPart()) {
    if (view.PartId() == remembered.PartId()) continue;
    if (!view.IsLoaded()) {
      if (view.IsStored()) {
        KivException::Raise(KivLoadEDataFailed(kContext, view.Tag()));
        shown = -1;
      }
      continue;
    }
    view.MakeCurrent();
    KivPageText there(static_cast<int16_t>(Cmper1()), Inci());
    if (there.KivEnigmaData::Load()) {
      shown = there.IsVisible() ? 1 : 0;
    } else if (there.IsStored()) {
      // The record is every view's: one not given was refused.
      KivException::Raise(KivLoadEDataFailed(kContext, there.Tag()));
      shown = -1;
    }
  }
  remembered.Restore();
  return shown;
}

int16_t KivPageText::TransferTitles(const KivPartView& source, int16_t first, int16_t last, int16_t targetFirst,
                                    uint16_t flags) {
  const bool clear = (flags & kTransferClear) != 0;
  KivRememberedView remembered;  // the target
  if (!clear) source.MakeCurrent();
  // A view the host didn't make current (a document it refused, or one no more open) is another's: its
  // titles are not the source's.
  if (!clear && !KivStaffView().IsSameView(source)) {
    KivException::Raise(KivAppError(kContext, kNotCurrent));
    return 0;
  }
  int32_t pages = 0;
  KivPageText walk(0, -1);
  if (!TakePageNumbering(walk, &pages)) return 0;
  KivEnigmaCache cache(FX_GetCurrentEnigmaDocument(), static_cast<uint16_t>(FX_GetCurrentPartID()), 1);
  std::vector<Title> titles;
  KivRecordUndo undo;  // every title written or deleted, taken back together when one fails

  // The walk reads only the keys that can hold a chosen title: 0 (titles on a range of pages), then the
  // stored pages from the first through the last that a chosen page can be stored under (pages up to L keep
  // their number, those above it move by Lmax - L).
  const bool rangeTitles = (flags & kTransferRangeTitles) != 0;
  const bool pageTitles = (flags & kTransferPageTitles) != 0;
  const int32_t lastShown = last >= first ? std::min<int32_t>(last, pages) : pages;
  const int32_t shift = walk.LargestLeadingPages() - walk.LeadingPages();
  const int32_t firstKey = std::max<int32_t>(std::min<int32_t>(first, first + shift), 1);
  const int32_t lastKey = std::max(lastShown, lastShown + shift);
  if (!rangeTitles && pageTitles) walk.SetCmper1(static_cast<int16_t>(firstKey));

  bool failed = false;
  while (NextTitle(walk, &failed)) {
    if (walk.Cmper1() != 0) {
      if (!pageTitles || walk.Cmper1() > lastKey) break;  // no chosen title after it
      if (walk.Cmper1() < firstKey) {
        walk.SetCmper1(static_cast<int16_t>(firstKey));
        walk.Reset(-1);
        continue;
      }
    }
    const EDTPageText& record = walk.Record();
    if ((flags & kTransferSkipHidden) && (record.flags & kPageTextHidden)) continue;
    int32_t page = 0;
    if (walk.Cmper1() != 0) {
      if (!(flags & kTransferPageTitles)) continue;
      page = walk.Shown(walk.Cmper1());
      if (page > pages || page < first || (last >= first && page > last)) continue;
    } else {
      if (!(flags & kTransferRangeTitles)) continue;
      const int32_t from = walk.Shown(record.firstPage);
      const int32_t to = record.lastPage <= 0 ? pages : walk.Shown(record.lastPage);
      if (from > pages || from > to) continue;
    }
    // A title whose text block can't be read (read twice: the host may refuse one read) is passed over;
    // the scan goes on with the next. Only the titles the transfer takes have their blocks read.
    // (A text block whose raw text can't be read loads as one without text: that counts as unreadable.)
    const auto readable = [&walk] { return walk.LoadTextBlock(nullptr) && walk.TextBlock().RawText().IsLoaded(); };
    if (record.textBlock != 0 && !readable()) {
      KivException::DiscardPending();
      if (!readable()) {
        KivException::DiscardPending();
        continue;
      }
    }
    if (clear) {
      // In a part, a title another view still shows is only hidden there: the score and the other parts
      // keep it.
      if (!remembered.IsScore()) {
        const int16_t shownElsewhere = walk.ShownInAnotherView();
        if (shownElsewhere < 0) {
          undo.Undo();
          return 0;
        }
        if (shownElsewhere > 0) {
          if (!walk.IsVisible()) continue;
          walk.Hide();
          if (!undo.Commit(walk, kContext)) {
            undo.Undo();
            return 0;
          }
          undo.ForgetWrappers();
          continue;
        }
      }
      // The record before its text block; the host closes the incis up behind a deleted record, so the
      // walk goes on from the one before it.
      const auto key = static_cast<int16_t>(walk.Cmper1());
      const int16_t inci = walk.Inci();
      if (!undo.DeleteLoaded(walk, kContext) ||
          (walk.TextBlock().IsLoaded() && !walk.TextBlock().DeleteKept(undo))) {
        undo.Undo();
        return 0;
      }
      undo.ForgetWrappers();
      walk.SetCmper1(key);
      walk.Reset(static_cast<int16_t>(inci - 1));
      continue;
    }
    if (!walk.CacheThis(cache, 1, 1)) {
      KivException::Raise(KivAppError(kContext, "Unable to cache page text."));
      break;
    }
    titles.push_back({page, walk.Inci(), walk.LeadingPages(), walk.LargestLeadingPages(), walk.LargestPageCount()});
  }

  remembered.Restore();
  if (!failed && !KivException::IsPending() && !KivStaffView().IsSameView(remembered.View()))
    KivException::Raise(KivAppError(kContext, kNotCurrent));  // the titles would go into the source
  if (failed || KivException::IsPending()) {
    undo.Undo();
    return 0;
  }
  if (clear) return 1;

  int32_t targetPages = 0;
  KivPageText numbering;
  if (!TakePageNumbering(numbering, &targetPages)) return 0;
  const int32_t start = std::max<int32_t>(targetFirst, 1);
  const int32_t fallback = (flags & kTransferFallbackLast) || targetPages < start ? targetPages : start;
  const bool intoPart = !remembered.IsScore();

  for (const Title& title : titles) {
    KivPageText from(0, title.inci);
    from.SetPageCounts(title.leading, title.largestLeading, title.largestPages);
    from.SetCmper1(static_cast<int16_t>(title.page == 0 ? 0 : from.Stored(title.page)));
    from.Reset(title.inci);
    if (!from.LoadFromCache(cache, nullptr, nullptr)) {
      KivException::Raise(KivAppError(kContext, "Unable to load cached page text."));
      undo.Undo();
      return 0;
    }
    EDTPageText& copy = from.Record();
    int16_t key = 0;
    if (title.page != 0) {
      int32_t onto = title.page - first + targetFirst;
      if ((flags & kTransferFallback) && ((flags & kTransferAllToFallback) || onto > targetPages)) onto = fallback;
      if (onto < 1 || onto > kLastPageNumber) continue;  // no page of the target has that number
      key = static_cast<int16_t>(numbering.Stored(onto));
      copy.firstPage = static_cast<uint16_t>(key);
      copy.lastPage = key;
    } else {
      int32_t a = from.Shown(copy.firstPage);
      if (a > targetPages) {
        if (!(flags & kTransferFallback)) continue;
        a = targetPages;
      }
      const bool throughLast = copy.lastPage <= 0 || copy.lastPage >= numbering.LargestPageCount();
      const int32_t b = copy.lastPage <= 0 ? targetPages : from.Shown(copy.lastPage);
      copy.firstPage = static_cast<uint16_t>(numbering.Stored(a));
      copy.lastPage = throughLast || b > targetPages ? int16_t{0} : static_cast<int16_t>(numbering.Stored(b));
    }
    from.SetPageCounts(numbering.LeadingPages(), numbering.LargestLeadingPages(), numbering.LargestPageCount());

    // The target: an exact twin on the page, else (a single-page title in a part) one that differs only in
    // its place or its visibility, else a new one. A title there whose text can't be read stops the paste.
    // Each title of the page is read once: the one chosen is kept as it was read.
    KivPageText target(key, -1);
    target.SetPageCounts(numbering.LeadingPages(), numbering.LargestLeadingPages(), numbering.LargestPageCount());
    int16_t chosen = -1;
    bool exact = false;
    for (int16_t inci = 0; inci < 0x7FFF && !exact; ++inci) {
      KivPageText candidate(key, inci);
      candidate.SetPageCounts(numbering.LeadingPages(), numbering.LargestLeadingPages(),
                              numbering.LargestPageCount());
      if (!candidate.LoadRecordOnly()) {
        KivException::DiscardPending();
        // The page's last title, unless the host holds one there that it didn't give: then a twin may be
        // missed, and a second title made.
        if (!candidate.IsStored()) break;
        KivException::Raise(KivLoadEDataFailed(kContext, candidate.Tag()));
        undo.Undo();
        return 0;
      }
      if (!candidate.Load()) {
        KivException::Raise(KivLoadEDataFailed(kContext, candidate.Tag()));
        undo.Undo();
        return 0;
      }
      // A text the host holds but didn't give reads as empty: the twin would be missed.
      const KivRawText& raw = candidate.TextBlock().RawText();
      if (candidate.Record().textBlock != 0 && raw.Cmper1() != 0 && !raw.IsLoaded() && raw.IsStored()) {
        KivException::Raise(KivLoadEDataFailed(kContext, raw.Tag()));
        undo.Undo();
        return 0;
      }
      if (candidate.IsSameExact(from, cache)) {
        chosen = inci;
        exact = true;
        target = candidate;
      } else if (chosen < 0 && ((intoPart && key != 0) || !candidate.IsVisible()) && candidate.IsSame(from, cache)) {
        // In a part, a single-page title placed elsewhere or hidden there; in the score, a title it keeps
        // hidden (made with a part's title): either is the copy's twin, and no second title is made.
        chosen = inci;
        target = candidate;
      }
    }
    target.SetMovesOnRekey(1);
    // A single-page twin holding a text, which the copy leaves byte for byte as it was read, is not written
    // again in the score: its commit would write the same bytes under the same keys. In a part it is: the
    // write makes the part's title its own, which a score's title the part shows is not.
    const bool mayStay = !intoPart && chosen >= 0 && key != 0 && target.Record().textBlock != 0 &&
                         target.TextBlock().IsLoaded() && target.TextBlock().RawText().IsLoaded() &&
                         !target.TextBlock().IsEmpty();
    const std::vector<uint8_t> held = mayStay ? TitleBytes(target) : std::vector<uint8_t>{};
    if (!target.CopyAttributes(from)) {
      KivException::DiscardPending();  // a text that can't be taken over: the title is passed over
      continue;
    }
    if (mayStay && !target.TextBlock().IsEmpty() && TitleBytes(target) == held) continue;
    // A new title visible in a part is made hidden in the score first: the score doesn't show it.
    const bool visibleInPart = intoPart && target.IsVisible();
    const uint16_t committed = visibleInPart ? target.CommitInPartAndScoreKept(undo) : target.CommitKept(undo);
    if (!committed) {
      KivException::Raise(KivSaveEDataFailed(kContext, target.Tag()));
      undo.Undo();
      return 0;
    }
    undo.ForgetWrappers();  // this title's wrappers go with the loop
  }
  return 1;
}
