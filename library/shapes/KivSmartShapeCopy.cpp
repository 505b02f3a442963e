// Comparing smart shapes and copying them, within a document and between documents.
#include <cstdlib>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivStaffView.h"
#include "library/shapes/KivCustomLineDefinition.h"
#include "library/shapes/KivSmartShape.h"

namespace {

// The grace offset of an entry of a shape attached to entries (0 for other shapes).
int32_t GraceOffset(const KivSmartShape& shape, bool start) {
  // Tested first because only an attached shape has entries to ask.
  if (!shape.IsEntryAttached()) return 0;
  return (start ? shape.StartEntry() : shape.EndEntry()).Bit23RunValue();
}

}  // namespace

uint16_t KivSmartShape::CopyAttributes(const KivEnigmaData& other) {
  const auto* source = dynamic_cast<const KivSmartShape*>(&other);
  if (source == nullptr) {
    KivException::Raise(KivAppError("KivSmartShape::CopyAttributes", "Input data is not a KivShape."));
    return 0;
  }
  if (source == this) return 1;
  // This shape keeps its own ends: where they are, and what they name.
  const EDTSmartShape own = Record();
  // Read before the record is overwritten: start and end positions are stored according to the
  // shape's type, and after the copy the old values would be read under the new one.
  const bool entryAttached = IsEntryAttached();
  const int32_t start = entryAttached ? 0 : GetStartPosFromStaffTime();
  const int32_t end = entryAttached ? 0 : GetEndPosFromStaffTime();
  Record() = source->Record();
  Record().startStaff = own.startStaff;
  Record().startMeasure = own.startMeasure;
  Record().startAttach = own.startAttach;
  Record().endStaff = own.endStaff;
  Record().endMeasure = own.endMeasure;
  Record().endAttach = own.endAttach;
  if (entryAttached) {
    Record().start = own.start;
    Record().end = own.end;
  } else {
    // Stored under the copied type: a shape attached to entries keeps the other's entries.
    SetStartPosToStaffTime(start);
    SetEndPosToStaffTime(end);
  }
  // The centers are taken over only when both shapes lie in the same document and the same
  // measures; otherwise they are dropped, as they belong to the other shape's place.
  if (source->DocumentId() == DocumentId() && source->Record().startMeasure == own.startMeasure &&
      source->Record().endMeasure == own.endMeasure)
    centers_ = source->centers_;
  else
    centers_.clear();
  return 1;
}

uint16_t KivSmartShape::IsWithinFudgeFactor(const KivSmartShape& other, KivEnigmaCache* cache,
                                            int32_t fudge) const {
  if (Type() != other.Type()) return 0;
  // Attached notes count only for a shape attached to entries.
  if ((Record().flags & kShapeEntryAttached) &&
      (Record().startAttach != other.Record().startAttach || Record().endAttach != other.Record().endAttach))
    return 0;
  int32_t otherSpan = 0;
  int32_t otherStartGrace = 0;
  int32_t otherEndGrace = 0;
  {
    // The other shape's span and grace offsets must be read while its own document and part are
    // current. The inner block ends the switch, so this shape's values below are read in the view
    // that was current before.
    KivRememberedView remembered;
    if (cache != nullptr) MakeDocumentPartCurrent({cache->DocumentId(), cache->PartId(), cache->PartGiven()});
    otherSpan = other.SpanEDU();
    otherStartGrace = GraceOffset(other, true);
    otherEndGrace = GraceOffset(other, false);
  }
  // Widened to 64 bits so that adding or taking away the fudge can't overflow. With a span of 1024
  // and a fudge of 10, spans from 1014 to 1034 pass; IsSame gives 0, so the spans must be equal.
  const int64_t span = SpanEDU();
  if (span < static_cast<int64_t>(otherSpan) - fudge || span > static_cast<int64_t>(otherSpan) + fudge)
    return 0;
  if (GraceOffset(*this, true) != otherStartGrace && GraceOffset(*this, false) != otherEndGrace) return 0;
  const uint16_t line = Record().customLine;
  if (Type() != kCustomLineType && line == 0) return 1;
  if (line != 0 && cache != nullptr && !cache->IsSourceView()) {
    KivCustomLineDefinition theirs(static_cast<int16_t>(other.Record().customLine));
    KivCustomLineDefinition mine(static_cast<int16_t>(line));
    return mine.IsSameAsSource(theirs, *cache);
  }
  return line == other.Record().customLine ? 1 : 0;
}

