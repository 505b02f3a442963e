// KivPage's new sizes: a page scaled to a new width or its music shifted into a new size, with its systems
// and texts scaled and committed.
#include <cmath>

#include "library/base/KivErrors.h"
#include "library/base/KivRounding.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivViewRun.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivPageText.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivStaffSystem.h"

namespace {

constexpr int32_t kFullPercent = 100;
constexpr int32_t kStandardStaffHeight = 6144;

void ScalePercent(EDTPageSpec& page, double factor) {
  page.percent = KivRoundTo16(page.percent * factor);
  if (page.percent == kFullPercent)
    page.flags &= static_cast<uint16_t>(~kPageHoldMargins);
  else
    page.flags |= kPageHoldMargins;
}

}  // namespace

int32_t KivStaffSystem::TotalPercent() const {
  const double total = static_cast<double>(Record().staffHeight) / kStandardStaffHeight * Record().percent;
  return KivRoundTo32(total);
}

void KivStaffSystem::ScaleBy(double factor) {
  constexpr uint16_t kKeepsBottom = 0x0002;
  EDTStaffSystemSpec2005& system = Record();
  if (TotalPercent() == kFullPercent) system.flags |= kSystemHoldMargins | kKeepsBottom;
  system.top = KivRoundTo16(system.top * factor);
  if (!(system.flags & kKeepsBottom)) system.bottom = KivRoundTo16(system.bottom * factor);
  system.distance = static_cast<uint16_t>(KivRoundTo16(static_cast<int16_t>(system.distance) * factor));
  if (system.flags & kSystemHoldMargins) {
    system.leftMargin = KivRoundTo16(system.leftMargin * factor);
    system.rightMargin = KivRoundTo16(system.rightMargin * factor);
  }
  system.percent = static_cast<uint16_t>(KivRoundTo16(system.percent * factor));
}

void KivPage::ScaleToWidth(int32_t width, int32_t height, uint16_t preferBottom, uint16_t scalePages,
                           KivPageCounts* counts) {
  EDTPageSpec& page = Record();
  if (width == page.width || page.width == 0) return;  // no width to scale from: nothing to do
  const double c = static_cast<double>(width) / page.width;
  page.leftMargin = KivRoundTo16(page.leftMargin * c);
  page.rightMargin = KivRoundTo16(page.rightMargin * c);
  const int32_t topDistance = -page.topMargin;
  const int32_t area = KivRoundTo16((static_cast<double>(page.height) - topDistance - page.bottomMargin) * c);
  if (preferBottom) {
    page.bottomMargin = KivRoundTo16(page.bottomMargin * c);
    page.topMargin = KivRoundTo16(-(static_cast<double>(height) - area - page.bottomMargin));
  } else {
    const int16_t top = KivRoundTo16(topDistance * c);
    page.topMargin = KivRoundTo16(-static_cast<double>(top));
    page.bottomMargin = KivRoundTo16(static_cast<double>(height) - area - top);
  }
  if (scalePages) {
    ScalePercent(page, c);
  } else if (ScaleSystems(c)) {
    ScalePageAttachedItems(0, 0, c, static_cast<int16_t>(Number()), counts);
  }
  page.width = width;
  page.height = height;
}

void KivPage::ShiftToSize(int32_t width, int32_t height, uint16_t singleSided, int16_t inner, uint16_t useTop,
                          int16_t top, double systems, double pages, KivPageCounts* counts) {
  EDTPageSpec& page = Record();
  const double u = systems * pages;
  const int32_t areaWidth =
      KivRoundTo16((static_cast<double>(page.width) + page.rightMargin - page.leftMargin) * u);
  const int32_t areaHeight =
      KivRoundTo16((static_cast<double>(page.height) - page.bottomMargin + page.topMargin) * u);
  const int32_t t = useTop ? top : -page.topMargin;
  page.topMargin = KivRoundTo16(-static_cast<double>(t));
  page.bottomMargin = KivRoundTo16(static_cast<double>(height) - areaHeight - t);
  const int16_t outer = KivRoundTo16(static_cast<double>(width) - areaWidth - inner);
  if (singleSided || Number() % 2 == 1) {
    page.leftMargin = inner;
    page.rightMargin = KivRoundTo16(-static_cast<double>(outer));
  } else {
    page.leftMargin = outer;
    page.rightMargin = KivRoundTo16(-static_cast<double>(inner));
  }
  if (systems != 1.0 && ScaleSystems(systems))
    ScalePageAttachedItems(0, 0, systems, static_cast<int16_t>(Number()), counts);
  if (pages != 1.0) ScalePercent(page, pages);
  page.width = width;
  page.height = height;
}

