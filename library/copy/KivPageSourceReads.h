// KivPageSourceReads: what copies of page layouts (KivPage::TransferToDoc, KivPage::CopyPageRangeLayout) read
// of their source pages before they write, kept over the copies of one command, so that a page copied
// onto page after page (a replicated copy) is read once: each page's measures as a region (its staves and
// the measures' durations) and the items of the kinds the copy carries, cached.
//
// A page's reads are kept for its view and the kinds read, and dropped as soon as a copy may change them:
// a copy onto a page of the same view drops the reads of that page and every later one (the copy lays the
// view out again from the page it writes on: a later page may then hold other systems and measures), and a
// copy onto another view of the same document drops every read of the document (the views share the
// measures and what is attached to them). A copy onto another document changes nothing of the source.
// The pages before the one a copy writes on keep their systems and measures: within one view a copy reads
// what it carries from the document as it copies (the cache is read through only from another view), so
// the kept reads of such a page are its region and the check that its reads succeed before any write.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "library/enigma/KivEnigmaCache.h"
#include "library/regions/KivRegion.h"

class KivStaffView;

class KivPageSourceReads {
 public:
  // One page's reads: its measures over the view's staff order, and the items of `kinds` cached.
  struct Page {
    Page(uint16_t document, int16_t part, int32_t number, uint32_t kinds)
        : document(document),
          part(part),
          number(number),
          kinds(kinds),
          cache(document, static_cast<uint16_t>(part), 1) {}
    uint16_t document;
    int16_t part;
    int32_t number;
    uint32_t kinds;
    KivRegion region;
    KivEnigmaCache cache;
  };

  KivPageSourceReads() = default;
  KivPageSourceReads(const KivPageSourceReads&) = delete;
  KivPageSourceReads& operator=(const KivPageSourceReads&) = delete;

  // The reads kept of a page of the view for the kinds; none when they aren't kept.
  std::shared_ptr<Page> Find(const KivStaffView& view, int32_t page, uint32_t kinds) const;
  // Keeps a page's reads (in place of any kept before for that page of the view).
  void Keep(std::shared_ptr<Page> page);
  // A copy is about to write onto page `page` of view `target`: drops what that may change.
  void Writing(const KivStaffView& target, int32_t page);
  // The pages whose reads are kept.
  std::size_t Kept() const { return pages_.size(); }

 private:
  std::vector<std::shared_ptr<Page>> pages_;
};
