/*
 * Loads, compares and copies shape expression definitions together with the shape and the marking
 * category they refer to. Load and LoadNext share one optional filter on the flag bit. Copies
 * between documents go through CopyDependentStructs, while the serialized methods carry the same
 * two dependents as images, chosen by id. In both ways the numbers found for the target are
 * written back into this record, and the caching methods read them from there.
 */
#include "library/measures/KivShapeExpression.h"

#include <algorithm>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivExpressionDefinitions.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivShape.h"

namespace {

constexpr const char* kCompareContext =
    "short __cdecl KivShapeExpression::Compare(const class KivEnigmaData &,class KivEnigmaCache &,const "
    "short) const";
constexpr int16_t kEmptyDependent = 3;

// A negative size becomes 0; cast directly, -1 would turn into 4294967295 bytes.
uint32_t ImageSize(int32_t size) {
  return size > 0 ? static_cast<uint32_t>(size) : 0;
}

}  // namespace

// The flag is set after the base reset, so that the reset can't undo it.
void KivShapeExpression::Reset(int16_t inci) {
  KivShapeExpressionBase::Reset(inci);
  Record().flags |= kShapeExpressionFlagged;
}

// Only the number's bits change: with the mask on bits 0-13, a word 0x8005 given number 7 becomes
// 0x8007.
void KivShapeExpression::SetCategoryNumber(uint16_t number) {
  Record().category = static_cast<uint16_t>((Record().category & ~kExpressionCategoryNumber) |
                                            (number & kExpressionCategoryNumber));
}

uint16_t KivShapeExpression::Load() {
  if (!KivShapeExpressionBase::Load()) return 0;
  if (onlyFlagged_ && !IsFlagged()) {
    // Resets the wrapper so that the record turned down by the filter doesn't stay in it.
    Reset(Inci());
    return 0;
  }
  return 1;
}

uint16_t KivShapeExpression::LoadNext() {
  if (!KivShapeExpressionBase::LoadNext()) return 0;
  // Walks on until a record has the flag or the base walk ends; without the filter the first
  // record is taken.
  while (onlyFlagged_ && !IsFlagged())
    if (!KivShapeExpressionBase::LoadNext()) return 0;
  // The loaded mark is cleared before Load is called for the record found; its filter check has
  // already been passed here.
  SetLoaded(0);
  return Load();
}

uint16_t KivShapeExpression::Create() {
  // The bits are dropped before the base creates the record; the category number stays.
  if (dropCategoryFlagsOnCreate_)
    Record().category &=
        static_cast<uint16_t>(~(kExpressionPositionFromCategory | kExpressionFontFromCategory));
  return KivShapeExpressionBase::Create();
}

uint16_t KivShapeExpression::Delete() {
  // The check is made on the next number: deleting definition 5 asks about 6.
  KivShapeExpression next(static_cast<uint16_t>(Cmper1() + 1));
  if (!KivDefinitionMayBeDeleted(next, "short __cdecl KivShapeExpression::Delete(void)")) return 0;
  return KivShapeExpressionBase::Delete();
}

uint16_t KivShapeExpression::Compare(const KivEnigmaData& other, KivEnigmaCache& cache,
                                     uint16_t exact) const {
  const auto* theirs = KivCastOrRaise<KivShapeExpression>(other, kCompareContext);
  if (theirs == nullptr) return 0;
  const EDTShapeExpression2004& a = Record();
  const EDTShapeExpression2004& b = theirs->Record();
  if (exact) {
    if (a.word6 != b.word6 || a.word8 != b.word8 || a.flags != b.flags) return 0;
    if (ReferenceInUse() != theirs->ReferenceInUse()) return 0;
    // Both sides agree on ReferenceInUse by now, so testing this one is enough. References 3 and 8
    // may differ only when both are in use and the cache isn't in source view.
    if (a.reference != b.reference && (cache.IsSourceView() || !ReferenceInUse())) return 0;
  }
  if ((a.flags & kShapeExpressionFlagged) != (b.flags & kShapeExpressionFlagged) ||
      a.placement != b.placement)
    return 0;
  if (!KivMarkingCategory::SameNumbered(CategoryNumber(), theirs->CategoryNumber(), cache)) return 0;
  KivShape myShape(static_cast<int16_t>(a.shape));
  KivShape theirShape(static_cast<int16_t>(b.shape));
  return myShape.IsSameReference(theirShape, cache);
}

