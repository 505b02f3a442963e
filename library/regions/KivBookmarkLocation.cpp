// Where a bookmark points, and pointing it at another measure: KivBookmark::ResolveStaff, SetMeasure.
#include <climits>
#include <cmath>

#include "library/base/KivFx.h"
#include "library/layout/KivMeasureMetrics.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivStaffSystem.h"
#include "library/regions/KivBookmark.h"

namespace {

constexpr uint16_t kStaffGiven = 0x0001;  // a measure bookmark's staff, or a page bookmark's left place
constexpr uint16_t kListGiven = 0x0002;   // a measure bookmark's staff list, or a page bookmark's top place

int32_t RoundHalfAway(double value) {
  // Halves move away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
  return static_cast<int32_t>(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

// A value of the host's measure metrics scaled by the system's scale (ten-thousandths).
int32_t Scaled(int32_t value, int32_t scale) {
  // The product is formed in double, so a large value can't overflow 32 bits. A value of 300 at
  // scale 7500 gives 225.
  return RoundHalfAway(static_cast<double>(value) * scale / 10000.0);
}

// The measure metrics of a staff's measure, mode 0 then mode 1.
bool LoadMetrics(KivMeasureMetrics& metrics) {
  return metrics.Load(0) != 0 || metrics.Load(1) != 0;
}

// The first system of the page, or when it has none the last system before the next page's first (1 when
// that is not above 1): its first measure, or its first staff.
int16_t PageDefault(const KivPage& page, uint16_t wantStaff) {
  // Read as a signed 16-bit number, 0 and anything from 0x8000 up fall below 1 and take the
  // fallback.
  int32_t number = static_cast<int16_t>(page.FirstSystem());
  if (number < 1) {
    const int32_t before = page.NextPageFirstSystem() - 1;
    number = before > 1 ? before : 1;
  }
  KivStaffSystem system(KivStaffSystem::kNone);
  system.SetCmper1(static_cast<int16_t>(number));
  if (!system.Load()) return 0;
  if (wantStaff == 0) return system.FirstMeasure();
  return static_cast<int16_t>(FX_SlotToInst(1, static_cast<uint16_t>(number)));
}

}  // namespace

int16_t KivBookmark::ResolveStaff(uint16_t wantStaff) {
  const EDTBookmark2012& place = Record();
  KivPage page;
  if (place.namesMeasure != 0) {
    if (wantStaff == 0) return static_cast<int16_t>(place.measureOrPage);
    if (place.placeFlags & kStaffGiven) return place.staffOrLeft;
    if (place.placeFlags & kListGiven) {
      const uint16_t staff = FX_SlotToInst(1, static_cast<uint16_t>(place.listOrTop));
      // A list that yields no staff doesn't end the search; the window's own first staff is tried
      // next.
      if (staff != 0) return static_cast<int16_t>(staff);
    }
    FXWindowInfo window{};
    if (FX_GetCurrentWindowInfo(&window) == 0 || window.pageView == 0)
      return static_cast<int16_t>(FX_SlotToInst(1, GetWholeDocumentERegion().startList));
    uint16_t number = KivPage::FindPageOfSystem(KivStaffSystem::SystemHolding(place.measureOrPage));
    if (number == KivPage::kNone) number = 0;
    page.SetCmper1(static_cast<int16_t>(number));
    page.Reset(0);
    if (!page.Load()) return 0;
    return PageDefault(page, wantStaff);
  }

  page.SetCmper1(static_cast<int16_t>(place.measureOrPage));
  page.Reset(0);
  // A page that doesn't load is replaced by the last page, so a bookmark beyond the end of the
  // document still resolves when there is one.
  if (!page.Load() && !page.LoadLastPage(KivPage::kNone)) return 0;
  if ((place.placeFlags & (kStaffGiven | kListGiven)) == 0) return PageDefault(page, wantStaff);

  KivStaffSystem first(KivStaffSystem::kNone);
  first.SetCmper1(static_cast<int16_t>(page.FirstSystem()));
  if (page.FirstSystem() == KivPage::kNoSystem || !first.Load()) return PageDefault(page, wantStaff);
  // Without a top place the limit lets every staff through, so the first one with metrics is
  // taken.
  int32_t limit = INT32_MAX;
  if (place.placeFlags & kListGiven) {
    const EDTPageSpec& sheet = page.Record();
    const double scale = sheet.percent == 100 || (sheet.flags & kPageHoldMargins) ? 1.0 : sheet.percent / 100.0;
    // The stored place counts down from the top of the sheet, while staff tops are compared as
    // heights that shrink down the page. With a scaled height of 3000 and a place of 500 the limit
    // is 2500: a staff top at 2600 lies above the place and is passed over, one at 2400 is taken.
    limit = RoundHalfAway(sheet.height * scale) - place.listOrTop;
  }
  const int32_t lastSystem = page.NextPageFirstSystem() - 1;
  for (int32_t number = page.FirstSystem(); number <= lastSystem; ++number) {
    KivStaffSystem system(KivStaffSystem::kNone);
    system.SetCmper1(static_cast<int16_t>(number));
    // A system that doesn't load ends the search, and the page's default answers instead.
    if (!system.Load()) break;
    const auto firstMeasure = static_cast<uint16_t>(system.FirstMeasure());
    for (uint16_t slot = 1;; ++slot) {
      const uint16_t staff = FX_SlotToInst(slot, static_cast<uint16_t>(number));
      if (staff == 0) break;
      KivMeasureMetrics metrics(staff, firstMeasure);
      // A staff is judged by its metrics in the system's first measure alone; without them it is
      // passed over and the next slot is tried.
      if (!LoadMetrics(metrics)) continue;
      if (Scaled(metrics.Record().staffTop, metrics.Record().systemScale) > limit) continue;
      if (wantStaff != 0) return static_cast<int16_t>(staff);
      if ((place.placeFlags & kStaffGiven) == 0) return static_cast<int16_t>(firstMeasure);
      const int32_t lastMeasure = system.EndMeasure() - 1;
      // EndMeasure is one past the system's last measure. For measures 5 to 8 it is 9, so the loop
      // tests 5, 6 and 7. Measure 8 needs no test, because it is the answer when none of the
      // others starts at or right of the place.
      for (int32_t m = firstMeasure; m < lastMeasure; ++m) {
        KivMeasureMetrics at(staff, static_cast<uint16_t>(m));
        if (LoadMetrics(at) && Scaled(at.Record().measureLeft, at.Record().systemScale) >= place.staffOrLeft)
          return static_cast<int16_t>(m);
      }
      return static_cast<int16_t>(lastMeasure);
    }
  }
  return PageDefault(page, wantStaff);
}

void KivBookmark::SetMeasure(uint16_t measure) {
  EDTBookmark2012& place = Record();
  if (place.namesMeasure != 0) {
    place.measureOrPage = measure;
    return;
  }
  const uint16_t system = KivStaffSystem::SystemHolding(measure);
  if (system == 0) return;
  const uint16_t number = KivPage::FindPageOfSystem(system);
  if (number >= KivPage::kNone) return;
  KivPage page;
  page.SetCmper1(static_cast<int16_t>(number));
  page.Reset(0);
  // The page number is stored only once that page has loaded, so a failed lookup leaves the
  // bookmark pointing where it did.
  if (page.Load()) place.measureOrPage = number;
}
