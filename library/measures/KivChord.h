// KivChord: a chord symbol ("hCDS", cmper1 the staff, cmper2 the measure), a measure-attached item of one
// staff. Chords are compared and copied within one document only: a chord of another document (read through
// a copy cache) is refused with "Copying chords from one document to another is not supported.".
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"

class KivChord : public KivChordBase {
 public:
  KivChord(int16_t staff = 0, int16_t measure = 0, int16_t inci = 0, KivRegion* region = nullptr,
           KivEnigmaCache* copyCache = nullptr)
      : KivChordBase(staff, measure, inci, region, copyCache) {}

  // The root and the bass: bits 0-4 the step, 8-11 the alteration.
  uint16_t Root() const { return Record().root; }
  uint16_t Bass() const { return Record().bass; }
  void SetRoot(uint16_t root) { Record().root = root; }
  void SetBass(uint16_t bass) { Record().bass = bass; }
  // The document the chord comes from: its copy cache's when it has one, else its own.
  uint16_t SourceDocument() const;

  uint16_t IsEmpty() const override { return 0; }
  // The chord's kind bits agree (0x001F and 0x0F00 of the first word, 0x0F00 of the second).
  bool IsSameMeasOther(const KivMeasOther& other, int32_t tolerance) const override;
  // The source chord at its target region's position, in this chord's measure (defined with the regions,
  // regions/KivChordRegion.cpp).
  bool CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                               int16_t copyFlag) override;
  int32_t MeasPos() const override { return Record().position; }

 private:
  // The source as a chord of this chord's document; none (an error raised) otherwise.
  const KivChord* SameDocumentChord(const KivMeasOther& source, const char* context) const;
};
