/*
 * Treats a measure's link record and the smart shape it names as one item, so that loading,
 * writing, deleting and copying the link carry the shape along. Load reads the link first, because
 * its number decides which shape goes into shape_. Commit goes the other way, since a new link
 * takes its number from the shape just written. When copying, CopyMeasOtherAttributes takes over
 * the source's attributes and asks GetTargetRegion where the shape lands. A link can be loaded
 * while its shape isn't, so several methods test the shape separately.
 */
#include "library/shapes/KivSmartShapeMeas.h"

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivSmartShapeMeasSimple.h"
#include "library/regions/KivRegion.h"

namespace {
constexpr const char* kCommitContext = "KivSmartShapeMeas::Commit";
}  // namespace

KivSmartShapeMeas::KivSmartShapeMeas(int16_t measure, KivRegion* region, KivEnigmaCache* cache)
    : KivSmartShapeMeasBase(measure, 0, region, cache) {
  Reset(0);
}

// Detaches the item from its shape as well: shape_ goes back to number -1 and stays without a
// definition until Load finds the next link's.
void KivSmartShapeMeas::Reset(int16_t inci) {
  KivSmartShapeMeasBase::Reset(inci);
  shape_.SetCmper1(-1);
  shape_.Reset(0);
}

uint16_t KivSmartShapeMeas::Load() {
  if (!KivSmartShapeMeasBase::Load()) return 0;
  shape_.SetCmper1(static_cast<int16_t>(ShapeNumber()));
  shape_.Reset(0);
  if (ReadsThroughCache())
    shape_.LoadFromCache(*CopyCache(), nullptr, nullptr);
  else
    shape_.Load();
  // Without strict_, a link whose shape can't be read still counts as loaded, with shape_ left
  // unloaded. With it, the error is raised and the item reset, which is why the result is asked
  // from IsLoaded again at the end.
  if (strict_ && !shape_.IsLoaded()) {
    const KivRegion* region = Region();
    // The error names the staff under the region's cursor, or 0 when the item has no region.
    const uint16_t staff = region != nullptr ? region->SlotToInst(region->CursorSlot()) : 0;
    KivException::Raise(KivUnderlyingShapeDefinitionNotFound("short __cdecl KivSmartShapeMeas::Load(void)",
                                                             static_cast<int16_t>(staff),
                                                             static_cast<int16_t>(MeasNum())));
    Reset(-1);
  }
  return IsLoaded();
}

// Looks for a link to this shape in the measure before making one, so that a shape whose commit
// has already linked its measures doesn't get a second link there.
uint16_t KivSmartShapeMeas::Create() {
  KivSmartShapeMeasSimple link(static_cast<int16_t>(MeasNum()));
  if (!link.LoadForShape(ShapeNumber())) return KivSmartShapeMeasBase::Create();
  // The shape's commit wrote the link already: this item becomes that link, as it is stored.
  SetInci(link.Inci());
  SetData(link.DataBuffer(), link.DataSizeRaw());
  SetLoaded(1);
  return Save();
}

uint16_t KivSmartShapeMeas::Commit() {
  if (ShapeMissing()) {
    KivException::Raise(KivAppError(kCommitContext, "Attempted to Commit shape without loading it."));
    return 0;
  }
  // The shape and the link as one (kept in the attached undo, when there is one): a refused write takes back
  // the shape's writes before it, and the item is left as it was.
  const KivSmartShapeMeas before = *this;
  const uint16_t done = WriteAsOne([this](KivRecordUndo& undo, bool) -> uint16_t {
    // A piece of a shape, or an emptied shape (which goes with its links), is written by its own commit.
    const bool whole =
        shape_.EndpointMode() != KivSmartShape::kMiddlePiece && (shape_.KeepWhenEmpty() || !shape_.IsEmpty());
    KivEnigmaData& shape = shape_;
    if (!(whole ? shape.CommitKept(undo) : shape_.Commit())) return 0;
    // Read after the shape's commit, so that a link not yet loaded gets the number the shape was
    // stored under. A loaded link must name that number already: a mismatch returns 0, which fails
    // the whole write, the shape's part included.
    const auto number = static_cast<uint16_t>(shape_.Cmper1());
    if (!IsLoaded()) {
      Record().shape = number;
    } else if (ShapeNumber() != number) {
      KivException::Raise(KivAppError(kCommitContext, "Attempted to Commit with wrong Shape ID."));
      return 0;
    }
    return KivSmartShapeMeasBase::Commit();
  });
  if (!done) *this = before;
  return done;
}

