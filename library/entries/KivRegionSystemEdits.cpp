// Inserting and deleting whole staff systems: KivRegion::InsertSystems and DeleteSystems. The host makes the
// measures and lays them out anew; the systems' own layout (margins, staves, their sizes) is saved around
// it and put back on the systems at their new numbers.
#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/entries/KivRegion.h"
#include "library/layout/KivFreezeSystem.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivStaffSystem.h"
#include "library/layout/KivSystemBaselines.h"

namespace {

// The freeze record of a measure, loaded when there is one.
struct Freeze {
  explicit Freeze(int32_t measure) : record(static_cast<int16_t>(measure)) { record.Load(); }
  KivFreezeSystem record;
};

}  // namespace

int16_t KivRegion::InsertSystems(int16_t systems, int16_t measuresPerSystem, int16_t after) const {
  KivRegion work(*this);
  work.ExtendToWholeSystems();
  KivCurrentDocument current(DocumentId() != 0 ? DocumentId() : FX_GetCurrentEnigmaDocument());
  const int32_t at = after != 0 ? work.endMeas + 1 : work.startMeas;
  const uint16_t s = KivStaffSystem::SystemHolding(at);

  const uint16_t pageNumber = KivPage::FindPageOfSystem(s);
  if (pageNumber != KivPage::kNone) {
    KivPage page;
    page.SetCmper1(static_cast<int16_t>(pageNumber));
    page.Reset(0);
    if (!page.Load()) KivException::Raise(KivLoadEDataFailed("KivPage::KivPage", page.Tag()));
  }
  // The system before the new ones (their model with `after`) keeps its number. Inserting after the last
  // system leaves no later system to keep: nothing is cached or put back, and the last system is the model.
  const int32_t before = s != 0 ? s - 1 : KivStaffSystem::SystemHolding(at - 1);
  const int32_t firstNew = s != 0 ? s : before + 1;
  KivStaffSystemCachedDocInfo cache;
  if (s != 0 && !KivStaffSystem::CacheSystems(static_cast<int16_t>(s), 0, cache)) return 0;

  const Freeze old(at);
  const int32_t total = int32_t{systems} * measuresPerSystem;
  if (!work.InsertMeasures(static_cast<uint16_t>(total), after)) return 0;
  for (int32_t i = 0; i < systems; ++i) {
    const int32_t first = at + i * measuresPerSystem;
    KivFreezeSystem freeze(static_cast<int16_t>(first));
    freeze.Load();
    freeze.SetEndMeasure(static_cast<int16_t>(first + measuresPerSystem));
    freeze.Commit();
  }
  if (old.record.IsLoaded()) {
    KivFreezeSystem moved(static_cast<int16_t>(at + total));
    moved.Load();
    moved.SetEndMeasure(static_cast<int16_t>(old.record.EndMeasure() + total));
    moved.Commit();
  }
  FX_UpdateLayout(pageNumber, 0);

  if (s != 0) {
    if (!KivStaffSystem::ApplyCachedSystems(cache, cache.First(), static_cast<int16_t>(s + systems), 0)) return 0;
    // The old systems' baselines go with them; the new systems have none.
    const KivPartView view;
    TransferAllSystemBaselines(view, s, view, static_cast<uint16_t>(s + systems));
    DeleteAllSystemBaselines(static_cast<int16_t>(s), static_cast<int16_t>(s + systems - 1));
  }
  const bool modelCached =
      (after == 0 && s != 0) ||
      (before >= 1 &&
       KivStaffSystem::CacheSystems(static_cast<int16_t>(before), static_cast<int16_t>(before), cache));
  if (modelCached)
    for (int32_t t = firstNew; t < firstNew + systems; ++t)
      KivStaffSystem::ApplyCachedSystems(cache, cache.First(), static_cast<int16_t>(t), 1);
  FX_UpdateLayout(pageNumber, 0);
  return 1;
}

int16_t KivRegion::DeleteSystems() const {
  KivRegion work(*this);
  work.ExtendToWholeSystems();
  KivCurrentDocument current(DocumentId() != 0 ? DocumentId() : FX_GetCurrentEnigmaDocument());
  const uint16_t a = KivStaffSystem::SystemHolding(work.startMeas);
  const uint16_t b = KivStaffSystem::SystemHolding(work.endMeas);
  KivStaffSystemCachedDocInfo cache;
  KivStaffSystem::CacheSystems(static_cast<int16_t>(b + 1), 0, cache);
  const KivPartView view;
  TransferAllSystemBaselines(view, static_cast<uint16_t>(b + 1), view, a);
  if (!work.DeleteMeasures()) return 0;
  if (!KivStaffSystem::ApplyCachedSystems(cache, cache.First(), static_cast<int16_t>(a), 0)) return 0;
  FX_UpdateLayout(1, 0);
  return 1;
}
