// KivPage::TransferToDoc and KivPage::CopyPageRangeLayout: what one page looks like carried onto another page
// of another view or document: the page record, its texts, the measures its systems hold, where systems
// begin and which are frozen, the systems' layouts and staff lists, the items attached to the page's
// measures and the system baselines. The page class is layout's, but these operations carry the
// measure-attached items through the measure-level copy, so they are defined here (see docs/ARCHITECTURE.md).
#include <memory>
#include <vector>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/copy/KivMeasureItemsCopy.h"
#include "library/copy/KivPageSourceReads.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/layout/KivFreezeSystem.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivPageText.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivStaffSystem.h"
#include "library/layout/KivSystemBaselines.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMultimeasureRest.h"
#include "library/regions/KivRegion.h"

namespace {

constexpr const char* kContext =
    "short __cdecl KivPage::TransferToDoc(const class KivStaffView &,const short,const unsigned short,const "
    "enum enumInstMatchOption) const";

// The kinds of staff-style assignments among the measure-attached kinds.
constexpr uint32_t kStaffStyleKinds = 0x0030u;

// The measure-attached kinds that the options carry.
uint32_t KindMask(uint16_t options) {
  return ((options & KivPage::kCopySpacing) ? 0x2C00u : 0u) |
         ((options & KivPage::kCopyMultimeasureRests) ? 0x1000u : 0u) |
         ((options & KivPage::kCopyStaffStyles) ? kStaffStyleKinds : 0u);
}

// A record of the current view loaded quietly (no error when it doesn't exist).
template <typename T>
bool LoadQuietly(T& record, uint16_t number) {
  record.SetCmper1(static_cast<int16_t>(number));
  record.Reset(0);
  return record.Load() != 0;
}

bool BeginsSystem(const KivMeas& measure) {
  return (measure.Record().flags20 & kMeasureBeginsSystem) != 0;
}

// A write's answer: a refused one leaves an error pending (its own, or one about its record).
bool Wrote(uint16_t done, uint32_t tag) {
  if (!done && !KivException::IsPending()) KivException::Raise(KivSaveEDataFailed(kContext, tag));
  return done != 0;
}
bool Deleted(uint16_t done, uint32_t tag) {
  if (!done && !KivException::IsPending()) KivException::Raise(KivDeleteEDataFailed(kContext, tag));
  return done != 0;
}

// A staff system's record loaded at a number; false with the error pending when the host holds it but
// didn't give it (none there: true, not loaded).
bool LoadSystemChecked(KivStaffSystem& system, int32_t number) {
  system.SetCmper1(static_cast<int16_t>(number));
  system.Reset(0);
  return system.LoadOrRaiseIfStored(kContext) || !KivException::IsPending();
}

// The page's first and last measure, read as KivPage::FirstMeasure and LastMeasure read them but with every
// read checked: a refused one is no missing system (false, the error pending).
bool PageMeasures(const KivPage& page, int32_t& first, int32_t& last) {
  int32_t nextFirst = 0;  // the first system of the next page that holds one
  KivPage next;
  for (int32_t p = page.Number() + 1; p < KivPage::kNone && nextFirst == 0; ++p) {
    next.SetCmper1(static_cast<int16_t>(p));
    next.Reset(0);
    if (!next.LoadOrRaiseIfStored(kContext)) {
      if (KivException::IsPending()) return false;
      break;
    }
    if (next.HasSystem()) nextFirst = next.FirstSystem();
  }
  if (nextFirst == 0) {
    // One past the view's last system; a last system the host gives when asked again was refused.
    KivStaffSystem lastSystem(KivStaffSystem::kNone);
    if (lastSystem.LoadLastCmper1(0xFFFF)) {
      nextFirst = lastSystem.Number() + 1;
    } else if (lastSystem.LoadLastCmper1(0xFFFF)) {
      KivException::Raise(KivLoadEDataFailed(kContext, lastSystem.Tag()));
      return false;
    } else {
      nextFirst = 32767;
    }
  }
  KivStaffSystem system(KivStaffSystem::kNone);
  if (!LoadSystemChecked(system, page.HasSystem() ? page.FirstSystem() : nextFirst)) return false;
  first = system.IsLoaded() ? system.FirstMeasure() : 32767;
  if (!LoadSystemChecked(system, nextFirst - 1)) return false;
  last = system.IsLoaded() ? system.EndMeasure() - 1 : 0;
  return true;
}

// What a copy reads of its source page (of the current view) before it writes: the page's measures as a
// region, with the staff list and the measures' durations, and the items of the page's kinds cached. A
// staff's style assignments are one list of the staff, whatever the measure: cached with the first measure
// cached, not again with each. False with the error pending when a read was refused.
bool ReadSource(const KivPage& page, KivPageSourceReads::Page& source) {
  int32_t firstMeasure = 0, lastMeasure = 0;
  if (!PageMeasures(page, firstMeasure, lastMeasure)) return false;
  KivRegion& region = source.region;
  page.MeasureRegion(region);
  region.startMeas = static_cast<uint16_t>(firstMeasure);
  region.endMeas = static_cast<uint16_t>(page.HasSystem() ? lastMeasure : firstMeasure - 1);
  region.CacheStaffList();
  region.CacheMeasureDurations();
  uint32_t measureKinds = source.kinds;
  for (int32_t m = region.startMeas; m <= region.endMeas; ++m) {
    KivMeas measure(static_cast<int16_t>(m), false);
    if (!measure.LoadOrRaiseIfStored(kContext)) {
      if (KivException::IsPending()) return false;
      continue;
    }
    if (!measure.CacheThis(source.cache, 0, 1) ||
        !CacheMeasureItems(measure, measureKinds, region, source.cache)) {
      if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(kContext, measure.Tag()));
      return false;
    }
    measureKinds &= ~kStaffStyleKinds;
  }
  return true;
}

}  // namespace

