/*
 * Answers whether stem alterations match, are zero or fit their entry, and carries custom stems
 * and their shapes between documents. A custom stem's record only names its shape by number, so
 * copying takes two steps: CopyAttributes takes over the record, and CopyDependentStructs brings
 * the shape across and writes the number it got. Run the other way round without keep, the
 * source's number would overwrite the new one.
 */
#include "library/notes/KivStemDetails.h"

#include <cstring>

#include "library/base/KivErrors.h"
#include "library/enigma/KivStaffView.h"
#include "library/measures/KivShape.h"

namespace {

// The bytes of a stem alteration that say how it is drawn in a view (both stems, and the horizontal change
// at 8).
constexpr std::size_t kDrawnBytes = 10;

}  // namespace

uint16_t KivStemAlt::IsSame(const KivEntryDetail& other) const {
  return Tag() == other.Tag() && SecondTag() == other.SecondTag() ? 1 : 0;
}

uint16_t KivStemAlt::IsDataZero() const {
  const STHG& record = Record();
  return record.upStem == 0 && record.downStem == 0 && record.horizontal == 0 ? 1 : 0;
}

uint16_t KivStemAlt::AppliesHere() const {
  const uint16_t beamed = KivEntryInBeamGroup(EntryPointer(), false);
  // A tag other than kUnbeamed is treated as the beamed one.
  return Tag() == kUnbeamed ? !beamed : beamed;
}

uint16_t KivStemAlt::AllowedInPart(const KivStaffView& part) {
  KivRememberedView remembered;
  const uint32_t tag = TagInUse();
  // Loaded before the part's view becomes current, because the same tag and inci can read
  // differently in each view.
  KivStemAlt here(EntryPointer(), tag, Inci());
  if (!here.Load()) return 1;
  part.MakeCurrent();
  KivStemAlt there(EntryPointer(), tag, Inci());
  if (!there.Load()) return 1;
  // Records that differ only past the first ten bytes still count as the same.
  return std::memcmp(here.GetDataBuffer(), there.GetDataBuffer(), kDrawnBytes) == 0 ? 1 : 0;
}

uint16_t KivCustomStem::CopyAttributes(const KivEntryDetail& other, uint16_t keep) {
  const auto* stem = KivCastOrRaise<KivCustomStem>(
      other, "short __cdecl KivCustomStem::CopyAttributes(const class KivEntryDetail &,const short)");
  if (stem == nullptr) return 0;
  // Read before the whole record is overwritten, which would lose it.
  const uint16_t shape = Record().shape;
  Record() = stem->Record();
  if (keep) Record().shape = shape;
  return 1;
}

uint16_t KivCustomStem::CacheDependentStructs(KivEnigmaCache& cache) {
  if (Shape() == 0) return 1;
  KivShape shape(static_cast<int16_t>(Shape()));
  // A shape that can't be loaded leaves nothing to cache and doesn't fail the caller.
  if (!shape.Load()) return 1;
  return shape.CacheThis(cache, 1, 1);
}

uint16_t KivCustomStem::CopyDependentStructs(const KivEntryDetail& source, KivEnigmaCache& cache,
                                             uint16_t forceNew) {
  const auto* stem =
      KivCastOrRaise<KivCustomStem>(source,
                                    "short __cdecl KivCustomStem::CopyDependentStructs(const class "
                                    "KivEntryDetail &,class KivEnigmaCache &,const short)");
  if (stem == nullptr) return 0;
  if (stem->Shape() == 0) return 1;
  KivShape from(static_cast<int16_t>(stem->Shape()));
  KivShape target(-1);
  if (!target.CopyWithDependents(from, cache, forceNew, 1, 1)) return 0;
  // Reached only after the copy succeeded; a failed copy leaves the shape number as it was.
  Record().shape = target.Cmper1();
  return 1;
}
