// Whether two measures hold the same music on a staff, as repeated measures are counted: their records,
// the staff's notation there, then their frames entry by entry.
#include <optional>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaff.h"
#include "library/measures/KivStaffAt.h"
#include "library/notes/KivEntryPtr.h"
#include "library/notes/KivSameContentFrames.h"
#include "library/notes/KivTGFPtr.h"

namespace {

constexpr uint16_t kMeasureApart = 0x0001;        // flags14: neither measure may have it
constexpr uint16_t kMeasureApartBefore = 0x0004;  // the earlier measure may not have it
constexpr uint16_t kMeasureApartAfter = 0x0008;   // the later measure may not have it
constexpr uint32_t kToTheEnd = 0x7FFFFFFF;        // a staff-style range that runs to the end of the measure
constexpr char kContext[] =
    "unsigned short __cdecl KivMeas::HasSameContent(const class KivMeas &,const unsigned short) const";

enum class Notation { kDifferent, kSame, kLook };

// What the staff's notation in the measure (each staff-style range of it) says about its content.
Notation NotationDecides(uint16_t staff, int16_t measure) {
  bool allOne = true;
  bool any = false;
  for (uint32_t position = 0;;) {
    // The staff's record at the position alone (its names and other dependents are not needed here).
    EDTStaffSpec2014 r{};
    if (!KivStaffRecordAt(staff, measure, position, r)) {
      KivException::Raise(KivLoadEDataFailed("KivStaff::KivStaff", KivStaff::kVirtualTag));
      break;
    }
    any = true;
    const uint16_t style = r.notation & kStaffNotationStyle;
    if (style == 4 || style == 6) return Notation::kDifferent;
    if (style == 3) return Notation::kSame;
    if (style != 1) allOne = false;
    if (r.styleRangeEnd >= kToTheEnd || r.styleRangeEnd < position) break;
    position = r.styleRangeEnd + 1;
  }
  return any && allOne ? Notation::kSame : Notation::kLook;
}

}  // namespace

uint16_t KivMeas::HasSameContent(const KivMeas& other, uint16_t staff, KivSameContentFrames* frames) const {
  const EDTMeasureSpec2014& a = Record();
  const EDTMeasureSpec2014& b = other.Record();
  if (a.beats != b.beats || a.beatDuration != b.beatDuration) return 0;
  const auto measure = static_cast<int16_t>(Cmper1());
  const auto otherMeasure = static_cast<int16_t>(other.Cmper1());
  if (measure != otherMeasure) {
    const EDTMeasureSpec2014& earlier = measure < otherMeasure ? a : b;
    const EDTMeasureSpec2014& later = measure < otherMeasure ? b : a;
    if (later.flags14 & (kMeasureApart | kMeasureApartAfter)) return 0;
    if (earlier.flags14 & (kMeasureApart | kMeasureApartBefore)) return 0;
  }
  if (GetKeySig(static_cast<int16_t>(staff)) != other.GetKeySig(static_cast<int16_t>(staff))) return 0;
  switch (NotationDecides(staff, otherMeasure)) {
    case Notation::kDifferent:
      return 0;
    case Notation::kSame:
      return 1;
    case Notation::kLook:
      break;
  }
  const int16_t layers = FX_GetMaxLayers();
  KivGfhold mine(static_cast<int16_t>(staff), measure, 0);
  KivGfhold theirs(static_cast<int16_t>(staff), otherMeasure, 0);
  // A cell without a holder has no frames: one of whose layers a frame still loads had its holder's read
  // refused.
  const auto holderRefused = [&](int16_t number) {
    for (int16_t layer = 0; layer < layers; ++layer)
      if (KivTGFPtr(staff, static_cast<uint16_t>(number), static_cast<uint16_t>(layer)).Frame() != nullptr) {
        KivException::Raise(KivLoadEDataFailed(kContext, mine.Tag()));
        return true;
      }
    return false;
  };
  const bool mineLoaded = mine.Load() != 0;
  if (!mineLoaded && holderRefused(measure)) return 0;
  const bool theirsLoaded = theirs.Load() != 0;
  if (!theirsLoaded && holderRefused(otherMeasure)) return 0;
  if (frames != nullptr) frames->Comparing(staff, measure, otherMeasure);
  for (int16_t layer = 0; layer < layers; ++layer) {
    if (!FX_GetShowLayer(static_cast<uint16_t>(layer))) continue;
    const bool here = mineLoaded && mine.LayerFrame(layer) != 0;
    const bool there = theirsLoaded && theirs.LayerFrame(layer) != 0;
    if (here != there) return 0;
    if (!here) continue;
    std::optional<KivTGFPtr> ownX;
    std::optional<KivTGFPtr> ownY;
    if (frames == nullptr) {
      ownX.emplace(staff, static_cast<uint16_t>(measure), static_cast<uint16_t>(layer));
      ownY.emplace(staff, static_cast<uint16_t>(otherMeasure), static_cast<uint16_t>(layer));
    }
    const KivTGFPtr& x = frames != nullptr ? frames->Frame(staff, measure, layer) : *ownX;
    const KivTGFPtr& y = frames != nullptr ? frames->Frame(staff, otherMeasure, layer) : *ownY;
    // A frame that the holder names and the host doesn't give is a refused read, not an empty layer.
    if (x.Frame() == nullptr || y.Frame() == nullptr) {
      KivException::Raise(KivLoadEDataFailed(kContext, KivTGFPtr::kSaveFailureTag));
      return 0;
    }
    const int16_t count = x.EntryCount();
    if (count != y.EntryCount()) return 0;
    for (int16_t i = 0; i < count; ++i)
      if (!x.EntryAt(i).IsSameContent(y.EntryAt(i))) return 0;
  }
  return 1;
}
