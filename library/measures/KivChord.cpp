/*
 * Compares two chord symbols by masked bits of their records, once the other item has passed as a
 * chord of the same document. An item that fails this counts as different.
 */
#include "library/measures/KivChord.h"

#include "library/base/KivErrors.h"
#include "library/enigma/KivEnigmaCache.h"

uint16_t KivChord::SourceDocument() const {
  return CopyCache() != nullptr ? CopyCache()->DocumentId() : DocumentId();
}

const KivChord* KivChord::SameDocumentChord(const KivMeasOther& source, const char* context) const {
  const auto* chord = KivCastOrRaise<KivChord>(source, context);
  if (chord == nullptr) return nullptr;
  if (chord->SourceDocument() != SourceDocument()) {
    KivException::Raise(KivAppError("KivChord::IsSame", "Copying chords from one document to another is not supported."));
    return nullptr;
  }
  return chord;
}

bool KivChord::IsSameMeasOther(const KivMeasOther& other, int32_t) const {
  const KivChord* chord =
      SameDocumentChord(other, "short __cdecl KivChord::IsSameMeasOther(const class KivMeasOther &,const long) const");
  if (chord == nullptr) return false;
  const EDTChord2010& mine = Record();
  const EDTChord2010& theirs = chord->Record();
  // Root, bass, position and the tolerance play no part. Bits outside the masks are ignored: first
  // words 0x0021 and 0x0001 agree, since 0x0F1F leaves out 0x0020.
  return (mine.bits & 0x0F1F) == (theirs.bits & 0x0F1F) && (mine.bits2 & 0x0F00) == (theirs.bits2 & 0x0F00);
}
