/*
 * Compares an articulation definition with another, and carries the shapes and fonts it depends on
 * between documents. The definition has a main and a flipped symbol, each a character or a shape
 * as a flag bit says, and each with a font. Shape and font numbers are local to a document, so
 * they are compared by what they refer to and replaced when copied. Dependents travel either
 * directly through the copy cache or as serialized data, one dependent id at a time.
 */
#include "library/shapes/KivArticulationDefinition.h"

#include <algorithm>

#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivShape.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"

namespace {

// The flag bits that every comparison reads.
constexpr uint16_t kComparedFlags = 0x7;

// A record can hold a shape number while its flag bit is clear; that number then reads as 0, so
// callers going through MainShape and FlippedShape don't follow it.
uint16_t ShapeIf(uint16_t flags, uint16_t bit, uint16_t shape) {
  return (flags & bit) ? shape : 0;
}

// Keeps a negative size from turning into a huge unsigned one: -1 would become 4294967295, here it
// becomes 0.
uint32_t ImageSize(int32_t size) {
  return size > 0 ? static_cast<uint32_t>(size) : 0;
}

}  // namespace

uint16_t KivArticulationDefinition::MainShape() const {
  return ShapeIf(Record().flags, kArticulationMainShape, Record().mainShape);
}
uint16_t KivArticulationDefinition::FlippedShape() const {
  return ShapeIf(Record().flags, kArticulationFlippedShape, Record().flippedShape);
}

// Cheap record fields are checked first and shapes last, since those may have to be compared
// through the cache. Without exact, fonts and most of the layout words are ignored, so definitions
// differing only there count as the same.
uint16_t KivArticulationDefinition::Compare(const KivEnigmaData& other, KivEnigmaCache& cache,
                                            uint16_t exact) const {
  const auto* definition = KivCastOrRaise<KivArticulationDefinition>(
      other,
      "short __cdecl KivArticulationDefinition::Compare(const class "
      "KivEnigmaData &,class KivEnigmaCache &,const short) const");
  if (definition == nullptr) return 0;
  const EDTArticulationDefinition25_6& a = Record();
  const EDTArticulationDefinition25_6& b = definition->Record();
  // Only the low three flag bits count here: flags 0x0B and 0x03 both give 3 and pass, while the
  // exact branch below tells them apart.
  if (a.word10 != b.word10 || (a.flags & kComparedFlags) != (b.flags & kComparedFlags)) return 0;
  if (exact) {
    // The same font can have different numbers in two documents, so each number is passed with the
    // document it belongs to.
    const auto sameFont = [&](uint16_t mine, uint16_t theirs) {
      return SameFontAcrossDocuments(DocumentId(), mine, theirs, other.DocumentId()) != 0;
    };
    if (a.word8 != b.word8 || a.word6 != b.word6 || !sameFont(a.mainFont, b.mainFont) ||
        a.word28 != b.word28 || a.word26 != b.word26 || !sameFont(a.flippedFont, b.flippedFont) ||
        a.word18 != b.word18 || a.word20 != b.word20 || a.word22 != b.word22 || a.flags != b.flags ||
        a.word30 != b.word30 || a.word32 != b.word32 || a.word38 != b.word38 || a.word40 != b.word40 ||
        a.word42 != b.word42 || a.word44 != b.word44 || a.word46 != b.word46 || a.word48 != b.word48)
      return 0;
  }
  const bool sameDocument = cache.IsSourceView();
  // A symbol is a character, or a shape: within one view the same number, across documents the same shape.
  const auto sameSymbol = [&](uint16_t bit, uint32_t myChar, uint32_t theirChar, uint16_t myShape,
                              uint16_t theirShape) {
    const bool theirsIsShape = (b.flags & bit) != 0;
    // This definition's bit picks the kind of comparison, and a symbol of the other kind on the
    // other side enters it as 0: character 65 here against a shape there compares 65 with 0 and
    // fails.
    if (!(a.flags & bit)) return myChar == (theirsIsShape ? 0 : theirChar);
    const uint16_t sourceShape = theirsIsShape ? theirShape : 0;
    // Shape 0 is no shape, so it skips the lookup and matches only a source number of 0.
    if (!sameDocument && myShape != 0) {
      KivShape target(static_cast<int16_t>(myShape));
      KivShape source(static_cast<int16_t>(sourceShape));
      return target.IsSameAsSource(source, cache) != 0;
    }
    return myShape == sourceShape;
  };
  if (!sameSymbol(kArticulationMainShape, a.mainChar, b.mainChar, a.mainShape, b.mainShape) ||
      !sameSymbol(kArticulationFlippedShape, a.flippedChar, b.flippedChar, a.flippedShape, b.flippedShape))
    return 0;
  return 1;
}

uint16_t KivArticulationDefinition::CacheDependentStructs(KivEnigmaCache& cache) {
  for (uint16_t number : {MainShape(), FlippedShape()}) {
    if (number == 0) continue;
    KivShape shape(static_cast<int16_t>(number));
    // A shape that doesn't load is passed over; only one that loads but can't be cached stops the
    // pass.
    if (shape.Load() && !shape.CacheThis(cache, 1, 1)) return 0;
  }
  return 1;
}

