/*
 * Compares, caches, copies and serializes a line definition together with the shapes, texts and
 * font its record names by number. Those numbers mean something only inside one document, so the
 * code follows them to the records behind them. The cap kinds and the line style decide how a
 * field is read, and the accessors return 0 when a field holds no shape or font. Copying and
 * unpacking write the numbers found or made in the receiving document back into the record.
 */
#include "library/shapes/KivCustomLineDefinition.h"

#include <algorithm>
#include <cstring>

#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivRawText.h"
#include "library/measures/KivShape.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"

namespace {

// A cap value is 32 bits wide, but a shape number is its low 16: with kind kCapShape, 0x00010005
// gives shape 5. Under another kind the value is no record number, so 0 stands for no shape.
uint16_t CapShape(uint16_t kind, uint32_t value) {
  return kind == kCapShape ? static_cast<uint16_t>(value & 0xFFFF) : 0;
}

template <typename T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Whether a cap of this (target) definition stands for the other's: shapes by reference, other caps by value.
bool SameCap(uint16_t kind, uint32_t mine, uint32_t theirs, KivEnigmaCache& cache) {
  // One kind serves for both values, so the caller must have found the two kinds equal first.
  if (kind != kCapShape) return mine == theirs;
  KivShape target(static_cast<int16_t>(CapShape(kind, mine)));
  KivShape source(static_cast<int16_t>(CapShape(kind, theirs)));
  return target.IsSameReference(source, cache) != 0;
}

// A negative size becomes 0; a plain cast would turn -1 into 4294967295.
uint32_t ImageSize(int32_t size) {
  return size > 0 ? static_cast<uint32_t>(size) : 0;
}

}  // namespace

uint16_t KivCustomLineDefinition::StartCapShape() const {
  return CapShape(Record().startCapKind, Record().startCapValue);
}
uint16_t KivCustomLineDefinition::EndCapShape() const {
  return CapShape(Record().endCapKind, Record().endCapValue);
}
// The font field is read as a font for the character style alone; under other styles 0 keeps
// callers from mapping or naming it.
uint16_t KivCustomLineDefinition::LineFont() const {
  return Record().lineStyle == kLineStyleCharacter ? Record().font : 0;
}

uint16_t KivCustomLineDefinition::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* definition = KivCastOrRaise<KivCustomLineDefinition>(
      other,
      "short __cdecl KivCustomLineDefinition::IsSame(const class KivEnigmaData "
      "&,class KivEnigmaCache &) const");
  if (definition == nullptr) return 0;
  if (cache.IsSourceView()) return KivEnigmaData::IsSame(other, cache);
  const EDTCustomLineDefinition2012& a = Record();
  const EDTCustomLineDefinition2012& b = definition->Record();
  if (a.lineStyle != b.lineStyle) return 0;
  // Just the fields compared for a style can tell two definitions apart: style 0 looks at the
  // first two bytes of style2, and a style not listed adds no difference of its own.
  switch (a.lineStyle) {
    case 0:
      if (std::memcmp(a.style2, b.style2, 2) != 0) return 0;
      break;
    case 1:
      // Here the font field is compared as a plain number, in line with LineFont, which reports no
      // font for this style.
      if (!SameBytes(a.style2, b.style2) || a.font != b.font) return 0;
      break;
    case kLineStyleCharacter:
      // The font travels by name, as everywhere between documents.
      if (!SameBytes(a.style2, b.style2) || !SameBytes(a.style8, b.style8) || a.style10 != b.style10 ||
          a.style14 != b.style14 ||
          !SameFontAcrossDocuments(DocumentId(), a.font, b.font, other.DocumentId()))
        return 0;
      break;
    default:
      break;
  }
  // The kinds are checked before SameCap, which relies on their being equal.
  if (a.startCapKind != b.startCapKind || a.endCapKind != b.endCapKind || a.word28 != b.word28 ||
      !SameBytes(a.parameters40, b.parameters40))
    return 0;
  if (!SameCap(a.startCapKind, a.startCapValue, b.startCapValue, cache) ||
      !SameCap(a.endCapKind, a.endCapValue, b.endCapValue, cache))
    return 0;
  for (int i = 0; i < kTexts; ++i) {
    KivRawText target(KivRawText::kCustomLineTag, a.texts[i]);
    KivRawText source(KivRawText::kCustomLineTag, b.texts[i]);
    if (!target.IsSameReference(source, cache)) return 0;
  }
  return 1;
}

