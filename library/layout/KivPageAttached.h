// KivPageAttached: a record placed on pages (a page text), with the page numbering it is read in.
//
// Page numbers are stored in a numbering that the score and all linked parts share: each view may start with
// its own number of pages without music (L, its leading pages), and the stored numbers line the first music
// pages of all views up, as if every view had the largest such count (Lmax). So a page p above L shows as
// p + L - Lmax, and a shown page s above L is stored as s - L + Lmax; pages up to L, and 0, are the same in
// both. Pmax is the largest page count over the views.
#pragma once

#include <cmath>
#include <cstdint>

#include "library/base/KivRounding.h"
#include "library/enigma/KivRecordTemplates.h"

template <typename R, uint32_t Tag>
class KivPageAttached : public KivOtherTemplate<R, Tag> {
 public:
  explicit KivPageAttached(int16_t cmper1 = 0, int16_t inci = 0) : KivOtherTemplate<R, Tag>(cmper1, inci) {}

  int16_t LeadingPages() const { return leading_; }
  int16_t LargestLeadingPages() const { return largestLeading_; }
  int16_t LargestPageCount() const { return largestPages_; }
  void SetPageCounts(int16_t leading, int16_t largestLeading, int16_t largestPages) {
    leading_ = leading;
    largestLeading_ = largestLeading;
    largestPages_ = largestPages;
  }
  // When a commit moves the record to another key, the record at the old key is deleted.
  uint16_t MovesOnRekey() const { return move_; }
  void SetMovesOnRekey(uint16_t move) { move_ = move; }

  int32_t Shown(int32_t stored) const {
    return stored > leading_ ? stored + leading_ - largestLeading_ : stored;
  }
  int32_t Stored(int32_t shown) const {
    return shown > leading_ ? shown - leading_ + largestLeading_ : shown;
  }

  // The two position pairs times the factor, rounded half away from zero (held within 16 bits).
  virtual void Scale(double factor) {
    R& record = this->Record();
    for (int16_t* value : {&record.x, &record.y, &record.x2, &record.y2})
      *value = KivRoundTo16(*value * factor);
  }
  // Whether the record shows on a page of first..last (stored numbers). For one page, a record for odd
  // (even) pages only is not on an even (odd) page, the parity being the shown page's above L.
  virtual uint16_t IsOnPages(int16_t first, int16_t last) const {
    const R& record = this->Record();
    if (first == last) {
      const int32_t page = first > leading_ ? Shown(first) : first;
      const bool even = page % 2 == 0;
      if ((record.flags & kOddPagesOnly) && even) return 0;
      if ((record.flags & kEvenPagesOnly) && !even) return 0;
    }
    if (record.lastPage < 1) return record.firstPage <= last ? 1 : 0;
    return record.firstPage <= last && record.lastPage >= first ? 1 : 0;
  }

 protected:
  static constexpr uint16_t kOddPagesOnly = 0x0001;
  static constexpr uint16_t kEvenPagesOnly = 0x0002;

 private:
  int16_t leading_ = 0;
  int16_t largestLeading_ = 0;
  int16_t largestPages_ = 0;
  uint16_t move_ = 0;
};
