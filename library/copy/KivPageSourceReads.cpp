/*
 * Keeps page reads in one vector, where lookup, replacement and dropping are each a linear pass
 * over the entries.
 */
#include "library/copy/KivPageSourceReads.h"

#include <algorithm>
#include <utility>

#include "library/enigma/KivStaffView.h"

std::shared_ptr<KivPageSourceReads::Page> KivPageSourceReads::Find(const KivStaffView& view, int32_t page,
                                                                   uint32_t kinds) const {
  for (const std::shared_ptr<Page>& kept : pages_)
    if (kept->document == view.DocumentId() && kept->part == view.PartId() && kept->number == page &&
        kept->kinds == kinds)
      return kept;
  return nullptr;
}

void KivPageSourceReads::Keep(std::shared_ptr<Page> page) {
  // Kinds are left out of this match, so a page read for other kinds replaces the earlier read.
  std::erase_if(pages_, [&page](const std::shared_ptr<Page>& kept) {
    return kept->document == page->document && kept->part == page->part && kept->number == page->number;
  });
  pages_.push_back(std::move(page));
}

void KivPageSourceReads::Writing(const KivStaffView& target, int32_t page) {
  std::erase_if(pages_, [&](const std::shared_ptr<Page>& kept) {
    if (kept->document != target.DocumentId()) return false;
    // A copy onto page 3 drops pages 3 and up of its own part and keeps 1 and 2.
    return kept->part != target.PartId() || kept->number >= page;
  });
}