uint16_t KivArticulationDefinition::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                                         int16_t forceNew) {
  const auto* definition = KivCastOrRaise<KivArticulationDefinition>(
      source,
      "short __cdecl KivArticulationDefinition::CopyDependentStructs(const "
      "class KivEnigmaData &,class KivEnigmaCache &,const short)");
  if (definition == nullptr) return 0;
  // The shape's number in this document (0 for none); false when the copy fails.
  const auto copyShape = [&](uint16_t sourceNumber, uint16_t& number) {
    // Cleared first so that a source without a shape succeeds with 0, and the caller then
    // overwrites the number taken from the other document.
    number = 0;
    if (sourceNumber == 0) return true;
    KivShape target(-1);
    KivShape sourceShape(static_cast<int16_t>(sourceNumber));
    if (!target.CopyWithDependents(sourceShape, cache, static_cast<uint16_t>(forceNew), 1, 1)) return false;
    number = target.Cmper1();
    return true;
  };
  uint16_t mainShape = 0, flippedShape = 0;
  // The source number is read through its flag bit, so a shape the source holds but doesn't use is
  // not copied and is stored as 0.
  if (!copyShape(definition->MainShape(), mainShape)) return 0;
  Record().mainShape = mainShape;
  if (!copyShape(definition->FlippedShape(), flippedShape)) return 0;
  Record().flippedShape = flippedShape;
  // A font the host refused to name stops the copy (its error pending) rather than store font 0.
  const bool pending = KivException::IsPending();
  Record().mainFont = MapFontFromDoc(definition->Record().mainFont, source.DocumentId());
  Record().flippedFont = MapFontFromDoc(definition->Record().flippedFont, source.DocumentId());
  // Only an error that appeared during the two font lookups fails the copy; one already pending
  // before them still answers 1.
  return !pending && KivException::IsPending() ? 0 : 1;
}

int32_t KivArticulationDefinition::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer,
                                                                int32_t size) {
  switch (id) {
    case kMainShapeDependent:
    case kFlippedShapeDependent: {
      KivShape shape(static_cast<int16_t>(id == kMainShapeDependent ? MainShape() : FlippedShape()));
      // The item's size is unsigned but the answer is signed, so it is capped: 3000000000 comes
      // back as 2147483647 rather than as a negative number.
      return static_cast<int32_t>(
          std::min<uint32_t>(shape.GetSerializedItem(buffer, ImageSize(size)), INT32_MAX));
    }
    case kMainFontDependent:
      return GetSerializedFontName(Record().mainFont, buffer, size, Version());
    case kFlippedFontDependent:
      return GetSerializedFontName(Record().flippedFont, buffer, size, Version());
    default:
      return 0;
  }
}

// The record's flags and font numbers must be in place before this is called, because they decide
// whether a dependent is wanted. One that isn't wanted answers 1 and leaves the record alone; an
// unknown id answers 0.
uint16_t KivArticulationDefinition::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                                 int32_t size) {
  EDTArticulationDefinition25_6& record = Record();
  switch (id) {
    case kMainShapeDependent:
    case kFlippedShapeDependent: {
      const bool main = id == kMainShapeDependent;
      // With the bit clear the symbol is a character, so the data is skipped and no shape is
      // resolved for it.
      if (!(record.flags & (main ? kArticulationMainShape : kArticulationFlippedShape))) return 1;
      KivShape target(-1), scratch(-1);
      const uint16_t shape = target.ResolveTargetRecord(data, ImageSize(size), scratch, 0, 0);
      if (main)
        record.mainShape = shape;
      else
        record.flippedShape = shape;
      return 1;
    }
    case kMainFontDependent:
    case kFlippedFontDependent: {
      const bool main = id == kMainFontDependent;
      // Font 0 has no name to resolve and stays 0.
      if ((main ? record.mainFont : record.flippedFont) == 0) return 1;
      // The name is resolved in the current document, and the number it has there replaces the one
      // the record came with.
      const uint16_t font =
          KivDoc(FX_GetCurrentEnigmaDocument()).PutSerializedFontName(data, size, Version());
      if (main)
        record.mainFont = font;
      else
        record.flippedFont = font;
      return 1;
    }
    default:
      return 0;
  }
}

uint16_t KivArticulationDefinition::CacheSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                                   int32_t size, KivEnigmaCache& cache) {
  switch (id) {
    case kMainShapeDependent:
    case kFlippedShapeDependent: {
      // The shape keeps the number the record holds, since nothing has been put into a document
      // yet; a new number is assigned only in PutSerializedDependentStruct.
      KivShape shape(static_cast<int16_t>(id == kMainShapeDependent ? MainShape() : FlippedShape()));
      return shape.PutDependentToCache(data, ImageSize(size), cache, shape.UsesSerializedImage());
    }
    case kMainFontDependent:
    case kFlippedFontDependent:
      return 1;  // a font name has nothing to cache: the record keeps its number until it is put
    default:
      return 0;
  }
}
