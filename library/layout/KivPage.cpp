/*
 * Answers which systems and measures a page holds and where its music begins and ends across the
 * page. A page record stores just its first system, so the end of its systems is found by walking
 * the later pages, and failing those from the last staff system. The measure range and the
 * horizontal edges build on that walk. Page counting goes the other way, from the highest page
 * down. Most lookups load records from the current document, so that must be the page's own.
 */
#include "library/layout/KivPage.h"

#include <cmath>
#include <typeinfo>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/layout/KivStaffSystem.h"

namespace {

// Rounds half away from zero.
int32_t Round(double value) {
  // The cast cuts toward zero, so half is added away from zero first: -2.5 becomes -3. The result
  // has to fit 32 bits.
  return static_cast<int32_t>(value < 0 ? value - 0.5 : value + 0.5);
}

}  // namespace

KivPage::KivPage(uint16_t page) : KivPageBase(static_cast<int16_t>(page), 0) {
  if (page != kNone && !Load()) KivException::Raise(KivLoadEDataFailed("KivPage::KivPage", Tag()));
}

KivPage::KivPage(uint16_t page, const EDTPageSpec& record) : KivPageBase(static_cast<int16_t>(page), 0) {
  Record() = record;
  SetLoaded(1);
  SetDocumentId(FX_GetCurrentEnigmaDocument());
}

bool KivPage::LoadLastPage(uint16_t limit) {
  while (LoadLastCmper1(limit)) {
    if (FirstSystem() != kNoSystem) return true;
    // A page without systems counts when the pages below it follow each other without a gap down to one
    // with a system. Walked down once, without recursion: a long run of blank pages costs its length.
    uint16_t lowest = Cmper1();
    // A second object does the walk, so this one still holds the highest page of the run when the
    // answer is true. With a system on page 1 and pages 2 and 3 blank, the answer is page 3; if
    // page 2 doesn't exist, page 3 is dropped and the search goes on below it to page 1.
    KivPage below;
    while (below.LoadLastCmper1(lowest) && below.Cmper1() + 1 >= lowest) {
      if (below.FirstSystem() != kNoSystem) return true;
      lowest = below.Cmper1();
    }
    // No page of the run from `lowest` up counts.
    limit = lowest;
  }
  SetCmper1(-1);
  Reset(0);
  return false;
}

uint16_t KivPage::CopyAttributes(const KivEnigmaData& other) {
  const auto* page = dynamic_cast<const KivPage*>(&other);
  if (page == nullptr) {
    KivException::Raise(KivAppError("short __cdecl KivPage::CopyAttributes(const class KivEnigmaData &)",
                                    "dynamic_cast failed."));
    return 0;
  }
  // The first system ties the page to its own place in the music, so it is kept while everything
  // else is overwritten.
  const uint16_t first = Record().firstSystem;
  Record() = page->Record();
  Record().firstSystem = first;
  return 1;
}

uint16_t KivPage::FindPageOfSystem(uint16_t system) {
  const bool errorBefore = KivException::IsPending();
  uint16_t found = kNone;
  for (uint16_t p = 1; p != kNone; ++p) {
    const KivPage page(p);
    if (!page.IsLoaded()) break;
    // Read as signed so that a page with a negative first system is passed over instead of ending
    // the walk. With first systems 1, -1 and 5, system 4 is found on page 1.
    const auto first = static_cast<int16_t>(page.FirstSystem());
    if (first > static_cast<int16_t>(system)) break;
    if (first >= 0) found = p;
  }
  // The walk ends at the page after the last with a load error of its own; one pending before stays.
  if (!errorBefore) KivException::DiscardPending();
  return found;
}

int32_t KivPage::NextPageFirstSystem() const {
  return NextPageFirstSystem(nullptr);
}

int32_t KivPage::NextPageFirstSystem(bool* fromNextPage) const {
  return NextPageFirstSystem(fromNextPage, nullptr, nullptr);
}

// The system after this page's last one. If this page starts at 5, the next is blank and the one
// after starts at 9, the answer is 9 and the page holds 5 to 8. `following` gets the directly
// following page even when that is blank, and needs `loadedFollowing` given with it.
int32_t KivPage::NextPageFirstSystem(bool* fromNextPage, EDTPageSpec* following,
                                     bool* loadedFollowing) const {
  if (fromNextPage) *fromNextPage = false;
  if (loadedFollowing) *loadedFollowing = false;
  KivPage next;
  for (int32_t p = Cmper1() + 1; p < kNone; ++p) {
    next.SetCmper1(static_cast<int16_t>(p));
    next.Reset(0);
    if (!next.Load()) break;
    if (following && p == Cmper1() + 1) {
      *following = next.Record();
      *loadedFollowing = true;
    }
    if (next.HasSystem()) {
      if (fromNextPage) *fromNextPage = true;
      return next.FirstSystem();
    }
  }
  // No later page holds a system: the systems end with the last one (looked up only then).
  KivStaffSystem last(KivStaffSystem::kNone);
  // One past the last system, so that callers can subtract 1 in either case; 32767 when there is
  // no system.
  return last.LoadLastCmper1(0xFFFF) ? last.Number() + 1 : 32767;
}