uint16_t KivCustomLineDefinition::CacheDependentStructs(KivEnigmaCache& cache) {
  // A number of 0 or 0xFFFF, or a record that doesn't load, counts as success, since there is
  // nothing to cache; a refused CacheThis is what ends the method with 0.
  const auto cacheIfLoads = [&](KivEnigmaData& record) {
    if (record.Cmper1() == 0 || record.Cmper1() == 0xFFFF || !record.Load()) return true;
    return record.CacheThis(cache, 1, 1) != 0;
  };
  for (uint16_t shape : {StartCapShape(), EndCapShape()}) {
    if (shape == 0) continue;
    KivShape record(static_cast<int16_t>(shape));
    if (!cacheIfLoads(record)) return 0;
  }
  for (int i = 0; i < kTexts; ++i) {
    KivRawText text(KivRawText::kCustomLineTag, Record().texts[i]);
    if (!cacheIfLoads(text)) return 0;
  }
  return 1;
}

uint16_t KivCustomLineDefinition::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                                       int16_t forceNew) {
  const auto* definition = KivCastOrRaise<KivCustomLineDefinition>(
      source,
      "short __cdecl KivCustomLineDefinition::CopyDependentStructs(const class "
      "KivEnigmaData &,class KivEnigmaCache &,const short)");
  if (definition == nullptr) return 0;
  const EDTCustomLineDefinition2012& from = definition->Record();
  // A shape cap's number in this document (0 when nothing was copied); other caps keep their value.
  const auto copyCap = [&](uint16_t kind, uint32_t value, uint32_t& mine) {
    if (kind != kCapShape || value == 0) return true;
    KivShape target(-1);
    KivShape sourceShape(static_cast<int16_t>(CapShape(kind, value)));
    uint16_t number = 0;
    if (!target.CopyDependentItem(sourceShape, cache, static_cast<uint16_t>(forceNew), &number)) return false;
    mine = number;
    return true;
  };
  // Both start from this record's own values, so a cap that is not a shape gets back what it
  // already held.
  uint32_t startCap = Record().startCapValue, endCap = Record().endCapValue;
  if (!copyCap(from.startCapKind, from.startCapValue, startCap)) return 0;
  // Stored before the end cap is tried: if that copy fails, the method returns 0 with the start
  // cap already changed.
  Record().startCapValue = startCap;
  if (!copyCap(from.endCapKind, from.endCapValue, endCap)) return 0;
  Record().endCapValue = endCap;
  for (int i = 0; i < kTexts; ++i) {
    if (from.texts[i] == 0 || from.texts[i] == KivRawText::kNone) continue;  // no text: the number stays
    KivRawText target(KivRawText::kCustomLineTag);
    KivRawText sourceText(KivRawText::kCustomLineTag, from.texts[i]);
    uint16_t number = Record().texts[i];
    // The texts pass 1 where the shapes pass forceNew, so with forceNew 0 a shape may be reused
    // while a text is still made new.
    if (!target.CopyDependentItemId(sourceText, cache, 1, &number)) return 0;
    Record().texts[i] = number;
  }
  // A font the host refused to name stops the copy (its error pending) rather than store font 0.
  const bool pending = KivException::IsPending();
  // An error pending from before the call doesn't stop the copy, because it says nothing about
  // this mapping.
  const uint16_t font = MapFontFromDoc(definition->LineFont(), source.DocumentId());
  if (!pending && KivException::IsPending()) return 0;
  // Under another style the field is no font, and writing the mapped number would overwrite it.
  if (Record().lineStyle == kLineStyleCharacter) Record().font = font;
  return 1;
}