uint16_t KivPage::ScaleSystems(double factor) const {
  if (!HasSystem()) return 1;
  // Every system up to the next page's first is the page's: one that can't be read is a refused read. An
  // end that isn't a later page's first system is read twice (a refused read of the next page looks like
  // the end of the pages, and the systems of the pages after it would be scaled with this one's).
  bool fromNextPage = false;
  const auto end = static_cast<uint32_t>(SystemsEnd(&fromNextPage));
  if (!fromNextPage && static_cast<uint32_t>(NextPageFirstSystem()) != end) {
    systemsEndOf_ = -1;  // a read was refused: the next call reads the end again (and the next page)
    KivException::Raise(KivLoadEDataFailed("KivPage::ScaleSystems", Tag()));
    return 0;
  }
  KivRecordUndo undo;
  for (uint32_t s = FirstSystem(); s < end && s < KivStaffSystem::kNone; ++s) {
    KivStaffSystem system(static_cast<uint16_t>(s));
    if (!system.IsLoaded()) {
      undo.Undo();
      return 0;
    }
    system.ScaleBy(factor);
    if (!undo.Commit(system, "KivPage::ScaleSystems", false)) {
      undo.Undo();
      return 0;
    }
  }
  return 1;
}

uint16_t KivPage::AllSystemsHoldMargins() const {
  if (!HasSystem()) return 1;
  bool fromNextPage = false;
  const auto end = static_cast<uint32_t>(SystemsEnd(&fromNextPage));
  for (uint32_t s = FirstSystem(); s < end && s < KivStaffSystem::kNone; ++s) {
    const KivStaffSystem system(static_cast<uint16_t>(s));
    if (!system.IsLoaded()) {
      KivException::DiscardPending();
      return 1;
    }
    if (system.TotalPercent() != kFullPercent && !(system.Record().flags & kSystemHoldMargins)) return 0;
  }
  return 1;
}

uint16_t KivPage::ScalePageAttachedItems(int16_t first, int16_t last, double factor, int16_t page,
                                         KivPageCounts* counts) {
  KivPageCounts own;
  KivPageCounts& kept = counts != nullptr ? *counts : own;
  if (!kept.known) {
    MaxPageCountsOverParts(&kept.largestPages, &kept.leading, &kept.largestLeading);
    kept.known = true;
  }
  const int16_t largestPages = kept.largestPages;
  const int16_t leading = kept.leading;
  const int16_t largestLeading = kept.largestLeading;
  const auto stored = [&](int16_t p) {
    return static_cast<int16_t>(p > leading ? p + largestLeading - leading : p);
  };
  KivRecordUndo undo;
  for (int16_t inci = 0; inci >= 0; ++inci) {
    KivPageText text(stored(page), inci);
    text.SetPageCounts(leading, largestLeading, largestPages);
    // The record alone: its text stays as it is, and so does its key. The end of the page's texts is read
    // twice (a refused read looks like it).
    if (!text.LoadRecordOnly()) {
      KivException::DiscardPending();
      text.Reset(inci);
      if (!text.LoadRecordOnly()) {
        KivException::DiscardPending();
        break;
      }
    }
    if (page == 0 && !text.IsOnPageRange(stored(first), stored(last))) continue;
    // In a run over several views, a text this view shows as an earlier view scaled it is scaled once.
    KivViewRun* run = KivViewRun::Current();
    if (run != nullptr && run->WrittenEarlier(text)) continue;
    text.ScalePosition(factor);
    if (!undo.Commit(text, "KivPage::ScalePageAttachedItems", false)) {
      undo.Undo();
      return 0;
    }
    if (run != nullptr) run->Wrote(text);
  }
  return 1;
}
