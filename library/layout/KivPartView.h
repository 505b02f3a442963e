// KivPartView: the view of a document that its window shows, or a given part of it: the score or one of
// its linked parts, with the part's name and the counts of its systems and pages. A walk (LoadNext) visits
// the score and then every part of the current document in the host's order.
#pragma once

#include <cstdint>

#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivStaffView.h"

class KivPartView : public KivStaffView {
 public:
  // The document and part current now (not loaded; asks the host nothing else).
  KivPartView() = default;
  // The part of `document` that the host's window shows when it shows that document (not loaded); the
  // document's current part when the window shows it; the score of the document when the host gives no
  // window or the window's part doesn't load (the score counts as loaded). The current document stays.
  explicit KivPartView(uint16_t document);
  // The given part of a document, not loaded.
  KivPartView(uint16_t document, int16_t part);

  // The walk over the parts of the current document: from part 65535 the score, then the host's next part
  // (FX_GetNextPartID) until it is not above this one; a host without that function walks the part
  // records. False at the end (the view then names part 65535).
  uint16_t LoadNext() override;

  // The part's name as plain text, every caret command in its plain form (the host's name of the part; on
  // hosts before 0x12050000 the part record's name text block, empty when it doesn't load).
  KivVarStringUtf16 GetName() const;
  // The pages at the start of the part that hold no system (0 when page 1 holds one or doesn't exist).
  uint16_t LeadingPagesWithoutMusic() const;
  // The number of the part's last system and last page (0 when none).
  uint16_t SystemCount() const;
  uint16_t PageCount() const;
};

// What FillPartListControl fills: a list of items, each a text with a value.
class KivItemList {
 public:
  virtual ~KivItemList() = default;
  virtual void ClearItems() = 0;
  virtual void AppendItem(const char16_t* text, int32_t value) = 0;
  virtual int32_t ItemCount() const = 0;
};

// What FillPartListControl lists: the score, and after a separator row ("-", value -1) the rows
// "All Parts" (value -100) and "All Parts and Score" (value -101).
constexpr uint16_t kKivListScore = 0x1;
constexpr uint16_t kKivListAllParts = 0x2;
constexpr uint16_t kKivListAllPartsAndScore = 0x4;
constexpr int16_t kKivPartSeparator = -1;
constexpr int16_t kKivAllParts = -100;
constexpr int16_t kKivAllPartsAndScore = -101;

// Fills a list with the parts of the view's document (and the score with kKivListScore), in the order of
// their part records' order fields (of two parts with one order value only the later is listed), each item
// the part's name with the part id as its value; then the rows the other flags ask for, when the list has
// parts. Answers the one-based position of the view's part (or of the row of -100 or -101 for those ids) in
// the list, else 1 when the list has items, else 0; it chooses nothing. The current document stays.
int32_t FillPartListControl(KivItemList& control, const KivPartView& view, uint16_t flags = kKivListScore);

// Over the score and every part of the current document: the largest page count, the current view's
// number of leading pages without music, and the largest such number. The current view stays.
void MaxPageCountsOverParts(int16_t* largestPageCount, int16_t* currentLeadingPages,
                            int16_t* largestLeadingPages);
