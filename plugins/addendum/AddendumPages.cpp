// Addendum's pages: new blank pages after the last, and the titles on several pages cut back to the old
// last page.
#include <cstdint>
#include <optional>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivOptionPrefs.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivPageText.h"
#include "library/layout/KivPartView.h"
#include "plugins/addendum/Addendum.h"

namespace {

constexpr const char* kContext = "short __cdecl Addendum::AddThePages(const unsigned short)";
// Page numbers are keys of 15 bits.
constexpr uint32_t kLastPageNumber = 0x7FFF;

// A title's last page in the current view: its stored last page shown, through the last page when 0.
int32_t EffectiveLastPage(const KivPageText& title, int32_t pageCount) {
  const int16_t stored = title.Record().lastPage;
  return stored <= 0 ? pageCount : title.Shown(stored);
}

// The views' page counts (MaxPageCountsOverParts), taken twice: a refused read looks like a page that isn't
// there. Counts that differ leave a load error pending.
bool TakePageCounts(int16_t* largestPages, int16_t* leading, int16_t* largestLeading) {
  MaxPageCountsOverParts(largestPages, leading, largestLeading);
  int16_t again[3] = {};
  MaxPageCountsOverParts(&again[0], &again[1], &again[2]);
  if (again[0] == *largestPages && again[1] == *leading && again[2] == *largestLeading) return true;
  KivException::Raise(KivLoadEDataFailed(kContext, KivPage().Tag()));
  return false;
}

}  // namespace

void Addendum::SetUpPage(KivPage& page, uint16_t number, const EDTPageFormat& format) {
  page.SetCmper1(static_cast<int16_t>(number));
  page.Reset(0);
  EDTPageSpec& record = page.Record();
  record.firstSystem = KivPage::kNoSystem;  // no music on the page
  record.flags |= kPageHoldMargins;
  record.height = format.height;
  record.width = format.width;
  record.percent = format.percent;
  const int16_t* margins = format.facingPages != 0 && number % 2 == 0 ? format.leftPageMargins : format.margins;
  record.topMargin = margins[0];
  record.leftMargin = margins[1];
  record.bottomMargin = margins[2];
  record.rightMargin = margins[3];
}

uint16_t Addendum::AddThePages(uint16_t pageCount) {
  const uint32_t b = pageCount;
  uint32_t n = config_.pages;
  if (config_.nearestFour) {
    if (b % 4 == 0) return 0;
    n = 4 - b % 4;
  }
  // The views' page counts, taken before the new pages are made: the walks don't cross them. The current view's count takes them in below; the other
  // views' pages stay as they are.
  int16_t largestPages = 0;
  int16_t leading = 0;
  int16_t largestLeading = 0;
  if (b != 0) {
    if (!TakePageCounts(&largestPages, &leading, &largestLeading)) return 0;
  }
  std::optional<KivPageFormatPrefs> prefs;  // the score's page format, read for the first new page
  for (uint32_t p = b + 1; p <= b + n; ++p) {
    KivPage page(KivPage::kNone);
    if (p > kLastPageNumber) {
      KivException::Raise(KivCreateEDataFailed(kContext, page.Tag()));
      return 0;
    }
    if (!prefs) {
      prefs.emplace(KivPageFormatPrefs::kScore);
      if (!prefs->Load()) {
        KivException::Raise(KivLoadEDataFailed(kContext, prefs->Tag()));
        return 0;
      }
    }
    SetUpPage(page, static_cast<uint16_t>(p), prefs->Format());
    // Made without being read back: the wrapper goes with this page, and the run knows what it wrote.
    if (!page.CreateInHost()) {
      KivException::Raise(KivCreateEDataFailed(kContext, page.Tag()));
      return 0;
    }
  }

  // A view without a page of music has no last page to cut its titles back to: they stay as they are.
  if (b == 0) return 1;
  // The new pages follow the old last page without a gap. A page kept behind a gap that they close counts
  // with them: then the views are counted again as they are now (twice, as above). A page that holds music
  // leads the old ones (b is above 0): the leading pages without music stay as they were.
  const auto count = static_cast<int32_t>(b + n);
  const auto pageAfter = [&] {
    KivPage after;
    after.SetCmper1(static_cast<int16_t>(b + n + 1));
    after.Reset(0);
    return after.Load() != 0;
  };
  if (b + n < kLastPageNumber && (pageAfter() || pageAfter())) {
    if (!TakePageCounts(&largestPages, &leading, &largestLeading)) return 0;
  }
  if (largestPages < count) largestPages = static_cast<int16_t>(count);
  const bool inPart = FX_GetCurrentPartID() > 0;
  for (int16_t inci = 0; inci >= 0; ++inci) {
    KivPageText title(0, inci);
    title.SetPageCounts(leading, largestLeading, largestPages);
    if (!title.LoadRecordOnly()) {
      KivException::DiscardPending();
      // The walk ends behind the last title; a title the host holds but didn't give would stay on the new
      // pages.
      if (!title.IsStored()) break;
      KivException::Raise(KivLoadEDataFailed(kContext, title.Tag()));
      return 0;
    }
    int32_t last = EffectiveLastPage(title, count);
    if (last != 0 && last <= static_cast<int32_t>(b)) continue;  // it ends on an old page
    title.Record().lastPage =
        static_cast<int16_t>(static_cast<int32_t>(b) >= largestPages ? 0 : title.Stored(static_cast<int32_t>(b)));
    last = EffectiveLastPage(title, count);
    const int32_t first = title.Shown(title.Record().firstPage);
    uint16_t written = 0;
    // Shown on no page of this view. In a part, a title another view still shows is hidden in the part
    // (the score and the other parts keep it); else the record goes, then its text block.
    const int16_t elsewhere =
        static_cast<uint32_t>(last) < static_cast<uint32_t>(first) && inPart ? title.ShownInAnotherView() : 0;
    if (elsewhere < 0) return 0;
    if (elsewhere > 0) {
      title.Hide();
      written = title.Save();
    } else if (static_cast<uint32_t>(last) < static_cast<uint32_t>(first)) {
      title.Load();
      if (KivException::IsPending()) KivException::DiscardPending();  // a block that can't be read stays
      written = title.Delete();
      if (written) --inci;  // the title that moves into this place comes next
    } else {
      written = title.Save();
    }
    if (!written) {
      KivException::Raise(KivSaveEDataFailed(kContext, title.Tag()));
      return 0;
    }
  }
  return 1;
}
