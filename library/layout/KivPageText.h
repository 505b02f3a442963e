// KivPageText: a text placed on one page or on a range of pages (cmper1 the stored page number of a text
// on one page, 0 for a text on a range; inci counts the texts of a key), with its text block (KivText,
// raw text "lbxt") that it loads, commits, deletes, copies and compares with it. Page numbers: see
// KivPageAttached.h. A linked part may hide a page text that the score shows, and the other way round.
//
// TransferPageText carries the texts of a range of pages of one view onto one page of the view current at
// the call (another part or document).
#pragma once

#include <cstdint>

#include "library/layout/KivLayoutRecordWrappers.h"
#include "library/layout/KivPageAttached.h"
#include "library/layout/KivPartView.h"
#include "library/measures/KivText.h"

class KivRecordUndo;

class KivPageText : public KivPageAttached<EDTPageText, KivPageTextBase::kTag> {
 public:
  explicit KivPageText(int16_t page = 0, int16_t inci = 0);

  KivText& TextBlock() { return textBlock_; }
  const KivText& TextBlock() const { return textBlock_; }
  // Takes the page counts of the view current now (MaxPageCountsOverParts).
  void TakeCurrentPageCounts();

  // The record, then its text block when it names one (the answer is then the block's load).
  uint16_t Load() override;
  uint16_t LoadNext() override;
  uint16_t LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) override;
  // Commits the text block, then the record under the key its pages give it (the first page for a text on
  // one page, else 0); a record whose key changes is created anew, and with the move flag the record at the
  // old key is deleted and the object left one inci before it, so that a walk goes on behind it.
  uint16_t Commit() override;
  // The same with every write kept in the caller's undo.
  uint16_t CommitKept(KivRecordUndo& undo) override;
  // A visible text is first committed hidden in the score (a new one), then in the part; as one, like
  // Commit (the Kept form with every write in the caller's undo).
  uint16_t CommitInPartAndScore() override;
  uint16_t CommitInPartAndScoreKept(KivRecordUndo& undo);
  // In the score, a visible text is then committed hidden in every part. As one, as Commit.
  uint16_t CommitInScoreAndParts() override;
  // The record, then its text block; the object is then reset (inci 65535). Commit and Delete write as one:
  // a refused write takes back what went before it, and the answer is 0 with the error pending.
  uint16_t Delete() override;
  // The other text's record but for this one's text block number, and its text block.
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  void Reset(int16_t inci) override;
  // No text block.
  uint16_t IsEmpty() const override { return Record().textBlock == 0 ? 1 : 0; }
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override {
    return Compare(other, cache, 0);
  }
  uint16_t IsSameExact(const KivEnigmaData& other, KivEnigmaCache& cache) const override {
    return Compare(other, cache, 1);
  }
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  uint16_t LoadRecordOnly() override { return KivEnigmaData::Load(); }
  uint16_t IsVisible() override { return (Record().flags & kPageTextHidden) ? 0 : 1; }
  void Hide() override { Record().flags |= kPageTextHidden; }
  void Unhide() override { Record().flags &= static_cast<uint16_t>(~kPageTextHidden); }

  // Equal pages, flags (but the hidden one) and text blocks; exact: also the positions and the visibility.
  uint16_t Compare(const KivEnigmaData& other, KivEnigmaCache& cache, uint16_t exact) const;
  // Scales the two position pairs (Scale) and answers the last of them.
  int16_t ScalePosition(double factor) {
    Scale(factor);
    return Record().y2;
  }
  // Whether a view of the document other than the current one (the score, another part) shows the text:
  // its record there, the view's own version or the score's, not hidden. 1 yes, 0 no; -1 when a read the
  // host refused leaves it open (a load error is then pending). The current view stays current.
  int16_t ShownInAnotherView() const;
  // The page test under the name the callers of the range know.
  uint16_t IsOnPageRange(int16_t first, int16_t last) const { return IsOnPages(first, last); }

  // The flags of TransferPageText.
  static constexpr uint16_t kTransferClear = 0x01;        // delete the chosen titles of the current view
  static constexpr uint16_t kTransferSkipHidden = 0x02;
  static constexpr uint16_t kTransferRangeTitles = 0x04;  // titles on a range of pages (key 0)
  static constexpr uint16_t kTransferPageTitles = 0x08;   // titles on single pages
  static constexpr uint16_t kTransferFallbackLast = 0x10; // the fallback page is the target's last page
  static constexpr uint16_t kTransferFallback = 0x20;     // single-page titles beyond the target's last page go
                                                          // to the fallback page; range titles are clamped
  static constexpr uint16_t kTransferAllToFallback = 0x40;  // with kTransferFallback: every single-page title

  // Flags 0, the page-layout copy's form: carries the texts on single pages first..last (shown numbers;
  // first > last: from first on) of the source view onto page targetFirst (at least 1, at most the last
  // page) of the view current at the call: an equal text there is reused (in a part also one placed
  // elsewhere on the page), else a new one is made; a visible text in a part is committed in the score
  // too. Texts on a range of pages stay, and so do texts of the leading pages without music that other
  // views have and the source view hasn't.
  // Other flags, the titles' form (TransferTitles): the titles the flags choose (single-page titles on the
  // source's pages first..last, last below first: no upper bound; range titles whatever the pages) are
  // deleted from the current view (kTransferClear; the source view is then not used; in a part, a title
  // that another view shows is hidden in the part instead, and the other views keep it), or carried into
  // the view current at the call, a single-page title of page v onto page v - first + targetFirst, a range
  // title onto the same pages (its last page through the last page when the target has no more pages). A
  // title visible in a part is made hidden in the score; a title the score keeps hidden, equal but for its
  // place, is the twin of a copy into the score. A read the host refuses fails the transfer.
  // Either form: false with an error pending when a text can't be cached, taken from the cache, committed
  // or deleted; every text written before is then taken back. The view current at the call is current
  // again.
  static int16_t TransferPageText(const KivPartView& source, int16_t first, int16_t last, int16_t targetFirst,
                                  uint16_t flags);

 private:
  static int16_t TransferTitles(const KivPartView& source, int16_t first, int16_t last, int16_t targetFirst,
                                uint16_t flags);
  // Loads the text block the record names (an id of 0: nothing to load).
  uint16_t LoadTextBlock(KivEnigmaCache* cache);
  // After a commit that moved the record from (cmper1, inci): the record there is deleted (when it had
  // been loaded; kept in the undo when there is one) and the object left one inci before it. 0, with the
  // error pending, when the host refuses the delete.
  uint16_t DeleteOldKey(int16_t cmper1, int16_t inci, uint16_t wasLoaded, KivRecordUndo* undo);

  KivText textBlock_;
};