int32_t KivCustomLineDefinition::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer,
                                                              int32_t size) {
  // Stays 0 for an id that names no dependent, which the caller then gets as the size.
  uint32_t item = 0;
  if (id == kStartCapDependent || id == kEndCapDependent) {
    KivShape shape(static_cast<int16_t>(id == kStartCapDependent ? StartCapShape() : EndCapShape()));
    item = shape.GetSerializedItem(buffer, ImageSize(size));
  } else if (id >= kFirstTextDependent && id < kFirstTextDependent + kTexts) {
    // Ids 4 to 8 stand for texts 0 to 4, so id 6 reads texts[2].
    KivRawText text(KivRawText::kCustomLineTag, Record().texts[id - kFirstTextDependent]);
    item = text.GetSerializedItem(buffer, ImageSize(size));
  } else if (id == kFontDependent) {
    return GetSerializedFontName(LineFont(), buffer, size, Version());
  }
  // A size above INT32_MAX would turn negative in the signed result, so it is capped.
  return static_cast<int32_t>(std::min<uint32_t>(item, INT32_MAX));
}

uint16_t KivCustomLineDefinition::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data,
                                                               int32_t size) {
  EDTCustomLineDefinition2012& record = Record();
  if (id == kStartCapDependent || id == kEndCapDependent) {
    // The structure is accepted but ignored for a cap that is not a shape, whose value must not be
    // replaced by a record number.
    if ((id == kStartCapDependent ? record.startCapKind : record.endCapKind) != kCapShape) return 1;
    KivShape target(-1), scratch(-1);
    // The number stored is the one resolved in the receiving document, replacing the number that
    // came with the image.
    const uint32_t number = target.ResolveTargetRecord(data, ImageSize(size), scratch, 0, 0);
    if (id == kStartCapDependent)
      record.startCapValue = number;
    else
      record.endCapValue = number;
    return 1;
  }
  if (id >= kFirstTextDependent && id < kFirstTextDependent + kTexts) {
    KivRawText target(KivRawText::kCustomLineTag), scratch(KivRawText::kCustomLineTag);
    // The two last arguments depend on Scratch(): when it is 0 the flag before it is 1, otherwise
    // the flag is 0.
    record.texts[id - kFirstTextDependent] =
        target.ResolveTargetRecord(data, ImageSize(size), scratch, Scratch() == 0 ? 1 : 0, Scratch());
    return 1;
  }
  if (id == kFontDependent) {
    // A font number of 0 is kept, and the name is read with this record's Version(), not the
    // version passed in.
    if (record.lineStyle == kLineStyleCharacter && record.font != 0)
      record.font = KivDoc(FX_GetCurrentEnigmaDocument()).PutSerializedFontName(data, size, Version());
    return 1;
  }
  return 0;
}

uint16_t KivCustomLineDefinition::CacheSerializedDependentStruct(int16_t id, uint16_t version,
                                                                 const void* data, int32_t size,
                                                                 KivEnigmaCache& cache) {
  if (id == kStartCapDependent || id == kEndCapDependent) {
    // The shape takes the number the record holds at this moment, and just the shape is cached
    // here, not the definition.
    KivShape shape(static_cast<int16_t>(id == kStartCapDependent ? StartCapShape() : EndCapShape()));
    return shape.PutDependentToCache(data, ImageSize(size), cache, shape.UsesSerializedImage());
  }
  if (id >= kFirstTextDependent && id < kFirstTextDependent + kTexts) {
    KivRawText text(KivRawText::kCustomLineTag, Record().texts[id - kFirstTextDependent]);
    return text.PutDependentToCache(data, ImageSize(size), cache, text.UsesSerializedImage());
  }
  if (id == kFontDependent) {
    // The font number is settled in the record before CacheThis, so that the cached definition
    // carries it. This is the one branch that caches the definition itself; the caps and texts
    // cache what they name.
    PutSerializedDependentStruct(id, version, data, size);
    return CacheThis(cache, 0, 0);
  }
  return 0;
}
