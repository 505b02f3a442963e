/*
 * Moves a clef definition and the shape and font it depends on in and out of serialized images,
 * and finds the clef change in force at a position in a measure. The record's data block has to be
 * put before its dependents, whose handling reads the flags and font number from the record.
 */
#include "library/measures/KivClef.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivClefChange.h"
#include "library/measures/KivShape.h"

namespace {

constexpr int32_t kLastInci = 0x7FFF;
enum Dependent : int16_t { kShapeDependent = 2, kFontDependent = 3, kReservedDependent = 4 };
// Hosts before this one keep no clef dependents in their images.
constexpr uint32_t kDependentsVersion = 0x11;

// A negative size becomes 0 here; cast directly, it would turn into a huge unsigned length.
uint32_t ImageSize(int32_t size) {
  return size > 0 ? static_cast<uint32_t>(size) : 0;
}

}  // namespace

void KivClef::PutDataBlock(const void* data, uint32_t size) {
  // The shape number held before the call survives, and the image's number is dropped; the shape
  // dependent sets it later. A short block leaves the remaining fields at their initial values, a
  // long one is cut.
  const uint16_t shape = Record().shape;
  Record() = EDTClefDef2012{};
  if (data) std::memcpy(&Record(), data, std::min<uint32_t>(size, sizeof(EDTClefDef2012)));
  Record().shape = shape;
}

int32_t KivClef::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  switch (id) {
    case kShapeDependent: {
      KivShape shape(static_cast<int16_t>((Record().flags & kClefDrawnFromShape) ? Record().shape : 0));
      return static_cast<int32_t>(
          std::min<uint32_t>(shape.GetSerializedItem(buffer, ImageSize(size)), INT32_MAX));
    }
    case kFontDependent:
      return KivDoc(DocumentId()).GetSerializedFontName(Record().font, buffer, size, Version());
    case kReservedDependent:
      if (buffer && size >= 1) *static_cast<uint8_t*>(buffer) = 0;
      return 1;
    default:
      return 0;
  }
}

uint16_t KivClef::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data, int32_t size) {
  // The version's top byte decides: 0x10FFFFFF is refused, 0x11000000 accepted.
  if ((Version() >> 24) < kDependentsVersion) {
    KivException::Raise(
        KivSerialVersionFinaleError("short __cdecl KivClef::PutSerializedDependentStruct(const short,const "
                                    "unsigned short,const void *,const "
                                    "long)"));
    return 0;
  }
  switch (id) {
    case kShapeDependent: {
      if (!(Record().flags & kClefDrawnFromShape)) {
        Record().shape = 0;
        return 1;
      }
      KivShape target(-1), scratch(-1);
      Record().shape = target.ResolveTargetRecord(data, ImageSize(size), scratch, 0, 0);
      return 1;
    }
    case kFontDependent:
      // The font is looked up in the current document, and only for a clef with its own, nonzero
      // font that is not drawn from a shape.
      if (!(Record().flags & kClefDrawnFromShape) && (Record().flags & kClefOwnFont) && Record().font != 0)
        Record().font = KivDoc(FX_GetCurrentEnigmaDocument()).PutSerializedFontName(data, size, Version());
      return 1;
    case kReservedDependent:
      return 1;
    default:
      return 0;
  }
}

uint16_t KivClef::SearchMidMeasure(KivClefChange& change, int32_t position) {
  if (!change.HasList()) {
    change.Reset(0);
    return change.Load();
  }
  // The items' positions are in the measure's time as the score counts it.
  const KivEnigmaCache* cache = change.CopyCache();
  const KivDoc document(cache && !cache->IsSourceView() ? cache->DocumentId() : change.DocumentId());
  const int32_t score = document.GetMeasureDuration(change.Measure(), 0);
  const int32_t own = document.GetMeasureDuration(change.Measure(), change.Staff());
  int64_t at = position;
  // Scales staff time to score time, rounding to nearest: with own 3072 and score 4096, position
  // 1536 becomes 2048. The 64-bit product can't overflow.
  if (position != KivClefChange::kEndOfMeasure && score != own && own != 0)
    at = (own / 2 + int64_t{score} * position) / own;
  if (at < 0) return 0;
  // Relies on items in position order. With items at 0, 1024 and 2048, position 1500 stops at the
  // third and finds the second; an exact match returns at once.
  int32_t found = -1;
  for (int32_t inci = 0; inci <= kLastInci; ++inci) {
    if (!change.LoadItem(static_cast<int16_t>(inci))) break;
    if (change.Position() == at) return 1;
    if (change.Position() > at) break;
    found = inci;
  }
  if (found < 0) return 0;
  // The loop has already tried a later item, so the found one is loaded again for the caller.
  if (change.LoadItem(static_cast<int16_t>(found))) return 1;
  KivException::Raise(KivLoadEDataFailed("KivClef::SearchMidMeasure", change.Tag()));
  return 0;
}