int16_t KivPage::TransferToDoc(const KivStaffView& target, int16_t targetPage, uint16_t options,
                               enumInstMatchOption match, KivPageSourceReads* kept) const {
  KivRememberedView recorded;  // the source's
  if (recorded.View().IsSameView(target) && Number() == static_cast<uint16_t>(targetPage)) return 1;
  const KivPartView sourceView(recorded.DocumentId(), recorded.PartId());
  // The view the target's document shows, shown again at the end (before the source's view is current).
  const auto targetShown = [&target] {
    KivCurrentDocument in(target.DocumentId());
    return std::make_unique<KivRememberedView>();
  }();

  // The items attached to the page's measures, cached in the source view: read whole before anything is
  // written, a refused read the copy's failure. The copy reads no music: of the source region it needs
  // only the staff list and the measures' durations, kept for when the target is current. An earlier copy
  // of the command may have read them already (kept): nothing it wrote since can have changed them.
  const uint32_t kinds = KindMask(options);
  std::shared_ptr<KivPageSourceReads::Page> source =
      kinds != 0 && kept != nullptr ? kept->Find(sourceView, Number(), kinds) : nullptr;
  if (kinds != 0 && source == nullptr) {
    source = std::make_shared<KivPageSourceReads::Page>(recorded.DocumentId(), recorded.PartId(),
                                                        static_cast<int32_t>(Number()), kinds);
    if (!ReadSource(*this, *source)) return 0;
    if (kept != nullptr) kept->Keep(source);
  }
  if (kept != nullptr) kept->Writing(target, targetPage);

  target.MakeCurrent();
  FX_UpdateLayout(static_cast<uint16_t>(targetPage), 0);
  KivPage onto(kNone);
  if (!LoadQuietly(onto, static_cast<uint16_t>(targetPage))) return 1;
  const uint16_t ownFirst = onto.FirstSystem();
  if (!onto.CopyAttributes(*this)) return 0;
  if (!HasSystem())
    onto.Record().firstSystem = kNoSystem;
  else if (ownFirst == kNoSystem)
    onto.Record().firstSystem = static_cast<uint16_t>(onto.NextPageFirstSystem());
  if (!onto.Commit()) {
    KivException::Raise(KivSaveEDataFailed(kContext, onto.Tag()));
    return 0;
  }
  FX_UpdateLayout(static_cast<uint16_t>(targetPage), 0);

  recorded.Restore();
  const uint16_t targetFirstSystem = onto.FirstSystem();
  const int32_t first = FirstSystem();
  int32_t lastSystem = 0;
  if (targetFirstSystem != kNoSystem) lastSystem = first > 0 ? NextPageFirstSystem() - 1 : first;

  target.MakeCurrent();
  if (!KivPageText::TransferPageText(sourceView, static_cast<int16_t>(Number()),
                                     static_cast<int16_t>(Number()), targetPage, 0))
    return 0;
  if (targetFirstSystem == kNoSystem) return 1;

  bool laidOut = true;  // the target's layout updated since the last system written
  for (int32_t s = first; s <= lastSystem + 1; ++s) {
    const int32_t t = targetFirstSystem + (s - first);
    recorded.Restore();
    KivStaffSystem from(KivStaffSystem::kNone);
    if (!LoadQuietly(from, static_cast<uint16_t>(s))) break;
    KivMeas firstMeasure(from.FirstMeasure(), false);
    const bool beginsSystem = firstMeasure.Load() && BeginsSystem(firstMeasure);
    target.MakeCurrent();
    KivStaffSystem to(KivStaffSystem::kNone);
    if (!LoadQuietly(to, static_cast<uint16_t>(t))) break;

    if (s == lastSystem + 1) {
      // The first system of the next page: only the distance field is lowered to the source's.
      if (static_cast<int16_t>(from.Record().distance) < static_cast<int16_t>(to.Record().distance)) {
        to.Record().distance = from.Record().distance;
        if (!Wrote(to.Commit(), to.Tag())) return 0;
      }
      break;
    }
    if (options & kCopyMeasureLayout) {
      const int32_t count = from.EndMeasure() - from.FirstMeasure();
      for (int32_t k = 0; k < count; ++k) {
        const auto m = static_cast<int16_t>(to.FirstMeasure() + k);
        if (KindMask(options) & 0x1000u) {
          KivMultimeasureRest rest(m);
          if (rest.Load() && !Deleted(rest.Delete(), rest.Tag())) return 0;
        }
        KivMeas measure(m, false);
        if (!measure.Load()) continue;
        const uint16_t flags = measure.Record().flags20;
        if (k == 0 && beginsSystem)
          measure.Record().flags20 |= kMeasureBeginsSystem;
        else
          measure.Record().flags20 &= static_cast<uint16_t>(~kMeasureBeginsSystem);
        if (measure.Record().flags20 == flags) continue;  // the measure says so already
        if (!Wrote(measure.Commit(), measure.Tag())) return 0;
      }
      if (!to.SetMeasureCount(static_cast<uint16_t>(count))) return 0;
    }
    if (!to.CopySystemLayout(from, 0, match)) return 0;
    if ((options & kCopyMeasureLayout) && to.FirstMeasure() != 0 && to.EndMeasure() != 1) {
      KivFreezeSystem freeze(to.FirstMeasure());
      freeze.Load();
      freeze.SetEndMeasure(to.EndMeasure());
      if (!Wrote(freeze.Commit(), freeze.Tag())) return 0;
    }
    // The next system's measures follow from this one's count only once the host has laid the target out
    // again; without the measure layout the systems keep their measures, and one update after the last does.
    if (options & kCopyMeasureLayout) FX_UpdateLayout(static_cast<uint16_t>(targetPage), 0);
    laidOut = (options & kCopyMeasureLayout) != 0;
  }
  if (!laidOut) FX_UpdateLayout(static_cast<uint16_t>(targetPage), 0);

  target.MakeCurrent();
  if (kinds != 0) {
    KivRegion pasted;
    if (!LoadQuietly(onto, static_cast<uint16_t>(targetPage))) return 1;
    onto.MeasureRegion(pasted);
    KivRegion& region = source->region;
    KivEnigmaCache& cache = source->cache;
    if (!CopyMeasureItemsInRegion(pasted, kinds & ~kStaffStyleKinds, region, &cache, 1)) return 0;
    if ((options & kCopyStaffStyles) &&
        !CopyMeasureItemsInRegion(pasted, kStaffStyleKinds, region, &cache, 0))
      return 0;
  }
  if ((options & kCopyBaselines) &&
      !TransferSystemBaselines(sourceView, static_cast<uint16_t>(first), static_cast<uint16_t>(lastSystem),
                               target, targetFirstSystem, 1, 1, 1, match))
    return 0;
  return 1;
}