int32_t KivPage::SystemsEnd(bool* fromNextPage) const {
  // The walk is repeated only when the page number has changed; a change to later pages or systems
  // doesn't by itself renew the kept answer.
  if (systemsEndOf_ != Cmper1()) {
    systemsEnd_ = NextPageFirstSystem(&systemsEndFromNextPage_, &following_, &hasFollowing_);
    systemsEndOf_ = Cmper1();
  }
  *fromNextPage = systemsEndFromNextPage_;
  return systemsEnd_;
}

// Gives what SystemsEnd kept and loads nothing itself: it is false until SystemsEnd has run for
// this page number, and `record` is then left untouched.
bool KivPage::FollowingPage(EDTPageSpec* record) const {
  if (systemsEndOf_ != Cmper1() || !hasFollowing_) return false;
  *record = following_;
  return true;
}

// A blank page answers with the measure at which the next system starts. Between a system ending
// with measure 8 and one starting at 9, it gives 9 here and 8 from LastMeasure, an empty range.
// After the last system it gives 32767.
int32_t KivPage::FirstMeasure() const {
  const int32_t system = HasSystem() ? FirstSystem() : NextPageFirstSystem();
  KivStaffSystem record(KivStaffSystem::kNone);
  record.SetCmper1(static_cast<int16_t>(system));
  return record.Load() ? record.FirstMeasure() : 32767;
}

int32_t KivPage::LastMeasure() const {
  KivStaffSystem record(KivStaffSystem::kNone);
  record.SetCmper1(static_cast<int16_t>(NextPageFirstSystem() - 1));
  return record.Load() ? record.EndMeasure() - 1 : 0;
}

void KivPage::MusicEdges(int16_t system, double* left, double* right, double* factor) const {
  const EDTPageSpec& page = Record();
  const double percent = page.percent;
  double systemLeft = 0, systemRight = 0;
  // A system that isn't on this page adds no margins of its own; the page's margins alone then set
  // the edges.
  if (HasSystem() && FirstSystem() <= static_cast<uint16_t>(system) && system <= NextPageFirstSystem() - 1) {
    KivStaffSystem record(KivStaffSystem::kNone);
    record.SetCmper1(system);
    if (record.Load()) {
      systemLeft = record.Record().leftMargin;
      systemRight = -record.Record().rightMargin;
    }
  }
  *factor = 1;
  // With percent 50, a page margin of 200 and a system margin of 100, held margins give 200 + 50 =
  // 250 at factor 1. Otherwise the whole edge is reduced later by the factor: 300 * 0.5 = 150.
  if (page.percent == 100 || (page.flags & kPageHoldMargins)) {
    systemLeft = Round(systemLeft * percent / 100);
    systemRight = Round(systemRight * percent / 100);
  } else {
    *factor = percent / 100;
  }
  *left = page.leftMargin + systemLeft;
  *right = page.width + page.rightMargin - systemRight;
}

int32_t KivPage::MusicLeftX(int16_t system) const {
  double left, right, factor;
  MusicEdges(system, &left, &right, &factor);
  return Round(left * factor);
}

int32_t KivPage::MusicRightX(int16_t system) const {
  double left, right, factor;
  MusicEdges(system, &left, &right, &factor);
  return Round(right * factor);
}

int32_t KivPage::MusicCenterX(int16_t system) const {
  double left, right, factor;
  MusicEdges(system, &left, &right, &factor);
  // The edges are cut to whole units before halving: 10 and 21 give 10 + 5 = 15, which a factor of
  // 0.5 turns into 7.5, rounded to 8.
  const auto l = static_cast<int32_t>(left), r = static_cast<int32_t>(right);
  return Round((l + (r - l) / 2) * factor);
}

// This is the number of the last page that counts, not a tally of records: pages 1 and 3 alone,
// both with systems, give 3.
uint16_t CurrentDocPageCount() {
  KivPage page;
  return page.LoadLastPage(KivPage::kNone) ? page.Cmper1() : 0;
}

bool CountCurrentDocPages(uint16_t* count, const char* context) {
  *count = CurrentDocPageCount();
  // The pages are walked a second time and the count is accepted only if both walks agree; on a
  // mismatch `count` keeps the first result and a load error is raised.
  if (CurrentDocPageCount() == *count) return true;
  KivException::Raise(KivLoadEDataFailed(context, KivPage().Tag()));
  return false;
}