// With a loaded shape it is the shape that is deleted, not just this link, and the item is left
// reset. Without one, strict_ refuses, and otherwise the link record alone is deleted.
uint16_t KivSmartShapeMeas::Delete() {
  if (shape_.IsLoaded()) {
    if (!(WriteUndo() != nullptr ? shape_.DeleteInto(*WriteUndo()) : shape_.Delete())) return 0;
    Reset(-1);
    return 1;
  }
  if (strict_) {
    KivException::Raise(
        KivAppError("KivSmartShapeMeas::Delete", "Attempted to Delete shape without loading it."));
    return 0;
  }
  return KivSmartShapeMeasBase::Delete();
}

uint16_t KivSmartShapeMeas::Relink() {
  if (!shape_.IsLoaded()) {
    KivException::Raise(KivAppError("short __cdecl KivSmartShapeMeas::Relink(void)",
                                    "Attempted to Relink shape without loading it."));
    return 0;
  }
  return (WriteUndo() != nullptr ? shape_.RelinkInto(*WriteUndo()) : shape_.Relink()) ? 1 : 0;
}

uint16_t KivSmartShapeMeas::CacheThis(KivEnigmaCache& cache, uint16_t withDetails, uint16_t keepExisting) {
  if (!KivSmartShapeMeasBase::CacheThis(cache, withDetails, keepExisting)) return 0;
  if (!withDetails) return 1;
  // The shape's further measures are handled from its start measure, and just for a shape in the
  // region; from the other measures the item's own caching is enough.
  const int16_t first = shape_.Record().startMeasure;
  if (MeasNum() != static_cast<uint16_t>(first) || Region() == nullptr || !shape_.IsInRegion(*Region()))
    return 1;
  // The loop passes over measures that don't load and ends at the first that does, with the result
  // of caching that one's links. For a shape in measures 3 to 6 it tries 4 first, and 5 if 4
  // doesn't load. The 32-bit counter can't wrap when endMeasure is 32767.
  for (int32_t m = first + 1; m <= shape_.Record().endMeasure; ++m) {
    KivMeas measure(static_cast<int16_t>(m), false);
    if (!measure.Load()) continue;
    KivSmartShapeMeasSimple links(static_cast<int16_t>(m), -1);
    return links.CacheDetail(cache);
  }
  return 1;
}

uint16_t KivSmartShapeMeas::CacheDependentStructs(KivEnigmaCache& cache) {
  return shape_.IsLoaded() ? shape_.CacheThis(cache, 1, 1) : 1;
}

uint16_t KivSmartShapeMeas::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                                 int16_t forceNew) {
  const auto* link =
      KivCastOrRaise<KivSmartShapeMeas>(source,
                                        "short __cdecl KivSmartShapeMeas::CopyDependentStructs(const class "
                                        "KivEnigmaData &,class KivEnigmaCache "
                                        "&,const short)");
  if (link == nullptr) return 0;
  // Nothing to copy counts as success; 0 is left for a source of the wrong type or a failed copy.
  if (cache.IsSourceView() || !link->shape_.IsLoaded()) return 1;
  return shape_.CopyDependentStructs(link->shape_, cache, forceNew) ? 1 : 0;
}

bool KivSmartShapeMeas::IsSameMeasOther(const KivMeasOther& other, int32_t tolerance) const {
  const auto* link = KivCastOrRaise<KivSmartShapeMeas>(
      other, "short __cdecl KivSmartShapeMeas::IsSameMeasOther(const class KivMeasOther &,const long) const");
  return link != nullptr && shape_.IsWithinFudgeFactor(link->shape_, link->CopyCache(), tolerance);
}

