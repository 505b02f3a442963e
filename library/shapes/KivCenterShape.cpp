#include "library/shapes/KivCenterShape.h"

#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivStaffView.h"

KivCenterShape::KivCenterShape(int16_t shape, int16_t number, uint16_t thisPartOnly)
    : KivCenterShapeBase(shape, number, 0), partId_(FX_GetCurrentPartID()), thisPartOnly_(thisPartOnly) {}

void KivCenterShape::Reset(int16_t inci) {
  KivCenterShapeBase::Reset(inci);
  partId_ = FX_GetCurrentPartID();
}

uint16_t KivCenterShape::Load() {
  partId_ = FX_GetCurrentPartID();
  if (KivCenterShapeBase::Load()) return 1;
  if (partId_ < 1) return 0;
  KivRememberedView remembered;
  KivSwitchToScore();
  if (!KivCenterShapeBase::Load()) return 0;
  partId_ = 0;
  return 1;
}

uint16_t KivCenterShape::Commit() {
  constexpr const char* kContext = "KivCenterShape::Commit";
  const int16_t current = FX_GetCurrentPartID();
  // The view it was read in and the current one as one: a refused second write takes back the first.
  return KivRecordUndo::AsOne(*this, [&](KivRecordUndo& undo) -> uint16_t {
    {
      KivRememberedView remembered;
      if (partId_ != current) FX_SetCurrentPartID(partId_);
      if (!undo.Commit(*this, kContext)) return 0;
    }
    if (partId_ == current) return 1;
    KivCenterShape here(static_cast<int16_t>(Cmper1()), Cmper2(), thisPartOnly_);
    here.Load();
    here.CopyAttributes(*this);
    return undo.Commit(here, kContext, false);
  });
}

uint16_t KivCenterShape::Delete() {
  // Every view's version as one: a refused delete brings back those deleted before it.
  KivRecordUndo undo;
  if (!DeleteKept(undo)) {
    undo.Undo();
    return 0;
  }
  Reset(-1);
  return 1;
}

uint16_t KivCenterShape::DeleteKept(KivRecordUndo& undo) {
  constexpr const char* kContext = "KivCenterShape::Delete";
  // In a view that holds a version of the record, it goes (read first, so that it can come back).
  const auto deleteHere = [&]() -> uint16_t {
    KivCenterShape here(static_cast<int16_t>(Cmper1()), Cmper2(), 1);
    if (!here.KivCenterShapeBase::Load()) return 1;
    return undo.Delete(here, kContext);
  };
  // A delete takes every part's own version with the record: each is kept first, so that the undo gives
  // it back after the record.
  if (!KeepOtherViews(undo)) return 0;
  if (!deleteHere()) return 0;
  if (thisPartOnly_) return 1;
  KivRememberedView remembered;
  KivStaffView view;
  view.SetCmper1(-1);
  while (view.MoveToNextPart()) {
    if (!view.IsLoaded() || view.IsSameView(remembered.View())) continue;
    view.MakeCurrent();
    if (!deleteHere()) return 0;
  }
  return 1;
}

namespace {

// A record the view doesn't give: 1 when it has none, 0 with the load error pending when it holds one.
uint16_t Unread(const KivCenterShape& record, const char* context) {
  if (!record.IsStored()) return 1;
  KivException::Raise(KivLoadEDataFailed(context, record.Tag()));
  return 0;
}

}  // namespace

uint16_t KivCenterShape::KeepOtherViews(KivRecordUndo& undo) {
  constexpr const char* kContext = "KivCenterShape::Delete";
  KivRememberedView remembered;
  KivCenterShape own(static_cast<int16_t>(Cmper1()), Cmper2(), 1);
  KivSwitchToScore();
  if (!own.KivCenterShapeBase::Load()) return Unread(own, kContext);
  const std::vector<uint8_t> score(static_cast<const uint8_t*>(own.DataBuffer()),
                                   static_cast<const uint8_t*>(own.DataBuffer()) + own.DataSizeRaw());
  KivStaffView view;
  view.SetCmper1(0);
  view.Reset(0);
  while (view.MoveToNextPart()) {
    if (!view.IsLoaded() || view.IsSameView(remembered.View())) continue;
    view.MakeCurrent();
    KivCenterShape here(static_cast<int16_t>(Cmper1()), Cmper2(), 1);
    if (!here.KivCenterShapeBase::Load()) {
      if (!Unread(here, kContext)) return 0;
      continue;
    }
    const auto* bytes = static_cast<const uint8_t*>(here.DataBuffer());
    std::vector<uint8_t> version(bytes, bytes + here.DataSizeRaw());
    if (version == score) continue;
    KivEnigmaKey key;
    here.FillKey(key);
    undo.KeepSaved(here.Tag(), key, here.Version(), std::move(version));
  }
  return 1;
}

uint16_t KivCenterShape::CopyAttributes(const KivEnigmaData& other) {
  const auto* center = dynamic_cast<const KivCenterShape*>(&other);
  if (center == nullptr) {
    KivException::Raise(
        KivAppError("short __cdecl KivCenterShape::CopyAttributes(const class KivEnigmaData &)",
                    "Input data is not a KivCenterShape."));
    return 0;
  }
  partId_ = center->partId_;
  SetData(center->DataBuffer(), center->DataSizeRaw());
  return 1;
}