uint16_t KivSmartShape::IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  const auto* shape = KivCastOrRaise<KivSmartShape>(
      other, "short __cdecl KivSmartShape::IsSame(const class KivEnigmaData &,class KivEnigmaCache &) const");
  if (shape == nullptr) return 0;
  return IsWithinFudgeFactor(*shape, &cache, 0);
}

uint16_t KivSmartShape::IsSameExact(const KivEnigmaData& other, KivEnigmaCache& cache) const {
  // The cheaper likeness test comes first: type, span and line. What follows adds the place, which
  // IsSame leaves out.
  if (!IsSame(other, cache)) return 0;
  const auto* shape = KivCastOrRaise<KivSmartShape>(
      other,
      "short __cdecl KivSmartShape::IsSameExact(const class KivEnigmaData &,class KivEnigmaCache &) const");
  if (shape == nullptr) return 0;
  const EDTSmartShape& mine = Record();
  const EDTSmartShape& theirs = shape->Record();
  // Positions are compared through the staff time getters, not the raw fields, so that two shapes
  // storing them differently can still match.
  if (!IsEntryAttached()) {
    return mine.startStaff == theirs.startStaff && mine.startMeasure == theirs.startMeasure &&
                   GetStartPosFromStaffTime() == shape->GetStartPosFromStaffTime() &&
                   mine.endStaff == theirs.endStaff && mine.endMeasure == theirs.endMeasure &&
                   GetEndPosFromStaffTime() == shape->GetEndPosFromStaffTime()
               ? 1
               : 0;
  }
  // Entry numbers mean something only within one document, so shapes attached to entries of
  // different documents are never exactly the same. An end that can't be found matches nothing,
  // not even another missing end.
  auto sameEntry = [](const KivEntryPtr& a, const KivEntryPtr& b) {
    return !a.IsEmpty() && !b.IsEmpty() && a.DocumentId() == b.DocumentId() &&
           a.EntryNumber() == b.EntryNumber();
  };
  return sameEntry(StartEntry(), shape->StartEntry()) && sameEntry(EndEntry(), shape->EndEntry()) ? 1 : 0;
}

uint16_t KivSmartShape::CacheDependentStructs(KivEnigmaCache& cache) {
  // A shape of the custom line type goes on even with line number 0; other types with 0 use no
  // line.
  if (Type() != kCustomLineType && Record().customLine == 0) return 1;
  KivCustomLineDefinition line(static_cast<int16_t>(Record().customLine));
  // A line that doesn't load leaves nothing to cache and is no error.
  if (!line.Load()) return 1;
  return line.CacheThis(cache, 1, 1);
}

uint16_t KivSmartShape::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                             int16_t forceNew) {
  constexpr const char* kContext =
      "short __cdecl KivSmartShape::CopyDependentStructs(const class KivEnigmaData &,class KivEnigmaCache "
      "&,const short)";
  const auto* shape = KivCastOrRaise<KivSmartShape>(source, kContext);
  if (shape == nullptr) return 0;
  // This tests the target's own type and line number, so the source's attributes must have been
  // copied into this shape first.
  if (Type() != kCustomLineType && Record().customLine == 0) return 1;
  // -1 because the line has no number here yet; the copy settles it.
  KivCustomLineDefinition target(-1);
  KivCustomLineDefinition sourceLine(static_cast<int16_t>(shape->Record().customLine));
  if (!target.CopyWithDependents(sourceLine, cache, static_cast<uint16_t>(forceNew), 1, 0)) return 0;
  if (sourceLine.IsLoaded()) {
    Record().customLine = static_cast<uint16_t>(target.Cmper1());
    return 1;
  }
  // A missing source line is fatal only for the custom line type, which can't do without one;
  // other types drop the number below and carry on.
  if (Type() == kCustomLineType) {
    KivException::Raise(KivAppError(kContext, "custom line type with invalid custom line."));
    return 0;
  }
  Record().customLine = 0;
  return 1;
}
