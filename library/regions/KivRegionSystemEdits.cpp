// Inserting and deleting whole staff systems: KivRegion::InsertSystems and DeleteSystems. The host makes the
// measures and lays them out anew; the systems' own layout (margins, staves, their sizes) is saved around
// it and put back on the systems at their new numbers. The host's layout leaves a system's staff list at
// its number (it makes one only for a system that has none, and drops those of the systems it drops): the
// lists cached before its renumbering are what the systems of those numbers hold after it, and are not read
// again.
#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/layout/KivFreezeSystem.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivStaffSystem.h"
#include "library/layout/KivSystemBaselines.h"
#include "library/regions/KivRegion.h"

namespace {

// Widens the region to whole systems; false, with the error pending, when a system it needs doesn't load.
bool Widen(KivRegion& work) {
  const bool pending = KivException::IsPending();
  work.ExtendToWholeSystems();
  if (pending || !KivException::IsPending()) return work.startMeas >= 1 && work.endMeas >= work.startMeas;
  return false;
}

// The freeze record of a measure, loaded when there is one.
struct Freeze {
  explicit Freeze(int32_t measure) : record(static_cast<int16_t>(measure)) { record.Load(); }
  KivFreezeSystem record;
};

}  // namespace

int16_t KivRegion::InsertSystems(int16_t systems, int16_t measuresPerSystem, int16_t after) const {
  constexpr const char* kContext = "KivRegion::InsertSystems";
  const int32_t total = int32_t{systems} * measuresPerSystem;
  if (systems < 1 || measuresPerSystem < 1 || total > 0x7FFF) {
    KivException::Raise(KivAppError(kContext, "No measures to insert."));
    return 0;
  }
  KivCurrentDocument current(DocumentId() != 0 ? DocumentId() : FX_GetCurrentEnigmaDocument());
  KivRegion work(*this);
  if (!Widen(work)) {
    if (!KivException::IsPending()) KivException::Raise(KivAppError(kContext, "No system holds the region."));
    return 0;
  }
  const int32_t at = after != 0 ? work.endMeas + 1 : work.startMeas;
  const uint16_t s = KivStaffSystem::SystemHolding(at);
  const uint16_t pageNumber = KivPage::FindPageOfSystem(s);

  // The system before the new ones (their model with `after`) keeps its number. Inserting after the last
  // system leaves no later system to keep: nothing is cached or put back, and the last system is the model.
  const int32_t before = s != 0 ? s - 1 : KivStaffSystem::SystemHolding(at - 1);
  const int32_t firstNew = s != 0 ? s : before + 1;
  KivStaffSystemCachedDocInfo cache;
  if (s != 0 && !KivStaffSystem::CacheSystems(static_cast<int16_t>(s), 0, cache)) {
    if (!KivException::IsPending()) KivException::Raise(KivAppError(kContext, "Unable to read the systems."));
    return 0;
  }

  const Freeze old(at);
  const uint16_t measuresBefore = work.LastMeasure();
  // Refused: nothing changed. Inserted, but not every repair made: the systems are still made.
  bool done = work.InsertMeasures(static_cast<uint16_t>(total), after) != 0;
  if (!done && work.LastMeasure() == measuresBefore) return 0;
  const auto wrote = [&](uint16_t written) {
    if (written) return;
    done = false;
    if (!KivException::IsPending())
      KivException::Raise(KivAppError(kContext, "Unable to lay out the systems."));
  };
  for (int32_t i = 0; i < systems; ++i) {
    const int32_t first = at + i * measuresPerSystem;
    KivFreezeSystem freeze(static_cast<int16_t>(first));
    freeze.Load();
    freeze.SetEndMeasure(static_cast<int16_t>(first + measuresPerSystem));
    wrote(freeze.Commit());
  }
  if (old.record.IsLoaded()) {
    KivFreezeSystem moved(static_cast<int16_t>(at + total));
    moved.Load();
    moved.SetEndMeasure(static_cast<int16_t>(old.record.EndMeasure() + total));
    wrote(moved.Commit());
  }
  FX_UpdateLayout(pageNumber, 0);

  if (s != 0) {
    if (!KivStaffSystem::ApplyCachedSystems(cache, cache.First(), static_cast<int16_t>(s + systems), 0,
                                            &cache)) {
      wrote(0);
      return 0;
    }
    // The old systems' baselines go with them; the new systems have none.
    const KivPartView view;
    wrote(
        static_cast<uint16_t>(TransferAllSystemBaselines(view, s, view, static_cast<uint16_t>(s + systems))));
    wrote(static_cast<uint16_t>(
        DeleteAllSystemBaselines(static_cast<int16_t>(s), static_cast<int16_t>(s + systems - 1))));
  }
  const bool modelCached = (after == 0 && s != 0) ||
                           (before >= 1 && KivStaffSystem::CacheSystems(static_cast<int16_t>(before),
                                                                        static_cast<int16_t>(before), cache));
  if (modelCached)
    for (int32_t t = firstNew; t < firstNew + systems; ++t)
      wrote(static_cast<uint16_t>(
          KivStaffSystem::ApplyCachedSystems(cache, cache.First(), static_cast<int16_t>(t), 1, &cache)));
  FX_UpdateLayout(pageNumber, 0);
  return done ? 1 : 0;
}

int16_t KivRegion::DeleteSystems() const {
  constexpr const char* kContext = "KivRegion::DeleteSystems";
  KivCurrentDocument current(DocumentId() != 0 ? DocumentId() : FX_GetCurrentEnigmaDocument());
  KivRegion work(*this);
  const bool widened = Widen(work);
  const uint16_t a = widened ? KivStaffSystem::SystemHolding(work.startMeas) : 0;
  const uint16_t b = widened ? KivStaffSystem::SystemHolding(work.endMeas) : 0;
  if (a == 0 || b < a) {
    if (!KivException::IsPending()) KivException::Raise(KivAppError(kContext, "No system holds the region."));
    return 0;
  }
  // What the later systems keep is read before the host deletes anything: their layout, and every
  // system's baselines from the first deleted system on.
  // Systems a to b exist, so there is a last system: a search that finds none was refused, and nothing is
  // deleted (going on would drop the later systems' layout).
  KivStaffSystem last(KivStaffSystem::kNone);
  if (!last.LoadLastCmper1(0xFFFF)) {
    if (!KivException::IsPending()) KivException::Raise(KivAppError(kContext, "Unable to read the systems."));
    return 0;
  }
  const bool later = last.Number() > b;
  KivStaffSystemCachedDocInfo cache;
  if (later && !KivStaffSystem::CacheSystems(static_cast<int16_t>(b + 1), 0, cache)) {
    if (!KivException::IsPending()) KivException::Raise(KivAppError(kContext, "Unable to read the systems."));
    return 0;
  }
  KivSystemBaselinesMove baselines;
  if (!baselines.Read(static_cast<int16_t>(a))) return 0;

  const uint16_t measuresBefore = work.LastMeasure();
  bool done = work.DeleteMeasures() != 0;
  if (!done && work.LastMeasure() == measuresBefore) return 0;
  if (later && !KivStaffSystem::ApplyCachedSystems(cache, cache.First(), static_cast<int16_t>(a), 0, &cache))
    done = false;
  if (!baselines.Apply(static_cast<int16_t>(a), static_cast<int16_t>(b), -(int32_t{b} - a + 1))) done = false;
  FX_UpdateLayout(1, 0);
  if (!done && !KivException::IsPending())
    KivException::Raise(KivAppError(kContext, "Unable to lay out the systems."));
  return done ? 1 : 0;
}
