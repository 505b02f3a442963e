// KivMeasureText: a text attached to one staff's measure ("tmtd", cmper1 the staff, cmper2 the measure),
// whose record names the text block that holds its text. The measure text owns that text block (a KivText
// whose raw text is "lbxt"): it loads, commits and deletes it with the record, and a copy carries the text
// along, into another document too, where the item's commit makes it a text block of its own.
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/measures/KivText.h"

class KivMeasureText : public KivMeasureTextBase {
 public:
  KivMeasureText(int16_t staff = 0, int16_t measure = 0, int16_t inci = 0, KivRegion* region = nullptr,
                 KivEnigmaCache* copyCache = nullptr);

  KivText& Text() { return text_; }
  const KivText& Text() const { return text_; }
  uint16_t TextBlock() const { return Record().textBlock; }
  uint32_t TargetOffset() const { return targetOffset_; }

  // The record, then (in the current view) its text; true when both load.
  uint16_t Load() override;
  uint16_t LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) override;
  // The text first (which makes its text block when it has none), then the record naming it. As one: a
  // refused write takes back the writes before it (into the attached undo, when there is one) and leaves the
  // object as it was (0, the error pending).
  uint16_t Commit() override;
  // The record, then its text block. As one: a refused delete takes back the delete before it (into the
  // attached undo, when there is one) and leaves the object as it was (0, the error pending).
  uint16_t Delete() override;
  void Reset(int16_t inci) override;
  // No text block.
  uint16_t IsEmpty() const override { return Record().textBlock == 0 ? 1 : 0; }
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;

  // The two texts are exactly alike.
  bool IsSameMeasOther(const KivMeasOther& other, int32_t tolerance) const override;
  // The source's record and text (defined with the regions, regions/KivMeasureTextRegion.cpp).
  bool CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                               int16_t copyFlag) override;
  bool SkipInTarget() override { return targetOffset_ != 0; }

 private:
  // Takes the text's number from the record and loads it (from the cache when one is given).
  uint16_t LoadText(KivEnigmaCache* cache);
  // The source text copied into this document as a text block that exists only until this item's
  // commit makes its own; this item's text takes it.
  bool TakeTextFromOtherDocument(const KivMeasureText& source);

  KivText text_;
  uint32_t targetOffset_ = 0;
};