bool KivSmartShapeMeas::CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool /*matched*/,
                                                int16_t /*copyFlag*/) {
  const auto* link = KivCastOrRaise<KivSmartShapeMeas>(
      source,
      "short __cdecl KivSmartShapeMeas::CopyMeasOtherAttributes(const class KivMeasOther &,const long,const "
      "short,const short)");
  if (link == nullptr) return false;
  shape_.CopyAttributes(link->shape_);
  KivRegion target;
  if (!GetTargetRegion(source, offset, target)) return false;
  // An item not loaded yet has no measures to keep, so its shape is placed on the target region as
  // a whole.
  if (!IsLoaded()) {
    shape_.SetToRegion(target);
    // The link is made in a measure the shape crosses: its start's, which the offset may have carried past
    // the measure the item was copied through.
    if (target.startMeas != MeasNum()) SetMeasNum(target.startMeas);
    return true;
  }
  // The shape keeps its measures: its ends move by the distance of the start, and the end keeps the
  // source's length.
  const int32_t span = shape_.SpanEDU();
  const int32_t sourceSpan = link->shape_.SpanEDU();
  const int32_t start = shape_.GetStartPosFromStaffTime();
  const int32_t end = shape_.GetEndPosFromStaffTime();
  const int64_t distance = int64_t{target.startPos} - start;
  shape_.SetStartPosToStaffTime(static_cast<int32_t>(start + distance));
  shape_.SetEndPosToStaffTime(static_cast<int32_t>(end + distance - span + sourceSpan));
  return true;
}

bool KivSmartShapeMeas::GetDuplicateKey(DuplicateKey& key) const {
  KivCurrentDocument document(DocumentId());
  const auto type = shape_.Type();
  const uint16_t line = shape_.Record().customLine;
  key.first = type != KivSmartShape::kCustomLineType && line == 0
                  ? static_cast<uint32_t>(static_cast<int32_t>(type))
                  : static_cast<uint32_t>(line) << 16 | static_cast<uint16_t>(type);
  key.second = static_cast<uint32_t>(MeasPos());
  key.third = static_cast<uint32_t>(shape_.SpanEDU());
  return true;
}

bool KivSmartShapeMeas::MeasHasThisOther(const KivMeas& measure) const {
  if (KivSmartShapeMeasBase::MeasHasThisOther(measure)) return true;
  if (ReadsThroughCache()) return false;
  // The probe is a fresh item, so the search leaves this one's link and shape untouched.
  KivSmartShapeMeas probe(static_cast<int16_t>(measure.Cmper1()), Region(), CopyCache());
  return probe.Load() != 0;
}

bool KivSmartShapeMeas::IsOnRegionStaff() const {
  const KivRegion* region = Region();
  if (region == nullptr || ShapeMissing()) return false;
  return static_cast<uint16_t>(shape_.Record().startStaff) == region->SlotToInst(region->CursorSlot()) &&
         static_cast<uint16_t>(shape_.Record().startMeasure) == region->CursorMeasure();
}

// An item without a region or a shape counts as outside, just as IsOnRegionStaff says no for it.
bool KivSmartShapeMeas::IsOutsideRegion() const {
  const KivRegion* region = Region();
  if (region == nullptr || ShapeMissing()) return true;
  return !shape_.IsInRegion(*region);
}

bool KivSmartShapeMeas::GetTargetRegion(const KivMeasOther& source, int32_t offset, KivRegion& out) const {
  const auto* link =
      KivCastOrRaise<KivSmartShapeMeas>(source,
                                        "short __cdecl KivSmartShapeMeas::GetTargetRegion(const class "
                                        "KivMeasOther &,const long,class KivRegion "
                                        "&) const");
  if (link == nullptr || link->Region() == nullptr || Region() == nullptr) return false;
  if (!link->shape_.GetTargetRegion(out, *link->Region())) return false;
  int64_t start = 0;
  {
    // The source's start is read with the source's document current; the block ends that before
    // the region is moved into this item's document.
    KivCurrentDocument document(link->DocumentId());
    start = int64_t{offset} + link->shape_.GetStartPosFromStaffTime();
  }
  // The sum is made in 64 bits and refused when it doesn't fit the 32-bit position: 2000000000 +
  // 200000000 passes the limit of 2147483647, so no target is given.
  if (start < INT32_MIN || start > INT32_MAX) return false;
  const KivRegion& region = *Region();
  const KivRegion::Target target{region.DocumentId(), region.startList, region.CursorSlot(),
                                 region.CursorMeasure()};
  return out.MoveToTarget(target, static_cast<int32_t>(start), 0) != 0;
}

// AssignToMeasures gives centre shapes to measures between a shape's ends, so passing over links
// that have one keeps those measures from offering the shape again. Shapes attached to entries are
// passed over too, unless includeEntryAttached_ is set.
bool KivSmartShapeMeas::SkipAsSource() {
  if (CenterShapeNumber() != 0 || ShapeMissing()) return true;
  if (includeEntryAttached_) return false;
  return shape_.IsEntryAttached();
}