// Shape number 0 and a shape that doesn't load are passed over without failing; a shape that loads
// but can't be cached ends with 0.
uint16_t KivShapeExpression::CacheDependentStructs(KivEnigmaCache& cache) {
  if (Record().shape != 0) {
    KivShape shape(static_cast<int16_t>(Record().shape));
    if (shape.Load() && !shape.CacheThis(cache, 1, 1)) return 0;
  }
  return KivMarkingCategory::CacheNumbered(CategoryNumber(), cache);
}

uint16_t KivShapeExpression::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                                  int16_t forceNew) {
  const auto* definition = KivCastOrRaise<KivShapeExpression>(
      source,
      "short __cdecl KivShapeExpression::CopyDependentStructs(const class KivEnigmaData &,class "
      "KivEnigmaCache &,const short)");
  if (definition == nullptr) return 0;
  if (!cache.IsSourceView()) Record().flags |= kShapeExpressionFlagged;
  KivShape targetShape(-1);
  KivShape sourceShape(static_cast<int16_t>(definition->Record().shape));
  // Starts as the record's own number, which CopyDependentItem may replace; it is stored only
  // after the copy succeeds.
  uint16_t shape = Record().shape;
  if (!targetShape.CopyDependentItem(sourceShape, cache, static_cast<uint16_t>(forceNew), &shape)) return 0;
  Record().shape = shape;
  uint16_t category = CategoryNumber();
  if (!KivMarkingCategory::CopyNumbered(definition->CategoryNumber(), cache, category)) return 0;
  SetCategoryNumber(category);
  return 1;
}

int32_t KivShapeExpression::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  switch (id) {
    case kShapeDependent: {
      KivShape shape(static_cast<int16_t>(Record().shape));
      // The byte count is unsigned, so it is capped at INT32_MAX to keep the signed answer from
      // turning negative.
      return static_cast<int32_t>(
          std::min<uint32_t>(shape.GetSerializedItem(buffer, ImageSize(size)), INT32_MAX));
    }
    case kEmptyDependent:
      // The length 1 is returned even without a buffer; the byte is written only where there is
      // room for it.
      if (buffer != nullptr && size >= 1) *static_cast<uint8_t*>(buffer) = 0;
      return 1;
    case kCategoryDependent:
      return KivMarkingCategory::NumberedItem(CategoryNumber(), buffer, size);
    default:
      return 0;
  }
}

uint16_t KivShapeExpression::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                          int32_t size) {
  switch (id) {
    case kShapeDependent: {
      KivShape target(-1), scratch(-1);
      // The number resolved for the shape image replaces the one in the record, which came from
      // the source.
      Record().shape = target.ResolveTargetRecord(data, ImageSize(size), scratch, 0, 0);
      return 1;
    }
    case kEmptyDependent:
      return 1;
    case kCategoryDependent: {
      // A definition put only to be compared (a scratch) looks for its category and makes none; one that is
      // put to be written has its category, or isn't put.
      const uint16_t category = KivMarkingCategory::ResolveItem(data, size, Scratch(), CategoryNumber());
      // Category 0 is accepted for a scratch or when the item names nothing; otherwise the put
      // fails before the record's category changes.
      if (category == 0 && !Scratch() && !KivItemNamesNothing(data, KivDependentBytes(size))) return 0;
      SetCategoryNumber(category);
      return 1;
    }
    default:
      return 0;
  }
}

// Each image is cached under the number now in the record, so the shape and category numbers must
// be set before this call.
uint16_t KivShapeExpression::CacheSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                            int32_t size, KivEnigmaCache& cache) {
  switch (id) {
    case kShapeDependent: {
      KivShape shape(static_cast<int16_t>(Record().shape));
      return shape.PutDependentToCache(data, ImageSize(size), cache, shape.UsesSerializedImage());
    }
    case kEmptyDependent:
      return 1;
    case kCategoryDependent:
      return KivMarkingCategory::CacheItem(CategoryNumber(), data, size, cache);
    default:
      return 0;
  }
}
