/*
 * Handles the views of a document, part id 0 being the score, and answers questions about their
 * pages and systems. The page and system queries work on whichever view is current, so each one
 * notes the current view first, then makes its own view current and counts there. Walks over the
 * views start from id -1; the part list and the page count maxima are both built on such a walk.
 */
#include "library/layout/KivPartView.h"

#include <map>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivStaffSystem.h"
#include "resources/KivLibraryStrings.h"

KivPartView::KivPartView(uint16_t document) {
  KivCurrentDocument current(document);
  SetCmper1(FX_GetCurrentPartID());
  Reset(0);
  FXWindowInfo info{};
  if (!FX_GetCurrentWindowInfo(&info)) {
    SetCmper1(0);
    Reset(0);
    return;
  }
  // When the front window shows this document, the current part id stands unread. Otherwise the
  // part's record has to load, or the score is taken instead.
  if (info.document == document) return;
  if (!Load() && PartId() != 0) {
    SetCmper1(0);
    Reset(0);
  }
}

KivPartView::KivPartView(uint16_t document, int16_t part) {
  KivCurrentDocument current(document);
  SetCmper1(part);
  Reset(0);
}

// Id -1 stands both before the first view and after the last, so a call after the end starts again
// at the score.
uint16_t KivPartView::LoadNext() {
  if (PartId() == -1) {
    SetCmper1(0);
    Reset(0);
    return Load();
  }
  const int32_t next = NextPartId();
  if (next == kPartWalkByRecords) return KivEnigmaData::LoadNext();
  if (next == kPartWalkEnded) {
    SetCmper1(-1);
    Reset(0);
    return 0;
  }
  // The id moves on even if the load fails: 0 with an id other than -1 is an unread record, not
  // the end.
  SetCmper1(static_cast<int16_t>(next));
  Reset(0);
  return Load();
}

KivVarStringUtf16 KivPartView::GetName() const {
  return NameText(0);
}

uint16_t KivPartView::LeadingPagesWithoutMusic() const {
  KivRememberedView remembered;
  MakeCurrent();
  uint16_t count = 0;
  KivPage page;
  for (;;) {
    page.SetCmper1(static_cast<int16_t>(count + 1));
    page.Reset(0);
    // Stops at the first page with a system or that doesn't load: with music starting on page 3
    // the answer is 2.
    if (!page.Load() || page.FirstSystem() != KivPage::kNoSystem) return count;
    ++count;
  }
}

uint16_t KivPartView::SystemCount() const {
  KivRememberedView remembered;
  MakeCurrent();
  KivStaffSystem last(KivStaffSystem::kNone);
  return last.LoadLastCmper1(0xFFFF) ? last.Number() : 0;
}

uint16_t KivPartView::PageCount() const {
  KivRememberedView remembered;
  MakeCurrent();
  return CurrentDocPageCount();
}

int32_t FillPartListControl(KivItemList& control, const KivPartView& view, uint16_t flags) {
  KivCurrentDocument current(view.DocumentId());
  // Keyed by the order field, so the list follows that and not the part ids.
  std::map<int16_t, int16_t> byOrder;
  KivPartView walk(view.DocumentId(), -1);
  while (walk.MoveToNextPart()) {
    // A part whose record the host refused is read once more: a list without it would choose another view.
    if (!walk.IsLoaded()) walk.Load();
    if (walk.IsLoaded() && (walk.PartId() != 0 || (flags & kKivListScore))) byOrder[walk.Record().order] = walk.PartId();
  }
  control.ClearItems();
  int32_t position = 0;
  for (const auto& [order, part] : byOrder) {
    KivPartView entry(view.DocumentId(), part);
    if (!entry.Load() && !entry.Load()) continue;
    const KivVarStringUtf16 name = entry.GetName();
    control.AppendItem(name.Text() ? name.Text() : u"", part);
    // Positions count from 1, as the item has just been appended; 0 means the view hasn't been
    // found yet.
    if (part == view.PartId()) position = control.ItemCount();
  }
  if (control.ItemCount() > 0 && (flags & (kKivListAllParts | kKivListAllPartsAndScore))) {
    // The separator takes a position too: after three parts it is item 4 and the first extra row
    // item 5.
    control.AppendItem(u"-", kKivPartSeparator);
    const struct {
      uint16_t flag;
      uint32_t stringId;
      int16_t value;
    } rows[] = {{kKivListAllParts, IDS_KIV_ALL_PARTS, kKivAllParts},
                {kKivListAllPartsAndScore, IDS_KIV_ALL_PARTS_AND_SCORE, kKivAllPartsAndScore}};
    for (const auto& row : rows) {
      if (!(flags & row.flag)) continue;
      const KivVarStringUtf16 text(row.stringId);
      control.AppendItem(text.Text(), row.value);
      if (view.PartId() == row.value) position = control.ItemCount();
    }
  }
  if (position != 0) return position;
  return control.ItemCount() > 0 ? 1 : 0;
}

// The two maxima may come from different views: a score with 10 pages, 1 leading, and a current
// part with 4 pages, 2 leading, give 10, 2 and 2.
void MaxPageCountsOverParts(int16_t* largestPageCount, int16_t* currentLeadingPages,
                            int16_t* largestLeadingPages) {
  *largestPageCount = *currentLeadingPages = *largestLeadingPages = 0;
  KivRememberedView remembered;
  KivPartView walk(remembered.DocumentId(), -1);
  // The part walk ends where the host's next part is not above the last one (a host that wraps around).
  while (walk.MoveToNextPart()) {
    walk.MakeCurrent();
    const auto pages = static_cast<int16_t>(CurrentDocPageCount());
    const auto leading = static_cast<int16_t>(walk.LeadingPagesWithoutMusic());
    if (pages > *largestPageCount) *largestPageCount = pages;
    if (leading > *largestLeadingPages) *largestLeadingPages = leading;
    if (walk.PartId() == remembered.PartId()) *currentLeadingPages = leading;
  }
}