int32_t KivPage::CopyPageRangeLayout(const KivStaffView& source, int16_t first, int16_t last,
                                     const KivStaffView& target, uint16_t targetFirst, uint16_t options,
                                     enumInstMatchOption match, KivPageSourceReads* kept) {
  if (first > last || last < 1 || first < 1) return 1;
  KivRememberedView recorded;
  source.MakeCurrent();

  // What the copy reads of the source is read before anything is written: within one view the target
  // pages may be pages of the source range (pages 1-2 onto 2). First the pages themselves (the range ends
  // at the first page that doesn't exist) and the measures of the range that begin a system.
  std::vector<KivPage> pages;
  for (int32_t p = first; p <= last; ++p) {
    KivPage page(kNone);
    if (!LoadQuietly(page, static_cast<uint16_t>(p))) break;
    pages.push_back(page);
  }
  int32_t rangeFirst = 0;
  std::vector<int32_t> systemStarts;
  if ((options & kCopyMeasureLayout) && !pages.empty()) {
    KivPage lastPage(kNone);
    if (LoadQuietly(lastPage, static_cast<uint16_t>(last))) {
      rangeFirst = pages.front().FirstMeasure();
      const int32_t rangeLast = lastPage.LastMeasure();
      for (int32_t m = rangeFirst; m <= rangeLast; ++m) {
        KivMeas measure(static_cast<int16_t>(m), false);
        if (measure.Load() && BeginsSystem(measure)) systemStarts.push_back(m);
      }
    }
  }

  if (!systemStarts.empty()) {
    target.MakeCurrent();
    KivPage targetPage(kNone);
    const int32_t targetMeasure = LoadQuietly(targetPage, targetFirst) ? targetPage.FirstMeasure() : 0;
    // The measures are found by number, not through the target's systems: one layout update after the
    // last start set lays the target out as an update after each would.
    if (targetMeasure != 0) {
      if (kept != nullptr) kept->Writing(target, targetFirst);
      for (const int32_t m : systemStarts) {
        KivMeas onto(static_cast<int16_t>(m - rangeFirst + targetMeasure), false);
        if (onto.Load() && !BeginsSystem(onto)) {
          onto.Record().flags20 |= kMeasureBeginsSystem;
          if (!Wrote(onto.Commit(), onto.Tag())) return 0;
        }
      }
      FX_UpdateLayout(targetFirst, 0);
    }
    source.MakeCurrent();
  }

  // Then page by page. Within one view, a target after the source is copied from the last page back, so
  // that each source page is read before the copy of an earlier page writes over it.
  const bool backwards = source.IsSameView(target) && targetFirst > first && targetFirst <= last;
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const KivPage& page = pages[backwards ? pages.size() - 1 - k : k];
    source.MakeCurrent();
    if (!page.TransferToDoc(target, static_cast<int16_t>(page.Number() + (targetFirst - first)), options,
                            match, kept))
      return 0;
  }
  return 1;
}
